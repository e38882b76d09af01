#pragma once
#include <string>
#include <vector>

// A fresh folder under $TMPDIR (or /tmp, or the parent given), removed with everything in it.
// The integration tests and `qvbtool demo` build their throw-away roots and server folders with it.
class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix = "qvb-it", const std::string& parent = "");
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

// Whole-file reads that bypass the platform layer (the peers' logs, records of child programs).
std::string ReadFileText(const std::string& path);                // "" when unreadable
std::vector<std::string> ReadFileLines(const std::string& path);  // non-empty lines
