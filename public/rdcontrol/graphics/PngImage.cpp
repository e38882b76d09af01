/*
 * Keeps a decoded picture together with three drawing attributes that travel in the "RDPNG" text
 * chunk, and turns them into painter options. Loading decodes into locals, applies the first
 * attribute chunk through ReadAttributes and keeps every other text chunk. Saving writes
 * AttributeText first, then those kept chunks. Draw picks nine-grid or plain scaled drawing and
 * passes options built by DrawOptions.
 */
#include "public/rdcontrol/graphics/PngImage.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"

namespace {

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// A whole decimal integer (optional sign, blanks around it ignored); false for anything else.
bool ParseInt(const std::string& text, int64_t& value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  // from_chars accepts a minus sign but not a plus, so a leading '+' is skipped by hand; " +12 "
  // gives 12, "12px" fails because parsing stops before the end, and an out-of-range number fails
  // through ec.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  const char* last = t.data() + t.size();
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

}  // namespace

void TPngImage::ReadAttributes(std::string_view text) {
  for (const std::string& line : SplitLines(std::string(text))) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    int64_t value = 0;
    if (!ParseInt(line.substr(eq + 1), value)) continue;
    // Later lines with the same key override earlier ones. AlphaBlendValue=300 becomes 255 and -5
    // becomes 0; SmoothFilter=3 becomes psfDefault instead of being skipped.
    if (SameText(key, "AlphaBlendValue"))
      FAlphaBlendValue = uint8_t(std::clamp<int64_t>(value, 0, 255));
    else if (SameText(key, "GrayMode"))
      FGrayMode = value != 0;
    else if (SameText(key, "SmoothFilter"))
      FSmoothFilter = value >= 0 && value <= 2 ? TPngSmoothFilter(value) : psfDefault;
  }
}

std::string TPngImage::AttributeText() const {
  std::vector<std::string> lines;
  // The uint8_t is promoted to int, so to_string writes a number, not a character.
  if (FAlphaBlendValue != 255) lines.push_back("AlphaBlendValue=" + std::to_string(FAlphaBlendValue));
  if (FGrayMode) lines.push_back("GrayMode=1");
  if (FSmoothFilter != psfDefault) lines.push_back("SmoothFilter=" + std::to_string(int(FSmoothFilter)));
  std::string text;
  // With opacity 128 and psfSmooth the text is "AlphaBlendValue=128\r\nSmoothFilter=2"; all
  // defaults give an empty string.
  for (const std::string& l : lines) text += (text.empty() ? "" : "\r\n") + l;
  return text;
}

bool TPngImage::LoadFromBytes(std::string_view bytes, std::string* error) {
  // Checked before decoding, so an oversized buffer costs no decoding work.
  if (bytes.size() > MaxFileSize) return Fail(error, "PNG: file too large");
  TBitmap bitmap;
  std::vector<TPngText> texts;
  // Decoding goes into locals, so a failed load leaves pixels, attributes and kept texts
  // unchanged.
  if (!TPngCodec::Decode(bytes, bitmap, &texts, error)) return false;
  // The first attribute chunk applies on top of the current values: a key the file does not
  // give keeps its value.
  FAttributeChunkRead = false;
  FOtherTexts.clear();
  for (TPngText& t : texts) {
    if (t.Keyword == AttributeKeyword) {
      // Attribute chunks after the first are neither read nor kept, so a save writes only one.
      if (!FAttributeChunkRead) ReadAttributes(t.Text);
      FAttributeChunkRead = true;
    } else {
      FOtherTexts.push_back(std::move(t));
    }
  }
  FBitmap = std::move(bitmap);
  return true;
}

bool TPngImage::SaveToBytes(std::string& bytes, std::string* error) const {
  std::vector<TPngText> texts;
  const std::string attributes = AttributeText();
  // A chunk read from the file is written back as well; when every value has its default its
  // text would be empty, which PNG text chunks cannot carry, and an absent chunk reads the same.
  if (!attributes.empty()) texts.push_back({std::string(AttributeKeyword), attributes});
  // The other chunks follow the attribute chunk in the order they were read.
  texts.insert(texts.end(), FOtherTexts.begin(), FOtherTexts.end());
  return TPngCodec::Encode(FBitmap, bytes, texts, error);
}

bool TPngImage::LoadFromFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (int rc = TPlatform::Current().Files().ReadAll(path, bytes))
    return Fail(error, "cannot read " + path + ": " + std::strerror(rc));
  return LoadFromBytes(bytes, error);
}

bool TPngImage::SaveToFile(const std::string& path, std::string* error) const {
  std::string bytes;
  if (!SaveToBytes(bytes, error)) return false;
  if (int rc = TPlatform::Current().Files().WriteAtomic(path, bytes))
    return Fail(error, "cannot write " + path + ": " + std::strerror(rc));
  return true;
}

TResampleFilter TPngImage::ResampleFilter(TPngSmoothFilter filter) {
  switch (filter) {
    case psfFastSmooth:
      return TResampleFilter::Bilinear;
    case psfSmooth:
      return TResampleFilter::Smooth;
    default:
      return TResampleFilter::Nearest;
  }
}

TImageDrawOptions TPngImage::DrawOptions(uint8_t opacity) const {
  TImageDrawOptions options;
  // Both factors are 0..255, so the picture's own opacity and the caller's both apply.
  options.Opacity = MulDiv255(FAlphaBlendValue, opacity);
  options.Filter = ResampleFilter(FSmoothFilter);
  options.Gray = FGrayMode;
  return options;
}

void TPngImage::Draw(TPainter& painter, const TRect& src, const TRect& dst, const TNineGrid* grid,
                     uint8_t opacity) const {
  Draw(painter, src, dst, grid, DrawOptions(opacity));
}

void TPngImage::Draw(TPainter& painter, const TRect& src, const TRect& dst, const TNineGrid* grid,
                     const TImageDrawOptions& options) const {
  // An empty picture or target draws nothing; an empty grid falls through to plain scaled drawing.
  if (FBitmap.Empty() || dst.IsEmpty()) return;
  if (grid && !grid->IsEmpty())
    painter.DrawNineGrid(FBitmap, src, dst, *grid, options);
  else
    painter.DrawBitmap(FBitmap, src, dst, options);
}
