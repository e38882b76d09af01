// Form-description text: the tokenizer and parser (values and whole object trees), then the
// formatter that writes them back.
//
// Sections: 1. value constructors and comparison  2. the parser  3. the public parse entries
//           4. the formatter
#include "public/rdcontrol/persistence/FormValue.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "platform/TextCodec.h"

// ---------------------------------------------------------------------------------------------
// 1. Value constructors and comparison
// ---------------------------------------------------------------------------------------------

TFormValue TFormValue::Integer(int64_t v) {
  TFormValue r;
  r.Kind = vInteger;
  r.Int = v;
  return r;
}

TFormValue TFormValue::FloatValue(double v, char suffix) {
  TFormValue r;
  r.Kind = vFloat;
  r.Float = v;
  r.FloatSuffix = suffix;
  return r;
}

TFormValue TFormValue::String(std::string v) {
  TFormValue r;
  r.Kind = vString;
  r.Text = std::move(v);
  return r;
}

TFormValue TFormValue::Ident(std::string v) {
  TFormValue r;
  r.Kind = vIdent;
  r.Text = std::move(v);
  return r;
}

TFormValue TFormValue::Set(std::vector<std::string> names) {
  TFormValue r;
  r.Kind = vSet;
  r.Names = std::move(names);
  return r;
}

TFormValue TFormValue::List(std::vector<TFormValue> items) {
  TFormValue r;
  r.Kind = vList;
  r.Items = std::move(items);
  return r;
}

TFormValue TFormValue::Binary(std::string bytes) {
  TFormValue r;
  r.Kind = vBinary;
  r.Text = std::move(bytes);
  return r;
}

// Kinds must match first. Identifiers and set names compare with SameText, strings and binary data
// byte for byte, and floats by value and suffix, so 1.5 and 1.5s differ.
bool operator==(const TFormValue& a, const TFormValue& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case TFormValue::vNull:
      return true;
    case TFormValue::vInteger:
      return a.Int == b.Int;
    case TFormValue::vFloat:
      return a.Float == b.Float && a.FloatSuffix == b.FloatSuffix;
    case TFormValue::vString:
    case TFormValue::vBinary:
      return a.Text == b.Text;
    case TFormValue::vIdent:
      return SameText(a.Text, b.Text);
    case TFormValue::vSet: {
      if (a.Names.size() != b.Names.size()) return false;
      for (size_t i = 0; i < a.Names.size(); ++i)
        if (!SameText(a.Names[i], b.Names[i])) return false;
      return true;
    }
    case TFormValue::vList:
      return a.Items == b.Items;
    case TFormValue::vCollection:
      return a.Collection == b.Collection;
  }
  return false;
}

// Line is not compared here or in TFormObject, so a tree parsed from text can equal one built in
// code.
bool operator==(const TFormProperty& a, const TFormProperty& b) {
  return SameText(a.Name, b.Name) && a.Value == b.Value;
}

bool operator==(const TFormItem& a, const TFormItem& b) {
  return a.Index == b.Index && a.Properties == b.Properties;
}

// Object names compare exactly, while class names compare with SameText.
bool operator==(const TFormObject& a, const TFormObject& b) {
  return a.Kind == b.Kind && a.Name == b.Name && SameText(a.ClassName, b.ClassName) && a.Order == b.Order &&
         a.Properties == b.Properties && a.Children == b.Children;
}

TFormSyntaxError::TFormSyntaxError(int line, const std::string& message)
    : std::runtime_error(fmt::format("line {}: {}", line, message)), FLine(line) {}

// ---------------------------------------------------------------------------------------------
// 2. The parser
// ---------------------------------------------------------------------------------------------

namespace {

// Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
constexpr int MaxDepth = 64;

// Bytes from 0x80 up count as identifier characters, so UTF-8 encoded names pass through whole,
// without decoding.
bool IsIdentStart(unsigned char c) {
  return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c >= 0x80;
}
// Gives -1 for any character that is not a hex digit, and the hex loops use that as their stop.
int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A recursive-descent parser over a borrowed string_view, so the text must outlive it. FPos is the
// read offset and FLine the 1-based line. FLine moves only where a newline is consumed, in
// SkipBlanks and BinaryValue.
class TParser {
 public:
  explicit TParser(std::string_view text) : FText(text) {}

