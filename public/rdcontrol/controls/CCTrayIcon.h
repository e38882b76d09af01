#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/TrayItem.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/persistence/Component.h"

class TCustomForm;
class TBitmap;
class TNativeWindow;

// The notification-area icon: shown through the platform's tray while Enabled, its picture
// taken from IconList (stepped through by the animation timer) or Icon, its tool tip the Hint
// (at most kMaxHintChars characters). Clicks reported by the tray become the button events;
// RestoreOn and PopupMenuOn choose the clicks that restore the owner form and open the menu.
// The owner form's minimise hides it from the taskbar (HideOnMinimize) and OnMinimizeApp fires.
class TCCTrayIcon : public TComponent {
  QVB_PERSISTENT(TCCTrayIcon)

 public:
  enum TClicks {
    ticNone,
    ticLeftClick,
    ticLeftDblClick,
    ticLeftClickUp,
    ticRightClick,
    ticRightDblClick,
    ticRightClickUp
  };
  // What the icon is told, as the notification area reports it.
  enum TNotice {
    tnMouseMove,
    tnLButtonDown,
    tnLButtonUp,
    tnLButtonDblClick,
    tnRButtonDown,
    tnRButtonUp,
    tnRButtonDblClick,
    tnBalloonHide,
    tnBalloonTimeout,
    tnBalloonClick,
    tnTipOpen,
    tnTipClose
  };
  static constexpr size_t kMaxHintChars = 127;
  static constexpr const char* kNotAnIconText = "All picture in TCCTrayIcon.IconList must be TIcon!";
  static constexpr const char* kNotAnIconCaption = "PCCTrayIcon";

  using TMouseMoveEvent = std::function<void(TComponent* sender, uint32_t shift, int x, int y)>;
  using TQueryEndSessionEvent = std::function<void(TComponent* sender, bool& canEnd)>;

  explicit TCCTrayIcon(TComponent* owner = nullptr);
  ~TCCTrayIcon() override;

  bool Enabled() const { return FEnabled; }
  // True adds the icon (once: an icon already in the tray stays as it is), False removes it.
  // While loading the value is only kept.
  void SetEnabled(bool on);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint);
  // The tool tip the tray shows: the first kMaxHintChars characters of Hint.
  std::string ShownHint() const;
  TPicture& Icon() { return FIcon; }
  TComponent* IconList() const { return FIconList; }
  void SetIconList(TComponent* list);
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int index);
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool on);
  int Interval() const { return FInterval; }
  void SetInterval(int ms);
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* menu) { FPopupMenu = menu; }
  // Whether the icon is in the notification area now.
  bool Shown() const { return FItem && FItem->Shown(); }
  // The picture sent to the tray last.
  const TTrayPixmap& ShownIcon() const { return FShownIcon; }

  // The picture used when neither IconList nor Icon gives one.
  static void SetApplicationIcon(const TBitmap& icon);
  // An icon for the tray: a picture decoded to pixels (PNG or icon data); skin images and
  // pictures that cannot be read are not.
  static bool IsIcon(const TPicture& picture);
  // Straight ARGB in network byte order from the library's premultiplied RGBA.
  static TTrayPixmap PixmapOf(const TBitmap& bitmap);

  // The notification area's report (the click events, the balloon and tool tip events).
  void Notify(TNotice notice, int x = 0, int y = 0);
  // The owner form was minimised / is to be restored.
  void MinimizeApp();
  void RestoreApp();
  // The session asks whether it may end; the answer of OnQueryEndSession (true by default).
  bool QueryEndSession();
  // The session ends (ending) or goes on; an ending session removes the icon.
  void EndSession(bool ending);

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  TClicks FRestoreOn{ticLeftDblClick};
  TClicks FPopupMenuOn{ticRightClickUp};
  bool FHideOnMinimize{true};
  bool FHideOnStartup{false};
  TComponent* FIconList{nullptr};
  TComponent* FPopupMenu{nullptr};

  TNotifyEvent OnMinimizeApp;
  TNotifyEvent OnRestoreApp;
  TNotifyEvent OnLButtonDown;
  TNotifyEvent OnLButtonUp;
  TNotifyEvent OnLButtonDblClick;
  TNotifyEvent OnRButtonDown;
  TNotifyEvent OnRButtonUp;
  TNotifyEvent OnRButtonDblClick;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnBalloonHintHide;
  TNotifyEvent OnBalloonHintClose;
  TNotifyEvent OnBalloonHintClick;
  TNotifyEvent OnTrayHintOpen;
  TNotifyEvent OnTrayHintClose;
  TNotifyEvent OnEndSession;
  TQueryEndSessionEvent OnQueryEndSession;
  // Shows PopupMenu at the screen position; the menu-open state lasts while it runs.
  std::function<void(TComponent* menu, int x, int y)> OnPopupMenu;

 private:
  void AddIcon();
  void RemoveIcon();
  void UpdateIcon();
  void TrayClick(TTrayClick click, int x, int y);
  void Click(TClicks click, int x, int y);
  void ShowPopupMenu(int x, int y);
  void HookOwnerForm();
  void RestartAnimation();
  TCustomForm* OwnerForm() const;
  template <class F>
  void Fire(const F& event);

  bool FEnabled{true};
  std::string FHint;
  TPicture FIcon;
  int FIconIndex{0};
  bool FAnimate{false};
  int FInterval{1000};
  std::unique_ptr<TTrayItem> FItem;
  TTrayPixmap FShownIcon;
  bool FMenuOpen{false};
  bool FRestoring{false};
  bool FMinimizing{false};
  bool FStartHidden{false};
  TNativeWindow* FHookedWindow{nullptr};  // whose minimise notifications the icon takes
  int FLastX{0};
  int FLastY{0};
  TEventLoop::TTimerId FTimer{0};
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};
