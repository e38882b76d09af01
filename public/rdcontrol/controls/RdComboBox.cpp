/*
 * A skinned combo box whose face is painted from up to five state pictures and whose list drops
 * down in a separate TRdComboListForm, created on first use and reused. DropDown fills the list,
 * places the form on the monitor of the face, shows it and installs the combo box as the single
 * popup watch. CloseUp removes the watch and hides the form. The watch closes the list on presses
 * outside the face and the list form, and on deactivation while the cursor is outside both.
 * Choosing an item closes the list first, then sets the index and fires Click, OnSelect and
 * OnChange in that order.
 */
#include "public/rdcontrol/controls/RdComboBox.h"

#include <algorithm>

#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/DropDownPlacement.h"
#include "public/rdcontrol/controls/RdComboListBox.h"
#include "public/rdcontrol/controls/RdComboListForm.h"
#include "public/rdcontrol/controls/RdFormSkin.h"
#include "public/rdcontrol/controls/RdGraphicControl.h"
#include "public/rdcontrol/controls/RdScrollBar.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {

// Bounds are half-open: a point on the right or bottom edge is outside. For example, Left 10 with
// Width 5 covers x from 10 to 14.
bool Inside(const TWindowRect& r, int x, int y) {
  return x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height;
}

}  // namespace

// Position i names the face picture for slot value i. Both the class table and FaceSlot index by
// these numbers.
const char* const* TRdComboBox::FaceNames() {
  static const char* const names[cfCount] = {"Background", "BackgroundHot", "BackgroundFocus",
                                             "BackgroundClick", "BackgroundDisable"};
  return names;
}

const TClassInfo& TRdComboBox::StaticClass() {
  using C = TRdComboBox;
  // Built by a lambda so that the face properties can be added in a loop before the common and
  // named properties.
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdComboBox", &TComboBox::StaticClass());
    t.Creatable();
    for (int i = 0; i < cfCount; ++i)
      t.Object(FaceNames()[i], [i](C& c) -> TPicture& { return c.Face(TFaceSlot(i)); });
    QVB_RD_COMMON(t, C)
        .EnumField("Style", ComboBoxStyleNames(), &C::FStyle, csOwnerDrawFixed)
        .Boolean("ParentColor", &C::ParentColor, &C::SetParentColor, false)
        .Object("BackgroundOption", &C::BackgroundOption)
        .ColorField("BorderColor", &C::FBorderColor, 0x333333)
        .ColorField("ItemColor", &C::FItemColor, clDefault)
        .ColorField("ItemHotColor", &C::FItemHotColor, 0xFFFFFF)
        .ColorField("ItemHotBgColor", &C::FItemHotBgColor, 0x782B)
        .ColorField("FontDisableColor", &C::FFontDisableColor, clGrayText)
        .ColorField("FontHintColor", &C::FFontHintColor, 0x808080)
        .IntField("TextOffX", &C::FTextOffX, 5)
        .IntField("ComboboxHeight", &C::FComboboxHeight, 0)
        .Object("VScrollBar", &C::VScrollBar)
        .Object("ListFormShadow", &C::ListFormShadow)
        .Event("OnDropDownShow");
    return t.Build();
  }();
  return info;
}

TRdComboBox::TRdComboBox(TComponent* owner)
    : TComboBox(owner),
      FVScrollBar(new TRdScrollBar(this)),
      FListFormShadow(new TRdFormSkin(this)),
      FAllSkin(this) {
  Font().AllSkin().SetParentSelector(&FAllSkin);
  FStyle = csOwnerDrawFixed;
  // With colour 0, Paint's fallback uses its fixed fill colour instead of this colour.
  SetColor(0);
  FVScrollBar->SetName("VScroll");
  FVScrollBar->FAutoSize = true;
  FVScrollBar->FAutoHide = true;
  FListFormShadow->SetName("Bg");
  // Each face picture repaints the control when it changes.
  for (TPicture& p : FFaces) {
    p.SetOwner(this);
    p.OnChange = [this] { Invalidate(); };
  }
}

