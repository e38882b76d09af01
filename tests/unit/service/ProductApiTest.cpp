/*
 * Tests the product API client: where its base URL and CA file come from, the JSON request it
 * builds and how that request is scrambled and signed, how answers are judged, and what a failed
 * request leaves behind. Every test runs on a fake platform, with an optional Testupdate.ini
 * placed beside the fake's program. The base URL, the device identity and the browser file version
 * are all cached per process, so SetUp clears the three caches and TearDown repeats this for the
 * next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "service/ApiConfig.h"
#include "service/DeviceIdentity.h"
#include "service/PayloadCodec.h"
#include "service/ProductApi.h"
#include "support/FileVersion.h"

namespace {

const char* const kTestIni = "C:\\Users\\TestUser\\Downloads\\Testupdate.ini";  // beside the fake's program

class ProductApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TProductApi::ResetCaches();
    TDeviceIdentity::ResetCache();
    ResetBrowserFileVersionCache();
  }
  void TearDown() override { SetUp(); }
  TFakePlatformScope Fake;
};

// The URL gets a trailing slash and loses surrounding blanks. A missing file, an empty URL or
// another section gives the built-in default.
TEST_F(ProductApiTest, BaseUrlComesFromTestupdateIniBesideTheInstaller) {
  struct TCase {
    const char *Ini, *BaseUrl;
  } cases[] = {
      {nullptr, TApiConfig::BaseUrl},
      {"[api-test]\r\nURL=https://api.test.local/v2\r\n", "https://api.test.local/v2/"},
      {"[api-test]\r\nURL=  http://api.test.local/  \r\n", "http://api.test.local/"},
      {"[api-test]\r\nURL=   \r\n", TApiConfig::BaseUrl},
      {"[other]\r\nURL=https://elsewhere/\r\n", TApiConfig::BaseUrl},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ini ? c.Ini : "no file");
    // Cleared per case, since the base URL is otherwise read only once.
    TProductApi::ResetCaches();
    Fake->FakeFiles().DeleteFile(kTestIni);
    if (c.Ini) Fake->FakeFiles().AddFile(kTestIni, c.Ini);
    EXPECT_EQ(TProductApi::BaseUrl(), c.BaseUrl);
  }
  // Read once per process: a later change of the file is not seen.
  Fake->FakeFiles().AddFile(kTestIni, "[api-test]\r\nURL=https://changed/\r\n");
  // The last case left the default cached, which is why the changed file is ignored.
  EXPECT_EQ(TProductApi::BaseUrl(), TApiConfig::BaseUrl);
}

TEST_F(ProductApiTest, RequestIsCompactJsonInMemberOrderAndSignedOverTheScrambledPayload) {
  // The scheme, given here in upper case, is still removed from base_url below; CAFile comes from
  // the same section.
  Fake->FakeFiles().AddFile(kTestIni,
                            "[api-test]\r\nURL=HTTPS://api.test.local/v2\r\nCAFile=/etc/test-ca.pem\r\n");
  TProductApi api("C:\\Data\\");
  const std::string json = api.BaseInfoJson("j\xC3\xA9@example.org");
  // Members come in a fixed order with no blanks. device_id is the fake machine's id, and the
  // email's UTF-8 bytes stay raw in the JSON.
  EXPECT_EQ(
      json,
      "{\"device_id\":\"630433f35229125ce4267780a40cd73e\",\"origin\":\"browser\",\"channel\":\"browser\","
      "\"client_type\":3,\"AppVer\":\"1.0.0.0\",\"api_version\":\"3\",\"base_url\":\"api.test.local/v2/\","
      "\"lan\":\"en\",\"email\":\"j\xC3\xA9@example.org\"}");
  EXPECT_EQ(TProductApi::CaFile(), "/etc/test-ca.pem");

  // The signed body is the 64-digit hex signature, a dot, then the scrambled payload; the
  // signature covers the scrambled text, not the JSON.
  const std::string signedBody = TProductApi::SignedBody(json);
  const size_t dot = signedBody.find('.');
  ASSERT_EQ(dot, 64u);
  const std::string scrambled = signedBody.substr(dot + 1);
  EXPECT_EQ(signedBody.substr(0, dot), TPayloadCodec::SignPayload(scrambled));
  const std::string payload = TPayloadCodec::DescramblePayload(scrambled);
  EXPECT_EQ(payload, "data=" + TPayloadCodec::PercentEncode(json));
  // '@' and '.' are percent-encoded too, since only ASCII letters and digits are kept.
  EXPECT_NE(payload.find("%22j%C3%A9%40example%2Eorg%22%7D"), std::string::npos) << payload;
}

TEST_F(ProductApiTest, AnswersCountOnlyWithStatusOkInLowerCase) {
  // Answers may be plain JSON or scrambled, even with a line end after them, but status must be
  // the string "ok" in lower case. pc_dump_url is absent when there is no data object, and empty
  // when data is an object without a string pc_dump_url.
  const std::string ok = R"({"status":"ok","data":{"pc_dump_url":"go.example/x","n":1}})";
  struct TCase {
    std::string Answer;
    bool Success;
    std::optional<std::string> PcDumpUrl;
  } cases[] = {
      {ok, true, "go.example/x"},
      {TPayloadCodec::ScramblePayload(ok), true, "go.example/x"},
      {TPayloadCodec::ScramblePayload(ok) + "\n", true, "go.example/x"},
      {R"({"status":"OK","data":{"pc_dump_url":"go.example/x"}})", false, std::nullopt},
      {R"({"status":"ok"})", true, std::nullopt},
      {R"({"status":"ok","data":[1]})", true, std::nullopt},
      {R"({"status":"ok","data":{}})", true, ""},
      {R"({"status":"ok","data":{"pc_dump_url":5}})", true, ""},
      {R"({"status":1})", false, std::nullopt},
      {R"(["status","ok"])", false, std::nullopt},
      {"{not json", false, std::nullopt},
      {"not base64 at all", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const TCase& c : cases) {
    // Pre-filled, so each case proves ParseAnswer sets the result on every path, failures
    // included.
    std::optional<std::string> url = "left over";
    std::string why;
    EXPECT_EQ(TProductApi::ParseAnswer(c.Answer, url, &why), c.Success) << c.Answer;
    EXPECT_EQ(url, c.PcDumpUrl) << c.Answer;
    // A reason is given exactly when parsing fails.
    EXPECT_EQ(why.empty(), c.Success) << c.Answer;
  }
}

TEST_F(ProductApiTest, FailedRequestKeepsNothingAndSaysWhy) {
  // Cleared first, so the check below shows that the failed post stored no redirect base.
  TProductApi::SetRedirectBase("");
  TProductApi::OverrideEndpoint("https://127.0.0.1:1/", "");  // nothing listens on port 1
  std::string why;
  EXPECT_FALSE(TProductApi("C:\\Data\\").PostBaseInfo("", 2, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(TProductApi::RedirectBase(), "");
}

}  // namespace
