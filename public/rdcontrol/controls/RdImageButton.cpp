/*
 * A picture button with an optional caption, check box and expand icon, each placed inside the
 * client area. Measure lays out the caption through LayoutCaption, places the icon and the check
 * box against the resulting text rectangle, and caches all three rectangles along with the
 * caption's ellipsis, word-break and line-count results. Every change to pictures, caption, check
 * state, size or enabled state goes through LayoutChanged, Measure or AdjustSize, so those caches
 * match what Paint draws. The mouse handlers track the button state, icon state and hover flags,
 * and they decide whether a press belongs to the button, the icon alone or the check box. A timer
 * fades between the normal and over pictures when the pointer enters or leaves.
 */
#include "public/rdcontrol/controls/RdImageButton.h"

#include <algorithm>
#include <cstdlib>

#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/graphics/FontFace.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {
// In Paint, ibeSingle draws the target picture opaque with the source fading out over it, while
// ibeDouble also fades the target in.
const TEnumInfo AniEffectNames{"TAniEffect", {{"ibeNone", 0}, {"ibeSingle", 1}, {"ibeDouble", 2}}};

// The hover animation: a 10 ms tick, the step value from 80 up by 10 to 220.
constexpr int HoverInterval = 10;
// The fade ends on the tick that reaches HoverLastStep: 80 plus 10 per tick gives 220 after 14
// ticks, about 140 ms at the 10 ms interval.
constexpr int HoverFirstStep = 80;
constexpr int HoverStepGrowth = 10;
constexpr int HoverLastStep = 220;

// Characters reaching the highest and lowest points of a font: their height is a caption line.
constexpr const char* LineSample = "`ghj_";
}  // namespace

// The names are in TPictureSlot order, so index i names slot i. Each Up and Dn group runs normal,
// hover, down, disable, selected, and IconPicture relies on that order through fixed offsets from
// the group's first slot.
const char* const* TRdImageButton::PictureNames() {
  static const char* const names[piCount] = {"ImageNormal",
                                             "ImageOver",
                                             "ImageDown",
                                             "ImageDisabled",
                                             "ImageRange",
                                             "ImageSelected",
                                             "ExpandImage",
                                             "CheckBoxNormalImage",
                                             "CheckBoxUnCheckedHoverImage",
                                             "CheckBoxGrayedImage",
                                             "CheckBoxCheckedImage",
                                             "CheckBoxCheckedHoverImage",
                                             "CheckBoxCheckedGrayedImage",
                                             "CheckBoxHalfCheckedImage",
                                             "CheckBoxHalfCheckedHoverImage",
                                             "CheckBoxHalfCheckedGrayedImage",
                                             "UpNormalIcon",
                                             "UpHoverIcon",
                                             "UpDownIcon",
                                             "UpDisableIcon",
                                             "UpSelectedIcon",
                                             "DnNormalIcon",
                                             "DnHoverIcon",
                                             "DnDownIcon",
                                             "DnDisableIcon",
                                             "DnSelectedIcon"};
  return names;
}

