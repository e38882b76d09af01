// The form skin on a headless screen: the shadow window's geometry, when it shows, its
// composition and opacity, the window region, the flash fix and the one-skin-per-window rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "public/rdcontrol/controls/FormRegion.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdFormShadowBg.h"
#include "public/rdcontrol/controls/RdFormSkin.h"
#include "public/rdcontrol/controls/RdFormWndList.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

// Premultiplied black at alpha 200. Composed pixels are compared against it, and grabbed frames
// are expected to carry 200 in their alpha byte.
constexpr TPixel ShadowPixel = PremultipliedPixel(0x000000, 200);  // the test picture's colour

// A 640 x 390 form at (100, 80) with a skin whose shadow reaches 15 pixels beyond each side,
// drawn from a plain 31 x 31 picture in frame mode with 15-pixel margins.
class RdFormSkinTest : public THeadlessScreenTest {
 protected:
  // Tests also call this again after Form.reset() to rebuild a fresh fixture. The fixture never
  // deletes Skin itself; it is created with the form as owner, so each rebuild resets Form first.
  void SetUp() override {
    Form = std::make_unique<TRdForm>();
    // With 15-pixel frame sides this form puts the shadow at (85, 65) with size 670 x 420: 100 -
    // 15, 80 - 15, 640 + 2 * 15 and 390 + 2 * 15.
    Form->SetBounds(100, 80, 640, 390);
    Form->SetAlphaBlend(true);
    Skin = new TRdFormSkin(Form.get());
    Skin->SetName("RdFormSkinMain");
    // 31 = 15 + 1 + 15, so the 15-pixel margins below leave a one-pixel centre for frame-mode
    // stretching.
    Skin->PicShadow().SetBitmap(TBitmap(31, 31, ShadowPixel));
    Skin->PicShadowOption().SetMargins(15, 15, 15, 15);
    Skin->PicShadowOption().SetStretchMode(sdmFrame);
    SetFrame(Skin->ShadowFrame(), 15);
  }
  void TearDown() override { Form.reset(); }

  // The fields are assigned directly, so Changed() follows to let the skin pick up the new frame.
  static void SetFrame(TShadowFrame& f, int margin) {
    f.FLeft = f.FTop = f.FRight = f.FBottom = margin;
    f.FEnabled = true;
    f.Changed();
  }
  // Null until the skin has created its shadow window; ShadowShown relies on that check.
  THeadlessWindow* ShadowWindow() const { return static_cast<THeadlessWindow*>(Skin->Shadow().Window()); }
  THeadlessWindow* FormWindow() const { return static_cast<THeadlessWindow*>(Form->NativeWindow()); }
  bool ShadowShown() const { return ShadowWindow() && ShadowWindow()->Visible(); }
  // Position in the screen's stacking order, topmost first.
  int StackIndex(const THeadlessWindow* w) const {
    const auto windows = Screen->Windows();
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i] == w) return int(i);
    return -1;
  }

  std::unique_ptr<TRdForm> Form;
  TRdFormSkin* Skin{};
};

