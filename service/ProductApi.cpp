#include "service/ProductApi.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "service/ApiConfig.h"
#include "service/DeviceIdentity.h"
#include "service/ICSMulitPart.h"
#include "service/PayloadCodec.h"
#include "support/FileVersion.h"
#include "support/SafeIniFile.h"

namespace {

struct TEndpoint {
  std::string BaseUrl, CaFile;
};

std::optional<TEndpoint>& EndpointCache() {
  static std::optional<TEndpoint> endpoint;
  return endpoint;
}

std::string& RedirectBaseValue() {
  static std::string value;
  return value;
}

std::string WithSlash(std::string url) {
  url = Trim(url);
  if (url.empty()) url = TApiConfig::BaseUrl;
  if (url.back() != '/') url += '/';
  return url;
}

const TEndpoint& Endpoint() {
  if (!EndpointCache()) {
    TEndpoint endpoint;
    TPlatform& platform = TPlatform::Current();
    std::string folder = platform.Folders().Folder(TFolderKind::ExeFolder);
    if (!folder.empty() && folder.back() != platform.Files().Separator())
      folder += platform.Files().Separator();
    const std::string testIni = folder + TApiConfig::TestIniName;
    std::string url;
    if (!folder.empty() && platform.Files().FileExists(testIni)) {
      TSafeIniFile ini;
      ini.LoadFromFile(testIni);
      url = ini.ReadString(TApiConfig::TestIniSection, "URL", TApiConfig::BaseUrl);
      endpoint.CaFile = Trim(ini.ReadString(TApiConfig::TestIniSection, "CAFile", ""));
    }
    endpoint.BaseUrl = WithSlash(url);
    EndpointCache() = endpoint;
  }
  return *EndpointCache();
}

void SetWhy(std::string* why, const std::string& text) {
  if (why) *why = text;
}

}  // namespace

std::string TProductApi::BaseUrl() {
  return Endpoint().BaseUrl;
}
std::string TProductApi::CaFile() {
  return Endpoint().CaFile;
}

void TProductApi::OverrideEndpoint(const std::string& baseUrl, const std::string& caFile) {
  if (Trim(baseUrl).empty()) {
    EndpointCache().reset();
    return;
  }
  EndpointCache() = TEndpoint{WithSlash(baseUrl), caFile};
}

const std::string& TProductApi::RedirectBase() {
  return RedirectBaseValue();
}
void TProductApi::SetRedirectBase(const std::string& base) {
  RedirectBaseValue() = base;
}

void TProductApi::ResetCaches() {
  EndpointCache().reset();
  RedirectBaseValue().clear();
}

std::string TProductApi::BaseInfoJson(const std::string& email) {
  std::string baseUrl = BaseUrl();
  for (const char* scheme : {"https://", "http://"})
    if (StartsText(scheme, baseUrl)) {
      baseUrl = baseUrl.substr(std::string(scheme).size());
      break;
    }
  nlohmann::ordered_json request;
  request["device_id"] = TDeviceIdentity(FDataFolder).GetDeviceId();
  request["origin"] = "browser";
  request["channel"] = "browser";
  request["client_type"] = 3;
  request["AppVer"] = GetBrowserFileVersion("", "1.0.0.0", true);
  request["api_version"] = "3";
  request["base_url"] = baseUrl;
  request["lan"] = "en";
  request["email"] = email;
  // Invalid UTF-8 (an e-mail from a shell) is replaced instead of refusing the request.
  return request.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string TProductApi::SignedBody(const std::string& json) {
  const std::string scrambled = TPayloadCodec::ScramblePayload("data=" + TPayloadCodec::PercentEncode(json));
  return TPayloadCodec::SignPayload(scrambled) + "." + scrambled;
}

bool TProductApi::ParseAnswer(const std::string& answer, std::optional<std::string>& pcDumpUrl,
                              std::string* why) {
  pcDumpUrl.reset();
  if (answer.empty()) {
    SetWhy(why, "empty answer");
    return false;
  }
  const std::string text = answer.front() == '{' ? answer : TPayloadCodec::DescramblePayload(answer);
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    SetWhy(why, "the answer is not a JSON object");
    return false;
  }
  const auto status = parsed.find("status");
  if (status == parsed.end() || !status->is_string() || status->get<std::string>() != "ok") {
    SetWhy(why, "the answer's status is not \"ok\"");
    return false;
  }
  const auto data = parsed.find("data");
  if (data != parsed.end() && data->is_object()) {
    const auto url = data->find("pc_dump_url");
    pcDumpUrl = url != data->end() && url->is_string() ? url->get<std::string>() : std::string();
  }
  return true;
}

bool TProductApi::PostBaseInfo(const std::string& email, int timeoutSeconds, std::string* why) {
  if (timeoutSeconds <= 0) timeoutSeconds = TApiConfig::DefaultTimeoutSeconds;
  try {
    TICSMulitPart form;
    form.AddField("signed_body", SignedBody(BaseInfoJson(email)));
    form.AddField("sign_version", "1");
    form.SetCaFile(CaFile());
    std::string answer;
    try {
      form.Post(BaseUrl() + TApiConfig::BaseInfoPath, answer, timeoutSeconds);
    } catch (const EHttpError& e) {
      SetWhy(why, e.what());
      return false;
    }
    std::optional<std::string> pcDumpUrl;
    if (!ParseAnswer(answer, pcDumpUrl, why)) {
      if (why && form.StatusCode() != 200) *why += " (HTTP " + std::to_string(form.StatusCode()) + ")";
      return false;
    }
    if (!pcDumpUrl) {
      SetWhy(why, "the answer has no \"data\" object");
      return false;
    }
    RedirectBaseValue() = *pcDumpUrl;
    return true;
  } catch (const std::exception& e) {
    SetWhy(why, e.what());
    return false;
  }
}