const TClassInfo& TRdImageButton::StaticClass() {
  using C = TRdImageButton;
  // The table is built once, on the first call, by the static initialiser.
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdImageButton", &TRdGraphicControl::StaticClass());
    t.Creatable();
    // Each picture slot becomes an object property under its name, and the lambda captures the
    // slot index for its accessor.
    for (int i = 0; i < piCount; ++i)
      t.Object(PictureNames()[i], [i](C& c) -> TPicture& { return c.Picture(TPictureSlot(i)); });
    t.Object("ImageOption", &C::ImageOption)
        .BoolField("Expand", &C::FExpand, false)
        .String("Caption", &C::Caption, &C::SetCaption)
        .EnumField("ButtonCaptionAlignment", AlignmentNames(), &C::FButtonCaptionAlignment, taCenter)
        .IntField("TextOffset", &C::FTextOffset, 20)
        .IntField("TextTopOffset", &C::FTextTopOffset, 0)
        .IntField("TextLeftMargin", &C::FTextLeftMargin, 0)
        .IntField("TextRightMargin", &C::FTextRightMargin, 0)
        .IntField("TextTopMargin", &C::FTextTopMargin, 0)
        .IntField("TextBottomMargin", &C::FTextBottomMargin, 0)
        .EnumField("TextAlignY", VerticalAlignmentNames(), &C::FTextAlignY, taVerticalCenter)
        .BoolField("WordWrap", &C::FWordWrap, false)
        .EnumField("TextWarpAlign", AlignmentNames(), &C::FTextWarpAlign, taLeftJustify)
        .IntField("TextMaxLine", &C::FTextMaxLine, 0)
        .BoolField("EllipsisByHeight", &C::FEllipsisByHeight, true)
        .BoolField("ShowAccelChar", &C::FShowAccelChar, false)
        .ColorField("FontHoverColor", &C::FFontHoverColor, clDefault)
        .ColorField("FontDownColor", &C::FFontDownColor, clDefault)
        .ColorField("FontCheckedColor", &C::FFontCheckedColor, clDefault)
        .ColorField("FontSelectedColor", &C::FFontSelectedColor, clDefault)
        .ColorField("FontDisabledColor", &C::FFontDisabledColor, cl3DDkShadow)
        .BoolField("FontAntialiased", &C::FFontAntialiased, false)
        .BoolField("AutoSize", &C::FAutoSize, false)
        .BoolField("AutoSizeByText", &C::FAutoSizeByText, false)
        .BoolField("AutoShowHint", &C::FAutoShowHint, false)
        .Boolean("ShowCheckBox", &C::ShowCheckBox, &C::SetShowCheckBox, false)
        .Boolean("Checked", &C::Checked, &C::SetChecked, false)
        .Enum("CheckState", CheckBoxStateNames(), &C::CheckState, &C::SetCheckState, cbUnchecked)
        .NotStored()
        .BoolField("CheckBoxFullClick", &C::FCheckBoxFullClick, true)
        .EnumField("CheckBoxAlignX", AlignmentNames(), &C::FCheckBoxAlignX, taLeftJustify)
        .BoolField("CheckBoxAlignXByText", &C::FCheckBoxAlignXByText, false)
        .EnumField("CheckBoxAlignY", VerticalAlignmentNames(), &C::FCheckBoxAlignY, taVerticalCenter)
        .BoolField("CheckBoxAlignYByFont", &C::FCheckBoxAlignYByFont, false)
        .EnumField("CheckBoxAlignYByFontLine", TextLayoutNames(), &C::FCheckBoxAlignYByFontLine, tlBottom)
        .IntField("CheckBoxOffset", &C::FCheckBoxOffset, 10)
        .IntField("CheckBoxOffsetY", &C::FCheckBoxOffsetY, 0)
        .EnumField("CheckBoxCursor", CursorNames(), &C::FCheckBoxCursor, 0)
        .StringField("CheckBoxHint", &C::FCheckBoxHint)
        .BoolField("IconVisible", &C::FIconVisible, true)
        .EnumField("IconAlign", AlignmentNames(), &C::FIconAlign, taRightJustify)
        .BoolField("IconAlignByText", &C::FIconAlignByText, false)
        .EnumField("IconAlignY", VerticalAlignmentNames(), &C::FIconAlignY, taVerticalCenter)
        .BoolField("IconAlignYByText", &C::FIconAlignYByText, false)
        .IntField("IconOffset", &C::FIconOffset, 10)
        .IntField("IconOffsetY", &C::FIconOffsetY, 0)
        .EnumField("IconCursor", CursorNames(), &C::FIconCursor, 0)
        .StringField("IconHint", &C::FIconHint)
        .BoolField("IconFullClick", &C::FIconFullClick, false)
        .BoolField("IconLockBySelected", &C::FIconLockBySelected, false)
        .EnumField("HoverEffect", AniEffectNames, &C::FHoverEffect, ibeNone)
        .ReadOnlyBool("FoundTextEllipsis", &C::FoundTextEllipsis)
        .ReadOnlyBool("FoundTextWordBreak", &C::FoundTextWordBreak)
        .Integer("FoundTextDrawLine", &C::FoundTextDrawLine, nullptr)
        // The same event as OnMouseLeave under a second name; a description may use either.
        .Event("OnMouseExit")
        .Event("OnCheckedChanged")
        .Event("OnCaptionChanged")
        .Event("OnPaintImage")
        .Event("OnPaintEnd")
        .Event("OnShowHint")
        .Event("IconOnClick")
        .Event("CheckBoxBeforeClick")
        .Event("CheckBoxOnClick");
    return t.Build();
  }();
  return info;
}

// New buttons start at 75 by 25 pixels.
TRdImageButton::TRdImageButton(TComponent* owner)
    : TRdGraphicControl(owner), FHoverTimer(std::make_unique<TRdTimer>(nullptr)) {
  InitBounds(0, 0, 75, 25);
  for (int i = 0; i < piCount; ++i) {
    FPictures[i].SetOwner(this);
    // A change to the range picture drops the cached hit mask, and a change to the normal picture
    // may resize the button under AutoSize. Every picture change re-lays out, because icon and
    // check box sizes move the caption.
    FPictures[i].OnChange = [this, i] {
      if (i == piImageRange) FRangeMaskValid = false;
      if (i == piImageNormal) AdjustSize();
      LayoutChanged();
    };
  }
  FImageOption.SetOwner(this);
  // The mask is drawn through the option's nine-grid, so any option change invalidates it.
  FImageOption.OnChange = [this] {
    FRangeMaskValid = false;
    Invalidate();
  };
  // The timer stays off until StartHover turns it on.
  FHoverTimer->SetEnabled(false);
  FHoverTimer->SetInterval(HoverInterval);
  FHoverTimer->SetOnTimer([this](TComponent*) { HoverTick(); });
}

TRdImageButton::~TRdImageButton() {
  // The timer is stopped so that no further tick calls HoverTick while the button is being
  // destroyed.
  FHoverTimer->SetEnabled(false);
}

void TRdImageButton::SetChecked(bool checked) {
  // False always means cbUnchecked, so clearing Checked also clears a grayed state.
  SetCheckState(checked ? cbChecked : cbUnchecked);
}

