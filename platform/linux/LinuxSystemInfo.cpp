/*
 * Answers the TSystemInfo queries on Linux from the environment, files under the machine root,
 * uname, getrandom and the xdg-settings helper. The static AppSpecificId, ProxyEntry and
 * DesktopEntryCommand only transform text. MachineGuid, SystemProxyList and DefaultBrowserCommand
 * read the raw values and pass them through these transforms. DefaultBrowserCommand chains
 * xdg-settings, FindDesktopFile and DesktopEntryCommand, and any empty step ends the chain with an
 * empty result.
 */
#include "platform/linux/LinuxSystemInfo.h"

#include <openssl/hmac.h>
#include <sys/random.h>
#include <sys/utsname.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/Environment.h"
#include "platform/TextCodec.h"
#include "platform/linux/LinuxSpawn.h"
#include "platform/linux/LinuxSpecialFolders.h"
#include "platform/linux/LinuxUser.h"

namespace {

// Reads the whole file as bytes; a missing or unreadable file gives an empty string, which callers
// treat as no value.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lower-case variable is tried first and an empty one falls through, e.g. http_proxy unset and
// HTTP_PROXY="host:3128 " gives "host:3128".
std::string EnvAnyCase(const TEnvironment& env, const std::string& lower) {
  std::string value = env.Get(lower);
  if (value.empty()) value = env.Get(UpperCase(lower));
  return Trim(value);
}

}  // namespace

std::string TLinuxSystemInfo::UserLogonName() const {
  return FindLinuxUser(FEnv).Name;
}

std::string TLinuxSystemInfo::AppSpecificId(const std::string& machineId) {
  const std::string id = LowerCase(Trim(machineId));
  // The file's trailing newline is trimmed; anything but exactly 32 hex digits, in either case,
  // yields an empty id.
  if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) return std::string();
  uint8_t key[16];
  // Each pair of hex digits becomes one key byte, e.g. "0a" gives 10.
  for (size_t i = 0; i < 16; ++i) key[i] = uint8_t(std::stoi(id.substr(2 * i, 2), nullptr, 16));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // SHA-256 yields 32 bytes and only the first 16 are used; a failed HMAC yields empty.
  if (!HMAC(EVP_sha256(), key, sizeof key, kAppId, sizeof kAppId, digest, &size) || size < 16)
    return std::string();
  digest[6] = uint8_t((digest[6] & 0x0F) | 0x40);  // version 4
  digest[8] = uint8_t((digest[8] & 0x3F) | 0x80);  // the standard variant
  const std::string hex = HexLower(digest, 16);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string TLinuxSystemInfo::MachineGuid() const {
  std::string root = FEnv.Get("QVB_SYSROOT");
  while (!root.empty() && root.back() == '/') root.pop_back();
  return AppSpecificId(ReadText(root + "/etc/machine-id"));
}

bool TLinuxSystemInfo::NewGuid(std::array<uint8_t, 16>& guid) const {
  size_t done = 0;
  while (done < guid.size()) {
    // getrandom may fill fewer bytes than asked, so the loop resumes where it stopped; an
    // interruption by a signal is retried.
    const ssize_t n = getrandom(guid.data() + done, guid.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Any other failure refills all 16 bytes from /dev/urandom; a short read returns false
      // without setting the version bits.
      std::ifstream urandom("/dev/urandom", std::ios::binary);
      if (!urandom.read(reinterpret_cast<char*>(guid.data()), std::streamsize(guid.size()))) return false;
      done = guid.size();
      break;
    }
    done += size_t(n);
  }
  // E.g. byte 6 = 0xFF becomes 0x4F and byte 8 = 0xFF becomes 0xBF.
  guid[6] = uint8_t((guid[6] & 0x0F) | 0x40);  // version 4: random
  guid[8] = uint8_t((guid[8] & 0x3F) | 0x80);  // the standard variant
  return true;
}

bool TLinuxSystemInfo::Is64BitSystem() const {
  utsname name{};
  if (uname(&name) != 0) return false;
  const std::string machine = name.machine;
  // "x86_64", "aarch64" and "ppc64le" contain "64"; s390x lacks the digits and is named on its
  // own. A failed uname gives false.
  return machine.find("64") != std::string::npos || machine == "s390x";
}

