// The text field: keys, mouse and clipboard on an edit in a headless window, and the drawing
// states of the skinned edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/RdEdit.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

// Form position and the edit's place inside it; XOf adds all of these, plus 3 for the text inset.
constexpr int FormLeft = 100, FormTop = 50, EditLeft = 20, EditTop = 30;

class EditTest : public THeadlessScreenTest {
 protected:
  void SetUp() override {
    Form = std::make_unique<TRdForm>();
    Form->SetBounds(FormLeft, FormTop, 300, 100);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(EditLeft, EditTop, 200, 24);
    Form->Show();
    // The edit holds the focus from the start, so keys sent by the screen reach it.
    Edit->SetFocus();
  }
  void TearDown() override { Form.reset(); }

  // The window system's single clipboard; every case sets it first, so no case inherits another's
  // content.
  TClipboard& Clipboard() { return TWindowSystem::Current().Clipboard(); }
  // A step: a key with modifiers ("C+S+Left", "Back", "S+Ins") or typed text ("type:xy").
  void Step(const std::string& step) {
    // rfind at position 0 works as a starts-with test.
    if (step.rfind("type:", 0) == 0) {
      Screen->TypeText(step.substr(5));
      return;
    }
    uint32_t shift = 0;
    std::string key = step;
    // Peels one modifier per pass: "C+S+Left" yields C, then S, then leaves "Left". Any prefix
    // other than C or S counts as Alt, so "C+A+V" is Ctrl+Alt+V.
    for (size_t plus; (plus = key.find('+')) != std::string::npos; key = key.substr(plus + 1)) {
      const std::string mod = key.substr(0, plus);
      shift |= mod == "C" ? ssCtrl : mod == "S" ? ssShift : ssAlt;
    }
    const std::pair<const char*, uint16_t> names[] = {
        {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Home", VK_HOME}, {"End", VK_END},
        {"Back", VK_BACK}, {"Del", VK_DELETE},  {"Ins", VK_INSERT}};
    // A one-letter key uses its character code, so "A" and "V" reach the edit as those letters; a
    // longer name must be in the table.
    uint16_t vk = key.size() == 1 ? uint16_t(key[0]) : 0;
    for (const auto& [name, code] : names)
      if (key == name) vk = code;
    // An unknown key name fails the test here; the assert returns only from Step.
    ASSERT_NE(vk, 0) << step;
    Screen->KeyDown(vk, shift);
  }
  // Screen x of the boundary before character pos of the edit's text (no scrolling).
  int XOf(int pos) const {
    const std::u32string chars = Utf8ToUtf32(Edit->Text());
    const std::string prefix = Utf32ToUtf8(chars.substr(0, size_t(pos)));
    return FormLeft + EditLeft + 3 + TTextLayout::TextWidth(Edit->Font().Font(), prefix);
  }
  // Format "start+length caret position", matching the Selection column of the tables.
  std::string Selection() const {
    return std::to_string(Edit->SelStart()) + "+" + std::to_string(Edit->SelLength()) + " caret " +
           std::to_string(Edit->CaretPos());
  }

  std::unique_ptr<TRdForm> Form;
  TEdit* Edit{};
};

TEST_F(EditTest, KeysMoveSelectEditAndUseTheClipboard) {
  struct TCase {
    const char* Name;
    const char* Text;
    int Anchor, Caret;
    std::vector<std::string> Steps;
    const char* Result;
    const char* Selection;  // start+length caret
    const char* ClipboardIn;
    const char* ClipboardOut;
  };
  // Anchor and Caret go to Select(anchor, caret); for example, anchor 1 and caret 4 in "hello"
  // select "ell" with the caret at 4.
  const TCase cases[] = {
      {"left twice", "hello", 5, 5, {"Left", "Left"}, "hello", "3+0 caret 3", "", ""},
      {"left collapses to the start", "hello", 1, 4, {"Left"}, "hello", "1+0 caret 1", "", ""},
      {"right collapses to the end", "hello", 4, 1, {"Right"}, "hello", "4+0 caret 4", "", ""},
      {"no move past the ends", "ab", 0, 0, {"Left", "End", "Right"}, "ab", "2+0 caret 2", "", ""},
      {"shift extends from the anchor", "hello", 5, 5, {"S+Left", "S+Left"}, "hello", "3+2 caret 3", "", ""},
      {"shift+home and shift+end", "hello", 3, 3, {"S+Home"}, "hello", "0+3 caret 0", "", ""},
      {"shift+end across the anchor", "hello", 3, 1, {"S+End"}, "hello", "3+2 caret 5", "", ""},
      {"ctrl+left by word",
       "abc def ghi",
       11,
       11,
       {"C+Left", "C+Left"},
       "abc def ghi",
       "4+0 caret 4",
       "",
       ""},
      {"ctrl+right by word",
       "abc def ghi",
       0,
       0,
       {"C+Right", "C+Right", "C+Right"},
       "abc def ghi",
       "11+0 caret 11",
       "",
       ""},
      {"path parts are words",
       "C:\\Program Files",
       16,
       16,
       {"C+Left", "C+Left"},
       "C:\\Program Files",
       "3+0 caret 3",
       "",
       ""},
      {"ctrl+shift+right selects a word", "abc def", 0, 0, {"C+S+Right"}, "abc def", "0+4 caret 4", "", ""},
      {"typing inserts at the caret", "hllo", 1, 1, {"type:e"}, "hello", "2+0 caret 2", "", ""},
      {"typing replaces the selection", "hello", 1, 4, {"type:X"}, "hXo", "2+0 caret 2", "", ""},
      {"ctrl+a then typing replaces all", "C:\\old", 2, 2, {"C+A", "type:D"}, "D", "1+0 caret 1", "", ""},
      {"backspace before the caret", "hello", 3, 3, {"Back"}, "helo", "2+0 caret 2", "", ""},
      {"backspace takes the selection", "hello", 1, 3, {"Back"}, "hlo", "1+0 caret 1", "", ""},
      {"backspace at the start", "hello", 0, 0, {"Back"}, "hello", "0+0 caret 0", "", ""},
      {"ctrl+backspace takes a word", "abc def", 7, 7, {"C+Back"}, "abc ", "4+0 caret 4", "", ""},
      {"delete after the caret", "hello", 0, 0, {"Del"}, "ello", "0+0 caret 0", "", ""},
      {"delete at the end", "hello", 5, 5, {"Del"}, "hello", "5+0 caret 5", "", ""},
      {"characters, not bytes",
       "a\xC3\xA9\xE2\x82\xAC"
       "b",
       4,
       4,
       {"Left", "Back"},
       "a\xC3\xA9"
       "b",
       "2+0 caret 2",
       "",
       ""},
      {"ctrl+c copies the selection",
       "hello world",
       0,
       5,
       {"C+C"},
       "hello world",
       "0+5 caret 5",
       "",
       "hello"},
      {"ctrl+insert copies", "hello world", 6, 11, {"C+Ins"}, "hello world", "6+5 caret 11", "", "world"},
      {"ctrl+x cuts", "hello world", 5, 11, {"C+X"}, "hello", "5+0 caret 5", "", " world"},
      {"shift+delete cuts", "hello world", 0, 6, {"S+Del"}, "world", "0+0 caret 0", "", "hello "},
      {"ctrl+v pastes at the caret", "ad", 1, 1, {"C+V"}, "abcd", "3+0 caret 3", "bc", "bc"},
      {"shift+insert replaces the selection", "aXXd", 1, 3, {"S+Ins"}, "abcd", "3+0 caret 3", "bc", "bc"},
      {"a pasted line ends at its line break",
       "",
       0,
       0,
       {"C+V"},
       "one",
       "3+0 caret 3",
       "one\r\ntwo",
       "one\r\ntwo"},
      {"pasted control characters are dropped", "", 0, 0, {"C+V"}, "ab", "2+0 caret 2", "a\tb", "a\tb"},
      {"nothing selected: copy keeps the clipboard",
       "abc",
       1,
       1,
       {"C+C", "C+X"},
       "abc",
       "1+0 caret 1",
       "keep",
       "keep"},
      {"ctrl+alt+v is no paste", "", 0, 0, {"C+A+V"}, "", "0+0 caret 0", "x", "x"},
  };
  // Each case resets text, selection and clipboard, so the cases do not depend on each other;
  // SCOPED_TRACE names the failing case.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetText(c.Text);
    Edit->Select(c.Anchor, c.Caret);
    Clipboard().SetText(c.ClipboardIn);
    for (const std::string& step : c.Steps) Step(step);
    EXPECT_EQ(Edit->Text(), c.Result);
    EXPECT_EQ(Selection(), c.Selection);
    EXPECT_EQ(Clipboard().Text(), c.ClipboardOut);
  }
}

