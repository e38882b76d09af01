#pragma once
#include <string>
#include <string_view>

#include "public/rdcontrol/graphics/Bitmap.h"

// Icon files (.ico): a directory of pictures of several sizes, each a PNG file or a device-
// independent bitmap (1, 4, 8, 24 or 32 bits per pixel, with its transparency mask). Decoding
// takes the largest picture (the deepest of equal sizes). The input is untrusted: the directory
// and every offset are checked against the data, bitmap pictures are limited to 256 x 256
// pixels, and PNG pictures go through the PNG codec's limits.
class TIconImage {
 public:
  static constexpr int MaxBitmapSide = 256;

  static bool HasHeader(std::string_view bytes);
  static bool Decode(std::string_view bytes, TBitmap& bitmap, std::string* error = nullptr);
};
