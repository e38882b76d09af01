/*
 * Puts a picture into the platform's notification area and turns the tray's reports into the
 * component's events. While the component loads, the property setters only store their values;
 * Loaded then hides the owner form if asked, adds the icon or picks its picture, and starts the
 * animation timer. UpdateIcon chooses the picture: an IconList entry at IconIndex, else Icon, else
 * the application picture. AddIcon creates the tray item and takes over the owner form's minimise
 * notification. Tray clicks pass through TrayClick and Notify to Click, which restores the form or
 * opens the menu as RestoreOn and PopupMenuOn say, and then on to the handlers. FAlive's weak
 * copies make callbacks that outlive the component do nothing.
 */
#include "public/rdcontrol/controls/CCTrayIcon.h"

#include "platform/Platform.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/ApplicationException.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/ImageNote.h"
#include "public/rdcontrol/controls/MessageBox.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {
// Names stored for RestoreOn and PopupMenuOn. The numbers follow the declaration order of TClicks,
// so ticLeftDblClick is 2 both here and in the enum.
const TEnumInfo ClickNames{"TCCTrayIconClicks",
                           {{"ticNone", 0},
                            {"ticLeftClick", 1},
                            {"ticLeftDblClick", 2},
                            {"ticLeftClickUp", 3},
                            {"ticRightClick", 4},
                            {"ticRightDblClick", 5},
                            {"ticRightClickUp", 6}}};

// Sets a flag for the life of the scope.
struct TFlagScope {
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  // Clears the flag rather than restoring its earlier value. MinimizeApp and RestoreApp return
  // early when their flag is already set, so their scopes do not nest.
  ~TFlagScope() { Flag = false; }
  bool& Flag;
};

// One shared fallback picture, built on first use and replaced by SetApplicationIcon.
TBitmap& ApplicationIcon() {
  static TBitmap icon;
  return icon;
}

// The pictures of an image with a picture list: the count and one item's picture.
int ListCount(TComponent* list) {
  // A null component, or one of another kind, counts as no list (0), and UpdateIcon then falls
  // back to Icon.
  if (auto* note = dynamic_cast<TImageNote*>(list)) return note->Items().Count();
  if (auto* note = dynamic_cast<TRdImageNote*>(list)) return note->Items().Count();
  return 0;
}
// Null when the component is neither image note kind or the index yields no item.
const TPicture* ListPicture(TComponent* list, int index) {
  TPictureItem* item = nullptr;
  if (auto* note = dynamic_cast<TImageNote*>(list)) item = note->Item(index);
  if (auto* note = dynamic_cast<TRdImageNote*>(list)) item = note->Items().Item(index);
  return item ? &item->Picture() : nullptr;
}
}  // namespace

const TClassInfo& TCCTrayIcon::StaticClass() {
  using C = TCCTrayIcon;
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TCCTrayIcon", &TComponent::StaticClass());
    // Each entry names a stored property with its getter, setter and default. The defaults match
    // the member initialisers in the header, such as Interval 1000 and RestoreOn ticLeftDblClick.
    t.Creatable()
        .Boolean("Enabled", &C::Enabled, &C::SetEnabled, true)
        .Object("Icon", &C::Icon)
        .Component("IconList", &C::IconList,
                   [](C& c, TComponent* v) {
                     c.SetIconList(v);
                     return true;
                   })
        .Integer("IconIndex", &C::IconIndex, &C::SetIconIndex, 0)
        .Boolean("Animate", &C::Animate, &C::SetAnimate, false)
        .Integer("Interval", &C::Interval, &C::SetInterval, 1000)
        .String("Hint", &C::Hint, &C::SetHint)
        .Component("PopupMenu", &C::PopupMenu,
                   [](C& c, TComponent* v) {
                     // Writes the field directly, since choosing the menu has no side effect to
                     // defer while loading.
                     c.FPopupMenu = v;
                     return true;
                   })
        .EnumField("RestoreOn", ClickNames, &C::FRestoreOn, ticLeftDblClick)
        .EnumField("PopupMenuOn", ClickNames, &C::FPopupMenuOn, ticRightClickUp)
        .BoolField("HideOnMinimize", &C::FHideOnMinimize, true)
        .BoolField("HideOnStartup", &C::FHideOnStartup, false);
    // Sixteen events, each with a public handler member of the same name.
    for (const char* e : {"OnMinimizeApp", "OnRestoreApp", "OnLButtonDown", "OnLButtonUp",
                          "OnLButtonDblClick", "OnRButtonDown", "OnRButtonUp", "OnRButtonDblClick",
                          "OnMouseMove", "OnBalloonHintHide", "OnBalloonHintClose", "OnBalloonHintClick",
                          "OnTrayHintOpen", "OnTrayHintClose", "OnEndSession", "OnQueryEndSession"})
      t.Event(e);
    return t.Build();
  }();
  return info;
}

