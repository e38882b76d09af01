#include "platform/FramePixels.h"

#include <cstring>

bool CopyFrameToRgba(const void* pixels, int width, int height, size_t stride, TFramePixelFormat format,
                     std::vector<uint8_t>& rgba) {
  if (!pixels || width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return false;
  if (stride == 0) stride = size_t(width) * 4;
  rgba.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = static_cast<const uint8_t*>(pixels) + size_t(y) * stride;
    uint8_t* d = rgba.data() + size_t(y) * size_t(width) * 4;
    if (format == TFramePixelFormat::Rgba) {
      std::memcpy(d, s, size_t(width) * 4);
    } else {
      for (int x = 0; x < width; ++x, s += 4, d += 4) d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
  }
  return true;
}
