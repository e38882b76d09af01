/*
 * Builds the drop-down window with its list as a child, and lays out the list and an optional
 * scroll bar inside a fixed border that Paint frames after the base paint.
 */
#include "public/rdcontrol/controls/RdComboListForm.h"

#include "public/rdcontrol/controls/RdComboListBox.h"
#include "public/rdcontrol/controls/RdScrollBar.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdComboListForm::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TRdComboListForm>("TRdComboListForm", &TCustomForm::StaticClass()).Build();
  return info;
}

TRdComboListForm::TRdComboListForm(TRdComboBox* combo) : TCustomForm(nullptr) {
  SetName("ListForm");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetShowInTaskbar(false);
  SetAlphaBlend(true);
  SetPopup(true);
  FListBox = new TRdComboListBox(this, combo);
  FListBox->SetParent(this);
}

void TRdComboListForm::LayOut(TRdScrollBar* bar) {
  const int inner = Height() - 2 * kBorderWidth;
  int listWidth = Width() - 2 * kBorderWidth;
  // The bar is placed only when it is this form's visible child: a 200 by 150 form with a 16-pixel
  // bar gives a 182-pixel list and puts the bar at x 183.
  if (bar && bar->Parent() == this && bar->Visible()) {
    listWidth -= bar->Width();
    bar->SetBounds(kBorderWidth + listWidth, kBorderWidth, bar->Width(), inner);
  }
  FListBox->SetBounds(kBorderWidth, kBorderWidth, listWidth, inner);
}

void TRdComboListForm::Paint(TPainter& painter) {
  TCustomForm::Paint(painter);
  painter.FrameRect(ClientRect(), FBorderColor, kBorderWidth);
}
