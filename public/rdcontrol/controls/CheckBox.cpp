/*
 * Draws the check box itself and keeps its state as a three-valued State, from which Checked is
 * derived; a click switches between checked and unchecked.
 */
#include "public/rdcontrol/controls/CheckBox.h"

#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TCheckBox::StaticClass() {
  using C = TCheckBox;
  // State is NotStored, so the checked state is stored through Checked.
  static const TClassInfo info =
      TPropertyTable<C>("TCheckBox", &TWinControl::StaticClass())
          .Creatable()
          .Boolean("TabStop", &C::TabStop, &C::SetTabStop, true)
          .String("Caption", &C::Caption, &C::SetCaption)
          .Boolean("Checked", &C::Checked, &C::SetChecked, false)
          .Enum("State", CheckBoxStateNames(), &C::State, &C::SetState, cbUnchecked)
          .NotStored()
          .BoolField("AllowGrayed", &C::FAllowGrayed, false)
          .EnumField("Alignment", AlignmentNames(), &C::FAlignment, taRightJustify)
          .Build();
  return info;
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  InitBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (FState == state) return;
  FState = state;
  Invalidate();
}

void TCheckBox::Click() {
  // A grayed box counts as unchecked, so a click makes it checked. The new state is set before the
  // base Click runs.
  SetChecked(!Checked());
  TWinControl::Click();
}

void TCheckBox::Paint(TPainter& painter) {
  // With the default height 17, the box is 13 square at top 2. The mark fills it inset by 3 (7
  // square), black when checked and gray when grayed, and the caption starts at x 17.
  const int box = std::min(13, Height());
  TRect r = TRect::FromSize(0, (Height() - box) / 2, box, box);
  painter.FillRect(r, clWhite);
  painter.FrameRect(r, clGray);
  if (FState != cbUnchecked) painter.FillRect(r.Inflate(-3, -3), FState == cbChecked ? clBlack : clGray);
  TTextFormat f;
  f.VAlign = taVerticalCenter;
  painter.DrawText(Font().Font(), Caption(), TRect{box + 4, 0, Width(), Height()}, f);
}
