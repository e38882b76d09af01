/*
 * Tests the modal notice that reports an unsupported system, on a headless screen with two
 * monitors. ShowSysNotice blocks in a modal wait, so a test queues its checks with WhileShown
 * first. The queued action runs inside the wait and must end it by a click, a key or a close
 * request, after which the form is freed. Other tests build a TFormSysNotice directly to check its
 * off-screen picture: the focus mark, how the picture grows, and when it renders again. The last
 * test checks that start-up registers the skin packages beside the program and that freeing the
 * window unloads them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Installer/Downloader/FormSysNotice.h"
#include "Installer/Downloader/Notice.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/common/HeadlessScreenTest.h"
#include "tests/unit/rdcontrol/skin/RawZip.h"

namespace {

// The unsupported-system notice on a headless screen whose primary monitor is the second one.
class FormSysNoticeTest : public THeadlessScreenTest {
 protected:
  // The primary monitor is the second one, right of a 1280-wide first monitor, so centring must
  // add its left edge.
  static constexpr TWindowRect Primary{1280, 0, 1920, 1080};

  void SetUp() override {
    Screen->SetMonitors(
        {TMonitorInfo{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, false}, TMonitorInfo{Primary, Primary, true}});
  }
  void TearDown() override { FreeNoticeForms(); }

  void WhileShown(std::function<void(TFormSysNotice&, THeadlessWindow&)> action) {
    // The action is posted rather than run now, because ShowSysNotice returns only after the
    // notice closes.
    Loop.Post([this, action] {
      TFormSysNotice* notice = SysNoticeForm();
      ASSERT_NE(notice, nullptr);
      ASSERT_TRUE(notice->Modal());
      action(*notice, *static_cast<THeadlessWindow*>(notice->NativeWindow()));
    });
  }
  void ClickCentre(TFormSysNotice& notice, TControl& control) {
    // Screen clicks need screen coordinates: the control's centre in window coordinates plus the
    // form's position.
    const TPoint p = control.ClientToWindow({control.Width() / 2, control.Height() / 2});
    Screen->Click(notice.Left() + p.X, notice.Top() + p.Y);
  }

  TFakePlatformScope Fake;
};

TEST_F(FormSysNoticeTest, ShowsTopmostWithoutTaskbarEntryOrFocusCentredOnThePrimaryMonitor) {
  // Another window has the focus when the notice appears, and keeps it.
  TRdForm other;
  other.SetBounds(10, 10, 200, 100);
  other.Show();
  ASSERT_EQ(Screen->ActiveWindow(), other.NativeWindow());

  bool waitingFreed = false;
  // The start-up form's OnDestroy shows that ShowSysNotice frees it before it shows its own.
  CreateSysNoticeForm().OnDestroy = [&](TComponent*) { waitingFreed = true; };
  bool seen = false;
  WhileShown([&](TFormSysNotice& notice, THeadlessWindow& window) {
    seen = true;
    EXPECT_TRUE(waitingFreed) << "the start-up window is replaced by a new one";
    EXPECT_TRUE(window.Visible());
    EXPECT_TRUE(window.Topmost());
    EXPECT_FALSE(window.ShowInTaskbar());
    EXPECT_EQ(window.Owner(), nullptr);
    EXPECT_EQ(Screen->ActiveWindow(), other.NativeWindow());
    // Worked example: (1920 - 344) / 2 = 788, so left is 1280 + 788 = 2068, and top is (1080 -
    // 172) / 2 = 454.
    EXPECT_EQ(window.Bounds(), (TWindowRect{Primary.Left + (1920 - 344) / 2, (1080 - 172) / 2, 344, 172}));
    EXPECT_EQ(notice.lbl_Title().Caption(), "Unsupported system");
    EXPECT_EQ(notice.lblStatusDes().Caption(), "Windows 7 or later is needed.");
    EXPECT_EQ(notice.ButtonOK().Caption(), "OK");
    // The frame on screen is the window-sized corner of the off-screen picture.
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(window.GrabFrame(rgba, width, height));
    EXPECT_EQ(width, 344);
    EXPECT_EQ(height, 172);
    const TBitmap& picture = notice.Picture();
    for (int y : {0, 60, 171})
      for (int x : {0, 100, 343})
        ASSERT_EQ(std::memcmp(&rgba[(size_t(y) * 344 + x) * 4], &picture.Row(y)[x], 4), 0) << x << "," << y;
    ClickCentre(notice, notice.ButtonOK());
  });
  ShowSysNotice("Unsupported system", "Windows 7 or later is needed.");
  EXPECT_TRUE(seen);
  EXPECT_EQ(SysNoticeForm(), nullptr) << "freed after use";
  // The other window is enabled again once the modal wait has ended.
  EXPECT_TRUE(other.NativeWindow()->Enabled());
}

TEST_F(FormSysNoticeTest, OkCloseButtonAndAltF4EndTheModalWait) {
  enum TAction { Ok, CloseButton, AltF4, Escape, TabTabEnter };
  for (TAction action : {Ok, CloseButton, AltF4, Escape, TabTabEnter}) {
    // The trace prints the enum's number, 0 to 4.
    SCOPED_TRACE(action);
    bool seen = false;
    WhileShown([&](TFormSysNotice& notice, THeadlessWindow& window) {
      seen = true;
      if (action == Ok) ClickCentre(notice, notice.ButtonOK());
      if (action == CloseButton) ClickCentre(notice, notice.Btn_Close());
      if (action == AltF4) Screen->RequestClose(window);
      if (action == Escape) notice.KeyDownEvent(VK_ESCAPE, 0);
      if (action == TabTabEnter) {
        // The close button comes first (top right), then OK.
        notice.KeyDownEvent(VK_TAB, 0);
        EXPECT_EQ(notice.KeyFocus().Control, &notice.Btn_Close());
        notice.KeyDownEvent(VK_TAB, 0);
        EXPECT_EQ(notice.KeyFocus().Control, &notice.ButtonOK());
        notice.KeyDownEvent(VK_RETURN, 0);
      }
    });
    ShowSysNotice("title", "text");
    EXPECT_TRUE(seen);
    EXPECT_EQ(SysNoticeForm(), nullptr);
  }
}

TEST_F(FormSysNoticeTest, OnlyTheMoveImageDragsTheWindow) {
  struct TCase {
    const char* Name;
    int X, Y;
    bool Moves;
  };
  const TCase cases[] = {{"frame outside the move image", 5, 5, false}, {"move image", 100, 80, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WhileShown([&](TFormSysNotice& notice, THeadlessWindow& window) {
      // Both points report the client area, so dragging by the move image is handled by the form
      // itself rather than by a caption hit test.
      EXPECT_EQ(notice.NcHitTest(c.X, c.Y), TFormSysNotice::HTCLIENT);
      const int left = notice.Left(), top = notice.Top();
      Screen->MouseDown(left + c.X, top + c.Y);
      EXPECT_EQ(window.MoveStarted(), c.Moves);
      Screen->MouseMove(left + c.X + 40, top + c.Y + 25);
      Screen->MouseUp(left + c.X + 40, top + c.Y + 25);
      EXPECT_EQ(notice.Left(), c.Moves ? left + 40 : left);
      EXPECT_EQ(notice.Top(), c.Moves ? top + 25 : top);
      // Each case closes the notice to end the wait.
      Screen->RequestClose(window);
    });
    ShowSysNotice("title", "text");
  }
}

TEST_F(FormSysNoticeTest, TheFocusMarkIsPaintedIntoThePictureOnlyAfterTab) {
  TFormSysNotice notice;
  notice.Render();
  const TBitmap before = notice.Picture();
  // Setting the focus directly draws no mark; only Tab turns on the mark.
  notice.SetKeyFocus({&notice.Btn_Close(), 0});
  notice.Render();
  EXPECT_TRUE(notice.FocusMarkRect().IsEmpty()) << "no keyboard navigation yet";
  notice.KeyDownEvent(VK_TAB, 0);
  ASSERT_EQ(notice.KeyFocus().Control, &notice.ButtonOK());
  notice.Render();
  TRect changed;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x)
      if (before.Pixel(x, y) != notice.Picture().Pixel(x, y))
        changed = changed.Union(TRect::FromSize(x, y, 1, 1));
  const TPoint at = notice.ButtonOK().ClientToWindow({0, 0});
  // The changed pixels are exactly OK's rectangle grown by 3 on every side, so the mark is drawn
  // there and nowhere else.
  EXPECT_EQ(changed, notice.ButtonOK().ClientRect().Offset(at.X, at.Y).Inflate(3, 3));
}

TEST_F(FormSysNoticeTest, PictureGrowsWithTheWindowAndRendersAgainWhenThePanelChanges) {
  TFormSysNotice notice;
  // The picture starts 200 pixels larger than the 344 by 172 window in each direction.
  EXPECT_EQ(notice.Picture().Width(), 344 + 200);
  EXPECT_EQ(notice.Picture().Height(), 172 + 200);
  struct TCase {
    int Width, Height;
    int PictureWidth, PictureHeight;
  };
  // For 600 by 180: the width becomes the larger of 800 and 544, which is 800, and the height the
  // larger of 380 and 372, which is 380.
  const TCase cases[] = {
      {400, 200, 544, 372},  // still inside the picture
      {600, 180, 800, 380},  // wider: both sides become the larger of size + 200 and the old side
      {700, 500, 900, 700},  // both
      {300, 100, 900, 700},  // smaller windows never shrink it
  };
  for (const TCase& c : cases) {
    notice.SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(notice.Picture().Width(), c.PictureWidth) << c.Width << "x" << c.Height;
    EXPECT_EQ(notice.Picture().Height(), c.PictureHeight) << c.Width << "x" << c.Height;
  }

  notice.SetBounds(0, 0, 344, 172);
  notice.Show();
  auto& window = *static_cast<THeadlessWindow*>(notice.NativeWindow());
  // Pending messages are processed so the first frame is drawn before frames are counted.
  Loop.ProcessPendingMessages();
  const int frames = window.FrameCount();
  notice.lblStatusDes().SetCaption("changed");
  Loop.ProcessPendingMessages();
  EXPECT_GT(window.FrameCount(), frames) << "an invalidated control renders the picture again";
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(window.GrabFrame(rgba, width, height));
  EXPECT_EQ(width, 344);
  EXPECT_EQ(height, 172);
}

// Every start makes the notice waiting for use, and its style registers the packages of the
// "skin" folder beside the program; the notice dialog's skin images read from them.
TEST_F(FormSysNoticeTest, StartUpRegistersTheSkinFolderBesideTheProgram) {
  const std::string exe = TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder);
  const std::string skin = exe + "skin\\";
  const std::string closePng = "png bytes of the close button";
  struct TCase {
    const char* Name;
    bool Packages;
    std::string Folder, Public, Skin, SkinName, Image;
  };
  const TCase cases[] = {
      {"skin folder", true, skin, skin + "public.rcc", skin + "black.rcc", "black", closePng},
      // Without the folder nothing is read, not even from the working folder's "skin";
      // "public.rcc" is recorded all the same.
      {"no skin folder", false, skin, skin + "public.rcc", "", "", "<missing>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& files = Fake->FakeFiles();
    if (c.Packages) {
      // public.rcc declares btn_close as a TRdImageButton, and black.rcc carries its image. The
      // skin name follows black.rcc's file name.
      files.AddFile(skin + "public.rcc", RawZip({{"main.ini", "[btn_close]\nclass=TRdImageButton\n"}}));
      files.AddFile(skin + "black.rcc",
                    RawZip({{"main.ini", "\n"}, {"images/btn_close_normal.png", closePng}}));
    } else {
      files.DeleteFile(skin + "public.rcc");
      files.DeleteFile(skin + "black.rcc");
      // With the folder gone, no package is read, but the public package path is still recorded.
      files.RemoveFolder(skin);
    }
    CreateSysNoticeForm();
    const TSkinRegistry& registry = TSkinRegistry::Global();
    EXPECT_EQ(registry.SkinFolder(), c.Folder);
    EXPECT_EQ(registry.PublicPackagePath(), c.Public);
    EXPECT_EQ(registry.SkinPackagePath(), c.Skin);
    EXPECT_EQ(registry.SkinName(), c.SkinName);
    std::string bytes;
    EXPECT_EQ(
        TSkinRegistry::Global().ReadResource("images/btn_close_normal.png", bytes) ? bytes : "<missing>",
        c.Image);
    FreeNoticeForms();
    // FreeNoticeForms unloads the packages together with the window.
    EXPECT_EQ(registry.PublicPackagePath(), "") << "unloaded with the window";
  }
}

}  // namespace
