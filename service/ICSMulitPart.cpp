#include "service/ICSMulitPart.h"

#include <fmt/format.h>

#include <cstdint>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SystemInfo.h"
#include "platform/TextCodec.h"
#include "platform/http/HttpClient.h"
#include "service/ApiConfig.h"
#include "service/GzipDecoder.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// Language and country of a locale name "ll_CC" ("en", "US" when missing).
void SplitLocale(const std::string& localeName, std::string& language, std::string& country) {
  const std::string name = localeName.substr(0, localeName.find_first_of(".@"));
  const size_t sep = name.find_first_of("_-");
  language = name.substr(0, sep);
  country = sep == std::string::npos ? std::string() : name.substr(sep + 1);
  if (language.empty()) language = "en";
  if (country.empty()) country = "US";
}

// The Windows language identifiers that the language-code rules single out.
int LanguageIdentifier(const std::string& language, const std::string& country) {
  struct TEntry {
    const char *Language, *Country;
    int Id;
  };
  static const TEntry kTable[] = {{"nb", "no", 1044}, {"no", "no", 1044}, {"nn", "no", 2068},
                                  {"ro", "ro", 1048}, {"ru", "ru", 1049}, {"gd", "gb", 1084}};
  for (const TEntry& e : kTable)
    if (language == e.Language && country == e.Country) return e.Id;
  return 0;
}

}  // namespace

TICSMulitPart::TICSMulitPart() : FBoundary(MakeBoundary(TPlatform::Current().Clock().LocalTime())) {}

TICSMulitPart::~TICSMulitPart() = default;

std::string TICSMulitPart::MakeBoundary(const TLocalTime& t) {
  const bool valid = t.Month >= 1 && t.Month <= 12 && t.Day >= 1 && t.Day <= 31 && t.Year >= 0 &&
                     t.Hour >= 0 && t.Hour < 24 && t.Minute >= 0 && t.Minute < 60 && t.Second >= 0 &&
                     t.Second < 61 && t.Millisecond >= 0 && t.Millisecond < 1000;
  if (!valid) return "--------0823094600263";
  return fmt::format("--------{:02}{:02}{:02}{:02}{:02}{:02}{:03}", t.Month, t.Day, t.Year % 100, t.Hour,
                     t.Minute, t.Second, t.Millisecond);
}

std::string TICSMulitPart::ApiLanguageCode(const std::string& localeName) {
  std::string language, country;
  SplitLocale(localeName, language, country);
  language = LowerCase(language);
  country = LowerCase(country);
  const int id = LanguageIdentifier(language, country);
  if (id == 1044 || id == 2068) return country;
  if (id == 1048 || id == 1049 || id == 1084) return language;
  static const char* const kWithCountry[] = {"az", "zh", "nl", "en", "fr", "gd", "de", "it",
                                             "ms", "pt", "ru", "sr", "es", "sv", "uz"};
  for (const char* code : kWithCountry)
    if (language == code) return language + "-" + country;
  return language;
}

std::string TICSMulitPart::AcceptLanguage(const std::string& localeName) {
  std::string language, country;
  SplitLocale(localeName, language, country);
  return language + "-" + country;
}

void TICSMulitPart::AddField(const std::string& name, const std::string& value) {
  FBody += "--" + FBoundary + kCrLf + "Content-Disposition: form-data; name=\"" + name + "\"" + kCrLf;
  FBody += std::string("Content-Type: text/plain") + kCrLf + "Content-Transfer-Encoding: quoted-printable" +
           kCrLf + kCrLf;
  FBody += value + kCrLf;
}

const std::string& TICSMulitPart::FinishedBody() {
  if (!FFinished) {
    FBody += std::string(kCrLf) + "--" + FBoundary + "--" + kCrLf;
    FFinished = true;
  }
  return FBody;
}

std::vector<std::string> TICSMulitPart::RequestHeaders() const {
  // Computed once per process: the locale does not change while the installer runs.
  static const std::string language = ApiLanguageCode(TPlatform::Current().System().LocaleName());
  return {"Accept-Language: " + AcceptLanguage(TPlatform::Current().System().LocaleName()),
          "accept-encoding: " + (FAcceptEncoding.empty() ? std::string("gzip") : FAcceptEncoding),
          "APIVersion: 3", "language: " + language};
}

int TICSMulitPart::Post(const std::string& url, std::string& response, int timeoutSeconds) {
  response.clear();
  FAcceptEncoding = "gzip";
  if (!FClient) FClient = NewHttpClient();
  THttpSettings& settings = FClient->Settings();
  settings = THttpSettings{};
  settings.URL = url;
  settings.CaFile = FCaFile;
  settings.ExtraHeaders = RequestHeaders();
  bool tooLarge = false;
  std::string answer;
  size_t received = 0;
  FClient->OnDocumentData = [&](THttpClient& client, const char*, size_t size) {
    received += size;
    // NOTE: PostSync has already kept the block, so the answer holds at most one block more.
    if (received > TApiConfig::MaxAnswerBytes && !tooLarge) {
      tooLarge = true;
      client.Abort();
    }
  };
  const int error = FClient->PostSync(FinishedBody(), "multipart/form-data; boundary=" + FBoundary,
                                      int64_t(timeoutSeconds) * 1000, answer);
  FClient->OnDocumentData = nullptr;
  FStatusCode = FClient->Response().StatusCode;
  if (tooLarge) throw EHttpError("the answer is larger than 16 MiB");
  if (error == httperrTimeout) throw EHttpError("time-out after " + std::to_string(timeoutSeconds) + " s");
  if (error != httperrNone)
    throw EHttpError(FClient->ErrorText().empty() ? "transfer error " + std::to_string(error)
                                                  : FClient->ErrorText());
  if (SameText(FClient->Response().Header("Content-Encoding"), "gzip")) {
    if (!TGzipDecoder::Gunzip(answer, response, TApiConfig::MaxAnswerBytes))
      throw EHttpError("the gzip answer is damaged or inflates beyond 16 MiB");
  } else {
    response = std::move(answer);
  }
  return FStatusCode;
}
