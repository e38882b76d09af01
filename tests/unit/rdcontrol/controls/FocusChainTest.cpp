#include <gtest/gtest.h>

#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/FocusChain.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

constexpr int FormLeft = 100, FormTop = 50;

// A window whose controls lie out of reading order in the child list:
//   y 10   [panel: inner]                 [close]
//   y 60   [box]
//   y 120  [edit            ]  [ok]                  (ok a little higher: same row)
//   y 160  see <a>one</a> and <a>two</a>
// plus a button without a click, a hidden one and a disabled one, which are no stops.
class FocusChainTest : public THeadlessScreenTest {
 protected:
  void SetUp() override { MakeForm(); }
  void MakeForm() {
    Form.reset();
    Log.clear();
    Form = std::make_unique<TRdForm>();
    Form->SetBounds(FormLeft, FormTop, 400, 220);
    Ok = Add<TRdImageButton>("ok", 200, 116, 80, 30);
    Edit = Add<TEdit>("edit", 20, 120, 150, 24);
    Links = Add<TRdHtmLabel>("links", 20, 160, 300, 30);
    Box = Add<TRdImageButton>("box", 20, 60, 120, 20);
    Box->SetShowCheckBox(true);
    Close = Add<TRdImageButton>("close", 360, 10, 30, 20);
    Panel = Add<TRdPanel>("panel", 20, 5, 150, 40);
    Inner = new TRdImageButton(Form.get());
    Inner->SetName("inner");
    Inner->SetParent(Panel);
    Inner->SetBounds(10, 10, 60, 20);
    Add<TRdImageButton>("deco", 300, 60, 40, 20);
    Hidden = Add<TRdImageButton>("hidden", 150, 60, 40, 20);
    Hidden->Hide();
    Disabled = Add<TRdImageButton>("disabled", 200, 60, 40, 20);
    Disabled->SetEnabled(false);
    for (TControl* c :
         {static_cast<TControl*>(Ok), static_cast<TControl*>(Close), static_cast<TControl*>(Inner),
          static_cast<TControl*>(Hidden), static_cast<TControl*>(Disabled), static_cast<TControl*>(Box)})
      c->OnClick = [this](TComponent* s) { Log.push_back("click " + s->Name()); };
    Box->OnClick = nullptr;  // a check box is a stop of its own
    Box->CheckBoxOnClick = [this](TComponent*) { Log.push_back(Box->Checked() ? "checked" : "unchecked"); };
    for (const char* name : {"one", "two"}) {
      auto* item = static_cast<TRdHtmLabelLink*>(&Links->LinkItems().Add());
      item->SetName(name);
      item->OnClick = [this, n = std::string(name)](TComponent*) { Log.push_back("link " + n); };
    }
    Links->Lines().SetText("see <a>one</a> and <a>two</a>");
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
  std::vector<std::string> Chain() {
    std::vector<std::string> names;
    for (const TKeyStop& s : TFocusChain::Build(*Form)) names.push_back(TFocusChain::Name(s));
    return names;
  }
  std::string Focus() { return TFocusChain::Name(Form->KeyFocus()); }
  void Press(uint16_t key, uint32_t shift = 0) {
    Form->KeyDownEvent(key, shift);
    Form->KeyUpEvent(key, shift);
  }
  std::vector<std::string> Take() { return std::exchange(Log, {}); }

  std::unique_ptr<TRdForm> Form;
  TRdImageButton *Ok{}, *Box{}, *Close{}, *Inner{}, *Hidden{}, *Disabled{};
  TEdit* Edit{};
  TRdHtmLabel* Links{};
  TRdPanel* Panel{};
  std::vector<std::string> Log;
};

TEST_F(FocusChainTest, ChainGoesInReadingOrderAndTabOrderAmongWindowedSiblings) {
  const std::vector<std::string> reading = {"inner", "close", "box", "edit", "ok", "links#0", "links#1"};
  EXPECT_EQ(Chain(), reading);

  // The edit and the panel (windowed) swap their places by TabOrder; the others keep theirs.
  Edit->SetTabOrder(0);
  Panel->SetTabOrder(1);
  EXPECT_EQ(Chain(), (std::vector<std::string>{"edit", "close", "box", "inner", "ok", "links#0", "links#1"}));
  Edit->SetTabOrder(-1);
  Panel->SetTabOrder(-1);

  // Only what the user can act on now: a stop that hides, is disabled or loses its click leaves.
  Hidden->Show();
  Disabled->SetEnabled(true);
  Ok->OnClick = nullptr;
  Panel->SetEnabled(false);
  Edit->SetTabStop(false);
  EXPECT_EQ(Chain(), (std::vector<std::string>{"close", "box", "hidden", "disabled", "links#0", "links#1"}));
}

TEST_F(FocusChainTest, TabAndShiftTabGoRoundTheChainArrowsOnlyOutsideTheEdit) {
  struct TStep {
    uint16_t Key;
    uint32_t Shift;
    const char* Focus;
  };
  const TStep steps[] = {
      {VK_TAB, 0, "inner"},
      {VK_TAB, 0, "close"},
      {VK_TAB, 0, "box"},
      {VK_TAB, 0, "edit"},
      {VK_LEFT, 0, "edit"},  // the edit keeps its arrows
      {VK_TAB, 0, "ok"},
      {VK_TAB, 0, "links#0"},
      {VK_RIGHT, 0, "links#1"},
      {VK_TAB, 0, "inner"},  // wraps round
      {VK_TAB, ssShift, "links#1"},
      {VK_UP, 0, "links#0"},
      {VK_TAB, ssShift, "ok"},
      {VK_TAB, ssShift, "edit"},
      {VK_TAB, ssCtrl, "edit"},  // Ctrl+Tab is not navigation
  };
  for (const TStep& s : steps) {
    Press(s.Key, s.Shift);
    EXPECT_EQ(Focus(), s.Focus) << "after key " << s.Key << " shift " << s.Shift;
  }
  EXPECT_EQ(Form->ActiveControl(), Edit) << "a windowed stop is the active control";
  Press(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), nullptr) << "keys of a windowless stop come to the form";
  EXPECT_TRUE(Take().empty()) << "moving the focus clicks nothing";
}

