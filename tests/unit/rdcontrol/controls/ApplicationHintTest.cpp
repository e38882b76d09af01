/*
 * Drives the application-wide hint singleton through a headless screen, moving, pressing and
 * typing as a user would and advancing a fake clock to cross the 500 ms show pause and 2500 ms
 * hide pause. Steps run in a fixed order and each check depends on the state the previous steps
 * left, including which control's hint was hidden by a press or key. Further tests cover the hint
 * popup's window flags, placement on the pointer's monitor and rendered pixels, how ShowHint is
 * inherited from the parent, and which label lines a link hover repaints. The fixture destructor
 * calls Leave so that the shared singleton carries no state into the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "public/rdcontrol/controls/ApplicationHint.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/Panel.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/graphics/WindowFrame.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

TFont Roboto() {
  TFont f;
  f.Name = "Roboto";
  f.Height = -12;
  return f;
}

// A shown window at 100,100 on the headless screen with two buttons that have hints, a check
// box whose box has its own hint, and an HTML label with two links; the pointer is moved and
// pressed through the screen, as a user would.
class ApplicationHintTest : public THeadlessScreenTest {
 protected:
  // The pauses set at the end make the tests' 499/500 ms and 2499/2500 ms steps land exactly on
  // either side of each boundary.
  ApplicationHintTest() {
    Form.SetBounds(100, 100, 400, 200);
    Close.SetParent(&Form);
    Close.SetBounds(10, 10, 60, 30);
    Close.SetHint("Close");
    Close.SetShowHint(true);
    Min.SetParent(&Form);
    Min.SetBounds(80, 10, 60, 30);
    Min.SetHint("Minimize");
    Min.SetShowHint(true);
    Box.SetParent(&Form);
    Box.SetBounds(10, 60, 200, 24);
    Box.Font().SetFont(Roboto());
    Box.SetCaption("Create a desktop icon");
    // With the box at offset 0 and the caption starting at 24, a point at x 100 inside the button
    // is on the caption and a point a few pixels inside CheckBoxRect is on the box.
    Box.FCheckBoxOffset = 0;
    Box.FButtonCaptionAlignment = taLeftJustify;
    Box.FTextOffset = 24;
    Box.Picture(TRdImageButton::piCheckBoxNormalImage).SetBitmap(TBitmap(16, 16, MakePixel(0, 0, 0, 255)));
    Box.SetShowCheckBox(true);
    Box.SetHint("Makes an icon");
    Box.SetShowHint(true);
    Box.FCheckBoxHint = "Tick to create it";
    // Measured after font, caption and picture are set, so CheckBoxRect is known when the tests
    // read it.
    Box.Measure();
    Links.SetParent(&Form);
    Links.SetBounds(10, 100, 380, 40);
    Links.Font().SetFont(Roboto());
    // One link item per <a> in document order: the first hint belongs to "one", the second to
    // "two".
    for (const char* hint : {"First page", "Second page"}) {
      auto* item = static_cast<TRdHtmLabelLink*>(&Links.LinkItems().Add());
      item->FHint = hint;
    }
    Links.Lines().SetText("Read <a>one</a> and then <a>two</a>");
    // Showing the form gives it a native window on the headless screen, so pointer events can
    // reach its controls.
    Form.Show();
    Hint().SetHintPause(500);
    Hint().SetHintHidePause(2500);
  }
  // The hint is a process-wide singleton; Leave clears its state so no pending or shown hint leaks
  // into the next test.
  ~ApplicationHintTest() override { Hint().Leave(); }

  static TApplicationHint& Hint() { return TApplicationHint::Instance(); }
  // A point of a control in screen coordinates.
  TPoint On(const TControl& c, TPoint local = {5, 5}) const {
    // ClientToWindow gives a form-relative point; adding the form's position turns it into screen
    // coordinates.
    const TPoint w = c.ClientToWindow(local);
    return {Form.Left() + w.X, Form.Top() + w.Y};
  }
  void Move(TPoint p) { Screen->MouseMove(p.X, p.Y); }
  // The clock moves first so that timers falling due within the advance are handled by the message
  // pass before the check.
  void Wait(int ms) {
    Clock.Advance(ms);
    Loop.ProcessPendingMessages();
  }
  TPoint LinkPoint(int link) {
    // Aims at the centre of the link's bounds in label coordinates; at() throws if the label laid
    // out fewer links.
    const TRect b = Links.Measure().Links().at(size_t(link)).Bounds;
    return On(Links, {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }
  // The hint shown now ("" when none), checked against the window on the screen.
  std::string Shown() const {
    const bool onScreen = Hint().Window().NativeWindow() && Hint().Window().NativeWindow()->Visible();
    // Fails the test whenever the singleton's Showing state and the popup's visibility on the
    // screen disagree.
    EXPECT_EQ(onScreen, Hint().Showing());
    return Hint().Showing() ? Hint().Window().Text() : "";
  }

  TCustomForm Form;
  TRdImageButton Close{nullptr};
  TRdImageButton Min{nullptr};
  TRdImageButton Box{nullptr};
  TRdHtmLabel Links{nullptr};
};

TEST_F(ApplicationHintTest, HintsShowAfterThePauseAndHideOnLeavePressKeyAndTime) {
  struct TStep {
    const char* What;
    std::function<void()> Do;
    const char* Shows;
  };
  const TPoint closeAt = On(Close), closeElsewhere = On(Close, {40, 20});
  const TPoint minAt = On(Min), empty = On(Form, {300, 60});
  // After a press or key the hint stays hidden while the pointer remains on that control; moving
  // to another control needs the full 500 ms again, a hint hidden by the 2500 ms hide pause does
  // not return while the pointer stays, and crossing between hinted controls while one is shown
  // swaps the text at once.
  const TStep steps[] = {
      {"rest on Close", [&] { Move(closeAt); }, ""},
      {"499 ms later", [&] { Wait(499); }, ""},
      {"the pause is over", [&] { Wait(1); }, "Close"},
      {"move within Close", [&] { Move(closeElsewhere); }, "Close"},
      {"onto Minimize: replaced at once", [&] { Move(minAt); }, "Minimize"},
      {"onto the bare window", [&] { Move(empty); }, ""},
      {"back on Close", [&] { Move(closeAt); }, ""},
      {"the pause again", [&] { Wait(500); }, "Close"},
      {"a press hides", [&] { Screen->MouseDown(closeAt.X, closeAt.Y); }, ""},
      {"the release", [&] { Screen->MouseUp(closeAt.X, closeAt.Y); }, ""},
      {"staying on the pressed hint", [&] { Wait(1000); }, ""},
      {"moving within it", [&] { Move(closeElsewhere); }, ""},
      {"onto Minimize", [&] { Move(minAt); }, ""},
      {"rest", [&] { Wait(500); }, "Minimize"},
      {"a key hides", [&] { Screen->KeyDown(VK_SPACE); }, ""},
      {"no new hint while on it", [&] { Wait(3000); }, ""},
      {"onto Close", [&] { Move(closeAt); }, ""},
      {"rest", [&] { Wait(500); }, "Close"},
      {"shown for the hide pause", [&] { Wait(2499); }, "Close"},
      {"then hidden", [&] { Wait(1); }, ""},
      {"and not again while there", [&] { Wait(3000); }, ""},
      {"onto Minimize", [&] { Move(minAt); }, ""},
      {"rest", [&] { Wait(500); }, "Minimize"},
      {"the pointer leaves the window",
       [&] {
         // The form starts at 100,100, so this point is outside its window.
         Move({50, 50});
       },
       ""},
      {"nothing comes back", [&] { Wait(1000); }, ""},
  };
  for (const TStep& s : steps) {
    s.Do();
    EXPECT_EQ(Shown(), s.Shows) << s.What;
  }
}

TEST_F(ApplicationHintTest, TheActiveHintOfAControlPartReplacesTheShownOne) {
  struct TStep {
    const char* What;
    TPoint At;
    int WaitMs;
    const char* Shows;
  };
  // Only the first and last steps wait; in between the hint stays shown, so moving between the
  // caption, the box and the links swaps its text at once, while the label's plain text hides it
  // and coming back then needs the full pause.
  const TStep steps[] = {
      {"the caption of the check box", On(Box, {100, 12}), 500, "Makes an icon"},
      {"its box", On(Box, {Box.CheckBoxRect().Left + 3, Box.CheckBoxRect().Top + 3}), 0, "Tick to create it"},
      {"the caption again", On(Box, {120, 12}), 0, "Makes an icon"},
      {"the first link", LinkPoint(0), 0, "First page"},
      {"the second link", LinkPoint(1), 0, "Second page"},
      {"the label's plain text: no hint", On(Links, {2, 5}), 0, ""},
      {"the second link after a rest", LinkPoint(1), 500, "Second page"},
  };
  for (const TStep& s : steps) {
    Move(s.At);
    Wait(s.WaitMs);
    EXPECT_EQ(Shown(), s.Shows) << s.What;
  }
}

TEST_F(ApplicationHintTest, TheHintWindowIsAnUnfocusedPopupBelowRightOfThePointerShowingItsText) {
  const TPoint at = On(Close);
  Move(at);
  Wait(500);
  ASSERT_EQ(Shown(), "Close");
  // The cast relies on the headless screen creating every native window as a THeadlessWindow.
  auto* popup = static_cast<THeadlessWindow*>(Hint().Window().NativeWindow());
  EXPECT_TRUE(popup->Popup());
  EXPECT_TRUE(popup->Topmost());
  EXPECT_FALSE(popup->ShowInTaskbar());
  EXPECT_EQ(Screen->ActiveWindow(), Form.NativeWindow()) << "the hint takes no focus";
  EXPECT_EQ(Screen->Windows().front(), popup) << "above every window";
  const TSize size = THintWindow::Measure("Close");
  // The popup sits at the pointer plus the fixed offsets, sized by the same Measure the hint
  // window uses.
  EXPECT_EQ(popup->Bounds(), (TWindowRect{at.X + THintWindow::PointerOffsetX,
                                          at.Y + THintWindow::PointerOffsetY, size.Width, size.Height}));
  // The popup is offset from the pointer, so the window under the pointer is still the form and
  // the hover is not lost.
  EXPECT_EQ(Screen->WindowAt(at.X, at.Y), static_cast<THeadlessWindow*>(Form.NativeWindow()))
      << "the pointer stays on the window it rests on";

  // The frame: a one-pixel frame, the pale fill, and ink only where the text is.
  const TBitmap frame = WindowFrameBitmap(*popup);
  ASSERT_EQ(frame.Width(), size.Width);
  ASSERT_EQ(frame.Height(), size.Height);
  const TPixel fill = MakePixel(0xF4, 0xF9, 0xFD, 255), border = MakePixel(0x12, 0x3A, 0x63, 255);
  // Text starts inside the one-pixel border plus the padding on each axis.
  const int textLeft = 1 + THintWindow::PaddingX, textTop = 1 + THintWindow::PaddingY;
  const int textRight = textLeft + TTextLayout::TextWidth(THintWindow::HintFont(), "Close");
  int inkLeft = frame.Width(), inkRight = -1;
  // Every edge pixel must be the border colour; any other pixel that is not fill counts as ink,
  // and its column extends the ink span.
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      const TPixel p = frame.Pixel(x, y);
      if (x == 0 || y == 0 || x == frame.Width() - 1 || y == frame.Height() - 1) {
        EXPECT_EQ(p, border) << x << "," << y;
      } else if (p != fill) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        EXPECT_GE(y, textTop) << x << "," << y;
      }
    }
  // The ink may start one pixel after textLeft and end up to three pixels before textRight, a
  // tolerance for where the glyph outlines begin and end.
  EXPECT_LE(inkLeft, textLeft + 1);
  EXPECT_GE(inkLeft, textLeft);
  EXPECT_LE(inkRight, textRight);
  EXPECT_GE(inkRight, textRight - 3);
  // Another text draws another frame; the same text the same one.
  auto same = [&frame](const TBitmap& b) {
    return b.Width() == frame.Width() && b.Height() == frame.Height() &&
           std::equal(b.Pixels(), b.Pixels() + b.Width() * b.Height(), frame.Pixels());
  };
  EXPECT_TRUE(same(THintWindow::Render("Close")));
  // One letter's difference must change the rendered pixels.
  EXPECT_FALSE(same(THintWindow::Render("Clone")));
}

TEST_F(ApplicationHintTest, TheHintStaysOnThePointersMonitor) {
  struct TCase {
    const char* What;
    TPoint Pointer;
    TWindowRect Expected;  // for an 80 x 20 hint
  };
  // Two monitors side by side; the left one has a 40-pixel panel at its bottom.
  Screen->SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                       {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, false}});
  // The cases imply an offset of 2 right and 20 down: at 1900 the 80-pixel hint would pass 1920,
  // so it is pulled back to 1840; at 1030 it would pass the work area's bottom at 1040, so it goes
  // above at 1030-20-2=1008; on the second monitor the right edge is 1920+1280=3200, so 3120.
  const TCase cases[] = {
      {"room below and right", {100, 100}, {102, 120, 80, 20}},
      {"at the right edge: moved left", {1900, 100}, {1840, 120, 80, 20}},
      {"above the panel: above the pointer", {100, 1030}, {102, 1008, 80, 20}},
      {"bottom right corner", {1919, 1039}, {1840, 1017, 80, 20}},
      {"on the second monitor, its right edge", {3190, 500}, {3120, 520, 80, 20}},
      {"on the second monitor, its bottom", {2000, 1020}, {2002, 998, 80, 20}},
  };
  for (const TCase& c : cases) {
    const std::vector<TMonitorInfo> monitors = Screen->Monitors();
    // The second monitor starts at x 1920, so any smaller x is on the first.
    const TMonitorInfo& m = c.Pointer.X < 1920 ? monitors[0] : monitors[1];
    EXPECT_EQ(THintWindow::Place(c.Pointer, {80, 20}, m.WorkArea), c.Expected) << c.What;
  }
  // Shown through the window: on the monitor the pointer is on.
  THintWindow window;
  window.ShowAt({3190, 500}, "Close");
  const TSize size = THintWindow::Measure("Close");
  // At 3190 the hint would cross the second monitor's right edge at 3200, so it ends exactly
  // there.
  EXPECT_EQ(window.NativeWindow()->Bounds(), (TWindowRect{3200 - size.Width, 520, size.Width, size.Height}));
  window.ShowAt({100, 1030}, "Close");
  EXPECT_EQ(window.NativeWindow()->Bounds(),
            (TWindowRect{102, 1030 - size.Height - 2, size.Width, size.Height}));
  window.Hide();
  // Hide releases the native window rather than only hiding it.
  EXPECT_EQ(window.NativeWindow(), nullptr);
}

TEST_F(ApplicationHintTest, ShowHintFollowsTheParentUntilSetOnTheControl) {
  TPanel panel(nullptr);
  panel.SetParent(&Form);
  TRdImageButton inside(nullptr);
  inside.SetParent(&panel);
  inside.SetHint("inside");
  struct TStep {
    const char* What;
    std::function<void()> Do;
    bool Panel;
    bool Inside;
  };
  // Setting ShowHint on a control stops it following its parent; SetParentShowHint(true) makes it
  // follow again and take the parent's current value at once, as when the panel turns false.
  const TStep steps[] = {
      {"defaults", [] {}, false, false},
      {"the panel shows hints", [&] { panel.SetShowHint(true); }, true, true},
      {"the form turns them off: the panel follows no more", [&] { Form.SetShowHint(false); }, true, true},
      {"the panel follows the form again", [&] { panel.SetParentShowHint(true); }, false, false},
      {"the form turns them on", [&] { Form.SetShowHint(true); }, true, true},
      {"the button sets its own", [&] { inside.SetShowHint(false); }, true, false},
      {"the form turns them off", [&] { Form.SetShowHint(false); }, false, false},
      {"and on: the button keeps its own", [&] { Form.SetShowHint(true); }, true, false},
  };
  for (const TStep& s : steps) {
    s.Do();
    EXPECT_EQ(panel.ShowHint(), s.Panel) << s.What;
    EXPECT_EQ(inside.ShowHint(), s.Inside) << s.What;
    std::string hint;
    TRect area;
    // HintAt reports a hint only when ShowHint is in effect, even though the button's hint text is
    // always set.
    EXPECT_EQ(inside.HintAt({1, 1}, hint, area), s.Inside) << s.What;
  }
}

TEST_F(ApplicationHintTest, ALinkHoverRepaintsOnlyTheLinesOfTheLinks) {
  // A two-line label: the first link on the first line, the second on the second; a small
  // control over the second line counts its paints.
  Links.Lines().SetText("Read <a>one</a><br>and then <a>two</a>");
  const int lineHeight = TTextLayout::TextExtent(Roboto(), " ").Height;
  TRdImageButton marker(nullptr);
  marker.SetParent(&Form);
  // Placed 2 pixels below the first line, inside the second line's rows and within the label's
  // 380-pixel width, so it is repainted only when the second line is.
  marker.SetBounds(Links.Left() + 300, Links.Top() + lineHeight + 2, 10, 4);
  int markerPaints = 0, labelPaints = 0;
  marker.OnPaintEnd = [&](TComponent*) { ++markerPaints; };
  Links.OnPaintEnd = [&](TComponent*) { ++labelPaints; };
  Form.PaintFrame();
  // The first paint draws everything; the counters are reset so that only paints caused by the
  // hover are counted.
  markerPaints = labelPaints = 0;

  Move(LinkPoint(0));
  // HoverLines is in label coordinates and spans the full label width and only the lines that hold
  // a hovered link.
  EXPECT_EQ(Links.HoverLines(), (TRect{0, 0, Links.Width(), lineHeight}));
  Form.PaintFrame();
  EXPECT_EQ(labelPaints, 1);
  EXPECT_EQ(markerPaints, 0) << "the second line is left as drawn";

  Move(LinkPoint(1));
  EXPECT_EQ(Links.HoverLines(), (TRect{0, lineHeight, Links.Width(), 2 * lineHeight}));
  Form.PaintFrame();
  // Moving from the first link to the second marks the second line, so the marker below it is
  // drawn again.
  EXPECT_EQ(markerPaints, 1) << "the second link's line is repainted";
}

}  // namespace
