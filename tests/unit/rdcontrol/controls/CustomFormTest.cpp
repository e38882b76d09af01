/*
 * Tests the form's own routing of mouse and key input among its child controls on a headless
 * screen. Covered are hit testing, capture while a button is pressed, hover enter and leave, focus
 * and key preview, the modal loop and painting into a saved frame. The fixture lays out a
 * full-size back image, a button under a ghost button whose HitTest is off, a hidden button, a
 * disabled button and an edit. Every control but the edit logs its clicks, enters and leaves by
 * name, and Take hands back and clears that log between checks.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/Image.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

// The form's screen position; ClickAt adds it, so test points are given relative to the form.
constexpr int FormLeft = 100, FormTop = 50;

// A window on a headless screen; input is injected in screen coordinates.
class CustomFormTest : public THeadlessScreenTest {
 protected:
  void SetUp() override {
    Form = std::make_unique<TRdForm>();
    Form->SetBounds(FormLeft, FormTop, 300, 200);
    // The back image covers the whole form, so any point no other control takes is reported as
    // "click back".
    Back = Add<TImage>("back", 0, 0, 300, 200);
    Button = Add<TRdImageButton>("btn", 20, 20, 80, 30);
    Ghost = Add<TRdImageButton>("ghost", 20, 20, 80, 30);  // above btn, lets the mouse through
    Ghost->SetHitTest(false);
    auto* hidden = Add<TRdImageButton>("hidden", 150, 20, 80, 30);
    hidden->Hide();
    auto* disabled = Add<TRdImageButton>("disabled", 150, 80, 80, 30);
    disabled->SetEnabled(false);
    Edit = Add<TEdit>("edit", 20, 120, 120, 24);
    // Every control except the edit logs under its own name, so a log entry shows which control
    // received the event.
    for (TControl* c :
         {static_cast<TControl*>(Back), static_cast<TControl*>(Button), static_cast<TControl*>(Ghost),
          static_cast<TControl*>(hidden), static_cast<TControl*>(disabled)}) {
      c->OnClick = [this](TComponent* s) { Log.push_back("click " + s->Name()); };
      c->OnMouseEnter = [this](TComponent* s) { Log.push_back("enter " + s->Name()); };
      c->OnMouseLeave = [this](TComponent* s) { Log.push_back("leave " + s->Name()); };
    }
    Form->Show();
  }
  void TearDown() override { Form.reset(); }
  template <class T>
  T* Add(const char* name, int l, int t, int w, int h) {
    auto* c = new T(Form.get());
    c->SetName(name);
    c->SetParent(Form.get());
    c->SetBounds(l, t, w, h);
    return c;
  }
  // Returns the log and leaves it empty, so each check sees only the events since the previous
  // call.
  std::vector<std::string> Take() { return std::exchange(Log, {}); }
  void ClickAt(int x, int y) { Screen->Click(FormLeft + x, FormTop + y); }

  std::unique_ptr<TRdForm> Form;
  TImage* Back{};
  TRdImageButton* Button{};
  TRdImageButton* Ghost{};
  TEdit* Edit{};
  std::vector<std::string> Log;
};

TEST_F(CustomFormTest, ClicksGoToTheControlUnderThePointThatTakesThem) {
  struct TCase {
    int X, Y;
    const char* Clicked;
  };
  // Only the last entry is compared, because a click also moves the pointer and can log enter and
  // leave first.
  const TCase cases[] = {
      {25, 25, "click btn"},    // through the ghost, whose HitTest is off
      {160, 25, "click back"},  // a hidden button takes nothing
      {160, 85, "click back"},  // nor does a disabled one
      {250, 180, "click back"},
  };
  for (const TCase& c : cases) {
    ClickAt(c.X, c.Y);
    std::vector<std::string> log = Take();
    ASSERT_FALSE(log.empty()) << c.X << "," << c.Y;
    EXPECT_EQ(log.back(), c.Clicked) << c.X << "," << c.Y;
  }
}

// A press captures the mouse for the button. A move to form point 250,150 still reaches it as
// 230,130 in its own coordinates, since the button sits at 20,20, and a release outside gives no
// click and ends the capture.
TEST_F(CustomFormTest, PressedControlKeepsTheMouseAndClicksOnlyWhenReleasedInside) {
  std::vector<std::string> moves;
  Button->OnMouseMove = [&](TComponent*, uint32_t, int x, int y) {
    moves.push_back(std::to_string(x) + "," + std::to_string(y));
  };
  Screen->MouseMove(FormLeft + 30, FormTop + 30);
  Screen->MouseDown(FormLeft + 30, FormTop + 30);
  EXPECT_EQ(Button->ButtonState(), TRdImageButton::bsDown);
  EXPECT_EQ(Form->CaptureControl(), Button);
  Screen->MouseMove(FormLeft + 250, FormTop + 150);
  EXPECT_EQ(moves.back(), "230,130") << "moves outside still reach the pressed control, in its coordinates";
  EXPECT_EQ(Button->ButtonState(), TRdImageButton::bsNormal) << "leaving returns a down button to normal";
  Screen->MouseUp(FormLeft + 250, FormTop + 150);
  for (const std::string& e : Take()) EXPECT_NE(e, "click btn");
  EXPECT_EQ(Form->CaptureControl(), nullptr);
}

// The ghost never takes hover: entering the button's area leaves back and enters btn, a move
// within btn logs nothing, and leaving the window leaves back and clears the hover.
TEST_F(CustomFormTest, HoverEntersAndLeavesAsThePointerMoves) {
  Screen->MouseMove(FormLeft + 250, FormTop + 150);
  Screen->MouseMove(FormLeft + 30, FormTop + 30);
  Screen->MouseMove(FormLeft + 40, FormTop + 35);
  Screen->MouseMove(FormLeft + 250, FormTop + 150);
  Screen->MouseMove(FormLeft + 400, FormTop + 150);  // off the window
  EXPECT_EQ(Take(), (std::vector<std::string>{"enter back", "leave back", "enter btn", "leave btn",
                                              "enter back", "leave back"}));
  EXPECT_EQ(Form->HoverControl(), nullptr);
}

TEST_F(CustomFormTest, HidingOrFreeingTheHoveredControlForgetsIt) {
  Screen->MouseMove(FormLeft + 30, FormTop + 30);
  ASSERT_EQ(Form->HoverControl(), Button);
  // Hiding the hovered control sends it a leave and clears the hover.
  Button->Hide();
  EXPECT_EQ(Form->HoverControl(), nullptr);
  EXPECT_EQ(Take().back(), "leave btn");
  Button->Show();
  Screen->MouseMove(FormLeft + 31, FormTop + 30);
  Screen->MouseDown(FormLeft + 31, FormTop + 30);
  // Deleting a control that is both hovered and pressed clears hover and capture, so the later
  // release finds whatever is under the point.
  delete Button;
  EXPECT_EQ(Form->HoverControl(), nullptr);
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  Screen->MouseUp(FormLeft + 31, FormTop + 30);  // goes to what is there now, without a fault
}

TEST_F(CustomFormTest, KeysGoToTheFocusedControlAfterThePreview) {
  // Clicking the edit gives it the focus, so typed text and keys reach it.
  ClickAt(30, 130);
  EXPECT_EQ(Form->ActiveControl(), Edit);
  Screen->TypeText("ab");
  EXPECT_EQ(Edit->Text(), "ab");
  Screen->KeyDown(VK_BACK);
  EXPECT_EQ(Edit->Text(), "a");
  // With key preview the form sees each key first; clearing the string drops it, so "x" never
  // reaches the edit while "y" does.
  Form->SetKeyPreview(true);
  Form->OnKeyPress = [](TComponent*, std::string& key) {
    if (key == "x") key.clear();  // the window swallows it
  };
  Screen->TypeText("xy");
  EXPECT_EQ(Edit->Text(), "ay");
}

TEST_F(CustomFormTest, ModalShowEndsWhenTheWindowCloses) {
  TRdForm dialog;
  dialog.SetBounds(500, 300, 200, 100);
  auto* ok = new TRdImageButton(&dialog);
  ok->SetParent(&dialog);
  ok->SetBounds(10, 10, 60, 30);
  ok->OnClick = [&](TComponent*) { dialog.SetModalResult(mrOk); };

  // A click on the dialog's button gives its modal result; the main window is disabled meanwhile.
  bool ownerEnabled = true;
  // The posted task runs inside ShowModal's loop. Point 515,315 is 15,15 within the dialog at
  // 500,300, which falls on its button at 10,10 to 70,40.
  Loop.Post([&] {
    ownerEnabled = Form->NativeWindow()->Enabled();
    Screen->Click(515, 315);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  // The owner window is disabled while the dialog runs and enabled again afterwards.
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(Form->NativeWindow()->Enabled());
  EXPECT_FALSE(dialog.Visible());

  // Closing by the window manager counts as cancel; a refused close keeps the dialog open.
  int asked = 0;
  // The first call sets asked to 1 and refuses; the second sets 2 and allows the close.
  dialog.OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = ++asked > 1; };
  Loop.Post([&] {
    Screen->RequestClose(*static_cast<THeadlessWindow*>(dialog.NativeWindow()));
    EXPECT_TRUE(dialog.Visible()) << "the first close was refused";
    Screen->RequestClose(*static_cast<THeadlessWindow*>(dialog.NativeWindow()));
  });
  // A close from the window manager ends the modal loop with mrCancel.
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(CustomFormTest, SavedFrameShowsTheTree) {
  Back->Picture().SetBitmap(TBitmap(4, 4, MakePixel(0, 0, 255, 255)));
  // Stretch spreads the 4x4 blue bitmap over the whole 300x200 image, so a pixel near the far
  // corner is blue.
  Back->FStretch = true;
  const TBitmap& frame = Form->PaintFrame();
  ASSERT_EQ(frame.Width(), 300);
  EXPECT_EQ(frame.Pixel(290, 190), MakePixel(0, 0, 255, 255));
  EXPECT_EQ(Screen->WindowAt(FormLeft + 1, FormTop + 1)->FrameCount() > 0, true);
}

}  // namespace
