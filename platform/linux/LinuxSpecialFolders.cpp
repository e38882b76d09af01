#include "platform/linux/LinuxSpecialFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "platform/Environment.h"
#include "platform/linux/LinuxUser.h"

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string ExeFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::string path(buffer, size_t(n));
  return path.substr(0, path.rfind('/') + 1);
}

// The desktop entry of user-dirs.dirs ("XDG_DESKTOP_DIR="$HOME/Desktop""), the file that
// xdg-user-dir reads; empty when absent.
std::string DesktopFromUserDirs(const std::string& configHome, const std::string& home) {
  std::ifstream in(configHome + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DESKTOP_DIR=";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return std::string();
}

// A folder (not a link) that belongs to uid and that no other user may write into.
bool OwnFolder(const std::string& path, uid_t uid) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string TLinuxSpecialFolders::MachineRoot() const {
  std::string root = FEnv.Get("QVB_SYSROOT");
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

std::string TLinuxSpecialFolders::RuntimeFolder() const {
  const std::string root = MachineRoot();
  if (!root.empty()) return root + "/run";
  // Run as root for an invoking user, the lock of that user's own instance is in that user's
  // runtime folder; XDG_RUNTIME_DIR is taken only when it is this user's own.
  const TLinuxUser user = FindLinuxUser(FEnv);
  const uid_t uid = user.Invoking ? user.Uid : geteuid();
  if (!user.Invoking) {
    std::string set = FEnv.Get("XDG_RUNTIME_DIR");
    while (set.size() > 1 && set.back() == '/') set.pop_back();
    if (!set.empty() && OwnFolder(set, uid)) return set;
  }
  const std::string standard = "/run/user/" + std::to_string(uid);
  if (OwnFolder(standard, uid)) return standard;
  // Else a folder that no other user can write: the machine's for root, the user's own data
  // folder otherwise.
  return geteuid() == 0 ? std::string("/run") : Folder(TFolderKind::LocalAppData);
}

std::string TLinuxSpecialFolders::Home() const {
  return LinuxUserHome(FEnv);
}

std::string TLinuxSpecialFolders::Desktop() const {
  const std::string set = FEnv.Get("XDG_DESKTOP_DIR");
  if (!set.empty()) return set;
  const std::string home = Home();
  const std::string fromFile = DesktopFromUserDirs(Folder(TFolderKind::AppData), home);
  return fromFile.empty() ? home + "/Desktop" : fromFile;
}

std::string TLinuxSpecialFolders::Folder(TFolderKind kind) const {
  const std::string root = MachineRoot();
  switch (kind) {
    case TFolderKind::CommonAppData:
      return root + "/var/lib";
    case TFolderKind::AppData: {
      const std::string set = FEnv.Get("XDG_CONFIG_HOME");
      return set.empty() ? Home() + "/.config" : set;
    }
    case TFolderKind::LocalAppData: {
      const std::string set = FEnv.Get("XDG_DATA_HOME");
      return set.empty() ? Home() + "/.local/share" : set;
    }
    case TFolderKind::Profile:
      return Home();
    case TFolderKind::ProgramFiles:
    case TFolderKind::ProgramFilesNative:
      return root + "/opt";
    case TFolderKind::Desktop:
      return Desktop();
    case TFolderKind::Temp: {
      const std::string set = FEnv.Get("TMPDIR");
      return WithSlash(set.empty() ? "/tmp" : set);
    }
    case TFolderKind::ExeFolder:
      return ExeFolder();
    case TFolderKind::System:
      return root + "/usr/lib";
    case TFolderKind::Windows:
      return root.empty() ? "/" : root;
    case TFolderKind::Runtime:
      return RuntimeFolder();
  }
  return std::string();
}
