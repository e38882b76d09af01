/*
 * Converts the values read from a description (TFormValue) into the typed values that property
 * setters take, and turns typed values back into TFormValue for writing. Each To function returns
 * whether it succeeded and writes a message through the optional error pointer on failure.
 * Enumerations and sets go through a TEnumInfo, which maps names to ints and matches names
 * case-insensitively. Integer-like text is parsed with the same form-value parser that
 * descriptions use.
 */
#include "public/rdcontrol/persistence/PropertyTable.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>

#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/ColorIdMap.h"

// Gives a readable name for each property type; a value outside the listed cases gives "?".
const char* PropTypeName(TPropType type) {
  switch (type) {
    case TPropType::Integer:
      return "integer";
    case TPropType::Float:
      return "float";
    case TPropType::Boolean:
      return "Boolean";
    case TPropType::String:
      return "string";
    case TPropType::Color:
      return "colour";
    case TPropType::Enum:
      return "enumeration";
    case TPropType::Set:
      return "set";
    case TPropType::Object:
      return "object";
    case TPropType::Collection:
      return "collection";
    case TPropType::Component:
      return "component reference";
    case TPropType::Event:
      return "event";
    case TPropType::Binary:
      return "binary data";
    case TPropType::StringList:
      return "string list";
    case TPropType::StringArray:
      return "strings";
  }
  return "?";
}

// Names are matched with SameText, so the match ignores case. The first matching pair wins, and
// nullopt means the name is not in the enumeration.
std::optional<int> TEnumInfo::ValueOf(std::string_view name) const {
  for (const auto& [n, v] : FValues)
    if (SameText(n, std::string(name))) return v;
  return std::nullopt;
}

// Returns the first name whose value matches. An empty string means there is no name, and FromEnum
// and ToEnum rely on that.
std::string TEnumInfo::NameOf(int value) const {
  for (const auto& [n, v] : FValues)
    if (v == value) return n;
  return {};
}

