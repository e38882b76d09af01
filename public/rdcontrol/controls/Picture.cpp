/*
 * Holds a picture as wrapped graphic bytes (FData), a skin image (FSkinImage) or a resource or
 * file name (FFileName), and decodes it lazily. PngImage, Bitmap, LoadError and Draw run Decode on
 * first use and cache its result in the mutable FPng, FLoadError and FDecoded. Each change goes
 * through Changed, which drops that cache and fires OnChange. A skin image takes precedence for
 * emptiness, size and drawing. Without one, Data is decoded before FileName is tried.
 */
#include "public/rdcontrol/controls/Picture.h"

#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/IconImage.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

// Text is written through ReadText, so malformed skin-image lines reach the description reader as
// an error message instead of an exception.
const TClassInfo& TPicture::StaticClass() {
  static const TClassInfo info = TPropertyTable<TPicture>("TPicture", &TPersistent::StaticClass())
                                     .Binary("Data", &TPicture::Data, &TPicture::SetData)
                                     .String("Text", &TPicture::Text, &TPicture::ReadText)
                                     .String("FileName", &TPicture::FileName, &TPicture::SetFileName)
                                     .Build();
  return info;
}

namespace {
const char* const PngClassName = "TPngImage";

// Builds the Data form: one length byte, the class name, then the PNG bytes. For example,
// "TPngImage" gives a first byte of 9, followed by those 9 letters and then the PNG file.
std::string WrapPng(const std::string& png) {
  std::string data;
  data.push_back(char(std::char_traits<char>::length(PngClassName)));
  data += PngClassName;
  data += png;
  return data;
}

// Returns true only when the text after the last dot equals extension by SameText and that dot
// comes after the last slash. For example, "a.b/c" has no extension.
bool HasExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return SameText(path.substr(dot + 1), extension);
}
}  // namespace

// A known class name decides first. Otherwise the PNG signature in the bytes decides, so an
// unlisted class name with PNG content still decodes. An empty name with empty bytes is None;
// anything else is Unknown.
TPicture::TGraphicClass TPicture::GraphicClassFor(const std::string& className,
                                                  std::string_view graphicData) {
  if (className == "TPngImage" || className == "TPNGGraphic" || className == "TRdLitePng")
    return TGraphicClass::Png;
  if (className == "TIcon") return TGraphicClass::Icon;
  if (TPngCodec::HasSignature(graphicData)) return TGraphicClass::Png;
  return className.empty() && graphicData.empty() ? TGraphicClass::None : TGraphicClass::Unknown;
}

TPicture::TGraphicClass TPicture::GraphicClassForFile(const std::string& path) {
  if (HasExtension(path, "png")) return TGraphicClass::Png;
  return HasExtension(path, "rdg") ? TGraphicClass::Rdg : TGraphicClass::Unknown;
}

// A skin image alone decides emptiness. Otherwise any Data or FileName counts as not empty, even
// when it cannot be decoded.
bool TPicture::Empty() const {
  if (FSkinImage) return FSkinImage->Empty();
  return FData.empty() && FFileName.empty();
}

int TPicture::Width() const {
  return FSkinImage ? FSkinImage->Width() : Bitmap().Width();
}

int TPicture::Height() const {
  return FSkinImage ? FSkinImage->Height() : Bitmap().Height();
}

const TRdGraphic* TPicture::Graphic() const {
  if (FSkinImage) return FSkinImage.get();
  return PngImage();
}

// The length byte is read as unsigned, so names of up to 255 characters work. A length that runs
// past the data gives an empty name: a first byte of 9 with only 4 bytes after it needs 10 bytes
// and gets "".
std::string TPicture::GraphicClassName() const {
  if (FData.empty()) return {};
  size_t n = static_cast<unsigned char>(FData[0]);
  if (1 + n > FData.size()) return {};
  return FData.substr(1, n);
}

// FDecoded is set first, so every early return still counts as decoded, and the failure stays in
// FLoadError until Changed resets it. Sources are tried in this order: Data, then FileName
// (built-in resource before the file system), then nothing.
void TPicture::Decode() const {
  FDecoded = true;
  FPng.reset();
  FLoadError.clear();
  std::string bytes;
  if (!FData.empty()) {
    // Raw PNG data without the class name prefix is accepted as well.
    if (TPngCodec::HasSignature(FData)) {
      bytes = FData;
    } else {
      const std::string cls = GraphicClassName();
      // With no readable class name the graphic view is empty. GraphicClassFor then gets an empty
      // name and empty bytes, returns None, and the default branch reports an unknown class.
      const std::string_view graphic =
          std::string_view(FData).substr(cls.empty() ? FData.size() : 1 + cls.size());
      switch (GraphicClassFor(cls, graphic)) {
        case TGraphicClass::Png:
          bytes.assign(graphic);
          break;
        case TGraphicClass::Icon: {
          // The icon file, or the icon file after its length in four bytes.
          std::string_view ico = graphic;
          // The bytes are tried as an icon directly. Four bytes are skipped only when the icon
          // header appears after them and not at the start.
          if (!TIconImage::HasHeader(ico) && ico.size() >= 4 && TIconImage::HasHeader(ico.substr(4)))
            ico.remove_prefix(4);
          TBitmap pixels;
          // Icons finish here. The shared PNG load at the end handles only PNG bytes from Data or
          // a resource.
          if (!TIconImage::Decode(ico, pixels, &FLoadError)) return;
          FPng = std::make_unique<TPngImage>();
          FPng->SetBitmap(std::move(pixels));
          return;
        }
        default:
          FLoadError = "unknown picture class \"" + cls + "\"";
          return;
      }
    }
  } else if (!FFileName.empty()) {
    std::string_view res = FindResource(FFileName);
    if (!res.empty()) {
      bytes.assign(res);
    } else {
      auto png = std::make_unique<TPngImage>();
      // A file-system load returns directly. FPng is set only on success, so a failed load leaves
      // it null with the reason in FLoadError.
      if (png->LoadFromFile(FFileName, &FLoadError)) FPng = std::move(png);
      return;
    }
  } else {
    return;
  }
  auto png = std::make_unique<TPngImage>();
  if (png->LoadFromBytes(bytes, &FLoadError)) FPng = std::move(png);
}

