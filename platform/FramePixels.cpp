/*
 * Converts SetFrame input to packed RGBA and masks a packed frame by a window region.
 */
#include "platform/FramePixels.h"

#include <algorithm>
#include <cstring>

bool CopyFrameToRgba(const void* pixels, int width, int height, size_t stride, TFramePixelFormat format,
                     std::vector<uint8_t>& rgba) {
  // 2^26 pixels of 4 bytes is 256 MiB at most; the product is checked in 64 bits before any size_t
  // multiplication.
  if (!pixels || width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return false;
  if (stride == 0) stride = size_t(width) * 4;
  rgba.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = static_cast<const uint8_t*>(pixels) + size_t(y) * stride;
    uint8_t* d = rgba.data() + size_t(y) * size_t(width) * 4;
    if (format == TFramePixelFormat::Rgba) {
      std::memcpy(d, s, size_t(width) * 4);
    } else {
      // The other format swaps bytes 0 and 2 of each pixel; bytes 1 and 3 keep their places.
      for (int x = 0; x < width; ++x, s += 4, d += 4) d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
  }
  return true;
}

void ClearOutsideRegion(std::vector<uint8_t>& rgba, int width, int height,
                        const std::vector<TWindowRect>& region) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
  // A coverage mask, with each rectangle clamped to the frame, so overlapping rectangles and ones
  // past the edges need no other handling.
  std::vector<uint8_t> inside(size_t(width) * size_t(height), 0);
  for (const TWindowRect& r : region)
    for (int y = std::max(0, r.Top); y < std::min(height, r.Top + r.Height); ++y)
      for (int x = std::max(0, r.Left); x < std::min(width, r.Left + r.Width); ++x)
        inside[size_t(y) * size_t(width) + size_t(x)] = 1;
  for (size_t i = 0; i < inside.size(); ++i)
    if (!inside[i]) std::memset(rgba.data() + i * 4, 0, 4);
}