void TRdImageButton::SetCheckState(TCheckBoxState state) {
  // Returning on an equal state makes OnCheckedChanged fire only on a real change, and never while
  // loading.
  if (FCheckState == state) return;
  FCheckState = state;
  if (OnCheckedChanged && !IsLoading()) OnCheckedChanged(this);
  // The check state only changes which box picture is used, so layout is redone only while the box
  // is shown.
  if (FShowCheckBox) LayoutChanged();
}

void TRdImageButton::SetShowCheckBox(bool on) {
  if (FShowCheckBox == on) return;
  FShowCheckBox = on;
  // The box's width and height count toward auto-sizing by text, so the size is recomputed first.
  AdjustSize();
  LayoutChanged();
}

void TRdImageButton::SetCaption(const std::string& text) {
  if (text == Caption()) return;
  // The base caption is stored before AdjustSize, so the size is computed from the new text.
  TRdGraphicControl::SetCaption(text);
  AdjustSize();
  if (OnCaptionChanged && !IsLoading()) OnCaptionChanged(this);
  LayoutChanged();
}

void TRdImageButton::Loaded() {
  TRdGraphicControl::Loaded();
  // AdjustSize does nothing while loading, so it runs once here. Measure follows so the rectangles
  // are set even when AdjustSize returns early.
  AdjustSize();
  Measure();
}

void TRdImageButton::Resized() {
  // The mask is drawn at the client size, so a resize makes it stale.
  FRangeMaskValid = false;
  Measure();
  TRdGraphicControl::Resized();
}

void TRdImageButton::LayoutChanged() {
  Measure();
  Invalidate();
}

// ---- layout ------------------------------------------------------------------------------------

int TRdImageButton::CaptionLineHeight() const {
  const TFont& font = Font().Font();
  // The sample's height is tried first, then the face metrics at the font's size, and finally the
  // font height plus 3. For example, a height of -12 with both measures at zero gives 15.
  if (int h = TTextLayout::TextExtent(font, LineSample).Height; h > 0) return h;
  if (const TFontFace* face = TFontFace::ForFont(font)) {
    if (int h = face->Metrics(face->EmPixelsForHeight(font.Height)).Height; h > 0) return h;
  }
  return std::abs(font.Height) + 3;
}

const TPicture* TRdImageButton::IconPicture(bool* gray) const {
  if (gray) *gray = false;
  if (!FIconVisible) return nullptr;
  // The expanded state uses the Up icons and the collapsed state uses the Dn icons. A set with no
  // normal icon shows no icon at all.
  const int base = FExpand ? piUpNormalIcon : piDnNormalIcon;  // normal, hover, down, disable, selected
  const TPicture& normal = FPictures[base];
  if (normal.Width() <= 0) return nullptr;
  int slot = base;
  // When disabled, the button uses the disable slot; if that slot is empty, it returns the normal
  // icon with gray set so Paint draws it grayed.
  if (!EffectivelyEnabled()) {
    slot = base + 3;
    if (FPictures[slot].Width() <= 0) {
      if (gray) *gray = true;
      return &normal;
    }
    return &FPictures[slot];
  }
  // Hover and down each fall back to the normal icon when their own slot is empty.
  if (FIconState == isHover) slot = base + 1;
  if (FIconState == isDown) slot = base + 2;
  return FPictures[slot].Width() > 0 ? &FPictures[slot] : &normal;
}

const TPicture* TRdImageButton::CheckBoxPicture() const {
  if (!FShowCheckBox) return nullptr;
  // Normal, hover and grayed pictures of each check state.
  static const TPictureSlot sets[3][3] = {
      {piCheckBoxNormalImage, piCheckBoxUnCheckedHoverImage, piCheckBoxGrayedImage},
      {piCheckBoxCheckedImage, piCheckBoxCheckedHoverImage, piCheckBoxCheckedGrayedImage},
      {piCheckBoxHalfCheckedImage, piCheckBoxHalfCheckedHoverImage, piCheckBoxHalfCheckedGrayedImage}};
  // cbChecked picks row 1, cbGrayed picks the half-checked row 2, and anything else picks row 0.
  const TPictureSlot* set = sets[FCheckState == cbChecked ? 1 : FCheckState == cbGrayed ? 2 : 0];
  // A disabled button without a grayed picture falls through to the normal picture, because the
  // hover test needs an enabled button.
  if (!EffectivelyEnabled() && HasPicture(set[2])) return &FPictures[set[2]];
  if (EffectivelyEnabled() && FCheckBoxHovered && HasPicture(set[1])) return &FPictures[set[1]];
  // With no normal picture for the state the box is null, so it is neither placed nor drawn, and
  // it does not count in auto-sizing even when ShowCheckBox is on.
  return HasPicture(set[0]) ? &FPictures[set[0]] : nullptr;
}

