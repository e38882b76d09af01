/*
 * Opens FILE through the platform file system and passes the open handle to TPrefixMD5::FullRead,
 * which yields the digest text. The result is printed on its own line with exit 0. A failed open
 * or read reports on standard error and exits 1.
 */
#include <cstring>
#include <iostream>

#include "Installer/Downloader/Engine/PrefixMD5.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "tools/qvbtool/Verb.h"

// qvbtool md5 FILE — the hex MD5 of FILE as the package downloader computes it (5 MiB blocks).

namespace {

int RunMd5(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("md5: expected FILE");
  int error = 0;
  auto file = TPlatform::Current().Files().Open(args[0], TOpenMode::Read, &error);
  // The reason is the errno value that Open stored in error.
  if (!file) {
    std::cerr << "qvbtool: md5: cannot open '" << args[0] << "': " << std::strerror(error) << "\n";
    return 1;
  }
  const std::string md5 = TPrefixMD5::FullRead(*file);
  // An empty digest is how FullRead reports a read failure, so it is never printed as a result.
  if (md5.empty()) {
    std::cerr << "qvbtool: md5: cannot read '" << args[0] << "'\n";
    return 1;
  }
  std::cout << md5 << std::endl;
  return 0;
}

TVerbRegistration reg{
    "md5", "md5 FILE                             print the MD5 of a file as the downloader computes it",
    RunMd5};

}  // namespace
