/*
 * Simulates a desktop without a display: windows are plain objects whose frames are copied into
 * memory, and the system keeps their stacking order bottom first in FZOrder together with the
 * active, hovered, pressed and moving windows and the held mouse buttons. Synthetic input is
 * routed to the window under the point, or to the active window for keys, and raised through that
 * window's callbacks. Since a callback may destroy its window, code that touches the window after
 * calling out first takes a weak_ptr to FAlive and stops once it expires. Paints are posted to the
 * event loop and coalesced per window.
 */
#include "platform/HeadlessWindowSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/EventLoop.h"
#include "platform/FramePixels.h"

// ---- THeadlessWindow ----------------------------------------------------------------------

THeadlessWindow::THeadlessWindow(THeadlessWindowSystem* system, const TWindowParams& params)
    : FSystem(system),
      FOwner(params.Owner),
      FPopup(params.Popup),
      FBounds(params.Bounds),
      FTitle(params.Title),
      FTopmost(params.Topmost),
      FShowInTaskbar(params.ShowInTaskbar && !params.Popup) {}

// Unlinks the window from every pointer the system keeps; a system destroyed first has already
// nulled FSystem.
THeadlessWindow::~THeadlessWindow() {
  if (FSystem) FSystem->Remove(this);
}

void THeadlessWindow::SetBounds(const TWindowRect& bounds) {
  const bool resized = bounds.Width != FBounds.Width || bounds.Height != FBounds.Height;
  FBounds = bounds;
  if (resized) Invalidate();
}

void THeadlessWindow::SetRegion(const std::vector<TWindowRect>& rects) {
  FRegion = rects;
  // An empty list still counts as a region, and GrabFrame then clears the whole frame; ClearRegion
  // returns to the unshaped window.
  FHasRegion = true;
}

void THeadlessWindow::ClearRegion() {
  FRegion.clear();
  FHasRegion = false;
}

void THeadlessWindow::RestackBelow(const TNativeWindow& other) {
  if (!FSystem || &other == this) return;
  auto& order = FSystem->FZOrder;
  auto self = std::find(order.begin(), order.end(), this);
  if (self == order.end()) return;
  order.erase(self);
  auto above = std::find(order.begin(), order.end(), &other);
  // FZOrder is bottom first, so inserting just before other places this window directly below it;
  // if other is not listed, find gives end and the window goes to the top.
  order.insert(above, this);  // bottom first: just before other is just below it
}

void THeadlessWindow::Show(bool activate) {
  FVisible = true;
  if (!FSystem) return;
  FSystem->Raise(this);
  if (activate && !FPopup) FSystem->SetActive(this);
  if (FSystem->OnWindowShown && !FPopup) FSystem->OnWindowShown(*this);
}

void THeadlessWindow::Hide() {
  FVisible = false;
  // Raise(nullptr) moves activation off this window if it was active and drops it as the hover or
  // pressed window.
  if (FSystem) FSystem->Raise(nullptr);
}

void THeadlessWindow::Minimize() {
  if (FMinimized) return;
  FMinimized = true;
  // OnMinimizedChanged may destroy the window, so the weak pointer is checked before this is used
  // again.
  std::weak_ptr<bool> alive = FAlive;
  if (OnMinimizedChanged) OnMinimizedChanged(true);
  if (alive.expired()) return;
  if (FSystem && FSystem->FActive == this) FSystem->SetActive(nullptr);
}

void THeadlessWindow::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  if (OnMinimizedChanged) OnMinimizedChanged(false);
}

void THeadlessWindow::Activate() {
  if (!FSystem || !FVisible || FPopup) return;
  FSystem->Raise(this);
  FSystem->SetActive(this);
}

bool THeadlessWindow::Active() const {
  return FSystem && FSystem->FActive == this;
}

void THeadlessWindow::SetFrame(const void* pixels, int width, int height, size_t stride,
                               TFramePixelFormat format) {
  // A refused frame leaves the previous frame, its size and the frame count unchanged.
  if (!CopyFrameToRgba(pixels, width, height, stride, format, FFrame)) return;
  FFrameWidth = width;
  FFrameHeight = height;
  ++FFrameCount;
}

