#include "service/GzipDecoder.h"

#include <zlib.h>

#include <climits>

bool TGzipDecoder::Gunzip(const std::string& input, std::string& output, size_t limit) {
  output.clear();
  if (input.size() > UINT_MAX) return false;
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;  // 16: gzip wrapper only
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = uInt(input.size());
  char buffer[64 * 1024];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof buffer - stream.avail_out;
    if (output.size() + produced > limit) {
      result = Z_MEM_ERROR;
      break;
    }
    output.append(buffer, produced);
    // No progress with input left means the data stops short of its end.
    if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && produced == 0)) break;
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    output.clear();
    return false;
  }
  return true;
}