// MaxLength 0 means no limit. Each case selects "b" in "abc", so a paste with limit 5 has 5 - 2 =
// 3 characters of room, and only "123" goes in.
TEST_F(EditTest, MaxLengthReadOnlyAndPasswordLimitTheEdits) {
  struct TCase {
    const char* Name;
    int MaxLength;
    bool ReadOnly;
    const char* Password;
    TEditCharCase CharCase;
    std::vector<std::string> Steps;
    const char* Result;
    const char* ClipboardOut;
  };
  // Each case starts from "abc" with "b" selected and "12345" on the clipboard.
  const TCase cases[] = {
      {"typing stops at the limit", 4, false, "", ecNormal, {"End", "type:xyz"}, "abcx", "12345"},
      {"typing over the selection fits", 3, false, "", ecNormal, {"type:Z"}, "aZc", "12345"},
      {"a paste is cut to the room left", 5, false, "", ecNormal, {"C+V"}, "a123c", "12345"},
      {"read-only refuses edits",
       0,
       true,
       "",
       ecNormal,
       {"type:x", "Back", "Del", "C+X", "C+V", "S+Ins"},
       "abc",
       "12345"},
      {"read-only still copies", 0, true, "", ecNormal, {"C+C"}, "abc", "b"},
      {"a password is not copied", 0, false, "*", ecNormal, {"C+C", "C+Ins"}, "abc", "12345"},
      {"a password is not cut", 0, false, "*", ecNormal, {"C+X", "S+Del"}, "abc", "12345"},
      {"a password field still takes a paste", 0, false, "*", ecNormal, {"C+V"}, "a12345c", "12345"},
      {"upper case: typed text", 0, false, "", ecUpperCase, {"type:\xC3\xA9x"}, "a\xC3\x89Xc", "12345"},
      {"lower case: pasted text", 0, false, "", ecLowerCase, {"C+A", "C+V", "type:Q"}, "12345q", "12345"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetMaxLength(c.MaxLength);
    Edit->SetReadOnly(c.ReadOnly);
    // Password and case are fields with no setter, so they are written directly.
    Edit->FPasswordChar = c.Password;
    Edit->FCharCase = c.CharCase;
    Edit->SetText("abc");
    Edit->Select(1, 2);
    Clipboard().SetText("12345");
    for (const std::string& step : c.Steps) Step(step);
    EXPECT_EQ(Edit->Text(), c.Result);
    EXPECT_EQ(Clipboard().Text(), c.ClipboardOut);
  }
}

// Text set from code moves the caret to its end: 8 for "hi there".
TEST_F(EditTest, TextSetFromOutsidePutsTheCaretAtItsEnd) {
  Edit->SetText("hello");
  Edit->SetSelStart(1);
  Edit->SetText("hi there");
  EXPECT_EQ(Selection(), "8+0 caret 8");
  // A change handler that rewrites the text leaves the caret within what it kept.
  Edit->SetText("ab");
  Edit->SetSelStart(1);
  Edit->OnChange = [this](TComponent*) {
    if (Edit->Text().size() > 3) Edit->SetText(Edit->Text().substr(0, 3));
  };
  // Inserting at 1 gives "aXYZb", the handler cuts it to "aXY", and the caret is held at 3, the
  // end of what remains.
  Edit->SetSelText("XYZ");
  EXPECT_EQ(Edit->Text(), "aXY");
  EXPECT_EQ(Selection(), "3+0 caret 3");
}

TEST_F(EditTest, MousePlacesTheCaretDragsSelectsAndDoubleClickSelectsAWord) {
  Edit->SetText("abc def.ghi");
  const int y = FormTop + EditTop + 12;
  // A click places the caret; the shift-click then selects from the old caret 5 back to 2, leaving
  // the caret at 2.
  Screen->Click(XOf(5), y);
  EXPECT_EQ(Selection(), "5+0 caret 5");
  Screen->Click(XOf(2), y, mbLeft, ssShift);
  EXPECT_EQ(Selection(), "2+3 caret 2");
  // Dragging from 1 to 6 selects from the press point, with the caret at the release point.
  Screen->MouseDown(XOf(1), y);
  Screen->MouseMove(XOf(6), y, ssLeft);
  Screen->MouseUp(XOf(6), y);
  EXPECT_EQ(Selection(), "1+5 caret 6");
  // Beyond the text's end: the caret goes to the end.
  Screen->Click(FormLeft + EditLeft + 190, y);
  EXPECT_EQ(Selection(), "11+0 caret 11");
  Screen->MouseDown(XOf(5) + 1, y);
  Screen->MouseUp(XOf(5) + 1, y);
  // The second press carries a click count of 2. Pressing just right of boundary 5 lands inside
  // "def", and the double click selects only that word, so the dot ends it.
  Screen->MouseDown(XOf(5) + 1, y, mbLeft, 0, 2);
  Screen->MouseUp(XOf(5) + 1, y);
  EXPECT_EQ(Edit->SelText(), "def");
}

TEST_F(EditTest, ThePointerIsAnIBeamOverAnEnabledEditLeftAtTheDefaultCursor) {
  auto* window = static_cast<THeadlessWindow*>(Form->NativeWindow());
  const int y = FormTop + EditTop + 12;
  struct TCase {
    TCursor Cursor;
    bool Enabled;
    TCursor Shown;
  };
  // An edit left at crDefault shows an I-beam while enabled; an explicit cursor is shown as set; a
  // disabled edit shows the default.
  const TCase cases[] = {
      {crDefault, true, crIBeam}, {crHandPoint, true, crHandPoint}, {crDefault, false, crDefault}};
  for (const TCase& c : cases) {
    Edit->SetCursor(c.Cursor);
    Edit->SetEnabled(c.Enabled);
    Screen->MouseMove(FormLeft + 5, FormTop + 5);
    EXPECT_EQ(window->Cursor(), crDefault) << "outside the edit";
    Screen->MouseMove(XOf(1), y);
    EXPECT_EQ(window->Cursor(), c.Shown) << c.Cursor << (c.Enabled ? " enabled" : " disabled");
  }
  // The I-beam is the class's own shape: a written description stores no cursor for the edit.
  Edit->SetCursor(crDefault);
  EXPECT_EQ(Edit->Cursor(), crDefault);
}

TEST_F(EditTest, ALongTextScrollsToKeepTheCaretInside) {
  const std::string text(60, 'w');
  Edit->SetText(text);
  const int full = TTextLayout::TextWidth(Edit->Font().Font(), text);
  ASSERT_GT(full, 200);
  // 200 pixels less 3 on each side and one column for the caret leaves 193. With the caret at the
  // end, the text is scrolled so that its end sits at the right of that area.
  const int room = 200 - 6 - 1;  // the text area less the caret's column
  EXPECT_EQ(Edit->ScrollX(), full - room);
  Step("Home");
  EXPECT_EQ(Edit->ScrollX(), 0);
  // Dragging past the right edge selects on and scrolls the text along.
  const int y = FormTop + EditTop + 12;
  // A press near the left edge and a drag 10 pixels past the field's right edge selects from 0 and
  // scrolls the text along.
  Screen->MouseDown(FormLeft + EditLeft + 4, y);
  Screen->MouseMove(FormLeft + EditLeft + 230, y, ssLeft);
  Screen->MouseUp(FormLeft + EditLeft + 230, y);
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_GT(Edit->CaretPos(), 0);
  EXPECT_GT(Edit->ScrollX(), 0);
  Step("End");
  EXPECT_EQ(Edit->ScrollX(), full - room);
  Step("C+A");
  // Clearing all the text scrolls back to 0.
  Step("Back");
  EXPECT_EQ(Edit->ScrollX(), 0);
}

// A control that paints in a colour it is given without asking for a repaint.
class TSwatch : public TControl {
 public:
  using TControl::TControl;
  void Paint(TPainter& painter) override { painter.FillRect(ClientRect(), FColor); }
  TColor FColor{clRed};
};

TEST_F(EditTest, TheCaretBlinksWhileFocusedAndRepaintsOnlyTheField) {
  auto* swatch = new TSwatch(Form.get());
  swatch->SetParent(Form.get());
  swatch->SetBounds(0, 0, 10, 10);
  Edit->SetText("ab");
  // Paints requested so far are handled before the first frame, so later frames differ only by the
  // blink.
  Loop.ProcessPendingMessages();  // the paints asked for so far
  Form->PaintFrame();
  // Form-relative caret position: after "ab", halfway down the 24-pixel field.
  const int caretX = XOf(2) - FormLeft, caretY = EditTop + 12;
  const TPixel shown = Form->Frame().Pixel(caretX, caretY);
  EXPECT_TRUE(Edit->CaretShown());
  swatch->FColor = clBlue;
  // 530 ms is one blink step, so each advance toggles the caret.
  Clock.Advance(530);
  Loop.ProcessPendingMessages();
  Form->PaintFrame();
  EXPECT_FALSE(Edit->CaretShown());
  EXPECT_NE(Form->Frame().Pixel(caretX, caretY), shown);
  // The swatch still shows red although its colour is now blue: only the edit's field was painted
  // again.
  EXPECT_EQ(Form->Frame().Pixel(5, 5), MakePixel(255, 0, 0, 255)) << "outside the field: not repainted";
  Clock.Advance(530);
  Loop.ProcessPendingMessages();
  Form->PaintFrame();
  EXPECT_EQ(Form->Frame().Pixel(caretX, caretY), shown);
  // Without the focus the caret neither shows nor blinks.
  Form->SetActiveControl(nullptr);
  // With the focus gone, 2000 ms of blink steps leave the caret hidden.
  Clock.Advance(2000);
  Loop.ProcessPendingMessages();
  EXPECT_FALSE(Edit->CaretShown());
  EXPECT_NE(Form->PaintFrame().Pixel(caretX, caretY), shown);
}

// ---- the skinned edit ----

TBitmap Solid(TPixel p) {
  TBitmap b(8, 8);
  b.Fill(p);
  return b;
}

class RdEditTest : public THeadlessScreenTest {
 protected:
  void SetUp() override {
    Form = std::make_unique<TRdForm>();
    Form->SetBounds(FormLeft, FormTop, 300, 100);
    // The white form shows through wherever the skinned edit draws no picture.
    Form->SetColor(clWhite);
    // A plain edit for taking the focus away from the skinned one.
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 70, 50, 20);
    Edit = new TRdEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(EditLeft, EditTop, 200, 32);
    Form->Show();
  }
  void TearDown() override { Form.reset(); }

  std::unique_ptr<TRdForm> Form;
  TEdit* Other{};
  TRdEdit* Edit{};
};

