/*
 * Tests Gunzip against data compressed here with zlib. It checks an inclusive limit on the decoded
 * size, and that damaged, truncated, plain and empty input are refused, each leaving the output
 * empty.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "service/GzipDecoder.h"

namespace {

// 16 + MAX_WBITS asks zlib for the gzip wrapper. The 32 bytes added to deflateBound leave room for
// the gzip header and trailer, so a single Z_FINISH call completes.
std::string Gzip(const std::string& text) {
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, uLong(text.size())) + 32, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = uInt(text.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = uInt(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

TEST(GzipDecoder, DecodesUpToTheLimitAndRefusesMore) {
  const std::string text = "{\"status\":\"ok\"}" + std::string(100000, ' ');
  std::string out;
  // The limit equals the decoded size exactly, so the limit itself is allowed.
  ASSERT_TRUE(TGzipDecoder::Gunzip(Gzip(text), out, text.size()));
  EXPECT_EQ(out, text);
  // One byte more than allowed: refused, nothing kept.
  EXPECT_FALSE(TGzipDecoder::Gunzip(Gzip(text), out, text.size() - 1));
  EXPECT_EQ(out, "");
}

TEST(GzipDecoder, RefusesDamagedTruncatedAndPlainInput) {
  const std::string packed = Gzip("hello, hello, hello");
  std::string damaged = packed;
  damaged[damaged.size() - 6] ^= 0x55;  // the CRC no longer matches
  std::string out;
  for (const std::string& input :
       {packed.substr(0, packed.size() - 3), damaged, std::string("{\"plain\":1}"), std::string()}) {
    EXPECT_FALSE(TGzipDecoder::Gunzip(input, out, 1 << 20));
    EXPECT_EQ(out, "");
  }
}

}  // namespace
