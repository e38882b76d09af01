#include "service/PayloadCodec.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>

#include "platform/TextCodec.h"
#include "service/ApiConfig.h"

namespace {

std::string XorWithScramblingKey(std::string bytes) {
  const char* key = TApiConfig::ScramblingKey;
  const size_t keySize = std::strlen(key);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ key[i % keySize]);
  return bytes;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string TPayloadCodec::Base64Encode(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  text.resize(n > 0 ? size_t(n) : 0);
  return text;
}

bool TPayloadCodec::Base64Decode(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    uint32_t group = 0;
    for (size_t j = 0; j < 4; ++j) {
      const bool pad = last && j >= 4 - padding;
      const int v = pad ? 0 : Base64Value(text[i + j]);
      if (v < 0) {
        bytes.clear();
        return false;
      }
      group = (group << 6) | uint32_t(v);
    }
    bytes += char(group >> 16);
    if (!(last && padding == 2)) bytes += char((group >> 8) & 0xFF);
    if (!(last && padding >= 1)) bytes += char(group & 0xFF);
  }
  return true;
}

std::string TPayloadCodec::ScramblePayload(const std::string& text) {
  return Base64Encode(XorWithScramblingKey(text));
}

std::string TPayloadCodec::DescramblePayload(const std::string& text) {
  std::string bytes;
  if (!Base64Decode(Trim(text), bytes)) return std::string();
  return XorWithScramblingKey(std::move(bytes));
}

std::string TPayloadCodec::SignPayload(const std::string& text) {
  const char* key = TApiConfig::SigningKey;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key, int(std::strlen(key)), reinterpret_cast<const unsigned char*>(text.data()),
            text.size(), digest, &size))
    return std::string();
  return HexLower(digest, size);
}

std::string TPayloadCodec::PercentEncode(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}
