#include <iostream>

#include "service/PayloadCodec.h"
#include "tools/qvbtool/Verb.h"

// qvbtool sign TEXT — the product API's HMAC-SHA256 signature of TEXT (64 hex digits).

namespace {

int RunSign(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("sign: expected one TEXT");
  std::cout << TPayloadCodec::SignPayload(args[0]) << "\n";
  return 0;
}

TVerbRegistration registration{
    "sign", "sign TEXT                            the product API's signature of TEXT", RunSign};

}  // namespace