const TPngImage* TPicture::PngImage() const {
  if (!FDecoded) Decode();
  return FPng.get();
}

const std::string& TPicture::LoadError() const {
  if (!FDecoded) Decode();
  return FLoadError;
}

// A static empty bitmap stands for a missing or undecodable picture, so callers always get a
// reference. Width and Height read it in that case.
const TBitmap& TPicture::Bitmap() const {
  static const TBitmap None;
  const TPngImage* png = PngImage();
  return png ? png->Bitmap() : None;
}

// Equal data is ignored, so no needless Changed fires. Non-empty data replaces a skin image; empty
// data leaves one in place.
void TPicture::SetData(const std::string& data) {
  if (FData == data) return;
  FData = data;
  if (!data.empty()) FSkinImage.reset();
  Changed();
}

std::string TPicture::Text() const {
  return FSkinImage ? FSkinImage->Text() : std::string();
}

void TPicture::SetText(const std::string& text) {
  // Blank or whitespace-only text means no skin image. It removes one if present and otherwise
  // changes nothing.
  if (Trim(text).empty()) {
    if (!FSkinImage) return;
    FSkinImage.reset();
    Changed();
    return;
  }
  // The new image is parsed before any member changes, so a throw leaves the picture as it was.
  // The rethrow only puts "rdg: " before the message.
  auto image = std::make_unique<TRdgImage>();
  try {
    image->SetText(text);
  } catch (const ERdgError& e) {
    throw ERdgError(std::string("rdg: ") + e.what());
  }
  // A new animation frame repaints the holder, as a change does.
  image->OnChange = [this] {
    if (OnChange) OnChange();
  };
  FSkinImage = std::move(image);
  FData.clear();
  FFileName.clear();
  Changed();
}

bool TPicture::ReadText(const std::string& text, std::string* error) {
  try {
    SetText(text);
    return true;
  } catch (const ERdgError& e) {
    if (error) *error = e.what();
    return false;
  }
}

void TPicture::SetFileName(const std::string& name) {
  if (FFileName == name) return;
  FFileName = name;
  Changed();
}

// An empty bitmap, or one that fails to encode, clears the picture instead of keeping the old
// content.
void TPicture::SetBitmap(const TBitmap& bitmap) {
  std::string png;
  if (bitmap.Empty() || !TPngCodec::Encode(bitmap, png)) {
    Clear();
    return;
  }
  FSkinImage.reset();
  FFileName.clear();
  FData = WrapPng(png);
  Changed();
}

bool TPicture::LoadFromFile(const std::string& path, std::string* error) {
  std::string bytes;
  // ReadAll returns a non-zero error code on failure, which strerror turns into text.
  if (int rc = TPlatform::Current().Files().ReadAll(path, bytes)) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(rc);
    return false;
  }
  if (GraphicClassForFile(path) == TGraphicClass::Rdg) {
    try {
      SetText(bytes);
      return true;
    } catch (const ERdgError& e) {
      if (error) *error = path + ": " + e.what();
      return false;
    }
  }
  // A ".png" file is read as PNG whatever it holds; other names only with PNG contents.
  if (GraphicClassForFile(path) != TGraphicClass::Png && !TPngCodec::HasSignature(bytes)) {
    if (error) *error = "unknown picture format: " + path;
    return false;
  }
  // The bytes are decoded into a throwaway image only to check them. The file's bytes, not the
  // decoded image, are stored, and nothing changes unless they decode.
  TPngImage png;
  if (!png.LoadFromBytes(bytes, error)) return false;
  FSkinImage.reset();
  FFileName.clear();
  FData = WrapPng(bytes);
  Changed();
  return true;
}

// Fires Changed only when something was held, so clearing an empty picture notifies no one.
void TPicture::Clear() {
  if (FData.empty() && !FSkinImage && FFileName.empty()) return;
  FData.clear();
  FSkinImage.reset();
  FFileName.clear();
  Changed();
}

// Copies data and file name and notifies once. A skin-image source is then rebuilt from its
// written-back text. SetText clears FData and FFileName and notifies again, so the copy ends up
// holding only the skin image.
void TPicture::Assign(const TPersistent& source) {
  if (auto* other = dynamic_cast<const TPicture*>(&source)) {
    if (other == this) return;
    FData = other->FData;
    FFileName = other->FFileName;
    FSkinImage.reset();
    Changed();
    if (other->FSkinImage) SetText(other->Text());
  } else {
    TPersistent::Assign(source);
  }
}

// A skin image draws alone. Otherwise the decoded PNG draws, decoding on the first call. Both
// paths refuse an empty destination and return false.
bool TPicture::Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid, uint8_t opacity) const {
  if (FSkinImage) {
    if (dst.IsEmpty() || FSkinImage->Empty()) return false;
    FSkinImage->Draw(painter, dst, grid, opacity);
    return true;
  }
  const TPngImage* png = PngImage();
  if (!png || png->Empty() || dst.IsEmpty()) return false;
  png->Draw(painter, dst, grid, opacity);
  return true;
}

// Invalidates the decode cache so that the next accessor decodes again, then notifies the holder.
void TPicture::Changed() {
  FDecoded = false;
  FPng.reset();
  FLoadError.clear();
  if (OnChange) OnChange();
}