bool THeadlessWindow::GrabFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (FFrame.empty()) return false;
  rgba = FFrame;
  width = FFrameWidth;
  height = FFrameHeight;
  // The stored frame stays whole; only the copy is masked, so a later region change shapes the
  // next grab.
  if (FHasRegion) ClearOutsideRegion(rgba, width, height, FRegion);
  return true;
}

void THeadlessWindow::Invalidate() {
  // Repeated invalidations before the paint runs post a single call; PaintNow clears the flag.
  if (FPaintPending) return;
  FPaintPending = true;
  if (!FSystem) return;
  std::weak_ptr<bool> alive = FAlive;
  // The posted call checks the weak pointer, so a window destroyed before the loop runs it is not
  // touched.
  FSystem->FLoop.Post([this, alive] {
    if (!alive.expired()) PaintNow();
  });
}

void THeadlessWindow::PaintNow() {
  if (!FPaintPending) return;
  FPaintPending = false;
  if (OnPaint) OnPaint();
}

void THeadlessWindow::StartSystemMove(int screenX, int screenY) {
  // There is no window manager: the window follows the pointer until the button goes up, and
  // like a real move the application sees neither those moves nor the release.
  FMoveStarted = true;
  if (FSystem) {
    FSystem->FMoving = this;
    FSystem->FMoveAnchorX = screenX - FBounds.Left;
    FSystem->FMoveAnchorY = screenY - FBounds.Top;
  }
}

// ---- THeadlessWindowSystem -------------------------------------------------------------------

THeadlessWindowSystem::THeadlessWindowSystem(TEventLoop& loop, TWindowRect screen, int dpi)
    : FLoop(loop), FMonitors{TMonitorInfo{screen, screen, true}}, FDpi(dpi) {}

THeadlessWindowSystem::~THeadlessWindowSystem() {
  // Windows that outlive the system lose their back pointer, so their destructors and methods skip
  // it.
  for (THeadlessWindow* w : FZOrder) w->FSystem = nullptr;
}

std::unique_ptr<TNativeWindow> THeadlessWindowSystem::CreateNativeWindow(const TWindowParams& params) {
  std::unique_ptr<THeadlessWindow> window(new THeadlessWindow(this, params));
  FZOrder.push_back(window.get());
  return window;
}

std::vector<TMonitorInfo> THeadlessWindowSystem::Monitors() const {
  return FMonitors;
}

void THeadlessWindowSystem::Remove(THeadlessWindow* window) {
  FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), window), FZOrder.end());
  if (FHover == window) FHover = nullptr;
  if (FPressed == window) FPressed = nullptr;
  if (FMoving == window) FMoving = nullptr;
  if (FActive == window) FActive = nullptr;
}

// Moves a window to the top of the stack; Raise(nullptr) only re-checks the active window,
// which a hidden window gives up to the topmost visible one.
void THeadlessWindowSystem::Raise(THeadlessWindow* window) {
  if (window) {
    FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), window), FZOrder.end());
    FZOrder.push_back(window);
    return;
  }
  // Only a hidden active window loses activation; Windows() lists visible windows top first, with
  // topmost ones ahead.
  if (FActive && !FActive->FVisible) {
    // A popup never becomes active: the topmost other window does.
    const std::vector<THeadlessWindow*> visible = Windows();
    auto next = std::find_if(visible.begin(), visible.end(), [](THeadlessWindow* w) { return !w->FPopup; });
    SetActive(next == visible.end() ? nullptr : *next);
  }
  if (FHover && !FHover->FVisible) FHover = nullptr;
  if (FPressed && !FPressed->FVisible) FPressed = nullptr;
}

