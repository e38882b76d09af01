// TRdFormSkin: attaching to the skinned window, reacting to its messages, the flash fix.
#include "public/rdcontrol/controls/RdFormSkin.h"

#include <map>

#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/FormRegion.h"
#include "public/rdcontrol/controls/RdFormShadowBg.h"
#include "public/rdcontrol/controls/RdFormWndList.h"
#include "public/rdcontrol/controls/WinControl.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {

// This is how long, in milliseconds, the flash fix keeps the top form at alpha 0 after its Showing
// message.
constexpr int kFlashFixMs = 50;

// Which skin each window has: one at most.
std::map<const TWinControl*, TRdFormSkin*>& Skins() {
  static auto* skins = new std::map<const TWinControl*, TRdFormSkin*>;  // outlives static forms
  return *skins;
}

// A null window finds no skin, so it never throws. Registering the same skin again is allowed.
void RefuseSecondSkin(const TWinControl* window, const TRdFormSkin* self) {
  TRdFormSkin* other = TRdFormSkin::SkinOf(window);
  if (other && other != self)
    throw ERdFormSkinExists("can not create 2rd TRdFormSkin, exists: " + other->Name());
}

}  // namespace

const TClassInfo& TRdFormSkin::StaticClass() {
  using C = TRdFormSkin;
  static const TClassInfo info =
      TPropertyTable<C>("TRdFormSkin", &TComponent::StaticClass())
          .Creatable()
          .Component(
              "OwnerForm", [](const C& c) -> TComponent* { return c.FOwnerForm; }, &C::SetOwnerForm)
          .Boolean("FixFlashBlack", &C::FixFlashBlack, &C::SetFixFlashBlack, false)
          .Color(
              "FormColor", [](const C& c) { return c.OwnerForm() ? c.OwnerForm()->Color() : clNone; },
              [](C& c, TColor v) {
                // Without a skinned window the colour is dropped. Otherwise the form's colour is
                // set and the skin recomposes.
                if (!c.OwnerForm()) return;
                c.OwnerForm()->SetColor(v);
                c.Changed();
              })
          .NotStored()
          .Object("PicShadow", static_cast<TPicture& (C::*)()>(&C::PicShadow))
          .Object("PicShadowOption", static_cast<TRdFormSkinBkgOpt& (C::*)()>(&C::PicShadowOption))
          .Object("ShadowFrame", static_cast<TShadowFrame& (C::*)()>(&C::ShadowFrame))
          .Object("EllipseSize", static_cast<TEllipseSize& (C::*)()>(&C::EllipseSize))
          .Object("BorderLines", static_cast<TBorderLines& (C::*)()>(&C::BorderLines))
          .Object("AllSkin", &C::AllSkin)
          .Event("OnShadowPaintEnd")
          .Build();
  return info;
}

// FComposition is sampled once here. A later change in transparency support is not seen.
TRdFormSkin::TRdFormSkin(TComponent* owner)
    : TComponent(owner),
      FLoop(&TEventLoop::Main()),
      FComposition(TWindowSystem::Current().SupportsTransparency()),
      FShadow(std::make_unique<TRdFormShadowBg>(this)),
      FAllSkin(this) {
  // The check runs before anything is registered, so a throw leaves the skin map unchanged.
  RefuseSecondSkin(dynamic_cast<TWinControl*>(owner), this);
  FPicShadow.SetOwner(this);
  // Every sub-object's change goes through Changed, which reapplies the region and recomposes and
  // places the shadow.
  auto changed = [this] { Changed(); };
  FPicShadow.OnChange = changed;
  FPicShadowOption.OnChange = changed;
  FShadowFrame.OnChange = changed;
  FEllipseSize.OnChange = changed;
  FBorderLines.OnChange = changed;
  // Attach registers the skinned window in the map and subscribes to its top form's messages.
  Attach();
}

TRdFormSkin::~TRdFormSkin() {
  // The timer is killed first, so its lambda, which captures this, cannot run after destruction.
  if (FFlashTimer) FLoop->KillTimer(FFlashTimer);
  FFlashTimer = 0;
  Detach();
  FShadow->ForgetSkin();
}

