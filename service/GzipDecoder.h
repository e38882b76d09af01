#pragma once
#include <cstddef>
#include <string>

// Decodes a gzip-encoded HTTP body (zlib's inflate with the gzip wrapper). The output is bounded:
// a body that would inflate beyond limit bytes is refused, so that a small answer crafted to
// expand without end cannot exhaust the memory.
class TGzipDecoder {
 public:
  // The decoded bytes of the first gzip member of input into output; false (output empty) when
  // input is not gzip, is damaged or truncated, or inflates beyond limit bytes.
  static bool Gunzip(const std::string& input, std::string& output, size_t limit);
};
