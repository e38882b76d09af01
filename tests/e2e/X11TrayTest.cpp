// The tray icon docked in an XEmbed system tray (tests/fixtures/x11/SystemTrayDouble) under
// Xvfb, with no session bus and so no StatusNotifierWatcher.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake/FakePlatformScope.h"
#include "platform/linux/LinuxTrayService.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "tests/e2e/XvfbTest.h"

namespace {

// The tray double docks icons at (10, 8) of its window at (0, 0), 24 x 24.
constexpr int kIconX = 10, kIconY = 8, kIconSize = 24;

// Each test starts its own Xvfb and makes a fresh temporary folder. It points the session bus
// address at a socket there that does not exist, and forks the tray double, which writes its
// report lines to a file in that folder. The tests wait on those lines and on screen pixels while
// pumping the event loop.
class X11TrayTest : public TXvfbTest {
 protected:
  void SetUp() override {
    StartServer();
    PreviousLoop = TEventLoop::SetMain(&FLoop);
    // mkdtemp rewrites the XXXXXX in place, hence a writable array rather than a string literal.
    char dir[] = "/tmp/qvb-tray-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
    // An empty PreviousAddress means the variable was unset; TearDown restores either state.
    if (const char* previous = getenv("DBUS_SESSION_BUS_ADDRESS")) PreviousAddress = previous;
    // No session bus: the tray must come from the X display.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Dir + "/no-bus").c_str(), 1);
  }
  void TearDown() override {
    // The icon goes first, while the scope still holds the tray service that Load put into it. The
    // tray double is stopped next, and the X server last, in TXvfbTest::TearDown.
    Icon.reset();
    Fake.reset();
    StopTray();
    if (PreviousAddress.empty())
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      setenv("DBUS_SESSION_BUS_ADDRESS", PreviousAddress.c_str(), 1);
    TEventLoop::SetMain(PreviousLoop);
    std::filesystem::remove_all(Dir);
    TXvfbTest::TearDown();
  }

