#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "public/rdcontrol/graphics/Bitmap.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/persistence/Persistent.h"
#include "public/rdcontrol/skin/RdgImage.h"

// A picture property. A description stores it in one of three forms:
//   - Data: the platform's picture data, a one-byte length, the graphic's class name and the
//     graphic's own bytes (for the PNG classes the PNG file);
//   - Text: the attribute lines of a skin image ("imgname=images/smallwindow_bg.png"), which
//     draws a picture of the registered skin packages through the graphic cache (TRdgImage);
//   - FileName: the name of an artwork file, looked up among the built-in resources first and
//     then in the file system.
// The picture decodes its data on first use into the graphic its class name calls for (see
// GraphicClassFor).
// The platform's own drawing routines need no alpha repair here: every painter operation
// composites premultiplied pixels and writes alpha, so pictures drawn onto transparent surfaces
// (layered shadows, PNG canvases) keep a correct alpha channel.
class TPicture : public TPersistent {
  QVB_PERSISTENT(TPicture)

 public:
  // The graphic class that stored picture data is read as. The PNG class names of the platform
  // and of older versions of the library, and data of any other class that starts with the PNG
  // signature, are PNG; "TIcon" is an icon file (TIconImage).
  enum class TGraphicClass { None, Png, Icon, Rdg, Unknown };
  static TGraphicClass GraphicClassFor(const std::string& className, std::string_view graphicData);
  // The graphic class of a file by its name: "png" in any letter case is PNG, "rdg" the lines
  // of a skin image ("Rdg Image" files).
  static TGraphicClass GraphicClassForFile(const std::string& path);

  TPicture() = default;

  // Nothing to draw: no picture, or a skin image that resolves to no picture.
  bool Empty() const;
  // The decoded picture; empty when there is none or it cannot be decoded (and for skin images,
  // which draw a part of a cached picture: see Graphic()).
  const TBitmap& Bitmap() const;
  // The size the picture draws at naturally (a skin image's: its imgrect or its picture's).
  int Width() const;
  int Height() const;

  const std::string& Data() const { return FData; }
  void SetData(const std::string& data);
  // The skin image's lines as written back (empty without one).
  std::string Text() const;
  // Makes the picture hold the skin image of these lines (empty: none). Lines that cannot be
  // read throw ERdgError with "rdg: " before the message, and the picture keeps what it had.
  void SetText(const std::string& text);
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& name);
  // The class name inside Data ("TPngImage"); empty without data.
  std::string GraphicClassName() const;
  // The decoded graphic with its drawing attributes (an icon's pixels with the default ones);
  // null when the picture holds none or it cannot be read.
  const TPngImage* PngImage() const;
  // Why the stored data could not be read ("" when it could or there is none).
  const std::string& LoadError() const;
  bool IsSkinImage() const { return FSkinImage != nullptr; }
  TRdgImage* SkinImage() const { return FSkinImage.get(); }
  // What draws: the skin image or the decoded picture; null when there is neither.
  const TRdGraphic* Graphic() const;

  // A picture from code: stored as PNG data.
  void SetBitmap(const TBitmap& bitmap);
  // Loads a PNG file (any name ending in .png, or PNG bytes under any name) or the lines of a
  // skin image (a name ending in .rdg); false with a message when the file cannot be read or is
  // not a sound PNG or skin image. The picture keeps its content on failure.
  bool LoadFromFile(const std::string& path, std::string* error = nullptr);
  void Clear();

  // Draws the picture into dst: stretched whole with the graphic's filter, or by nine-grid
  // drawing when grid is given and not empty; opacity multiplies the graphic's own. Returns
  // false (drawing nothing) when there is no picture to draw.
  bool Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid = nullptr,
            uint8_t opacity = 255) const;

  void Assign(const TPersistent& source) override;
  TPersistent* GetOwner() const override { return FOwner; }
  void SetOwner(TPersistent* owner) { FOwner = owner; }

  std::function<void()> OnChange;

 private:
  void Changed();
  void Decode() const;
  // SetText for the description reader: a refusal is a message, not an exception.
  bool ReadText(const std::string& text, std::string* error);

  std::string FData;
  std::unique_ptr<TRdgImage> FSkinImage;
  std::string FFileName;
  TPersistent* FOwner{nullptr};
  mutable bool FDecoded{false};
  mutable std::unique_ptr<TPngImage> FPng;
  mutable std::string FLoadError;
};
