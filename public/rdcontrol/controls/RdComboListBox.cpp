/*
 * Keeps a combo box's item strings, the selected index and the first shown index, and draws
 * fixed-height rows in the combo box's font and colours. Every path that changes the first index
 * clamps it so the last page stays full. SetTopIndex tells the attached scroll bar through
 * Scrolled, while ScrollTo only sets the index and repaints. Mouse moves and the navigation keys
 * go through SetItemIndex, which also scrolls the choice into view, and a left release on a row
 * reports it through OnItemClick.
 */
#include "public/rdcontrol/controls/RdComboListBox.h"

#include <algorithm>

#include "public/rdcontrol/controls/RdComboBox.h"
#include "public/rdcontrol/controls/RdScrollBar.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

// Built once, on the first call, with TWinControl as the parent class.
const TClassInfo& TRdComboListBox::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TRdComboListBox>("TRdComboListBox", &TWinControl::StaticClass()).Build();
  return info;
}

TRdComboListBox::TRdComboListBox(TComponent* owner, TRdComboBox* combo) : TWinControl(owner), FCombo(combo) {
  SetName("ListBox");
  SetParentColor(false);
}

void TRdComboListBox::SetItems(std::vector<std::string> items) {
  FItems = std::move(items);
  // An empty list gives Count() - 1 = -1, which clears the selection; a larger index is cut to the
  // new last item.
  FItemIndex = std::min(FItemIndex, Count() - 1);
  // Re-clamps the first item for the new count: top 5 with 5 rows shown and 7 new items becomes 2.
  SetTopIndex(FTopIndex);
  Invalidate();
}

void TRdComboListBox::SetItemHeight(int height) {
  FItemHeight = std::max(1, height);
  Invalidate();
}

int TRdComboListBox::VisibleRows() const {
  // Only whole rows count: a 100-pixel client area with 16-pixel items gives 6.
  return std::max(1, ClientHeight() / FItemHeight);
}

void TRdComboListBox::SetItemIndex(int index) {
  // An out-of-range index means no selection, not a clamped one.
  if (index < -1 || index >= Count()) index = -1;
  if (index != FItemIndex) {
    FItemIndex = index;
    Invalidate();
  }
  ScrollIntoView(index);
}

void TRdComboListBox::SetTopIndex(int index) {
  // The top stops where the last page is full; with fewer items than rows it stays 0.
  index = std::clamp(index, 0, std::max(0, Count() - VisibleRows()));
  if (index == FTopIndex) return;
  FTopIndex = index;
  Invalidate();
  Scrolled();
}

void TRdComboListBox::ScrollIntoView(int index) {
  if (index < 0) return;
  // An item below the view becomes the last shown row: top 0, 6 rows and item 8 give top 3.
  if (index < FTopIndex)
    SetTopIndex(index);
  else if (index >= FTopIndex + VisibleRows())
    SetTopIndex(index - VisibleRows() + 1);
}

void TRdComboListBox::Scrolled() {
  if (FScrollBar) FScrollBar->Sync();
}

int TRdComboListBox::ItemAt(int x, int y) const {
  if (x < 0 || x >= ClientWidth() || y < 0 || y >= ClientHeight()) return -1;
  const int index = FTopIndex + y / FItemHeight;
  return index < Count() ? index : -1;
}

bool TRdComboListBox::MoveSelection(uint16_t key) {
  if (Count() == 0) return false;
  const int last = Count() - 1;
  const int page = VisibleRows();
  const int at = FItemIndex;
  int to;
  // With no selection, Up, Down and PageUp land on the first item, and PageDown lands on the last
  // item of the first page.
  switch (key) {
    case VK_UP:
      to = at < 0 ? 0 : at - 1;
      break;
    case VK_DOWN:
      to = at + 1;
      break;
    case VK_PRIOR:
      to = at < 0 ? 0 : at - page;
      break;
    case VK_NEXT:
      to = at < 0 ? page - 1 : at + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = last;
      break;
    default:
      return false;
  }
  // The clamp keeps page moves in range; the result is true even when the selection does not move.
  SetItemIndex(std::clamp(to, 0, last));
  return true;
}

std::string TRdComboListBox::ItemHint(int index) const {
  if (!FCombo || !FCombo->ShowHint() || index < 0 || index >= Count()) return {};
  const int width = TTextLayout::TextWidth(FCombo->Font().Font(), FItems[size_t(index)]);
  // Uses the same inset as Paint's text: with FTextOffX 5, a 92-pixel text in a 100-pixel list
  // gets the hint, since 92 + 5 + 3 reaches 100.
  return width + FCombo->FTextOffX + 3 >= ClientWidth() ? FItems[size_t(index)] : std::string();
}

bool TRdComboListBox::HintAt(TPoint local, std::string& hint, TRect& area) {
  const int index = ItemAt(local.X, local.Y);
  hint = ItemHint(index);
  if (hint.empty()) return false;
  // The hint area is the item's row in client coordinates.
  area = TRect::FromSize(0, (index - FTopIndex) * FItemHeight, ClientWidth(), FItemHeight);
  return true;
}

void TRdComboListBox::ScrollInfo(int& min, int& max, int& page, int& position) const {
  min = 0;
  max = std::max(0, Count() - 1);
  page = VisibleRows();
  position = FTopIndex;
}

void TRdComboListBox::ScrollTo(int position) {
  // Unlike SetTopIndex, it does not call Scrolled, so the scroll bar is not synced from here.
  FTopIndex = std::clamp(position, 0, std::max(0, Count() - VisibleRows()));
  Invalidate();
}

bool TRdComboListBox::MouseWheel(int delta, uint32_t shift, int x, int y) {
  // The wheel is handled only when a visible scroll bar takes it.
  return FScrollBar && FScrollBar->Visible() && FScrollBar->MouseWheel(delta, shift, x, y);
}

void TRdComboListBox::MouseMove(uint32_t shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  const int index = ItemAt(x, y);
  // The hot item follows the pointer; a partly shown bottom row under it is scrolled fully into
  // view.
  if (index >= 0) SetItemIndex(index);
}

void TRdComboListBox::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  const int index = ItemAt(x, y);
  // Only a left release over an item reports a choice.
  if (button == mbLeft && index >= 0 && OnItemClick) OnItemClick(index);
}

void TRdComboListBox::Paint(TPainter& painter) {
  if (Color() != clNone && Color() != clDefault) painter.FillRect(ClientRect(), Color());
  if (!FCombo) return;
  const TFont& font = FCombo->Font().Font();
  TTextFormat f;
  f.VAlign = taVerticalCenter;
  f.EndEllipsis = true;
  for (int i = FTopIndex; i < Count(); ++i) {
    const TRect row = TRect::FromSize(0, (i - FTopIndex) * FItemHeight, ClientWidth(), FItemHeight);
    // Rows are drawn until one starts below the client area, so a partly shown last row is drawn
    // too.
    if (row.Top >= ClientHeight()) break;
    // Rows use FItemColor, or the combo box's font colour when that is clDefault; the selected row
    // gets the hot colours instead.
    TColor color = FCombo->FItemColor != clDefault ? FCombo->FItemColor : FCombo->Font().Color();
    if (i == FItemIndex) {
      painter.FillRect(row, FCombo->FItemHotBgColor);
      color = FCombo->FItemHotColor;
    }
    const TRect text{row.Left + FCombo->FTextOffX + 3, row.Top, row.Right, row.Bottom};
    painter.DrawText(TTextLayout(font, FItems[size_t(i)], text, f), color);
  }
}