// Checks the frame-derived geometry, the stacking just under the form, the shadow's window flags,
// and how each kind of move is followed.
TEST_F(RdFormSkinTest, ShadowSurroundsTheFormDirectlyBehindItAndFollowsIt) {
  Form->Show();
  ASSERT_TRUE(ShadowShown());
  EXPECT_EQ(ShadowWindow()->Bounds(), (TWindowRect{85, 65, 670, 420}));
  EXPECT_EQ(StackIndex(ShadowWindow()), StackIndex(FormWindow()) + 1);
  EXPECT_TRUE(FormWindow()->Active());
  EXPECT_TRUE(ShadowWindow()->InputPassThrough());
  EXPECT_TRUE(ShadowWindow()->Popup());
  EXPECT_FALSE(ShadowWindow()->ShowInTaskbar());
  EXPECT_FALSE(ShadowWindow()->Topmost());

  Form->SetBounds(300, 200, 500, 300);
  // 300 - 15 = 285, 200 - 15 = 185, 500 + 30 = 530 and 300 + 30 = 330.
  EXPECT_EQ(ShadowWindow()->Bounds(), (TWindowRect{285, 185, 530, 330}));
  // The window manager moving the form counts as well.
  FormWindow()->OnBoundsChanged(TWindowRect{10, 20, 500, 300});
  // A move reported by the window itself re-places the shadow too, even to a negative left edge
  // (10 - 15 = -5).
  EXPECT_EQ(ShadowWindow()->Bounds(), (TWindowRect{-5, 5, 530, 330}));

  Form->SetFormStyle(fsStayOnTop);
  // The stay-on-top style reaches the shadow only once an activation re-places it, which this
  // focus change triggers.
  FormWindow()->OnFocusChanged(true);  // an activation re-places the shadow
  EXPECT_TRUE(ShadowWindow()->Topmost());
  EXPECT_EQ(StackIndex(ShadowWindow()), StackIndex(FormWindow()) + 1);
}

// The skin belongs to the form but follows a panel given as OwnerForm. The panel sits at (20, 30)
// inside a form at (100, 80), so with 5-pixel sides the shadow is at (115, 105) with size 210 x
// 110.
TEST_F(RdFormSkinTest, SkinOfAControlInsideTheFormFollowsTheControlOnScreen) {
  Form.reset();
  Form = std::make_unique<TRdForm>();
  Form->SetBounds(100, 80, 640, 390);
  auto* panel = new TRdPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(20, 30, 200, 100);
  Skin = new TRdFormSkin(Form.get());
  Skin->SetOwnerForm(panel);
  SetFrame(Skin->ShadowFrame(), 5);
  Form->Show();
  ASSERT_TRUE(ShadowShown());
  EXPECT_EQ(ShadowWindow()->Bounds(), (TWindowRect{115, 105, 210, 110}));
  Form->SetBounds(0, 0, 640, 390);  // the form moves: the shadow moves with the control
  // The form at (0, 0) puts the panel at (20, 30) on screen, and the shadow at (15, 25).
  EXPECT_EQ(ShadowWindow()->Bounds(), (TWindowRect{15, 25, 210, 110}));
  // Once the panel is hidden, the shadow drops on the next form move.
  panel->Hide();
  Form->SetBounds(1, 1, 640, 390);
  EXPECT_FALSE(ShadowShown());
  EXPECT_FALSE(FormWindow()->HasRegion());  // only a form gets a region
}

// (90, 70) lies in the shadow (85..754, 65..484) but left of and above the form's (100, 80)
// corner. The click must land on the form underneath, and the skinned form must stay visible.
TEST_F(RdFormSkinTest, ClicksOnTheShadowReachTheWindowBelow) {
  TRdForm below;
  below.SetBounds(0, 0, 400, 300);
  std::vector<std::string> clicks;
  below.OnClick = [&](TComponent*) { clicks.push_back("below"); };
  below.Show();
  Form->Show();
  ASSERT_TRUE(ShadowShown());
  ASSERT_TRUE(Screen->Click(90, 70));  // inside the shadow, outside the form
  EXPECT_EQ(clicks, std::vector<std::string>{"below"});
  EXPECT_TRUE(FormWindow()->Visible());
}

