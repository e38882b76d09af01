/*
 * Checks the skinned combo box and the placement of its drop-down list. PlaceDropDown is tested
 * alone on rectangles. The other tests run a form on a headless screen, send clicks, wheel turns
 * and keys through the screen, and inspect the popup list window, its list box, the scroll bar,
 * the painted frame and an event log. The fixture's combo holds 33 items with 8 rows shown at 26
 * pixels each, so an open list is 8 * 26 plus a one-pixel border top and bottom, 210 pixels, with
 * a scroll range of 0..32 and a page of 8.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/DropDownPlacement.h"
#include "public/rdcontrol/controls/RdComboBox.h"
#include "public/rdcontrol/controls/RdComboListBox.h"
#include "public/rdcontrol/controls/RdComboListForm.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdScrollBar.h"
#include "public/rdcontrol/graphics/Bitmap.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

// The list first goes below the face. If it would pass the form's bottom it goes above instead,
// unless that passes the form's top. Finally it is shifted or cut to fit the monitor. For example,
// a face at y 360 puts the list's bottom at 382 + 210 = 592, past the form's 390, so it opens at
// 360 - 210 = 150.
TEST(DropDownPlacementTest, BelowAboveAndKeptOnTheMonitor) {
  struct TCase {
    const char* Name;
    TWindowRect Face, Form, Monitor;
    int Height;
    TWindowRect Want;
  };
  const TWindowRect screen{0, 0, 1920, 1080}, form{0, 0, 640, 390};
  const TCase cases[] = {
      {"below the face", {100, 50, 108, 22}, form, screen, 210, {100, 72, 108, 210}},
      {"near the form's bottom: above", {100, 360, 108, 22}, form, screen, 210, {100, 150, 108, 210}},
      {"above would pass the form's top: below",
       {100, 100, 108, 22},
       {0, 0, 640, 200},
       screen,
       210,
       {100, 122, 108, 210}},
      {"past the monitor's bottom: moved up",
       {100, 950, 108, 22},
       {0, 900, 640, 390},
       screen,
       210,
       {100, 870, 108, 210}},
      {"taller than the monitor: cut",
       {0, 10, 108, 22},
       {0, 0, 800, 600},
       {0, 0, 800, 200},
       210,
       {0, 0, 108, 200}},
      {"past the monitor's right edge: moved left",
       {1880, 100, 108, 22},
       {1500, 0, 640, 390},
       screen,
       210,
       {1812, 122, 108, 210}},
      {"second monitor",
       {1930, 990, 108, 22},
       {1920, 900, 640, 390},
       {1920, 0, 1280, 1024},
       210,
       {1930, 814, 108, 210}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlaceDropDown(c.Face, c.Form, c.Monitor, c.Face.Width, c.Height), c.Want) << c.Name;
}

// An 8x8 bitmap of one colour, so a single pixel tells which face picture was painted.
TBitmap Solid(TPixel p) {
  TBitmap b(8, 8);
  b.Fill(p);
  return b;
}

// The installer's language box: a window 640 x 390 at (100, 100), the combo box 108 x 22 at
// (460, 9) with 33 items, 8 shown, 26 pixels each; item 2 chosen.
class RdComboBoxTest : public THeadlessScreenTest {
 protected:
  // The form's screen position, added to form coordinates when clicking through the screen.
  static constexpr int FormLeft = 100, FormTop = 100;

  void SetUp() override {
    Form = std::make_unique<TRdForm>();
    Form->SetBounds(FormLeft, FormTop, 640, 390);
    Combo = new TRdComboBox(Form.get());
    Combo->SetName("Cbx");
    Combo->SetParent(Form.get());
    Combo->SetBounds(460, 9, 108, 22);
    // 33 items give indexes 0..32, more than the 8 rows shown, so the list needs a scroll bar.
    for (int i = 0; i < 33; ++i) Combo->Items().Add("Language " + std::to_string(i));
    Combo->FDropDownCount = 8;
    Combo->FItemHeight = 26;
    Combo->SetItemIndex(2);
    Combo->OnClick = [this](TComponent*) { Log += "click "; };
    Combo->OnSelect = [this](TComponent*) { Log += "select "; };
    // The change event records the index and whether the list is still open, which tells a choice
    // taken on closing from one taken while open.
    Combo->OnChange = [this](TComponent*) {
      Log += "change" + std::to_string(Combo->ItemIndex()) + (Combo->DroppedDown() ? "(open) " : " ");
    };
    Combo->OnDropDownShow = [this](TComponent*) { Log += "shown "; };
    Form->Show();
  }
  void TearDown() override { Form.reset(); }

  // Form point (500, 20) lies inside the combo's rectangle, 460..568 by 9..31.
  void ClickFace(TMouseButton button = mbLeft) { Screen->Click(FormLeft + 500, FormTop + 20, button); }
  TWindowRect ListBounds() const { return Combo->ListForm()->NativeWindow()->Bounds(); }
  // Screen point in the middle of a shown row of the open list.
  TPoint Row(int row) const {
    const TWindowRect r = ListBounds();
    // One pixel of top border, 26 pixels per row, and 13 more for the middle of the row. An x
    // offset of 30 stays inside the list box, left of the scroll bar.
    return {r.Left + 30, r.Top + 1 + row * 26 + 13};
  }

  std::unique_ptr<TRdForm> Form;
  TRdComboBox* Combo{};
  std::string Log;
};

TEST_F(RdComboBoxTest, ThirtyThreeItemsOpenA210PixelListWithAnActiveScrollBar) {
  ClickFace();
  ASSERT_TRUE(Combo->DroppedDown());
  // The face sits at form (460, 9), which is screen (560, 109). The list opens below it at 109 +
  // 22 = 131, 108 wide and 8 * 26 + 2 = 210 tall.
  EXPECT_EQ(ListBounds(), (TWindowRect{560, 131, 108, 210}));
  auto* window = dynamic_cast<THeadlessWindow*>(Combo->ListForm()->NativeWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Popup());
  EXPECT_TRUE(window->Topmost());
  EXPECT_FALSE(window->ShowInTaskbar());
  EXPECT_EQ(Screen->WindowAt(600, 200), window);
  EXPECT_EQ(Screen->ActiveWindow(), Form->NativeWindow()) << "the list never takes the activation";
  EXPECT_EQ(Combo->ListForm()->AlphaBlendValue(), 255);

  // Max 32 and page 8 match the 33 items and 8 rows. The bar takes 16 pixels on the right inside
  // the border, leaving the list box 108 - 2 - 16 = 90 wide and 210 - 2 = 208 tall.
  TRdScrollBar& bar = Combo->VScrollBar();
  EXPECT_TRUE(bar.Visible());
  EXPECT_TRUE(bar.Scrollable());
  EXPECT_EQ(bar.FMax, 32);
  EXPECT_EQ(bar.FPageSize, 8);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.BoundsRect(), TRect::FromSize(91, 1, 16, 208));
  EXPECT_EQ(Combo->ListBox()->BoundsRect(), TRect::FromSize(1, 1, 90, 208));
  // Opening by a face click logs the list being shown before the click event.
  EXPECT_EQ(Log, "shown click ");

  // The border in BorderColor, the chosen item on ItemHotBgColor.
  const TBitmap& frame = Combo->ListForm()->PaintFrame();
  EXPECT_EQ(frame.Pixel(0, 0), MakePixel(0x33, 0x33, 0x33, 255));
  EXPECT_EQ(frame.Pixel(107, 100), MakePixel(0x33, 0x33, 0x33, 255));
  // Row 2 starts at 1 + 2 * 26, and two pixels lower lies inside the chosen row; row 3 shows
  // black.
  EXPECT_EQ(frame.Pixel(4, 1 + 2 * 26 + 2), MakePixel(0x2B, 0x78, 0x00, 255));
  EXPECT_EQ(frame.Pixel(4, 1 + 3 * 26 + 2), MakePixel(0, 0, 0, 255));
}

// Opening scrolls so the chosen item 20 is the bottom of the 8 rows shown: top index 20 - 7 = 13,
// and the scroll bar follows.
TEST_F(RdComboBoxTest, OpensScrolledToTheChosenItem) {
  Combo->SetItemIndex(20);
  Combo->DropDown();
  EXPECT_EQ(Combo->ListBox()->ItemIndex(), 20);
  EXPECT_EQ(Combo->ListBox()->TopIndex(), 13);
  EXPECT_EQ(Combo->VScrollBar().Position(), 13);
}

TEST_F(RdComboBoxTest, FewItemsNeedNoScrollBar) {
  Combo->Items().Clear();
  Combo->Items().Add("English");
  Combo->Items().Add("Deutsch");
  Combo->DropDown();
  // Two items make a list 2 * 26 + 2 = 54 tall with no scroll bar, and the list box takes the full
  // inner width of 106.
  EXPECT_EQ(ListBounds(), (TWindowRect{560, 131, 108, 2 * 26 + 2}));
  EXPECT_FALSE(Combo->VScrollBar().Visible());
  EXPECT_EQ(Combo->ListBox()->BoundsRect(), TRect::FromSize(1, 1, 106, 52));
}

TEST_F(RdComboBoxTest, NearTheFormsBottomTheListOpensAbove) {
  // With the face at form y 360, the list would end at 382 + 210 = 592, past the 390-high form, so
  // it opens above at screen 100 + 360 - 210 = 250.
  Combo->SetBounds(10, 360, 108, 22);
  Screen->Click(FormLeft + 50, FormTop + 370);
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(ListBounds(), (TWindowRect{110, 250, 108, 210}));
}

// In each case the hovered item 5 is only highlighted. After closing, the combo keeps item 2 and
// its text, fires no event, and leaves no popup watch behind.
TEST_F(RdComboBoxTest, ClosingWithoutAChoiceKeepsTheSelection) {
  struct TCase {
    const char* Name;
    std::function<void()> Close;
  };
  TRdForm other;
  other.SetBounds(1200, 600, 100, 100);
  const TCase cases[] = {
      {"a click elsewhere in the window", [&] { Screen->Click(FormLeft + 50, FormTop + 300); }},
      {"a left click on the face", [&] { ClickFace(); }},
      {"a right click on the face", [&] { ClickFace(mbRight); }},
      {"a middle click on the face", [&] { ClickFace(mbMiddle); }},
      {"Escape", [&] { Screen->KeyDown(VK_ESCAPE); }},
      {"the combo box hidden", [&] { Combo->Hide(); }},
      {"the combo box disabled", [&] { Combo->SetEnabled(false); }},
      {"another window activated",
       [&] {
         Screen->MouseMove(1500, 900);
         other.Show();
       }},
  };
  // Cleared so that closing by a face click does not log a click; every case then expects an empty
  // log.
  Combo->OnClick = nullptr;
  for (const TCase& c : cases) {
    // Each case restores the activation, visibility and enabled state that an earlier case may
    // have changed.
    Form->NativeWindow()->Activate();
    Combo->Show();
    Combo->SetEnabled(true);
    Combo->DropDown();
    ASSERT_TRUE(Combo->DroppedDown()) << c.Name;
    Screen->MouseMove(Row(5).X, Row(5).Y);
    EXPECT_EQ(Combo->ListBox()->ItemIndex(), 5) << "hover selects: " << c.Name;
    Log.clear();
    c.Close();
    EXPECT_FALSE(Combo->DroppedDown()) << c.Name;
    EXPECT_EQ(Combo->ItemIndex(), 2) << c.Name;
    EXPECT_EQ(Combo->Text(), "Language 2") << c.Name;
    EXPECT_EQ(Log, "") << c.Name;
    EXPECT_EQ(TCustomForm::PopupWatch(), nullptr) << c.Name;
  }
}

TEST_F(RdComboBoxTest, ClickOnAnItemChoosesItAndFiresTheEventsInOrder) {
  ClickFace();
  // A wheel delta of -120 scrolls down two items, so the top index becomes 2 and screen row 3
  // holds item 5.
  Screen->MouseWheel(Row(0).X, Row(0).Y, -120);  // two items further
  EXPECT_EQ(Combo->ListBox()->TopIndex(), 2);
  EXPECT_EQ(Combo->VScrollBar().Position(), 2);
  Log.clear();
  Screen->Click(Row(3).X, Row(3).Y);
  // Clicking an item logs click, then select, then change; change is logged without "(open)", so
  // the list has already closed.
  EXPECT_EQ(Log, "click select change5 ");
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 5);
  EXPECT_EQ(Combo->Text(), "Language 5");
  EXPECT_EQ(Combo->VScrollBar().Position(), Combo->ListBox()->TopIndex());
}

TEST_F(RdComboBoxTest, KeyboardChoice) {
  struct TCase {
    const char* Name;
    int Start;
    bool Open;
    std::vector<uint16_t> Keys;
    int Want;
    bool WantOpen;
    const char* WantLog;
  };
  // While closed, the arrow keys move the choice at once and fire select and change, and they stop
  // silently at either end. While open, keys only move the highlight until Enter chooses it or
  // Escape drops it. PageDown from item 2 moves by the 8 rows shown, to item 10.
  const TCase cases[] = {
      {"closed: Down", 2, false, {VK_DOWN}, 3, false, "select change3 "},
      {"closed: Up", 2, false, {VK_UP}, 1, false, "select change1 "},
      {"closed: Up on the first", 0, false, {VK_UP}, 0, false, ""},
      {"closed: Down on the last", 32, false, {VK_DOWN}, 32, false, ""},
      {"closed: F4 opens", 2, false, {VK_F4}, 2, true, ""},
      {"open: Down Down Enter", 2, true, {VK_DOWN, VK_DOWN, VK_RETURN}, 4, false, "click select change4 "},
      {"open: Up Enter", 2, true, {VK_UP, VK_RETURN}, 1, false, "click select change1 "},
      {"open: PageDown Enter", 2, true, {VK_NEXT, VK_RETURN}, 10, false, "click select change10 "},
      {"open: PageUp Enter", 2, true, {VK_PRIOR, VK_RETURN}, 0, false, "click select change0 "},
      {"open: End Enter", 2, true, {VK_END, VK_RETURN}, 32, false, "click select change32 "},
      {"open: Home Enter", 20, true, {VK_HOME, VK_RETURN}, 0, false, "click select change0 "},
      {"open: Down Escape", 2, true, {VK_DOWN, VK_ESCAPE}, 2, false, ""},
      {"open: Down keeps it open", 2, true, {VK_DOWN}, 2, true, ""},
  };
  Combo->SetFocus();
  for (const TCase& c : cases) {
    Combo->CloseUp();
    Combo->SetItemIndex(c.Start);
    if (c.Open) Combo->DropDown();
    Log.clear();
    for (uint16_t key : c.Keys) Screen->KeyDown(key);
    EXPECT_EQ(Combo->ItemIndex(), c.Want) << c.Name;
    EXPECT_EQ(Combo->DroppedDown(), c.WantOpen) << c.Name;
    // F4 is the only case whose log gains the shown event, because it is the only one that opens
    // the list.
    EXPECT_EQ(Log, std::string(c.WantLog) + (c.Name == std::string("closed: F4 opens") ? "shown " : ""))
        << c.Name;
  }
}

TEST_F(RdComboBoxTest, FacePictureByState) {
  const TPixel colours[] = {MakePixel(10, 0, 0, 255), MakePixel(20, 0, 0, 255), MakePixel(30, 0, 0, 255),
                            MakePixel(40, 0, 0, 255), MakePixel(50, 0, 0, 255)};
  // Five face pictures in distinct shades of red identify which slot is painted.
  for (int i = 0; i < TRdComboBox::cfCount; ++i)
    Combo->Face(TRdComboBox::TFaceSlot(i)).SetBitmap(Solid(colours[i]));
  // Form pixel (461, 10) lies just inside the face's top-left corner at (460, 9).
  auto face = [this] { return Form->PaintFrame().Pixel(461, 10); };
  EXPECT_EQ(Combo->FaceSlot(), TRdComboBox::cfBackground);
  EXPECT_EQ(face(), colours[TRdComboBox::cfBackground]);
  // The slot moves from background to hot on hover, to focus once focused, and to click while the
  // list is open.
  Screen->MouseMove(FormLeft + 470, FormTop + 15);
  EXPECT_EQ(Combo->FaceSlot(), TRdComboBox::cfBackgroundHot);
  Combo->SetFocus();
  EXPECT_EQ(Combo->FaceSlot(), TRdComboBox::cfBackgroundFocus);
  Combo->DropDown();
  EXPECT_EQ(Combo->FaceSlot(), TRdComboBox::cfBackgroundClick);
  EXPECT_EQ(face(), colours[TRdComboBox::cfBackgroundClick]);
  Combo->CloseUp();
  Combo->SetEnabled(false);
  EXPECT_EQ(Combo->FaceSlot(), TRdComboBox::cfBackgroundDisable);
  // With the disabled picture cleared, the plain background slot is used instead.
  Combo->Face(TRdComboBox::cfBackgroundDisable).Clear();
  EXPECT_EQ(Combo->FaceSlot(), TRdComboBox::cfBackground);
  // A disabled combo box does not open.
  Combo->DropDown();
  EXPECT_FALSE(Combo->DroppedDown());
}

TEST_F(RdComboBoxTest, TextAreaAndHints) {
  Combo->BackgroundOption().SetMargins(4, 4, 10, 4);
  // The text rect is in face coordinates and keeps the face's full height of 22, while the
  // background margins narrow it from the sides.
  EXPECT_EQ(Combo->TextRect(), (TRect{9, 0, 94, 22}));
  const std::string wide = "A language name far wider than the face";
  Combo->Items().Add(wide);
  Combo->SetShowHint(true);
  EXPECT_EQ(Combo->FaceHint(), "");
  Combo->SetItemIndex(33);
  // The face hint is the chosen item's text only when that text does not fit; a short item gives
  // no hint.
  EXPECT_EQ(Combo->FaceHint(), wide);
  // What the process's hint window asks as the pointer rests on the face.
  std::string hint;
  TRect area;
  // HintAt returns the hint for a face point together with the area it covers, here the whole
  // client rect.
  ASSERT_TRUE(Combo->HintAt({5, 5}, hint, area));
  EXPECT_EQ(hint, wide);
  EXPECT_EQ(area, Combo->ClientRect());
  Combo->SetHint("own hint");
  EXPECT_EQ(Combo->FaceHint(), "") << "the face's own hint wins";
  ASSERT_TRUE(Combo->HintAt({5, 5}, hint, area));
  EXPECT_EQ(hint, "own hint");
  Combo->DropDown();
  EXPECT_EQ(Combo->ListBox()->ItemHint(33), wide);
  EXPECT_EQ(Combo->ListBox()->ItemHint(2), "");
  // The list opens scrolled to the chosen last item: its row is the bottom one of eight.
  TRdComboListBox* list = Combo->ListBox();
  // Item 33 is the last and sits in the bottom row; row is its offset from the top index, so a
  // probe at row * ItemHeight + 1 lands inside it.
  const int row = 33 - list->TopIndex();
  ASSERT_TRUE(list->HintAt({3, row * list->ItemHeight() + 1}, hint, area));
  EXPECT_EQ(hint, wide);
  EXPECT_EQ(area, TRect::FromSize(0, row * list->ItemHeight(), list->ClientWidth(), list->ItemHeight()));
  // The top row holds a short item whose text fits, so no hint is offered.
  EXPECT_FALSE(list->HintAt({3, 1}, hint, area)) << "the top row's text fits";
  // Turning hints off also clears the list's item hints.
  Combo->SetShowHint(false);
  EXPECT_EQ(Combo->ListBox()->ItemHint(33), "");
}

// Freeing the form while the list is open must clear the process-wide popup watch, and a later
// screen click then returns false.
TEST_F(RdComboBoxTest, FreedWhileOpenLeavesNoWatch) {
  Combo->DropDown();
  ASSERT_NE(TCustomForm::PopupWatch(), nullptr);
  Form.reset();
  EXPECT_EQ(TCustomForm::PopupWatch(), nullptr);
  EXPECT_FALSE(Screen->Click(700, 300));
}

}  // namespace
