/*
 * Tests scroll bar layout and the scroll bar control. LayoutScrollBar and
 * ScrollBarPositionForThumb are checked as pure functions of a TScrollBarMetrics. The control
 * tests place a bar on a shown form, drive it through the headless Screen with clicks, drags,
 * moves and wheel turns, log OnScroll, OnChange and OnTrackEnd, and read pixels from the form's
 * painted frame.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdScrollBar.h"
#include "public/rdcontrol/graphics/Bitmap.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

TBitmap Solid(int w, int h, TPixel p) {
  TBitmap b(w, h);
  b.Fill(p);
  return b;
}

TEST(ScrollBarLayoutTest, ThumbLengthAndPosition) {
  struct TCase {
    const char* Name;
    TScrollBarMetrics M;
    TScrollBarLayout Want;
  };
  // By the cases, the metrics read as bar length, arrow length, minimum thumb, Min, Max, page,
  // position and enabled. In the first cases, position 25 is the last one (32 - 8 + 1), so its
  // thumb ends the track at 208 - 50 = 158, and position 12 gives 12 / 25 * 158 = 75.84, which
  // rounds to 76.
  const TCase cases[] = {
      // 33 list items, 8 shown, a 208-pixel track: 208 * 8 / 33 = 50.4.
      {"first page", {208, 0, 0, 0, 32, 8, 0, true}, {0, 208, 0, 50}},
      {"last page", {208, 0, 0, 0, 32, 8, 25, true}, {0, 208, 158, 50}},
      {"middle", {208, 0, 0, 0, 32, 8, 12, true}, {0, 208, 76, 50}},
      {"position past the last page", {208, 0, 0, 0, 32, 8, 40, true}, {0, 208, 158, 50}},
      {"arrows shorten the track", {132, 16, 0, 0, 99, 25, 75, true}, {16, 100, 91, 25}},
      {"track pictures set the minimum", {100, 0, 30, 0, 99, 10, 0, true}, {0, 100, 0, 30}},
      {"no page: the minimum thumb", {110, 0, 10, 0, 100, 0, 50, true}, {0, 110, 50, 10}},
      {"range from Min", {100, 0, 0, 10, 29, 5, 20, true}, {0, 100, 50, 25}},
      {"page covers the range", {208, 0, 30, 0, 7, 8, 0, true}, {0, 208, 0, 0}},
      {"disabled", {208, 0, 30, 0, 32, 8, 5, false}, {0, 208, 0, 0}},
  };
  for (const TCase& c : cases) {
    const TScrollBarLayout l = LayoutScrollBar(c.M);
    EXPECT_EQ(l.TrackStart, c.Want.TrackStart) << c.Name;
    EXPECT_EQ(l.TrackLength, c.Want.TrackLength) << c.Name;
    EXPECT_EQ(l.ThumbStart, c.Want.ThumbStart) << c.Name;
    EXPECT_EQ(l.ThumbLength, c.Want.ThumbLength) << c.Name;
  }
}

TEST(ScrollBarLayoutTest, DraggedThumbGivesThePositionItShows) {
  const TScrollBarMetrics m{208, 0, 0, 0, 32, 8, 0, true};
  struct TCase {
    int ThumbStart, Position;
  };
  // Thumb starts before 0 or past 158 are clamped to the first and last positions.
  for (const TCase c : {TCase{-20, 0}, {0, 0}, {76, 12}, {158, 25}, {300, 25}})
    EXPECT_EQ(ScrollBarPositionForThumb(m, c.ThumbStart), c.Position) << c.ThumbStart;
  // Round trip: the thumb start laid out for each position gives that same position back.
  for (int position = 0; position <= 25; ++position) {
    TScrollBarMetrics at = m;
    at.Position = position;
    EXPECT_EQ(ScrollBarPositionForThumb(m, LayoutScrollBar(at).ThumbStart), position);
  }
}

// A vertical bar 16 x 216 at (10, 10) of a form at (100, 50): 8-pixel arrows, a 200-pixel
// track, range 0..99 with a page of 20 (thumb 40 pixels).
class RdScrollBarTest : public THeadlessScreenTest {
 protected:
  static constexpr int FormLeft = 100, FormTop = 50, BarLeft = 10, BarTop = 10;

  void SetUp() override {
    Form = std::make_unique<TRdForm>();
    Form->SetBounds(FormLeft, FormTop, 300, 300);
    Bar = new TRdScrollBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetBounds(BarLeft, BarTop, 16, 216);
    // Images 0 and 2 are the back and forward arrows, red and blue, each 8 pixels high like the
    // 8-pixel arrows.
    Bar->AllSkinImage().Image(0).SetBitmap(Solid(16, 8, MakePixel(255, 0, 0, 255)));
    Bar->AllSkinImage().Image(2).SetBitmap(Solid(16, 8, MakePixel(0, 0, 255, 255)));
    Bar->FSmallChange = 3;
    // Min 0, Max 99, page 20, position 0; the last position is therefore 80, and the 40-pixel
    // thumb moves over 160 pixels.
    Bar->SetParams(0, 99, 20, 0);
    Bar->OnScroll = [this](TComponent*) { Log += "scroll "; };
    Bar->OnChange = [this](TComponent*) { Log += "change" + std::to_string(Bar->Position()) + " "; };
    Bar->OnTrackEnd = [this](TComponent*) { Log += "end "; };
    Form->Show();
  }
  // Screen point of a point of the bar.
  int X(int x) const { return FormLeft + BarLeft + x; }
  int Y(int y) const { return FormTop + BarTop + y; }

  std::unique_ptr<TRdForm> Form;
  TRdScrollBar* Bar{};
  std::string Log;
};

TEST_F(RdScrollBarTest, ArrowsTrackAndThumbDragScroll) {
  struct TCase {
    const char* Name;
    int Start;
    int PressY;
    int Want;
  };
  // The arrows cover y 0..7 and 208..215. At position 50 the thumb starts at 8 + 160 * 50 / 80 =
  // 108, so y 10 lies before it; at position 30 it spans 68..107, so y 200 lies after it.
  const TCase cases[] = {
      {"back arrow: SmallChange", 30, 4, 27},
      {"forward arrow: SmallChange", 30, 212, 33},
      {"track before the thumb: a page back", 50, 10, 30},
      {"track after the thumb: a page forward", 30, 200, 50},
      {"forward arrow at the end stays", 80, 212, 80},
  };
  for (const TCase& c : cases) {
    Bar->SetPosition(c.Start);
    Screen->Click(X(8), Y(c.PressY));
    EXPECT_EQ(Bar->Position(), c.Want) << c.Name;
  }
  // The thumb (40 pixels, at 8 + 160 * 20 / 80 = 48) dragged down by 80 pixels: 40 positions.
  Bar->SetPosition(20);
  Log.clear();
  Screen->MouseDown(X(8), Y(50));
  Screen->MouseMove(X(8), Y(90), ssLeft);
  Screen->MouseMove(X(8), Y(130), ssLeft);
  Screen->MouseUp(X(8), Y(130));
  EXPECT_EQ(Bar->Position(), 60);
  // Each move raises OnScroll and then OnChange, 40 pixels being 20 positions; the release raises
  // OnTrackEnd.
  EXPECT_EQ(Log, "scroll change40 scroll change60 end ");
}

TEST_F(RdScrollBarTest, HotPartFollowsTheMouse) {
  struct TCase {
    int Y;
    TRdScrollBar::TPart Part;
  };
  // At position 0 the thumb covers y 8..47, so y 20 is on the thumb and y 100 is on the track
  // after it.
  for (const TCase c : {TCase{2, TRdScrollBar::spArrowBack},
                        {20, TRdScrollBar::spThumb},
                        {100, TRdScrollBar::spTrackForward},
                        {213, TRdScrollBar::spArrowForward}}) {
    Screen->MouseMove(X(8), Y(c.Y));
    EXPECT_EQ(Bar->HotPart(), c.Part) << c.Y;
  }
  // x 100 is outside the bar, so no part is hot.
  Screen->MouseMove(X(100), Y(100));
  EXPECT_EQ(Bar->HotPart(), TRdScrollBar::spNone);
}

TEST_F(RdScrollBarTest, WheelScrollsTwiceSmallChangeAndGoesToTheBarUnderTheMouse) {
  auto* other = new TRdScrollBar(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(200, 10, 16, 216);
  other->SetParams(0, 99, 20, 50);
  other->SetTabStop(true);
  Form->SetActiveControl(other);
  Bar->SetPosition(30);
  // One notch of 120 moves twice SmallChange, which is 6; 240 is two notches back, 12, taking the
  // position from 36 to 24.
  Screen->MouseWheel(X(8), Y(100), -120);  // towards the user: forward
  EXPECT_EQ(Bar->Position(), 36);
  Screen->MouseWheel(X(8), Y(100), 240);
  EXPECT_EQ(Bar->Position(), 24);
  EXPECT_EQ(other->Position(), 50) << "the bar under the mouse took the turns";
  Bar->SetPosition(2);
  Screen->MouseWheel(X(8), Y(100), 120);
  // 2 - 6 stops at Min, 0.
  EXPECT_EQ(Bar->Position(), 0);
  // Over no scrolling control: the focused control gets it.
  Screen->MouseWheel(FormLeft + 100, FormTop + 280, -120);
  // other, whose SmallChange was not set here, moves from 50 to 52.
  EXPECT_EQ(other->Position(), 52);
  EXPECT_EQ(Bar->Position(), 0);
}

TEST_F(RdScrollBarTest, AutoHideHidesTheBarWhileNothingScrolls) {
  Bar->FAutoHide = true;
  // Max 9 with a page of 10: the whole range 0..9 fits in one page, so the bar hides; Max 10
  // leaves one position to scroll.
  Bar->SetParams(0, 9, 10, 0);
  EXPECT_FALSE(Bar->Visible());
  Bar->SetParams(0, 10, 10, 0);
  EXPECT_TRUE(Bar->Visible());
  Bar->SetEnabled(false);
  Bar->SetParams(0, 10, 10, 0);
  // While disabled, the bar hides even with a range to scroll.
  EXPECT_FALSE(Bar->Visible());
}

TEST_F(RdScrollBarTest, PaintsArrowsAndHotThumbFromItsPictures) {
  TRdScrollBarImages& images = Bar->AllSkinImage();
  images.Image(5).SetBitmap(Solid(16, 4, MakePixel(0, 255, 0, 255)));       // ScrollBg
  images.Image(9).SetBitmap(Solid(16, 4, MakePixel(40, 40, 40, 255)));      // TrackCenter
  images.Image(10).SetBitmap(Solid(16, 4, MakePixel(200, 200, 200, 255)));  // TrackCenterHot
  Bar->SetPosition(0);
  // Column 8 of the bar, read from the form's painted frame.
  auto at = [this](int y) { return Form->PaintFrame().Pixel(BarLeft + 8, BarTop + y); };
  EXPECT_EQ(at(2), MakePixel(255, 0, 0, 255)) << "BtnLeft";
  EXPECT_EQ(at(213), MakePixel(0, 0, 255, 255)) << "BtnRight";
  EXPECT_EQ(at(20), MakePixel(40, 40, 40, 255)) << "thumb";
  EXPECT_EQ(at(100), MakePixel(0, 255, 0, 255)) << "background";
  // Hovering over the thumb swaps in image 10.
  Screen->MouseMove(X(8), Y(20));
  EXPECT_EQ(at(20), MakePixel(200, 200, 200, 255)) << "hot thumb";
}

}  // namespace
