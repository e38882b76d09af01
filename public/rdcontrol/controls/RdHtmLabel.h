#pragma once
#include "public/rdcontrol/controls/HtmlLayout.h"
#include "public/rdcontrol/controls/PictureCollection.h"
#include "public/rdcontrol/controls/RdHtmLabelLink.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/persistence/Collection.h"
#include "public/rdcontrol/persistence/StringList.h"

// A label that draws a small HTML-like markup with links, each matched by position to an item of
// LinkItems. Lines holds the markup; Caption is the lines joined with "<BR>", PlainText the text
// without tags. A press and a release on the same link with an item fire that item's OnClick.
class TRdHtmLabel : public TRdLabel {
  QVB_PERSISTENT(TRdHtmLabel)

 public:
  explicit TRdHtmLabel(TComponent* owner = nullptr);

  TStringList& Lines() { return FLines; }
  TCollection& LinkItems() { return FLinkItems; }
  // The label's picture list: <img src="IDX:n"> draws item n, <img src="name"> the item of that
  // name, else the built-in picture (or "[skin image]") of that name.
  TPictureCollection& Images() { return FImages; }
  const TRdGraphic* FindPicture(const std::string& src) const;
  TRdHtmLabelLink* Link(int index) const { return FLinkItems.Item<TRdHtmLabelLink>(index); }
  const std::string& PlainText() const { return FPlainText; }
  bool FoundTextOutOfRect() const { return FFoundTextOutOfRect; }
  void SetCaption(const std::string& text) override;

  // The layout of the current text in the text area, as the next paint draws it; measuring
  // fills each link item's Caption and FoundTextEllipsis.
  THtmlLayout Measure(bool unlimitedHeight = false);
  // The link under a point of the client area, -1 for none.
  int LinkAt(TPoint p);
  // Link tracking: -2 while the pointer is outside the label, -1 over no link.
  int HoverLink() const { return FHoverLink; }
  // The hint shown now (empty: hidden).
  const std::string& ActiveHint() const { return FActiveHint; }
  // The lines of the hovered link (client coordinates): what a change of hover repaints.
  TRect HoverLines() const { return FHoverLines; }
  // Over a link its hint (the area is the link's lines); over the rest the label's own.
  bool HintAt(TPoint local, std::string& hint, TRect& area) override;

  // Each link with an OnClick is a stop of its own (in text order); without such links the
  // label is one stop while it acts on a click. Enter or Space on a link is its click.
  int KeyStopCount() override;
  TRect KeyStopRect(int stop) override;
  void KeyStopClick(int stop) override;

  void Paint(TPainter& painter) override;
  void Loaded() override;

  int FLineSpacing{0};

 protected:
  void AdjustSize() override;
  void FontChanged() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(uint32_t shift, int x, int y) override;
  void MouseDown(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseUp(TMouseButton button, uint32_t shift, int x, int y) override;

 private:
  void LinesChanged();
  // The links of the current layout that have an OnClick, in text order.
  std::vector<int> ClickableLinks(const THtmlLayout& layout) const;
  void PaintBackgrounds(TPainter& painter, const THtmlLayout& layout) const;
  void DeriveLinkFonts();
  void SetHover(int link, const TRect& lines);
  void RepaintHoverLines();
  void UpdateHint();

  TStringList FLines;
  TCollection FLinkItems;
  TPictureCollection FImages;
  std::string FPlainText;
  bool FFoundTextOutOfRect{false};
  bool FSyncing{false};
  bool FAdjusting{false};
  int FHoverLink{-2};
  int FDownLink{-1};
  TPoint FLastPos{-1, -1};
  TRect FHoverLines;
  TCursor FSavedCursor{crDefault};
  bool FCursorSaved{false};
  std::string FActiveHint;
};
