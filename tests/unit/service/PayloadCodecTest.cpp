#include <gtest/gtest.h>

#include <string>

#include "service/PayloadCodec.h"

namespace {

// Vectors computed independently with python3 (base64, hmac, hashlib).
TEST(PayloadCodec, ScrambleIsXorWithTheKeyThenBase64) {
  struct TCase {
    std::string Text, Scrambled;
  } cases[] = {
      // 23 bytes: the last one reuses the key's first byte 'q'.
      {"abcdefghijklmnopqrstuvw", "EFYXClcUBVARCV4BCwtYBwJDGBBMBgY="},
      {"data=%C3%A9", "FVUADw9XIQtdIgw="},
      {"", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TPayloadCodec::ScramblePayload(c.Text), c.Scrambled) << c.Text;
    EXPECT_EQ(TPayloadCodec::DescramblePayload(c.Scrambled), c.Text) << c.Text;
  }
  std::string bytes;
  ASSERT_TRUE(TPayloadCodec::Base64Decode(TPayloadCodec::ScramblePayload("abcdefghijklmnopqrstuvw"), bytes));
  ASSERT_EQ(bytes.size(), 23u);
  EXPECT_EQ(char(bytes[22] ^ 'w'), 'q');
  EXPECT_EQ(char(bytes[0] ^ 'a'), 'q');
}

TEST(PayloadCodec, DescrambleRefusesWhatIsNotBase64) {
  for (const char* text : {"abc", "ab=c", "a===", "!!!!", "QU.D", "====", "QQ=A"})
    EXPECT_EQ(TPayloadCodec::DescramblePayload(text), "") << text;
  // Blanks around an answer (a final line end) are ignored.
  EXPECT_EQ(TPayloadCodec::DescramblePayload(" FVUADw9XIQtdIgw=\r\n"), "data=%C3%A9");
}

TEST(PayloadCodec, SignatureIsHmacSha256WithTheKeyTextAsAsciiBytes) {
  EXPECT_EQ(TPayloadCodec::SignPayload("hello"),
            "ca15cd382e87d1bfe0168502a284aeada7efe370a8f1c49f6f34d49eafb76d73");
  EXPECT_EQ(TPayloadCodec::SignPayload(""),
            "bde82df5ccf17779ec0761beed183f54fe1607119670a280ce4b5df2f79e1d12");
}

TEST(PayloadCodec, PercentEncodingKeepsOnlyAsciiLettersAndDigits) {
  EXPECT_EQ(TPayloadCodec::PercentEncode("\xC3\xA9"), "%C3%A9");  // é as its two UTF-8 bytes
  EXPECT_EQ(TPayloadCodec::PercentEncode(R"({"a":"B 9-_.~"})"), "%7B%22a%22%3A%22B%209%2D%5F%2E%7E%22%7D");
  EXPECT_EQ(TPayloadCodec::PercentEncode(std::string("\x00\xFF", 2)), "%00%FF");
}

}  // namespace
