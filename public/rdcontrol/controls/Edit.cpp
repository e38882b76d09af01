/*
 * Implements the single-line text field. Text lives as UTF-8 behind Text(), and every position is
 * a code-point index into its UTF-32 form, which each method decodes afresh. FAnchor and FCaret
 * bound the selection. Select is the one path that moves them, and it clamps, scrolls, restarts
 * the blink and repaints. Every edit, whether typed, pasted, cut or deleted, goes through
 * ReplaceSelection, which raises FEditing around SetText so that TextChanged keeps the caret.
 * Boundaries gives the pixel edge of each character, and PosAtX, ScrollToCaret and PaintText all
 * work from it.
 */
#include "public/rdcontrol/controls/Edit.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {

// The blink period in milliseconds; each timer tick toggles FCaretShown and repaints.
constexpr int kBlinkMs = 530;

// Character classes for word moves and word selection: blanks, word characters, the rest.
int CharClass(char32_t c) {
  // Any code point from 0x80 upward counts as a word character, so non-ASCII letters join the
  // ASCII letters and digits next to them in one word.
  if (c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0) return 0;
  if (c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80)
    return 1;
  return 2;
}

// Text from outside (the clipboard) for a single line: it ends at the first line break or NUL,
// and other control characters are dropped.
std::u32string SingleLine(const std::u32string& text) {
  std::u32string out;
  for (char32_t c : text) {
    // Only the first line survives, and tab falls below 0x20 and is dropped: "ab\tc\nd" becomes
    // "abc".
    if (c == '\r' || c == '\n' || c == 0) break;
    if (c >= 0x20 && c != 0x7F) out += c;
  }
  return out;
}

}  // namespace

