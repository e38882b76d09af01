#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/FocusChain.h"
#include "public/rdcontrol/controls/FormMessage.h"
#include "public/rdcontrol/controls/WinControl.h"
#include "public/rdcontrol/graphics/Bitmap.h"

class TEventLoop;
class TPopupWatch;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Modal results, as the platform numbers them.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                     mrNo = 7;

using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;

// A top-level window: the root of a control tree, shown through the platform WindowSystem.
// Position is in screen coordinates; the window is borderless, so its client area is its whole
// size. Painting renders the tree into a bitmap and hands it to the native window; input from
// the native window goes to the control under the pointer (TWinControl::ControlAtPos), with
// mouse capture from a press to its release, hover enter/leave, and keys to the focused
// control. ShowModal runs a nested TEventLoop::Exec that closing the window (or setting a
// modal result) quits.
//
// Keyboard use: the form keeps the stop that has the keyboard focus (KeyFocus; a windowed
// control there is also ActiveControl and gets the keys first). Keys the focused control leaves
// alone move or use the focus: Tab and Shift+Tab go round the chain (TFocusChain), the arrow
// keys too while no windowed control has the focus; Enter (on its press) and Space (on its
// release after a press on the same stop) act as a click on a windowless stop; Escape acts as
// a click on CancelControl. The focus mark, a ring around the focused stop, shows only once the
// keyboard has moved the focus in this window, so mouse use looks as before.
class TCustomForm : public TWinControl {
  QVB_PERSISTENT(TCustomForm)

 public:
  explicit TCustomForm(TComponent* owner = nullptr);
  ~TCustomForm() override;

  // Reads a window description into this form (the root object's properties, then its
  // children, created by class name). Throws TFormSyntaxError for a syntax error; unknown
  // properties and classes are skipped (see TFormReader).
  void LoadDescription(std::string_view text);
  // The same for a built-in resource; false when there is no resource of that name.
  bool LoadDescriptionResource(std::string_view name);

