/*
 * Tests for TFrameAnimation and TFrameScript, which turn a script of frame numbers, ranges and
 * durations into a timed frame sequence driven by the fixture's event loop and manual clock, and
 * for TRdgImage drawing the current frame of an animated skin image. Play records each frame
 * change from the first drawing on. Further tests cover a script that plays once, stopping after
 * an idle period and going on at the next drawing, and FormatFrameName, which puts a frame number
 * into a printf-like pattern.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/skin/FrameAnimation.h"
#include "public/rdcontrol/skin/RdgImage.h"
#include "tests/unit/rdcontrol/skin/SkinImageFixture.h"

namespace {

// One frame change: the clock time and the frame shown.
struct TShown {
  int64_t At;
  int Frame;
  friend bool operator==(const TShown&, const TShown&) = default;
  friend std::ostream& operator<<(std::ostream& os, const TShown& s) { return os << s.Frame << "@" << s.At; }
};

class FrameAnimationTest : public TSkinImageFixture {
 protected:
  // The frames an animation shows, with their times, from its first drawing at 0 on.
  std::vector<TShown> Play(TFrameAnimation& animation, size_t count) {
    // Starts with the frame showing before any tick, at the current clock time.
    std::vector<TShown> shown{{FClock.NowMs(), animation.Frame()}};
    animation.OnFrame = [&] { shown.push_back({FClock.NowMs(), animation.Frame()}); };
    // Drawn starts the timer.
    animation.Drawn();
    // The guard caps the loop at 100 runs, so a case that never yields enough frames cannot hang
    // the test.
    for (int guard = 0; shown.size() < count && animation.Running() && guard < 100; ++guard)
      FLoop.RunOnce(-1);
    // OnFrame captures the local vector by reference, so it is cleared before that vector goes out
    // of scope.
    animation.OnFrame = nullptr;
    return shown;
  }
};

TEST_F(FrameAnimationTest, FrameOrderAndTimesOfScripts) {
  // With no duration each frame lasts 100 ms. A range repeats, r makes it go back and forth, and
  // frames after a range are never reached. d=N spreads N ms over the frames since the last d: 300
  // over 1 and 2 gives 150 ms each, 600 over 1-3 gives 200, and d=50 before any frame changes
  // nothing. Duration 800 over 1-4 gives 200 ms. A script with no range stops on its last frame.
  const struct {
    const char* Script;
    int Duration;
    std::vector<TShown> Shown;  // the first seven, or all when it ends earlier
  } cases[] = {
      {"1-3", 0, {{0, 1}, {100, 2}, {200, 3}, {300, 1}, {400, 2}, {500, 3}, {600, 1}}},
      {"1-3r", 0, {{0, 1}, {100, 2}, {200, 3}, {300, 2}, {400, 1}, {500, 2}, {600, 3}}},
      {"1-2r", 0, {{0, 1}, {100, 2}, {200, 1}, {300, 2}, {400, 1}, {500, 2}, {600, 1}}},
      {"5,1-3", 0, {{0, 5}, {100, 1}, {200, 2}, {300, 3}, {400, 1}, {500, 2}, {600, 3}}},
      {"1-3,9", 0, {{0, 1}, {100, 2}, {200, 3}, {300, 1}, {400, 2}, {500, 3}, {600, 1}}},
      {"1,2,d=300,3-4", 0, {{0, 1}, {150, 2}, {300, 3}, {400, 4}, {500, 3}, {600, 4}, {700, 3}}},
      {"3-1", 0, {{0, 3}, {100, 2}, {200, 1}, {300, 3}, {400, 2}, {500, 1}, {600, 3}}},
      {"1-3,d=600,7", 0, {{0, 1}, {200, 2}, {400, 3}, {600, 1}, {800, 2}, {1000, 3}, {1200, 1}}},
      {"1-4", 800, {{0, 1}, {200, 2}, {400, 3}, {600, 4}, {800, 1}, {1000, 2}, {1200, 3}}},
      {"d=50,1,2,3", 0, {{0, 1}, {100, 2}, {200, 3}}},
      {"4, 2 ,d=20,7", 0, {{0, 4}, {10, 2}, {20, 7}}},
      {"2-2", 0, {{0, 2}, {100, 2}, {200, 2}, {300, 2}, {400, 2}, {500, 2}, {600, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    // Each case restarts the clock at 0, so the expected times are absolute.
    FClock = TManualClock(0);
    TFrameAnimation animation(TFrameScript::Parse(c.Script, c.Duration), FLoop);
    EXPECT_EQ(Play(animation, 7), c.Shown);
  }
}

TEST_F(FrameAnimationTest, AScriptWithoutARangePlaysOnceAndStaysOnItsLastFrame) {
  TFrameAnimation animation(TFrameScript::Parse("1,2,3", 0), FLoop);
  // Three frames and no more, although ten were asked for.
  EXPECT_EQ(Play(animation, 10), (std::vector<TShown>{{0, 1}, {100, 2}, {200, 3}}));
  EXPECT_FALSE(animation.Running());
  animation.Drawn();
  EXPECT_FALSE(animation.Running()) << "drawing it again does not restart it";
  EXPECT_EQ(animation.Frame(), 3);
}

TEST_F(FrameAnimationTest, StopsWhenNotDrawnForThreeIntervalsAndThreeSeconds) {
  const struct {
    const char* Script;
    int64_t StopsAt;  // the tick that finds it idle
    int LastFrame;    // showing when it stopped
  } cases[] = {
      // 100 ms steps: three seconds decide.
      {"1-3", 3000, 3},
      // 2000 ms steps: three intervals decide (6000 ms is not longer than three of them).
      {"1-2,d=4000", 8000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    FClock = TManualClock(0);
    TFrameAnimation animation(TFrameScript::Parse(c.Script, 0), FLoop);
    int64_t lastTick = 0;
    animation.OnFrame = [&] { lastTick = FClock.NowMs(); };
    animation.Drawn();
    // Pumping to one millisecond before the stopping tick leaves it running. For 1-3 the 100 ms
    // ticks show 1, 2, 3 in turn, so 3 shows at 2900; for d=4000 the 2000 ms steps show 1, 2, 1, 2
    // at 0, 2000, 4000 and 6000.
    FLoop.PumpFor(c.StopsAt - 1);
    EXPECT_TRUE(animation.Running());
    FLoop.PumpFor(1);
    EXPECT_FALSE(animation.Running()) << "the timer is freed";
    // The stopping tick changes no frame.
    EXPECT_LT(lastTick, c.StopsAt);
    EXPECT_EQ(animation.Frame(), c.LastFrame);
    // Drawn again, it goes on from the frame it stopped at.
    const int frame = animation.Frame();
    animation.Drawn();
    EXPECT_TRUE(animation.Running());
    EXPECT_EQ(animation.Frame(), frame);
  }
}

TEST_F(FrameAnimationTest, AnAnimatedSkinImageDrawsTheFrameShowingNow) {
  const TPixel red = MakePixel(255, 0, 0, 255), green = MakePixel(0, 255, 0, 255),
               blue = MakePixel(0, 0, 255, 255);
  MakeSkin({{"anim/f01.png", Png(1, 1, {red})},
            {"anim/f02.png", Png(1, 1, {green})},
            {"anim/f03.png", Png(1, 1, {blue})}});
  TRdgImage image(&FCache);
  // The <1-3> suffix of imgname is the frame script, and duration=300 spread over three frames
  // gives 100 ms each.
  image.SetLines({"imgname=anim/f%.2d.png<1-3>", "duration=300"});
  // The pattern is kept without the script.
  EXPECT_EQ(image.PlayImgName(), "anim/f%.2d.png");
  EXPECT_EQ(image.PlayScript(), "1-3");
  int changes = 0;
  image.OnChange = [&] { ++changes; };
  auto draw = [&] {
    TBitmap target(1, 1);
    TPainter painter(target);
    image.Draw(painter, target.Bounds());
    return target.Pixel(0, 0);
  };
  EXPECT_EQ(draw(), red);
  FLoop.PumpFor(100);
  // Each frame change fires OnChange once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(draw(), green);
  FLoop.PumpFor(100);
  EXPECT_EQ(draw(), blue);
  FLoop.PumpFor(100);
  EXPECT_EQ(draw(), red);
  ASSERT_NE(image.Animation(), nullptr);
  // Last drawn at 300; 3100 more ms without a drawing pass the three seconds after which the
  // animation stops.
  FLoop.PumpFor(3100);
  EXPECT_FALSE(image.Animation()->Running());
  const int stoppedAt = changes;
  FLoop.PumpFor(1000);
  // A stopped animation fires no more changes.
  EXPECT_EQ(changes, stoppedAt);
}

TEST(FrameNameTest, FrameNumbersFormattedIntoThePattern) {
  // Width, zero fill, precision and left alignment work as in printf, and %% gives one percent
  // sign; a pattern without % comes back unchanged.
  const struct {
    const char* Pattern;
    int Frame;
    const char* Name;
  } cases[] = {
      {"a%d.png", 7, "a7.png"},    {"a%3d.png", 7, "a  7.png"},  {"a%03d.png", 7, "a007.png"},
      {"a%.2d.png", 7, "a07.png"}, {"a%-3d.png", 7, "a7  .png"}, {"100%%_%d", 12, "100%_12"},
      {"same.png", 4, "same.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFrameName(c.Pattern, c.Frame), c.Name) << c.Pattern;
  // Two conversions, a conversion other than d, a trailing %, a four-digit width and %x are each
  // rejected with ERdgError.
  for (const char* bad : {"a%d%d", "a%s", "a%", "a%1234d", "a%x"})
    EXPECT_THROW(FormatFrameName(bad, 1), ERdgError) << bad;
}

}  // namespace
