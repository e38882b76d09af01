// TControl: geometry, state, text and font, painting hook, and the input hooks that the window
// routes to. Sections: 1. published properties  2. tree and geometry  3. state and text
// 4. painting  5. input
#include "public/rdcontrol/controls/Control.h"

#include "platform/EventLoop.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/WinControl.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

// ---------------------------------------------------------------------------------------------
// 1. Published properties
// ---------------------------------------------------------------------------------------------

const TEnumInfo& AlignNames() {
  static const TEnumInfo names{"TAlign",
                               {{"alNone", alNone},
                                {"alTop", alTop},
                                {"alBottom", alBottom},
                                {"alLeft", alLeft},
                                {"alRight", alRight},
                                {"alClient", alClient},
                                {"alCustom", alCustom}}};
  return names;
}

const TEnumInfo& AnchorNames() {
  static const TEnumInfo names{"TAnchors", {{"akLeft", 0}, {"akTop", 1}, {"akRight", 2}, {"akBottom", 3}}};
  return names;
}

const TEnumInfo& CursorNames() {
  static const TEnumInfo names{
      "TCursor", {{"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
                  {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSizeNESW", crSizeNESW},
                  {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},   {"crSizeWE", crSizeWE},
                  {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
                  {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},       {"crVSplit", crVSplit},
                  {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},     {"crNo", crNo},
                  {"crAppStart", crAppStart},   {"crHelp", crHelp},           {"crHandPoint", crHandPoint},
                  {"crSizeAll", crSizeAll}}};
  return names;
}

// Color, Font and ShowHint are stored only when they are not taken from the parent. Each Stored
// call applies to the property just before it.
const TClassInfo& TControl::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TControl>("TControl", &TComponent::StaticClass())
          .Integer("Left", &TControl::Left, &TControl::SetLeft, 0)
          .Integer("Top", &TControl::Top, &TControl::SetTop, 0)
          .Integer("Width", &TControl::Width, &TControl::SetWidth)
          .Integer("Height", &TControl::Height, &TControl::SetHeight)
          .Enum("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone)
          .SetOf("Anchors", AnchorNames(), &TControl::Anchors, &TControl::SetAnchors, akLeft | akTop)
          .Object("Constraints", [](TControl& c) -> TSizeConstraints& { return c.Constraints(); })
          .Enum("Cursor", CursorNames(), &TControl::Cursor, &TControl::SetCursor, crDefault)
          .Color("Color", &TControl::Color, &TControl::SetColor)
          .Stored([](const TControl& c) { return !c.ParentColor(); })
          .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true)
          .Object("Font", [](TControl& c) -> TRdFont& { return c.Font(); })
          .Stored([](const TControl& c) { return !c.ParentFont(); })
          .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
          .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
          .String("Hint", &TControl::Hint, &TControl::SetHint)
          .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
          .Stored([](const TControl& c) { return !c.ParentShowHint(); })
          .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true)
          .Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true)
          .Event("OnClick")
          .Event("OnDblClick")
          .Event("OnMouseDown")
          .Event("OnMouseMove")
          .Event("OnMouseUp")
          .Event("OnMouseEnter")
          .Event("OnMouseLeave")
          .Build();
  return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  FFont.SetOwner(this);
  // Any font change reaches FontChanged, which clears ParentFont unless the parent's font is being
  // copied.
  FFont.OnChange = [this] { FontChanged(); };
  // A new constraint is applied at once by passing the current bounds back through the clamps in
  // SetBounds.
  FConstraints.OnChange = [this] { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl() {
  // Marked first, so the Invalidate inside SetParent(nullptr) returns early.
  SetStateFlag(csDestroying, true);
  if (FParent) SetParent(nullptr);
}

// ---------------------------------------------------------------------------------------------
// 2. Tree and geometry
// ---------------------------------------------------------------------------------------------

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // A control cannot become its own parent.
  if (parent == this) return;
  if (FParent) {
    // The old area is invalidated while the control can still find its form through the old
    // parent.
    Invalidate();
    FParent->RemoveControl(this);
  }
  FParent = parent;
  if (FParent) {
    FParent->InsertControl(this);
    // A new parent hands down font, colour and ShowHint wherever the control follows its parent.
    ParentFontChanged();
    ParentColorChanged();
    if (FParentShowHint) ApplyShowHint(FParent->ShowHint());
    Invalidate();
  }
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (!FFont.AllSkin().ParentSelector()) FFont.AllSkin().Apply(true);
}

TComponent* TControl::GetParentComponent() const {
  return FParent;
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

void TControl::Release() {
  // A parented control is detached first. With no owner it is then deleted later by the main event
  // loop; otherwise it goes to TComponent::Release, as an unparented control does.
  if (FParent) {
    SetParent(nullptr);
    if (!Owner()) {
      TEventLoop::Main().DeleteLater(std::unique_ptr<TControl>(this));
      return;
    }
  }
  TComponent::Release();
}

TCustomForm* TControl::ParentForm() const {
  // Walks to the topmost ancestor. The result is null when that root is not a form, and a form
  // returns itself.
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::InitBounds(int left, int top, int width, int height) {
  // Sets the fields directly, with no clamping, repaint, Resized or realignment, for constructors
  // setting their default size.
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes become 0 before the constraints clamp them.
  width = FConstraints.ClampWidth(width < 0 ? 0 : width);
  height = FConstraints.ClampHeight(height < 0 ? 0 : height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  bool resized = width != FWidth || height != FHeight;
  // Both the old and the new rectangle are invalidated, so a move repaints where the control was
  // and where it is now.
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
  // Resized fires only for a size change, not a pure move. An aligned control then makes the
  // parent realign its siblings.
  if (resized) Resized();
  if (FParent && FAlign != alNone) FParent->AlignControls();
}

void TControl::Resized() {
  if (OnResize && !IsLoading()) OnResize(this);
}

TPoint TControl::ClientToWindow(TPoint p) const {
  // Adds each offset up to but not including the root. A control at (10,5) in a panel at (20,30)
  // on a form maps its origin to (30,35).
  for (const TControl* c = this; c->FParent; c = c->FParent) {
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

TPoint TControl::WindowToClient(TPoint p) const {
  TPoint origin = ClientToWindow({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
  if (FAlign == align) return;
  FAlign = align;
  if (FParent) FParent->AlignControls();
}

void TControl::ParentResized(int oldWidth, int oldHeight, int newWidth, int newHeight) {
  // Aligned controls are placed by the parent's AlignControls instead.
  if (FAlign != alNone) return;
  int dx = newWidth - oldWidth, dy = newHeight - oldHeight;
  int left = FLeft, top = FTop, width = FWidth, height = FHeight;
  // Right and left anchors together stretch, a right anchor alone moves with the edge, and neither
  // keeps the control centred by moving half the change; the same rules run vertically. With dx 40
  // that gives width +40, left +40 or left +20, and dx -3 halves to -1.
  if (FAnchors & akRight) {
    if (FAnchors & akLeft)
      width += dx;
    else
      left += dx;
  } else if (!(FAnchors & akLeft)) {
    left += dx / 2;
  }
  if (FAnchors & akBottom) {
    if (FAnchors & akTop)
      height += dy;
    else
      top += dy;
  } else if (!(FAnchors & akTop)) {
    top += dy / 2;
  }
  SetBounds(left, top, width, height);
}

void TControl::BringToFront() {
  if (FParent) FParent->Restack(this, true);
}

void TControl::SendToBack() {
  if (FParent) FParent->Restack(this, false);
}

// ---------------------------------------------------------------------------------------------
// 3. State and text
// ---------------------------------------------------------------------------------------------

void TControl::SetVisible(bool visible) {
  if (FVisible == visible) return;
  // Invalidate does nothing on a hidden control, so the area is marked before hiding and after
  // showing.
  if (!visible) Invalidate();
  FVisible = visible;
  if (visible) Invalidate();
  if (!visible)
    if (TCustomForm* form = ParentForm(); form && form != this) form->ControlGoing(this);
  VisibleChanged();
  if (FParent && FAlign != alNone) FParent->AlignControls();
}

bool TControl::Showing() const {
  // True only when this control and every ancestor are visible.
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (FEnabled == enabled) return;
  FEnabled = enabled;
  // Only disabling is reported to the form.
  if (!enabled)
    if (TCustomForm* form = ParentForm(); form && form != this) form->ControlDisabled(this);
  EnabledChanged();
  Invalidate();
}

bool TControl::EffectivelyEnabled() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

bool TControl::HitTestAt(TPoint local) const {
  // A control with FHitTest off never takes the point, whatever its bounds.
  return FHitTest && ClientRect().Contains(local);
}

void TControl::SetCaption(const std::string& text) {
  if (FText == text) return;
  FText = text;
  TextChanged();
  Invalidate();
}

void TControl::SetParentFont(bool on) {
  if (FParentFont == on) return;
  FParentFont = on;
  if (on) ParentFontChanged();
}

void TControl::FontChanged() {
  // A font set on the control itself ends inheritance. A copy from the parent is marked by
  // FTakingParentFont, so it does not.
  if (!FTakingParentFont) FParentFont = false;
  Invalidate();
}

void TControl::ParentFontChanged() {
  // Nothing happens for a control that does not follow its parent or has none.
  if (!FParentFont || !FParent) return;
  FTakingParentFont = true;
  FFont = FParent->Font();
  FTakingParentFont = false;
}

void TControl::SetColor(TColor color) {
  // Setting a colour, even the same one, stops following the parent.
  FParentColor = false;
  if (FColor == color) return;
  FColor = color;
  Invalidate();
}

void TControl::SetParentColor(bool on) {
  if (FParentColor == on) return;
  FParentColor = on;
  if (on) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  if (FColor == FParent->Color()) return;
  FColor = FParent->Color();
  Invalidate();
}

void TControl::SetShowHint(bool on) {
  // As in SetColor, an explicit value ends inheritance from the parent.
  FParentShowHint = false;
  ApplyShowHint(on);
}

void TControl::SetParentShowHint(bool on) {
  FParentShowHint = on;
  if (on && FParent) ApplyShowHint(FParent->ShowHint());
}

void TControl::ApplyShowHint(bool on) {
  FShowHint = on;
  // Only windowed controls have children. Each child still following its parent takes the value
  // and passes it further down.
  if (!IsWindowed()) return;
  auto* w = static_cast<TWinControl*>(this);
  for (int i = 0; i < w->ControlCount(); ++i)
    if (TControl* c = w->Controls(i); c->FParentShowHint) c->ApplyShowHint(on);
}

bool TControl::HintAt(TPoint /*local*/, std::string& hint, TRect& area) {
  area = ClientRect();
  // With ShowHint off the hint counts as empty, and false tells the caller there is nothing to
  // show.
  hint = FShowHint ? FHint : std::string();
  return !hint.empty();
}

// ---------------------------------------------------------------------------------------------
// 4. Painting
// ---------------------------------------------------------------------------------------------

void TControl::Invalidate() {
  // Painting is clipped to each control's bounds, so its own rectangle is all it can change.
  InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(const TRect& local) {
  // Hidden or destroying controls, and forms themselves, mark nothing. Other controls clip the
  // rectangle to their own bounds and offset it by ClientToWindow into the form's coordinates.
  if (IsDestroying() || !FVisible) return;
  TCustomForm* form = ParentForm();
  if (!form || form == this) return;
  const TPoint at = ClientToWindow({0, 0});
  form->InvalidateRect(local.Intersect(ClientRect()).Offset(at.X, at.Y));
}

void TControl::Paint(TPainter& painter) {
  // Placeholder look until the control's own drawing exists: a thin frame and the caption.
  FPaintedPlaceholder = true;
  painter.FrameRect(ClientRect(), clGray, 1, 160);
  if (!FText.empty()) {
    TTextFormat format;
    format.Align = taCenter;
    format.VAlign = taVerticalCenter;
    format.EndEllipsis = true;
    painter.DrawText(FFont.Font(), FText, ClientRect(), format);
  }
}

// ---------------------------------------------------------------------------------------------
// 5. Input
// ---------------------------------------------------------------------------------------------

void TControl::HandleMouseDown(TMouseButton button, uint32_t shift, int x, int y, int clickCount) {
  if (button == mbLeft) {
    FClicked = true;
    // A second press fires DblClick before OnMouseDown, and only where WantsDblClick allows it at
    // that point.
    if (clickCount == 2 && WantsDblClick(x, y)) DblClick();
  }
  MouseDown(button, shift, x, y);
}

void TControl::HandleMouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  // The platform's click rule: pressed and released inside the control, then OnMouseUp.
  if (button == mbLeft && FClicked) {
    FClicked = false;
    // A left release outside the control clears FClicked without a Click.
    if (ClientRect().Contains({x, y})) Click();
  }
  MouseUp(button, shift, x, y);
}

void TControl::HandleMouseMove(uint32_t shift, int x, int y) {
  MouseMove(shift, x, y);
}

void TControl::HandleMouseEnter() {
  // Repeated enter or leave reports are dropped, so each enter pairs with one leave.
  if (FMouseInControl) return;
  FMouseInControl = true;
  MouseEnter();
}

void TControl::HandleMouseLeave() {
  if (!FMouseInControl) return;
  FMouseInControl = false;
  MouseLeave();
}

int TControl::KeyStopCount() {
  // Returns 1 only when an OnClick handler is set, else 0.
  return OnClick ? 1 : 0;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(uint32_t shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
