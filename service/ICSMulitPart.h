#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class THttpClient;
struct TLocalTime;

// A transport failure of TICSMulitPart::Post: no connection, TLS, time-out, an answer too large.
class EHttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A multipart/form-data request built field by field and sent with one synchronous HTTPS POST.
// Each field is one part:
//   "--" boundary CRLF
//   "Content-Disposition: form-data; name="NAME"" CRLF
//   "Content-Type: text/plain" CRLF "Content-Transfer-Encoding: quoted-printable" CRLF CRLF
//   VALUE CRLF
// and the body ends with CRLF "--" boundary "--" CRLF, so the last value is followed by two CR LF
// pairs. Values are sent byte for byte (nothing is quoted-printable encoded, whatever the header
// says). The answer is gzip-decoded when the server compressed it; its body and its decoded
// form are each bounded by TApiConfig::MaxAnswerBytes.
class TICSMulitPart {
 public:
  TICSMulitPart();
  ~TICSMulitPart();
  TICSMulitPart(const TICSMulitPart&) = delete;
  TICSMulitPart& operator=(const TICSMulitPart&) = delete;

  void AddField(const std::string& name, const std::string& value);
  // Sends the form to url and waits at most timeoutSeconds (other events of the loop keep
  // running meanwhile); response receives the (decoded) body. Returns the HTTP status code.
  // Throws EHttpError on a transport failure.
  int Post(const std::string& url, std::string& response, int timeoutSeconds);
  // The status of the last request; 0 before any.
  int StatusCode() const { return FStatusCode; }

  const std::string& Boundary() const { return FBoundary; }
  // The body as it is sent (the closing delimiter added once).
  const std::string& FinishedBody();
  // The header lines sent besides the HTTP library's own.
  std::vector<std::string> RequestHeaders() const;
  // An extra CA bundle to trust (tests, a developer's test API).
  void SetCaFile(const std::string& file) { FCaFile = file; }

  // "--------" + the local time as "mmddyyhhnnsszzz"; the fixed "--------0823094600263" when
  // the time is not a valid date.
  static std::string MakeBoundary(const TLocalTime& time);
  // The API language code of a locale name ("pt_BR" -> "pt-br", "ar_SA" -> "ar", "nb_NO" -> "no").
  static std::string ApiLanguageCode(const std::string& localeName);
  // The Accept-Language value of a locale name: language and country as the system names them.
  static std::string AcceptLanguage(const std::string& localeName);

 private:
  std::string FBoundary;
  std::string FBody;
  bool FFinished{false};
  std::string FAcceptEncoding;
  std::string FCaFile;
  int FStatusCode{0};
  std::unique_ptr<THttpClient> FClient;
};