TEST_F(FocusChainTest, AStopThatHidesIsDisabledOrGoesTakesTheFocusAlong) {
  struct TCase {
    const char* Name;
    std::function<void()> Away;
  };
  const TCase cases[] = {
      {"hidden", [this] { Ok->Hide(); }},
      {"disabled", [this] { Ok->SetEnabled(false); }},
      {"parent hidden", [this] { Panel->Hide(); }},
      {"freed", [this] { delete Ok; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeForm();
    TControl* target = std::string(c.Name) == "parent hidden" ? static_cast<TControl*>(Inner) : Ok;
    Form->SetKeyFocus({target, 0});
    ASSERT_EQ(Form->KeyFocus().Control, target);
    c.Away();
    EXPECT_FALSE(Form->KeyFocus());
    EXPECT_TRUE(Form->FocusMarkRect().IsEmpty());
    Press(VK_RETURN);
    EXPECT_TRUE(Take().empty()) << "Enter reaches nothing";
    Press(VK_TAB);
    EXPECT_EQ(Focus(), std::string(c.Name) == "parent hidden" ? "close" : "inner") << "Tab starts over";
  }
}

TEST_F(FocusChainTest, EnterSpaceAndEscapeDoWhatAClickDoes) {
  Form->SetCancelControl(Close);
  struct TCase {
    const char* Stop;
    uint16_t Key;
    std::vector<std::string> Done;
  };
  const TCase cases[] = {
      {"ok", VK_RETURN, {"click ok"}},
      {"ok", VK_SPACE, {"click ok"}},
      {"box", VK_SPACE, {"unchecked"}},  // checked below, before the keys
      {"links#1", VK_RETURN, {"link two"}},
      {"links#0", VK_SPACE, {"link one"}},
      {"edit", VK_RETURN, {}},  // the edit has no click
      {"edit", VK_ESCAPE, {"click close"}},
      {"ok", VK_ESCAPE, {"click close"}},
  };
  Box->SetChecked(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Stop) + " key " + std::to_string(c.Key));
    for (const TKeyStop& s : TFocusChain::Build(*Form))
      if (TFocusChain::Name(s) == c.Stop) Form->SetKeyFocus(s);
    ASSERT_EQ(Focus(), c.Stop);
    Press(c.Key);
    EXPECT_EQ(Take(), c.Done);
  }
  EXPECT_FALSE(Box->Checked());

  // Space acts on its release, on the stop it went down on; Enter on its press.
  Form->SetKeyFocus({Ok, 0});
  Form->KeyDownEvent(VK_SPACE, 0);
  EXPECT_TRUE(Take().empty());
  Form->KeyUpEvent(VK_SPACE, 0);
  EXPECT_EQ(Take(), std::vector<std::string>{"click ok"});
  Form->KeyDownEvent(VK_SPACE, 0);
  Press(VK_TAB);  // the focus moves on before the release
  Form->KeyUpEvent(VK_SPACE, 0);
  EXPECT_TRUE(Take().empty());
  Form->KeyDownEvent(VK_RETURN, 0);
  EXPECT_EQ(Take(), std::vector<std::string>{"link one"});

  // A disabled cancel control, or none, leaves Escape alone.
  Close->SetEnabled(false);
  Press(VK_ESCAPE);
  Form->SetCancelControl(nullptr);
  Press(VK_ESCAPE);
  EXPECT_TRUE(Take().empty());
}

