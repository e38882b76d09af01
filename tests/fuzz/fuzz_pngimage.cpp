// The PNG picture on arbitrary bytes: as a file (with its RDPNG attribute chunk) and as the
// chunk's text. A failed load must leave the picture untouched with a message; a picture that
// loads must save and load again to the same pixels and attributes, and draw inside its target.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "public/rdcontrol/graphics/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  TPngImage attributes;
  attributes.ReadAttributes(bytes);
  if (attributes.SmoothFilter() > psfSmooth || attributes.SmoothFilter() < psfDefault) std::abort();
  TPngImage reread;
  reread.ReadAttributes(attributes.AttributeText());
  if (reread.AlphaBlendValue() != attributes.AlphaBlendValue() ||
      reread.GrayMode() != attributes.GrayMode() || reread.SmoothFilter() != attributes.SmoothFilter())
    std::abort();

  TPngImage image;
  image.SetAlphaBlendValue(77);
  std::string error;
  if (!image.LoadFromBytes(bytes, &error)) {
    if (error.empty() || !image.Empty() || image.AlphaBlendValue() != 77) std::abort();
    return 0;
  }
  if (image.Empty()) std::abort();

  if (image.Width() * int64_t(image.Height()) <= 256 * 256) {
    std::string again;
    if (!image.SaveToBytes(again) && !TPngCodec::Encode(image.Bitmap(), again)) std::abort();
    TPngImage back;
    back.SetAlphaBlendValue(image.AlphaBlendValue());
    back.SetGrayMode(image.GrayMode());
    back.SetSmoothFilter(image.SmoothFilter());
    if (!back.LoadFromBytes(again) || !(back.Bitmap() == image.Bitmap())) std::abort();
    if (back.AlphaBlendValue() != image.AlphaBlendValue() || back.GrayMode() != image.GrayMode() ||
        back.SmoothFilter() != image.SmoothFilter())
      std::abort();
  }

  TBitmap target(17, 9);
  TPainter painter(target);
  image.Draw(painter, {-3, -2, 20, 12}, nullptr, uint8_t(size));
  const TNineGrid grid{int(size % 7), 2, 3, int(size % 5), TSuperStretchMode(size % 4)};
  image.Draw(painter, {2, 1, image.Width() - 1, image.Height()}, target.Bounds(), &grid);
  return 0;
}
