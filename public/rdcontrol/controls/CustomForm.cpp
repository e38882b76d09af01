// TCustomForm: the top-level window. Sections: 1. published properties  2. description loading
// 3. showing, closing, modal  4. native window and painting  5. input routing  6. keyboard focus
#include "public/rdcontrol/controls/CustomForm.h"

#include <algorithm>

#include "platform/EventLoop.h"
#include "platform/Resources.h"
#include "public/rdcontrol/controls/ApplicationHint.h"
#include "public/rdcontrol/controls/ControlClasses.h"
#include "public/rdcontrol/controls/PopupWatch.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/graphics/WindowFrame.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {

// Name tables for the Enum properties in StaticClass below; each default given there is one of
// these values.
const TEnumInfo BorderStyleNames{"TFormBorderStyle",
                                 {{"bsNone", bsNone},
                                  {"bsSingle", bsSingle},
                                  {"bsSizeable", bsSizeable},
                                  {"bsDialog", bsDialog},
                                  {"bsToolWindow", bsToolWindow},
                                  {"bsSizeToolWin", bsSizeToolWin}}};
const TEnumInfo PositionNames{"TPosition",
                              {{"poDesigned", poDesigned},
                               {"poDefault", poDefault},
                               {"poDefaultPosOnly", poDefaultPosOnly},
                               {"poDefaultSizeOnly", poDefaultSizeOnly},
                               {"poScreenCenter", poScreenCenter},
                               {"poDesktopCenter", poDesktopCenter},
                               {"poMainFormCenter", poMainFormCenter},
                               {"poOwnerFormCenter", poOwnerFormCenter}}};
const TEnumInfo FormStyleNames{"TFormStyle",
                               {{"fsNormal", fsNormal},
                                {"fsMDIChild", fsMDIChild},
                                {"fsMDIForm", fsMDIForm},
                                {"fsStayOnTop", fsStayOnTop}}};

// Every live form, so that a modal one can disable the others.
std::vector<TCustomForm*>& LiveForms() {
  // The vector is allocated and never deleted, so a form destroyed during static destruction still
  // finds it alive when its destructor erases itself.
  static auto* forms = new std::vector<TCustomForm*>;  // outlives every static form
  return *forms;
}

// One popup watch is shared by all forms; it is set through SetPopupWatch and is null when none is
// set. Every form reports mouse presses and focus losses to it.
TPopupWatch* GPopupWatch = nullptr;

// The focus mark: a ring this far outside the focused stop, in a blue that shows on the light
// pages and the dark title bar alike, with a white inner line against the stop's own colours.
constexpr int kMarkMargin = 3;
constexpr TColor kMarkColor = 0xE07A1A;  // 0x00BBGGRR: RGB 1A 7A E0
constexpr int kMarkRadius = 4;
// More separate parts than this to repaint are repainted as one.
constexpr size_t kMaxDirtyParts = 8;