const TClassInfo& TEdit::StaticClass() {
  using C = TEdit;
  static const TClassInfo info = TPropertyTable<C>("TEdit", &TWinControl::StaticClass())
                                     .Creatable()
                                     .Boolean("TabStop", &C::TabStop, &C::SetTabStop, true)
                                     .Boolean("ParentColor", &C::ParentColor, &C::SetParentColor, false)
                                     .String("Text", &C::Text, &C::SetText)
                                     .Integer("MaxLength", &C::MaxLength, &C::SetMaxLength, 0)
                                     .StringField("PasswordChar", &C::FPasswordChar)
                                     .BoolField("ReadOnly", &C::FReadOnly, false)
                                     .BoolField("AutoSize", &C::FAutoSize, true)
                                     .StringField("TextHint", &C::FTextHint)
                                     .EnumField("CharCase", EditCharCaseNames(), &C::FCharCase, ecNormal)
                                     .Event("OnChange")
                                     .Build();
  return info;
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  // Default size is 121 by 21 pixels.
  InitBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

TEdit::~TEdit() {
  // The blink callback captures this, so the timer must be killed before the field is gone.
  StopBlink();
}

// ---- text and selection ----------------------------------------------------------------------

int TEdit::TextLength() const {
  // This counts code points, the unit of every position, so a two-byte character counts as one.
  return int(Utf8ToUtf32(Text()).size());
}

std::string TEdit::SelText() const {
  return Utf32ToUtf8(Utf8ToUtf32(Text()).substr(size_t(SelStart()), size_t(SelLength())));
}

void TEdit::Select(int anchor, int caret) {
  const int length = TextLength();
  // Both ends are clamped to 0..length, so callers may pass out-of-range positions: on "abc",
  // Select(-2, 99) gives anchor 0 and caret 3.
  FAnchor = std::clamp(anchor, 0, length);
  FCaret = std::clamp(caret, 0, length);
  ScrollToCaret();
  RestartBlink();
  Invalidate();
}

void TEdit::SetSelStart(int pos) {
  Select(pos, pos);
}

void TEdit::SelectAll() {
  Select(0, TextLength());
}

void TEdit::MoveCaret(int pos, bool extend) {
  // With extend the anchor stays and only the caret moves; without it, both collapse onto pos.
  Select(extend ? FAnchor : pos, pos);
}

void TEdit::SetSelText(const std::string& text) {
  if (FReadOnly) return;
  ReplaceSelection(SingleLine(Utf8ToUtf32(text)));
}

void TEdit::ReplaceSelection(const std::u32string& text) {
  std::u32string chars = Utf8ToUtf32(Text());
  const int start = SelStart(), length = SelLength();
  std::u32string insert = text;
  // The case is converted before the MaxLength cut, so the limit counts the converted characters.
  if (FCharCase != ecNormal) {
    const std::string utf8 = Utf32ToUtf8(text);
    insert = Utf8ToUtf32(FCharCase == ecUpperCase ? UpperCase(utf8) : LowerCase(utf8));
  }
  if (FMaxLength > 0) {
    // The room is MaxLength less the text that stays. With MaxLength 5, six characters and two
    // selected, room = 5 - 4 = 1, so "xyz" is cut to "x".
    const int room = std::max(0, FMaxLength - (int(chars.size()) - length));
    if (int(insert.size()) > room) insert.resize(size_t(room));
  }
  // With nothing left to insert and nothing selected, the text is untouched and no change event
  // fires; a selection is still deleted even when the insert was cut to nothing.
  if (insert.empty() && length == 0) return;
  chars.replace(size_t(start), size_t(length), insert);
  // The caret goes first, so that the change event sees it and a handler that rewrites the
  // text (a character filter) leaves it within the new text.
  FAnchor = FCaret = start + int(insert.size());
  // FEditing is raised only around this SetText, and TextChanged reads it to keep the caret rather
  // than send it to the end.
  FEditing = true;
  SetText(Utf32ToUtf8(chars));
  FEditing = false;
  // The text may have been rewritten by a change handler, so scrolling is done against the text as
  // it now stands.
  ScrollToCaret();
  RestartBlink();
  Invalidate();
}

void TEdit::TextChanged() {
  // A text set from outside puts the caret at its end; an edit of the field's own keeps the
  // caret where the edit left it, within what a change handler leaves of the text.
  const int length = TextLength();
  // For example, typing "1" at position 2 of "ab" leaves the caret at 3; if a handler then filters
  // the text back to "ab", the caret becomes min(3, 2) = 2.
  FCaret = FEditing ? std::min(FCaret, length) : length;
  FAnchor = FEditing ? std::min(FAnchor, length) : length;
  ScrollToCaret();
  // The change event is suppressed while the component is loading.
  if (OnChange && !IsLoading()) OnChange(this);
}

int TEdit::WordLeft(int pos) const {
  const std::u32string chars = Utf8ToUtf32(Text());
  while (pos > 0 && CharClass(chars[size_t(pos - 1)]) == 0) --pos;
  if (pos == 0) return 0;
  const int cls = CharClass(chars[size_t(pos - 1)]);
  while (pos > 0 && CharClass(chars[size_t(pos - 1)]) == cls) --pos;
  return pos;
}

int TEdit::WordRight(int pos) const {
  const std::u32string chars = Utf8ToUtf32(Text());
  const int length = int(chars.size());
  // WordRight leaves the run it starts in, then skips the blanks after it, so in "foo  bar",
  // position 0 becomes 5.
  if (pos < length && CharClass(chars[size_t(pos)]) != 0) {
    const int cls = CharClass(chars[size_t(pos)]);
    while (pos < length && CharClass(chars[size_t(pos)]) == cls) ++pos;
  }
  while (pos < length && CharClass(chars[size_t(pos)]) == 0) ++pos;
  return pos;
}

// ---- clipboard -------------------------------------------------------------------------------

void TEdit::CopyToClipboard() {
  // A password field never puts its text on the clipboard, and an empty selection leaves the
  // clipboard as it was.
  if (IsPassword() || SelLength() == 0) return;
  TWindowSystem::Current().Clipboard().SetText(SelText());
}

void TEdit::CutToClipboard() {
  if (IsPassword() || FReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  // The deletion goes through the edit path, so OnChange fires.
  ReplaceSelection({});
}

void TEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  // The pasted text goes through SetSelText, so it is cut to one line, case-converted and limited
  // by MaxLength.
  SetSelText(TWindowSystem::Current().Clipboard().Text());
}

// ---- keyboard --------------------------------------------------------------------------------

void TEdit::KeyDown(uint16_t& key, uint32_t shift) {
  // A key handled below ends with key = 0 so that it counts as consumed; cases that return leave
  // it untouched.
  TWinControl::KeyDown(key, shift);
  const bool ctrl = shift & ssCtrl, extend = shift & ssShift;
  // A plain Left or Right with a selection jumps to that edge of the selection: with 2..5
  // selected, Left puts the caret at 2.
  const bool collapse = !extend && SelLength() > 0;
  switch (key) {
    case VK_LEFT:
      // FCaret - 1 may be -1; Select clamps it to 0.
      MoveCaret(ctrl ? WordLeft(FCaret) : collapse ? SelStart() : FCaret - 1, extend);
      break;
    case VK_RIGHT:
      MoveCaret(ctrl ? WordRight(FCaret) : collapse ? SelStart() + SelLength() : FCaret + 1, extend);
      break;
    case VK_HOME:
      MoveCaret(0, extend);
      break;
    case VK_END:
      MoveCaret(TextLength(), extend);
      break;
    case VK_BACK:
      if (FReadOnly) break;
      // With nothing selected, the anchor is placed left of the caret so that ReplaceSelection
      // deletes the range. In "foo  bar" with the caret at 5, Ctrl+Backspace deletes "foo  ".
      if (SelLength() == 0) FAnchor = ctrl ? WordLeft(FCaret) : std::max(0, FCaret - 1);
      ReplaceSelection({});
      break;
    case VK_DELETE:
      // Shift+Delete cuts rather than deletes.
      if (extend) {
        CutToClipboard();
        break;
      }
      if (FReadOnly) break;
      if (SelLength() == 0) FAnchor = ctrl ? WordRight(FCaret) : std::min(TextLength(), FCaret + 1);
      ReplaceSelection({});
      break;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes; any other modifier mix is left unconsumed.
      if (ctrl && !extend)
        CopyToClipboard();
      else if (extend && !ctrl)
        PasteFromClipboard();
      else
        return;
      break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
      // Only plain Ctrl with a letter is taken; Ctrl+Shift and Ctrl+Alt return with the key
      // unconsumed.
      if (!ctrl || extend || (shift & ssAlt)) return;
      if (key == 'A') SelectAll();
      if (key == 'C') CopyToClipboard();
      if (key == 'V') PasteFromClipboard();
      if (key == 'X') CutToClipboard();
      break;
    default:
      return;
  }
  key = 0;
}

void TEdit::KeyPress(std::string& key) {
  TWinControl::KeyPress(key);
  // An empty key, or a read-only field, types nothing.
  if (key.empty() || FReadOnly) return;
  const std::u32string typed = SingleLine(Utf8ToUtf32(key));
  // If filtering removed anything, the whole key is ignored, so a control character produced by
  // Ctrl+letter is never typed.
  if (typed.size() != Utf8ToUtf32(key).size()) return;  // control characters (Ctrl+letter)
  // Typing that would pass MaxLength is refused whole, not cut as a paste is: with MaxLength 3 and
  // "abc" typed, a fourth key is refused unless one character is selected.
  if (FMaxLength > 0 && TextLength() - SelLength() + int(typed.size()) > FMaxLength) return;
  ReplaceSelection(typed);
}

// ---- mouse -----------------------------------------------------------------------------------

void TEdit::DblClick() {
  TWinControl::DblClick();
  // MouseDown reads and clears this flag; a left press while it is set selects a run instead of
  // placing the caret.
  FDoubleClicked = true;
}

void TEdit::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const int pos = PosAtX(x);
  if (FDoubleClicked) {
    FDoubleClicked = false;
    // The run of one character class around the click: a word, a run of blanks or of marks.
    const std::u32string chars = Utf8ToUtf32(Text());
    const int length = int(chars.size());
    // A click past the last character picks the last one; on empty text, at is -1 and nothing is
    // selected.
    int at = pos < length ? pos : pos - 1;
    if (at < 0) return;
    const int cls = CharClass(chars[size_t(at)]);
    int from = at, to = at + 1;
    while (from > 0 && CharClass(chars[size_t(from - 1)]) == cls) --from;
    while (to < length && CharClass(chars[size_t(to)]) == cls) ++to;
    // A double click leaves FMouseSelecting unset, so a drag after it does not change the word
    // selection.
    Select(from, to);
    return;
  }
  MoveCaret(pos, shift & ssShift);
  FMouseSelecting = true;
}

