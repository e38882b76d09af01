#pragma once

// An open popup (a drop-down list) that sees, before anything else, every mouse press in the
// program's windows and the loss of activation of the window it belongs to, so that it can
// close. At most one is installed at a time (TCustomForm::SetPopupWatch).
class TPopupWatch {
 public:
  virtual ~TPopupWatch() = default;
  virtual void WatchedMouseDown(int screenX, int screenY) = 0;
  virtual void WatchedDeactivate() = 0;
};
