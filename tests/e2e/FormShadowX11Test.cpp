// The form skin's shadow on a real X server with openbox and, where the test wants one,
// xcompmgr: the shadow is its own override-redirect 32-bit window directly below the form's
// frame, with the form's rectangle grown by the shadow frame, and a click on it reaches the
// window below. Without a compositing manager no shadow window is made. The notice dialog's
// window is cut to its rounded corners, with and without a compositing manager.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "platform/x11/X11Window.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdFormShadowBg.h"
#include "public/rdcontrol/controls/RdFormSkin.h"
#include "tests/e2e/XvfbServer.h"

namespace {

class FormShadowX11Test : public ::testing::Test {
 protected:
  void SetUp() override { FPreviousLoop = TEventLoop::SetMain(&FLoop); }
  void TearDown() override {
    FForm.reset();
    FBelow.reset();
    TWindowSystem::Install(std::move(FPreviousSystem));
    TEventLoop::SetMain(FPreviousLoop);
    FServer.Stop();
  }

  static std::string Output(const std::string& command) { return TXvfbServer::Output(command); }

  // Xvfb, openbox and (compositor) xcompmgr; then this process's window system on them.
  void StartSession(bool compositor) {
    ASSERT_NO_FATAL_FAILURE(FServer.Start());
    FServer.Spawn({"openbox", "--sm-disable"});
    for (int i = 0;
         i < 100 && Output("xprop -root").find("_NET_SUPPORTING_WM_CHECK(WINDOW)") == std::string::npos; ++i)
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

  // A window at the top left that records where it was clicked, then the skinned 640 x 390 form
  // with a 15-pixel shadow frame over part of it.
  void ShowWindows() {
    TWindowParams params;
    params.Bounds = {0, 0, 400, 300};
    params.Title = "below";
    FBelow = TWindowSystem::Current().CreateNativeWindow(params);
    FBelow->OnMouseDown = [this](const TMouseEvent& e) {
      FClicks += std::to_string(e.ScreenX) + "," + std::to_string(e.ScreenY) + "\n";
    };
    FBelow->Show(true);
    FLoop.PumpFor(300);

    FForm = std::make_unique<TRdForm>();
    FForm->SetBounds(100, 80, 640, 390);
    FForm->SetBorderStyle(bsNone);
    FForm->SetAlphaBlend(true);
    FForm->SetColor(0x808080);
    FSkin = new TRdFormSkin(FForm.get());
    FSkin->PicShadow().SetBitmap(TBitmap(31, 31, PremultipliedPixel(0, 128)));
    FSkin->PicShadowOption().SetMargins(15, 15, 15, 15);
    FSkin->PicShadowOption().SetStretchMode(sdmFrame);
    TShadowFrame& frame = FSkin->ShadowFrame();
    frame.FLeft = frame.FTop = frame.FRight = frame.FBottom = 15;
    frame.FEnabled = true;
    frame.Changed();
    FForm->Show();
    FLoop.PumpFor(800);
  }

  // A white window, then the notice dialog from its description over it at (kNoticeLeft,
  // kNoticeTop): at each corner the white window shows, along the edges the dialog's own dark
  // background. The pixels are read from the root window as the server shows it (xwd reads a
  // 32-bit window's own pixels instead, where the transparent ones come out black).
  static constexpr int kNoticeLeft = 120, kNoticeTop = 90;
  void CheckNoticeCorners() {
    auto below = std::make_unique<TRdForm>();
    below->SetBorderStyle(bsNone);
    below->SetBounds(0, 0, 600, 400);
    below->SetColor(0xFFFFFF);
    below->Show();
    FLoop.PumpFor(300);
    FForm = std::make_unique<TRdForm>();
    ASSERT_TRUE(FForm->LoadDescriptionResource("TForm_Notice"));
    FForm->SetBounds(kNoticeLeft, kNoticeTop, FForm->Width(), FForm->Height());
    FForm->Show();
    FLoop.PumpFor(1000);
    const int w = FForm->Width(), h = FForm->Height();
    ASSERT_EQ(w, 324);
    ASSERT_EQ(h, 152);
    const TPoint corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}},
                 edges[] = {{w / 2, 2}, {2, h / 2}};
    for (const TPoint& at : corners)
      EXPECT_GT(ScreenBrightness(kNoticeLeft + at.X, kNoticeTop + at.Y), 200)
          << "corner " << at.X << "," << at.Y;
    for (const TPoint& at : edges)
      EXPECT_LT(ScreenBrightness(kNoticeLeft + at.X, kNoticeTop + at.Y), 80)
          << "edge " << at.X << "," << at.Y;
    FForm.reset();
  }
  // The mean of red, green and blue of a screen pixel; -1 when it cannot be read.
  static int ScreenBrightness(int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    int brightness = -1;
    if (auto* image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr)) {
      const uint8_t* p = xcb_get_image_data(image);
      if (xcb_get_image_data_length(image) >= 3) brightness = (p[0] + p[1] + p[2]) / 3;
      std::free(image);
    }
    xcb_disconnect(c);
    return brightness;
  }

  // Children of the root, bottom first.
  static std::vector<xcb_window_t> Stack() {
    std::vector<xcb_window_t> ids;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
      const xcb_window_t* children = xcb_query_tree_children(tree);
      ids.assign(children, children + xcb_query_tree_children_length(tree));
      std::free(tree);
    }
    xcb_disconnect(c);
    return ids;
  }
  // The child of the root that holds window (its frame under openbox).
  static xcb_window_t TopLevel(xcb_window_t window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    for (;;) {
      auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
      if (!tree) break;
      const bool top = tree->parent == tree->root;
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (top) break;
      window = parent;
    }
    xcb_disconnect(c);
    return window;
  }
  static int IndexOf(const std::vector<xcb_window_t>& ids, xcb_window_t id) {
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == id) return int(i);
    return -1;
  }

  TXvfbServer FServer;
  TEventLoop FLoop;
  TEventLoop* FPreviousLoop{};
  std::unique_ptr<TWindowSystem> FPreviousSystem;
  std::unique_ptr<TNativeWindow> FBelow;
  std::unique_ptr<TRdForm> FForm;
  TRdFormSkin* FSkin{};
  std::string FClicks;
};