// Each case starts from a shown form, applies one change, then rebuilds the fixture so no state
// leaks into the next case.
TEST_F(RdFormSkinTest, ShadowShowsOnlyWhileTheFormShows) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Shown;
  };
  const TCase cases[] = {
      {"shown", [] {}, true},
      {"minimised", [this] { FormWindow()->Minimize(); }, false},
      {"minimised and restored",
       [this] {
         FormWindow()->Minimize();
         FormWindow()->Restore();
       },
       true},
      {"hidden", [this] { Form->Hide(); }, false},
      {"hidden and shown again",
       [this] {
         Form->Hide();
         Form->Show();
       },
       true},
      {"frame disabled", [this] { Skin->ShadowFrame().Change(Skin->ShadowFrame().FEnabled, false); }, false},
      {"no size", [this] { Form->SetBounds(100, 80, 0, 390); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->Show();
    c.Change();
    EXPECT_EQ(ShadowShown(), c.Shown);
    Form.reset();
    SetUp();
  }
}

// Transparency support is read only when the skin is created, so switching it back on before Show
// does not bring the shadow back.
TEST_F(RdFormSkinTest, WithoutCompositionTheShadowNeverShows) {
  Form.reset();
  Screen->SetSupportsTransparency(false);
  SetUp();  // the skin reads it when it is created
  Screen->SetSupportsTransparency(true);
  Form->Show();
  EXPECT_FALSE(ShadowShown());
  EXPECT_FALSE(Skin->Composition());
}

// Observers are called in registration order (see the next test). This watcher is added after the
// skin, so it sees the Closing message after the skin has handled it, while the form's window is
// still visible.
TEST_F(RdFormSkinTest, ShadowIsHiddenAsSoonAsTheFormCloses) {
  Form->Show();
  // An observer registered after the skin sees the close before the form's window goes.
  bool shadowAtClose = true, formAtClose = false;
  TComponent watcher(Form.get());
  TRdFormWndList::Of(*Form).Add(&watcher, [&](TFormMessage m) {
    if (m != TFormMessage::Closing) return;
    shadowAtClose = ShadowShown();
    formAtClose = FormWindow()->Visible();
  });
  ASSERT_TRUE(Form->Close());
  EXPECT_TRUE(formAtClose);
  EXPECT_FALSE(shadowAtClose);
}

// TRdFormWndList::Of gives one list per form. Its observers run in order of first registration,
// and then the WindowProc that was in place before the list.
TEST_F(RdFormSkinTest, ObserversSeeMessagesInRegistrationOrderThenThePreviousProcedure) {
  std::vector<std::string> log;
  Form.reset();
  Form = std::make_unique<TRdForm>();
  Form->WindowProc = [&](TFormMessage m) {
    if (m == TFormMessage::Moved) log.push_back("previous");
  };
  auto* first = new TComponent(Form.get());
  auto* second = new TComponent(Form.get());
  TRdFormWndList& list = TRdFormWndList::Of(*Form);
  EXPECT_EQ(&TRdFormWndList::Of(*Form), &list);
  EXPECT_EQ(list.Name(), "RdFormWndList");
  auto observe = [&](const std::string& name) {
    return [&log, name](TFormMessage m) {
      if (m == TFormMessage::Moved) log.push_back(name);
    };
  };
  list.Add(first, observe("first"));
  list.Add(second, observe("second"));
  // Re-adding an observer swaps its handler but keeps its original place, so "first again" runs
  // before "second".
  list.Add(first, observe("first again"));  // once each: the handler is replaced
  // SetBounds raises the Moved message each observer filters on.
  Form->SetBounds(1, 1, 50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"first again", "second", "previous"}));

  log.clear();
  delete first;  // a destroyed observer leaves the list
  Form->SetBounds(2, 2, 50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"second", "previous"}));

  log.clear();
  // Destroying the list itself unhooks it, so only the saved WindowProc is left.
  delete &list;  // the previous procedure is back
  Form->SetBounds(3, 3, 50, 50);
  EXPECT_EQ(log, std::vector<std::string>{"previous"});
}

