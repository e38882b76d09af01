/*
 * Finds the user the program acts for from the effective uid, the pkexec or sudo uid variables and
 * the password database. It then derives that user's home.
 */
#include "platform/linux/LinuxUser.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Environment.h"

namespace {

bool LookUp(uid_t uid, TLinuxUser& user) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // A failed or empty lookup returns false and leaves user untouched.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  user.Known = true;
  user.Uid = found->pw_uid;
  user.Gid = found->pw_gid;
  user.Name = found->pw_name ? found->pw_name : "";
  user.Home = found->pw_dir ? found->pw_dir : "";
  return true;
}

bool ParseUid(const std::string& text, uid_t& uid) {
  // Only 1 to 10 decimal digits pass; signs, blanks and empty values fail.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  uid = uid_t(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

}  // namespace

TLinuxUser FindLinuxUser(const TEnvironment& env) {
  TLinuxUser user;
  if (geteuid() == 0) {
    // Only as root; PKEXEC_UID is tried before SUDO_UID, and a uid of 0 is skipped.
    for (const char* name : {"PKEXEC_UID", "SUDO_UID"}) {
      uid_t uid = 0;
      if (ParseUid(env.Get(name), uid) && uid != 0 && LookUp(uid, user)) {
        user.Invoking = true;
        return user;
      }
    }
  }
  // No password entry: Known stays false and the name comes from USER, else LOGNAME.
  if (!LookUp(geteuid(), user)) {
    user.Uid = geteuid();
    user.Gid = getegid();
    user.Name = env.Get("USER");
    if (user.Name.empty()) user.Name = env.Get("LOGNAME");
  }
  return user;
}

std::string LinuxUserHome(const TEnvironment& env) {
  const std::string home = env.Get("HOME");
  const TLinuxUser user = FindLinuxUser(env);
  if (user.Invoking) {
    TLinuxUser root;
    // Example: sudo leaves HOME=/root, equal to root's home, so the invoking user's home is
    // returned.
    const bool rootHome = LookUp(0, root) && !home.empty() && home == root.Home;
    if (home.empty() || rootHome) return user.Home;
    return home;
  }
  return home.empty() ? user.Home : home;
}
