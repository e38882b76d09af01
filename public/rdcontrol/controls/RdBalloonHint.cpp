/*
 * Shows balloon hints as desktop notifications and routes the notification service's close and
 * click answers back to the balloon that showed them. Each instance adds itself to a process-wide
 * list when constructed and leaves it when destroyed. The service callbacks find a balloon by the
 * handle Show returned. ShowHint installs those callbacks, so answers are routed only after the
 * first ShowHint. Tray events go out only while a tray icon is linked.
 */
#include "public/rdcontrol/controls/RdBalloonHint.h"

#include <vector>

#include "platform/Platform.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {
// Every balloon alive, so that the desktop's answers find theirs.
std::vector<TRdBalloonHint*>& Balloons() {
  // Holds raw pointers, which stay valid because the constructor adds each balloon and the
  // destructor removes it.
  static std::vector<TRdBalloonHint*> balloons;
  return balloons;
}
}  // namespace

const TClassInfo& TRdBalloonHint::StaticClass() {
  using C = TRdBalloonHint;
  static const TClassInfo info = TPropertyTable<C>("TRdBalloonHint", &TComponent::StaticClass())
                                     .Creatable()
                                     .IntField("Delay", &C::FDelay, 500)
                                     .IntField("HideAfter", &C::FHideAfter, -1)
                                     .StringField("Title", &C::FTitle)
                                     .StringField("Description", &C::FDescription)
                                     .Build();
  return info;
}

TRdBalloonHint::TRdBalloonHint(TComponent* owner) : TComponent(owner) {
  Balloons().push_back(this);
}

TRdBalloonHint::~TRdBalloonHint() {
  auto& all = Balloons();
  std::erase(all, this);
  // Closes a notification that is still shown, so it does not outlive its balloon.
  if (FHandle) TPlatform::Current().Notifications().Close(FHandle);
}

TRdBalloonHint* TRdBalloonHint::ShowingWith(uint32_t handle) {
  for (TRdBalloonHint* b : Balloons())
    if (b->FHandle == handle) return b;
  return nullptr;
}

// Routes the notification server's answers of the current platform to the balloons.
void TRdBalloonHint::InstallDispatch() {
  TNotificationService& service = TPlatform::Current().Notifications();
  // Both callbacks are reassigned on each install. An expired or dismissed notification counts as
  // a timeout; any other end reason counts as a hide.
  service.OnClosed = [](uint32_t handle, TNotificationEnd reason) {
    // A closing handle that no balloon holds is ignored.
    if (TRdBalloonHint* b = ShowingWith(handle))
      b->Ended(reason == TNotificationEnd::Expired || reason == TNotificationEnd::Dismissed);
  };
  service.OnClicked = [](uint32_t handle) {
    TRdBalloonHint* b = ShowingWith(handle);
    if (b && b->FTrayIcon) b->FTrayIcon->Notify(TCCTrayIcon::tnBalloonClick);
  };
}

void TRdBalloonHint::ShowHint() {
  TNotificationService& service = TPlatform::Current().Notifications();
  InstallDispatch();
  // A balloon already shown is closed first, so each balloon keeps one open notification and
  // FHandle names the new one.
  if (FHandle) service.Close(FHandle);
  TNotification n;
  n.AppName = FAppName;
  if (n.AppName.empty())
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) n.AppName = form->Caption();
  n.Title = FTitle;
  n.Body = FDescription;
  // Any negative HideAfter becomes -1, leaving the timeout to the desktop. For example, -5 gives
  // -1 and 3000 stays 3000.
  n.TimeoutMs = FHideAfter < 0 ? -1 : FHideAfter;
  FHandle = service.Show(n);
}

void TRdBalloonHint::HideHint() {
  if (FHandle) TPlatform::Current().Notifications().Close(FHandle);
}

void TRdBalloonHint::Ended(bool timedOut) {
  // The handle is cleared first, so Showing is already false when the tray icon hears.
  FHandle = 0;
  if (FTrayIcon) FTrayIcon->Notify(timedOut ? TCCTrayIcon::tnBalloonTimeout : TCCTrayIcon::tnBalloonHide);
}

void TRdBalloonHint::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Drops the link when the tray icon is removed, so the balloon never notifies a destroyed icon.
  if (operation == opRemove && component == FTrayIcon) FTrayIcon = nullptr;
}
