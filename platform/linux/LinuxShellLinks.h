#pragma once
#include <string>

#include "platform/ShellLinks.h"

class TFileSystem;
class TProcesses;

// Desktop launchers: a ".lnk" name becomes a ".desktop" entry ("Type=Application", Exec = the
// program and its arguments quoted by the desktop-entry rules, Path = the working folder),
// written whole through the file system (a link planted under its name is replaced, never
// followed; a new file in the user's home belongs to the user), made executable without
// following links, and marked trusted where the desktop keeps such a mark (GNOME's
// metadata::trusted, set through gio as the user). Run with raised rights for a user, the
// program is started through pkexec, as the installer was.
class TLinuxShellLinks : public TShellLinks {
 public:
  TLinuxShellLinks(TFileSystem& files, TProcesses& processes) : FFiles(files), FProcesses(processes) {}
  std::string LinkFile(const std::string& linkPath) const override;
  bool Create(const TShellLink& link) override;

  // The desktop entry for link, started through pkexec when raised.
  std::string EntryText(const TShellLink& link, bool raised) const;

 protected:
  // Asks the desktop to trust the launcher file.
  virtual void MarkTrusted(const std::string& file);

 private:
  TFileSystem& FFiles;
  TProcesses& FProcesses;
};
