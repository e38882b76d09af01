/*
 * Parses a skin colour value by trying fixed textual forms in order, turning each into a
 * 0x00BBGGRR colour or a reference name. The trimmed text is classified by its shape (length,
 * brackets, a leading '#' or '$', commas), and the reading decides whether bare digits run red
 * first and need SwapRedBlue. Hex and Triple do the digit work, and DecimalColor is also used on
 * its own by the colour id map.
 */
#include "public/rdcontrol/graphics/ColorValue.h"

#include <charconv>

namespace {

// Values longer than this are never colours; the bound keeps hostile skin texts cheap.
constexpr size_t MaxValueLength = 256;

// A trailing '\r' is dropped as well, so a line with a CRLF ending parses like one without.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// 1 to 8 hexadecimal digits and nothing else.
std::optional<TColor> Hex(std::string_view s) {
  // At most eight digits, so the value always fits 32 bits.
  if (s.empty() || s.size() > 8) return std::nullopt;
  TColor value = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value << 4 | TColor(digit);
  }
  return value;
}

// Digits that ran red, green, blue: the red and blue bytes change places, the top byte stays.
TColor SwapRedBlue(TColor v) {
  // e.g. "FF8000" reads 0x00FF8000 and becomes 0x000080FF, which is RGB(255, 128, 0); in
  // "80FF8000" the 0x80 top byte is kept.
  return (v & 0xFF00FF00) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;
}

// "a,b,c" with three decimal bytes.
std::optional<TColor> Triple(std::string_view s, TColorReading reading) {
  uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    const size_t comma = s.find(',');
    // The first two parts must end at a comma and the third must not, so exactly two commas are
    // accepted.
    if ((comma == std::string_view::npos) != (i == 2)) return std::nullopt;
    std::string_view part = Trimmed(s.substr(0, comma));
    unsigned byte = 0;
    const char* end = part.data() + part.size();
    auto [ptr, ec] = std::from_chars(part.data(), end, byte);
    // from_chars for unsigned rejects a sign, so "-1" fails, as do trailing text and values above
    // 255; e.g. "255, 128, 0" gives RGB(255, 128, 0), or RGB(0, 128, 255) in the BGR reading.
    if (part.empty() || ec != std::errc() || ptr != end || byte > 255) return std::nullopt;
    parts[i] = uint8_t(byte);
    if (comma != std::string_view::npos) s.remove_prefix(comma + 1);
  }
  return reading == TColorReading::Rgb ? RGB(parts[0], parts[1], parts[2])
                                       : RGB(parts[2], parts[1], parts[0]);
}

TColorValue Plain(TColor c) {
  return TColorValue{c, {}};
}

}  // namespace

std::optional<TColorValue> ParseColorValue(std::string_view text, TColorReading reading) {
  text = Trimmed(text);
  if (text.empty() || text.size() > MaxValueLength) return std::nullopt;
  const bool rgb = reading == TColorReading::Rgb;
  // In the RGB reading six or eight hex digits are taken as a colour before any other rule, so
  // "123456" is never read as decimal.
  if (rgb && (text.size() == 6 || text.size() == 8)) {
    if (auto v = Hex(text)) return Plain(SwapRedBlue(*v));
  }
  // "[]" has size 2 and falls through to the later rules, which reject it.
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
    std::string_view name = Trimmed(text.substr(1, text.size() - 2));
    if (name.empty()) return std::nullopt;
    // A reference carries colour 0; only a non-empty Reference tells the two kinds apart.
    return TColorValue{0, std::string(name)};
  }
  if (text.front() == '#') {
    if (auto v = Hex(text.substr(1))) return Plain(SwapRedBlue(*v));
    return std::nullopt;
  }
  if (text.front() == '$') {
    if (auto v = Hex(text.substr(1))) return Plain(*v);
    return std::nullopt;
  }
  if (text.find(',') != std::string_view::npos) {
    if (auto v = Triple(text, reading)) return Plain(*v);
    return std::nullopt;
  }
  if (rgb) {
    // Shorter digit strings are read as if padded with leading zeros, e.g. "FF" is 0x0000FF, which
    // becomes blue after the swap.
    if (auto v = Hex(text)) return Plain(SwapRedBlue(*v));
    return std::nullopt;
  }
  // Decimal wins over hexadecimal, so "100" is 100, not 0x100; hex is reached only when decimal
  // fails, as for "FF".
  if (auto v = DecimalColor(text)) return Plain(*v);
  if (auto v = Hex(text)) return Plain(*v);
  return std::nullopt;
}

std::optional<TColor> DecimalColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // No spaces or '+' are allowed here, since from_chars does not skip them.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  // Negative numbers down to INT32_MIN are accepted and become their 32-bit two's-complement
  // value, e.g. "-1" gives 0xFFFFFFFF; numbers beyond int64 already fail in from_chars.
  if (value < INT32_MIN || value > int64_t(UINT32_MAX)) return std::nullopt;
  return TColor(uint32_t(value));
}