TRect TRdImageButton::PlaceIcon(const TPicture& icon, const TRect& text, bool byText) const {
  const int w = icon.Width(), h = icon.Height(), cw = Width(), ch = Height();
  int x;
  // The icon goes against the client area when placement by text is off. For example, with cw 100,
  // an icon width of 16 and offset 10, right alignment gives x = 74.
  if (!byText || !FIconAlignByText) {
    x = FIconAlign == taLeftJustify    ? FIconOffset
        : FIconAlign == taRightJustify ? cw - w - FIconOffset
                                       : (cw - w) / 2 + FIconOffset;
  } else if (FIconAlign == taLeftJustify && FButtonCaptionAlignment != taLeftJustify) {
    // The icon sits left of the text. For example, text.Left 40, offset 10 and width 16 give x =
    // 14.
    x = text.Left - FIconOffset - w;
  } else if (FIconAlign == taRightJustify && FButtonCaptionAlignment != taRightJustify) {
    x = text.Right + FIconOffset;
  } else if (FIconAlign == taCenter) {
    x = text.Left + (text.Width() - w) / 2;
  } else {
    // When the icon and the caption share a side, the icon stays at the client edge, since the
    // text already keeps its offset from that edge.
    x = FIconAlign == taLeftJustify ? FIconOffset : cw - w - FIconOffset;
  }
  // Vertical placement follows the text only when the caller asks for it and IconAlignYByText is
  // on.
  const bool yByText = byText && FIconAlignYByText;
  const int top = yByText ? text.Top : 0, bottom = yByText ? text.Bottom : ch;
  // For example, centred with ch 25, an icon height of 16 and offset 0 gives y = 4.
  const int y = FIconAlignY == taAlignTop      ? top + FIconOffsetY
                : FIconAlignY == taAlignBottom ? bottom - h - FIconOffsetY
                                               : top + (bottom - top - h) / 2 + FIconOffsetY;
  return TRect::FromSize(x, y, w, h);
}

TRect TRdImageButton::PlaceCheckBox(const TPicture& box, const TRect& text, int lineHeight,
                                    const TFontMetrics& m) const {
  const int w = box.Width(), h = box.Height(), cw = Width(), ch = Height();
  const int off = FCheckBoxOffset, offY = FCheckBoxOffsetY;
  int x;
  // The check box's horizontal offset applies in all three alignments, including the centred one.
  if (!FCheckBoxAlignXByText) {
    x = FCheckBoxAlignX == taLeftJustify    ? off
        : FCheckBoxAlignX == taRightJustify ? cw - w - off
                                            : (cw - w) / 2 + off;
  } else {
    // For example, left alignment by text with text.Left 30, box width 13 and offset 10 gives x =
    // 7.
    x = FCheckBoxAlignX == taLeftJustify    ? text.Left - w - off
        : FCheckBoxAlignX == taRightJustify ? text.Right + off
                                            : text.Left + (text.Width() - w) / 2 + off;
  }
  int y;
  if (FCheckBoxAlignY == taVerticalCenter) {
    y = FCheckBoxAlignYByFont ? text.Top + (text.Height() - h) / 2 + offY : (ch - h) / 2 + offY;
  } else if (!FCheckBoxAlignYByFont) {
    // Top and bottom without font alignment are measured against the text rectangle, not the
    // client area.
    y = FCheckBoxAlignY == taAlignTop ? text.Top + offY : text.Bottom - h - offY;
  } else {
    // Against the first caption line: the top of its glyphs (below the internal leading), the
    // middle of the line, or resting on its base line.
    const int leading = std::max(0, m.Height - m.EmPixels);
    // In the bottom case, the box's lower edge sits on the first line's baseline. An ascent of 13
    // with a 13-pixel box gives y = text.Top when the offset is 0.
    y = FCheckBoxAlignYByFontLine == tlTop      ? text.Top + leading + offY
        : FCheckBoxAlignYByFontLine == tlCenter ? text.Top + (lineHeight - h) / 2 + offY
                                                : text.Top + m.Ascent - h - offY;
  }
  return TRect::FromSize(x, y, w, h);
}

TTextLayout TRdImageButton::LayoutCaption(TRect& a) const {
  // The text area is returned through a, which Measure uses to place an empty caption.
  a = ClientRect();
  // TextOffset only pushes in from the side the caption is aligned to.
  if (FButtonCaptionAlignment == taLeftJustify) a.Left += FTextOffset;
  if (FButtonCaptionAlignment == taRightJustify) a.Right -= FTextOffset;
  // An icon placed against the client area takes its room beside the text.
  if (const TPicture* icon = IconPicture(); icon && !FIconAlignByText) {
    // An empty text rectangle is passed because placement by text is off, so PlaceIcon reads only
    // the client size.
    const TRect ir = PlaceIcon(*icon, {}, false);
    // For example, a left icon at offset 10 with width 16 ends at 26, and a left caption with
    // TextOffset 20 then starts at 46.
    if (FIconAlign == taLeftJustify)
      a.Left = std::max(a.Left, ir.Right + (FButtonCaptionAlignment == taLeftJustify ? FTextOffset : 0));
    else if (FIconAlign == taRightJustify)
      a.Right = std::min(a.Right, ir.Left - (FButtonCaptionAlignment == taRightJustify ? FTextOffset : 0));
  }
  // Negative margins are treated as 0.
  a.Left += std::max(0, FTextLeftMargin);
  a.Right -= std::max(0, FTextRightMargin);
  a.Top += std::max(0, FTextTopMargin);
  a.Bottom -= std::max(0, FTextBottomMargin);

  TTextFormat f;
  f.Align = FTextWarpAlign;
  f.VAlign = FTextAlignY;
  f.WordWrap = FWordWrap;
  // Text that does not fit always ends in an ellipsis.
  f.EndEllipsis = true;
  f.MaxLines = std::max(0, FTextMaxLine);
  // Ellipsis by height only applies to wrapped text.
  f.EllipsisByHeight = FWordWrap && FEllipsisByHeight;
  f.Prefix = FShowAccelChar;
  // The line height is the same value Measure and AdjustSize use for an empty caption, so all
  // three agree.
  f.LineHeight = CaptionLineHeight();
  TFont font = Font().Font();
  font.Antialiased = font.Antialiased || FFontAntialiased;
  TTextLayout layout(font, Caption(), a, f);
  const TRect b = layout.Bounds();
  // An empty caption is returned unshifted, and Measure then builds its own anchor.
  if (b.IsEmpty()) return layout;
  // The block by the caption alignment; the lines inside it by TextWarpAlign.
  const int left = FButtonCaptionAlignment == taLeftJustify    ? a.Left
                   : FButtonCaptionAlignment == taRightJustify ? a.Right - b.Width()
                                                               : a.Left + (a.Width() - b.Width()) / 2;
  int dy = FTextTopOffset;
  // A negative TextTopOffset is limited so the block stays in the area. For example, b.Top 5,
  // a.Top 0 and offset -8 give dy = -5.
  if (b.Top + dy < a.Top) dy = a.Top - b.Top;  // never above the area's top
  layout.Offset(left - b.Left, dy);
  return layout;
}

