#pragma once
#include "public/rdcontrol/controls/CustomForm.h"

class TRdComboBox;
class TRdComboListBox;
class TRdScrollBar;

// A combo box's drop-down window ("ListForm"): a borderless, stay-on-top popup out of the
// taskbar that never takes the activation, with a 1-pixel border in BorderColor around the
// list and the scroll bar at its right.
class TRdComboListForm : public TCustomForm {
  QVB_PERSISTENT(TRdComboListForm)

 public:
  static constexpr int kBorderWidth = 1;

  explicit TRdComboListForm(TRdComboBox* combo = nullptr);

  TRdComboListBox& ListBox() { return *FListBox; }
  // The list fills the window inside the border; the scroll bar, when shown, takes the right.
  void LayOut(TRdScrollBar* bar);

  TColor FBorderColor{0x333333};

 protected:
  void Paint(TPainter& painter) override;

 private:
  TRdComboListBox* FListBox;  // a child: the form frees it
};