// The composition is the shadow window's full 670 x 420 area. The 15-pixel picture margins cover
// columns 0..14 and 655..669; from column 15 on, under the form, it is transparent.
TEST_F(RdFormSkinTest, CompositionIsThePictureFrameWithATransparentCentre) {
  Form->Show();
  const TBitmap& bits = Skin->Shadow().Composition();
  EXPECT_EQ(Skin->Shadow().ComposedWidth(), 670);
  EXPECT_EQ(Skin->Shadow().ComposedHeight(), 420);
  EXPECT_EQ(bits.Pixel(0, 0), ShadowPixel);
  EXPECT_EQ(bits.Pixel(669, 419), ShadowPixel);
  EXPECT_EQ(bits.Pixel(14, 200), ShadowPixel);
  EXPECT_EQ(bits.Pixel(15, 200), 0u);  // under the form
  EXPECT_EQ(bits.Pixel(335, 210), 0u);
  // What the window shows is the composed area.
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(ShadowWindow()->GrabFrame(rgba, w, h));
  EXPECT_EQ(w, 670);
  EXPECT_EQ(h, 420);
  // Byte 3 is the alpha of pixel (0, 0), the shadow's 200.
  EXPECT_EQ(rgba[3], 200);
}

// A left pad of 5 shifts the picture inward, so column 4 is empty and column 5 has the shadow. The
// paint-end handler draws on ShadowCanvas, which exists only during the callback.
TEST_F(RdFormSkinTest, PadsInsetThePictureAndPaintEndDrawsOnTop) {
  Skin->PicShadowOption().SetPad(Skin->PicShadowOption().FPadLeft, 5);
  Skin->OnShadowPaintEnd = [this](TComponent* sender) {
    ASSERT_EQ(sender, Skin);
    ASSERT_NE(Skin->ShadowCanvas(), nullptr);
    // Colour 0x0000FF comes out as MakePixel(255, 0, 0, 255). The rectangle reaches x = 699, but
    // drawing stops at the composed width of 670, even though the bitmap is wider.
    Skin->ShadowCanvas()->FillRect({600, 0, 700, 10}, 0x0000FF);
  };
  Form->Show();
  const TBitmap& bits = Skin->Shadow().Composition();
  EXPECT_EQ(bits.Pixel(4, 200), 0u);
  EXPECT_EQ(bits.Pixel(5, 200), ShadowPixel);
  EXPECT_EQ(bits.Pixel(669, 5), MakePixel(255, 0, 0, 255));
  EXPECT_EQ(bits.Pixel(670, 5), 0u);  // clipped to the shadow's size
  EXPECT_EQ(Skin->ShadowCanvas(), nullptr);
}

// The bitmap keeps 200 pixels of slack on each axis: 670 + 200 = 870 and 420 + 200 = 620. It
// regrows only when the shadow no longer fits, and never shrinks. The reference taken once stays
// the same object throughout.
TEST_F(RdFormSkinTest, CompositionBitmapOnlyGrowsWithSlack) {
  Form->Show();
  const TBitmap& bits = Skin->Shadow().Composition();
  EXPECT_EQ(bits.Width(), 870);
  EXPECT_EQ(bits.Height(), 620);
  Form->SetBounds(100, 80, 800, 500);  // 830 x 530 fits
  EXPECT_EQ(bits.Width(), 870);
  EXPECT_EQ(bits.Height(), 620);
  EXPECT_EQ(Skin->Shadow().ComposedWidth(), 830);
  // A width of 900 needs 930 > 870, so the width grows to 930 + 200 = 1130. Height 330 still fits
  // in 620 and stays.
  Form->SetBounds(100, 80, 900, 300);
  EXPECT_EQ(bits.Width(), 1130);
  EXPECT_EQ(bits.Height(), 620);
  // Shrinking keeps the 1130-pixel bitmap; only the composed size follows, with height 100 + 30 =
  // 130.
  Form->SetBounds(100, 80, 100, 100);
  EXPECT_EQ(bits.Width(), 1130);
  EXPECT_EQ(Skin->Shadow().ComposedHeight(), 130);
}