void TRdImageButton::Measure() {
  TRect area;
  TTextLayout layout = LayoutCaption(area);
  // These flags back the read-only Found properties, and the ellipsis flag also drives the
  // automatic caption hint.
  FFoundTextEllipsis = layout.Ellipsized();
  FFoundTextWordBreak = layout.Overflowed();
  FFoundTextDrawLine = int(layout.Lines().size());
  FTextRect = layout.Bounds();
  // Without text there is still an anchor for the icon and box placed by text.
  if (FTextRect.IsEmpty()) {
    // No caption: a zero-wide line where it would start.
    const int lh = CaptionLineHeight();
    // For example, a centred caption in a 0..75 area of height 25 with a 15-pixel line gives a
    // zero-wide rectangle at x 37 from y 5 to 20.
    const int x = FButtonCaptionAlignment == taLeftJustify    ? area.Left
                  : FButtonCaptionAlignment == taRightJustify ? area.Right
                                                              : area.Left + area.Width() / 2;
    const int y = FTextAlignY == taAlignTop      ? area.Top
                  : FTextAlignY == taAlignBottom ? area.Bottom - lh
                                                 : area.Top + (area.Height() - lh) / 2;
    FTextRect = TRect{x, y, x, y + lh};
  }
  const TPicture* icon = IconPicture();
  FIconRect = icon ? PlaceIcon(*icon, FTextRect, true) : TRect{};
  const TPicture* box = CheckBoxPicture();
  // The box is placed with the metrics of the caption layout's font, so font-line alignment
  // follows the painted text.
  FCheckBoxRect = box ? PlaceCheckBox(*box, FTextRect, CaptionLineHeight(), layout.Metrics()) : TRect{};
}

// ---- automatic sizing --------------------------------------------------------------------------

void TRdImageButton::AdjustSize() {
  // FSizing stops re-entry while this call changes the width and bounds. Sizing also waits for
  // loading to end, because Loaded calls it afterwards.
  if (FSizing || IsLoading() || IsReading() || IsDestroying()) return;
  FSizing = true;
  int w = Width(), h = Height();
  if (FAutoSizeByText) {
    // The button is first widened to the maximum width, so the caption wraps at the widest allowed
    // width before it is measured.
    if (Constraints().MaxWidth() > 0) SetWidth(Constraints().MaxWidth());
    TRect area;
    TTextLayout layout = LayoutCaption(area);
    const TRect b = layout.Bounds();
    // For example, 50 pixels of text with margins of 2 and 2 and a left alignment with TextOffset
    // 20 need 74 pixels. A centred caption does not add the offset.
    int textW = b.Width() + std::max(0, FTextLeftMargin) + std::max(0, FTextRightMargin);
    if (FButtonCaptionAlignment != taCenter) textW += FTextOffset;
    // An empty caption still reserves one line's height.
    int textH = (b.IsEmpty() ? CaptionLineHeight() : b.Height()) + std::max(0, FTextTopMargin) +
                std::max(0, FTextBottomMargin);
    w = textW;
    h = textH;
    if (const TPicture* box = CheckBoxPicture()) {
      const int need = box->Width() + FCheckBoxOffset;
      // A box on the caption's side adds to the text width; otherwise it only needs to fit by
      // itself. For example, textW 74 with a 13-pixel box at offset 10 gives 97 on the same side
      // and 74 otherwise.
      const bool sameSide = (FCheckBoxAlignX == taLeftJustify && FButtonCaptionAlignment == taLeftJustify) ||
                            (FCheckBoxAlignX == taRightJustify && FButtonCaptionAlignment == taRightJustify);
      w = sameSide ? std::max(w, textW + need) : std::max(w, need);
      h = std::max(h, box->Height() + FCheckBoxOffsetY);
    }
    if (const TPicture* icon = IconPicture()) {
      w = std::max(w, icon->Width() + FIconOffset);
      // A centred icon needs its vertical offset on both sides.
      h = std::max(h, icon->Height() + (FIconAlignY == taVerticalCenter ? 2 : 1) * FIconOffsetY);
    }
    // Dimensions set by docking keep the current value.
    if (Align() == alTop || Align() == alBottom || Align() == alClient) w = Width();
    if (Align() == alLeft || Align() == alRight || Align() == alClient) h = Height();
  } else if (FAutoSize && !FPictures[piImageNormal].Empty()) {
    w = FPictures[piImageNormal].Width();
    h = FPictures[piImageNormal].Height();
  }
  int left = Left(), top = Top();
  // For example, at Left 100 and Width 75, shrinking to 60 with keepRight moves Left to 115, so
  // the right edge stays at 175.
  const bool keepRight =
      FButtonCaptionAlignment == taRightJustify || ((Anchors() & akRight) && !(Anchors() & akLeft));
  const bool keepBottom = FTextAlignY == taAlignBottom || ((Anchors() & akBottom) && !(Anchors() & akTop));
  if (keepRight) left = Left() + Width() - w;
  if (keepBottom) top = Top() + Height() - h;
  // SetBounds runs only when something differs.
  if (w != Width() || h != Height() || left != Left() || top != Top()) SetBounds(left, top, w, h);
  FSizing = false;
  // Measure runs after FSizing is cleared, so the rectangles match the final size.
  Measure();
}