TCCTrayIcon::TCCTrayIcon(TComponent* owner) : TComponent(owner) {
  FIcon.SetOwner(this);
  // A changed Icon picture reaches the tray at once, except during loading; there Loaded picks the
  // picture afterwards.
  FIcon.OnChange = [this] {
    if (!IsLoading()) UpdateIcon();
  };
}

// Stops the animation timer and takes the icon out of the tray. Once FAlive is destroyed with the
// object, the weak copies held by the timer and window callbacks no longer lock, so late calls
// return at once.
TCCTrayIcon::~TCCTrayIcon() {
  *FAlive = false;
  if (FTimer) TEventLoop::Main().KillTimer(FTimer);
  RemoveIcon();
}

void TCCTrayIcon::SetApplicationIcon(const TBitmap& icon) {
  ApplicationIcon() = icon;
}

bool TCCTrayIcon::IsIcon(const TPicture& picture) {
  // Skin images are rejected before the bitmap is looked at; any other picture counts when its
  // bitmap has pixels.
  if (picture.IsSkinImage()) return false;
  return !picture.Bitmap().Empty();
}

TTrayPixmap TCCTrayIcon::PixmapOf(const TBitmap& bitmap) {
  TTrayPixmap out;
  out.Width = bitmap.Width();
  out.Height = bitmap.Height();
  out.Argb = bitmap.ToStraightRgba();
  // Rotates each 4-byte pixel from R,G,B,A to A,R,G,B, so bytes 10,20,30,255 become 255,10,20,30.
  // A trailing partial pixel, if any, is left as it is.
  for (size_t i = 0; i + 3 < out.Argb.size(); i += 4) {
    const uint8_t a = out.Argb[i + 3];
    out.Argb[i + 3] = out.Argb[i + 2];
    out.Argb[i + 2] = out.Argb[i + 1];
    out.Argb[i + 1] = out.Argb[i];
    out.Argb[i] = a;
  }
  return out;
}

std::string TCCTrayIcon::ShownHint() const {
  // Counts characters, not bytes: a cut never splits a UTF-8 sequence.
  size_t chars = 0;
  for (size_t i = 0; i < FHint.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted and never start a cut. The cut falls
    // before the lead byte of character kMaxHintChars+1, so a 130-character hint keeps its first
    // 127, and a hint of 127 or fewer comes back whole.
    if ((uint8_t(FHint[i]) & 0xC0) == 0x80) continue;
    if (chars == kMaxHintChars) return FHint.substr(0, i);
    ++chars;
  }
  return FHint;
}

void TCCTrayIcon::SetEnabled(bool on) {
  FEnabled = on;
  // While loading only the value is kept; Loaded adds or skips the icon from it.
  if (IsLoading()) return;
  if (on)
    AddIcon();
  else
    RemoveIcon();
}

void TCCTrayIcon::SetHint(const std::string& hint) {
  FHint = hint;
  // Only an item that already exists is updated; AddIcon sends the hint itself when it shows the
  // item.
  if (FItem) FItem->SetToolTip(ShownHint());
}

void TCCTrayIcon::SetIconList(TComponent* list) {
  FIconList = list;
  if (!IsLoading()) UpdateIcon();
}