TRdComboBox::~TRdComboBox() {
  // The watch is removed first, so no later press or deactivation calls into this destroyed combo
  // box.
  if (TCustomForm::PopupWatch() == this) TCustomForm::SetPopupWatch(nullptr);
  if (FListForm) {
    // The scroll bar and the skin component are the combo box's: they leave the window first.
    FVScrollBar->SetParent(nullptr);
    FListFormShadow->SetOwnerForm(nullptr);
    FListForm.reset();
  }
}

void TRdComboBox::Loaded() {
  TComboBox::Loaded();
  // The skin is applied once the description has been read. A positive ComboboxHeight then
  // overrides the loaded height.
  FAllSkin.Apply(true);
  if (FComboboxHeight > 0) SetHeight(FComboboxHeight);
}

// ---------------------------------------------------------------------------------------------
// Face
// ---------------------------------------------------------------------------------------------

TRdComboBox::TFaceSlot TRdComboBox::FaceSlot() const {
  // A slot counts only if its picture is set. The order of priority is disabled, open list, focus,
  // hover, then plain. A disabled box without a disabled picture uses the plain background and
  // skips the other states.
  auto set = [this](TFaceSlot s) { return !FFaces[s].Empty(); };
  if (!EffectivelyEnabled()) return set(cfBackgroundDisable) ? cfBackgroundDisable : cfBackground;
  if (DroppedDown() && set(cfBackgroundClick)) return cfBackgroundClick;
  if (Focused() && set(cfBackgroundFocus)) return cfBackgroundFocus;
  if (MouseInControl() && set(cfBackgroundHot)) return cfBackgroundHot;
  return cfBackground;
}

TRect TRdComboBox::TextRect() const {
  // Text starts FTextOffX + 4 from the left and stops 4 short of the grid's right margin. For
  // example, width 120, TextOffX 5 and Right 20 give x from 9 to 96.
  return {FTextOffX + 4, 0, Width() - 4 - FBackgroundOption.Right(), Height()};
}

std::string TRdComboBox::FaceHint() const {
  // Gives a face hint only when ShowHint is on, no explicit Hint is set, and the text is wider
  // than the text rect. That is exactly when Paint shortens it with an ellipsis.
  if (!ShowHint() || !Hint().empty()) return {};
  return TTextLayout::TextWidth(Font().Font(), Text()) > TextRect().Width() ? Text() : std::string();
}

bool TRdComboBox::HintAt(TPoint local, std::string& hint, TRect& area) {
  // An inherited hint wins. The face hint covers the whole client area.
  if (TWinControl::HintAt(local, hint, area)) return true;
  hint = FaceHint();
  area = ClientRect();
  return !hint.empty();
}

void TRdComboBox::Paint(TPainter& painter) {
  // Draws the state picture by nine-grid. When nothing draws, because the slot has no picture, the
  // face is filled and framed instead.
  if (!FFaces[FaceSlot()].Draw(painter, ClientRect(), &FBackgroundOption.Grid())) {
    painter.FillRect(ClientRect(), Color() == 0 ? TColor(0x303030) : Color());
    painter.FrameRect(ClientRect(), FBorderColor);
  }
  TTextFormat f;
  f.VAlign = taVerticalCenter;
  f.EndEllipsis = true;
  // Uses the disabled colour first, then the hint colour while no item is chosen (ItemIndex below
  // 0), and otherwise the font's colour.
  const TColor c = !EffectivelyEnabled() ? FFontDisableColor
                   : ItemIndex() < 0     ? FFontHintColor
                                         : Font().Color();
  painter.DrawText(TTextLayout(Font().Font(), Text(), TextRect(), f), c);
}

// ---------------------------------------------------------------------------------------------
// Drop-down list
// ---------------------------------------------------------------------------------------------

bool TRdComboBox::DroppedDown() const {
  // The list form outlives a close-up, so only its visibility says whether the list is down.
  return FListForm && FListForm->Visible();
}