// Pixels that differ between two frames (within part, else anywhere), as a bounding rectangle
// (empty: none).
TRect Difference(const TBitmap& a, const TBitmap& b, TRect part = {}) {
  if (part.IsEmpty()) part = {0, 0, a.Width(), a.Height()};
  TRect box;
  for (int y = part.Top; y < part.Bottom; ++y)
    for (int x = part.Left; x < part.Right; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) box = box.Union(TRect::FromSize(x, y, 1, 1));
  return box;
}

TEST_F(FocusChainTest, TheMarkShowsOnlyAfterKeyboardNavigationAndOnlyRoundTheStop) {
  const TBitmap before = Form->PaintFrame();

  // The mouse alone: the edit takes the focus (its caret shows), no mark anywhere else.
  Screen->Click(FormLeft + 250, FormTop + 130);  // ok
  Screen->Click(FormLeft + 40, FormTop + 130);   // edit
  ASSERT_EQ(Form->ActiveControl(), Edit);
  EXPECT_FALSE(Form->FocusCues());
  EXPECT_TRUE(Form->FocusMarkRect().IsEmpty());
  const TRect changed = Difference(before, Form->PaintFrame());
  EXPECT_TRUE(Edit->BoundsRect().Contains({changed.Left, changed.Top}) &&
              Edit->BoundsRect().Contains({changed.Right - 1, changed.Bottom - 1}))
      << "only the caret changed";

  // Tab to ok: the frame differs from the first one exactly on a ring 3 pixels round ok.
  Press(VK_TAB);
  ASSERT_EQ(Focus(), "ok");
  const TRect ring = Ok->BoundsRect().Inflate(3, 3);
  EXPECT_EQ(Form->FocusMarkRect(), ring);
  const TBitmap marked = Form->PaintFrame();
  EXPECT_EQ(Difference(before, marked), ring);
  EXPECT_TRUE(Difference(before, marked, Ok->BoundsRect().Inflate(-1, -1)).IsEmpty())
      << "the stop itself is not painted over";

  // The next stop: the partly repainted frame equals a full repaint (no mark left behind).
  Press(VK_TAB);
  ASSERT_EQ(Focus(), "links#0");
  const TBitmap moved = Form->PaintFrame();
  Form->Invalidate();
  EXPECT_TRUE(Difference(moved, Form->PaintFrame()).IsEmpty());
  const TPoint at = Links->ClientToWindow({0, 0});
  EXPECT_EQ(Difference(before, moved), Links->KeyStopRect(0).Offset(at.X, at.Y).Inflate(3, 3));
}

}  // namespace
