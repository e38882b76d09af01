/*
 * Lays out UTF-8 text in a box. The constructor decodes the text to code points and gives each
 * character a glyph and an advance from the font face and the glyph cache. It then splits the text
 * into paragraphs, wraps it and shortens lines with an ellipsis as the format asks, and places
 * each line by alignment. The result is a list of TTextLine records whose glyph positions are
 * relative to the line's X, plus overall bounds and flags for overflow and ellipsis. TextWidth and
 * TextExtent measure by building a layout in a huge box.
 */
#include "public/rdcontrol/graphics/TextLayout.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/GlyphCache.h"

namespace {

// Code points of UTF-8 text through the one UTF-8 decoder (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view s) {
  const std::u16string units = Utf8ToUtf16(std::string(s));
  std::u32string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // A high surrogate joins the next unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // U+1F600. A high surrogate in the last unit stays alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    out.push_back(char16_t(0xD800 | ((c - 0x10000) >> 10)));
    out.push_back(char16_t(0xDC00 | ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(char16_t(c));
  }
}

// A character with its glyph and advance.
struct TChar {
  char32_t Code;
  uint32_t Glyph;
  int Advance;
  // Set on the character after a prefix '&'; the first such character gives the line's accelerator
  // position.
  bool Accel;
};

// A line under construction: a range of characters plus an optional ellipsis.
struct TRun {
  std::vector<TChar> Chars;
  bool Ellipsis{false};
  int Width() const {
    int w = 0;
    for (const TChar& c : Chars) w += c.Advance;
    return w;
  }
};

class TShaper {
 public:
  TShaper(const TFontFace& face, int em, TFontStyles synth, bool aa)
      : FFace(face), FEm(em), FSynth(synth), FAa(aa) {}
  // The advance comes from the shared glyph cache for this face, pixel size, synthesized styles
  // and antialiasing.
  TChar Make(char32_t code, bool accel = false) {
    const uint32_t glyph = FFace.GlyphIndex(code);
    const int advance = TGlyphCache::Instance().Glyph(FFace, FEm, FSynth, FAa, glyph).Advance;
    return {code, glyph, advance, accel};
  }

 private:
  const TFontFace& FFace;
  int FEm;
  TFontStyles FSynth;
  bool FAa;
};

// Cuts characters off the end of a run until it and the ellipsis fit the width; trailing
// spaces go too, so that "word ..." never shows.
void AddEllipsis(TRun& run, int width, int ellipsisWidth) {
  int w = run.Width();
  // Spaces are cut even after the width fits. Take width 50 and 10 pixels per character, so the
  // ellipsis is 30: "abc de" loses e, d, the space and c, leaving "ab" (20 + 30 fits). A run may
  // end empty when not even the ellipsis fits.
  while (!run.Chars.empty() && (w + ellipsisWidth > width || run.Chars.back().Code == U' ')) {
    w -= run.Chars.back().Advance;
    run.Chars.pop_back();
  }
  run.Ellipsis = true;
}

// Greedy word wrap of one paragraph: words are separated by spaces, a break drops the spaces
// at it, and a word longer than the width stays whole on its own line.
void WrapParagraph(const std::vector<TChar>& chars, int width, std::vector<TRun>& out) {
  TRun line;
  int lineWidth = 0;
  size_t i = 0;
  bool first = true;
  // Each step takes the spaces before a word plus the word. At width 50 and 10 per character, "aa
  // bb cc" fills 50 with "aa bb"; " cc" would make 80, so a new line starts at "cc" and the space
  // is dropped.
  while (i < chars.size()) {
    size_t s = i;
    int spaceWidth = 0;
    while (s < chars.size() && chars[s].Code == U' ') spaceWidth += chars[s++].Advance;
    size_t e = s;
    int wordWidth = 0;
    while (e < chars.size() && chars[e].Code != U' ') wordWidth += chars[e++].Advance;
    if (first || lineWidth + spaceWidth + wordWidth <= width || line.Chars.empty()) {
      line.Chars.insert(line.Chars.end(), chars.begin() + long(i), chars.begin() + long(e));
      lineWidth += spaceWidth + wordWidth;
    } else {
      out.push_back(std::move(line));
      line = TRun();
      line.Chars.assign(chars.begin() + long(s), chars.begin() + long(e));
      lineWidth = wordWidth;
    }
    first = false;
    i = e;
  }
  // The last line is always pushed, so an empty paragraph yields one empty line.
  out.push_back(std::move(line));
}

}  // namespace

