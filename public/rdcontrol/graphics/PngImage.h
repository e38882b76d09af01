#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "public/rdcontrol/graphics/Bitmap.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/graphics/RdGraphic.h"

// Resampling quality when a PNG picture is drawn at another size.
enum TPngSmoothFilter { psfDefault, psfFastSmooth, psfSmooth };

// The library's PNG picture: the decoded pixels (premultiplied, ready to draw) and three drawing
// attributes that travel inside the file, in a "RDPNG" text chunk of key=value lines:
// AlphaBlendValue (overall opacity), GrayMode (drawn in grey) and SmoothFilter. Loading takes
// untrusted bytes: files beyond MaxFileSize, pictures beyond the codec's size limits and damaged
// files fail with a message and leave the picture as it was. Attributes that a loaded file does
// not give keep their values.
class TPngImage : public TRdGraphic {
 public:
  static constexpr std::string_view AttributeKeyword = "RDPNG";
  static constexpr size_t MaxFileSize = size_t(16) << 20;

  TPngImage() = default;

  bool Empty() const override { return FBitmap.Empty(); }
  int Width() const override { return FBitmap.Width(); }
  int Height() const override { return FBitmap.Height(); }
  const TBitmap& Bitmap() const { return FBitmap; }
  // New pixels from code; the attributes are kept.
  void SetBitmap(TBitmap bitmap) { FBitmap = std::move(bitmap); }

  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t value) { FAlphaBlendValue = value; }
  bool GrayMode() const { return FGrayMode; }
  void SetGrayMode(bool value) { FGrayMode = value; }
  TPngSmoothFilter SmoothFilter() const { return FSmoothFilter; }
  void SetSmoothFilter(TPngSmoothFilter value) { FSmoothFilter = value; }
  // Whether the last loaded file carried the attribute chunk.
  bool HasAttributeChunk() const { return FAttributeChunkRead; }

  bool LoadFromBytes(std::string_view bytes, std::string* error = nullptr);
  bool SaveToBytes(std::string& bytes, std::string* error = nullptr) const;
  // Through the platform's file system (reads are bounded there as well).
  bool LoadFromFile(const std::string& path, std::string* error = nullptr);
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;

  // Applies the lines of an attribute chunk: keys that are missing keep the current values,
  // values that are not numbers are ignored, a SmoothFilter outside 0..2 becomes psfDefault.
  void ReadAttributes(std::string_view text);
  // The attribute chunk's text: only the values that differ from their defaults, CR LF between
  // lines.
  std::string AttributeText() const;

  // The painter's resampling filter for a SmoothFilter value.
  static TResampleFilter ResampleFilter(TPngSmoothFilter filter);
  // The drawing options of this picture at an extra opacity (multiplied with AlphaBlendValue).
  TImageDrawOptions DrawOptions(uint8_t opacity = 255) const;
  // Draws the part src of the picture into dst: stretched with the picture's filter, or sliced
  // by the nine-grid when grid is given and not empty. Per-pixel alpha times AlphaBlendValue
  // times opacity, grey with GrayMode. The painter writes alpha with every operation, so the
  // result is right on transparent surfaces without any repair afterwards.
  void Draw(TPainter& painter, const TRect& src, const TRect& dst, const TNineGrid* grid = nullptr,
            uint8_t opacity = 255) const;
  // The same with the caller's options in place of DrawOptions() (a skin image's own opacity
  // and filter).
  void Draw(TPainter& painter, const TRect& src, const TRect& dst, const TNineGrid* grid,
            const TImageDrawOptions& options) const;
  void Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid = nullptr,
            uint8_t opacity = 255) const override {
    Draw(painter, FBitmap.Bounds(), dst, grid, opacity);
  }

 private:
  TBitmap FBitmap;
  uint8_t FAlphaBlendValue{255};
  bool FGrayMode{false};
  TPngSmoothFilter FSmoothFilter{psfDefault};
  bool FAttributeChunkRead{false};
  // Text chunks other than the attribute chunk, written back unchanged.
  std::vector<TPngText> FOtherTexts;
};