std::string TLinuxSystemInfo::ProxyEntry(const std::string& url) {
  std::string rest = Trim(url);
  std::string scheme;
  const size_t schemeEnd = rest.find("://");
  if (schemeEnd != std::string::npos) {
    scheme = LowerCase(rest.substr(0, schemeEnd));
    rest = rest.substr(schemeEnd + 3);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' splits, so an '@' inside the password stays in the credentials.
  const size_t at = rest.rfind('@');
  std::string credentials;
  if (at != std::string::npos) {
    for (char c : rest.substr(0, at)) credentials += c == ';' ? std::string("%3B") : std::string(1, c);
    credentials += '@';
    rest = rest.substr(at + 1);
  }
  if (rest.empty()) return std::string();
  // The port follows the last ':' outside an IPv6 literal "[::1]:3128".
  const size_t bracket = rest.rfind(']');
  const size_t colon = rest.rfind(':');
  // "[::1]" has its last ':' before ']', so it has no port; "[::1]:3128" has one.
  const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
  if (hasPort)
    return credentials +
           (colon + 1 < rest.size() ? rest : rest.substr(0, colon) + (scheme == "https" ? ":443" : ":80"));
  return credentials + rest + (scheme == "https" ? ":443" : scheme.rfind("socks", 0) == 0 ? ":1080" : ":80");
}

std::string TLinuxSystemInfo::SystemProxyList() const {
  std::string list;
  const std::string http = ProxyEntry(EnvAnyCase(FEnv, "http_proxy"));
  const std::string https = ProxyEntry(EnvAnyCase(FEnv, "https_proxy"));
  if (!http.empty()) list = "Http=" + http;
  if (!https.empty()) list += (list.empty() ? "" : ";") + std::string("Https=") + https;
  return list;
}

std::string TLinuxSystemInfo::DesktopEntryCommand(const std::string& text) {
  bool inEntry = false;
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = Trim(raw);
    if (!line.empty() && line.front() == '[') {
      // Only Exec keys inside [Desktop Entry] count; those of other groups, such as actions, are
      // skipped.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry || line.compare(0, 4, "Exec") != 0) continue;
    const size_t eq = line.find('=');
    // "Exec[de]=" and "Executable=" fail here because something other than blanks stands between
    // "Exec" and '='.
    if (eq == std::string::npos || Trim(line.substr(4, eq - 4)) != "") continue;  // not Exec[xx]
    const std::string exec = Trim(line.substr(eq + 1));
    // Field codes (%u, %F, %i, ...) stand for what the launcher fills in; "%%" is a '%'.
    std::string command;
    for (size_t i = 0; i < exec.size(); ++i) {
      // A '%' and its next character are dropped: "firefox %u" gives "firefox "; a '%' at the very
      // end stays.
      if (exec[i] == '%' && i + 1 < exec.size()) {
        if (exec[i + 1] == '%') command += '%';
        ++i;
        continue;
      }
      command += exec[i];
    }
    std::string collapsed;
    // Dropped codes leave doubled blanks: "app --a %U --b" becomes "app --a --b". Only the first
    // matching Exec line counts.
    for (char c : command)
      if (!(c == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed += c;
    return Trim(collapsed);
  }
  return std::string();
}

std::string TLinuxSystemInfo::FindDesktopFile(const std::string& id) const {
  // The user's local data folder is searched before the system folders, which follow in
  // XDG_DATA_DIRS order.
  std::vector<std::string> dataDirs{FFolders.Folder(TFolderKind::LocalAppData)};
  std::string system = FEnv.Get("XDG_DATA_DIRS");
  if (system.empty()) system = "/usr/local/share:/usr/share";
  std::stringstream list(system);
  std::string dir;
  while (std::getline(list, dir, ':'))
    if (!dir.empty()) dataDirs.push_back(dir);
  // A desktop id "vendor-app.desktop" may also live as "vendor/app.desktop".
  std::vector<std::string> names{id};
  const size_t dash = id.find('-');
  // Only the first '-' splits: "a-b-c.desktop" is also tried as "a/b-c.desktop".
  if (dash != std::string::npos) names.push_back(id.substr(0, dash) + "/" + id.substr(dash + 1));
  for (const std::string& base : dataDirs)
    for (const std::string& name : names) {
      const std::string path = base + "/applications/" + name;
      if (std::ifstream(path).good()) return path;
    }
  return std::string();
}

std::string TLinuxSystemInfo::DefaultBrowserCommand() const {
  std::string output;
  // Run for the invoking user's home, so that a root installer reads that user's choice.
  if (!RunAndCapture("xdg-settings", {"get", "default-web-browser"}, output, 5000,
                     {"HOME=" + LinuxUserHome(FEnv)}))
    return std::string();
  const std::string id = Trim(output);
  // An id containing '/' is refused before it is joined into any path.
  if (id.empty() || id.find('/') != std::string::npos) return std::string();
  const std::string file = FindDesktopFile(id);
  return file.empty() ? std::string() : DesktopEntryCommand(ReadText(file));
}

std::string TLinuxSystemInfo::LocaleName() const {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = FEnv.Get(name);
    if (!locale.empty()) break;
  }
  // "de_DE.UTF-8" gives "de_DE", "ca_ES@valencia" gives "ca_ES"; "C.UTF-8" becomes "C" and thus
  // empty.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return std::string();
  return locale;
}