TEST_F(FormShadowX11Test, ShadowWindowBehindTheFormLetsClicksThrough) {
  ASSERT_NO_FATAL_FAILURE(StartSession(true));
  ShowWindows();
  auto* shadow = dynamic_cast<TX11Window*>(FSkin->Shadow().Window());
  auto* form = dynamic_cast<TX11Window*>(FForm->NativeWindow());
  ASSERT_TRUE(shadow && form);
  const std::string info = Output("xwininfo -id " + std::to_string(shadow->Id()));
  EXPECT_NE(info.find("Absolute upper-left X:  85\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  65\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 670\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 420\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Depth: 32\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Map State: IsViewable\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Override Redirect State: yes\n"), std::string::npos) << info;

  const std::vector<xcb_window_t> stack = Stack();
  const int formIndex = IndexOf(stack, TopLevel(form->Id()));
  ASSERT_GE(formIndex, 1);
  EXPECT_EQ(IndexOf(stack, shadow->Id()), formIndex - 1);  // directly below the form

  // A shadow pixel over the window below: the click goes there.
  ASSERT_EQ(std::system("xdotool mousemove 90 70 click 1"), 0);
  FLoop.PumpFor(500);
  EXPECT_EQ(FClicks, "90,70\n");

  // Minimised, the shadow goes; restored, it is back.
  form->Minimize();
  FLoop.PumpFor(500);
  EXPECT_NE(Output("xwininfo -id " + std::to_string(shadow->Id())).find("Map State: IsUnMapped"),
            std::string::npos);
  form->Restore();
  FLoop.PumpFor(500);
  EXPECT_NE(Output("xwininfo -id " + std::to_string(shadow->Id())).find("Map State: IsViewable"),
            std::string::npos);
}

TEST_F(FormShadowX11Test, NoShadowWindowWithoutACompositingManager) {
  ASSERT_NO_FATAL_FAILURE(StartSession(false));
  ShowWindows();
  ASSERT_TRUE(FForm->NativeWindow()->Visible());
  EXPECT_EQ(FSkin->Shadow().Window(), nullptr);
  EXPECT_FALSE(FSkin->Composition());
}

TEST_F(FormShadowX11Test, NoticeCornersAreCutWithoutACompositingManager) {
  ASSERT_NO_FATAL_FAILURE(StartSession(false));
  CheckNoticeCorners();
}

TEST_F(FormShadowX11Test, NoticeCornersAreCutWithACompositingManager) {
  ASSERT_NO_FATAL_FAILURE(StartSession(true));
  CheckNoticeCorners();
}

}  // namespace