namespace PropConvert {
namespace {

// Stores the message only when the caller passed an error pointer. It always returns false, so
// callers can write return Fail(...).
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Supplies the noun for messages such as "an integer is expected, not a set".
const char* KindName(const TFormValue& v) {
  switch (v.Kind) {
    case TFormValue::vNull:
      return "nothing";
    case TFormValue::vInteger:
      return "an integer";
    case TFormValue::vFloat:
      return "a float";
    case TFormValue::vString:
      return "a string";
    case TFormValue::vIdent:
      return "an identifier";
    case TFormValue::vSet:
      return "a set";
    case TFormValue::vList:
      return "a list";
    case TFormValue::vCollection:
      return "a collection";
    case TFormValue::vBinary:
      return "binary data";
  }
  return "?";
}

// The text is trimmed first and then parsed as a form value. Text that parses as anything other
// than an integer, or that does not parse at all, gives false instead of throwing.
bool ParseIntText(const std::string& text, int64_t& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  try {
    TFormValue v = ParseFormValue(t);
    if (v.Kind != TFormValue::vInteger) return false;
    out = v.Int;
    return true;
  } catch (const TFormSyntaxError&) {
    return false;
  }
}

}  // namespace

// Both bounds are inclusive. For example, an int16_t property passes -32768..32767, so 40000 fails
// with "40000 is out of range".
bool FitsInt(int64_t v, int64_t lo, int64_t hi, std::string* error) {
  if (v >= lo && v <= hi) return true;
  return Fail(error, fmt::format("{} is out of range", v));
}

// Integers pass through unchanged, and strings and identifiers are parsed. Floats are refused
// rather than rounded.
bool ToInt(const TFormValue& v, int64_t& out, std::string* error) {
  if (v.Kind == TFormValue::vInteger) {
    out = v.Int;
    return true;
  }
  if ((v.Kind == TFormValue::vString || v.Kind == TFormValue::vIdent) && ParseIntText(v.Text, out))
    return true;
  return Fail(error, fmt::format("an integer is expected, not {}", KindName(v)));
}

// errno is reset because strtod only sets it on error. The whole trimmed text must be consumed and
// no range error may occur, so "1.5x" and an overflowing value both fail. Identifiers are not
// accepted.
bool ToFloat(const TFormValue& v, double& out, std::string* error) {
  if (v.Kind == TFormValue::vFloat) {
    out = v.Float;
    return true;
  }
  if (v.Kind == TFormValue::vInteger) {
    out = double(v.Int);
    return true;
  }
  if (v.Kind == TFormValue::vString) {
    std::string t = Trim(v.Text);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(t.c_str(), &end);
    if (!t.empty() && end && *end == '\0' && errno == 0) {
      out = d;
      return true;
    }
  }
  return Fail(error, fmt::format("a number is expected, not {}", KindName(v)));
}

// Text accepts True or False in any case, or exactly "1" or "0". A real integer counts as true
// when it is nonzero, so the integer 2 gives true, but the string "2" fails.
bool ToBool(const TFormValue& v, bool& out, std::string* error) {
  if (v.Kind == TFormValue::vIdent || v.Kind == TFormValue::vString) {
    std::string t = Trim(v.Text);
    if (SameText(t, "True") || t == "1") {
      out = true;
      return true;
    }
    if (SameText(t, "False") || t == "0") {
      out = false;
      return true;
    }
  }
  if (v.Kind == TFormValue::vInteger) {
    out = v.Int != 0;
    return true;
  }
  return Fail(error, "True or False is expected");
}

// Numbers are formatted back to text. Null, sets, lists, collections and binary data fail.
bool ToString(const TFormValue& v, std::string& out, std::string* error) {
  switch (v.Kind) {
    case TFormValue::vString:
    case TFormValue::vIdent:
      out = v.Text;
      return true;
    case TFormValue::vInteger:
    case TFormValue::vFloat:
      out = FormatFormValue(v);
      return true;
    default:
      return Fail(error, fmt::format("a string is expected, not {}", KindName(v)));
  }
}

bool ToColor(const TFormValue& v, TColor& out, std::string* error) {
  if (v.Kind == TFormValue::vInteger) {
    // Stored colours are 32-bit: signed as the platform writes them, or unsigned.
    if (v.Int < INT32_MIN || v.Int > int64_t(UINT32_MAX)) return Fail(error, "colour value out of range");
    out = TColor(uint32_t(v.Int));
    return true;
  }
  if (v.Kind == TFormValue::vIdent || v.Kind == TFormValue::vString) {
    std::string t = Trim(v.Text);
    int64_t n;
    // Numeric text goes back through the integer branch, so the same range check applies to it.
    if (ParseIntText(t, n)) return ToColor(TFormValue::Integer(n), out, error);
    if (t.empty()) return Fail(error, "a colour is expected");
    if (IdentToColor(t, out)) return true;
    // Any other name is a named skin colour, resolved when painting; the id map keeps its name.
    out = TColorIdMap::Process().NameToColor(t);
    return true;
  }
  return Fail(error, fmt::format("a colour is expected, not {}", KindName(v)));
}

// A colour with a known identifier is written as that identifier. Any other colour is written as a
// signed 32-bit integer, so 0xFFFFFFFF becomes -1, which ToColor accepts back.
TFormValue FromColor(TColor c) {
  std::string ident;
  if (ColorToIdent(c, ident)) return TFormValue::Ident(ident);
  return TFormValue::Integer(int32_t(c));
}

// Names are trimmed and compared without regard to case. An integer is accepted only when NameOf
// finds a name for it, so a number that names no value fails.
bool ToEnum(const TFormValue& v, const TEnumInfo& names, int& out, std::string* error) {
  if (v.Kind == TFormValue::vIdent || v.Kind == TFormValue::vString) {
    if (auto value = names.ValueOf(Trim(v.Text))) {
      out = *value;
      return true;
    }
    return Fail(error, fmt::format("\"{}\" is not a value of {}", v.Text, names.TypeName()));
  }
  if (v.Kind == TFormValue::vInteger && !names.NameOf(int(v.Int)).empty() && v.Int >= INT32_MIN &&
      v.Int <= INT32_MAX) {
    out = int(v.Int);
    return true;
  }
  return Fail(error, fmt::format("a value of {} is expected", names.TypeName()));
}

// A value with no name is written as a plain integer so it is not lost.
TFormValue FromEnum(const TEnumInfo& names, int value) {
  std::string name = names.NameOf(value);
  return name.empty() ? TFormValue::Integer(value) : TFormValue::Ident(name);
}

// Empty text means the empty set. Other text is parsed as a form value and converted again, and a
// syntax error becomes the message. An integer is taken as the raw bit mask.
bool ToSet(const TFormValue& v, const TEnumInfo& names, uint32_t& out, std::string* error) {
  if (v.Kind == TFormValue::vString) {
    std::string t = Trim(v.Text);
    if (t.empty()) {
      out = 0;
      return true;
    }
    try {
      return ToSet(ParseFormValue(t), names, out, error);
    } catch (const TFormSyntaxError& e) {
      return Fail(error, e.what());
    }
  }
  if (v.Kind == TFormValue::vInteger) {
    if (v.Int < 0 || v.Int > int64_t(UINT32_MAX)) return Fail(error, "set value out of range");
    out = uint32_t(v.Int);
    return true;
  }
  if (v.Kind != TFormValue::vSet)
    return Fail(error, fmt::format("a set of {} is expected", names.TypeName()));
  // Each element's value must be 0..31; for example, a value of 3 sets bit 8. Naming an element
  // twice has no further effect.
  uint32_t bits = 0;
  for (const std::string& n : v.Names) {
    auto bit = names.ValueOf(n);
    if (!bit || *bit < 0 || *bit > 31)
      return Fail(error, fmt::format("\"{}\" is not an element of {}", n, names.TypeName()));
    bits |= 1u << *bit;
  }
  out = bits;
  return true;
}

// Walks the bits from low to high, so elements come out in order of value.
TFormValue FromSet(const TEnumInfo& names, uint32_t bits) {
  std::vector<std::string> elements;
  for (int bit = 0; bit < 32; ++bit)
    if (bits & (1u << bit)) elements.push_back(names.NameOf(bit));
  return TFormValue::Set(std::move(elements));
}

// A single string is split into lines. List items each go through ToString, so numbers are
// allowed. The first item that fails stops the conversion, and out keeps the items converted
// before it.
bool ToStrings(const TFormValue& v, std::vector<std::string>& out, std::string* error) {
  out.clear();
  if (v.Kind == TFormValue::vString) {
    out = SplitLines(v.Text);
    return true;
  }
  if (v.Kind != TFormValue::vList) return Fail(error, "a list of strings is expected");
  for (const TFormValue& item : v.Items) {
    std::string s;
    if (!ToString(item, s, error)) return false;
    out.push_back(std::move(s));
  }
  return true;
}

TFormValue FromStrings(const std::vector<std::string>& lines) {
  std::vector<TFormValue> items;
  items.reserve(lines.size());
  for (const std::string& l : lines) items.push_back(TFormValue::String(l));
  return TFormValue::List(std::move(items));
}

// Binary data and plain strings are both copied byte for byte.
bool ToBinary(const TFormValue& v, std::string& out, std::string* error) {
  if (v.Kind == TFormValue::vBinary || v.Kind == TFormValue::vString) {
    out = v.Text;
    return true;
  }
  return Fail(error, "binary data is expected");
}

}  // namespace PropConvert
