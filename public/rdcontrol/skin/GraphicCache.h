#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "public/rdcontrol/graphics/RdGraphic.h"

class TSkinRegistry;
class TSkinImageTable;

// The pictures that skins name, loaded once and shared by every control: PNG pictures (TPngImage)
// by resource path and skin images (TRdgImage) by "[name]". Names compare exactly. Cached
// pictures live until the skin is unloaded (Clear); a skin change reloads them in place
// (Refresh), so a pointer from Get stays valid until then. The cache has its own lock, taken
// alone.
class TGraphicCache {
 public:
  TGraphicCache(TSkinRegistry& registry, const TSkinImageTable& images);
  ~TGraphicCache();
  TGraphicCache(const TGraphicCache&) = delete;
  TGraphicCache& operator=(const TGraphicCache&) = delete;

  // Over the process registry and the process skin definition's image table.
  static TGraphicCache& Global();

  // The picture of that name, made on first request: "[name]" a skin image with the lines of
  // the image table's entry (none: an empty skin image); any other name a PNG picture read from
  // the resource of that name (missing or unreadable: an empty picture). Null for an empty name.
  TRdGraphic* Get(const std::string& name);
  // After the skin definition was rebuilt: every cached picture is loaded again in place.
  void Refresh();
  // Drops every cached picture (the registry's unload with reset).
  void Clear();

  size_t Count() const;
  // Changes with every Refresh and Clear: skin images look their inheritance up again.
  uint64_t Generation() const { return FGeneration; }

 private:
  static bool IsSkinImageName(const std::string& name);
  void Load(const std::string& name, TRdGraphic& graphic);

  TSkinRegistry& FRegistry;
  const TSkinImageTable& FImages;
  mutable std::recursive_mutex FLock;  // skin images ask for the images they refer to
  std::unordered_map<std::string, std::unique_ptr<TRdGraphic>> FGraphics;
  std::set<std::string> FPending;  // skin images still to reload during Refresh
  std::atomic<uint64_t> FGeneration{1};
};