void TCCTrayIcon::SetIconIndex(int index) {
  FIconIndex = index;
  if (!IsLoading()) UpdateIcon();
}

void TCCTrayIcon::SetAnimate(bool on) {
  FAnimate = on;
  if (!IsLoading()) RestartAnimation();
}

void TCCTrayIcon::SetInterval(int ms) {
  FInterval = ms;
  if (!IsLoading()) RestartAnimation();
}

// Drops the old timer first, so changing Animate or Interval never leaves two timers running. A
// zero or negative Interval stops the animation.
void TCCTrayIcon::RestartAnimation() {
  TEventLoop& loop = TEventLoop::Main();
  if (FTimer) loop.KillTimer(FTimer);
  FTimer = 0;
  if (!FAnimate || FInterval <= 0) return;
  FTimer = loop.SetTimer(FInterval, [this, alive = std::weak_ptr<bool>(FAlive)] {
    if (!alive.lock()) return;
    try {
      // Steps one picture per tick. UpdateIcon wraps an index past the list's end to 0, so with 3
      // pictures the index runs 0, 1, 2, 0.
      SetIconIndex(FIconIndex + 1);
    } catch (...) {
      HandleApplicationException(std::current_exception());
    }
  });
}

void TCCTrayIcon::Loaded() {
  // The stored values are applied here in one pass, because every setter skipped its side effects
  // while loading.
  TComponent::Loaded();
  if (FHideOnStartup) {
    // FStartHidden records that the form began hidden; RestoreApp clears it when it first shows
    // the form.
    FStartHidden = true;
    if (TCustomForm* form = OwnerForm()) form->Hide();
  }
  // Adding chooses the picture as well.
  if (FEnabled)
    AddIcon();
  else
    UpdateIcon();
  RestartAnimation();
}

TCustomForm* TCCTrayIcon::OwnerForm() const {
  return dynamic_cast<TCustomForm*>(Owner());
}

// Adds the icon, or shows it again to a tray that came up anew; an icon already shown stays.
void TCCTrayIcon::AddIcon() {
  if (!FItem) {
    // The item's id falls back to "tray" for an unnamed component, and its title falls back to the
    // id when the owner form has no caption.
    const std::string id = Name().empty() ? "tray" : Name();
    const TCustomForm* form = OwnerForm();
    const std::string title = form && !form->Caption().empty() ? form->Caption() : id;
    FItem = TPlatform::Current().Tray().CreateItem(id, title);
    FItem->OnClick = [this](TTrayClick click, int x, int y) { TrayClick(click, x, y); };
    FItem->OnScroll = [this](int, bool) { Notify(tnMouseMove, FLastX, FLastY); };
    // Shows the item again each time the tray reports that it was created, as long as the
    // component is still Enabled.
    FItem->OnTrayCreated = [this] {
      if (FEnabled && FItem) FItem->Show();
    };
  } else if (FItem->Shown()) {
    return;
  }
  UpdateIcon();
  FItem->SetToolTip(ShownHint());
  // If the tray refuses the item, Enabled turns off and the item is dropped, so a later
  // SetEnabled(true) starts from scratch.
  if (!FItem->Show()) {
    FEnabled = false;
    FItem.reset();
    return;
  }
  // The owner form is hooked only after the icon is in the tray.
  HookOwnerForm();
}

void TCCTrayIcon::RemoveIcon() {
  if (!FItem) return;
  FItem->Hide();
  FItem.reset();
}

void TCCTrayIcon::UpdateIcon() {
  const TPicture* picture = nullptr;
  const int count = ListCount(FIconList);
  if (count > 0) {
    // An index outside the list wraps to 0 and is written back, which is how the animation timer
    // cycles.
    if (FIconIndex < 0 || FIconIndex >= count) FIconIndex = 0;
    picture = ListPicture(FIconList, FIconIndex);
    // A list entry that is not an icon shows the message box and leaves the tray's picture and
    // FShownIcon unchanged.
    if (!picture || !IsIcon(*picture)) {
      ShowMessageBox(kNotAnIconText, kNotAnIconCaption);
      return;
    }
  } else if (!FIcon.Empty()) {
    picture = &FIcon;
  }
  // With no list entries and an empty Icon, the shared application picture is sent. FShownIcon
  // keeps the converted copy even when no item exists yet.
  FShownIcon = PixmapOf(picture ? picture->Bitmap() : ApplicationIcon());
  if (FItem) FItem->SetIcon(FShownIcon);
}

