// The demo driver's settings as qvbtool demo hands them to qvb-installer in its environment.
#include <gtest/gtest.h>

#include "Installer/Downloader/DemoDriverSettings.h"

TEST(DemoDriverSettingsTest, TextCarriesEverySetting) {
  TDemoDriverSettings settings;
  settings.DescriptorUrl = "http://127.0.0.1:8080/dl/qvb/installer/dl-info-qvb.upt";
  settings.PictureFolder = "/tmp/a b.c/out \"x\"";
  settings.StatusFile = "/tmp/a b.c/out/demo-status.log";
  settings.TimeoutMs = 3600000;
  settings.Clicks = false;
  settings.ApiUrl = "https://127.0.0.1:8443/scrambled/";
  settings.ApiCaFile = "/tmp/ca.pem";

  const auto read = TDemoDriverSettings::FromText(settings.ToText());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->DescriptorUrl, settings.DescriptorUrl);
  EXPECT_EQ(read->PictureFolder, settings.PictureFolder);
  EXPECT_EQ(read->StatusFile, settings.StatusFile);
  EXPECT_EQ(read->TimeoutMs, 3600000);
  EXPECT_FALSE(read->Clicks);
  EXPECT_EQ(read->ApiUrl, settings.ApiUrl);
  EXPECT_EQ(read->ApiCaFile, settings.ApiCaFile);
}

// A driven installer must know where to report and must never announce itself to the product's
// API, so settings without those are refused rather than filled in.
TEST(DemoDriverSettingsTest, RefusesIncompleteOrForeignText) {
  const char* const cases[] = {
      "",
      "1",
      "[\"http://127.0.0.1/d.upt\"]",
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"status\":\"/s.log\",\"timeoutMs\":1000}",
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"status\":\"/s.log\",\"timeoutMs\":1000,\"api\":\"\"}",
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"timeoutMs\":1000,\"api\":\"http://127.0.0.1/api/\"}",
      "{\"status\":\"/s.log\",\"timeoutMs\":1000,\"api\":\"http://127.0.0.1/api/\"}",
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"status\":\"/s.log\",\"timeoutMs\":0,\"api\":\"http://a/"
      "\"}",
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"status\":\"/s.log\",\"timeoutMs\":\"9\",\"api\":\"http://"
      "a/\"}",
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"status\":\"/s.log\",\"timeoutMs\":1000,\"api\":\"http://"
      "a/\"",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TDemoDriverSettings::FromText(text).has_value());
  }
  const auto least = TDemoDriverSettings::FromText(
      "{\"descriptor\":\"http://127.0.0.1/d.upt\",\"status\":\"/s.log\",\"timeoutMs\":1000,\"api\":\"http://"
      "a/\"}");
  ASSERT_TRUE(least.has_value());
  EXPECT_TRUE(least->Clicks);
  EXPECT_EQ(least->PictureFolder, "");
}
