#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What `qvbtool demo` asks of the driver inside the installer process (TDemoDriver): where the
// download descriptor is, where pictures and the status lines go, how long the run may take,
// whether the driver clicks or only watches, and the product API the start-up announcement
// goes to. The demo passes it to qvb-installer as one JSON object in the environment variable
// kDemoDriverVariable; without that variable the installer runs without a driver.
struct TDemoDriverSettings {
  std::string DescriptorUrl;
  std::string PictureFolder;  // empty: no pictures
  std::string StatusFile;
  int64_t TimeoutMs{0};
  bool Clicks{true};  // false: a person (or a window test) clicks; the driver watches and reports
  std::string ApiUrl, ApiCaFile;

  std::string ToText() const;
  // Nothing when the text is not such an object, or names no descriptor, status file or API,
  // or gives no positive time-out: a driven installer never reaches the product's API.
  static std::optional<TDemoDriverSettings> FromText(const std::string& text);
};

inline constexpr const char* kDemoDriverVariable = "QVB_DEMO_DRIVER";