  // visual: "argb" asks for a 32-bit visual.
  void StartTray(const std::string& report, const std::string& visual = "default") {
    Report = Dir + "/" + report;
    // The child execs the double with the report path and the visual. If exec fails it leaves with
    // _exit(127), skipping the test process's exit handlers. The parent waits for the double to
    // report "ready" before going on.
    Tray = fork();
    if (Tray == 0) {
      execl(SYSTEM_TRAY_DOUBLE, SYSTEM_TRAY_DOUBLE, Report.c_str(), visual.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_TRUE(Reported("ready"));
  }
  void StopTray() {
    // Tray is 0 before a start and after a stop, so TearDown can call this after a test has
    // already stopped the tray.
    if (Tray <= 0) return;
    kill(Tray, SIGTERM);
    waitpid(Tray, nullptr, 0);
    Tray = 0;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    // The report is read afresh on each call; a file not written yet gives no lines.
    std::ifstream in(Report);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool RunUntil(const std::function<bool()>& done) {
    // Polls for up to 10 seconds, letting the event loop run between checks so the icon's own X
    // events are handled meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      FLoop.RunOnce(20);
    }
    return true;
  }
  bool Reported(const std::string& line) {
    return RunUntil([&] {
      for (const std::string& l : Lines())
        if (l == line) return true;
      return false;
    });
  }
  // The screen's pixel as 0xRRGGBB.
  static uint32_t ScreenPixel(int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
    // The fallback has a nonzero top byte, so it never equals a masked 0xRRGGBB value the tests
    // compare against.
    uint32_t pixel = 0xDEADBEEF;
    if (image && xcb_get_image_data_length(image) >= 4)
      pixel = *reinterpret_cast<const uint32_t*>(xcb_get_image_data(image)) & 0xFFFFFF;
    std::free(image);
    xcb_disconnect(c);
    return pixel;
  }
  // The docked icon window's own pixel (the tray's first child).
  static uint32_t IconPixel(int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // 19 is the length of "_NET_SYSTEM_TRAY_S0", whose selection owner is the tray window. Here
    // the pixel keeps its top byte, so a 32-bit window's alpha stays in it. Each reply is freed
    // even when a step failed and left it null.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 19, "_NET_SYSTEM_TRAY_S0"), nullptr);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom ? atom->atom : 0), nullptr);
    xcb_query_tree_reply_t* tree =
        owner ? xcb_query_tree_reply(c, xcb_query_tree(c, owner->owner), nullptr) : nullptr;
    uint32_t pixel = 0xDEADBEEF;
    if (tree && xcb_query_tree_children_length(tree) > 0) {
      xcb_get_image_reply_t* image =
          xcb_get_image_reply(c,
                              xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_query_tree_children(tree)[0],
                                            int16_t(x), int16_t(y), 1, 1, ~0u),
                              nullptr);
      if (image && xcb_get_image_data_length(image) >= 4)
        pixel = *reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
      std::free(image);
    }
    std::free(tree);
    std::free(owner);
    std::free(atom);
    xcb_disconnect(c);
    return pixel;
  }
  // The icon's left half is red, its right half blue (a 2 x 1 picture scaled to 24 x 24).
  bool ShowsTheIcon() {
    return RunUntil([] {
      // (12, 20) lies in the red half and (31, 20) in the blue half. (36, 20), just past the
      // icon's 24 pixels, must still show the tray's grey, so the picture is not drawn wider.
      return ScreenPixel(kIconX + 2, kIconY + 12) == 0xFF0000 &&
             ScreenPixel(kIconX + kIconSize - 3, kIconY + 12) == 0x0000FF &&
             ScreenPixel(kIconX + kIconSize + 2, kIconY + 12) == 0x808080;
    });
  }
  // leftAlpha: the alpha of the red half.
  void Load(uint8_t leftAlpha = 0xFF) {
    (*Fake)->ReplaceTray(std::make_unique<TLinuxTrayService>());
    Icon->SetName("Tray");
    Icon->FRestoreOn = TCCTrayIcon::ticNone;
    TBitmap picture(2, 1);
    picture.SetPixel(0, 0, MakePixel(0xFF, 0, 0, leftAlpha));
    picture.SetPixel(1, 0, MakePixel(0, 0, 0xFF, 0xFF));
    Icon->Icon().SetBitmap(picture);
    Icon->BeginLoading();
    Icon->Loaded();
  }

  TEventLoop* PreviousLoop{};
  std::string Dir, Report, PreviousAddress;
  pid_t Tray{0};
  std::unique_ptr<TFakePlatformScope> Fake{std::make_unique<TFakePlatformScope>()};
  std::unique_ptr<TCCTrayIcon> Icon{std::make_unique<TCCTrayIcon>()};
};

TEST_F(X11TrayTest, TheIconDocksShowsItsPictureAndReportsEachButton) {
  StartTray("tray.txt");
  // 126 'h' plus "cut" makes 129 characters, and the expected report holds only the first 127 of
  // them.
  Icon->SetHint(std::string(126, 'h') + "cut");
  std::vector<std::string> events;
  auto record = [&](const char* name) { return [&events, name](TComponent*) { events.push_back(name); }; };
  Icon->OnLButtonDown = record("ldown");
  Icon->OnLButtonUp = record("lup");
  Icon->OnLButtonDblClick = record("ldbl");
  Icon->OnRButtonDown = record("rdown");
  Icon->OnRButtonUp = record("rup");
  Icon->OnRButtonDblClick = record("rdbl");
  Load();
  ASSERT_TRUE(Icon->Enabled());
  ASSERT_TRUE(Reported("dock name=" + std::string(126, 'h') + "c xembed=0 1 depth=24"));
  EXPECT_TRUE(ShowsTheIcon());

  // (20, 20) lies inside the icon at 10 to 33 by 8 to 31. A left click adds ldown and lup, 2
  // events. A right double click adds rdown, rup, rdbl and rup, giving 6, with the second press
  // reported as the double click. The left double click adds 4 more, giving 10.
  Run("xdotool mousemove 20 20 click 1");
  ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
  Run("xdotool click --repeat 2 --delay 100 3");
  ASSERT_TRUE(RunUntil([&] { return events.size() == 6; }));
  Run("sleep 0.6; xdotool click --repeat 2 --delay 100 1");
  ASSERT_TRUE(RunUntil([&] { return events.size() == 10; }));
  EXPECT_EQ(events, (std::vector<std::string>{"ldown", "lup", "rdown", "rup", "rdbl", "rup", "ldown", "lup",
                                              "ldbl", "lup"}));
}

TEST_F(X11TrayTest, ARestartedTrayGetsTheIconAgain) {
  StartTray("first.txt");
  Load();
  ASSERT_TRUE(Reported("dock name=Tray xembed=0 1 depth=24"));
  StopTray();
  // The second tray writes to a new report file. The icon docks there again without another Load.
  StartTray("second.txt");
  ASSERT_TRUE(Reported("dock name=Tray xembed=0 1 depth=24"));
  EXPECT_TRUE(ShowsTheIcon());
}

// Half-transparent red over the tray's grey 0x808080.
TEST_F(X11TrayTest, TranslucentPixelsBlendOverTheTraysBackground) {
  StartTray("tray.txt");
  // Red at alpha 0x80 over grey 0x808080 gives red 0xFF x 0x80/0xFF + 0x80 x 0x7F/0xFF, about
  // 0xC0. Green and blue come to 0x80 x 0x7F/0xFF, about 0x40.
  Load(0x80);
  ASSERT_TRUE(Reported("dock name=Tray xembed=0 1 depth=24"));
  EXPECT_TRUE(RunUntil([] { return ScreenPixel(kIconX + 2, kIconY + 12) == 0xC04040; }))
      << std::hex << ScreenPixel(kIconX + 2, kIconY + 12);
}

// The pixels go into the window with their alpha, premultiplied.
TEST_F(X11TrayTest, ATrayAskingForAnArgbVisualGetsAnArgbIconWindow) {
  StartTray("tray.txt", "argb");
  // Premultiplied, red 0xFF at alpha 0x80 is stored as 0x80 with alpha 0x80, read as 0x80800000;
  // the opaque blue half stays 0xFF0000FF.
  Load(0x80);
  ASSERT_TRUE(Reported("dock name=Tray xembed=0 1 depth=32"));
  EXPECT_TRUE(RunUntil([] { return IconPixel(2, 12) == 0x80800000 && IconPixel(21, 12) == 0xFF0000FF; }))
      << std::hex << IconPixel(2, 12) << " " << IconPixel(21, 12);
}

TEST_F(X11TrayTest, WithoutTrayAndWatcherAddingFails) {
  // No tray double runs and the session bus address leads nowhere, so neither an XEmbed tray nor a
  // watcher is there to take the icon.
  Load();
  EXPECT_FALSE(Icon->Enabled());
}

}  // namespace
