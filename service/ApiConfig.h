#pragma once
#include <cstddef>

// The product API's endpoint, keys and limits, kept in this one place. A build for another
// deployment changes the values below and nothing else; a developer points one machine at a
// test API with "Testupdate.ini" beside the installer ([api-test] URL, and CAFile for a test
// certificate authority).
struct TApiConfig {
  // HTTPS: the built-in base URL of the product API (a path of "/").
  static constexpr const char* BaseUrl = "https://api.quenvovpn.com/";
  // The start-up request, relative to the base URL.
  static constexpr const char* BaseInfoPath = "base-info/info";
  // The developer override file in the installer's own folder and its section.
  static constexpr const char* TestIniName = "Testupdate.ini";
  static constexpr const char* TestIniSection = "api-test";

  // HMAC-SHA256 key of the signature: these 64 characters as ASCII bytes (not decoded from hex).
  static constexpr const char* SigningKey =
      "5e9f03d6b2a8e41c7f60d3b95a2e8c14f07b6d39e52a1c8f4d06b93e7a25f1c8";
  // XOR key of the scrambled payload: these 22 characters as ASCII bytes.
  static constexpr const char* ScramblingKey = "q4tn2rb8xc5mfe7ws1kd9p";

  // A request's time-out when the caller gives 0.
  static constexpr int DefaultTimeoutSeconds = 10;
  // An answer whose body, or whose gzip-decoded body, would exceed this is refused: an endless
  // answer must not exhaust the memory of the machine.
  static constexpr size_t MaxAnswerBytes = size_t(16) << 20;
};
