#pragma once
#include <functional>
#include <string>
#include <vector>

#include "public/rdcontrol/controls/ScrollSource.h"
#include "public/rdcontrol/controls/WinControl.h"

class TRdComboBox;
class TRdScrollBar;

// The list of a combo box's drop-down window ("ListBox"): fixed-height items drawn by the combo
// box's colours, a selected (hot) item that follows the mouse and the keys, and a first shown
// item that its scroll bar drives.
class TRdComboListBox : public TWinControl, public TScrollSource {
  QVB_PERSISTENT(TRdComboListBox)

 public:
  explicit TRdComboListBox(TComponent* owner = nullptr, TRdComboBox* combo = nullptr);

  void SetItems(std::vector<std::string> items);
  int Count() const { return int(FItems.size()); }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int height);
  int ItemIndex() const { return FItemIndex; }
  // Selects an item (-1: none) and scrolls it into view.
  void SetItemIndex(int index);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int index);
  // Whole items the list shows at once (at least 1).
  int VisibleRows() const;
  // The item at a client point; -1 when none is there.
  int ItemAt(int x, int y) const;
  // Up, Down, PageUp, PageDown, Home and End move the selection; false for other keys.
  bool MoveSelection(uint16_t key);
  // The full text of an item too wide for the list, as its hint (ShowHint on); else empty.
  std::string ItemHint(int index) const;
  // The full text of a cut item under the pointer, over that item's row.
  bool HintAt(TPoint local, std::string& hint, TRect& area) override;
  void SetScrollBar(TRdScrollBar* bar) { FScrollBar = bar; }

  void ScrollInfo(int& min, int& max, int& page, int& position) const override;
  void ScrollTo(int position) override;
  bool MouseWheel(int delta, uint32_t shift, int x, int y) override;
  void Paint(TPainter& painter) override;

  // A left click released on an item.
  std::function<void(int index)> OnItemClick;

 protected:
  void MouseMove(uint32_t shift, int x, int y) override;
  void MouseUp(TMouseButton button, uint32_t shift, int x, int y) override;

 private:
  void ScrollIntoView(int index);
  void Scrolled();

  TRdComboBox* FCombo;
  TRdScrollBar* FScrollBar{nullptr};
  std::vector<std::string> FItems;
  int FItemHeight{16};
  int FItemIndex{-1};
  int FTopIndex{0};
};