void TEdit::MouseMove(uint32_t shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  // The selection is extended only while the left button is down and the press began in this
  // field.
  if (FMouseSelecting && (shift & ssLeft)) MoveCaret(PosAtX(x), true);
}

void TEdit::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) FMouseSelecting = false;
}

// ---- focus and the caret's blink -------------------------------------------------------------

void TEdit::DoEnter() {
  TWinControl::DoEnter();
  RestartBlink();
  Invalidate();
}

void TEdit::DoExit() {
  TWinControl::DoExit();
  // Losing the focus ends any drag.
  FMouseSelecting = false;
  StopBlink();
  Invalidate();
}

void TEdit::RestartBlink() {
  StopBlink();
  // No timer runs without the focus. The caret starts in its shown phase so that it is visible
  // right after each move.
  if (!Focused()) return;
  FCaretShown = true;
  FBlinkTimer = TEventLoop::Main().SetTimer(kBlinkMs, [this] {
    FCaretShown = !FCaretShown;
    Invalidate();
  });
}

void TEdit::StopBlink() {
  FCaretShown = false;
  // Id 0 stands for no timer.
  if (FBlinkTimer) TEventLoop::Main().KillTimer(FBlinkTimer);
  FBlinkTimer = 0;
}

// ---- geometry and drawing --------------------------------------------------------------------

void TEdit::Resized() {
  TWinControl::Resized();
  // A new width changes the room for the caret, so the scroll is recomputed.
  ScrollToCaret();
}

void TEdit::FontChanged() {
  TWinControl::FontChanged();
  ScrollToCaret();
}