// ---- hit testing and hints ---------------------------------------------------------------------

const TBitmap& TRdImageButton::RangeMask() const {
  const TPicture& range = FPictures[piImageRange];
  // Without nine-grid options, the range picture's own bitmap is the mask at its own size.
  if (FImageOption.Empty()) return range.Bitmap();
  if (!FRangeMaskValid) {
    // The mask drawn over black at the client size, as the button's pictures are.
    FRangeMask.SetSize(Width(), Height());
    // The area is filled opaque black first, so pixels the range picture leaves undrawn stay
    // outside the hit area.
    FRangeMask.Fill(MakePixel(0, 0, 0, 255));
    TPainter painter(FRangeMask);
    range.Draw(painter, ClientRect(), &FImageOption.Grid());
    FRangeMaskValid = true;
  }
  return FRangeMask;
}

bool TRdImageButton::HitTestAt(TPoint local) const {
  if (!TRdGraphicControl::HitTestAt(local)) return false;
  // Without a range picture, the whole control hit area counts.
  if (FPictures[piImageRange].Empty()) return true;
  // The mask lets the mouse in only where it has a visible, non-black pixel.
  const TBitmap& mask = RangeMask();
  // Points beyond the mask, which can happen when the raw bitmap is smaller than the control,
  // miss.
  if (local.X >= mask.Width() || local.Y >= mask.Height()) return false;
  TPixel p = mask.Pixel(local.X, local.Y);
  return PixelA(p) != 0 && (PixelR(p) | PixelG(p) | PixelB(p)) != 0;
}

bool TRdImageButton::HintAt(TPoint local, std::string& hint, TRect& area) {
  area = ClientRect();
  // The parts are checked in order: box hint, icon hint, automatic caption hint, then the button's
  // own hint when ShowHint is on.
  hint = Hint();
  if (OnCheckBox(local.X, local.Y) && !FCheckBoxHint.empty()) {
    hint = FCheckBoxHint;
    area = FCheckBoxRect;
  } else if (OnIcon(local.X, local.Y) && !FIconHint.empty()) {
    hint = FIconHint;
    area = FIconRect;
  } else if (FAutoShowHint) {
    // The caption shows as hint only when it was cut and no hint of its own is set.
    hint = FFoundTextEllipsis && Hint().empty() ? Caption() : std::string();
  } else if (!ShowHint()) {
    hint.clear();
  }
  bool canShow = !hint.empty();
  // OnShowHint may rewrite the text or clear canShow. The result is false if either leaves no
  // hint.
  if (canShow && OnShowHint) OnShowHint(this, hint, canShow);
  return canShow && !hint.empty();
}

// ---- mouse -------------------------------------------------------------------------------------

bool TRdImageButton::WantsDblClick(int x, int y) const {
  // Double clicks are refused over an enabled icon that clicks alone, and over a box that is not a
  // whole-button click.
  if (OnIcon(x, y) && !FIconFullClick && FIconState != isDisabled) return false;
  return !(OnCheckBox(x, y) && !FCheckBoxFullClick);
}

void TRdImageButton::ToggleCheck() {
  // For example, a grayed box becomes checked and a checked box becomes unchecked.
  if (CheckBoxBeforeClick) CheckBoxBeforeClick(this);
  // The toggle of a click does not fire OnCheckedChanged.
  FCheckState = FCheckState == cbChecked ? cbUnchecked : cbChecked;
  if (CheckBoxOnClick) CheckBoxOnClick(this);
  LayoutChanged();
}