void THeadlessWindowSystem::SetActive(THeadlessWindow* window) {
  if (FActive == window) return;
  THeadlessWindow* previous = FActive;
  FActive = window;
  std::weak_ptr<bool> alive = window ? window->FAlive : std::weak_ptr<bool>();
  // The losing window hears first; the gaining one is told only if it survived that callback and
  // no callback changed FActive meanwhile.
  if (previous && previous->OnFocusChanged) previous->OnFocusChanged(false);
  if (window && !alive.expired() && FActive == window && window->OnFocusChanged) window->OnFocusChanged(true);
}

std::vector<THeadlessWindow*> THeadlessWindowSystem::Windows() const {
  std::vector<THeadlessWindow*> result;
  for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it)
    if ((*it)->FVisible) result.push_back(*it);
  // Stable, so topmost windows come first while each group keeps its top-first stacking.
  std::stable_partition(result.begin(), result.end(), [](THeadlessWindow* w) { return w->FTopmost; });
  return result;
}

THeadlessWindow* THeadlessWindowSystem::WindowAt(int screenX, int screenY) const {
  // A visible captured window takes all pointer input, then the window holding a pressed button,
  // before any hit test.
  for (THeadlessWindow* w : FZOrder)
    if (w->FCaptured && w->FVisible) return w;
  if (FPressed) return FPressed;
  for (THeadlessWindow* w : Windows()) {
    const TWindowRect& b = w->FBounds;
    // Minimized and pass-through windows are skipped so the point falls to the window below;
    // bounds are half-open, so x == Left + Width is outside.
    if (!w->FMinimized && !w->FInputPassThrough && screenX >= b.Left && screenX < b.Left + b.Width &&
        screenY >= b.Top && screenY < b.Top + b.Height)
      return w;
  }
  return nullptr;
}

bool THeadlessWindowSystem::Accepts(const THeadlessWindow* window) const {
  return window && window->FVisible && window->FEnabled && !window->FMinimized;
}

TMouseEvent THeadlessWindowSystem::MouseEventFor(const THeadlessWindow& window, int screenX, int screenY,
                                                 uint32_t shift) const {
  TMouseEvent e;
  e.ScreenX = screenX;
  e.ScreenY = screenY;
  e.X = screenX - window.FBounds.Left;
  e.Y = screenY - window.FBounds.Top;
  e.Shift = shift | FButtons;
  return e;
}

bool THeadlessWindowSystem::MouseMove(int screenX, int screenY, uint32_t shift) {
  FCursorX = screenX;
  FCursorY = screenY;
  if (FMoving) {
    THeadlessWindow* w = FMoving;
    TWindowRect b = w->FBounds;
    b.Left = screenX - FMoveAnchorX;
    b.Top = screenY - FMoveAnchorY;
    w->FBounds = b;
    if (w->OnBoundsChanged) w->OnBoundsChanged(b);
    return true;
  }
  THeadlessWindow* target = WindowAt(screenX, screenY);
  // The previous hover window gets OnMouseLeave before the new target sees any move.
  if (FHover && FHover != target) {
    THeadlessWindow* left = FHover;
    FHover = nullptr;
    if (left->OnMouseLeave) left->OnMouseLeave();
  }
  // A target that refuses input does not become the hover window, though the old one has already
  // been left.
  if (!Accepts(target)) return false;
  FHover = target;
  if (target->OnMouseMove) target->OnMouseMove(MouseEventFor(*target, screenX, screenY, shift));
  return true;
}

namespace {
uint32_t ButtonBit(TMouseButton button) {
  return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}
}  // namespace

bool THeadlessWindowSystem::MouseDown(int screenX, int screenY, TMouseButton button, uint32_t shift,
                                      int clickCount) {
  // A press away from the last cursor position first moves there, so hover and leave events come
  // before the press.
  if (screenX != FCursorX || screenY != FCursorY) MouseMove(screenX, screenY, shift);
  THeadlessWindow* target = WindowAt(screenX, screenY);
  if (!Accepts(target)) return false;
  std::weak_ptr<bool> alive = target->FAlive;
  // Clicking an inactive window raises and activates it first; if activation callbacks destroy it,
  // the press counts as handled with no event.
  if (FActive != target && !target->FPopup) {
    Raise(target);
    SetActive(target);
    if (alive.expired()) return true;
  }
  FButtons |= ButtonBit(button);
  FPressed = target;
  TMouseEvent e =
      MouseEventFor(*target, screenX, screenY, shift | (clickCount > 1 ? uint32_t(ssDouble) : 0u));
  e.Button = button;
  e.ClickCount = clickCount;
  if (target->OnMouseDown) target->OnMouseDown(e);
  return true;
}

