#include "platform/linux/LinuxInstanceLocks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/linux/LinuxSpecialFolders.h"

namespace {

class TLinuxNamedLock : public TNamedLock {
 public:
  explicit TLinuxNamedLock(int fd) : FFd(fd) {}
  ~TLinuxNamedLock() override { ::close(FFd); }

 private:
  int FFd;
};

std::string FileNameOf(const std::string& name) {
  // Windows names may carry a namespace ("Global\Name"); a file name takes no separators.
  std::string file = name;
  for (char& c : file)
    if (c == '/' || c == '\\') c = '_';
  return file + ".lock";
}

// The lock file, opened without following a link and without blocking on a FIFO; -1 when it
// cannot be opened or is anything but a plain file with a single name. Created by root in a
// user's folder, it goes to that user, so the user's own instance can take it too.
int OpenLockFile(const std::string& folder, const std::string& file) {
  const std::string path = folder + "/" + file;
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  // A lock file of another user that this one may read locks just as well read-only.
  if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = ::open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) return -1;
  struct stat st {
  }, dir{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  if (geteuid() == 0 && st.st_uid == 0 && ::stat(folder.c_str(), &dir) == 0 && dir.st_uid != 0)
    (void)::fchown(fd, dir.st_uid, dir.st_gid);
  return fd;
}

// A folder of this user alone: made with mode 0700 when missing, refused when it is a link,
// belongs to someone else or others may write into it.
bool PrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string TLinuxInstanceLocks::LockFileOf(const std::string& name) const {
  return FFolders.Folder(TFolderKind::Runtime) + "/" + FileNameOf(name);
}

std::string TLinuxInstanceLocks::PrivateLockFolder() const {
  if (geteuid() == 0) return FFolders.MachineRoot() + "/run/qvb-installer";
  return FFolders.Folder(TFolderKind::LocalAppData) + "/qvb-installer";
}

std::unique_ptr<TNamedLock> TLinuxInstanceLocks::Acquire(const std::string& name) {
  const std::string runtime = FFolders.Folder(TFolderKind::Runtime);
  FFiles.ForceFolders(runtime);
  int fd = OpenLockFile(runtime, FileNameOf(name));
  if (fd < 0) {
    const std::string folder = PrivateLockFolder();
    FFiles.ForceFolders(folder.substr(0, folder.rfind('/')));
    if (!PrivateFolder(folder)) return nullptr;
    fd = OpenLockFile(folder, FileNameOf(name));
    if (fd < 0) return nullptr;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<TLinuxNamedLock>(fd);
}
