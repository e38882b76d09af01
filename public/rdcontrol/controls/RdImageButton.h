#pragma once
#include <memory>

#include "public/rdcontrol/controls/ControlTypes.h"
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdGraphicControl.h"
#include "public/rdcontrol/controls/RdTimer.h"

// The library's windowless button: a state picture drawn by nine-grid slicing, a caption, an
// optional check box (which makes it a check box) and an optional state icon with its own click.
// The layout (caption, check box and icon rectangles) and the state machine are computed apart
// from drawing, so they can be asked without pixels; Paint only maps them to pictures.
class TRdImageButton : public TRdGraphicControl {
  QVB_PERSISTENT(TRdImageButton)

 public:
  // The published pictures, in the order of their names (PictureNames()).
  enum TPictureSlot {
    piImageNormal,
    piImageOver,
    piImageDown,
    piImageDisabled,
    piImageRange,
    piImageSelected,
    piExpandImage,
    piCheckBoxNormalImage,
    piCheckBoxUnCheckedHoverImage,
    piCheckBoxGrayedImage,
    piCheckBoxCheckedImage,
    piCheckBoxCheckedHoverImage,
    piCheckBoxCheckedGrayedImage,
    piCheckBoxHalfCheckedImage,
    piCheckBoxHalfCheckedHoverImage,
    piCheckBoxHalfCheckedGrayedImage,
    piUpNormalIcon,
    piUpHoverIcon,
    piUpDownIcon,
    piUpDisableIcon,
    piUpSelectedIcon,
    piDnNormalIcon,
    piDnHoverIcon,
    piDnDownIcon,
    piDnDisableIcon,
    piDnSelectedIcon,
    piCount
  };
  static const char* const* PictureNames();
  enum TButtonState { bsNormal, bsDown, bsDisabled };
  enum TAniEffect { ibeNone, ibeSingle, ibeDouble };
  enum TIconState { isNormal, isDown, isHover, isDisabled };
  enum THoverPhase { hpNone, hpFadeIn, hpFadeOut };

  explicit TRdImageButton(TComponent* owner = nullptr);
  ~TRdImageButton() override;

  TPicture& Picture(TPictureSlot slot) { return FPictures[slot]; }
  TPicture& ImageNormal() { return FPictures[piImageNormal]; }
  TDesignRect& ImageOption() { return FImageOption; }

