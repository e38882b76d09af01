// The skin package reader on arbitrary bytes: an archive either opens or is refused, and every
// entry it lists reads within the entry limit or is refused with nothing kept.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "public/rdcontrol/skin/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto archive = TZipArchive::Open(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!archive) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const std::string& name : archive->Names()) {
    if (!TZipArchive::IsSafeName(name)) std::abort();
    std::string bytes;
    const bool ok = archive->Read(name, bytes, error);
    if (int64_t(bytes.size()) > TZipArchive::MaxEntrySize || (!ok && !bytes.empty())) std::abort();
  }
  return 0;
}