std::string TEdit::DisplayText() const {
  if (!IsPassword()) return Text();
  std::string out;
  // One copy of the (possibly multi-byte) mask goes in per code point: four characters with "*"
  // give "****".
  for (size_t i = 0, n = Utf8ToUtf32(Text()).size(); i < n; ++i) out += FPasswordChar;
  return out;
}

std::vector<int> TEdit::Boundaries() const {
  const std::u32string chars = Utf8ToUtf32(Text());
  const TFont& font = TextFont();
  // The mask is measured once, and every boundary steps by it, so hit-testing and the caret match
  // the masked text.
  const int maskWidth = IsPassword() ? TTextLayout::TextWidth(font, FPasswordChar) : 0;
  std::vector<int> xs{0};
  // Glyphs advance by whole pixels without kerning, so the widths of single characters add up.
  for (char32_t c : chars)
    xs.push_back(xs.back() + (IsPassword() ? maskWidth : TTextLayout::TextWidth(font, Utf32ToUtf8({c}))));
  return xs;
}

int TEdit::PosAtX(int x) const {
  const std::vector<int> xs = Boundaries();
  const int at = x - TextRect().Left + FScrollX;
  for (size_t i = 1; i < xs.size(); ++i)
    if (at < (xs[i - 1] + xs[i] + 1) / 2) return int(i - 1);
  return int(xs.size() - 1);
}

void TEdit::ScrollToCaret() {
  const std::vector<int> xs = Boundaries();
  // The room is one less than the width, so a caret drawn at x = room still lies inside.
  const int room = std::max(0, TextRect().Width() - 1);  // the caret's column stays inside
  const int caretX = xs[size_t(std::min<int>(FCaret, int(xs.size()) - 1))];
  if (caretX - FScrollX > room) FScrollX = caretX - room;
  if (caretX < FScrollX) FScrollX = caretX;
  // No empty room after the text while some of it lies scrolled out on the left.
  FScrollX = std::max(0, std::min(FScrollX, xs.back() - room));
}

TRect TEdit::TextRect() const {
  // The text is inset 3 pixels on the left and right and keeps the full height.
  return ClientRect().Inflate(-3, 0);
}

const TFont& TEdit::TextFont() const {
  return Font().Font();
}

bool TEdit::HintShown() const {
  // The hint shows only for empty text, a non-empty hint and no focus.
  return Text().empty() && !FTextHint.empty() && !Focused();
}

void TEdit::PaintText(TPainter& painter) {
  const TRect area = TextRect();
  const TFont& font = TextFont();
  TTextFormat format;
  format.VAlign = taVerticalCenter;
  painter.Save();
  // The clip keeps scrolled text from drawing over the frame.
  painter.IntersectClip(area);
  if (HintShown()) {
    painter.DrawText(TTextLayout(font, FTextHint, area, format), HintColor());
    painter.Restore();
    return;
  }
  const std::vector<int> xs = Boundaries();
  const int left = area.Left - FScrollX;
  // The layout box starts FScrollX left of the area and spans the whole text plus one pixel; the
  // clip shows only the visible part.
  const TTextLayout layout(font, DisplayText(), {left, area.Top, left + xs.back() + 1, area.Bottom}, format);
  painter.DrawText(layout);
  // The line's top comes from the layout, or from the area's top when it has no lines.
  const int lineTop = layout.Lines().empty() ? area.Top : layout.Lines().front().Y;
  const int lineHeight = layout.LineHeight();
  if (SelLength() > 0) {
    // The selected characters again, in the highlight colours over the highlight.
    const TRect band{left + xs[size_t(SelStart())], lineTop, left + xs[size_t(SelStart() + SelLength())],
                     lineTop + lineHeight};
    painter.FillRect(band, clHighlight);
    painter.Save();
    painter.IntersectClip(band);
    // The whole layout is drawn again, but the clip limits it to the band.
    painter.DrawText(layout, clHighlightText);
    painter.Restore();
  }
  // The caret is a 1-pixel column in the font colour, drawn only when the field is focused,
  // enabled and in the shown phase.
  if (Focused() && FCaretShown && EffectivelyEnabled()) {
    const int x = left + xs[size_t(FCaret)];
    painter.FillRect({x, lineTop, x + 1, lineTop + lineHeight}, font.Color);
  }
  painter.Restore();
}

void TEdit::Paint(TPainter& painter) {
  TColor c = Color();
  // With clNone the background is not filled.
  if (c != clNone) painter.FillRect(ClientRect(), c);
  painter.FrameRect(ClientRect(), clGray);
  PaintText(painter);
}

TCursor TEdit::ShownCursor() const {
  // The I-beam is shown only when the cursor is the default and the field is enabled.
  return Cursor() == crDefault && Enabled() ? crIBeam : Cursor();
}