TRdComboListBox* TRdComboBox::ListBox() const {
  return FListForm ? &FListForm->ListBox() : nullptr;
}

void TRdComboBox::CreateListForm() {
  // The form is created once. The scroll bar and shadow skin owned by the combo box move into it,
  // and the list's clicks go to ChooseItem.
  if (FListForm) return;
  FListForm = std::make_unique<TRdComboListForm>(this);
  FListFormShadow->SetOwnerForm(FListForm.get());
  FVScrollBar->SetParent(FListForm.get());
  FListForm->ListBox().SetScrollBar(FVScrollBar);
  FListForm->ListBox().OnItemClick = [this](int index) { ChooseItem(index); };
}

TWindowRect TRdComboBox::FaceScreenRect() const {
  // The position within the window plus the parent form's position. Without a form, the window
  // position is taken as the screen position.
  const TPoint at = ClientToWindow({0, 0});
  const TCustomForm* form = ParentForm();
  return {at.X + (form ? form->Left() : 0), at.Y + (form ? form->Top() : 0), Width(), Height()};
}

void TRdComboBox::DropDown() {
  // Does nothing when the list is already open or the control is disabled.
  if (DroppedDown() || !EffectivelyEnabled()) return;
  CreateListForm();
  TRdComboListForm& form = *FListForm;
  TRdComboListBox& list = form.ListBox();
  form.FBorderColor = FBorderColor;
  form.SetColor(Color());
  list.SetColor(Color());
  list.SetItemHeight(FItemHeight);
  std::vector<std::string> items;
  // The list gets a fresh copy of the item strings on each drop-down, so item changes show the
  // next time it opens.
  for (int i = 0; i < Items().Count(); ++i) items.push_back(Items().Strings(i));
  list.SetItems(std::move(items));

  // Rows are at least 1 and at most the smaller of FDropDownCount and the item count. For example,
  // 3 items with DropDownCount 8 and ItemHeight 20 give 3 rows and a height of 60 plus twice
  // kBorderWidth. An empty list still gets one row.
  const int rows = std::max(1, std::min(FDropDownCount, Items().Count()));
  const int height = rows * FItemHeight + 2 * TRdComboListForm::kBorderWidth;
  const TWindowRect face = FaceScreenRect();
  const TCustomForm* owner = ParentForm();
  // Without a parent form, the face extended by the list height is the area to place against.
  const TWindowRect formRect = owner
                                   ? TWindowRect{owner->Left(), owner->Top(), owner->Width(), owner->Height()}
                                   : TWindowRect{face.Left, face.Top, face.Width, face.Height + height};
  TWindowSystem& system = TWindowSystem::Current();
  TWindowRect monitor = system.PrimaryMonitor().Bounds;
  // Uses the monitor that contains the face's top-left corner, with the last match winning, or
  // else the primary monitor.
  for (const TMonitorInfo& m : system.Monitors())
    if (Inside(m.Bounds, face.Left, face.Top)) monitor = m.Bounds;
  const TWindowRect r = PlaceDropDown(face, formRect, monitor, Width(), height);
  form.SetBounds(r.Left, r.Top, r.Width, r.Height);

  // Laid out, scrolled to the current item and synchronised before anything shows; shown at
  // opacity 0 and made opaque only once drawn, so that it never flickers.
  FVScrollBar->SetVisible(true);
  form.LayOut(FVScrollBar);
  FVScrollBar->Attach(&list);
  form.LayOut(FVScrollBar);
  list.SetTopIndex(0);
  list.SetItemIndex(ItemIndex());
  FVScrollBar->Sync();
  form.SetAlphaBlendValue(0);
  form.Show();
  form.PaintFrame();
  form.SetAlphaBlendValue(255);
  form.Invalidate();
  // Takes over the single popup watch, so from now on presses and deactivation reach
  // WatchedMouseDown and WatchedDeactivate.
  TCustomForm::SetPopupWatch(this);
  // The list's keys arrive through the focused face.
  if (CanFocus()) SetFocus();
  Invalidate();
  if (OnDropDownShow) OnDropDownShow(this);
}