// Whether c is control or lies inside it.
bool Within(const TControl* c, const TControl* control) {
  // Walks up the parent chain from c. A null c gives false, and c equal to control gives true at
  // once.
  for (; c; c = c->Parent())
    if (c == control) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Published properties
// ---------------------------------------------------------------------------------------------

const TClassInfo& TCustomForm::StaticClass() {
  // Width and Height are not stored, so a description carries ClientWidth and ClientHeight
  // instead. The last argument of each entry is that property's default; Visible defaults to
  // false, which matches the constructor hiding the form.
  static const TClassInfo info =
      TPropertyTable<TCustomForm>("TCustomForm", &TWinControl::StaticClass())
          .Integer("Width", &TCustomForm::Width, &TCustomForm::SetWidth)
          .NotStored()
          .Integer("Height", &TCustomForm::Height, &TCustomForm::SetHeight)
          .NotStored()
          .Integer("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
          .Integer("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
          .String("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption)
          .Boolean("ParentColor", &TCustomForm::ParentColor, &TCustomForm::SetParentColor, false)
          .Boolean("ParentFont", &TCustomForm::ParentFont, &TCustomForm::SetParentFont, false)
          .Enum("BorderStyle", BorderStyleNames, &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                bsSizeable)
          .Enum("Position", PositionNames, &TCustomForm::Position, &TCustomForm::SetPosition,
                poDefaultPosOnly)
          .Enum("FormStyle", FormStyleNames, &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, fsNormal)
          .Boolean("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend, false)
          .Integer("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue, 255)
          .Boolean("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false)
          .Boolean("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled, true)
          .Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch, 96)
          .Integer("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight, 13)
          .Boolean("ShowInTaskbar", &TCustomForm::ShowInTaskbar, &TCustomForm::SetShowInTaskbar, true)
          .Boolean("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible, false)
          .Event("OnCreate")
          .Event("OnShow")
          .Event("OnHide")
          .Event("OnActivate")
          .Event("OnClose")
          .Event("OnCloseQuery")
          .Event("OnDestroy")
          .Event("OnResize")
          .Build();
  return info;
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  RegisterControlClasses();  // a description read into this form finds the classes it names
  InitBounds(0, 0, 320, 240);
  // A form keeps its own font instead of following a parent's.
  SetParentFont(false);
  SetColor(clBtnFace);
  // The base setter is called directly so that construction creates no native window and fires no
  // show events; TCustomForm::SetVisible would call HandleNeeded.
  TControl::SetVisible(false);
  // Registered in LiveForms so that a modal form can disable it and RedrawAll can repaint it; the
  // destructor removes it again.
  LiveForms().push_back(this);
}

TCustomForm::~TCustomForm() {
  // The window procedure gets Destroyed while the form is still whole. WindowProc is then cleared,
  // so the rest of the teardown sends no messages.
  Perform(TFormMessage::Destroyed);
  WindowProc = nullptr;
  *FAlive = false;
  if (OnDestroy) OnDestroy(this);
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  // A form destroyed while its own modal loop runs ends that loop with mrCancel, so ShowModal can
  // return.
  if (FModalLevel && FModalLoop) FModalLoop->Quit(mrCancel);
  if (TApplicationHint* hint = TApplicationHint::Existing()) hint->ControlGoing(this);
  SetStateFlag(csDestroying, true);
  // These pointers into the control tree are cleared after csDestroying is set and before the base
  // class tears down the children.
  FHover = FCapture = nullptr;
  FActiveControl = nullptr;
  FKeyFocus = FSpaceDown = {};
  FCancelControl = nullptr;
}

// ---------------------------------------------------------------------------------------------
// 2. Description loading
// ---------------------------------------------------------------------------------------------

void TCustomForm::LoadDescription(std::string_view text) {
  // The text is read with this form as its root; the constructor has already registered the
  // classes the text can name.
  TFormReader::ReadRoot(*this, text);
}

bool TCustomForm::LoadDescriptionResource(std::string_view name) {
  std::string_view text = FindResource(name);
  // An empty lookup result counts as no resource, so nothing is loaded and the call returns false.
  if (text.empty()) return false;
  LoadDescription(text);
  return true;
}

// ---------------------------------------------------------------------------------------------
// 3. Showing, closing, modal
// ---------------------------------------------------------------------------------------------

void TCustomForm::Show() {
  SetVisible(true);
}

void TCustomForm::Hide() {
  SetVisible(false);
}

void TCustomForm::SetVisible(bool visible) {
  // A call with the current state does nothing, so Show on a form that is already shown fires no
  // second OnShow.
  if (visible == Visible()) return;
  if (visible) {
    // The native window is created before the first show so that placement and painting have a
    // target.
    HandleNeeded();
    // Placement runs on the first show only; later shows keep whatever bounds the form has then.
    if (!FShownOnce) {
      FShownOnce = true;
      PlaceOnFirstShow();
    }
    // The flag is set before OnShow and Showing, so handlers see Visible() true. The frame is
    // painted before the native window appears, so its first contents are already drawn.
    TControl::SetVisible(true);
    DoShow();
    Perform(TFormMessage::Showing);
    if (FWindow) {
      PaintFrame();
      FWindow->Show(!FPopup);
    }
    Perform(TFormMessage::Shown);
  } else {
    // On hide the flag clears first; then the hint forgets the form, the native window hides, and
    // Hidden and OnHide follow in that order.
    TControl::SetVisible(false);
    if (TApplicationHint* hint = TApplicationHint::Existing()) hint->ControlGoing(this);
    if (FWindow) FWindow->Hide();
    Perform(TFormMessage::Hidden);
    if (OnHide) OnHide(this);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::PlaceOnFirstShow() {
  // Only the four centring positions move the form, and all four centre it on the primary monitor.
  // For example, a monitor at 0,0 sized 1920x1080 and a 320x240 form give left (1920-320)/2 = 800
  // and top (1080-240)/2 = 420.
  if (FPosition != poScreenCenter && FPosition != poDesktopCenter && FPosition != poMainFormCenter &&
      FPosition != poOwnerFormCenter)
    return;
  TMonitorInfo monitor = TWindowSystem::Current().PrimaryMonitor();
  SetBounds(monitor.Bounds.Left + (monitor.Bounds.Width - Width()) / 2,
            monitor.Bounds.Top + (monitor.Bounds.Height - Height()) / 2, Width(), Height());
}

// canClose starts true, so a form without an OnCloseQuery handler always allows the close.
bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

bool TCustomForm::Close() {
  // The weak flag catches a handler that frees the form. After each handler, an expired flag stops
  // the close at once, without touching any member.
  std::weak_ptr<bool> alive = FAlive;
  if (!CloseQuery() || alive.expired()) return false;
  // caHide is the default action; OnClose can change it to caNone to cancel, to caMinimize or to
  // caFree.
  TCloseAction action = caHide;
  DoClose(action);
  if (alive.expired() || action == caNone) return false;
  // A modal form ends its loop before the action is carried out. A close with no result set
  // reports mrCancel.
  if (FModalLevel) {
    if (FModalResult == mrNone) FModalResult = mrCancel;
    if (FModalLoop) FModalLoop->Quit(FModalResult);
  }
  // Minimizing leaves the form visible and skips both the Closing message and the hide.
  if (action == caMinimize) {
    if (FWindow) FWindow->Minimize();
    return true;
  }
  // FClosing is true while Closing is sent and the form hides, so code run in between can tell a
  // close from a plain hide.
  FClosing = true;
  Perform(TFormMessage::Closing);
  Hide();
  if (alive.expired()) return true;
  FClosing = false;
  // With caFree the form is released only after it is hidden.
  if (action == caFree) Release();
  return true;
}

void TCustomForm::Perform(TFormMessage message) {
  // A copy: a procedure may put back the one it replaced while it runs.
  if (TFormWindowProc proc = WindowProc) proc(message);
}

// Disables every live form that has an enabled native window, except one. It returns only the
// windows it disabled, so that EnableForms re-enables exactly these and leaves forms that were
// already disabled alone.
std::vector<TNativeWindow*> TCustomForm::DisableForms(const TCustomForm* except) {
  std::vector<TNativeWindow*> disabled;
  for (TCustomForm* f : LiveForms())
    if (f != except && f->FWindow && f->FWindow->Enabled()) {
      f->FWindow->SetEnabled(false);
      disabled.push_back(f->FWindow.get());
    }
  return disabled;
}

void TCustomForm::RedrawAll() {
  for (TCustomForm* f : LiveForms())
    if (f->FWindow && f->Visible() && !f->IsDestroying()) f->PaintFrame();
}

void TCustomForm::EnableForms(const std::vector<TNativeWindow*>& windows) {
  // A form may have been freed meanwhile: only the live ones are touched.
  for (TCustomForm* f : LiveForms())
    if (f->FWindow && std::find(windows.begin(), windows.end(), f->FWindow.get()) != windows.end())
      f->FWindow->SetEnabled(true);
}

int TCustomForm::ShowModal() {
  // Cleared first, so that a result left over from an earlier modal run does not end this one at
  // once.
  FModalResult = mrNone;
  const std::vector<TNativeWindow*> disabled = DisableForms(this);
  std::weak_ptr<bool> alive = FAlive;
  TEventLoop* loop = &TEventLoop::Main();
  FModalLoop = loop;
  // FModalLevel counts nested modal runs of this form. Close and SetModalResult quit the loop only
  // while it is non-zero.
  ++FModalLevel;
  Show();
  // An OnShow handler may already have set a result and closed the form; in that case the loop is
  // not entered at all.
  int result = FModalResult;
  // Exec returns the value passed to Quit, for example by Close or by the destructor.
  if (FModalResult == mrNone) result = loop->Exec();
  // Other forms are re-enabled even if this form was freed, because the list holds native window
  // pointers that are checked against the live forms.
  EnableForms(disabled);
  // The form may have been freed by a handler while the loop ran.
  if (alive.expired()) return result;
  --FModalLevel;
  FModalLoop = nullptr;
  if (Visible()) Hide();
  // A result set on the form wins. If the loop was quit while the result was still mrNone, the
  // value from Exec is returned.
  return FModalResult != mrNone ? FModalResult : result;
}

void TCustomForm::SetModalResult(int result) {
  FModalResult = result;
  // Setting a result on a shown modal form closes it. If CloseQuery or OnClose refuses the close,
  // the result goes back to mrNone and the loop keeps running.
  if (result != mrNone && FModalLevel && Visible()) {
    if (!Close()) FModalResult = mrNone;
  }
}

void TCustomForm::Release() {
  // The form hides first, so the hide messages and events run before the base class release.
  if (Visible()) Hide();
  TComponent::Release();
}

// ---------------------------------------------------------------------------------------------
// 4. Native window and painting
// ---------------------------------------------------------------------------------------------

TNativeWindow& TCustomForm::HandleNeeded() {
  // The native window is created lazily, once; later calls return the existing window.
  if (FWindow) return *FWindow;
  TWindowParams params;
  params.Bounds = {Left(), Top(), Width(), Height()};
  params.Title = Caption();
  params.Topmost = FFormStyle == fsStayOnTop;
  params.ShowInTaskbar = FShowInTaskbar;
  // AlphaBlend is passed in the creation parameters. Turning AlphaBlend on later through
  // SetAlphaBlend only changes the opacity.
  params.Transparent = FAlphaBlend;
  params.Popup = FPopup;
  FWindow = TWindowSystem::Current().CreateNativeWindow(params);
  AttachWindowEvents();
  // Only an opacity other than 255 is pushed to the new window.
  if (Opacity() != 255) FWindow->SetOpacity(Opacity());
  // Created is sent after the callbacks are attached, so a window procedure can already use the
  // native window.
  Perform(TFormMessage::Created);
  return *FWindow;
}

void TCustomForm::AttachWindowEvents() {
  TNativeWindow& w = *FWindow;
  w.OnPaint = [this] { PaintFrame(); };
  w.OnMouseDown = [this](const TMouseEvent& e) { MouseDownAt(e.X, e.Y, e.Button, e.Shift, e.ClickCount); };
  w.OnMouseUp = [this](const TMouseEvent& e) { MouseUpAt(e.X, e.Y, e.Button, e.Shift); };
  w.OnMouseMove = [this](const TMouseEvent& e) { MouseMoveAt(e.X, e.Y, e.Shift); };
  w.OnMouseLeave = [this] { MouseLeaveWindow(); };
  w.OnMouseWheel = [this](const TMouseEvent& e) { MouseWheelAt(e.X, e.Y, e.WheelDelta, e.Shift); };
  w.OnKeyDown = [this](const TKeyEvent& e) { KeyDownEvent(e.Key, e.Shift); };
  w.OnKeyUp = [this](const TKeyEvent& e) { KeyUpEvent(e.Key, e.Shift); };
  w.OnKeyChar = [this](const TKeyEvent& e) { KeyCharEvent(e.Text); };
  w.OnCloseRequest = [this] { Close(); };
  // Bounds changed by the platform go to the base SetBounds rather than TCustomForm::SetBounds, so
  // they are not pushed back to the window. Moved and Resized are still sent.
  w.OnBoundsChanged = [this](const TWindowRect& r) {
    const int left = Left(), top = Top(), width = Width(), height = Height();
    TControl::SetBounds(r.Left, r.Top, r.Width, r.Height);
    BoundsChangedFrom(left, top, width, height);
  };
  w.OnFocusChanged = [this](bool focused) {
    // On focus loss the popup watch is told first. On focus gain, OnActivate fires before the
    // Activated message.
    if (!focused && GPopupWatch) GPopupWatch->WatchedDeactivate();
    if (focused && OnActivate) OnActivate(this);
    Perform(focused ? TFormMessage::Activated : TFormMessage::Deactivated);
  };
  w.OnMinimizedChanged = [this](bool minimized) {
    Perform(minimized ? TFormMessage::Minimized : TFormMessage::Restored);
  };
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  // The old bounds are kept so that Moved or Resized can be sent afterwards. The native window is
  // updated only when its bounds differ from the new ones, which are read back after the base
  // setter.
  const int oldLeft = Left(), oldTop = Top(), oldWidth = Width(), oldHeight = Height();
  TControl::SetBounds(left, top, width, height);
  if (FWindow) {
    TWindowRect r{Left(), Top(), Width(), Height()};
    if (!(FWindow->Bounds() == r)) FWindow->SetBounds(r);
  }
  BoundsChangedFrom(oldLeft, oldTop, oldWidth, oldHeight);
}

void TCustomForm::BoundsChangedFrom(int left, int top, int width, int height) {
  // Moved and Resized are decided separately; a move together with a resize sends both, with Moved
  // first.
  if (left != Left() || top != Top()) Perform(TFormMessage::Moved);
  if (width != Width() || height != Height()) Perform(TFormMessage::Resized);
}

void TCustomForm::SetAlphaBlend(bool on) {
  if (on == FAlphaBlend) return;
  FAlphaBlend = on;
  if (FWindow) FWindow->SetOpacity(Opacity());
  Perform(TFormMessage::OpacityChanged);
}

void TCustomForm::SetAlphaBlendValue(int v) {
  // Clamps the value to 0..255, so -5 becomes 0 and 300 becomes 255. An unchanged value sends no
  // message.
  v = v < 0 ? 0 : v > 255 ? 255 : v;
  if (v == FAlphaBlendValue) return;
  FAlphaBlendValue = v;
  if (FWindow) FWindow->SetOpacity(Opacity());
  Perform(TFormMessage::OpacityChanged);
}

void TCustomForm::SetCaption(const std::string& text) {
  TControl::SetCaption(text);
  if (FWindow) FWindow->SetTitle(text);
}

void TCustomForm::SetFormStyle(TFormStyle s) {
  FFormStyle = s;
  if (FWindow) FWindow->SetTopmost(s == fsStayOnTop);
}

void TCustomForm::SetShowInTaskbar(bool on) {
  FShowInTaskbar = on;
  if (FWindow) FWindow->SetShowInTaskbar(on);
}

// A full repaint replaces any list of parts. The dirty state is kept even when the window is not
// asked yet because the form is hidden or being destroyed.
void TCustomForm::Invalidate() {
  FDirtyAll = true;
  FDirty.clear();
  if (FWindow && Visible() && !IsDestroying()) FWindow->Invalidate();
}

void TCustomForm::InvalidateRect(const TRect& r) {
  // The part is clipped to the client area; a part with no overlap asks for nothing.
  const TRect part = r.Intersect(ClientRect());
  if (part.IsEmpty()) return;
  // Up to kMaxDirtyParts parts are kept separately, and nothing is added while a full repaint is
  // pending. A further part merges with all the kept ones into one bounding rectangle; for
  // example, with 8 parts held, a ninth leaves a single part that is the union of all nine.
  if (!FDirtyAll && FDirty.size() < kMaxDirtyParts) {
    FDirty.push_back(part);
  } else if (!FDirtyAll) {
    TRect all = part;
    for (const TRect& d : FDirty) all = all.Union(d);
    FDirty = {all};
  }
  if (FWindow && Visible() && !IsDestroying()) FWindow->Invalidate();
}

void TCustomForm::Paint(TPainter& painter) {
  TColor c = Color();
  // clNone and clDefault leave the background unfilled.
  if (c != clNone && c != clDefault) painter.FillRect(ClientRect(), c);
}

const TBitmap& TCustomForm::PaintFrame() {
  // A partial repaint needs a frame of the current size that already holds a picture; in any other
  // case the whole frame is redrawn.
  const bool sameSize = FFrame.Width() == Width() && FFrame.Height() == Height() && !FFrame.Empty();
  if (sameSize && !FDirtyAll && !FDirty.empty()) {
    // Only the parts asked for: the rest of the frame is still what it was.
    for (const TRect& part : FDirty) {
      // Each part gets its own painter clipped to it, and the whole tree and the focus mark are
      // painted through that clip.
      TPainter painter(FFrame);
      painter.SetClip(part);
      painter.Clear(part);
      PaintTree(painter);
      PaintFocusMark(painter);
    }
  } else {
    // A size change reallocates the frame; at the same size the frame is filled with 0 before a
    // full repaint. A form with zero size ends up with an empty frame and nothing is painted.
    if (!sameSize)
      FFrame.SetSize(Width(), Height());
    else
      FFrame.Fill(0);
    if (!FFrame.Empty()) {
      TPainter painter(FFrame);
      PaintTree(painter);
      PaintFocusMark(painter);
    }
  }
  // Records where the mark is now, so that FocusMarkChanged can invalidate this place when the
  // mark moves.
  FMarkShown = FocusMarkRect();
  FDirtyAll = false;
  FDirty.clear();
  // The bitmap is handed to the window after partial paints as well as full ones.
  if (FWindow) ShowBitmapInWindow(*FWindow, FFrame);
  return FFrame;
}

bool TCustomForm::SaveFrame(const std::string& path, std::string* error) {
  // The frame is painted first so the saved picture is current, even for a form without a native
  // window.
  PaintFrame();
  if (FFrame.Empty()) {
    if (error) *error = "the window has no size";
    return false;
  }
  // With a window, the picture is what the window shows (its region cuts the corners off).
  if (FWindow) return SaveWindowFrame(*FWindow, path, error);
  return TPngCodec::SaveToFile(FFrame, path, {}, error);
}

// ---------------------------------------------------------------------------------------------
// 5. Input routing
// ---------------------------------------------------------------------------------------------

TControl* TCustomForm::RouteTarget(int x, int y) {
  // A point over no child goes to the form itself, so the route target is never null.
  TControl* c = ControlAtPos({x, y});
  return c ? c : this;
}

void TCustomForm::UpdateHover(TControl* target) {
  // Nothing fires while the pointer stays over the same control.
  if (target == FHover) return;
  TControl* old = FHover;
  FHover = target;
  if (old) old->HandleMouseLeave();
  // A leave handler may have moved the hover already (a control hid itself).
  if (FHover == target && target) target->HandleMouseEnter();
}

void TCustomForm::SetCaptureControl(TControl* control) {
  FCapture = control;
  // Native mouse capture follows the control capture, so the window keeps getting mouse events
  // while a control holds it.
  if (FWindow) FWindow->SetMouseCapture(control != nullptr);
}

void TCustomForm::SetPopupWatch(TPopupWatch* watch) {
  GPopupWatch = watch;
}

TPopupWatch* TCustomForm::PopupWatch() {
  return GPopupWatch;
}

void TCustomForm::MouseDownAt(int x, int y, TMouseButton button, uint32_t shift, int clickCount) {
  // Any press cancels the application hint first.
  TApplicationHint::Instance().Cancel();
  if (GPopupWatch) {
    // The watch may close a popup, even this form: the press goes on only while it lives.
    std::weak_ptr<bool> alive = FAlive;
    // The watch gets the point offset by the form's position, the same offset MouseMoveAt gives
    // the hint.
    GPopupWatch->WatchedMouseDown(Left() + x, Top() + y);
    if (alive.expired() || !Visible()) return;
  }
  // A held capture keeps getting presses, but hover still follows the point.
  TControl* target = FCapture ? FCapture : RouteTarget(x, y);
  UpdateHover(RouteTarget(x, y));
  if (target->IsWindowed()) {
    auto* w = static_cast<TWinControl*>(target);
    // A press focuses a windowed target that is a tab stop and can take focus. Presses on the form
    // itself or on windowless controls leave the focus as it is.
    if (w != this && w->TabStop() && w->CanFocus()) w->SetFocus();
  }
  // The target captures the mouse, so moves and the release go to it even outside its bounds.
  SetCaptureControl(target);
  TPoint local = target->WindowToClient({x, y});
  target->HandleMouseDown(button, shift, local.X, local.Y, clickCount);
}

void TCustomForm::MouseUpAt(int x, int y, TMouseButton button, uint32_t shift) {
  TControl* target = FCapture ? FCapture : RouteTarget(x, y);
  // Capture ends before the handler runs; the release still goes to the control that held the
  // capture.
  SetCaptureControl(nullptr);
  TPoint local = target->WindowToClient({x, y});
  target->HandleMouseUp(button, shift, local.X, local.Y);
  // Hover is worked out again after the release, because the pointer may now rest over a different
  // control. This is skipped when the handler started destroying the form.
  if (!IsDestroying()) UpdateHover(RouteTarget(x, y));
}

void TCustomForm::MouseMoveAt(int x, int y, uint32_t shift) {
  // Hover tracks what is under the pointer even during capture, while the move itself goes to the
  // captured control.
  TControl* under = RouteTarget(x, y);
  UpdateHover(under);
  TControl* target = FCapture ? FCapture : under;
  TPoint local = target->WindowToClient({x, y});
  target->HandleMouseMove(shift, local.X, local.Y);
  // The pointer shape comes from the control that gets the move, so a captured control keeps its
  // cursor while dragged over others.
  if (FWindow) FWindow->SetCursor(target->ShownCursor());
  // No hint follows the pointer while a button holds it; the control may be gone after its event.
  if (!FCapture && !IsDestroying() && FHover == under)
    TApplicationHint::Instance().MouseMoved(under, under->WindowToClient({x, y}), {Left() + x, Top() + y});
}

void TCustomForm::MouseLeaveWindow() {
  // During capture the hover stays, because the captured control still gets events outside the
  // window.
  if (!FCapture) UpdateHover(nullptr);
  if (TApplicationHint* hint = TApplicationHint::Existing()) hint->Leave();
}

void TCustomForm::MouseWheelAt(int x, int y, int delta, uint32_t shift) {
  // The turn is offered from the control under the pointer up through its parents, each in its own
  // client coordinates, until one uses it or the chain ends.
  for (TControl* c = RouteTarget(x, y); c; c = c->Parent()) {
    const TPoint local = c->WindowToClient({x, y});
    if (c->MouseWheel(delta, shift, local.X, local.Y)) return;
  }
  // A turn nobody used goes to the focused windowed control, unless that control is the form
  // itself.
  if (FActiveControl && FActiveControl != this) {
    const TPoint local = FActiveControl->WindowToClient({x, y});
    FActiveControl->MouseWheel(delta, shift, local.X, local.Y);
  }
}

void TCustomForm::KeyDownEvent(uint16_t key, uint32_t shift) {
  if (TApplicationHint* hint = TApplicationHint::Existing()) hint->Cancel();
  std::weak_ptr<bool> alive = FAlive;
  // With KeyPreview the form sees the key first and can consume it by setting it to 0. A form
  // freed by a handler stops here.
  if (FKeyPreview) HandleKeyDown(key, shift);
  if (key == 0 || alive.expired()) return;
  // Otherwise the focused windowed control gets the key. The form handles it only when no other
  // control is focused and it has not already previewed the key, so it never sees a key twice.
  if (FActiveControl && FActiveControl != this)
    FActiveControl->HandleKeyDown(key, shift);
  else if (!FKeyPreview)
    HandleKeyDown(key, shift);
  // Tab, arrow, Enter, Space and Escape navigation runs only for a key that no handler consumed.
  if (key != 0 && !alive.expired()) NavigationKeyDown(key, shift);
}

void TCustomForm::KeyUpEvent(uint16_t key, uint32_t shift) {
  std::weak_ptr<bool> alive = FAlive;
  if (FKeyPreview) HandleKeyUp(key, shift);
  if (key == 0 || alive.expired()) return;
  if (FActiveControl && FActiveControl != this)
    FActiveControl->HandleKeyUp(key, shift);
  else if (!FKeyPreview)
    HandleKeyUp(key, shift);
  if (key != 0 && !alive.expired()) NavigationKeyUp(key);
}

void TCustomForm::KeyCharEvent(const std::string& text) {
  std::string key = text;
  // Typed text follows the same order, preview first and then the focused control; a handler
  // clears the string to drop it.
  if (FKeyPreview) HandleKeyPress(key);
  if (key.empty()) return;
  if (FActiveControl && FActiveControl != this)
    FActiveControl->HandleKeyPress(key);
  else if (!FKeyPreview)
    HandleKeyPress(key);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // Choosing the same control again resets the key stop to its first place and updates the mark,
  // without Exit or Enter events.
  if (control == FActiveControl) {
    if (control && !(FKeyFocus == TKeyStop{control, 0})) {
      FKeyFocus = {control, 0};
      FocusMarkChanged();
    }
    return;
  }
  TWinControl* old = FActiveControl;
  FActiveControl = control;
  FKeyFocus = control ? TKeyStop{control, 0} : TKeyStop{};
  // A pending Space press is dropped, so releasing Space cannot click the newly focused control.
  FSpaceDown = {};
  // Exit fires on the old control before Enter on the new one, and both run after the fields
  // already name the new control.
  if (old) old->DoExit();
  if (control) control->DoEnter();
  FocusMarkChanged();
}

void TCustomForm::ControlGoing(TControl* control) {
  if (TApplicationHint* hint = TApplicationHint::Existing()) hint->ControlGoing(control);
  // Every pointer that names the departing control, or a control inside it, is cleared.
  auto inside = [control](TControl* c) { return Within(c, control); };
  if (FHover && inside(FHover)) {
    TControl* old = FHover;
    FHover = nullptr;
    // The leave event fires only for a control that is not being destroyed.
    if (!old->IsDestroying()) old->HandleMouseLeave();
  }
  if (FCapture && inside(FCapture)) SetCaptureControl(nullptr);
  // The active control is cleared directly, without DoExit; the key stop is handled separately
  // below.
  if (FActiveControl && inside(FActiveControl)) FActiveControl = nullptr;
  if (FSpaceDown.Control && inside(FSpaceDown.Control)) FSpaceDown = {};
  if (FKeyFocus.Control && inside(FKeyFocus.Control)) {
    FKeyFocus = {};
    FocusMarkChanged();
  }
}

// ---------------------------------------------------------------------------------------------
// 6. Keyboard focus
// ---------------------------------------------------------------------------------------------

void TCustomForm::ControlDisabled(TControl* control) {
  // A disabled control, or any control inside a disabled one, loses the key focus and any pending
  // Space press. Hover and capture stay as they are.
  auto inside = [control](TControl* c) { return Within(c, control); };
  if (FSpaceDown.Control && inside(FSpaceDown.Control)) FSpaceDown = {};
  if (!FKeyFocus.Control || !inside(FKeyFocus.Control)) return;
  // The active control is cleared only when it is the focused stop itself.
  if (FActiveControl == FKeyFocus.Control) FActiveControl = nullptr;
  FKeyFocus = {};
  FocusMarkChanged();
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Forgets the cancel control when that component is removed, so that Escape cannot reach it
  // afterwards.
  if (operation == opRemove && component == FCancelControl) FCancelControl = nullptr;
}

void TCustomForm::SetKeyFocus(const TKeyStop& stop) {
  // A windowed stop other than the form goes through SetActiveControl, which also sets the key
  // stop to that control's first place.
  if (stop.Control && stop.Control->IsWindowed() && stop.Control != this) {
    SetActiveControl(static_cast<TWinControl*>(stop.Control));
    return;
  }
  if (stop == FKeyFocus) return;
  // For a windowless stop, the active windowed control is cleared first, which fires its Exit. A
  // stop that names the form means no stop at all.
  SetActiveControl(nullptr);
  FKeyFocus = stop.Control == this ? TKeyStop{} : stop;
  FSpaceDown = {};
  FocusMarkChanged();
}

void TCustomForm::FocusNext(bool forward) {
  // Keyboard navigation turns the focus mark on, and it stays on after that.
  FFocusCues = true;
  // If the current stop is no longer available, the search starts again from the beginning of the
  // chain.
  const TKeyStop from = TFocusChain::Available(FKeyFocus) ? FKeyFocus : TKeyStop{};
  if (TKeyStop to = TFocusChain::Next(*this, from, forward)) SetKeyFocus(to);
  // This runs even when no next stop was found, so the cues just turned on show the mark of the
  // current stop.
  FocusMarkChanged();
}

bool TCustomForm::FocusFirstIn(TWinControl& container) {
  const std::vector<TKeyStop> chain = TFocusChain::Build(container);
  // Fails when the container has no stops or its first stop is not available.
  if (chain.empty() || !TFocusChain::Available(chain.front())) return false;
  SetKeyFocus(chain.front());
  return true;
}

TRect TCustomForm::FocusMarkRect() {
  // The mark is empty until keyboard navigation turns the cues on, and also while the focused stop
  // is unavailable.
  if (!FFocusCues || !TFocusChain::Available(FKeyFocus)) return {};
  const TPoint at = FKeyFocus.Control->ClientToWindow({0, 0});
  const TRect stop = FKeyFocus.Control->KeyStopRect(FKeyFocus.Index).Offset(at.X, at.Y);
  // The stop rectangle in window coordinates is grown by kMarkMargin on each side and clipped to
  // the client area. For example, a 50x20 stop at window 10,10 gives a mark from 7,7 to 63,33.
  return stop.Inflate(kMarkMargin, kMarkMargin).Intersect(ClientRect());
}

void TCustomForm::PaintFocusMark(TPainter& painter) {
  const TRect mark = FocusMarkRect();
  if (mark.IsEmpty()) return;
  painter.DrawRoundRect(mark, kMarkRadius, kMarkColor, 2);
  painter.DrawRoundRect(mark.Inflate(-2, -2), kMarkRadius - 1, clWhite, 1);
}

void TCustomForm::FocusMarkChanged() {
  // Nothing is repainted while the form is being destroyed.
  if (IsDestroying()) return;
  const TRect now = FocusMarkRect();
  // The old and new places are invalidated only when the mark moved; InvalidateRect ignores the
  // empty rectangle of a hidden mark.
  if (now == FMarkShown) return;
  InvalidateRect(FMarkShown);
  InvalidateRect(now);
}

void TCustomForm::ActivateStop(const TKeyStop& stop) {
  // A stop that is not effectively enabled does nothing.
  if (stop.Control && stop.Control->EffectivelyEnabled()) stop.Control->KeyStopClick(stop.Index);
}

bool TCustomForm::NavigationKeyDown(uint16_t key, uint32_t shift) {
  // windowedFocus means a windowed control other than the form has the focus; stopFocus means that
  // otherwise an available windowless stop is focused.
  const bool windowedFocus = FActiveControl && FActiveControl != this;
  const bool stopFocus = !windowedFocus && TFocusChain::Available(FKeyFocus);
  const bool plain = !(shift & (ssShift | ssCtrl | ssAlt));
  switch (key) {
    case VK_TAB:
      // Tab with Ctrl or Alt is not handled here; Shift+Tab moves backwards.
      if (shift & (ssCtrl | ssAlt)) return false;
      FocusNext(!(shift & ssShift));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // A windowed control keeps its arrows (the caret, the combo box's items).
      if (windowedFocus || !plain) return false;
      // Right and Down move forward, and Left and Up move back.
      FocusNext(key == VK_RIGHT || key == VK_DOWN);
      return true;
    case VK_RETURN:
      if (!stopFocus || !plain) return false;
      ActivateStop(FKeyFocus);
      return true;
    case VK_SPACE:
      if (!stopFocus || !plain) return false;
      // Space only arms the stop here; the click comes on release in NavigationKeyUp, as with a
      // mouse click.
      FSpaceDown = FKeyFocus;
      return true;
    case VK_ESCAPE:
      // Escape clicks the cancel control's first stop, whatever control has the focus.
      if (!FCancelControl || !plain) return false;
      ActivateStop({FCancelControl, 0});
      return true;
    default:
      return false;
  }
}

bool TCustomForm::NavigationKeyUp(uint16_t key) {
  // Only the release of a Space press that was armed here is consumed.
  if (key != VK_SPACE || !FSpaceDown) return false;
  const TKeyStop down = FSpaceDown;
  FSpaceDown = {};
  // The click fires only if the focus stayed on the armed stop and that stop is still available.
  if (down == FKeyFocus && TFocusChain::Available(down)) ActivateStop(down);
  return true;
}
