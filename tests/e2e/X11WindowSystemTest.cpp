// The X11 window system against a real X server: each test starts its own Xvfb (a display
// number the server picks), reaches it through CreateWindowSystem as the installer does, and acts
// on it with xprop and xdotool (XTEST input, as from a keyboard and mouse).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/RdForm.h"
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

TEST_F(TXvfbTest, APopupIsOverrideRedirectAndNeverTakesTheFocus) {
  StartServer();
  Connect();
  auto input = InputWindow();
  input->Activate();
  FLoop.PumpFor(200);
  TWindowParams params;
  params.Bounds = {150, 160, 80, 20};
  params.Title = "Hint popup";
  params.Topmost = true;
  params.ShowInTaskbar = false;
  params.Popup = true;
  auto popup = FWindows->CreateNativeWindow(params);
  popup->Show(true);  // asking for the focus changes nothing
  popup->Activate();
  FLoop.PumpFor(300);
  const std::string info = Output("xwininfo -id $(xdotool search --name '^Hint popup')");
  EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left X:  150"), std::string::npos) << info;
  EXPECT_FALSE(popup->Active());
  EXPECT_NE(Output("xdotool getwindowfocus"), Output("xdotool search --name '^Hint popup'"));
  popup->Hide();
  FLoop.PumpFor(200);
  EXPECT_NE(Output("xwininfo -id $(xdotool search --name '^Hint popup')").find("IsUnMapped"),
            std::string::npos);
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

// Copy and paste between an edit of this process and xclip, over the CLIPBOARD selection.
TEST_F(TXvfbTest, EditCopiesToAndPastesFromAnotherProgram) {
  StartServer();
  TEventLoop* previousLoop = TEventLoop::SetMain(&FLoop);
  auto previous = TWindowSystem::Install(CreateWindowSystem(FLoop));
  ASSERT_EQ(TWindowSystem::Current().Name(), "x11");
  {
    TRdForm form;
    form.SetBounds(100, 100, 300, 60);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 250, 24);
    form.Show();
    edit->SetFocus();
    FLoop.PumpFor(200);
    // This process answers xclip, which waits in its own read while the loop runs.
    auto read = [this](const std::string& target) {
      auto output = std::async(std::launch::async, [target] {
        return Output("xclip -selection clipboard -o -t " + target + " 2>&1");
      });
      for (int i = 0; i < 100 && output.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
           ++i)
        FLoop.PumpFor(20);
      return output.get();
    };
    // xclip puts what the command prints on the clipboard; it owns the selection only some time
    // after it returns, so the test waits until xclip itself reads back that many bytes.
    auto offer = [&](const std::string& command, size_t size) {
      Run(command + " | xclip -selection clipboard -i 2>/dev/null");
      for (int i = 0; i < 100 && read("UTF8_STRING").size() != size; ++i) FLoop.PumpFor(20);
    };
    // xclip answers while this process waits in the paste.
    offer("printf 'D:\\\\Games \\303\\251t\\303\\251\\nsecond line'", 26);
    form.KeyDownEvent('V', ssCtrl);
    EXPECT_EQ(edit->Text(), "D:\\Games \xC3\xA9t\xC3\xA9");
    edit->Select(3, 8);
    form.KeyDownEvent('C', ssCtrl);
    EXPECT_EQ(read("UTF8_STRING"), "Games");
    EXPECT_EQ(read("TARGETS"), "TARGETS\nUTF8_STRING\nTEXT\ntext/plain;charset=utf-8\n");
    edit->Select(9, 12);
    form.KeyDownEvent('X', ssCtrl);
    EXPECT_EQ(read("UTF8_STRING"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(edit->Text(), "D:\\Games ");
    // Another program takes the clipboard over: the next paste is its text.
    offer("printf 'x'", 1);
    form.KeyDownEvent('V', ssCtrl);
    EXPECT_EQ(edit->Text(), "D:\\Games x");
    // A clipboard text beyond a megabyte is refused whole.
    offer("head -c 1100000 /dev/zero | tr '\\0' y", 1100000);
    form.KeyDownEvent('V', ssCtrl);
    EXPECT_EQ(edit->Text(), "D:\\Games x");
  }
  TWindowSystem::Install(std::move(previous));
  TEventLoop::SetMain(previousLoop);
}

}  // namespace
