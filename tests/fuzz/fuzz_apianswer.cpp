// The product API's answer path on arbitrary bytes: descrambling (when the text does not start
// with "{") and parsing. A successful answer's redirect base must survive a scrambled round trip.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "service/PayloadCodec.h"
#include "service/ProductApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> url;
  std::string why;
  const bool ok = TProductApi::ParseAnswer(answer, url, &why);
  if (ok != why.empty()) std::abort();
  if (ok && !answer.empty() && answer[0] == '{') {
    std::optional<std::string> again;
    if (!TProductApi::ParseAnswer(TPayloadCodec::ScramblePayload(answer), again) || again != url)
      std::abort();
  }
  const std::string plain = TPayloadCodec::DescramblePayload(answer);
  if (!plain.empty() && TPayloadCodec::DescramblePayload(TPayloadCodec::ScramblePayload(plain)) != plain)
    std::abort();
  return 0;
}