// The composition is 50 x 40 and the form covers x 5..44, y 5..34. The lines fall on row 4, row
// 35, column 4 and column 45, and the corner (4, 4) belongs to the top line.
TEST_F(RdFormSkinTest, BorderLinesLieAroundTheFormWithoutTheSidesSwitchedOff) {
  // A 40 x 30 form, 5-pixel shadow frame, no picture: the lines are the only pixels.
  struct TCase {
    bool Top;
    TPixel TopLine;
  };
  const TPixel red = MakePixel(255, 0, 0, 255);
  for (const TCase& c : {TCase{true, red}, TCase{false, 0}}) {
    SCOPED_TRACE(c.Top);
    Form->SetBounds(100, 80, 40, 30);
    Skin->PicShadow().SetBitmap(TBitmap());
    SetFrame(Skin->ShadowFrame(), 5);
    TBorderLines& lines = Skin->BorderLines();
    lines.FColor = 0x0000FF;
    lines.FTop = c.Top;
    lines.FEnabled = true;
    lines.Changed();
    Form->Show();
    const TBitmap& bits = Skin->Shadow().Composition();
    EXPECT_EQ(bits.Pixel(20, 4), c.TopLine);  // the row just above the form
    EXPECT_EQ(bits.Pixel(4, 4), c.TopLine);   // its corner
    EXPECT_EQ(bits.Pixel(20, 3), 0u);
    EXPECT_EQ(bits.Pixel(20, 35), red);  // bottom, just below the form
    EXPECT_EQ(bits.Pixel(4, 15), red);   // left
    EXPECT_EQ(bits.Pixel(45, 15), red);  // right
    EXPECT_EQ(bits.Pixel(5, 5), 0u);     // the form's own area stays clear
    EXPECT_EQ(bits.Pixel(20, 15), 0u);
    // Rebuilds the fixture so the second case starts from a fresh form and skin.
    Form.reset();
    SetUp();
  }
}

// The form's alpha value reaches the shadow window as well. The grabbed alpha is the picture's 200
// scaled by 128/255.
TEST_F(RdFormSkinTest, FormOpacityReachesTheShadow) {
  Form->Show();
  Form->SetAlphaBlendValue(128);
  EXPECT_EQ(FormWindow()->Opacity(), 128);
  EXPECT_EQ(Skin->Shadow().Opacity(), 128);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(ShadowWindow()->GrabFrame(rgba, w, h));
  EXPECT_EQ(rgba[3], MulDiv255(200, 128));  // the frame shows faded
  Form->SetAlphaBlend(false);               // opaque again
  EXPECT_EQ(FormWindow()->Opacity(), 255);
  EXPECT_EQ(Skin->Shadow().Opacity(), 255);
  ASSERT_TRUE(ShadowWindow()->GrabFrame(rgba, w, h));
  EXPECT_EQ(rgba[3], 200);
}

// With the fix on, both windows stay at opacity 0 until 50 ms have passed on the test clock. Then
// the form's own value of 230 returns to both.
TEST_F(RdFormSkinTest, FlashFixKeepsTheFormInvisibleForItsFirst50Ms) {
  Form->SetAlphaBlendValue(230);
  Skin->SetFixFlashBlack(true);
  Form->Show();
  EXPECT_EQ(FormWindow()->Opacity(), 0);
  EXPECT_EQ(Skin->Shadow().Opacity(), 0);
  Clock.Advance(49);
  Loop.ProcessPendingMessages();
  EXPECT_EQ(FormWindow()->Opacity(), 0);
  Clock.Advance(1);
  Loop.ProcessPendingMessages();
  EXPECT_EQ(Form->AlphaBlendValue(), 230);
  EXPECT_EQ(FormWindow()->Opacity(), 230);
  EXPECT_EQ(Skin->Shadow().Opacity(), 230);
  // Only the first show.
  Form->Hide();
  Form->Show();
  EXPECT_EQ(FormWindow()->Opacity(), 230);
  EXPECT_FALSE(Skin->FlashFixRunning());
}

