#pragma once
#include <string>

#include "platform/EventLoop.h"
#include "public/rdcontrol/controls/ControlTypes.h"
#include "public/rdcontrol/controls/WinControl.h"

class TTextLayout;

// The single-line text field. Positions (caret, selection) count characters of the UTF-8 text.
// The selection runs from an anchor to the caret: arrows, Home and End move the caret (by word
// with Ctrl) and Shift keeps the anchor; the mouse places the caret, drags a selection and
// selects a word on a double click. Typing replaces the selection; Cut, Copy and Paste go
// through the window system's clipboard (Copy and Cut are refused on a password field). The
// text scrolls sideways to keep the caret visible, and the caret blinks on a timer of the main
// event loop while the field has the focus. An empty field without the focus shows TextHint.
class TEdit : public TWinControl {
  QVB_PERSISTENT(TEdit)

 public:
  explicit TEdit(TComponent* owner = nullptr);
  ~TEdit() override;

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int n) { FMaxLength = n < 0 ? 0 : n; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool on) { FReadOnly = on; }

  // --- caret and selection ---
  int CaretPos() const { return FCaret; }
  int SelStart() const { return FCaret < FAnchor ? FCaret : FAnchor; }
  int SelLength() const { return FCaret < FAnchor ? FAnchor - FCaret : FCaret - FAnchor; }
  std::string SelText() const;
  // Puts the caret at pos (limited to the text) with no selection.
  void SetSelStart(int pos);
  // Selects from anchor to caret (both limited to the text); the caret is where typing goes.
  void Select(int anchor, int caret);
  void SelectAll();
  // Replaces the selection as typing or pasting does: MaxLength applies, ReadOnly refuses it.
  void SetSelText(const std::string& text);

  // --- clipboard ---
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  // The horizontal scroll of the text, in pixels (the text is drawn that far to the left).
  int ScrollX() const { return FScrollX; }
  // The character boundary nearest to x (client coordinates).
  int PosAtX(int x) const;
  // Whether the blinking caret is in its shown phase.
  bool CaretShown() const { return FCaretShown; }

  void Paint(TPainter& painter) override;

  TNotifyEvent OnChange;

  std::string FPasswordChar;
  bool FAutoSize{true};
  std::string FTextHint;
  TEditCharCase FCharCase{ecNormal};

 protected:
  void TextChanged() override;
  void KeyDown(uint16_t& key, uint32_t shift) override;
  void KeyPress(std::string& key) override;
  void MouseDown(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseMove(uint32_t shift, int x, int y) override;
  void MouseUp(TMouseButton button, uint32_t shift, int x, int y) override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  void Resized() override;
  void FontChanged() override;

  // The text as drawn (password characters in place of the text).
  std::string DisplayText() const;
  bool IsPassword() const { return !FPasswordChar.empty() && FPasswordChar != "#0"; }
  // Where the line of text lies (client coordinates) and the font it is drawn in.
  TCursor ShownCursor() const override;
  virtual TRect TextRect() const;
  virtual const TFont& TextFont() const;
  // Whether the hint is shown now, and its colour.
  virtual bool HintShown() const;
  virtual TColor HintColor() const { return clGrayText; }
  // Draws the text, the selection, the caret or the hint into TextRect.
  void PaintText(TPainter& painter);
  // Scrolls so that the caret lies inside TextRect.
  void ScrollToCaret();

 private:
  // The pixel offset of every character boundary of DisplayText, from the text's left edge.
  std::vector<int> Boundaries() const;
  int TextLength() const;
  // Replaces the selection with text (already filtered) and puts the caret after it.
  void ReplaceSelection(const std::u32string& text);
  void MoveCaret(int pos, bool extend);
  int WordLeft(int pos) const;
  int WordRight(int pos) const;
  void RestartBlink();
  void StopBlink();

  int FMaxLength{0};
  bool FReadOnly{false};
  int FCaret{0};
  int FAnchor{0};
  int FScrollX{0};
  bool FEditing{false};  // the field's own edit is setting the text
  bool FMouseSelecting{false};
  bool FDoubleClicked{false};
  bool FCaretShown{false};
  TEventLoop::TTimerId FBlinkTimer{0};
};