  int Line() const { return FLine; }
  [[noreturn]] void Fail(const std::string& message) const { throw TFormSyntaxError(FLine, message); }

  // Every Peek, Accept and AtEnd goes through here. Blanks and // comments may therefore sit
  // between any two tokens, though not inside a quoted string, a number or binary data.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++FPos;
      } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }
  char Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : '\0';
  }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++FPos;
    return true;
  }
  void Expect(char c) {
    if (!Accept(c)) Fail(fmt::format("'{}' expected{}", c, Found()));
  }
  // Shows at most 20 characters of what follows, cut at the first line break, to end an error
  // message.
  std::string Found() {
    if (AtEnd()) return " but the text ended";
    std::string_view rest = FText.substr(FPos, 20);
    size_t nl = rest.find_first_of("\r\n");
    if (nl != std::string_view::npos) rest = rest.substr(0, nl);
    return fmt::format(" at \"{}\"", rest);
  }

  // An identifier, with dots when dotted is set ("Font.Color", "Form1.Button1").
  bool PeekIdent() {
    SkipBlanks();
    return FPos < FText.size() && IsIdentStart(static_cast<unsigned char>(FText[FPos]));
  }
  // With dotted set, a dot is taken only when an identifier start follows it. "Font.Color" is one
  // name, while in "Form1." the dot is left unread.
  std::string Ident(bool dotted) {
    if (!PeekIdent()) Fail("identifier expected" + Found());
    size_t start = FPos;
    for (;;) {
      while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
      if (dotted && FPos + 1 < FText.size() && FText[FPos] == '.' && IsIdentStart(FText[FPos + 1])) {
        ++FPos;
        continue;
      }
      break;
    }
    return std::string(FText.substr(start, FPos - start));
  }
  // The next word without consuming it, for keywords.
  bool PeekWord(std::string_view word) {
    SkipBlanks();
    if (FPos + word.size() > FText.size()) return false;
    if (!SameText(std::string(FText.substr(FPos, word.size())), std::string(word))) return false;
    // The word must also end there: "endless" does not match "end", because an identifier
    // character follows.
    size_t after = FPos + word.size();
    return after >= FText.size() || !IsIdentChar(FText[after]);
  }
  bool AcceptWord(std::string_view word) {
    if (!PeekWord(word)) return false;
    FPos += word.size();
    return true;
  }

  // Chooses the kind by the first non-blank character. Numbers may start with a sign or $.
  // Identifiers are tried last and may be dotted, as in "Form1.Button1". depth grows with each
  // nested list or collection, capped by MaxDepth.
  TFormValue Value(int depth) {
    if (depth > MaxDepth) Fail("values nested too deeply");
    char c = Peek();
    if (c == '\'' || c == '#') return StringExpr();
    if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)) || c == '$') return Number();
    if (c == '[') return SetValue();
    if (c == '(') return ListValue(depth);
    if (c == '<') return CollectionValue(depth);
    if (c == '{') return BinaryValue();
    if (PeekIdent()) return TFormValue::Ident(Ident(true));
    Fail("value expected" + Found());
  }

  // Reads "Name = value" lines until the word end, which it leaves unread for the caller. With
  // allowObjects, an object, inherited or inline keyword starts a nested child appended to
  // *children. Without it, those words are read as property names.
  std::vector<TFormProperty> PropertiesUntil(int depth, bool allowObjects,
                                             std::vector<TFormObject>* children) {
    std::vector<TFormProperty> props;
    for (;;) {
      if (AtEnd()) Fail("'end' expected but the text ended");
      if (PeekWord("end")) return props;
      if (allowObjects && (PeekWord("object") || PeekWord("inherited") || PeekWord("inline"))) {
        children->push_back(Object(depth + 1));
        continue;
      }
      TFormProperty p;
      p.Line = FLine;
      p.Name = Ident(true);
      Expect('=');
      p.Value = Value(depth + 1);
      props.push_back(std::move(p));
    }
  }

  // A header keyword, then "Name: Class" or just "Class", then an optional "[n]" order index, then
  // properties and children up to end.
  TFormObject Object(int depth) {
    if (depth > MaxDepth) Fail("objects nested too deeply");
    TFormObject obj;
    SkipBlanks();
    obj.Line = FLine;
    if (AcceptWord("object"))
      obj.Kind = TFormObject::okObject;
    else if (AcceptWord("inherited"))
      obj.Kind = TFormObject::okInherited;
    else if (AcceptWord("inline"))
      obj.Kind = TFormObject::okInline;
    else
      Fail("'object' expected" + Found());
    std::string first = Ident(false);
    if (Accept(':')) {
      obj.Name = first;
      obj.ClassName = Ident(false);
    } else {
      obj.ClassName = first;
    }
    if (Accept('[')) {
      TFormValue order = Number();
      if (order.Kind != TFormValue::vInteger) Fail("order index must be an integer");
      obj.Order = order.Int;
      Expect(']');
    }
    obj.Properties = PropertiesUntil(depth, true, &obj.Children);
    // PropertiesUntil returns only when end is next, so this always consumes it.
    AcceptWord("end");
    return obj;
  }

 private:
  // Adjacent quoted parts and #codes form one string; "+" joins strings across blanks.
  TFormValue StringExpr() {
    // Pieces are gathered as UTF-16 because #codes are UTF-16 units. Quoted text and codes thus
    // join into one string, converted to UTF-8 once at the end. For example, 'a'#13#10'b' gives a,
    // CR, LF, b.
    std::u16string text;
    for (;;) {
      StringPiece(text);
      // After '+', blanks and comments may come before the next piece, but a string must follow.
      if (Peek() == '+') {
        ++FPos;
        char n = Peek();
        if (n != '\'' && n != '#') Fail("string expected after '+'" + Found());
        continue;
      }
      break;
    }
    return TFormValue::String(Utf16ToUtf8(text));
  }
  // Reads one run of adjacent quoted parts and #codes. A blank ends the run, because SkipBlanks
  // runs only before the first part. A quoted part may not cross a line break.
  void StringPiece(std::u16string& out) {
    SkipBlanks();
    bool any = false;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        size_t start = FPos;
        std::string part;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Fail("unterminated string");
          if (FText[FPos] == '\'') {
            // A doubled quote keeps the text up to and including the first quote and skips both.
            // So 'It''s' yields It's.
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              part.append(FText.substr(start, FPos - start + 1));
              FPos += 2;
              start = FPos;
              continue;
            }
            part.append(FText.substr(start, FPos - start));
            ++FPos;
            break;
          }
          ++FPos;
        }
        out += Utf8ToUtf16(part);
        any = true;
      } else if (c == '#') {
        ++FPos;
        uint32_t code = 0;
        bool digits = false;
        if (FPos < FText.size() && FText[FPos] == '$') {
          ++FPos;
          while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0) {
            code = code * 16 + HexDigit(FText[FPos++]);
            digits = true;
            if (code > 0x10FFFF) Fail("character code out of range");
          }
        } else {
          while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
            code = code * 10 + (FText[FPos++] - '0');
            digits = true;
            if (code > 0x10FFFF) Fail("character code out of range");
          }
        }
        if (!digits) Fail("character code expected after '#'");
        // Codes above 0xFFFF become a surrogate pair. For #$1F600, code - 0x10000 = 0xF600, giving
        // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code <= 0xFFFF) {
          out += char16_t(code);
        } else {
          code -= 0x10000;
          out += char16_t(0xD800 + (code >> 10));
          out += char16_t(0xDC00 + (code & 0x3FF));
        }
        any = true;
      } else {
        break;
      }
    }
    if (!any) Fail("string expected" + Found());
  }

  // Blanks and comments may separate the sign from the digits, because SkipBlanks runs again after
  // it.
  TFormValue Number() {
    SkipBlanks();
    size_t start = FPos;
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+') {
      negative = FText[FPos] == '-';
      ++FPos;
      SkipBlanks();
    }
    if (FPos < FText.size() && FText[FPos] == '$') {
      ++FPos;
      uint64_t v = 0;
      size_t digits = 0;
      while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0) {
        // More than 16 hex digits is refused, so the value always fits 64 bits.
        if (++digits > 16) Fail("hexadecimal number too long");
        v = v * 16 + HexDigit(FText[FPos++]);
      }
      if (digits == 0) Fail("hexadecimal digits expected");
      // $FFFFFFFF and the like are bit patterns: taken as the 64-bit value they spell.
      int64_t n = int64_t(v);
      // Hex digits are a 64-bit pattern and the sign negates it with wraparound. So
      // $FFFFFFFFFFFFFFFF and -$1 both give -1.
      return TFormValue::Integer(negative ? int64_t(0 - v) : n);
    }
    size_t numStart = FPos;
    while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    if (FPos == numStart) Fail("number expected" + Found());
    bool isFloat = false;
    if (FPos + 1 < FText.size() && FText[FPos] == '.' &&
        std::isdigit(static_cast<unsigned char>(FText[FPos + 1]))) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    }
    // The exponent counts only when digits follow its optional sign. In "2e" the position rewinds,
    // and the e is then refused as a malformed number.
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      size_t save = FPos;
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      if (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
        isFloat = true;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      } else {
        FPos = save;
      }
    }
    std::string digits(FText.substr(numStart, FPos - numStart));
    char suffix = 0;
    // A trailing s, c or d makes the number a float, even without a point, when no identifier
    // character follows it. "2.5s" gives 2.5 with suffix s, and "3d" gives float 3 with suffix d.
    if (FPos < FText.size()) {
      char s = char(std::tolower(static_cast<unsigned char>(FText[FPos])));
      if ((s == 's' || s == 'c' || s == 'd') && (FPos + 1 >= FText.size() || !IsIdentChar(FText[FPos + 1]))) {
        suffix = s;
        isFloat = true;
        ++FPos;
      }
    }
    // Any other letter, digit or underscore stuck to the number is an error, as in "12px".
    if (FPos < FText.size() && IsIdentChar(FText[FPos])) Fail("malformed number" + Found());
    (void)start;
    if (isFloat) {
      // digits holds no sign, so the sign is applied after conversion.
      double d = std::strtod(digits.c_str(), nullptr);
      return TFormValue::FloatValue(negative ? -d : d, suffix);
    }
    // Up to 2^63 for a negative number, 2^63 - 1 otherwise.
    uint64_t v = 0;
    for (char ch : digits) {
      uint64_t digit = uint64_t(ch - '0');
      // Checked before multiplying, so the accumulator never wraps. v must not exceed (UINT64_MAX
      // - digit) / 10.
      if (v > (UINT64_MAX - digit) / 10) Fail("integer out of range");
      v = v * 10 + digit;
    }
    if (negative) {
      if (v > uint64_t(INT64_MAX) + 1) Fail("integer out of range");
      // 2^63 maps straight to INT64_MIN, since negating int64_t(2^63) could not be represented.
      return TFormValue::Integer(v == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(v));
    }
    if (v > uint64_t(INT64_MAX)) Fail("integer out of range");
    return TFormValue::Integer(int64_t(v));
  }

  // An empty set "[]" is allowed. Names are single identifiers without dots.
  TFormValue SetValue() {
    Expect('[');
    std::vector<std::string> names;
    if (!Accept(']')) {
      for (;;) {
        names.push_back(Ident(false));
        if (Accept(']')) break;
        Expect(',');
      }
    }
    return TFormValue::Set(std::move(names));
  }

  // Commas between items are optional and a trailing one is accepted, so ('a' 'b' 3) and ('a',
  // 'b',) both parse.
  TFormValue ListValue(int depth) {
    Expect('(');
    std::vector<TFormValue> items;
    while (!Accept(')')) {
      if (AtEnd()) Fail("')' expected but the text ended");
      items.push_back(Value(depth + 1));
      Accept(',');
    }
    return TFormValue::List(std::move(items));
  }

  // An item index may be written "[2]" or bare "2". Each item holds properties only, since nested
  // objects are not allowed, and ends with end.
  TFormValue CollectionValue(int depth) {
    Expect('<');
    TFormValue v;
    v.Kind = TFormValue::vCollection;
    while (!Accept('>')) {
      if (!AcceptWord("item")) Fail("'item' expected" + Found());
      TFormItem item;
      if (Accept('[')) {
        TFormValue index = Number();
        if (index.Kind != TFormValue::vInteger) Fail("item index must be an integer");
        item.Index = index.Int;
        Expect(']');
      } else if (std::isdigit(static_cast<unsigned char>(Peek()))) {
        TFormValue index = Number();
        if (index.Kind != TFormValue::vInteger) Fail("item index must be an integer");
        item.Index = index.Int;
      }
      item.Properties = PropertiesUntil(depth + 1, false, nullptr);
      AcceptWord("end");
      v.Collection.push_back(std::move(item));
    }
    return v;
  }

  // Reads raw characters rather than going through SkipBlanks, so comments are not allowed inside
  // the braces. Blanks and line breaks between digits are skipped, and two hex digits make one
  // byte, high digit first.
  TFormValue BinaryValue() {
    Expect('{');
    std::string bytes;
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) Fail("'}' expected but the text ended");
      char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') {
        ++FLine;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      int d = HexDigit(c);
      if (d < 0) Fail("hexadecimal digit expected in binary data");
      if (high < 0) {
        high = d;
      } else {
        bytes.push_back(char(high * 16 + d));
        high = -1;
      }
    }
    if (high >= 0) Fail("binary data has an odd number of digits");
    return TFormValue::Binary(std::move(bytes));
  }

  std::string_view FText;
  size_t FPos{0};
  int FLine{1};
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// 3. Public parse entries
// ---------------------------------------------------------------------------------------------

