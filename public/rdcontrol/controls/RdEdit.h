#pragma once
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdAutoAlign.h"
#include "public/rdcontrol/controls/RdFont.h"
#include "public/rdcontrol/skin/RdSkinClass.h"

// The library's edit: frame pictures by state drawn by nine-grid slicing over the whole control,
// the line of text inset by the margins and centred vertically by the height of the sample
// "`g_f", fonts by state. FontNormal starts as a copy of Font and follows it; FontError and
// FontDisabled follow FontNormal but for their colours, each until it is set on its own.
class TRdEdit : public TEdit {
  QVB_PERSISTENT(TRdEdit)

 public:
  enum TFrameSlot { feNormal, feOver, feSelected, feDisabled, feError, feEmpty, feCount };
  static const char* const* FrameNames();

  explicit TRdEdit(TComponent* owner = nullptr);

  TPicture& Frame(TFrameSlot slot) { return FFrames[slot]; }
  TDesignRect& ImageOption() { return FImageOption; }
  TRdFont& FontNormal() { return FFontNormal; }
  TRdFont& FontError() { return FFontError; }
  TRdFont& FontDisabled() { return FFontDisabled; }
  TRdSkinClass& AllSkin() { return FAllSkin; }
  TRdAutoAlign& AutoAlign() { return FAutoAlign; }
  bool ErrorMode() const { return FErrorMode; }
  void SetErrorMode(bool on);
  // The frame picture for the current state; null when none is set.
  const TPicture* FramePicture() const;

  // The font the text is drawn in now: FontError in error mode, FontDisabled while disabled,
  // else FontNormal.
  const TRdFont& StateFont() const;
  TRect TextRect() const override;
  const TFont& TextFont() const override;

  void Paint(TPainter& painter) override;
  void Loaded() override;
  bool HitTestAt(TPoint local) const override;

  TColor FFontEmptyColor{0x808080};
  int FTextLeftMargin{0};
  int FTextRightMargin{0};

 protected:
  bool HintShown() const override;
  TColor HintColor() const override { return FFontEmptyColor; }
  void FontChanged() override;
  void EnabledChanged() override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // Copies from's values into to, keeping to's colour; to stays a follower.
  void Follow(const TRdFont& from, TRdFont& to, bool keepColor);

  TPicture FFrames[feCount];
  TDesignRect FImageOption;
  TRdFont FFontNormal;
  TRdFont FFontError;
  TRdFont FFontDisabled;
  TRdSkinClass FAllSkin;
  TRdAutoAlign FAutoAlign;
  bool FErrorMode{false};
  bool FFollowing{false};  // a follower is being updated: its change is not its own
  bool FNormalOwn{false};  // FontNormal, FontError, FontDisabled set on their own
  bool FErrorOwn{false};
  bool FDisabledOwn{false};
};
