#pragma once
#include <cstdint>
#include <string>

#include "public/rdcontrol/persistence/Component.h"

class TCCTrayIcon;

// The library's balloon hint (window descriptions also name it TBalloonHint), shown as a desktop
// notification: Title and Description under the application's name, for HideAfter milliseconds
// (the desktop's own time when negative). The desktop's answers reach the tray icon linked with
// SetTrayIcon as its balloon events: closed by a timeout or by the user (OnBalloonHintClose),
// closed by HideHint or otherwise (OnBalloonHintHide), clicked (OnBalloonHintClick).
class TRdBalloonHint : public TComponent {
  QVB_PERSISTENT(TRdBalloonHint)

 public:
  explicit TRdBalloonHint(TComponent* owner = nullptr);
  ~TRdBalloonHint() override;

  // Replaces a balloon still shown by this one.
  void ShowHint();
  void HideHint();
  bool Showing() const { return FHandle != 0; }

  TCCTrayIcon* TrayIcon() const { return FTrayIcon; }
  void SetTrayIcon(TCCTrayIcon* tray) { FTrayIcon = tray; }
  // The sender's name in the notification; empty: the owner form's caption.
  std::string FAppName;

  void Notification(TComponent* component, TOperation operation) override;

  int FDelay{500};
  int FHideAfter{-1};
  std::string FTitle;
  std::string FDescription;

 private:
  static void InstallDispatch();
  static TRdBalloonHint* ShowingWith(uint32_t handle);
  void Ended(bool timedOut);

  uint32_t FHandle{0};
  TCCTrayIcon* FTrayIcon{nullptr};
};
