// Skin image attribute lines and frame scripts on arbitrary text. The text is read as image
// sections ("[name]" lines start one) filed as the skin's image table; the first section's lines
// also make a skin image outside the cache. Reading may refuse lines, but what an image writes
// back must read again and write back the same; every image is drawn, sized and animated, and
// the text as a frame script and as a frame name pattern must parse or be refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/skin/FrameScript.h"
#include "public/rdcontrol/skin/GraphicCache.h"
#include "public/rdcontrol/skin/RdgImage.h"
#include "public/rdcontrol/skin/SkinClassTable.h"
#include "public/rdcontrol/skin/SkinImageTable.h"
#include "public/rdcontrol/skin/SkinRegistry.h"

namespace {

void Draw(const TRdGraphic& graphic) {
  TBitmap target(8, 8);
  TPainter painter(target);
  graphic.Draw(painter, target.Bounds());
  if (graphic.Width() < 0 || graphic.Height() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  static TManualClock clock(0);
  static TEventLoop loop(&clock);
  TEventLoop::SetMain(&loop);
  const std::string text(reinterpret_cast<const char*>(data), size);

  try {
    TFrameScript script = TFrameScript::Parse(LowerCase(text), int(size));
    size_t position = 0;
    for (int i = 0; i < 3000; ++i) position = script.Next(position);
    if (position >= script.Steps().size()) std::abort();
  } catch (const ERdgError&) {
  }
  try {
    FormatFrameName(text, int(size));
  } catch (const ERdgError&) {
  }

  std::vector<std::string> names;
  std::vector<std::vector<std::string>> sections;
  for (const std::string& line : SplitLines(text)) {
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      names.push_back(line.substr(1, line.size() - 2));
      sections.emplace_back();
    } else if (!sections.empty()) {
      sections.back().push_back(line);
    } else {
      names.push_back("first");
      sections.push_back({line});
    }
  }
  TSkinClassTable classes;
  for (size_t i = 0; i < names.size(); ++i) classes.Merge("image", names[i], sections[i]);
  classes.ResolveParents();
  TSkinImageTable images;
  images.Rebuild(classes);
  TSkinRegistry registry;
  TGraphicCache cache(registry, images);

  TRdgImage image(&cache, &loop);
  try {
    image.SetLines(sections.empty() ? std::vector<std::string>{} : sections[0]);
    const std::vector<std::string> saved = image.SavedLines();
    TRdgImage again(&cache, &loop);
    again.SetLines(saved);  // must not throw
    if (again.SavedLines() != saved) std::abort();
  } catch (const ERdgError&) {
  }
  Draw(image);
  for (const std::string& name : names)
    if (TRdGraphic* graphic = cache.Get("[" + name + "]")) Draw(*graphic);
  cache.Refresh();
  Draw(image);
  loop.PumpFor(500);
  Draw(image);
  cache.Clear();
  Draw(image);
  TEventLoop::SetMain(nullptr);
  return 0;
}