TTextLayout::TTextLayout(const TFont& font, std::string_view text, const TRect& box,
                         const TTextFormat& format)
    : FFont(font), FFace(TFontFace::ForFont(font)) {
  // Without a font face the layout stays empty: no lines and default bounds.
  if (!FFace) return;
  FMetrics = FFace->Metrics(FFace->EmPixelsForHeight(font.Height));
  FSynthesized = FFace->SynthesizedStyles(font.Style);
  FLineHeight = format.LineHeight > 0 ? format.LineHeight : FMetrics.Height;
  TShaper shaper(*FFace, FMetrics.EmPixels, FSynthesized, font.Antialiased);

  // Characters by paragraph. Without word wrap the text is one line and its line breaks show
  // as spaces; control characters take no room.
  const std::u32string codes = DecodeUtf8(text);
  std::vector<std::vector<TChar>> paragraphs(1);
  for (size_t i = 0; i < codes.size(); ++i) {
    char32_t c = codes[i];
    bool accel = false;
    if (c == U'\r' || c == U'\n') {
      // CR LF counts as one break.
      if (c == U'\r' && i + 1 < codes.size() && codes[i + 1] == U'\n') ++i;
      if (format.WordWrap) {
        paragraphs.emplace_back();
        continue;
      }
      c = U' ';
    } else if (c < U' ') {
      continue;
    } else if (format.Prefix && c == U'&') {
      // With Prefix the '&' is dropped and marks the next character: "&File" marks F, "&&" gives a
      // plain '&' with no mark, and a trailing '&' vanishes.
      if (i + 1 >= codes.size()) continue;
      c = codes[++i];
      accel = c != U'&';
    }
    paragraphs.back().push_back(shaper.Make(c, accel));
  }
  // Empty text leaves no lines. Otherwise every paragraph yields at least one run, and the limits
  // below keep at least one, which the bounds code relies on.
  if (codes.empty()) return;

  const int width = box.Width();
  std::vector<TRun> runs;
  for (const auto& p : paragraphs) {
    if (format.WordWrap) {
      WrapParagraph(p, width, runs);
    } else {
      runs.push_back(TRun{p, false});
    }
  }

  const TChar dot = shaper.Make(U'.');
  const int ellipsisWidth = 3 * dot.Advance;
  size_t keep = runs.size();
  if (format.MaxLines > 0) keep = std::min(keep, size_t(format.MaxLines));
  // Measured on all lines before truncation: 5 lines of 16 pixels in a 60-pixel box overflow.
  FOverflowed = int64_t(runs.size()) * FLineHeight > box.Height();
  if (format.WordWrap && format.EllipsisByHeight && FLineHeight > 0)
    keep = std::min(keep, size_t(std::max(1, box.Height() / FLineHeight)));
  if (keep < runs.size()) {
    runs.resize(keep);
    AddEllipsis(runs.back(), width, ellipsisWidth);
    FEllipsized = true;
  }
  // Lines wider than the box get their own ellipsis; lines already shortened above are skipped.
  if (format.EndEllipsis) {
    for (TRun& run : runs) {
      if (!run.Ellipsis && run.Width() > width) {
        AddEllipsis(run, width, ellipsisWidth);
        FEllipsized = true;
      }
    }
  }

  const int blockHeight = int(runs.size()) * FLineHeight;
  int y = box.Top;
  if (format.VAlign == taAlignBottom)
    y = box.Bottom - blockHeight;
  else if (format.VAlign == taVerticalCenter)
    y = box.Top + (box.Height() - blockHeight) / 2;
  for (TRun& run : runs) {
    if (run.Ellipsis)
      for (int k = 0; k < 3; ++k) run.Chars.push_back(dot);
    TTextLine line;
    std::u16string text;
    int pen = 0;
    for (const TChar& c : run.Chars) {
      if (c.Accel && line.AccelX < 0) {
        line.AccelX = pen;
        line.AccelWidth = c.Advance;
      }
      line.Glyphs.push_back({c.Glyph, pen});
      AppendUtf16(text, c.Code);
      pen += c.Advance;
    }
    // Text holds what is shown, including the dots and the spaces that replaced line breaks, but
    // not the '&' prefixes.
    line.Text = Utf16ToUtf8(text);
    line.Width = pen;
    line.Y = y;
    line.X = box.Left;
    if (format.Align == taRightJustify)
      line.X = box.Right - pen;
    else if (format.Align == taCenter)
      line.X = box.Left + (width - pen) / 2;
    y += FLineHeight;
    FLines.push_back(std::move(line));
  }
  // Top comes from the first line and Bottom from y after the last line; Left and Right take in
  // every line.
  FBounds = {FLines.front().X, FLines.front().Y, FLines.front().X + FLines.front().Width, y};
  for (const TTextLine& line : FLines) {
    FBounds.Left = std::min(FBounds.Left, line.X);
    FBounds.Right = std::max(FBounds.Right, line.X + line.Width);
  }
}

int TTextLayout::TextWidth(const TFont& font, std::string_view text) {
  // A 2^29-pixel box keeps the width from forcing a break or an ellipsis; only the first line's
  // width is returned.
  const TTextLayout layout(font, text, {0, 0, 1 << 29, 1 << 29});
  return layout.Lines().empty() ? 0 : layout.Lines().front().Width;
}

TSize TTextLayout::TextExtent(const TFont& font, std::string_view text) {
  const TFontFace* face = TFontFace::ForFont(font);
  if (!face) return {};
  // The height is one line of the font's metrics and ignores any LineHeight in a format.
  return {TextWidth(font, text), face->Metrics(face->EmPixelsForHeight(font.Height)).Height};
}

void TTextLayout::Offset(int dx, int dy) {
  for (TTextLine& line : FLines) {
    line.X += dx;
    line.Y += dy;
  }
  // An empty layout keeps its default bounds.
  if (!FLines.empty()) FBounds = FBounds.Offset(dx, dy);
}