// Takes over the owner form's minimise and restore notifications, keeping any earlier handler.
void TCCTrayIcon::HookOwnerForm() {
  TCustomForm* form = OwnerForm();
  TNativeWindow* window = form ? form->NativeWindow() : nullptr;
  // Hooks each native window once; otherwise a second AddIcon for the same window would chain the
  // handler onto itself.
  if (!window || window == FHookedWindow) return;
  FHookedWindow = window;
  auto previous = window->OnMinimizedChanged;
  window->OnMinimizedChanged = [this, previous, alive = std::weak_ptr<bool>(FAlive)](bool minimized) {
    // The earlier handler runs first, and it still runs after this component is gone; only this
    // component's part is skipped then.
    if (previous) previous(minimized);
    if (!alive.lock()) return;
    // An unminimise caused by RestoreApp itself is ignored through FRestoring, so restoring does
    // not re-enter.
    try {
      if (minimized)
        MinimizeApp();
      else if (!FRestoring)
        RestoreApp();
    } catch (...) {
      HandleApplicationException(std::current_exception());
    }
  };
}

void TCCTrayIcon::MinimizeApp() {
  // Minimising the window reports back through the taken-over notification.
  if (FMinimizing) return;
  TFlagScope minimizing{FMinimizing};
  TCustomForm* form = OwnerForm();
  TNativeWindow* window = form ? form->NativeWindow() : nullptr;
  if (window) {
    if (!window->Minimized()) window->Minimize();
    // The window is hidden only while the icon is in the tray, so a form minimised without a tray
    // icon stays on the taskbar.
    if (Shown() && FHideOnMinimize) window->Hide();
  }
  Fire(OnMinimizeApp);
}

void TCCTrayIcon::RestoreApp() {
  // Skipped while OnPopupMenu runs, so clicks reported during the menu do not restore, and also
  // while a restore is already running.
  if (FMenuOpen || FRestoring) return;
  TFlagScope restoring{FRestoring};
  TCustomForm* form = OwnerForm();
  TNativeWindow* window = form ? form->NativeWindow() : nullptr;
  if (window && window->Minimized()) window->Restore();
  // The form is shown and brought forward only while the icon is in the tray; otherwise only the
  // minimised window is restored.
  if (Shown() && form) {
    if (FStartHidden) FStartHidden = false;
    form->Show();
    if (TNativeWindow* shown = form->NativeWindow()) {
      shown->Show(true);
      shown->Activate();
    }
  }
  Fire(OnRestoreApp);
}

bool TCCTrayIcon::QueryEndSession() {
  bool canEnd = true;
  try {
    // The handler may set canEnd to false. If it throws, whatever it set before the throw is
    // returned.
    if (OnQueryEndSession) OnQueryEndSession(this, canEnd);
  } catch (...) {
    HandleApplicationException(std::current_exception());
  }
  return canEnd;
}

void TCCTrayIcon::EndSession(bool ending) {
  // The event fires before the icon is removed, and it also fires for a session that goes on.
  Fire(OnEndSession);
  if (ending) RemoveIcon();
}

template <class F>
void TCCTrayIcon::Fire(const F& event) {
  try {
    if (event) event(this);
  } catch (...) {
    HandleApplicationException(std::current_exception());
  }
}