// Slots are tried in the order error, disabled, selected, over, empty, normal. When the chosen
// slot has no picture the search falls through, but an error or disabled state without its picture
// ends at normal, skipping over and empty.
TEST_F(RdEditTest, FramePictureFollowsTheState) {
  Edit->SetColor(clWhite);
  using E = TRdEdit;
  struct TCase {
    const char* Name;
    // Letters follow slot order, so "NOSDEM" leaves every slot without a picture.
    const char* Unset;  // slots left without a picture, by first letter: N O S D E M(pty)
    bool Error, Disabled, Focused, Over, Empty;
    int Expected;  // a slot, or -1 for no picture
  };
  const TCase cases[] = {
      {"normal", "", false, false, false, false, false, E::feNormal},
      {"focused", "", false, false, true, true, true, E::feSelected},
      {"over", "", false, false, false, true, true, E::feOver},
      {"empty", "", false, false, false, false, true, E::feEmpty},
      {"error beats focus", "", true, false, true, true, true, E::feError},
      {"disabled", "", false, true, false, false, true, E::feDisabled},
      {"error beats disabled", "", true, true, false, false, false, E::feError},
      {"error without its picture: focus", "E", true, false, true, false, false, E::feSelected},
      {"error without its picture: no over, no empty", "E", true, false, false, true, true, E::feNormal},
      {"disabled without its picture", "D", false, true, false, false, false, E::feNormal},
      {"focused without its picture: over", "S", false, false, true, true, false, E::feOver},
      {"over without its picture: empty", "O", false, false, false, true, true, E::feEmpty},
      {"nothing set", "NOSDEM", false, false, false, false, false, -1},
  };
  // Each slot's colour differs only in its red channel, from 1 to 6, so the painted corner names
  // the slot drawn.
  const TPixel colours[E::feCount] = {MakePixel(1, 0, 0, 255), MakePixel(2, 0, 0, 255),
                                      MakePixel(3, 0, 0, 255), MakePixel(4, 0, 0, 255),
                                      MakePixel(5, 0, 0, 255), MakePixel(6, 0, 0, 255)};
  const char letters[] = "NOSDEM";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int s = 0; s < E::feCount; ++s)
      Edit->Frame(E::TFrameSlot(s))
          .SetBitmap(std::string(c.Unset).find(letters[s]) == std::string::npos ? Solid(colours[s])
                                                                                : TBitmap());
    // Re-enabled before focusing, because the previous case may have left it disabled.
    Edit->SetEnabled(true);
    Form->SetActiveControl(c.Focused ? static_cast<TWinControl*>(Edit) : Other);
    // x 280 lies right of the edit, which spans 20 to 220, so the pointer is not over it.
    Screen->MouseMove(FormLeft + (c.Over ? EditLeft + 5 : 280), FormTop + EditTop + 5);
    Edit->SetText(c.Empty ? "" : "x");
    Edit->SetErrorMode(c.Error);
    Edit->SetEnabled(!c.Disabled);
    const TPicture* picture = Edit->FramePicture();
    // With no picture for any slot, FramePicture returns nullptr and the white form shows at the
    // corner.
    EXPECT_EQ(picture, c.Expected < 0 ? nullptr : &Edit->Frame(E::TFrameSlot(c.Expected)));
    // The picture covers the whole control.
    const TPixel corner = Form->PaintFrame().Pixel(EditLeft + 1, EditTop + 1);
    EXPECT_EQ(corner, c.Expected < 0 ? MakePixel(255, 255, 255, 255) : colours[c.Expected]);
  }
}