TFormObject ParseFormText(std::string_view text) {
  // A UTF-8 byte-order mark may precede the text.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The text must hold exactly one root object. Anything but blanks or comments after its end is
  // an error.
  TParser parser(text);
  TFormObject root = parser.Object(0);
  if (!parser.AtEnd()) parser.Fail("text after the final 'end'");
  return root;
}

// The whole text must be a single value. "1 2" fails on the second number.
TFormValue ParseFormValue(std::string_view text) {
  TParser parser(text);
  TFormValue v = parser.Value(0);
  if (!parser.AtEnd()) parser.Fail("text after the value" + parser.Found());
  return v;
}

// Text that begins with one of #'(<[{ must be valid form syntax, and errors propagate. Other text
// is tried as a value and kept only as a number or identifier. "12 px" or "a, b" fails or gives
// another kind and falls through to a string. Empty text gives an empty string.
TFormValue ParseLiteralValue(std::string_view text) {
  std::string trimmed = Trim(std::string(text));
  if (!trimmed.empty() && std::string_view("#'(<[{").find(trimmed[0]) != std::string_view::npos)
    return ParseFormValue(trimmed);
  if (trimmed.empty()) return TFormValue::String("");
  // A number or an identifier when the whole text is one; anything else is text as written.
  try {
    TFormValue v = ParseFormValue(trimmed);
    if (v.Kind == TFormValue::vInteger || v.Kind == TFormValue::vFloat || v.Kind == TFormValue::vIdent)
      return v;
  } catch (const TFormSyntaxError&) {
  }
  // The untrimmed original is returned, so surrounding blanks survive in literal strings.
  return TFormValue::String(std::string(text));
}

