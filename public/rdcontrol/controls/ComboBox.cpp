/*
 * Implements the combo box as a painted field over a string list and a selected index.
 * SetItemIndex and the list's change handler keep the index valid and copy the selected string
 * into Text, which Paint draws. Select adds the user events on top.
 */
#include "public/rdcontrol/controls/ComboBox.h"

#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TComboBox::StaticClass() {
  using C = TComboBox;
  static const TClassInfo info = TPropertyTable<C>("TComboBox", &TWinControl::StaticClass())
                                     .Creatable()
                                     .Boolean("TabStop", &C::TabStop, &C::SetTabStop, true)
                                     .Strings("Items", &C::Items)
                                     .Integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1)
                                     .String("Text", &C::Text, &C::SetText)
                                     .EnumField("Style", ComboBoxStyleNames(), &C::FStyle, csDropDown)
                                     .IntField("DropDownCount", &C::FDropDownCount, 8)
                                     .IntField("ItemHeight", &C::FItemHeight, 16)
                                     .BoolField("Sorted", &C::FSorted, false)
                                     .Event("OnChange")
                                     .Event("OnSelect")
                                     .Build();
  return info;
}

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  InitBounds(0, 0, 145, 21);
  SetTabStop(true);
  FItems.SetOwner(this);
  FItems.OnChange = [this] {
    // The face shows the selected item's current text.
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    if (FItemIndex >= 0) SetText(FItems.Strings(FItemIndex));
    Invalidate();
  };
}

void TComboBox::SetItemIndex(int index) {
  // While loading, Items may arrive after ItemIndex: keep the value as it is.
  if (!IsLoading() && (index < 0 || index >= FItems.Count())) index = -1;
  FItemIndex = index;
  if (index >= 0 && index < FItems.Count()) SetText(FItems.Strings(index));
  Invalidate();
}

void TComboBox::Select(int index) {
  SetItemIndex(index);
  // OnSelect fires before OnChange, and both fire after the index and text are set.
  if (OnSelect) OnSelect(this);
  if (OnChange) OnChange(this);
}

void TComboBox::Paint(TPainter& painter) {
  painter.FillRect(ClientRect(), Color());
  painter.FrameRect(ClientRect(), clGray);
  TTextFormat f;
  f.VAlign = taVerticalCenter;
  f.EndEllipsis = true;
  painter.DrawText(Font().Font(), Text(), ClientRect().Inflate(-5, 0), f);
}
