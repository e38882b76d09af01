/*
 * Decodes a Windows icon file into a TBitmap. Decode walks the directory of 16-byte entries and
 * keeps the entry with the largest area whose data lies inside the input. On equal areas it takes
 * the higher bit count, otherwise the first one seen. That picture goes to the PNG codec when it
 * has a PNG signature, and to DecodeDib otherwise. DecodeDib converts palette or true-colour rows
 * to straight RGBA, taking transparency from the alpha channel or, lacking one, from the 1-bit
 * mask.
 */
#include "public/rdcontrol/graphics/IconImage.h"

#include <cstdint>
#include <vector>

#include "public/rdcontrol/graphics/PngCodec.h"

namespace {

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = "icon: " + message;
  return false;
}

// Little-endian read of 1 to 4 bytes: bytes 0x34 0x12 give 0x1234. Callers check the range first.
uint32_t Le(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}

struct TEntry {
  uint32_t Offset{0}, Size{0};
  int Width{0}, Height{0}, BitCount{0};
};

// A bitmap picture: header, palette, colour rows bottom up, then the 1-bit mask rows.
bool DecodeDib(std::string_view d, TBitmap& bitmap, std::string* error) {
  if (d.size() < 40 || Le(d, 0, 4) < 40) return Fail(error, "bitmap header cut short");
  const uint32_t headerSize = Le(d, 0, 4);
  const int32_t width = int32_t(Le(d, 4, 4)), doubleHeight = int32_t(Le(d, 8, 4));
  const int bpp = int(Le(d, 14, 2));
  const uint32_t compression = Le(d, 16, 4), used = Le(d, 32, 4);
  // The header height covers the colour rows and the mask rows together, so the picture is half of
  // it.
  const int height = doubleHeight / 2;
  if (width <= 0 || height <= 0 || width > TIconImage::MaxBitmapSide || height > TIconImage::MaxBitmapSide)
    return Fail(error, "bitmap size out of range");
  if (compression != 0) return Fail(error, "compressed bitmaps are not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail(error, "unknown bit depth");
  // Depths of 8 bits or less use a palette. Its size is the header's used count when that lies
  // between 1 and 2^bpp, else the full 2^bpp, e.g. 16 for 4 bits with a count of 0.
  const size_t paletteCount = bpp <= 8 ? (used && used <= (1u << bpp) ? used : (1u << bpp)) : 0;
  if (headerSize > d.size()) return Fail(error, "bitmap header cut short");
  const size_t palette = headerSize, pixels = palette + paletteCount * 4;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits is 240 bits, rounded up to 32 bytes; a
  // 10-pixel mask row takes 4 bytes.
  const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4,
               maskStride = (size_t(width) + 31) / 32 * 4;
  const size_t mask = pixels + stride * size_t(height);
  if (mask > d.size()) return Fail(error, "bitmap data cut short");
  // The mask is optional; without it, only the colour rows must fit.
  const bool hasMask = mask + maskStride * size_t(height) <= d.size();
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const size_t row = pixels + stride * size_t(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint8_t* o = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      if (bpp >= 24) {
        const size_t p = row + size_t(x) * size_t(bpp / 8);
        o[0] = uint8_t(d[p + 2]), o[1] = uint8_t(d[p + 1]), o[2] = uint8_t(d[p]);
        o[3] = bpp == 32 ? uint8_t(d[p + 3]) : 255;
        // A 32-bit picture whose alpha is zero everywhere is treated as having no alpha.
        anyAlpha = anyAlpha || (bpp == 32 && o[3] != 0);
      } else {
        const size_t bit = size_t(x) * size_t(bpp);
        // Pixels pack from the high bits: at 4 bits, x = 0 takes the high nibble (shift 4) and x =
        // 1 the low one (shift 0). An index past the palette leaves the colour black.
        const unsigned index = (uint8_t(d[row + bit / 8]) >> (8 - bpp - int(bit % 8))) & ((1u << bpp) - 1);
        if (index < paletteCount) {
          const size_t p = palette + index * 4;
          o[0] = uint8_t(d[p + 2]), o[1] = uint8_t(d[p + 1]), o[2] = uint8_t(d[p]);
        }
        o[3] = 255;
      }
    }
  }
  // Without an alpha channel of its own, the mask's set bits are the transparent pixels.
  if (!anyAlpha && hasMask) {
    for (int y = 0; y < height; ++y) {
      const size_t row = mask + maskStride * size_t(height - 1 - y);
      for (int x = 0; x < width; ++x)
        if ((uint8_t(d[row + size_t(x) / 8]) >> (7 - x % 8)) & 1)
          rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = 0;
    }
  } else if (!anyAlpha && bpp == 32) {
    // With no mask either, such a picture is drawn fully opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  bitmap = TBitmap::FromStraightRgba(rgba.data(), width, height);
  return !bitmap.Empty() || Fail(error, "bitmap size out of range");
}

}  // namespace

bool TIconImage::HasHeader(std::string_view bytes) {
  return bytes.size() >= 6 && Le(bytes, 0, 2) == 0 && Le(bytes, 2, 2) == 1 && Le(bytes, 4, 2) > 0;
}

bool TIconImage::Decode(std::string_view bytes, TBitmap& bitmap, std::string* error) {
  bitmap = TBitmap();
  if (!HasHeader(bytes)) return Fail(error, "not an icon file");
  const size_t count = Le(bytes, 4, 2);
  if (6 + count * 16 > bytes.size()) return Fail(error, "directory cut short");
  bool found = false;
  TEntry best;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + i * 16;
    TEntry e;
    // A width or height byte of 0 stands for 256.
    e.Width = int(uint8_t(bytes[at])) ? int(uint8_t(bytes[at])) : 256;
    e.Height = int(uint8_t(bytes[at + 1])) ? int(uint8_t(bytes[at + 1])) : 256;
    e.BitCount = int(Le(bytes, at + 6, 2));
    e.Size = Le(bytes, at + 8, 4);
    e.Offset = Le(bytes, at + 12, 4);
    // Offset is checked first, so that bytes.size() - Offset cannot wrap; empty pictures are
    // skipped.
    if (e.Offset > bytes.size() || e.Size > bytes.size() - e.Offset || e.Size == 0) continue;
    const int64_t area = int64_t(e.Width) * e.Height, bestArea = int64_t(best.Width) * best.Height;
    if (!found || area > bestArea || (area == bestArea && e.BitCount > best.BitCount)) best = e, found = true;
  }
  if (!found) return Fail(error, "no picture inside the file");
  const std::string_view picture = bytes.substr(best.Offset, best.Size);
  if (TPngCodec::HasSignature(picture)) return TPngCodec::Decode(picture, bitmap, nullptr, error);
  return DecodeDib(picture, bitmap, error);
}