  // --- window ---
  void Show();
  void Hide();
  // Asks to close: OnCloseQuery may refuse; OnClose chooses the action (hide by default).
  // Returns whether the window closed.
  bool Close();
  // Shows the window and runs a nested loop until it closes or gets a modal result; returns
  // the modal result (mrCancel when it was closed).
  int ShowModal();
  // The windows of all forms but except take no input while something modal is open (a dialog,
  // another program's window); DisableForms answers the ones it disabled, for EnableForms.
  static std::vector<TNativeWindow*> DisableForms(const TCustomForm* except);
  static void EnableForms(const std::vector<TNativeWindow*>& windows);
  // Repaints every form at once (after a skin change): each shown window gets a new frame.
  static void RedrawAll();
  bool Modal() const { return FModalLevel != 0; }
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int result);
  // Closes once the current event has returned (a handler of the form itself).
  void Release() override;

  TNativeWindow* NativeWindow() const { return FWindow.get(); }
  // Creates the native window if there is none yet.
  TNativeWindow& HandleNeeded();
  void SetVisible(bool visible) override;
  void SetBounds(int left, int top, int width, int height) override;
  void Invalidate() override;
  // Asks for a repaint of a part only (window coordinates): until the next full invalidation
  // the next frame repaints just the parts asked for.
  void InvalidateRect(const TRect& r);

  // Renders the tree into the form's frame bitmap and, when the window exists, shows it.
  const TBitmap& PaintFrame();
  const TBitmap& Frame() const { return FFrame; }
  // Renders and saves the frame as PNG, as the window shows it (transparent outside its
  // region); false (with a message) when it cannot be written.
  bool SaveFrame(const std::string& path, std::string* error = nullptr);

  // --- input routing (window coordinates); the native window's events call these ---
  void MouseDownAt(int x, int y, TMouseButton button, uint32_t shift, int clickCount = 1);
  void MouseUpAt(int x, int y, TMouseButton button, uint32_t shift);
  void MouseMoveAt(int x, int y, uint32_t shift);
  void MouseLeaveWindow();
  void KeyDownEvent(uint16_t key, uint32_t shift);
  void KeyUpEvent(uint16_t key, uint32_t shift);
  void KeyCharEvent(const std::string& text);
  // A wheel turn: offered to the control under the mouse, then to its parents, then to the
  // focused control.
  void MouseWheelAt(int x, int y, int delta, uint32_t shift);

  // The open popup that sees presses and deactivation first (null: none).
  static void SetPopupWatch(TPopupWatch* watch);
  static TPopupWatch* PopupWatch();

  TControl* HoverControl() const { return FHover; }
  TControl* CaptureControl() const { return FCapture; }
  void SetCaptureControl(TControl* control);
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  // Forgets a control that is being removed from the tree (or hidden).
  void ControlGoing(TControl* control);
  // A control was disabled: the keyboard focus leaves it.
  void ControlDisabled(TControl* control);

  // --- keyboard focus ---
  const TKeyStop& KeyFocus() const { return FKeyFocus; }
  // Gives a stop the focus: a windowed control becomes ActiveControl, a windowless stop leaves
  // ActiveControl empty so that the keys come to the form. An empty stop takes the focus away.
  void SetKeyFocus(const TKeyStop& stop);
  // Moves the focus to the next (or previous) stop of the chain, wrapping round, and shows the
  // focus mark from then on.
  void FocusNext(bool forward);
  // Gives the focus to the first stop under container; false when it has none.
  bool FocusFirstIn(TWinControl& container);
  // Whether the keyboard has moved the focus in this window (the focus mark shows).
  bool FocusCues() const { return FFocusCues; }
  // Where the focus mark is now (window coordinates); empty while none shows.
  TRect FocusMarkRect();
  // Draws the focus mark over what is painted; a form that paints its own picture calls it.
  void PaintFocusMark(TPainter& painter);
  // Escape acts as a click on this control (the window's close or No button); null: nothing.
  TControl* CancelControl() const { return FCancelControl; }
  void SetCancelControl(TControl* control) { FCancelControl = control; }
  void Notification(TComponent* component, TOperation operation) override;

  // --- published ---
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle s) { FBorderStyle = s; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition p) { FPosition = p; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle s);
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool on);
  int AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(int v);
  // The window's opacity: AlphaBlendValue while AlphaBlend is on, else opaque.
  int Opacity() const { return FAlphaBlend ? FAlphaBlendValue : 255; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool on) { FKeyPreview = on; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool on) { FScaled = on; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int v) { FTextHeight = v; }
  bool ShowInTaskbar() const { return FShowInTaskbar; }
  void SetShowInTaskbar(bool on);
  // A popup window (a drop-down list): exactly placed, out of the taskbar, and shown without
  // taking the activation from the window that opened it. Set before the window is created.
  bool Popup() const { return FPopup; }
  void SetPopup(bool on) { FPopup = on; }

  // Sends a message through WindowProc.
  void Perform(TFormMessage message);
  // Between an accepted Close and the window going away.
  bool Closing() const { return FClosing; }
  // The form's message procedure: every TFormMessage passes through it. Whoever replaces it
  // hands each message on to the one it replaced (TRdFormWndList does).
  TFormWindowProc WindowProc;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDestroy;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

 protected:
  void Paint(TPainter& painter) override;
  void SetCaption(const std::string& text) override;
  // Where the window first shows (Position rules); the default centres for poScreenCenter.
  virtual void PlaceOnFirstShow();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& action);
  virtual bool CloseQuery();

 private:
  void AttachWindowEvents();
  // Reports a move or resize away from the bounds before a change.
  void BoundsChangedFrom(int left, int top, int width, int height);
  void UpdateHover(TControl* target);
  TControl* RouteTarget(int x, int y);
  // Tab, arrows, Enter, Space and Escape that the focused control left: true when used.
  bool NavigationKeyDown(uint16_t key, uint32_t shift);
  bool NavigationKeyUp(uint16_t key);
  // Asks for a repaint of the old and the new place of the focus mark.
  void FocusMarkChanged();
  void ActivateStop(const TKeyStop& stop);

  std::unique_ptr<TNativeWindow> FWindow;
  TBitmap FFrame;
  bool FDirtyAll{true};
  std::vector<TRect> FDirty;  // the parts the next frame repaints, while not FDirtyAll
  TControl* FHover{nullptr};
  TControl* FCapture{nullptr};
  TWinControl* FActiveControl{nullptr};
  TKeyStop FKeyFocus;
  TKeyStop FSpaceDown;  // the stop Space went down on, clicked when it comes up there
  bool FFocusCues{false};
  TRect FMarkShown;  // the focus mark in the last frame
  TControl* FCancelControl{nullptr};
  TFormBorderStyle FBorderStyle{bsSizeable};
  TPosition FPosition{poDefaultPosOnly};
  TFormStyle FFormStyle{fsNormal};
  bool FAlphaBlend{false};
  int FAlphaBlendValue{255};
  bool FKeyPreview{false};
  bool FScaled{true};
  int FPixelsPerInch{96};
  int FTextHeight{13};
  bool FShowInTaskbar{true};
  bool FPopup{false};
  bool FShownOnce{false};
  bool FClosing{false};
  int FModalLevel{0};
  int FModalResult{mrNone};
  TEventLoop* FModalLoop{nullptr};
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};
