#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "public/rdcontrol/graphics/Colors.h"

// How the plain digits of a skin colour value are read: "RGB" (hexadecimal red, green, blue) or
// "BGR" (a decimal or hexadecimal value in the platform layout 0x00BBGGRR).
enum class TColorReading { Rgb, Bgr };

// A skin colour value: either a colour, or a reference to another colour by its full name
// ("section.key"), which the colour table resolves once every colour is known.
struct TColorValue {
  TColor Color{0};
  std::string Reference;  // not empty: the value is a reference
};

// Reads one colour value of a skin's colour section, by the first rule that fits:
//   "RRGGBB" or "AARRGGBB" (RGB reading only), "[section.key]" (a reference), "#RRGGBB" (either
//   reading), "$BBGGRR" (as it stands), "r,g,b" ("b,g,r" in the BGR reading), and otherwise
//   hexadecimal red-green-blue (RGB reading) or a decimal, else hexadecimal, platform value (BGR).
// Red and blue are swapped into the platform layout wherever the digits run red first.
// Returns nothing when no rule fits.
std::optional<TColorValue> ParseColorValue(std::string_view text, TColorReading reading);

// A decimal colour: an optional "-" and digits that fit 32 bits (a negative number is the
// platform's signed form of the same value).
std::optional<TColor> DecimalColor(std::string_view text);