// A StatusNotifierItem host reports clicks, not buttons: its activation is the left button's
// double click (down, up, double click), the context-menu request the right button's click
// (down, up), and the secondary activation the right button's double click. An XEmbed tray
// reports each button as it happens.
void TCCTrayIcon::TrayClick(TTrayClick click, int x, int y) {
  FLastX = x;
  FLastY = y;
  switch (click) {
    case TTrayClick::Activate:
      // With the default RestoreOn (ticLeftDblClick), the third notice restores the form.
      // ContextMenu's up notice matches the default PopupMenuOn (ticRightClickUp).
      for (TNotice n : {tnLButtonDown, tnLButtonUp, tnLButtonDblClick}) Notify(n, x, y);
      break;
    case TTrayClick::ContextMenu:
      for (TNotice n : {tnRButtonDown, tnRButtonUp}) Notify(n, x, y);
      break;
    case TTrayClick::SecondaryActivate:
    case TTrayClick::RightDouble:
      Notify(tnRButtonDblClick, x, y);
      break;
    case TTrayClick::LeftDown:
      Notify(tnLButtonDown, x, y);
      break;
    case TTrayClick::LeftUp:
      Notify(tnLButtonUp, x, y);
      break;
    case TTrayClick::LeftDouble:
      Notify(tnLButtonDblClick, x, y);
      break;
    case TTrayClick::RightDown:
      Notify(tnRButtonDown, x, y);
      break;
    case TTrayClick::RightUp:
      Notify(tnRButtonUp, x, y);
      break;
  }
}

void TCCTrayIcon::Notify(TNotice notice, int x, int y) {
  switch (notice) {
    case tnMouseMove:
      try {
        // Mouse moves carry no shift state (0) and skip Click, since no TClicks value names a
        // move.
        if (OnMouseMove) OnMouseMove(this, 0, x, y);
      } catch (...) {
        HandleApplicationException(std::current_exception());
      }
      return;
    case tnLButtonDown:
      // Each button notice runs the restore and menu choice before the matching handler fires.
      Click(ticLeftClick, x, y);
      return Fire(OnLButtonDown);
    case tnLButtonUp:
      Click(ticLeftClickUp, x, y);
      return Fire(OnLButtonUp);
    case tnLButtonDblClick:
      Click(ticLeftDblClick, x, y);
      return Fire(OnLButtonDblClick);
    case tnRButtonDown:
      Click(ticRightClick, x, y);
      return Fire(OnRButtonDown);
    case tnRButtonUp:
      Click(ticRightClickUp, x, y);
      return Fire(OnRButtonUp);
    case tnRButtonDblClick:
      Click(ticRightDblClick, x, y);
      return Fire(OnRButtonDblClick);
    case tnBalloonHide:
      return Fire(OnBalloonHintHide);
    case tnBalloonTimeout:
      return Fire(OnBalloonHintClose);
    case tnBalloonClick:
      return Fire(OnBalloonHintClick);
    case tnTipOpen:
      return Fire(OnTrayHintOpen);
    case tnTipClose:
      return Fire(OnTrayHintClose);
  }
}

// Restores when RestoreOn names the click, then opens the menu when PopupMenuOn does.
void TCCTrayIcon::Click(TClicks click, int x, int y) {
  try {
    // Both can happen for one click when RestoreOn and PopupMenuOn name the same value; the
    // restore then runs first.
    if (FRestoreOn == click) RestoreApp();
    if (FPopupMenuOn == click) ShowPopupMenu(x, y);
  } catch (...) {
    HandleApplicationException(std::current_exception());
  }
}

void TCCTrayIcon::ShowPopupMenu(int x, int y) {
  if (!FPopupMenu) return;
  // The owner window is activated before the menu shows.
  if (TCustomForm* form = OwnerForm())
    if (TNativeWindow* window = form->NativeWindow()) window->Activate();
  TFlagScope menuOpen{FMenuOpen};
  // With no OnPopupMenu handler nothing is shown, even when PopupMenu is set.
  if (OnPopupMenu) OnPopupMenu(FPopupMenu, x, y);
}

void TCCTrayIcon::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Drops references to a list or menu being removed, so later clicks and UpdateIcon do not use
  // it.
  if (component == FIconList) FIconList = nullptr;
  if (component == FPopupMenu) FPopupMenu = nullptr;
}