void TRdComboBox::CloseUp() {
  // The watch is removed even when the list is not down, so no watch is left behind.
  if (TCustomForm::PopupWatch() == this) TCustomForm::SetPopupWatch(nullptr);
  if (!DroppedDown()) return;
  FListForm->Hide();
  Invalidate();
}

void TRdComboBox::ChooseItem(int index) {
  // Out-of-range indices are ignored. The list closes before the events fire, so handlers see it
  // closed. The list that is kept is then resynchronised with the chosen index.
  if (index < 0 || index >= Items().Count()) return;
  CloseUp();
  SetItemIndex(index);
  Click();
  if (OnSelect) OnSelect(this);
  if (OnChange) OnChange(this);
  if (FListForm) {
    FListForm->ListBox().SetItemIndex(index);
    FVScrollBar->Sync();
  }
}

bool TRdComboBox::Owns(int screenX, int screenY) const {
  // The list's bounds come from its native window when it has one, and otherwise from the form's
  // own position and size.
  return Inside(FaceScreenRect(), screenX, screenY) ||
         (DroppedDown() &&
          Inside(FListForm->NativeWindow() ? FListForm->NativeWindow()->Bounds()
                                           : TWindowRect{FListForm->Left(), FListForm->Top(),
                                                         FListForm->Width(), FListForm->Height()},
                 screenX, screenY));
}

void TRdComboBox::WatchedMouseDown(int screenX, int screenY) {
  // A press on the face itself is left alone here. MouseDown then toggles the list.
  if (!Owns(screenX, screenY)) CloseUp();
}

void TRdComboBox::WatchedDeactivate() {
  int x = 0, y = 0;
  // Deactivation carries no point, so the current cursor position decides whether the list stays.
  TWindowSystem::Current().CursorPos(x, y);
  if (!Owns(x, y)) CloseUp();
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

void TRdComboBox::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  TComboBox::MouseDown(button, shift, x, y);
  // Any button other than the left one closes the list; the left button toggles it.
  if (button != mbLeft)
    CloseUp();
  else if (DroppedDown())
    CloseUp();
  else
    DropDown();
}

void TRdComboBox::KeyDown(uint16_t& key, uint32_t shift) {
  TComboBox::KeyDown(key, shift);
  // A key the base class consumed (set to 0) is ignored.
  if (key == 0) return;
  if (DroppedDown()) {
    TRdComboListBox& list = FListForm->ListBox();
    if (key == VK_RETURN) {
      // Enter chooses the highlighted row, or just closes when none is highlighted. Escape closes.
      // Other keys go to the list and stay unconsumed if it did not move.
      if (list.ItemIndex() >= 0)
        ChooseItem(list.ItemIndex());
      else
        CloseUp();
    } else if (key == VK_ESCAPE) {
      CloseUp();
    } else if (!list.MoveSelection(key)) {
      return;
    }
    key = 0;
    return;
  }
  // While closed, F4 or Alt+Down opens the list. Up and Down step the index in place, clamped to
  // the ends: Down at index 2 of 3 items stays 2 and selects nothing. The key is consumed either
  // way.
  if (key == VK_F4 || (key == VK_DOWN && (shift & ssAlt))) {
    DropDown();
    key = 0;
  } else if (key == VK_UP || key == VK_DOWN) {
    const int to =
        key == VK_UP ? std::max(0, ItemIndex() - 1) : std::min(Items().Count() - 1, ItemIndex() + 1);
    if (to != ItemIndex() && to >= 0) Select(to);
    key = 0;
  }
}

void TRdComboBox::DoExit() {
  // Losing focus closes the list before the base class handles the exit.
  CloseUp();
  TComboBox::DoExit();
}

// A face that hides or is disabled takes its list away with it.
void TRdComboBox::VisibleChanged() {
  TComboBox::VisibleChanged();
  if (!Visible()) CloseUp();
}

void TRdComboBox::EnabledChanged() {
  TComboBox::EnabledChanged();
  if (!Enabled()) CloseUp();
}
