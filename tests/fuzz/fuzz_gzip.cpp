// gzip decoding of an API answer on arbitrary bytes: never more than the limit, nothing kept on
// failure.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/GzipDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  constexpr size_t kLimit = 1 << 20;
  std::string output;
  const bool ok = TGzipDecoder::Gunzip(input, output, kLimit);
  if (output.size() > kLimit || (!ok && !output.empty())) std::abort();
  return 0;
}
