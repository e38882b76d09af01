#pragma once
#include <optional>
#include <string>

// The signed requests of the product API. The one the installer makes, "base-info/info",
// announces the device and the client at start-up; of its answer only "data"/"pc_dump_url" is
// kept, as the process-wide redirect base of the browser's start link.
//
// A request's payload is "data=" + the percent-encoded compact JSON of the request object,
// scrambled (TPayloadCodec); the form field "signed_body" carries SIGNATURE "." SCRAMBLED and
// "sign_version" is "1". An answer is JSON, or scrambled JSON when it does not start with "{";
// it succeeds only with "status" exactly "ok".
class TProductApi {
 public:
  // browserDataFolder: where the device identity keeps its file (TDeviceIdentity).
  explicit TProductApi(std::string browserDataFolder) : FDataFolder(std::move(browserDataFolder)) {}

  // Builds, signs and sends the base-information request and keeps "pc_dump_url" of a successful
  // answer as RedirectBase(). timeoutSeconds 0 means TApiConfig::DefaultTimeoutSeconds. True
  // when a redirect base was kept; every failure is quiet: false, nothing kept, and the reason
  // in *why when asked.
  bool PostBaseInfo(const std::string& email, int timeoutSeconds, std::string* why = nullptr);
  // The request object as compact JSON, members in the API's order.
  std::string BaseInfoJson(const std::string& email);
  // "signed_body" of a request object's JSON text.
  static std::string SignedBody(const std::string& json);

  // The API's base URL, ending with "/": [api-test] URL of "Testupdate.ini" in the installer's
  // own folder when that file exists and names one, else the built-in URL. Read once per process.
  static std::string BaseUrl();
  // An extra CA bundle for the API: [api-test] CAFile of the same file (a developer's test API).
  static std::string CaFile();
  // Replace both for this process (qvbtool's --url and --ca); an empty url restores the lookup.
  static void OverrideEndpoint(const std::string& baseUrl, const std::string& caFile);

  // Whether the answer counts as successful; then pcDumpUrl holds "data"/"pc_dump_url" when
  // "data" is an object (empty when that member is absent), and stays unset without "data".
  static bool ParseAnswer(const std::string& answer, std::optional<std::string>& pcDumpUrl,
                          std::string* why = nullptr);

  // The redirect base the API supplied; empty until a request succeeded.
  static const std::string& RedirectBase();
  static void SetRedirectBase(const std::string& base);  // tests
  static void ResetCaches();                             // tests: base URL, CA file, redirect base

 private:
  std::string FDataFolder;
};
