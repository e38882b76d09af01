// The executable-image reader (image kind, PE version resource) against arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/ExecutableImage.h"
#include "support/FileVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TPeVersionInfo info;
  ReadPeVersionInfo(bytes, info);
  TExecutableImage(MemoryImageReader(bytes)).Kind();
  return 0;
}
