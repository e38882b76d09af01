#include <iostream>

#include "service/PayloadCodec.h"
#include "tools/qvbtool/Verb.h"

// qvbtool scramble TEXT — the product API's scrambled form of TEXT (XOR key, then Base64).

namespace {

int RunScramble(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("scramble: expected one TEXT (quote it when it has blanks)");
  std::cout << TPayloadCodec::ScramblePayload(args[0]) << "\n";
  return 0;
}

TVerbRegistration registration{
    "scramble", "scramble TEXT                        the product API's scrambled form of TEXT", RunScramble};

}  // namespace
