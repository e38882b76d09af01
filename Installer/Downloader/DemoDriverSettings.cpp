/*
 * Serialises the demo driver's settings to one JSON object and reads them back; FromText fills
 * each field only when its key holds the right type, and returns nothing unless a descriptor,
 * status file, API URL and positive time-out are all present.
 */
#include "Installer/Downloader/DemoDriverSettings.h"

#include <nlohmann/json.hpp>

std::string TDemoDriverSettings::ToText() const {
  return nlohmann::json{{"descriptor", DescriptorUrl}, {"pictures", PictureFolder}, {"status", StatusFile},
                        {"timeoutMs", TimeoutMs},      {"clicks", Clicks},          {"api", ApiUrl},
                        {"apiCa", ApiCaFile}}
      .dump();
}

std::optional<TDemoDriverSettings> TDemoDriverSettings::FromText(const std::string& text) {
  // Parsing without exceptions: malformed text yields a discarded value, which the object check
  // below rejects.
  const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  auto textOf = [&](const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  TDemoDriverSettings settings;
  settings.DescriptorUrl = textOf("descriptor");
  settings.PictureFolder = textOf("pictures");
  settings.StatusFile = textOf("status");
  settings.ApiUrl = textOf("api");
  settings.ApiCaFile = textOf("apiCa");
  const auto timeout = object.find("timeoutMs");
  // A time-out given as text or as a fraction such as 5000.5 leaves TimeoutMs at 0, so the
  // settings are refused below.
  if (timeout != object.end() && timeout->is_number_integer()) settings.TimeoutMs = timeout->get<int64_t>();
  const auto clicks = object.find("clicks");
  if (clicks != object.end() && clicks->is_boolean()) settings.Clicks = clicks->get<bool>();
  if (settings.DescriptorUrl.empty() || settings.StatusFile.empty() || settings.ApiUrl.empty() ||
      settings.TimeoutMs <= 0)
    return std::nullopt;
  return settings;
}
