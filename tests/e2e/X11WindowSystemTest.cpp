// The X11 window system against a real X server: each test starts its own Xvfb (a display
// number the server picks), reaches it through CreateWindowSystem as the installer does, and acts
// on it with xprop and xdotool (XTEST input, as from a keyboard and mouse).
#include "tests/e2e/XvfbTest.h"

namespace {

TEST_F(TXvfbTest, DpiComesFromXftDpiElseFromTheScreenSize) {
  StartServer({"-dpi", "144"});
  Connect();
  EXPECT_EQ(FWindows->Dpi(), 144);
  FWindows.reset();
  Run("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$(printf "
      "'Xft.antialias:\\t1\\nXft.dpi:\\t120\\n')\"");
  Connect();
  EXPECT_EQ(FWindows->Dpi(), 120);
}

TEST_F(TXvfbTest, PrimaryMonitorWithTheDesktopsWorkArea) {
  StartServer();
  Connect();
  TMonitorInfo monitor = FWindows->PrimaryMonitor();
  EXPECT_EQ(monitor.Bounds, (TWindowRect{0, 0, 1280, 800}));
  EXPECT_EQ(monitor.WorkArea, monitor.Bounds);
  // A panel of 30 pixels at the top on the first desktop, none on the second, which is current.
  Run("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 30, 1280, 770, 0, 0, 1280, 800'");
  EXPECT_EQ(FWindows->PrimaryMonitor().WorkArea, (TWindowRect{0, 30, 1280, 770}));
  Run("xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 1");
  EXPECT_EQ(FWindows->PrimaryMonitor().WorkArea, (TWindowRect{0, 0, 1280, 800}));
}

TEST_F(TXvfbTest, BorderlessTopmostWindowWithoutTaskbarEntry) {
  StartServer();
  Connect();
  TWindowParams params;
  params.Bounds = {10, 20, 300, 120};
  params.Title = "Notice \u00e9";
  params.Topmost = true;
  params.ShowInTaskbar = false;
  auto window = FWindows->CreateNativeWindow(params);
  window->Show(false);
  FLoop.PumpFor(200);
  const std::string text = Output(
      "xprop -id $(xdotool search --name '^Notice') _NET_WM_STATE _MOTIF_WM_HINTS WM_CLASS _NET_WM_NAME");
  const std::string expected =
      "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE, _NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER\n"
      "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0\n"
      "WM_CLASS(STRING) = \"qvb-installer\", \"Qvb-installer\"\n"
      "_NET_WM_NAME(UTF8_STRING) = \"Notice \u00e9\"\n";
  EXPECT_EQ(text, expected);
  EXPECT_FALSE(window->Active());  // shown without the focus
}

TEST_F(TXvfbTest, MouseButtonsWheelNotchesAndDoubleClicks) {
  StartServer();
  Connect();
  auto window = InputWindow();
  Run("xdotool mousemove --sync 130 140 click 4 click 5 click --repeat 2 --delay 80 1");
  FLoop.PumpFor(400);
  Run("xdotool sleep 0.6 click 1");
  FLoop.PumpFor(300);
  EXPECT_EQ(FTrace, "wheel 120\nwheel -120\ndown 30,40 x1\ndown 30,40 x2 double\ndown 30,40 x1\n");
}

TEST_F(TXvfbTest, KeysGiveVirtualKeysAndTypedText) {
  StartServer();
  Connect();
  auto window = InputWindow();
  Run("xdotool mousemove --sync 130 140 click 1");
  FLoop.PumpFor(200);
  FTrace.clear();
  Run("xdotool key Left shift+a type --delay 60 'z7'");
  FLoop.PumpFor(500);
  EXPECT_EQ(FTrace, "key 37\nkey 16\nkey 65\nchar A\nkey 90\nchar z\nkey 55\nchar 7\n");
}

}  // namespace
