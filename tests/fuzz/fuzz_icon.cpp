// The icon reader on arbitrary bytes: it fails with a message and an empty bitmap, or gives a
// picture within the limits that draws inside its target.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "public/rdcontrol/graphics/IconImage.h"
#include "public/rdcontrol/graphics/Painter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TBitmap bitmap;
  std::string error;
  if (!TIconImage::Decode(bytes, bitmap, &error)) {
    if (error.empty() || !bitmap.Empty()) std::abort();
    return 0;
  }
  if (bitmap.Empty() || bitmap.Width() > TBitmap::MaxSide || bitmap.Height() > TBitmap::MaxSide) std::abort();
  TBitmap target(9, 7);
  TPainter painter(target);
  TImageDrawOptions options;
  options.Filter = TResampleFilter(size % 3);
  painter.DrawBitmap(bitmap, bitmap.Bounds(), {-1, -1, 10, 8}, options);
  return 0;
}
