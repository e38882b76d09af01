#pragma once
#include <string>

// A link that starts a program, placed in a folder the user sees (the desktop).
struct TShellLink {
  std::string LinkPath;   // where the link goes, named as on Windows ("...\Name.lnk")
  std::string Target;     // the program
  std::string Arguments;  // its parameter string (Windows command-line rules)
  std::string Icon;       // an icon file; empty: the program's own
  std::string Folder;     // the working folder
};

// The system's program links.
class TShellLinks {
 public:
  virtual ~TShellLinks() = default;
  // The file that stands for linkPath on this system.
  virtual std::string LinkFile(const std::string& linkPath) const = 0;
  // Writes the link, replacing one of the same name; false when it cannot be written.
  virtual bool Create(const TShellLink& link) = 0;
};
