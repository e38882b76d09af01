#include <iostream>

#include "platform/TextCodec.h"
#include "service/PayloadCodec.h"
#include "tools/qvbtool/Verb.h"

// qvbtool descramble TEXT — the text a scrambled product API payload or answer stands for.

namespace {

int RunDescramble(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("descramble: expected one TEXT");
  std::string bytes;
  if (!TPayloadCodec::Base64Decode(Trim(args[0]), bytes)) {
    std::cerr << "qvbtool: descramble: the text is not Base64\n";
    return 1;
  }
  std::cout << TPayloadCodec::DescramblePayload(args[0]) << "\n";
  return 0;
}

TVerbRegistration registration{
    "descramble", "descramble TEXT                      the text behind a scrambled payload or answer",
    RunDescramble};

}  // namespace
