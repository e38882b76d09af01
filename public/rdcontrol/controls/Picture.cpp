#include "public/rdcontrol/controls/Picture.h"

#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/IconImage.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TPicture::StaticClass() {
  static const TClassInfo info = TPropertyTable<TPicture>("TPicture", &TPersistent::StaticClass())
                                     .Binary("Data", &TPicture::Data, &TPicture::SetData)
                                     .String("Text", &TPicture::Text, &TPicture::SetText)
                                     .String("FileName", &TPicture::FileName, &TPicture::SetFileName)
                                     .Build();
  return info;
}

namespace {
const char* const PngClassName = "TPngImage";

std::string WrapPng(const std::string& png) {
  std::string data;
  data.push_back(char(std::char_traits<char>::length(PngClassName)));
  data += PngClassName;
  data += png;
  return data;
}

bool HasPngExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return SameText(path.substr(dot + 1), "png");
}
}  // namespace

TPicture::TGraphicClass TPicture::GraphicClassFor(const std::string& className,
                                                  std::string_view graphicData) {
  if (className == "TPngImage" || className == "TPNGGraphic" || className == "TRdLitePng")
    return TGraphicClass::Png;
  if (className == "TIcon") return TGraphicClass::Icon;
  if (TPngCodec::HasSignature(graphicData)) return TGraphicClass::Png;
  return className.empty() && graphicData.empty() ? TGraphicClass::None : TGraphicClass::Unknown;
}

TPicture::TGraphicClass TPicture::GraphicClassForFile(const std::string& path) {
  return HasPngExtension(path) ? TGraphicClass::Png : TGraphicClass::Unknown;
}

bool TPicture::Empty() const {
  return FData.empty() && FText.empty() && FFileName.empty();
}

std::string TPicture::GraphicClassName() const {
  if (FData.empty()) return {};
  size_t n = static_cast<unsigned char>(FData[0]);
  if (1 + n > FData.size()) return {};
  return FData.substr(1, n);
}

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
      const std::string_view graphic =
          std::string_view(FData).substr(cls.empty() ? FData.size() : 1 + cls.size());
      switch (GraphicClassFor(cls, graphic)) {
        case TGraphicClass::Png:
          bytes.assign(graphic);
          break;
        case TGraphicClass::Icon: {
          // The icon file, or the icon file after its length in four bytes.
          std::string_view ico = graphic;
          if (!TIconImage::HasHeader(ico) && ico.size() >= 4 && TIconImage::HasHeader(ico.substr(4)))
            ico.remove_prefix(4);
          TBitmap pixels;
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

const TBitmap& TPicture::Bitmap() const {
  static const TBitmap None;
  const TPngImage* png = PngImage();
  return png ? png->Bitmap() : None;
}

void TPicture::SetData(const std::string& data) {
  if (FData == data) return;
  FData = data;
  Changed();
}

// The lines of a skin image. The skin image class will be created from them here, its reading
// errors raised again with "rdg: " in front; for now they are kept as stored.
void TPicture::SetText(const std::string& text) {
  if (FText == text) return;
  FText = text;
  Changed();
}

void TPicture::SetFileName(const std::string& name) {
  if (FFileName == name) return;
  FFileName = name;
  Changed();
}

void TPicture::SetBitmap(const TBitmap& bitmap) {
  std::string png;
  if (bitmap.Empty() || !TPngCodec::Encode(bitmap, png)) {
    Clear();
    return;
  }
  FText.clear();
  FFileName.clear();
  FData = WrapPng(png);
  Changed();
}

bool TPicture::LoadFromFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (int rc = TPlatform::Current().Files().ReadAll(path, bytes)) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(rc);
    return false;
  }
  // A ".png" file is read as PNG whatever it holds; other names only with PNG contents.
  if (GraphicClassForFile(path) != TGraphicClass::Png && !TPngCodec::HasSignature(bytes)) {
    if (error) *error = "unknown picture format: " + path;
    return false;
  }
  TPngImage png;
  if (!png.LoadFromBytes(bytes, error)) return false;
  FText.clear();
  FFileName.clear();
  FData = WrapPng(bytes);
  Changed();
  return true;
}

void TPicture::Clear() {
  if (Empty()) return;
  FData.clear();
  FText.clear();
  FFileName.clear();
  Changed();
}

void TPicture::Assign(const TPersistent& source) {
  if (auto* other = dynamic_cast<const TPicture*>(&source)) {
    if (other == this) return;
    FData = other->FData;
    FText = other->FText;
    FFileName = other->FFileName;
    Changed();
  } else {
    TPersistent::Assign(source);
  }
}

bool TPicture::Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid, uint8_t opacity) const {
  const TPngImage* png = PngImage();
  if (!png || png->Empty() || dst.IsEmpty()) return false;
  png->Draw(painter, dst, grid, opacity);
  return true;
}

void TPicture::Changed() {
  FDecoded = false;
  FPng.reset();
  FLoadError.clear();
  if (OnChange) OnChange();
}