// The form is destroyed while the fix is running. Pumping messages past the 50 ms must then do
// nothing, and no window may be left on the screen.
TEST_F(RdFormSkinTest, FormDestroyedWhileTheFlashFixRuns) {
  Skin->SetFixFlashBlack(true);
  Form->Show();
  ASSERT_TRUE(Skin->FlashFixRunning());
  Form.reset();
  Clock.Advance(100);
  Loop.ProcessPendingMessages();  // the timer went with the skin
  EXPECT_TRUE(Screen->Windows().empty());
}

// Whether a second skin is created for the form or handed the form later, it raises the same error
// naming the first skin. The failed attempt leaves no trace.
TEST_F(RdFormSkinTest, ASecondSkinForOneWindowIsRefused) {
  const std::string message = "can not create 2rd TRdFormSkin, exists: RdFormSkinMain";
  // Created for the form.
  const int components = Form->ComponentCount();
  try {
    new TRdFormSkin(Form.get());
    ADD_FAILURE() << "no error";
  } catch (const ERdFormSkinExists& e) {
    EXPECT_EQ(e.what(), message);
  }
  // The failed constructor leaves the form's component count unchanged.
  EXPECT_EQ(Form->ComponentCount(), components);
  // Given the form as OwnerForm.
  TComponent holder;
  auto* other = new TRdFormSkin(&holder);
  try {
    other->SetOwnerForm(Form.get());
    ADD_FAILURE() << "no error";
  } catch (const ERdFormSkinExists& e) {
    EXPECT_EQ(e.what(), message);
  }
  // The failed SetOwnerForm leaves the second skin without an owner form, and the form still maps
  // to the first skin.
  EXPECT_EQ(other->OwnerForm(), nullptr);
  EXPECT_EQ(TRdFormSkin::SkinOf(Form.get()), Skin);
  // Once the first one is gone, the window takes another.
  delete Skin;
  Skin = nullptr;
  EXPECT_TRUE(other->SetOwnerForm(Form.get()));
  EXPECT_EQ(TRdFormSkin::SkinOf(Form.get()), other);
}

// Mask of the region: which pixels of a width x height window show.
std::string Mask(const std::vector<TWindowRect>& rects, int width, int height) {
  std::string rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool in = false;
      for (const TWindowRect& r : rects)
        in = in || (x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height);
      rows += in ? '#' : '.';
    }
    rows += '\n';
  }
  return rows;
}

// A 12 x 10 window with 8 x 8 elliptic corners, and then with 4 x 4 cut corners.
TEST(FormRegionTest, RoundedRectangleAndOctagon) {
  TEllipseSize corners;
  corners.FWidth = corners.FHeight = 8;
  corners.FEllipse = true;
  auto rounded = FormRegion(12, 10, corners, false);
  ASSERT_TRUE(rounded);
  EXPECT_EQ(Mask(*rounded, 12, 10),
            "..########..\n"
            ".##########.\n"
            "############\n"
            "############\n"
            "############\n"
            "############\n"
            "############\n"
            "############\n"
            ".##########.\n"
            "..########..\n");
  corners.FEllipse = false;
  corners.FWidth = corners.FHeight = 4;
  auto octagon = FormRegion(12, 10, corners, false);
  ASSERT_TRUE(octagon);
  EXPECT_EQ(Mask(*octagon, 12, 10),
            "....####....\n"
            "...######...\n"
            "..########..\n"
            ".##########.\n"
            "############\n"
            "############\n"
            ".##########.\n"
            "..########..\n"
            "...######...\n"
            "....####....\n");
  // Runs of equal rows are one rectangle each.
  EXPECT_EQ(rounded->size(), 5u);
  // The corner pixel a cut corner drops and a rounded one keeps.
  EXPECT_EQ(Mask(*rounded, 12, 10)[13 * 1 + 2], '#');
  EXPECT_EQ(Mask(*octagon, 12, 10)[13 * 1 + 2], '.');
}

