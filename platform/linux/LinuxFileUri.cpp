#include "platform/linux/LinuxFileUri.h"

#include <cctype>
#include <cstdlib>

namespace {

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a '%' followed by two hex digits is decoded, so "a%20b" becomes "a b" while "%zz" is
    // kept as it stands.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string FilePathOfUri(const std::string& uri) {
  if (uri.compare(0, 7, "file://") != 0) return std::string();
  const std::string path = PercentDecode(uri.substr(7));
  const size_t slash = path.find('/');  // "file://host/path": the host part is dropped
  if (slash == std::string::npos) return std::string();
  return path.substr(slash);
}
