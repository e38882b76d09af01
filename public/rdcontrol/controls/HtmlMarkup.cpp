/*
 * Turns label markup into tokens in two steps. Prepare rewrites the source text: some entities
 * become characters, carriage returns become <BR>, and &amp; is kept in a form that accelerators
 * cannot misread. Tokenize then splits the result into text runs and tags. Each run is converted
 * by DrawnText, which also finds its accelerator offset, and each tag is classified by its first
 * two letters. Attribute and Color read tag values for the layout, and PlainText strips tags to
 * give a plain copy.
 */
#include "public/rdcontrol/controls/HtmlMarkup.h"

#include <cctype>

#include "platform/TextCodec.h"

namespace {

char Up(char c) {
  return char(std::toupper(static_cast<unsigned char>(c)));
}

// Finds needle in hay from pos, letters compared without case.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t pos = 0) {
  // An empty needle matches at the start position.
  if (needle.empty()) return pos;
  for (size_t i = pos; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Up(hay[i + k]) == Up(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

struct TEntity {
  const char* Name;
  const char* Text;
};
// Entity names that Prepare replaces with their UTF-8 text, matched without case.
const TEntity kEntities[] = {
    {"&quot;", "\""},       {"&sect;", "\xC2\xA7"}, {"&permil;", "\xE2\x80\xB0"}, {"&reg;", "\xC2\xAE"},
    {"&copy;", "\xC2\xA9"}, {"&para;", "\xC2\xB6"}, {"&trade;", "\xE2\x84\xA2"},  {"&euro;", "\xE2\x82\xAC"}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Up(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool THtmlMarkup::AccelActive(std::string_view text, bool showAccelChar) {
  // A spaced " & " anywhere turns accelerators off for the whole text, so each ampersand shows as
  // it is.
  return showAccelChar && text.find(" & ") == std::string_view::npos;
}

std::string THtmlMarkup::Prepare(std::string_view text, bool accel) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '&') {
      // With accelerators on, &amp; becomes "&&", so DrawnText shows one ampersand instead of
      // taking it as a mark.
      if (FindNoCase(text.substr(i, 5), "&amp;") == 0) {
        out += accel ? "&&" : "&";
        i += 5;
        continue;
      }
      bool replaced = false;
      for (const TEntity& e : kEntities) {
        std::string_view name(e.Name);
        if (FindNoCase(text.substr(i, name.size()), name) == 0) {
          out += e.Text;
          i += name.size();
          replaced = true;
          break;
        }
      }
      // Any other ampersand is copied; &nbsp;, &lt; and &gt; are left for DrawnText, so Tokenize
      // cannot take them for tag brackets.
      if (replaced) continue;
    } else if (c == '\r') {
      out += "<BR>";
      // CR LF counts as one break; a lone LF is copied unchanged.
      i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

namespace {

// Text as drawn: the kept entities become their characters; with accel, "&&" is one ampersand
// and a single "&" (the accelerator mark) is dropped, the character after it being the
// accelerator (the first one of the run counts).
std::string DrawnText(std::string_view s, bool accel, int& accelAt) {
  std::string out;
  accelAt = -1;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      if (FindNoCase(s.substr(i, 6), "&nbsp;") == 0) {
        out += ' ';
        i += 6;
        continue;
      }
      if (FindNoCase(s.substr(i, 4), "&lt;") == 0 || FindNoCase(s.substr(i, 4), "&gt;") == 0) {
        // The second letter chooses between &lt; and &gt;.
        out += Up(s[i + 1]) == 'L' ? '<' : '>';
        i += 4;
        continue;
      }
      if (accel) {
        const bool doubled = i + 1 < s.size() && s[i + 1] == '&';
        if (doubled) out += '&';
        // Only the first mark sets accelAt, and a single "&" at the very end marks nothing:
        // "&Open" gives "Open" with accelAt 0.
        if (!doubled && i + 1 < s.size() && accelAt < 0) accelAt = int(out.size());
        i += doubled ? 2 : 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

}  // namespace

std::vector<THtmlToken> THtmlMarkup::Tokenize(std::string_view prepared, bool accel) {
  std::vector<THtmlToken> tokens;
  std::string text;
  auto flush = [&] {
    if (text.empty()) return;
    THtmlToken run;
    run.Text = DrawnText(text, accel, run.Accel);
    tokens.push_back(std::move(run));
    text.clear();
  };
  size_t i = 0;
  while (i < prepared.size()) {
    if (prepared[i] != '<') {
      text += prepared[i++];
      continue;
    }
    size_t close = prepared.find('>', i);
    // Literal text keeps the "#": "<#5>" adds "#5" to the run.
    if (i + 1 < prepared.size() && prepared[i + 1] == '#') {
      // Literal text: the "<" and the first ">" after it are dropped.
      text.append(
          prepared.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    // An unclosed "<" ends tokenizing and the rest is dropped; the text gathered before it is
    // still kept by the final flush.
    if (close == std::string_view::npos) break;
    // The text gathered so far becomes one run before the tag, so a run never spans a tag.
    flush();
    THtmlToken tag;
    tag.IsTag = true;
    tag.Text = std::string(prepared.substr(i + 1, close - i - 1));
    tag.Tag = Classify(tag.Text, tag.End);
    tokens.push_back(std::move(tag));
    i = close + 1;
  }
  flush();
  return tokens;
}

THtmlTag THtmlMarkup::Classify(std::string_view tag, bool& end) {
  // A leading "/" marks an end tag. The kind comes from the first letter and, where needed, the
  // second, so <B>, <BR> and <BODY> differ, while <BOGUS> counts as a body tag.
  end = !tag.empty() && tag[0] == '/';
  std::string_view t = end ? tag.substr(1) : tag;
  if (t.empty()) return htSkipped;
  const char a = Up(t[0]);
  // The second character, or ">" at the end of the tag, as the parser sees the raw text.
  const char b = t.size() > 1 ? Up(t[1]) : '>';
  const bool one = b == '>';
  // <SUB> and <SUP> match only as exactly three letters with no attributes.
  if (FindNoCase(t, "SUB") == 0 && (t.size() == 3)) return htSub;
  if (FindNoCase(t, "SUP") == 0 && (t.size() == 3)) return htSup;
  switch (a) {
    case 'A':
      return htLink;
    case 'B':
      if (one) return htBold;
      if (b == 'R') return htBreak;
      if (b == 'O') return htBody;
      return htSkipped;
    case 'I':
      if (one) return htItalic;
      if (b == 'N') return htIndent;
      return htImage;
    case 'U':
      return one ? htUnderline : htList;
    case 'O':
      return b == 'L' ? htOrderedList : htSkipped;
    case 'L':
      return b == 'I' ? htListItem : htSkipped;
    case 'S':
      // <S> and <ST...> strike, <SH...> shadow, <SP...> span.
      if (one || b == 'T') return htStrike;
      if (b == 'H') return htShadow;
      if (b == 'P') return htSpan;
      return htSkipped;
    case 'P':
      return htParagraph;
    case 'F':
      return htFont;
    case 'H':
      if (b == 'I') return htHighlight;
      if (b == 'R') return htRule;
      return htSkipped;
    case 'E':
      return htError;
    case 'Z':
      return htHidden;
    default:
      return htSkipped;
  }
}

std::string THtmlMarkup::Attribute(std::string_view tag, std::string_view name, bool* found) {
  if (found) *found = false;
  // Each match of the name is checked in turn: "SIZE" inside "FONTSIZE=" fails the space test and
  // the search goes on.
  for (size_t at = FindNoCase(tag, name); at != std::string_view::npos; at = FindNoCase(tag, name, at + 1)) {
    // A whole attribute name: after a space, followed by optional spaces and "=".
    if (at == 0 || tag[at - 1] != ' ') continue;
    size_t i = at + name.size();
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && tag[i] == ' ') ++i;
    // found is set even when the value is empty.
    if (found) *found = true;
    // A quoted value runs to the closing quote or the tag's end; an unquoted value stops at the
    // next space.
    if (i < tag.size() && tag[i] == '"') {
      size_t q = tag.find('"', i + 1);
      return std::string(tag.substr(i + 1, q == std::string_view::npos ? std::string_view::npos : q - i - 1));
    }
    size_t sp = tag.find(' ', i);
    return std::string(tag.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i));
  }
  return {};
}

TColor THtmlMarkup::Color(std::string_view value) {
  // For #RRGGBB or $RRGGBB the hex pairs are read as red, green and blue; fewer than six digits,
  // or any character that is not hex, gives 0.
  if (!value.empty() && (value[0] == '#' || value[0] == '$')) {
    if (value.size() < 7) return 0;
    int d[6];
    for (int k = 0; k < 6; ++k) {
      d[k] = HexDigit(value[1 + k]);
      if (d[k] < 0) return 0;
    }
    return RGB(uint8_t(d[0] * 16 + d[1]), uint8_t(d[2] * 16 + d[3]), uint8_t(d[4] * 16 + d[5]));
  }
  TColor c = 0;
  // Otherwise the value is tried as a colour identifier, then as a colour name whose id resolves;
  // anything else gives 0.
  if (IdentToColor(value, c)) return c;
  if (value.empty()) return 0;
  const TColor id = ColorIdOfName(value);
  return ColorToRGB(id) == clUnresolvedColor ? 0 : id;
}

std::string THtmlMarkup::PlainText(std::string_view markup) {
  std::string out;
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] != '<') {
      out += markup[i++];
      continue;
    }
    size_t close = markup.find('>', i);
    if (close == std::string_view::npos) break;
    // Each <br>, in any case and with spaces trimmed, becomes a newline; other tags vanish, and an
    // unclosed "<" ends the text.
    if (SameText(Trim(std::string(markup.substr(i + 1, close - i - 1))), "br")) out += "\n";
    i = close + 1;
  }
  return out;
}