// No region is made when there are no corners (a default TEllipseSize), when the minimised flag is
// set, or when either side is 0.
TEST(FormRegionTest, NoRegionWithoutCornersOrAreaOrWhenMinimised) {
  TEllipseSize corners;
  EXPECT_FALSE(FormRegion(100, 50, corners, false));
  corners.FWidth = corners.FHeight = 20;
  EXPECT_FALSE(FormRegion(100, 50, corners, true));
  EXPECT_FALSE(FormRegion(0, 50, corners, false));
  EXPECT_FALSE(FormRegion(100, 0, corners, false));
  EXPECT_TRUE(FormRegion(100, 50, corners, false));
}

TEST_F(RdFormSkinTest, FormWindowGetsTheRegionAndLosesItWhenMinimised) {
  Skin->EllipseSize().FWidth = Skin->EllipseSize().FHeight = 20;
  Skin->EllipseSize().Changed();
  Form->Show();
  ASSERT_TRUE(FormWindow()->HasRegion());
  // With 20 x 20 corners on a 640-wide form, the top row is inset 7 on each side: 640 - 2 * 7 =
  // 626.
  EXPECT_EQ(FormWindow()->Region().front(), (TWindowRect{7, 0, 626, 1}));
  // The last rectangle ends at the form's height, and it follows the resize to 200 below.
  EXPECT_EQ(FormWindow()->Region().back().Top + FormWindow()->Region().back().Height, 390);
  Form->SetBounds(100, 80, 300, 200);
  EXPECT_EQ(FormWindow()->Region().back().Top + FormWindow()->Region().back().Height, 200);
  FormWindow()->Minimize();
  EXPECT_FALSE(FormWindow()->HasRegion());
  FormWindow()->Restore();
  EXPECT_TRUE(FormWindow()->HasRegion());
}

// Loads real form descriptions and checks that each one's skin, shadow frame, region and flash fix
// work together.
TEST_F(RdFormSkinTest, InstallerWindowsShowTheirShadows) {
  struct TCase {
    const char* Resource;
    const char* Skin;
    int Frame;
    bool Rounded;
  };
  for (const TCase& c : {TCase{"TfrmQVBDownloader", "RdFormSkinMain", 15, false},
                         TCase{"TForm_Notice", "RdFormSkinNotice", 10, true}}) {
    SCOPED_TRACE(c.Resource);
    TRdForm window;
    ASSERT_TRUE(window.LoadDescriptionResource(c.Resource));
    auto* skin = dynamic_cast<TRdFormSkin*>(window.FindComponent(c.Skin));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->OwnerForm(), &window);
    EXPECT_FALSE(skin->PicShadow().Empty());
    window.SetBounds(200, 100, 324, 152);
    window.Show();  // the main window centres itself on the screen
    auto* shadow = static_cast<THeadlessWindow*>(skin->Shadow().Window());
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->Visible());
    // Compared with the window's own position, because the main window moves itself when shown.
    EXPECT_EQ(shadow->Bounds(), (TWindowRect{window.Left() - c.Frame, window.Top() - c.Frame,
                                             324 + 2 * c.Frame, 152 + 2 * c.Frame}));
    auto* native = static_cast<THeadlessWindow*>(window.NativeWindow());
    EXPECT_EQ(native->HasRegion(), c.Rounded);
    // 324 - 2 * 7 = 310.
    if (c.Rounded) EXPECT_EQ(native->Region().front(), (TWindowRect{7, 0, 310, 1}));  // 20 x 20 corners
    // The flash fix: invisible first, then at full opacity.
    EXPECT_EQ(native->Opacity(), 0);
    Clock.Advance(50);
    Loop.ProcessPendingMessages();
    EXPECT_EQ(native->Opacity(), 255);
  }
}

}  // namespace
