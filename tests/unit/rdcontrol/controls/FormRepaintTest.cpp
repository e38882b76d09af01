// A window repaints what changed: a control's change repaints its own rectangle (with whatever
// lies beneath or above it there), a move, hide, free or re-parenting also repaints the place it
// left, and the partly repainted frame is the picture a whole repaint gives. The window is shown
// on a headless screen, so a frame is painted only when something asked for it, as on a display.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/Panel.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

constexpr TColor Back = 0x400000, Red = 0x0000FF, Green = 0x00FF00, Track = 0x202020, Fill = 0x00C000;

// A solid control that counts its paints.
class TSolid : public TControl {
 public:
  TSolid(TWinControl* parent, TColor color, TRect bounds) : TControl(parent), FFill(color) {
    SetParent(parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
  void Paint(TPainter& painter) override {
    ++Paints;
    painter.FillRect(ClientRect(), FFill);
  }
  int Paints{0};

 private:
  TColor FFill;
};

TBitmap Solid(int w, int h, TColor c) {
  return TBitmap(w, h, PremultipliedPixel(c, 255));
}

// The first pixel where two frames (RGBA) of one width differ, or "" when they are the same.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return std::to_string(i / 4 % width) + "," + std::to_string(i / 4 / width);
  return "";
}

// A 200 x 100 window: a red control at (20, 20, 40 x 30), a green one elsewhere, a panel on the
// right and a 120-pixel progress bar whose left end lies over a green strip; painted once.
struct TScene {
  TScene() {
    Form.SetBounds(0, 0, 200, 100);
    Form.SetColor(Back);
    Box = new TSolid(&Form, Red, TRect::FromSize(20, 20, 40, 30));
    Other = new TSolid(&Form, Green, TRect::FromSize(150, 70, 30, 20));
    Strip = new TSolid(&Form, Green, TRect::FromSize(0, 60, 15, 12));
    Bar = new TRdProgressBar(&Form);
    Bar->SetParent(&Form);
    Bar->SetBounds(10, 60, 120, 12);
    Bar->SetMax(10000);
    Bar->ImgBackground().SetBitmap(Solid(10, 12, Track));
    Bar->ImgBar().SetBitmap(Solid(10, 12, Fill));
    Holder = new TPanel(&Form);
    Holder->SetParent(&Form);
    Holder->SetBounds(120, 5, 70, 50);
    Form.Show();
    Shown();
  }
  // The window's frame once the paints asked for so far are done.
  std::vector<uint8_t> Shown() {
    TEventLoop::Main().ProcessPendingMessages();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (Form.NativeWindow()) Form.NativeWindow()->GrabFrame(rgba, width, height);
    return rgba;
  }
  TColor At(int x, int y) {
    const std::vector<uint8_t> rgba = Shown();
    const size_t i = (size_t(y) * Form.Width() + x) * 4;
    return i + 2 < rgba.size() ? RGB(rgba[i], rgba[i + 1], rgba[i + 2]) : clNone;
  }
  // Where the frame shown now differs from a whole repaint ("" when nowhere).
  std::string PartialDiffersFromWhole() {
    const std::vector<uint8_t> partial = Shown();
    Form.Invalidate();
    return FirstDifference(partial, Shown(), Form.Width());
  }

  TCustomForm Form;
  TSolid* Box{};
  TSolid* Other{};
  TSolid* Strip{};
  TRdProgressBar* Bar{};
  TPanel* Holder{};
};

class FormRepaintTest : public THeadlessScreenTest {};

TEST_F(FormRepaintTest, AProgressStepRepaintsOnlyTheBarsRectangle) {
  TScene s;
  s.Box->Paints = s.Other->Paints = s.Strip->Paints = 0;
  s.Bar->SetPosition(5000);
  EXPECT_EQ(s.At(69, 66), Fill);
  EXPECT_EQ(s.Box->Paints, 0) << "a control outside the bar is not repainted";
  EXPECT_EQ(s.Other->Paints, 0);
  EXPECT_EQ(s.Strip->Paints, 1) << "what lies beneath the bar is repainted under it";
  EXPECT_EQ(s.At(71, 66), Track);
  EXPECT_EQ(s.At(5, 66), Green);
  EXPECT_EQ(s.PartialDiffersFromWhole(), "");
}

TEST_F(FormRepaintTest, AChangedControlLeavesNoTrace) {
  struct TCase {
    const char* Change;
    std::function<void(TScene&)> Apply;
    TColor AtOldPlace;  // the colour at (25, 25), inside the red control's first place
  };
  const TCase cases[] = {
      {"moved", [](TScene& s) { s.Box->SetBounds(70, 40, 40, 30); }, Back},
      {"shrunk", [](TScene& s) { s.Box->SetBounds(30, 30, 30, 20); }, Back},
      {"hidden", [](TScene& s) { s.Box->Hide(); }, Back},
      {"freed", [](TScene& s) { delete s.Box; }, Back},
      {"moved into a panel", [](TScene& s) { s.Box->SetParent(s.Holder); }, Back},
      {"brought back to the front",
       [](TScene& s) {
         new TSolid(&s.Form, Green, TRect::FromSize(10, 10, 30, 30));
         s.Shown();
         s.Box->BringToFront();
       },
       Red},
      {"its panel moved",
       [](TScene& s) {
         s.Box->SetParent(s.Holder);
         s.Box->SetBounds(0, 0, 40, 30);
         s.Shown();
         s.Holder->SetBounds(10, 15, 70, 50);
       },
       Red},
  };
  for (const TCase& c : cases) {
    TScene s;
    ASSERT_EQ(s.At(25, 25), Red);
    c.Apply(s);
    EXPECT_EQ(s.At(25, 25), c.AtOldPlace) << c.Change;
    EXPECT_EQ(s.PartialDiffersFromWhole(), "") << c.Change;
    EXPECT_EQ(s.At(155, 75), Green) << c.Change;
  }
}

}  // namespace