// ---------------------------------------------------------------------------------------------
// 4. The formatter
// ---------------------------------------------------------------------------------------------

namespace {

// Strings longer than 64 UTF-16 units are split into pieces, and binary data breaks its line every
// 32 bytes in description style.
constexpr size_t StringPieceChars = 64;
constexpr size_t BinaryLineBytes = 32;

std::string Spaces(int n) {
  return std::string(size_t(n > 0 ? n : 0), ' ');
}

// Shortest round-trip digits from fmt, adjusted to what Number reads: non-finite values are
// written as 0, 3 becomes "3.0", and 1e+20 becomes "1.0e+20".
std::string FormatFloat(double v, char suffix) {
  if (!std::isfinite(v)) v = 0;
  std::string s = fmt::format("{}", v);
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  // The parser wants digits on both sides of the point and a plain exponent.
  if (s.find('e') != std::string::npos && s.find('.') == std::string::npos) {
    size_t e = s.find('e');
    s.insert(e, ".0");
  }
  if (suffix) s += suffix;
  return s;
}

// Fixed-point: the shortest digits that read back as v, the point moved by the exponent; more
// than 18 digits after the point are rounded away. Always a digit on both sides of the point.
std::string FormatFixedFloat(double v, char suffix) {
  constexpr int MaxFraction = 18;
  if (!std::isfinite(v)) v = 0;
  std::string s = fmt::format("{}", v);
  std::string sign;
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  int exponent = 0;
  // For example, 1.5e-07 gives exponent -7 and s "1.5". digits is then "15" and intDigits is 1 - 7
  // = -6, so the second branch writes "0." plus six zeros plus "15", which is 0.00000015.
  if (size_t e = s.find_first_of("eE"); e != std::string::npos) {
    exponent = std::atoi(s.c_str() + e + 1);
    s.erase(e);
  }
  size_t point = s.find('.');
  std::string digits = point == std::string::npos ? s : s.substr(0, point) + s.substr(point + 1);
  int intDigits = int(point == std::string::npos ? s.size() : point) + exponent;
  std::string out;
  // When more than 18 fraction digits would be needed, fmt rounds to 18 instead. For 1.2345e-20
  // that is all zeros, trimmed to "0.0".
  if (int(digits.size()) - intDigits > MaxFraction) {
    out = fmt::format("{:.{}f}", std::fabs(v), MaxFraction);
  } else if (intDigits <= 0) {
    out = "0." + std::string(size_t(-intDigits), '0') + digits;
  } else if (intDigits >= int(digits.size())) {
    // Large values are padded with zeros: 1e+20 has digits "1" and intDigits 21, so it gets twenty
    // zeros and ".0".
    out = digits + std::string(size_t(intDigits) - digits.size(), '0') + ".0";
  } else {
    out = digits.substr(0, size_t(intDigits)) + "." + digits.substr(size_t(intDigits));
  }
  // Trailing zeros of the rounded fraction go; one digit stays.
  while (out.size() > 2 && out.back() == '0' && out[out.size() - 2] != '.') out.pop_back();
  // A value that rounded to zero loses its sign, so no "-0.0" is written.
  if (out == "0.0") sign.clear();
  return sign + out + (suffix ? std::string(1, suffix) : std::string());
}

// In skin-line style every property is preceded by a single space and none ends a line. The
// description style indents each one and ends it with a newline.
void FormatProperties(const std::vector<TFormProperty>& props, int indent, std::string& out,
                      TFormValueStyle style = fsDescription) {
  for (const TFormProperty& p : props) {
    if (style == fsSkinLine) {
      out += ' ';
    } else {
      out += Spaces(indent);
    }
    out += p.Name;
    out += " = ";
    out += FormatFormValue(p.Value, indent, style);
    if (style != fsSkinLine) out += '\n';
  }
}

// Writes the header keyword by Kind, "Name: " only when a name is set, and " [n]" when Order is
// present. Properties come before child objects, each level two spaces deeper, and end is written
// at the object's own indent.
void FormatObject(const TFormObject& obj, int indent, std::string& out) {
  out += Spaces(indent);
  out += obj.Kind == TFormObject::okInherited ? "inherited "
         : obj.Kind == TFormObject::okInline  ? "inline "
                                              : "object ";
  if (!obj.Name.empty()) {
    out += obj.Name;
    out += ": ";
  }
  out += obj.ClassName;
  if (obj.Order) out += fmt::format(" [{}]", *obj.Order);
  out += '\n';
  FormatProperties(obj.Properties, indent + 2, out);
  for (const TFormObject& child : obj.Children) FormatObject(child, indent + 2, out);
  out += Spaces(indent);
  out += "end\n";
}

}  // namespace