TEST_F(RdEditTest, FontsFollowTheStateAndFontNormal) {
  Edit->Font().SetHeight(-15);
  // FontNormal follows Font until it is set on its own.
  EXPECT_EQ(Edit->FontNormal().Height(), -15) << "FontNormal follows Font";
  Edit->FontNormal().SetName("Roboto");
  Edit->FontNormal().SetColor(0x112233);
  struct TCase {
    const char* Name;
    bool Error, Disabled;
    TColor Color;
  };
  // Error gives red (255 in 0x00BBGGRR), disabled gives grey, and error wins over disabled; each
  // state font keeps FontNormal's name and height.
  const TCase cases[] = {
      {"normal", false, false, 0x112233},
      {"error: red", true, false, 255},
      {"disabled: grey", false, true, 0x808080},
      {"error while disabled", true, true, 255},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetErrorMode(c.Error);
    Edit->SetEnabled(!c.Disabled);
    EXPECT_EQ(Edit->StateFont().Color(), c.Color);
    EXPECT_EQ(Edit->StateFont().Name(), "Roboto");
    EXPECT_EQ(Edit->StateFont().Height(), -15);
  }
  // A state font set on its own stops following.
  Edit->FontError().SetHeight(-20);
  Edit->FontNormal().SetHeight(-9);
  EXPECT_EQ(Edit->FontError().Height(), -20);
  EXPECT_EQ(Edit->FontDisabled().Height(), -9);
}