void TRdImageButton::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  // The press position is recorded even when the button is disabled, and Click reads it later.
  if (button == mbLeft) FPressOnCheckBox = OnCheckBox(x, y);
  if (button == mbLeft && EffectivelyEnabled()) {
    // The box toggles on the press, not on the release.
    if (FShowCheckBox && (FCheckBoxFullClick || OnCheckBox(x, y))) ToggleCheck();
    if (OnIcon(x, y) && !FIconFullClick) {
      FIconState = isDown;
      // FIconDownAlone makes MouseUp and Click treat this press as the icon's alone.
      FIconDownAlone = true;
    } else {
      FButtonState = bsDown;
      if (FIconFullClick) FIconState = isDown;
      // A press during a fade asks the next tick to end it.
      FStopHover = FHoverPhase != hpNone;
    }
    Invalidate();
  }
  TRdGraphicControl::MouseDown(button, shift, x, y);
}

void TRdImageButton::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  if (button == mbLeft) {
    const bool inside = ClientRect().Contains({x, y});
    if (FIconDownAlone) {
      FIconDownAlone = false;
      const bool onIcon = OnIcon(x, y);
      // The icon returns to hover only if the release happens over it.
      FIconState = onIcon ? isHover : isNormal;
      Invalidate();
      if (onIcon && IconOnClick) IconOnClick(this);
      // An icon click is not a click of the button.
      TControl::MouseUp(button, shift, x, y);
      return;
    }
    if (FButtonState == bsDown) {
      FButtonState = bsNormal;
      // A full-click icon follows the button: it hovers again only when the release is inside the
      // client area.
      if (FIconFullClick) FIconState = inside ? isHover : isNormal;
      Invalidate();
    }
  }
  TRdGraphicControl::MouseUp(button, shift, x, y);
}

void TRdImageButton::Click() {
  // A click on the check box itself is not a click of the button unless the whole button is one.
  if (FShowCheckBox && !FCheckBoxFullClick && FPressOnCheckBox) return;
  // Nor is a click of the icon alone.
  if (FIconDownAlone) return;
  TRdGraphicControl::Click();
}

int TRdImageButton::KeyStopCount() {
  // Enter or Space reach this button only if it has a click handler or a check box.
  return OnClick || FShowCheckBox ? 1 : 0;
}

void TRdImageButton::KeyStopClick(int) {
  if (!EffectivelyEnabled()) return;
  // With a box, the key press toggles it; the button's click follows only when the whole button is
  // a click of the box.
  if (FShowCheckBox) {
    ToggleCheck();
    if (!FCheckBoxFullClick) return;  // a click on the box itself
  }
  // A stale press-on-box flag from the mouse would otherwise make Click ignore the key.
  FPressOnCheckBox = false;
  Click();
}

void TRdImageButton::MouseMove(uint32_t shift, int x, int y) {
  const bool onBox = OnCheckBox(x, y), onIcon = OnIcon(x, y);
  if (onBox != FCheckBoxHovered) {
    FCheckBoxHovered = onBox;
    // The hover picture matching the current state decides whether a repaint is needed.
    const TPictureSlot hover = FCheckState == cbChecked  ? piCheckBoxCheckedHoverImage
                               : FCheckState == cbGrayed ? piCheckBoxHalfCheckedHoverImage
                                                         : piCheckBoxUnCheckedHoverImage;
    if (HasPicture(hover)) Invalidate();
  }
  if (onIcon != FIconHovered) {
    FIconHovered = onIcon;
    // Only an icon that clicks alone shows its own hover, and not while it is held down.
    if (!FIconFullClick && FIconState != isDown && EffectivelyEnabled()) {
      FIconState = onIcon ? isHover : isNormal;
      Invalidate();
    }
  }
  // The part's own cursor over the check box or the icon.
  const TCursor want = onBox && FCheckBoxCursor != crDefault ? FCheckBoxCursor
                       : onIcon && FIconCursor != crDefault  ? FIconCursor
                                                             : crDefault;
  if (want != crDefault) {
    // The original cursor is saved only once, so moving straight between box and icon does not
    // save a part's cursor in its place.
    if (!FCursorChanged) FSavedCursor = Cursor();
    FCursorChanged = true;
    SetCursor(want);
  } else if (FCursorChanged) {
    FCursorChanged = false;
    SetCursor(FSavedCursor);
  }
  TRdGraphicControl::MouseMove(shift, x, y);
}

void TRdImageButton::MouseEnter() {
  if (EffectivelyEnabled()) {
    // A full-click icon hovers together with the button.
    if (FIconFullClick && FIconState == isNormal) FIconState = isHover;
    if (CanAnimate()) StartHover(hpFadeIn);
    if (HasPicture(piImageOver) || FFontHoverColor != clDefault || FIconFullClick) Invalidate();
  }
  TRdGraphicControl::MouseEnter();
}

void TRdImageButton::MouseLeave() {
  // A held icon keeps isDown so that the release, even outside, still completes the icon press in
  // MouseUp.
  if (FIconState != isDown) FIconState = isNormal;
  if (FButtonState == bsDown) FButtonState = bsNormal;
  FCheckBoxHovered = FIconHovered = false;
  if (FCursorChanged) {
    FCursorChanged = false;
    SetCursor(FSavedCursor);
  }
  if (CanAnimate()) StartHover(hpFadeOut);
  Invalidate();
  TRdGraphicControl::MouseLeave();
}