// Runs of printable ASCII go in quotes with quotes doubled. Every other UTF-16 unit becomes a
// decimal #code, so "It's" followed by a newline is written 'It''s'#10. A character outside the
// BMP becomes two codes. Empty input gives ''.
std::string QuoteFormString(std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(std::string(utf8));
  if (units.empty()) return "''";
  std::string out;
  bool inQuote = false;
  for (char16_t u : units) {
    if (u >= 0x20 && u < 0x7F) {
      if (!inQuote) {
        out += '\'';
        inQuote = true;
      }
      if (u == '\'') out += '\'';
      out += char(u);
    } else {
      if (inQuote) {
        out += '\'';
        inQuote = false;
      }
      out += fmt::format("#{}", unsigned(u));
    }
  }
  if (inQuote) out += '\'';
  return out;
}

std::string FormatFormValue(const TFormValue& value, int indent, TFormValueStyle style) {
  const bool oneLine = style == fsSkinLine;
  // What goes between the parts of a value spread out: a line break and indent, or one blank.
  const std::string breakLine = oneLine ? std::string(" ") : "\n" + Spaces(indent + 2);
  switch (value.Kind) {
    case TFormValue::vNull:
      return "nil";
    case TFormValue::vInteger:
      return fmt::format("{}", value.Int);
    case TFormValue::vFloat:
      return oneLine ? FormatFixedFloat(value.Float, value.FloatSuffix)
                     : FormatFloat(value.Float, value.FloatSuffix);
    case TFormValue::vIdent:
      return value.Text;
    case TFormValue::vString: {
      // Pieces of at most 64 characters (UTF-16 units), each a literal of its own.
      std::u16string units = Utf8ToUtf16(value.Text);
      // Strings up to 64 units stay a single literal.
      if (units.size() <= StringPieceChars) return QuoteFormString(value.Text);
      // The joiner is " +" and then either a blank plus two more spaces, or a line break indented
      // to indent + 2.
      const std::string joiner = oneLine ? std::string(" +  ") : " +" + breakLine;
      std::string out;
      size_t i = 0;
      while (i < units.size()) {
        size_t n = std::min(StringPieceChars, units.size() - i);
        // Never split a surrogate pair between two pieces.
        if (i + n < units.size() && units[i + n - 1] >= 0xD800 && units[i + n - 1] < 0xDC00) --n;
        // Each piece is quoted on its own, so a piece may mix quoted runs and #codes.
        if (i > 0) out += joiner;
        out += QuoteFormString(Utf16ToUtf8(units.substr(i, n)));
        i += n;
      }
      return out;
    }
    case TFormValue::vSet: {
      std::string out = "[";
      for (size_t i = 0; i < value.Names.size(); ++i) {
        if (i) out += ", ";
        out += value.Names[i];
      }
      return out + "]";
    }
    case TFormValue::vList: {
      if (value.Items.empty()) return "()";
      std::string out = "(";
      for (size_t i = 0; i < value.Items.size(); ++i) {
        // In description style even the first item starts on its own line. In skin-line style
        // items are only separated by one blank.
        if (!oneLine || i > 0) out += breakLine;
        out += FormatFormValue(value.Items[i], indent + 2, style);
      }
      return out + ")";
    }
    case TFormValue::vCollection: {
      if (value.Collection.empty()) return "<>";
      std::string out = "<";
      for (size_t i = 0; i < value.Collection.size(); ++i) {
        const TFormItem& item = value.Collection[i];
        if (!oneLine || i > 0) out += breakLine;
        out += "item";
        if (item.Index) out += fmt::format(" [{}]", *item.Index);
        if (!oneLine) out += '\n';
        // Item properties are indented two levels below the value, and the item's end one level
        // below it.
        FormatProperties(item.Properties, indent + 4, out, style);
        out += oneLine ? std::string(" end") : Spaces(indent + 2) + "end";
      }
      return out + ">";
    }
    case TFormValue::vBinary: {
      std::string out = "{";
      for (size_t i = 0; i < value.Text.size(); ++i) {
        // In description style a line break comes before byte 0, 32, 64 and so on, so 40 bytes
        // take two lines. Each byte is written as two uppercase hex digits.
        if (!oneLine && i % BinaryLineBytes == 0) out += breakLine;
        out += fmt::format("{:02X}", static_cast<unsigned char>(value.Text[i]));
      }
      return out + "}";
    }
  }
  // Reached only for a Kind outside the enumeration.
  return "nil";
}

std::string FormatFormText(const TFormObject& root) {
  std::string out;
  FormatObject(root, 0, out);
  return out;
}