  bool Checked() const { return FCheckState == cbChecked; }
  void SetChecked(bool checked);
  TCheckBoxState CheckState() const { return FCheckState; }
  void SetCheckState(TCheckBoxState state);
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool on);
  void SetCaption(const std::string& text) override;
  TButtonState ButtonState() const { return FButtonState; }
  bool FoundTextEllipsis() const { return FFoundTextEllipsis; }
  bool FoundTextWordBreak() const { return FFoundTextWordBreak; }
  int FoundTextDrawLine() const { return FFoundTextDrawLine; }

  TIconState IconState() const { return FIconState; }
  bool CheckBoxHovered() const { return FCheckBoxHovered; }
  bool IconHovered() const { return FIconHovered; }

  // The measuring pass: lays the caption, icon and check box out as painting would and stores
  // the read-only results. Runs after every resize and automatic sizing.
  void Measure();
  // The caption as the next paint lays it out (its lines, cut as the ellipsis rules say).
  TTextLayout CaptionLayout() const {
    TRect area;
    return LayoutCaption(area);
  }
  // Rectangles of the last layout, in client coordinates (empty when the part is not shown).
  TRect TextRect() const { return FTextRect; }
  TRect CheckBoxRect() const { return FCheckBoxRect; }
  TRect IconRect() const { return FIconRect; }
  // Line height of the caption: the height of a sample of tall and deep characters, else the
  // font's height, else the absolute font height plus 3.
  int CaptionLineHeight() const;
  // The picture of the check box and of the state icon for the current state (null: none).
  const TPicture* CheckBoxPicture() const;
  const TPicture* IconPicture(bool* gray = nullptr) const;

  // The hint that shows at a point (client coordinates) and the area it belongs to; false when
  // none shows. OnShowHint may change the text or cancel.
  bool HintAt(TPoint local, std::string& hint, TRect& area) override;
  // Resizes to the caption or to ImageNormal as AutoSizeByText and AutoSize ask.
  void AdjustSize();

  // The hover animation: phase, step value and its timer.
  THoverPhase HoverPhase() const { return FHoverPhase; }
  int HoverAlpha() const { return FHoverAlpha; }
  const TRdTimer& HoverTimer() const { return *FHoverTimer; }

  void Paint(TPainter& painter) override;
  bool HitTestAt(TPoint local) const override;
  void Loaded() override;
  void Click() override;
  // A stop while it acts on a click or is a check box; Enter or Space does what a click on it
  // does: a check box toggles (and clicks when the whole button is its check box).
  int KeyStopCount() override;
  void KeyStopClick(int stop) override;

  TNotifyEvent OnCheckedChanged;
  TNotifyEvent OnCaptionChanged;
  TNotifyEvent CheckBoxBeforeClick;
  TNotifyEvent CheckBoxOnClick;
  TNotifyEvent IconOnClick;
  TNotifyEvent OnPaintImage;
  TNotifyEvent OnPaintEnd;
  TShowHintEvent OnShowHint;

  // Published values that only the full drawing uses.
  bool FExpand{false};
  TAlignment FButtonCaptionAlignment{taCenter};
  int FTextOffset{20};
  int FTextTopOffset{0};
  int FTextLeftMargin{0}, FTextRightMargin{0}, FTextTopMargin{0}, FTextBottomMargin{0};
  TVerticalAlignment FTextAlignY{taVerticalCenter};
  bool FWordWrap{false};
  TAlignment FTextWarpAlign{taLeftJustify};
  int FTextMaxLine{0};
  bool FEllipsisByHeight{true};
  bool FShowAccelChar{false};
  TColor FFontHoverColor{clDefault}, FFontDownColor{clDefault}, FFontCheckedColor{clDefault},
      FFontSelectedColor{clDefault}, FFontDisabledColor{cl3DDkShadow};
  bool FFontAntialiased{false};
  bool FAutoSize{false};
  bool FAutoSizeByText{false};
  bool FAutoShowHint{false};
  bool FCheckBoxFullClick{true};
  TAlignment FCheckBoxAlignX{taLeftJustify};
  bool FCheckBoxAlignXByText{false};
  TVerticalAlignment FCheckBoxAlignY{taVerticalCenter};
  bool FCheckBoxAlignYByFont{false};
  TTextLayoutPos FCheckBoxAlignYByFontLine{tlBottom};
  int FCheckBoxOffset{10};
  int FCheckBoxOffsetY{0};
  int FCheckBoxCursor{0};
  std::string FCheckBoxHint;
  bool FIconVisible{true};
  TAlignment FIconAlign{taRightJustify};
  bool FIconAlignByText{false};
  TVerticalAlignment FIconAlignY{taVerticalCenter};
  bool FIconAlignYByText{false};
  int FIconOffset{10};
  int FIconOffsetY{0};
  int FIconCursor{0};
  std::string FIconHint;
  bool FIconFullClick{false};
  bool FIconLockBySelected{false};
  TAniEffect FHoverEffect{ibeNone};

 protected:
  void MouseDown(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseUp(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(uint32_t shift, int x, int y) override;
  void EnabledChanged() override;
  void Resized() override;
  bool WantsDblClick(int x, int y) const override;
  // The background picture for the current state; null when none applies.
  const TPicture* StatePicture() const;
  TColor CaptionColor() const;

 private:
  bool HasPicture(TPictureSlot slot) const { return FPictures[slot].Width() > 0; }
  bool OnCheckBox(int x, int y) const { return FShowCheckBox && FCheckBoxRect.Contains({x, y}); }
  bool OnIcon(int x, int y) const { return !FIconRect.IsEmpty() && FIconRect.Contains({x, y}); }
  // Lays the caption out in its area; area receives the area itself.
  TTextLayout LayoutCaption(TRect& area) const;
  TRect PlaceIcon(const TPicture& icon, const TRect& text, bool byText) const;
  TRect PlaceCheckBox(const TPicture& box, const TRect& text, int lineHeight, const TFontMetrics& m) const;
  void LayoutChanged();
  bool CanAnimate() const;
  void StartHover(THoverPhase phase);
  void HoverTick();
  void ToggleCheck();
  const TBitmap& RangeMask() const;

  TPicture FPictures[piCount];
  TDesignRect FImageOption;
  TCheckBoxState FCheckState{cbUnchecked};
  bool FShowCheckBox{false};
  TButtonState FButtonState{bsNormal};
  TButtonState FSavedState{bsNormal};
  bool FFoundTextEllipsis{false};
  bool FFoundTextWordBreak{false};
  int FFoundTextDrawLine{0};
  TIconState FIconState{isNormal};
  bool FIconDownAlone{false};  // the icon went down without the button
  bool FPressOnCheckBox{false};
  bool FCheckBoxHovered{false};
  bool FIconHovered{false};
  TCursor FSavedCursor{crDefault};
  bool FCursorChanged{false};
  THoverPhase FHoverPhase{hpNone};
  int FHoverAlpha{0};
  bool FStopHover{false};
  std::unique_ptr<TRdTimer> FHoverTimer;
  bool FSizing{false};
  TRect FTextRect, FCheckBoxRect, FIconRect;
  mutable TBitmap FRangeMask;  // ImageRange drawn at the client size, for hit testing
  mutable bool FRangeMaskValid{false};
};
