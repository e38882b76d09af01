/*
 * Chooses the frame picture and the font for an edit's state, and keeps its state fonts in step.
 * Through Follow, FontNormal copies Font, and FontError and FontDisabled copy FontNormal but keep
 * their own colours. The FFollowing flag tells such a copy apart from an outside change, which
 * marks that font as its own and stops copies into it. State changes repaint, and those that can
 * change the text font also call ScrollToCaret.
 */
#include "public/rdcontrol/controls/RdEdit.h"

#include "public/rdcontrol/controls/RdGraphicControl.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const char* const* TRdEdit::FrameNames() {
  static const char* const names[feCount] = {"ImageNormal",   "ImageOver",  "ImageSelected",
                                             "ImageDisabled", "ImageError", "ImageEmpty"};
  return names;
}

const TClassInfo& TRdEdit::StaticClass() {
  using C = TRdEdit;
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdEdit", &TEdit::StaticClass());
    t.Creatable();
    for (int i = 0; i < feCount; ++i)
      t.Object(FrameNames()[i], [i](C& c) -> TPicture& { return c.Frame(TFrameSlot(i)); });
    QVB_RD_COMMON(t, C)
        .BoolField("AutoSize", &C::FAutoSize, false)
        .Object("ImageOption", &C::ImageOption)
        .Object("FontNormal", &C::FontNormal)
        .Object("FontError", &C::FontError)
        .Object("FontDisabled", &C::FontDisabled)
        .ColorField("FontEmptyColor", &C::FFontEmptyColor, 0x808080)
        .Boolean("ErrorMode", &C::ErrorMode, &C::SetErrorMode, false)
        .IntField("TextLeftMargin", &C::FTextLeftMargin, 0)
        .IntField("TextRightMargin", &C::FTextRightMargin, 0);
    return t.Build();
  }();
  return info;
}

TRdEdit::TRdEdit(TComponent* owner) : TEdit(owner), FAllSkin(this) {
  // All four fonts' skin selectors hang under the edit's own selector.
  for (TRdFont* f : {&Font(), &FFontNormal, &FFontError, &FFontDisabled})
    f->AllSkin().SetParentSelector(&FAllSkin);
  FAutoSize = false;
  // These first copies run before the OnChange handlers below are set, so they mark no font as its
  // own; the error and disabled colours are set before the keepColor copies so that those copies
  // keep them.
  Follow(Font(), FFontNormal, false);
  FFontError.SetColor(255);
  FFontDisabled.SetColor(0x808080);
  Follow(FFontNormal, FFontError, true);
  Follow(FFontNormal, FFontDisabled, true);
  for (TPicture& p : FFrames) {
    p.SetOwner(this);
    p.OnChange = [this] { Invalidate(); };
  }
  FImageOption.SetOwner(this);
  FImageOption.OnChange = [this] { Invalidate(); };
  FFontNormal.SetOwner(this);
  FFontNormal.OnChange = [this] {
    // A change from outside Follow makes FontNormal its own, and it is then passed on to each
    // follower not yet set on its own.
    if (!FFollowing) FNormalOwn = true;
    if (!FErrorOwn) Follow(FFontNormal, FFontError, true);
    if (!FDisabledOwn) Follow(FFontNormal, FFontDisabled, true);
    ScrollToCaret();
    Invalidate();
  };
  FFontError.SetOwner(this);
  FFontError.OnChange = [this] {
    if (!FFollowing) FErrorOwn = true;
    ScrollToCaret();
    Invalidate();
  };
  FFontDisabled.SetOwner(this);
  FFontDisabled.OnChange = [this] {
    if (!FFollowing) FDisabledOwn = true;
    ScrollToCaret();
    Invalidate();
  };
}

void TRdEdit::Follow(const TRdFont& from, TRdFont& to, bool keepColor) {
  // The colour is read before the copy overwrites it.
  const TColor color = to.Color();
  FFollowing = true;
  to = from;
  if (keepColor) to.SetColor(color);
  FFollowing = false;
}

void TRdEdit::FontChanged() {
  TEdit::FontChanged();
  // Until FontNormal is set on its own, it takes Font whole, colour included.
  if (!FNormalOwn) Follow(Font(), FFontNormal, false);
}

void TRdEdit::EnabledChanged() {
  TEdit::EnabledChanged();
  // The state font can change here, so the caret view and the paint are redone.
  ScrollToCaret();
  Invalidate();
}

void TRdEdit::MouseEnter() {
  TEdit::MouseEnter();
  // The pointer decides the over frame, so entering and leaving repaint.
  Invalidate();
}

void TRdEdit::MouseLeave() {
  TEdit::MouseLeave();
  Invalidate();
}

void TRdEdit::Loaded() {
  TEdit::Loaded();
  FAllSkin.Apply(true);
}

void TRdEdit::SetErrorMode(bool on) {
  if (FErrorMode == on) return;
  FErrorMode = on;
  ScrollToCaret();
  Invalidate();
}

const TPicture* TRdEdit::FramePicture() const {
  auto set = [this](TFrameSlot s) { return !FFrames[s].Empty(); };
  const TPicture* p = &FFrames[feNormal];
  // Checks run in priority order, each only when its picture is set: in error mode without an
  // error picture, a focused edit shows the selected picture, and the over and empty pictures are
  // never used.
  if (FErrorMode && set(feError))
    p = &FFrames[feError];
  else if (!EffectivelyEnabled() && set(feDisabled))
    p = &FFrames[feDisabled];
  else if (Focused() && set(feSelected))
    p = &FFrames[feSelected];
  else if (!FErrorMode && MouseInControl() && set(feOver))
    p = &FFrames[feOver];
  else if (!FErrorMode && Text().empty() && set(feEmpty))
    p = &FFrames[feEmpty];
  // When the normal picture is also empty, no frame is drawn.
  return p->Empty() ? nullptr : p;
}

const TRdFont& TRdEdit::StateFont() const {
  // Error mode wins over the disabled state.
  return FErrorMode ? FFontError : !EffectivelyEnabled() ? FFontDisabled : FFontNormal;
}

const TFont& TRdEdit::TextFont() const {
  return StateFont().Font();
}

TRect TRdEdit::TextRect() const {
  const int line = TTextLayout::TextExtent(TextFont(), "`g_f").Height;
  // A 24-pixel edit with a 14-pixel line gives a text band from 5 to 19.
  const int top = (Height() - line) / 2;
  return {FTextLeftMargin, top, Width() - FTextRightMargin, top + line};
}

bool TRdEdit::HintShown() const {
  // The hint is hidden in error mode.
  return TEdit::HintShown() && !FErrorMode;
}

bool TRdEdit::HitTestAt(TPoint local) const {
  // A disabled edit takes no hits.
  return EffectivelyEnabled() && TEdit::HitTestAt(local);
}

void TRdEdit::Paint(TPainter& painter) {
  TColor c = Color();
  if (c != clNone) painter.FillRect(ClientRect(), c);
  // The frame is sliced by the ImageOption grid and stretched over the client area, between the
  // background and the text.
  if (const TPicture* p = FramePicture()) p->Draw(painter, ClientRect(), &FImageOption.Grid());
  PaintText(painter);
}
