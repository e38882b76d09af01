// The notice dialog on a real X server (openbox; xcompmgr where the case wants one): its
// window is cut to its rounded corners, so at each corner the white window below shows, while
// the middle of each edge is the dialog's own dark background. The pixels are read from the
// root window as the server shows it (xwd reads a 32-bit window's own pixels instead, where the
// transparent ones come out black).
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "tests/e2e/XvfbServer.h"

namespace {

struct TRgb {
  int R, G, B;
};

class NoticeCornersX11Test : public ::testing::Test {
 protected:
  void SetUp() override { FPreviousLoop = TEventLoop::SetMain(&FLoop); }
  void TearDown() override {
    FNotice.reset();
    FBelow.reset();
    TWindowSystem::Install(std::move(FPreviousSystem));
    TEventLoop::SetMain(FPreviousLoop);
    FServer.Stop();
  }

  void StartSession(bool compositor) {
    ASSERT_NO_FATAL_FAILURE(FServer.Start());
    FServer.Spawn({"openbox", "--sm-disable"});
    for (int i = 0; i < 100 && TXvfbServer::Output("xprop -root").find("_NET_SUPPORTING_WM_CHECK(WINDOW)") ==
                                   std::string::npos;
         ++i)
      usleep(100000);
    auto system = CreateWindowSystem(FLoop);
    ASSERT_EQ(system->Name(), "x11");
    if (compositor) {
      FServer.Spawn({"xcompmgr"});
      for (int i = 0; i < 100 && !system->SupportsTransparency(); ++i) usleep(100000);
      ASSERT_TRUE(system->SupportsTransparency());
    }
    FPreviousSystem = TWindowSystem::Install(std::move(system));
  }

  // A white window, then the notice dialog from its description over it at (kLeft, kTop).
  void ShowNotice() {
    FBelow = std::make_unique<TRdForm>();
    FBelow->SetBorderStyle(bsNone);
    FBelow->SetBounds(0, 0, 600, 400);
    FBelow->SetColor(0xFFFFFF);
    FBelow->Show();
    FLoop.PumpFor(300);
    FNotice = std::make_unique<TRdForm>();
    ASSERT_TRUE(FNotice->LoadDescriptionResource("TForm_Notice"));
    FNotice->SetBounds(kLeft, kTop, FNotice->Width(), FNotice->Height());
    FNotice->Show();
    FLoop.PumpFor(1000);
  }

  // A pixel of the screen as the X server shows it (the composited picture with xcompmgr).
  static TRgb ScreenPixel(int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    TRgb rgb{-1, -1, -1};
    if (auto* image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr)) {
      const uint8_t* p = xcb_get_image_data(image);
      if (xcb_get_image_data_length(image) >= 3) rgb = {p[2], p[1], p[0]};
      std::free(image);
    }
    xcb_disconnect(c);
    return rgb;
  }
  static int Brightness(const TRgb& p) { return (p.R + p.G + p.B) / 3; }

  static constexpr int kLeft = 120, kTop = 90;
  TXvfbServer FServer;
  TEventLoop FLoop;
  TEventLoop* FPreviousLoop{};
  std::unique_ptr<TWindowSystem> FPreviousSystem;
  std::unique_ptr<TRdForm> FBelow;
  std::unique_ptr<TRdForm> FNotice;
};

TEST_F(NoticeCornersX11Test, CornersShowTheWindowBelow) {
  for (bool compositor : {false, true}) {
    SCOPED_TRACE(compositor ? "compositor" : "plain");
    ASSERT_NO_FATAL_FAILURE(StartSession(compositor));
    ASSERT_NO_FATAL_FAILURE(ShowNotice());
    const int w = FNotice->Width(), h = FNotice->Height();
    ASSERT_EQ(w, 324);
    ASSERT_EQ(h, 152);
    const struct {
      int X, Y;
    } corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}, edges[] = {{w / 2, 2}, {2, h / 2}};
    for (const auto& at : corners) {
      const TRgb p = ScreenPixel(kLeft + at.X, kTop + at.Y);
      EXPECT_GT(Brightness(p), 200) << "corner " << at.X << "," << at.Y << ": " << p.R << " " << p.G << " "
                                    << p.B;
    }
    for (const auto& at : edges) {
      const TRgb p = ScreenPixel(kLeft + at.X, kTop + at.Y);
      EXPECT_LT(Brightness(p), 80) << "edge " << at.X << "," << at.Y << ": " << p.R << " " << p.G << " "
                                   << p.B;
    }
    FNotice.reset();
    FBelow.reset();
    TWindowSystem::Install(std::move(FPreviousSystem));
    FServer.Stop();
  }
}

}  // namespace