TRdFormSkin* TRdFormSkin::SkinOf(const TWinControl* window) {
  if (!window) return nullptr;
  auto it = Skins().find(window);
  return it == Skins().end() ? nullptr : it->second;
}

TWinControl* TRdFormSkin::OwnerForm() const {
  // An explicitly set OwnerForm takes precedence over the owner.
  if (FOwnerForm) return FOwnerForm;
  return dynamic_cast<TWinControl*>(Owner());
}

TCustomForm* TRdFormSkin::SkinnedForm() const {
  return dynamic_cast<TCustomForm*>(OwnerForm());
}

TCustomForm* TRdFormSkin::TopForm() const {
  // This walks up from the skinned window to the first form, which may be the window itself.
  for (TWinControl* w = OwnerForm(); w; w = w->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(w)) return form;
  return nullptr;
}

TPainter* TRdFormSkin::ShadowCanvas() const {
  return FShadow->Canvas();
}

bool TRdFormSkin::SetOwnerForm(TComponent* form) {
  auto* w = dynamic_cast<TWinControl*>(form);
  // A null form is accepted; it clears the stored window, so OwnerForm falls back to the owner.
  if (form && !w) return false;
  RefuseSecondSkin(w, this);
  FOwnerForm = w;
  Attach();
  return true;
}

void TRdFormSkin::SetFixFlashBlack(bool on) {
  FFixFlashBlack = on;
  TCustomForm* top = TopForm();
  // The fix is armed only while the top form is still hidden; the form's Showing message then
  // starts it.
  FFlashArmed = on && top && !top->Visible();
}

void TRdFormSkin::Loaded() {
  TComponent::Loaded();
  FAllSkin.Apply(true);
  // Attach runs again after loading, because while loading it stops after registering and
  // subscribing.
  Attach();
}

void TRdFormSkin::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Clearing FOwnerForm makes OwnerForm fall back to the owner.
  if (component == FOwnerForm) FOwnerForm = nullptr;
  // Detaching here means neither the skin map nor the removed form's list keeps this skin.
  if (component == FRegistered || component == FObserved) Detach();
}

void TRdFormSkin::Attach() {
  TWinControl* window = OwnerForm();
  // The skin re-registers only when the skinned window changed. The old entry is erased only if it
  // still points to this skin.
  if (window != FRegistered) {
    if (FRegistered && SkinOf(FRegistered) == this) Skins().erase(FRegistered);
    FRegistered = window;
    if (window) Skins()[window] = this;
  }
  TCustomForm* top = TopForm();
  // On a change of top form, the skin leaves the old form's list and drops the shadow window,
  // which was created for the old form. It then subscribes to the new form and re-arms the flash
  // fix.
  if (top != FObserved) {
    if (FObserved)
      if (TRdFormWndList* list = TRdFormWndList::Find(*FObserved)) list->Remove(this);
    FShadow->DestroyWindow();
    FObserved = top;
    // Of creates the form's list on demand, and Add replaces the handler if this skin is already
    // listed.
    if (top) TRdFormWndList::Of(*top).Add(this, [this](TFormMessage message) { HandleMessage(message); });
    FFlashArmed = FFixFlashBlack && top && !top->Visible();
  }
  if (IsLoading() || !top) return;
  ApplyRegion();
  ApplyOpacity();
  Changed();
}

void TRdFormSkin::Detach() {
  // This uses the same guard as Attach, so another skin's entry for the window is left in place.
  if (FRegistered && SkinOf(FRegistered) == this) Skins().erase(FRegistered);
  FRegistered = nullptr;
  if (FObserved)
    if (TRdFormWndList* list = TRdFormWndList::Find(*FObserved)) list->Remove(this);
  FObserved = nullptr;
  FShadow->DestroyWindow();
}

void TRdFormSkin::Changed() {
  // Nothing happens while loading or without a top form. Attach calls this again once both hold.
  if (IsLoading() || !FObserved) return;
  ApplyRegion();
  FShadow->Compose();
  UpdateShadow();
}