TEST_F(RdEditTest, TextLineIsInsetByTheMarginsAndCentredByTheSample) {
  Edit->FTextLeftMargin = 6;
  Edit->FTextRightMargin = 4;
  // The line height comes from a fixed sample string in the normal font.
  const int line = TTextLayout::TextExtent(Edit->FontNormal().Font(), "`g_f").Height;
  // Left is the left margin, 6; right is 200 - 4 = 196; the line is centred vertically in the
  // 32-pixel height.
  EXPECT_EQ(Edit->TextRect(), (TRect{6, (32 - line) / 2, 196, (32 - line) / 2 + line}));
}

// The pixels of the text area: the darkest channel value, and whether every pixel is a neutral
// grey (red, green and blue equal).
struct TInk {
  int Darkest{255};
  bool Neutral{true};
};
TInk InkOf(const TBitmap& frame, const TRect& area) {
  TInk ink;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const TPixel p = frame.Pixel(x, y);
      ink.Darkest = std::min<int>(ink.Darkest, PixelR(p));
      ink.Neutral = ink.Neutral && PixelR(p) == PixelG(p) && PixelG(p) == PixelB(p);
    }
  return ink;
}
std::vector<TPixel> PixelsOf(const TBitmap& frame, const TRect& area) {
  std::vector<TPixel> pixels;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) pixels.push_back(frame.Pixel(x, y));
  return pixels;
}

