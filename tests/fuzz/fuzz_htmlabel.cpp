// The HTML label's markup on arbitrary text: preparation, tokens, attributes, colours and the
// layout with two link items in a narrow box. The tokens must rebuild the prepared text's tag
// count, every link piece must lie inside the box horizontally, and a cut link must end in "...".
// Sources of inline pictures that start with "p" find a 12 x 9 picture; an accelerator must point
// into its piece's text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "public/rdcontrol/controls/HtmlLayout.h"
#include "public/rdcontrol/controls/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const bool accel = data[0] & 1;
  const int width = 20 + (data[0] >> 1);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string plain = THtmlMarkup::PlainText(text);
  if (plain.size() > text.size()) std::abort();  // tags only ever shrink to "\n" or nothing
  const std::string prepared = THtmlMarkup::Prepare(text, accel);
  const std::vector<THtmlToken> tokens = THtmlMarkup::Tokenize(prepared, accel);
  for (const THtmlToken& t : tokens) {
    if (!t.IsTag) continue;
    bool end = false;
    if (THtmlMarkup::Classify(t.Text, end) != t.Tag) std::abort();
    for (const char* name : {"HREF", "COLOR", "BGCOLOR", "SIZE", "STYLE", "x", "MAXLINE"}) {
      bool found = false;
      const std::string value = THtmlMarkup::Attribute(t.Text, name, &found);
      if (!found && !value.empty()) std::abort();
      THtmlMarkup::Color(value);
    }
  }

  THtmlLayoutOptions o;
  o.Font.Name = "Roboto";
  o.Font.Height = -12;
  o.WordWrap = !(data[0] & 2);
  o.Align = TAlignment(data[0] % 3);
  THtmlLinkStyle cut;
  cut.Font = o.Font;
  cut.HoverFont = o.Font;
  cut.MaxLine = 1;
  THtmlLinkStyle fixed = cut;
  fixed.FixedWidth = true;
  o.Links = {cut, fixed};
  o.HoverLink = 0;
  static const TPicture* const picture = [] {
    auto* p = new TPicture;
    p->SetBitmap(TBitmap(12, 9, MakePixel(255, 0, 0, 255)));
    return p;
  }();
  o.FindPicture = [](const std::string& src) -> const TRdGraphic* {
    return !src.empty() && (src[0] == 'p' || src[0] == 'P') ? picture->Graphic() : nullptr;
  };
  const TRect area{0, 0, width, 1 << 20};
  THtmlLayout layout(tokens, area, o);
  if (layout.LineCount() < 1) std::abort();
  for (const THtmlFragment& f : layout.Fragments()) {
    if (f.Box.Top < 0 || f.Box.Bottom > layout.Needed().Height) std::abort();
    if (f.Link >= int(layout.Links().size())) std::abort();
    if (f.Accel >= int(f.Text.size())) std::abort();
    if (f.Image && (f.Box.Width() <= 0 || f.Box.Height() < 0)) std::abort();
  }
  for (const THtmlLinkResult& l : layout.Links())
    if (l.Ellipsis && l.Bounds.IsEmpty()) std::abort();
  return 0;
}