TWindowRect TRdFormSkin::ShadowRect() const {
  TWinControl* window = OwnerForm();
  TCustomForm* top = TopForm();
  if (!window || !top) return {};
  // A control inside the form: its window position, then the form's screen position.
  TPoint origin{0, 0};
  if (window != top) origin = window->ClientToWindow({0, 0});
  const TShadowFrame& f = FShadowFrame;
  // Example: a form at 100,50 sized 300 x 200, with ShadowFrame offsets of 10 and f.Width() and
  // f.Height() of 20, gives 90,40 sized 320 x 220.
  return {top->Left() + origin.X - f.FLeft, top->Top() + origin.Y - f.FTop, window->Width() + f.Width(),
          window->Height() + f.Height()};
}

bool TRdFormSkin::ShadowWanted() const {
  TWinControl* window = OwnerForm();
  TCustomForm* top = TopForm();
  // There is no shadow without transparency support at creation or with ShadowFrame disabled.
  if (!window || !top || !FShadowFrame.FEnabled || !FComposition) return false;
  if (window->Width() <= 0 || window->Height() <= 0 || top->IsDestroying() || top->Closing()) return false;
  // Any hidden window between the skinned control and the top of its parent chain hides the
  // shadow.
  for (TWinControl* w = window; w; w = w->Parent())
    if (!w->Visible()) return false;
  TNativeWindow* native = top->NativeWindow();
  // The form's native window must exist, be visible and not be minimized.
  return native && native->Visible() && !native->Minimized();
}

void TRdFormSkin::UpdateShadow() {
  if (!ShadowWanted()) {
    FShadow->HideShadow();
    return;
  }
  TCustomForm* top = TopForm();
  // Topmost follows the form's stay-on-top style.
  FShadow->ShowAt(ShadowRect(), top->FormStyle() == fsStayOnTop, *top->NativeWindow());
}

void TRdFormSkin::ApplyRegion() {
  TCustomForm* form = SkinnedForm();
  TNativeWindow* native = form ? form->NativeWindow() : nullptr;
  if (!native) return;
  // FormRegion decides from the size, the corners and the minimized state. When it yields nothing,
  // the window region is cleared.
  if (auto region = FormRegion(form->Width(), form->Height(), FEllipseSize, native->Minimized()))
    native->SetRegion(*region);
  else
    native->ClearRegion();
}

void TRdFormSkin::ApplyOpacity() {
  if (TCustomForm* top = TopForm()) FShadow->SetOpacity(top->Opacity());
}

void TRdFormSkin::HandleMessage(TFormMessage message) {
  switch (message) {
    // A newly created native window needs the region applied again.
    case TFormMessage::Created:
      ApplyRegion();
      break;
    case TFormMessage::Destroyed:
      // On Destroyed the skin stops the flash fix, hides the shadow and unsubscribes. The list
      // itself detaches after dispatching this message.
      if (FFlashTimer) FLoop->KillTimer(FFlashTimer);
      FFlashTimer = 0;
      FShadow->HideShadow();
      Detach();
      break;
    case TFormMessage::Showing:
      // The fix fires once, because StartFlashFix disarms it.
      if (FFlashArmed) StartFlashFix();
      break;
    // Size and minimize changes alter both the region and the shadow's size.
    case TFormMessage::Resized:
    case TFormMessage::Minimized:
    case TFormMessage::Restored:
      ApplyRegion();
      UpdateShadow();
      break;
    case TFormMessage::OpacityChanged:
      ApplyOpacity();
      break;
    default:  // moved, shown, hidden, (de)activated, closing
      UpdateShadow();
      break;
  }
}

void TRdFormSkin::StartFlashFix() {
  FFlashArmed = false;
  TCustomForm* top = TopForm();
  if (!top) return;
  FSavedAlphaBlendValue = top->AlphaBlendValue();
  // Alpha 0 keeps the form invisible while it first shows. The saved value comes back when the
  // timer fires.
  top->SetAlphaBlendValue(0);
  FFlashTimer = FLoop->SingleShot(kFlashFixMs, [this] {
    // The id is cleared before EndFlashFix, so FlashFixRunning reports false from then on.
    FFlashTimer = 0;
    EndFlashFix();
  });
}

void TRdFormSkin::EndFlashFix() {
  if (TCustomForm* top = TopForm()) top->SetAlphaBlendValue(FSavedAlphaBlendValue);
  // The shadow is recomposed once the form is visible again.
  FShadow->Compose();
}
