#pragma once
#include <xcb/xcb.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

class TX11WindowSystem;
class TX11FramePresenter;

// A borderless top-level X window showing the frames it is given. Window-manager requests
// (move, minimise, activation, states) go through the EWMH client messages; without a window
// manager the window does what it can itself (it moves with the pointer, minimising unmaps it).
class TX11Window : public TNativeWindow {
 public:
  ~TX11Window() override;

  TWindowRect Bounds() const override { return FBounds; }
  void SetBounds(const TWindowRect& bounds) override;
  void SetTitle(const std::string& title) override;
  std::string Title() const override { return FTitle; }
  void Show(bool activate = true) override;
  void Hide() override;
  bool Visible() const override { return FVisible; }
  void SetTopmost(bool topmost) override;
  void SetShowInTaskbar(bool show) override;
  void SetEnabled(bool enabled) override { FEnabled = enabled; }
  bool Enabled() const override { return FEnabled; }
  void Minimize() override;
  void Restore() override;
  bool Minimized() const override { return FMinimized; }
  void Activate() override;
  bool Active() const override;
  void SetFrame(const void* pixels, int width, int height, size_t stride, TFramePixelFormat format) override;
  bool GrabFrame(std::vector<uint8_t>& rgba, int& width, int& height) const override;
  void Invalidate() override;
  void StartSystemMove(int screenX, int screenY) override;
  void SetCursor(TCursor cursor) override;
  void SetMouseCapture(bool capture) override;
  void SetOpacity(int opacity) override;
  void SetRegion(const std::vector<TWindowRect>& rects) override;
  void ClearRegion() override;
  void SetInputPassThrough(bool passThrough) override;
  void RestackBelow(const TNativeWindow& other) override;

  xcb_window_t Id() const { return FId; }
  bool Argb() const { return FArgb; }

 private:
  friend class TX11WindowSystem;
  TX11Window(TX11WindowSystem* system, const TWindowParams& params);

  void WriteStaticProperties();
  void WriteNormalHints();
  void WriteStateProperty();
  void ChangeState(bool add, xcb_atom_t state);
  void SendToRoot(xcb_atom_t type, uint32_t d0, uint32_t d1 = 0, uint32_t d2 = 0, uint32_t d3 = 0,
                  uint32_t d4 = 0);
  void SetMinimized(bool minimized);
  void PaintNow();
  // The window's ancestor that is a child of the root (its frame under a reparenting manager).
  xcb_window_t TopLevelId() const;

  // Event handlers, called by the window system.
  void HandleConfigure(int x, int y, int width, int height);
  void HandleMapped(bool mapped);
  void HandleExpose(const TWindowRect& rect);
  void HandleWmState();
  void HandleFocus(bool focused);

  TX11WindowSystem* FSystem;
  xcb_window_t FId{0};
  xcb_window_t FTransientFor{0};
  xcb_colormap_t FColormap{0};  // own colormap of the 32-bit visual
  bool FArgb{false};
  TWindowRect FBounds;
  std::string FTitle;
  bool FVisible{false};
  bool FMapped{false};
  bool FTopmost{false};
  bool FPopup{false};  // override-redirect: the window manager leaves it alone
  bool FShowInTaskbar{true};
  bool FEnabled{true};
  bool FMinimized{false};
  bool FModal{false};
  bool FActivateOnMap{false};
  bool FCaptured{false};
  bool FPaintPending{false};
  bool FShownOnScreen{false};
  TCursor FCursor{crDefault};
  int FFrameWidth{0};
  int FFrameHeight{0};
  std::vector<uint8_t> FFrame;  // RGBA premultiplied, tightly packed
  bool FHasRegion{false};       // the shape the server was given (GrabFrame leaves out the rest)
  std::vector<TWindowRect> FRegion;
  std::vector<uint8_t> FNextFrame;  // the previous frame's buffer, reused for the next one
  std::unique_ptr<TX11FramePresenter> FPresenter;
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};
