#include <gtest/gtest.h>

#include "public/rdcontrol/graphics/ColorValue.h"

namespace {

constexpr auto Rgb = TColorReading::Rgb;
constexpr auto Bgr = TColorReading::Bgr;

struct TCase {
  const char* Text;
  TColorReading Reading;
  TColor Expected;
};

TEST(ColorValueTest, ValuesReadToPlatformColours) {
  const TCase cases[] = {
      {"FF0000", Rgb, 0x0000FF},   // six digits run red, green, blue
      {"FF0000", Bgr, 0xFF0000},   // not decimal: hexadecimal as it stands
      {"#FF0000", Rgb, 0x0000FF},  // "#" runs red first in either reading
      {"#FF0000", Bgr, 0x0000FF},
      {"$FF0000", Rgb, 0xFF0000},  // "$" is the platform value
      {"$FF0000", Bgr, 0xFF0000},
      {"10,20,30", Rgb, 0x1E140A},  // red 10, green 20, blue 30
      {"10,20,30", Bgr, 0x0A141E},  // blue 10, green 20, red 30
      {" 10 , 20 , 30 ", Rgb, 0x1E140A},
      {"80FF0000", Rgb, 0x800000FF},  // eight digits: the first two are the top byte
      {"#80123456", Bgr, 0x80563412},
      {"123456", Rgb, 0x563412},
      {"123456", Bgr, 123456},         // decimal in the BGR reading
      {"-16777201", Bgr, 0xFF00000F},  // the platform's signed form of clBtnFace
      {"abc", Rgb, 0xBC0A00},          // short hexadecimal, still red first
      {"abc", Bgr, 0x000ABC},
      {"$ff00000f", Rgb, 0xFF00000F},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + (c.Reading == Rgb ? " RGB" : " BGR"));
    std::optional<TColorValue> value = ParseColorValue(c.Text, c.Reading);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->Reference.empty());
    EXPECT_EQ(value->Color, c.Expected);
  }
}

TEST(ColorValueTest, BracketedNameIsAReferenceInEitherReading) {
  for (TColorReading reading : {Rgb, Bgr}) {
    std::optional<TColorValue> value = ParseColorValue("[Main.Text]", reading);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->Reference, "Main.Text");
  }
}

TEST(ColorValueTest, ValuesThatFitNoRuleAreRefused) {
  const TCase cases[] = {
      {"", Rgb, 0},           {"#", Rgb, 0},         {"$", Bgr, 0},           {"#GG0000", Rgb, 0},
      {"$12345678A", Rgb, 0}, {"10,20", Rgb, 0},     {"10,20,30,40", Bgr, 0}, {"256,0,0", Rgb, 0},
      {"1,,3", Rgb, 0},       {"-1,2,3", Rgb, 0},    {"[]", Rgb, 0},          {"xyz", Rgb, 0},
      {"xyz", Bgr, 0},        {"123456789", Rgb, 0}, {"99999999999", Bgr, 0}, {"12 34", Rgb, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.Text + "'" + (c.Reading == Rgb ? " RGB" : " BGR"));
    EXPECT_FALSE(ParseColorValue(c.Text, c.Reading).has_value());
  }
}

}  // namespace
