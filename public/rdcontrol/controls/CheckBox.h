/*
 * Declares the check box control. Its state is FState alone; Checked and SetChecked map it to and
 * from cbChecked and cbUnchecked, and each real change repaints through SetState.
 */
#pragma once
#include "public/rdcontrol/controls/ControlTypes.h"
#include "public/rdcontrol/controls/WinControl.h"

// The platform's plain check box; a click toggles it.
class TCheckBox : public TWinControl {
  QVB_PERSISTENT(TCheckBox)

 public:
  explicit TCheckBox(TComponent* owner = nullptr);

  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState state);
  void Click() override;
  void Paint(TPainter& painter) override;

  bool FAllowGrayed{false};
  TAlignment FAlignment{taRightJustify};

 private:
  TCheckBoxState FState{cbUnchecked};
};