// A white field with a black normal font: any pixel darker than the hint's grey 0x80 must come
// from the text or the caret.
TEST_F(RdEditTest, TheHintIsGreyWhileEmptyAndGoesWithTheFirstCharacter) {
  Edit->SetColor(clWhite);
  Edit->FTextHint = "Install folder";
  Edit->FontNormal().SetColor(clBlack);
  const TRect area = TRect::FromSize(EditLeft, EditTop, 200, 32);
  // The hint's solid strokes carry FontEmptyColor exactly; nothing is darker.
  TInk ink = InkOf(Form->PaintFrame(), area);
  EXPECT_EQ(ink.Darkest, 0x80);
  EXPECT_TRUE(ink.Neutral);
  // Focused: no hint, only the caret.
  Edit->SetFocus();
  // Focused, the hint is gone and the black caret gives darkest 0.
  EXPECT_EQ(InkOf(Form->PaintFrame(), area).Darkest, 0);
  Screen->TypeText("W");
  Form->SetActiveControl(Other);
  // One character: the field looks as it would with no hint at all.
  const std::vector<TPixel> typed = PixelsOf(Form->PaintFrame(), area);
  Edit->FTextHint = "";
  Edit->Invalidate();
  EXPECT_EQ(typed, PixelsOf(Form->PaintFrame(), area));
  EXPECT_LT(InkOf(Form->Frame(), area).Darkest, 0x40) << "the character itself, in black";
  // Error mode shows no hint either.
  Edit->FTextHint = "Install folder";
  Edit->SetText("");
  Edit->SetErrorMode(true);
  // Empty and in error mode, nothing is drawn over the white area, so darkest stays 255.
  EXPECT_EQ(InkOf(Form->PaintFrame(), area).Darkest, 255);
}