void TRdImageButton::EnabledChanged() {
  if (!Enabled()) {
    // The state before disabling is saved and restored on re-enabling, with a disabled saved state
    // restoring as normal.
    FSavedState = FButtonState;
    FButtonState = bsDisabled;
    FIconState = isDisabled;
    FHoverTimer->SetEnabled(false);
    // A running fade is cut off, because disabled buttons never animate.
    FHoverPhase = hpNone;
  } else if (FButtonState == bsDisabled) {
    FButtonState = FSavedState == bsDisabled ? bsNormal : FSavedState;
    FIconState = isNormal;
  }
  // Disabling can swap the icon to its disable picture, so the layout is redone.
  Measure();
}

// ---- hover animation ---------------------------------------------------------------------------

bool TRdImageButton::CanAnimate() const {
  // Fading needs both the normal and over pictures, and it is off with a check box or in the
  // expanded state.
  return FHoverEffect != ibeNone && EffectivelyEnabled() && !FShowCheckBox && !FExpand &&
         !FPictures[piImageNormal].Empty() && !FPictures[piImageOver].Empty();
}

void TRdImageButton::StartHover(THoverPhase phase) {
  // A new fade always restarts from the first step, even when reversing halfway through.
  FHoverPhase = phase;
  FHoverAlpha = HoverFirstStep;
  FStopHover = false;
  FHoverTimer->SetEnabled(true);
  Invalidate();
}

void TRdImageButton::HoverTick() {
  FHoverAlpha += HoverStepGrowth;
  // FStopHover, set by a press, ends the fade early on this tick.
  if (FHoverAlpha >= HoverLastStep || FStopHover) {
    FHoverTimer->SetEnabled(false);
    FHoverPhase = hpNone;
    FStopHover = false;
  }
  Invalidate();
}

// ---- state and painting ------------------------------------------------------------------------

const TPicture* TRdImageButton::StatePicture() const {
  // The order is down while hovered, then over, then disabled, then expanded, then normal. A held
  // button whose pointer has left shows the over or normal picture instead of down.
  const bool hovered = MouseInControl();
  const bool enabled = EffectivelyEnabled();
  if (FButtonState == bsDown && hovered && HasPicture(piImageDown)) return &FPictures[piImageDown];
  if (hovered && HasPicture(piImageOver) && enabled) return &FPictures[piImageOver];
  if (!enabled && HasPicture(piImageDisabled)) return &FPictures[piImageDisabled];
  if (FExpand && HasPicture(piExpandImage)) return &FPictures[piExpandImage];
  return HasPicture(piImageNormal) ? &FPictures[piImageNormal] : nullptr;
}

TColor TRdImageButton::CaptionColor() const {
  // The order is disabled, down, hover, then checked. A colour left at clDefault falls back to the
  // font's colour.
  TColor over = clDefault;
  if (!EffectivelyEnabled())
    over = FFontDisabledColor;
  else if (FButtonState == bsDown)
    over = FFontDownColor;
  else if (MouseInControl())
    over = FFontHoverColor;
  else if (Checked())
    over = FFontCheckedColor;
  return over != clDefault ? over : Font().Color();
}

void TRdImageButton::Paint(TPainter& painter) {
  const TRect client = ClientRect();
  const TNineGrid& grid = FImageOption.Grid();
  if (FHoverPhase != hpNone) {
    // A frame of the animation: the target picture, the source picture fading over it.
    const TPicture& over = FPictures[piImageOver];
    const TPicture& normal = FPictures[piImageNormal];
    const TPicture& target = FHoverPhase == hpFadeIn ? over : normal;
    const TPicture& source = FHoverPhase == hpFadeIn ? normal : over;
    // For example, at step 150 ibeDouble draws the target at alpha 150 and the source at 105,
    // while ibeSingle draws the target opaque.
    const int step = std::clamp(FHoverAlpha, 0, 255);
    target.Draw(painter, client, &grid, FHoverEffect == ibeDouble ? uint8_t(step) : 255);
    source.Draw(painter, client, &grid, uint8_t(255 - step));
  } else if (const TPicture* p = StatePicture()) {
    p->Draw(painter, client, &grid);
  }
  // OnPaintImage runs after the background and before the caption, icon and box.
  if (OnPaintImage) OnPaintImage(this);

  TRect area;
  // The caption is laid out again with the same function Measure uses, so it lines up with the
  // cached rectangles.
  TTextLayout layout = LayoutCaption(area);
  // Save and Restore limit the clip to the caption, so the icon and box are not clipped.
  painter.Save();
  // A wrapped caption without the height rule is clipped at its area's bottom.
  if (FWordWrap && !FEllipsisByHeight)
    painter.IntersectClip(TRect{client.Left, client.Top, client.Right, area.Bottom});
  painter.DrawText(layout, CaptionColor());
  painter.Restore();

  bool gray = false;
  if (const TPicture* icon = IconPicture(&gray)) {
    if (gray) {
      TImageDrawOptions o;
      o.Gray = true;
      painter.DrawBitmap(icon->Bitmap(), icon->Bitmap().Bounds(), FIconRect, o);
    } else {
      icon->Draw(painter, FIconRect);
    }
  }
  // The icon and then the box are drawn last, over the caption, followed by OnPaintEnd.
  if (const TPicture* box = CheckBoxPicture()) box->Draw(painter, FCheckBoxRect);
  if (OnPaintEnd) OnPaintEnd(this);
}
