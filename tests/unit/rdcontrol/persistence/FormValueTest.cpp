/*
 * Tests for the form value syntax: ParseFormValue and FormatFormValue for single values,
 * ParseLiteralValue for values from skin sections, and ParseFormText and FormatFormText for whole
 * object trees. Each value kind is parsed, compared with a built TFormValue, then written and
 * parsed again to check the round trip, both in the normal layout and in the one-line skin layout.
 * Syntax errors must throw TFormSyntaxError naming the line where they are found, and nesting
 * beyond a limit is refused the same way.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/persistence/FormValue.h"

namespace {

// Builds a vCollection value by setting Kind and moving the items in.
TFormValue Collection(std::vector<TFormItem> items) {
  TFormValue v;
  v.Kind = TFormValue::vCollection;
  v.Collection = std::move(items);
  return v;
}

// Every value kind of the form syntax: what it reads as, and that writing it reads back the same.
TEST(FormValueTest, EveryValueKindReadsAndWritesBack) {
  struct TCase {
    const char* Text;
    TFormValue Expected;
  };
  // $FF is hex for 255. INT64_MIN is accepted, although its magnitude alone does not fit in int64.
  // Float suffixes s, c and d are kept with the value. #n codes become UTF-8, and a surrogate pair
  // becomes one four-byte character. In a collection, item [2] stores 2 as the item's order, and a
  // dotted name such as Font.Style stays one key.
  const TCase cases[] = {
      {"12", TFormValue::Integer(12)},
      {"-3", TFormValue::Integer(-3)},
      {"$FF", TFormValue::Integer(255)},
      {"-9223372036854775808", TFormValue::Integer(INT64_MIN)},
      {"1.5", TFormValue::FloatValue(1.5)},
      {"2.5s", TFormValue::FloatValue(2.5, 's')},
      {"1.25c", TFormValue::FloatValue(1.25, 'c')},
      {"45000.5d", TFormValue::FloatValue(45000.5, 'd')},
      {"1E3", TFormValue::FloatValue(1000)},
      {"'It''s'", TFormValue::String("It's")},
      {"''", TFormValue::String("")},
      {"'a'#13#10'b'", TFormValue::String("a\r\nb")},
      {"'ab' +\n  'cd'", TFormValue::String("abcd")},
      {"#1055#1088#1080", TFormValue::String("\xD0\x9F\xD1\x80\xD0\xB8")},
      {"#55357#56832", TFormValue::String("\xF0\x9F\x98\x80")},  // a surrogate pair is one character
      {"'caf\xC3\xA9'", TFormValue::String("caf\xC3\xA9")},
      {"True", TFormValue::Ident("True")},
      {"Form1.Button1", TFormValue::Ident("Form1.Button1")},
      {"[akLeft, akTop]", TFormValue::Set({"akLeft", "akTop"})},
      {"[]", TFormValue::Set({})},
      {"(\n 'a'\n 'b'\n 3)",
       TFormValue::List({TFormValue::String("a"), TFormValue::String("b"), TFormValue::Integer(3)})},
      {"()", TFormValue::List({})},
      {"{0A1B2C}", TFormValue::Binary("\x0A\x1B\x2C")},
      {"{\n  0a1b\n  2c}", TFormValue::Binary("\x0A\x1B\x2C")},
      {"<\n item\n  Name = 'x'\n end\n item [2]\n  Tag = 1\n  Font.Style = [fsBold]\n end>",
       Collection(
           {TFormItem{std::nullopt, {{"Name", TFormValue::String("x"), 0}}},
            TFormItem{
                2, {{"Tag", TFormValue::Integer(1), 0}, {"Font.Style", TFormValue::Set({"fsBold"}), 0}}}})},
      {"<>", Collection({})},
  };
  for (const TCase& c : cases) {
    TFormValue v = ParseFormValue(c.Text);
    EXPECT_EQ(v, c.Expected) << c.Text;
    // Whatever layout FormatFormValue chooses, its text must parse back to the same value.
    std::string written = FormatFormValue(v, 4);
    EXPECT_EQ(ParseFormValue(written), v) << c.Text << " written as " << written;
  }
}

TEST(FormValueTest, LongStringsSplitIntoPiecesThatReadBackWhole) {
  std::string text;
  // Thirty lines, each with a quote, CR LF and a multi-byte UTF-8 character, then a four-byte
  // character, give a string long enough to be split into pieces.
  for (int i = 0; i < 30; ++i) text += "Zeile \xE2\x82\xAC" + std::to_string(i) + "'\r\n";
  text += "\xF0\x9F\x98\x80";
  std::string written = FormatFormValue(TFormValue::String(text), 2);
  // With 2 as the second argument, a continuation follows ' +', a line break and at least four
  // blanks.
  EXPECT_NE(written.find(" +\n    "), std::string::npos) << "pieces joined by ' +' and a line break";
  EXPECT_EQ(ParseFormValue(written), TFormValue::String(text));
}

// One line of a skin section: every kind on one line, floats fixed-point, string pieces joined
// by " +" and two blanks; each reads back as a skin line value.
TEST(FormValueTest, SkinLineFormKeepsEveryValueOnOneLine) {
  struct TCase {
    TFormValue Value;
    std::string Written;
  };
  // Seventy characters: the skin line form splits them into a 64-character piece and a 6-character
  // piece, joined by ' +' and two blanks.
  const std::string long70(70, 'x');
  // Floats are written fixed-point with at least one digit after the point, so 2 becomes 2.0 and
  // 1e20 is written in full; 1.25e-19 needs more than 18 digits after the point and becomes 0.0.
  // Binary of 40 bytes and a whole collection also stay on one line.
  const TCase cases[] = {
      {TFormValue::Integer(-42), "-42"},
      {TFormValue::FloatValue(1.5), "1.5"},
      {TFormValue::FloatValue(2), "2.0"},
      {TFormValue::FloatValue(-0.25, 's'), "-0.25s"},
      {TFormValue::FloatValue(1.25, 'c'), "1.25c"},
      {TFormValue::FloatValue(45000.5, 'd'), "45000.5d"},
      {TFormValue::FloatValue(1e20), "100000000000000000000.0"},
      {TFormValue::FloatValue(1.5e-7), "0.00000015"},
      {TFormValue::FloatValue(1e-17), "0.00000000000000001"},
      {TFormValue::FloatValue(1.25e-19), "0.0"},  // beyond 18 digits after the point
      {TFormValue::FloatValue(0.1), "0.1"},
      {TFormValue::String(""), "''"},
      {TFormValue::String("It's\r\n"), "'It''s'#13#10"},
      {TFormValue::String(long70), "'" + std::string(64, 'x') + "' +  'xxxxxx'"},
      {TFormValue::Ident("clRed"), "clRed"},
      {TFormValue::Set({"fsBold", "fsItalic"}), "[fsBold, fsItalic]"},
      {TFormValue::List({TFormValue::String("a"), TFormValue::Integer(3)}), "('a' 3)"},
      {TFormValue::Binary(std::string(40, '\x0A')), "{" +
                                                        [] {
                                                          std::string hex;
                                                          for (int i = 0; i < 40; ++i) hex += "0A";
                                                          return hex;
                                                        }() +
                                                        "}"},
      {Collection({TFormItem{std::nullopt,
                             {{"Name", TFormValue::String("x"), 0}, {"Tag", TFormValue::Integer(1), 0}}},
                   TFormItem{2, {}}}),
       "<item Name = 'x' Tag = 1 end item [2] end>"},
  };
  for (const TCase& c : cases) {
    const std::string written = FormatFormValue(c.Value, 4, fsSkinLine);
    EXPECT_EQ(written, c.Written);
    // ParseLiteralValue, the reader for skin section lines, must read every written form back.
    TFormValue back = ParseLiteralValue(written);
    // Floats are compared with EXPECT_DOUBLE_EQ because fixed-point text such as 0.00000015 need
    // not give the same bits back; 0.0 is skipped since it no longer holds 1.25e-19.
    if (c.Value.Kind == TFormValue::vFloat && written != "0.0")
      EXPECT_DOUBLE_EQ(back.Float, c.Value.Float) << written;
    else if (c.Value.Kind != TFormValue::vFloat)
      EXPECT_EQ(back, c.Value) << written;
  }
}

TEST(FormValueTest, LiteralValuesFromSkinSections) {
  EXPECT_EQ(ParseLiteralValue("-12"), TFormValue::Integer(-12));
  EXPECT_EQ(ParseLiteralValue("taCenter"), TFormValue::Ident("taCenter"));
  // Unquoted text that is neither a number nor one identifier is taken as a plain string, blank
  // included.
  EXPECT_EQ(ParseLiteralValue("Hello world"), TFormValue::String("Hello world"));
  EXPECT_EQ(ParseLiteralValue("'quoted'"), TFormValue::String("quoted"));
  EXPECT_EQ(ParseLiteralValue("[fsBold]"), TFormValue::Set({"fsBold"}));
  // An opening quote with no closing quote throws.
  EXPECT_THROW(ParseLiteralValue("'open"), TFormSyntaxError);
}

TEST(FormValueTest, SyntaxErrorsNameTheirLine) {
  struct TCase {
    const char* Text;
    int Line;
  };
  const TCase cases[] = {
      {"object A: TX\n  Caption = 'abc\nend", 2},              // unterminated string
      {"object A: TX\n  Left = 1\n  Top 2\nend", 3},           // '=' missing
      {"object A: TX\n  S = [a b]\nend", 2},                   // ',' missing in a set
      {"object A: TX\n  D = {0A1\n  }\nend", 3},               // odd number of hex digits
      {"object A: TX\n  D = {0G}\nend", 2},                    // not a hex digit
      {"object A: TX\n  N = 99999999999999999999\nend", 2},    // beyond 64 bits
      {"object A: TX\n  N = 12px\nend", 2},                    // malformed number
      {"object A: TX\n  L = <item X = 1>\nend", 2},            // item without end
      {"object A: TX\n  object B: TY\n    Left = 1\nend", 4},  // one end missing
      {"object A: TX\nend\nobject B: TY\nend", 3},             // two roots
      {"objec A: TX\nend", 1},
  };
  for (const TCase& c : cases) {
    try {
      ParseFormText(c.Text);
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const TFormSyntaxError& e) {
      EXPECT_EQ(e.Line(), c.Line) << c.Text << " -> " << e.what();
      // The message must also contain 'line N'.
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.Line)), std::string::npos);
    }
  }
}

TEST(FormValueTest, NestingDeeperThanTheLimitIsRefused) {
  // 100000 nested lists must be refused with TFormSyntaxError and not parsed.
  std::string deep = std::string(100000, '(') + std::string(100000, ')');
  EXPECT_THROW(ParseFormValue(deep), TFormSyntaxError);
  std::string objects;
  // 5000 nested objects are refused the same way.
  for (int i = 0; i < 5000; ++i) objects += "object A: TX\n";
  for (int i = 0; i < 5000; ++i) objects += "end\n";
  EXPECT_THROW(ParseFormText(objects), TFormSyntaxError);
}

TEST(FormValueTest, ObjectTreesWriteBackUnchanged) {
  const char* text =
      "inherited Form1: TForm1\n"
      "  Caption = 'Main'\n"
      "  object Panel1: TPanel [2]\n"
      "    Align = alClient\n"
      "    object TMenuItem\n"
      "    end\n"
      "  end\n"
      "end\n";
  // inherited marks the root as okInherited, [2] stores 2 as the child's order, and object
  // TMenuItem has a class but an empty name.
  TFormObject root = ParseFormText(text);
  EXPECT_EQ(root.Kind, TFormObject::okInherited);
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Order, 2);
  EXPECT_EQ(root.Children[0].Children[0].Name, "");
  EXPECT_EQ(root.Children[0].Children[0].ClassName, "TMenuItem");
  // Formatting gives back the input exactly, keeping the inherited keyword, the order index and
  // two blanks of indent per level.
  EXPECT_EQ(FormatFormText(root), text);
}

}  // namespace