bool THeadlessWindowSystem::MouseUp(int screenX, int screenY, TMouseButton button, uint32_t shift) {
  // Ending a system move releases the button without any event reaching the window.
  if (FMoving) {
    FMoving = nullptr;
    FButtons &= ~ButtonBit(button);
    FPressed = nullptr;
    return true;
  }
  if (screenX != FCursorX || screenY != FCursorY) MouseMove(screenX, screenY, shift);
  THeadlessWindow* target = WindowAt(screenX, screenY);
  FButtons &= ~ButtonBit(button);
  // The pressed window keeps receiving input until every button is up: with left and right down,
  // releasing right leaves FPressed set.
  if ((FButtons & (ssLeft | ssRight | ssMiddle)) == 0) FPressed = nullptr;
  if (!Accepts(target)) return false;
  TMouseEvent e = MouseEventFor(*target, screenX, screenY, shift);
  e.Button = button;
  if (target->OnMouseUp) target->OnMouseUp(e);
  return true;
}

bool THeadlessWindowSystem::MouseWheel(int screenX, int screenY, int delta, uint32_t shift) {
  THeadlessWindow* target = WindowAt(screenX, screenY);
  if (!Accepts(target)) return false;
  TMouseEvent e = MouseEventFor(*target, screenX, screenY, shift);
  e.WheelDelta = delta;
  if (target->OnMouseWheel) target->OnMouseWheel(e);
  return true;
}

bool THeadlessWindowSystem::Click(int screenX, int screenY, TMouseButton button, uint32_t shift) {
  if (!MouseDown(screenX, screenY, button, shift)) return false;
  // The release result is ignored: the click counts once the press was delivered.
  MouseUp(screenX, screenY, button, shift);
  return true;
}

bool THeadlessWindowSystem::KeyDown(uint16_t key, uint32_t shift) {
  // Keys go only to the active window, which must be visible, enabled and not minimized.
  if (!Accepts(FActive)) return false;
  TKeyEvent e;
  e.Key = key;
  e.Shift = shift;
  if (FActive->OnKeyDown) FActive->OnKeyDown(e);
  return true;
}

bool THeadlessWindowSystem::KeyUp(uint16_t key, uint32_t shift) {
  if (!Accepts(FActive)) return false;
  TKeyEvent e;
  e.Key = key;
  e.Shift = shift;
  if (FActive->OnKeyUp) FActive->OnKeyUp(e);
  return true;
}

bool THeadlessWindowSystem::TypeText(const std::string& utf8) {
  if (!Accepts(FActive)) return false;
  // One character event per code point, as a keyboard delivers them.
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    TKeyEvent e;
    e.Text = utf8.substr(i, n);
    i += n;
    // A handler may change or close the active window, so acceptance is checked before each
    // character; the rest is dropped, yet the call returns true.
    if (!Accepts(FActive)) return true;
    if (FActive->OnKeyChar) FActive->OnKeyChar(e);
  }
  return true;
}

void THeadlessWindowSystem::RequestClose(THeadlessWindow& window) {
  if (window.OnCloseRequest) window.OnCloseRequest();
}

void THeadlessWindowSystem::PaintAll() {
  // A paint may create, destroy or invalidate windows; walk a snapshot and check each one.
  std::vector<std::weak_ptr<bool>> alive;
  // A copy of the stack and its weak pointers are taken before any paint runs.
  std::vector<THeadlessWindow*> windows = FZOrder;
  for (THeadlessWindow* w : windows) alive.push_back(w->FAlive);
  for (size_t i = 0; i < windows.size(); ++i)
    if (!alive[i].expired()) windows[i]->PaintNow();
}
