/*
 * Keeps one loaded picture per name behind a recursive lock. Get makes and caches a picture on its
 * first request and fills it through Load, which reads skin image lines from the image table or
 * PNG bytes from the registry. Refresh reloads every cached picture in place, and Clear drops them
 * all; both change the generation.
 */
#include "public/rdcontrol/skin/GraphicCache.h"

#include "platform/EventLoop.h"
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/skin/ProcessSkin.h"
#include "public/rdcontrol/skin/RdgImage.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"

TGraphicCache::TGraphicCache(TSkinRegistry& registry, const TSkinImageTable& images)
    : FRegistry(registry), FImages(images) {}

TGraphicCache::~TGraphicCache() = default;

TGraphicCache& TGraphicCache::Global() {
  return TProcessSkin::Instance().Cache;
}

bool TGraphicCache::IsSkinImageName(const std::string& name) {
  return name.size() >= 2 && name.front() == '[' && name.back() == ']';
}

TRdGraphic* TGraphicCache::Get(const std::string& name) {
  if (name.empty()) return nullptr;
  // Recursive because loading a skin image may call Get for the images it refers to on the same
  // thread.
  std::lock_guard<std::recursive_mutex> lock(FLock);
  auto found = FGraphics.find(name);
  if (found != FGraphics.end()) {
    // During a refresh an image that another one refers to is reloaded first.
    if (FPending.count(name)) Load(name, *found->second);
    return found->second.get();
  }
  std::unique_ptr<TRdGraphic> graphic;
  if (IsSkinImageName(name))
    graphic = std::make_unique<TRdgImage>(this);
  else
    graphic = std::make_unique<TPngImage>();
  // Cached before it is loaded, so that skin images referring to each other end.
  TRdGraphic* result = FGraphics.emplace(name, std::move(graphic)).first->second.get();
  Load(name, *result);
  return result;
}

void TGraphicCache::Load(const std::string& name, TRdGraphic& graphic) {
  // Erased first, so a skin image that is reached again while it loads, through a cycle of
  // references, is not loaded twice.
  FPending.erase(name);
  if (auto* image = dynamic_cast<TRdgImage*>(&graphic)) {
    std::vector<std::string> lines;
    FImages.Find(name, lines);
    try {
      image->SetLines(lines);
    } catch (const ERdgError&) {
      // A skin image with unreadable lines stays empty.
      image->SetLines({});
    }
  } else if (auto* png = dynamic_cast<TPngImage*>(&graphic)) {
    *png = TPngImage();
    std::string bytes;
    if (FRegistry.ReadResource(name, bytes) && !bytes.empty()) png->LoadFromBytes(bytes);
  }
}

void TGraphicCache::Refresh() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  ++FGeneration;
  FPending.clear();
  // PNG pictures load first. Skin images then load from the pending set: Load removes each name it
  // loads, including those reached through Get, so the loop takes the first remaining name until
  // none is left.
  for (const auto& [name, graphic] : FGraphics)
    if (IsSkinImageName(name)) FPending.insert(name);
  for (const auto& [name, graphic] : FGraphics)
    if (!IsSkinImageName(name)) Load(name, *graphic);
  while (!FPending.empty()) {
    const std::string name = *FPending.begin();
    Load(name, *FGraphics.at(name));
  }
}

void TGraphicCache::Clear() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  ++FGeneration;
  FPending.clear();
  // Destroys the pictures, so pointers returned by Get no longer hold.
  FGraphics.clear();
}

size_t TGraphicCache::Count() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return FGraphics.size();
}
