#pragma once
#include <string>

// The payload forms of the product API: the reversible scrambling (UTF-8 bytes XORed with the
// scrambling key, then standard Base64), the HMAC-SHA256 signature, and the percent-encoding of
// the form value. Keys come from TApiConfig.
class TPayloadCodec {
 public:
  // Byte i of the text XORed with byte (i mod 22) of the scrambling key, in Base64 with padding.
  static std::string ScramblePayload(const std::string& text);
  // The reverse; empty when text is not Base64 (blanks around it are ignored).
  static std::string DescramblePayload(const std::string& text);
  // HMAC-SHA256 with the signing key's 64 ASCII bytes over text, as 64 lower-case hex digits.
  static std::string SignPayload(const std::string& text);
  // Every byte but the ASCII letters and digits as "%" and two upper-case hex digits.
  static std::string PercentEncode(const std::string& text);

  // Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks) and its strict reverse,
  // which fails on any other character or a wrong length.
  static std::string Base64Encode(const std::string& bytes);
  static bool Base64Decode(const std::string& text, std::string& bytes);
};