TEST_F(RdEditTest, SelectionIsDrawnInTheHighlightColours) {
  Edit->SetColor(clWhite);
  Edit->SetText("WWWW");
  Edit->SetFocus();
  // Selects the first two of the four characters, so the split lies at the width of "WW".
  Edit->Select(0, 2);
  const TPixel highlight = PremultipliedPixel(ColorToRGB(clHighlight), 255);
  const TBitmap& frame = Form->PaintFrame();
  const TRect text = Edit->TextRect();
  const int w = TTextLayout::TextWidth(Edit->FontNormal().Font(), "WW");
  // Left of the split: highlight background shows between the glyphs; right of it: none.
  int left = 0, right = 0;
  for (int y = EditTop + text.Top; y < EditTop + text.Bottom; ++y) {
    for (int x = EditLeft + text.Left; x < EditLeft + text.Left + w; ++x)
      left += frame.Pixel(x, y) == highlight;
    // Starts one pixel past the split to skip the column at the boundary.
    for (int x = EditLeft + text.Left + w + 1; x < EditLeft + text.Left + 2 * w; ++x)
      right += frame.Pixel(x, y) == highlight;
  }
  // More than a third of the selected area must be highlight, since the background shows between
  // and around the glyphs.
  EXPECT_GT(left, w * text.Height() / 3);
  EXPECT_EQ(right, 0);
}

// A disabled edit takes no click: the form gets it and the edit does not gain the focus; with
// clNone the form's lime shows through at the corner.
TEST_F(RdEditTest, ADisabledEditLetsClicksThroughAndColorNoneShowsTheParent) {
  Form->SetColor(clLime);
  Edit->SetColor(clNone);
  Edit->SetEnabled(false);
  int parentClicks = 0;
  Form->OnClick = [&](TComponent*) { ++parentClicks; };
  Screen->Click(FormLeft + EditLeft + 10, FormTop + EditTop + 10);
  EXPECT_EQ(parentClicks, 1);
  EXPECT_NE(Form->ActiveControl(), Edit);
  EXPECT_EQ(Form->PaintFrame().Pixel(EditLeft + 1, EditTop + 1), MakePixel(0, 255, 0, 255));
}

}  // namespace
