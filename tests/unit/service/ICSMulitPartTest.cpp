/*
 * Tests the multipart form builder: its boundary text, the exact bytes of a two-field body, and
 * the request headers with the API language derived from the locale. The fake platform supplies
 * the locale for the headers. The language code is taken once per process, so the header test
 * relies on running first in this binary.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeSystemInfo.h"
#include "service/ICSMulitPart.h"

namespace {

TEST(ICSMulitPart, BoundaryIsEightHyphensAndTheLocalTime) {
  // Worked: {2021, 12, 23, 9, 30, 5, 42} gives month 12, day 23, two-digit year 21, then 09, 30,
  // 05 and milliseconds 042; the year 2100 gives 00.
  EXPECT_EQ(TICSMulitPart::MakeBoundary(TLocalTime{2021, 12, 23, 9, 30, 5, 42}), "--------122321093005042");
  EXPECT_EQ(TICSMulitPart::MakeBoundary(TLocalTime{2100, 1, 2, 23, 4, 59, 999}), "--------010200230459999");
  // A zero time and an impossible month both give the same fixed fallback boundary.
  EXPECT_EQ(TICSMulitPart::MakeBoundary(TLocalTime{}), "--------0823094600263");
  EXPECT_EQ(TICSMulitPart::MakeBoundary(TLocalTime{2021, 13, 1, 0, 0, 0, 0}), "--------0823094600263");
}

TEST(ICSMulitPart, BodyOfTwoFieldsByteForByte) {
  TFakePlatformScope fake;
  TICSMulitPart form;
  // The boundary is fixed when the form is built, so the expected text can be assembled from it.
  const std::string b = form.Boundary();
  form.AddField("a", "1");
  form.AddField("b", "2\xC3\xA9");
  // Each field is a part with three headers, a blank line and the value as given, here two UTF-8
  // bytes. After the last part comes an extra line end, then the closing delimiter.
  const std::string expected = "--" + b + "\r\n" +
                               "Content-Disposition: form-data; name=\"a\"\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Transfer-Encoding: quoted-printable\r\n"
                               "\r\n"
                               "1\r\n"
                               "--" +
                               b + "\r\n" +
                               "Content-Disposition: form-data; name=\"b\"\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Transfer-Encoding: quoted-printable\r\n"
                               "\r\n"
                               "2\xC3\xA9\r\n"
                               "\r\n--" +
                               b + "--\r\n";
  EXPECT_EQ(form.FinishedBody(), expected);
  EXPECT_EQ(form.FinishedBody(), expected) << "the closing delimiter is added once";
  // Nothing has been sent, so the status code is still 0.
  EXPECT_EQ(form.StatusCode(), 0);
}

TEST(ICSMulitPart, ApiLanguageCodeAndAcceptLanguage) {
  // ar, ro, gd, ja and ru_RU lose their region, nb and nn both become no, and the others keep
  // their region in lower case. No locale gives en-us, a locale without a region takes us, and an
  // @ modifier is dropped. Accept-Language keeps the language with the region in upper case.
  struct TCase {
    const char *Locale, *Code, *AcceptLanguage;
  } cases[] = {
      {"pt_BR.UTF-8", "pt-br", "pt-BR"}, {"ar_SA", "ar", "ar-SA"},          {"nb_NO.UTF-8", "no", "nb-NO"},
      {"nn_NO", "no", "nn-NO"},          {"ru_RU", "ru", "ru-RU"},          {"ru_UA", "ru-ua", "ru-UA"},
      {"ro_RO", "ro", "ro-RO"},          {"gd_GB", "gd", "gd-GB"},          {"zh_TW", "zh-tw", "zh-TW"},
      {"en_US", "en-us", "en-US"},       {"ja_JP", "ja", "ja-JP"},          {"", "en-us", "en-US"},
      {"de", "de-us", "de-US"},          {"sr_RS@latin", "sr-rs", "sr-RS"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TICSMulitPart::ApiLanguageCode(c.Locale), c.Code) << c.Locale;
    EXPECT_EQ(TICSMulitPart::AcceptLanguage(c.Locale), c.AcceptLanguage) << c.Locale;
  }
}

TEST(ICSMulitPart, RequestHeadersCarryTheApiVersionAndTheLanguage) {
  TFakePlatformScope fake;
  fake->FakeSystem().SetLocaleName("pt_BR");
  TICSMulitPart form;
  const std::vector<std::string> headers = form.RequestHeaders();
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_EQ(headers[0], "Accept-Language: pt-BR");
  EXPECT_EQ(headers[1], "accept-encoding: gzip");
  EXPECT_EQ(headers[2], "APIVersion: 3");
  // The language code is taken once per process; this test binary's first one is pt_BR.
  EXPECT_EQ(headers[3], "language: pt-br");
}

}  // namespace
