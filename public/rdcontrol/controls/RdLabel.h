#pragma once
#include "public/rdcontrol/controls/ControlTypes.h"
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdGraphicControl.h"

class TWinControl;

// The library's plain text label: caption placed by Alignment and Layout inside TextBorder,
// optional background picture, colours by state. Sized to its text while AutoSize is on.
class TRdLabel : public TRdGraphicControl {
  QVB_PERSISTENT(TRdLabel)

 public:
  explicit TRdLabel(TComponent* owner = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  TTextLayoutPos Layout() const { return FLayout; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool on);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool on);
  TDesignRect& TextBorder() { return FTextBorder; }
  TPicture& BkgNormal() { return FBkgNormal; }
  TDesignRect& BkgOption() { return FBkgOption; }
  TWinControl* FocusControl() const { return FFocusControl; }
  bool SetFocusControl(TComponent* c);

  // Results of the last layout.
  bool FoundTextEllipsis() const { return FFoundTextEllipsis; }
  bool FoundTextWordBreak() const { return FFoundTextWordBreak; }
  int FoundTextDrawLine() const { return FFoundTextDrawLine; }

  void Paint(TPainter& painter) override;
  // With AutoShowHint the caption is the hint, only when it was cut and no Hint is set.
  bool HintAt(TPoint local, std::string& hint, TRect& area) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  TNotifyEvent OnPaintImage;
  TNotifyEvent OnPaintEnd;
  TShowHintEvent OnShowHint;

  TAlignment FAlignment{taLeftJustify};
  TTextLayoutPos FLayout{tlTop};
  bool FWrapChar{true};
  TEllipsisPosition FEllipsisPosition{epNone};
  bool FTransparent{true};
  TColor FFontHoverColor{clDefault};
  TColor FFontDownColor{clDefault};
  TColor FFontDisabledColor{clGrayText};
  bool FFontAntialiased{false};
  int FGlowSize{0};
  bool FShowAccelChar{false};
  bool FAutoShowHint{false};

 protected:
  void TextChanged() override { AdjustSize(); }
  void FontChanged() override;
  virtual void AdjustSize();
  void MouseDown(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseUp(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseLeave() override;
  TRect TextRect() const;
  TColor TextColor() const;
  // OnShowHint's say on a hint about to show.
  bool AskShowHint(std::string& hint);

  bool FAutoSize{true};
  bool FWordWrap{false};
  bool FFoundTextEllipsis{false};
  bool FFoundTextWordBreak{false};
  int FFoundTextDrawLine{0};
  bool FPressed{false};

 private:
  TDesignRect FTextBorder;
  TPicture FBkgNormal;
  TDesignRect FBkgOption;
  TWinControl* FFocusControl{nullptr};
};
