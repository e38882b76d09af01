#pragma once
#include <string>

#include "platform/InstanceLock.h"

class TFileSystem;
class TLinuxSpecialFolders;

// A named lock is flock on "<runtime folder>/<name>.lock"; the kernel drops it when the
// holder dies, so a crashed installer never blocks the next start. The runtime folder is the
// one of the user the installer works for, so the user's own instance and one started for that
// user through pkexec or sudo see each other. The lock file is opened without following links
// and taken only when it is a plain file with one name; when something else was put there, the
// lock lives in a private folder of this user instead (only root can write root's).
class TLinuxInstanceLocks : public TInstanceLocks {
 public:
  TLinuxInstanceLocks(TFileSystem& files, const TLinuxSpecialFolders& folders)
      : FFiles(files), FFolders(folders) {}
  std::unique_ptr<TNamedLock> Acquire(const std::string& name) override;

  std::string LockFileOf(const std::string& name) const;
  // The folder of the locks whose file in the runtime folder was refused.
  std::string PrivateLockFolder() const;

 private:
  TFileSystem& FFiles;
  const TLinuxSpecialFolders& FFolders;
};
