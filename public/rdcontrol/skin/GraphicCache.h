#pragma once

// The pictures that skins name, loaded once and shared by every control: PNG pictures by
// resource path and skin images by "[name]". Cached pictures live until the skin is unloaded.
class TGraphicCache {
 public:
  TGraphicCache() = default;
  TGraphicCache(const TGraphicCache&) = delete;
  TGraphicCache& operator=(const TGraphicCache&) = delete;

  static TGraphicCache& Global();

  // After the skin definition was rebuilt: every cached picture is loaded again in place.
  void Refresh();
  // Drops every cached picture (the registry's unload with reset).
  void Clear();
};
