#include <iostream>

#include "Installer/Downloader/FinishActions.h"
#include "service/ProductApi.h"
#include "tools/qvbtool/Verb.h"

// qvbtool baseinfo [--url URL] [--ca FILE] [EMAIL] — sends the installer's start-up request to
// the product API (its base URL from "Testupdate.ini" beside qvbtool, else the built-in one,
// unless --url names one) and prints the redirect base of the answer, or why it failed.

namespace {

int RunBaseinfo(const std::vector<std::string>& args) {
  std::string url, caFile, email;
  bool haveEmail = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--url" && hasValue) {
      url = args[++i];
    } else if (args[i] == "--ca" && hasValue) {
      caFile = args[++i];
    } else if (!haveEmail && args[i].rfind("--", 0) != 0) {
      email = args[i];
      haveEmail = true;
    } else {
      return UsageError("baseinfo: unexpected argument '" + args[i] + "'");
    }
  }
  if (!url.empty() || !caFile.empty())
    TProductApi::OverrideEndpoint(url.empty() ? TProductApi::BaseUrl() : url,
                                  caFile.empty() ? TProductApi::CaFile() : caFile);
  std::string why;
  if (!TProductApi(TFinishActions::GetBrowserDataFolder()).PostBaseInfo(email, 0, &why)) {
    std::cout << "failed: " << why << "\n";
    return 1;
  }
  std::cout << TProductApi::RedirectBase() << "\n";
  return 0;
}

TVerbRegistration registration{
    "baseinfo",
    "baseinfo [--url URL] [--ca FILE] [EMAIL]\n"
    "                                     send the start-up request to the product API, "
    "print the redirect base",
    RunBaseinfo};

}  // namespace
