#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "public/rdcontrol/graphics/RdGraphic.h"
#include "public/rdcontrol/skin/FrameAnimation.h"
#include "public/rdcontrol/skin/RdgError.h"

class TGraphicCache;
class TPngImage;

// A skin image: attribute lines (key=value) that name a picture through the graphic cache and
// cut, fade and slice it:
//   imgname    the picture: a resource path, or "[name]" of a skin image of the skin; a name
//              ending in ">" is animated, "pattern<frame script>" (see TFrameScript)
//   imgrect    left,top,right,bottom of the part to show; all 0: the whole picture
//   imgalpha   opacity 0..255 in place of the picture's own; -1: the picture's own applies
//   imgsmooth  resampling filter as the PNG's SmoothFilter (0: the picture's own)
//   imgopt     left,top,right,bottom,mode: nine-grid margins and stretch mode; a right or bottom
//              of -1000 takes the left or top margin
//   duration   the time of one pass of the frame script, in milliseconds
//   SkinRcc    the skin that supplied the image (its name)
// imgrect, imgalpha, imgopt and duration may also be written "key!"; when both forms are
// present, "key!" is read. Every setting starts from the defaults.
//
// An image whose imgname is "[name]" inherits from that skin image: its lines (with a trailing
// "!" taken off the keys, imgname excepted) join the image's lines, and the values the image's
// own lines do not give (imgsmooth: 0) are the referenced image's. Writing back gives the own
// values in the "!" form (imgsmooth plainly when not 0) and leaves out lines equal to the
// referenced image's. Inheritance is looked up again after the cache reloads the skin.
//
// Drawing follows the chain of skin images to a PNG picture: the first imgrect that is not all 0
// and the first imgalpha other than -1 along the chain apply, with this image's imgsmooth and
// imgopt (nine-grid when set; else the caller's grid).
// Lines come from skin texts and window descriptions: a malformed number or a wrong count of
// values is an ERdgError (the image keeps what it had); values beyond their range are brought
// into it.
class TRdgImage : public TRdGraphic {
 public:
  static constexpr int MaxCoordinate = 32767;
  static constexpr int MaxDurationMs = 600000;
  static constexpr size_t MaxNameLength = 1024;
  // Own lines, and lines copied in from the referenced image.
  static constexpr size_t MaxLines = 256;
  static constexpr int MaxChain = 16;

  // cache: where names are resolved (null: the process cache); loop: the animation's timers and
  // clock (null: the main loop).
  explicit TRdgImage(TGraphicCache* cache = nullptr, TEventLoop* loop = nullptr);
  ~TRdgImage() override;
  TRdgImage(const TRdgImage&) = delete;
  TRdgImage& operator=(const TRdgImage&) = delete;

  void SetLines(const std::vector<std::string>& lines);
  // The lines of a text (CR LF or LF between them).
  void SetText(const std::string& text);
  // The attribute lines: the image's own, then the ones copied in from the referenced image.
  std::vector<std::string> Lines() const;
  // What is written back (see above), and the same joined by CR LF.
  std::vector<std::string> SavedLines() const;
  std::string Text() const;

  const std::string& ImgName() const { return FOwn.ImgName; }
  const std::string& PlayImgName() const { return FOwn.PlayImgName; }
  const std::string& PlayScript() const { return FOwn.PlayScript; }
  TRect ImgRect() const;
  int ImgAlpha() const;
  int ImgSmooth() const;
  TNineGrid ImgOpt() const;
  int Duration() const;
  const std::string& SkinRcc() const { return FOwn.SkinRcc; }
  // Marks the image as supplied by the skin named name (empty: not from a skin).
  void SetSkinRcc(const std::string& name);
  // The animation of an animated imgname; null otherwise.
  const TFrameAnimation* Animation() const { return FAnimation.get(); }

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid = nullptr,
            uint8_t opacity = 255) const override;

  // A new animation frame is showing.
  std::function<void()> OnChange;

 private:
  struct TValues {
    std::string ImgName, PlayImgName, PlayScript, SkinRcc;
    TRect Rect;
    int Alpha{-1};
    int Smooth{0};
    TNineGrid Opt;
    int Duration{0};
    bool GivesRect{false}, GivesAlpha{false}, GivesOpt{false}, GivesDuration{false};
  };
  // What the chain of skin images resolves to for drawing.
  struct TResolved {
    const TPngImage* Png{nullptr};
    TRect Rect;
    int Alpha{-1};
  };

  static TValues Parse(const std::vector<std::string>& lines);
  // Inheritance from the referenced skin image, looked up again when the cache has changed.
  void Inherit() const;
  // The picture name showing now (the current frame's for an animation).
  std::string CurrentName() const;
  // drawing: the animations along the chain learn that they are shown.
  TResolved Resolve(bool drawing) const;

  TGraphicCache* FCache;
  TEventLoop* FLoop;
  std::vector<std::string> FLines;  // as set
  TValues FOwn;
  std::unique_ptr<TFrameAnimation> FAnimation;
  // Inheritance, computed on demand.
  mutable uint64_t FInheritedGeneration{0};
  mutable TValues FValues;                       // own values completed by the referenced image's
  mutable std::vector<std::string> FCopied;      // the referenced image's lines, "!" taken off
  mutable std::vector<std::string> FReferenced;  // its lines as it has them
};
