/*
 * Tests for TFormReader, which reads a text form description into a live TRdForm. It creates the
 * registered component class named on each object line, sets properties by path, resolves
 * component references and hands event bindings to the form's ResolveEvent. The central test reads
 * a description with every value kind, writes it back with TFormWriter, reads that again and
 * checks that the second writing matches the first. Other tests cover warnings for unknown classes
 * and properties, a syntax error leaving the form untouched, page selection put off until loading
 * ends, and registered defaults matching new objects.
 */
#include <gtest/gtest.h>

#include <map>

#include "public/rdcontrol/controls/ControlClasses.h"
#include "public/rdcontrol/controls/Label.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/persistence/ClassRegistry.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/FormWriter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

// gtest uses this overload to print TFormValue operands of a failed EXPECT_EQ, such as the one
// comparing Describe with ParseFormText, as form text.
void PrintTo(const TFormValue& v, std::ostream* os) {
  *os << FormatFormValue(v);
}

namespace {

// A form that records the event bindings its description asks for.
class TRecordingForm : public TRdForm {
 public:
  // One entry per event line, in reading order, formatted as name.event=handler.
  std::vector<std::string> Bindings;
  void ResolveEvent(TPersistent& target, const std::string& event, const std::string& handler) override {
    auto* c = dynamic_cast<TComponent*>(&target);
    // Link items of a TRdHtmLabel are not components, so they are recorded under their class name,
    // which gives the expected TRdHtmLabelLink.OnClick=LicLink0Click.
    Bindings.push_back((c ? c->Name() : target.ClassName()) + "." + event + "=" + handler);
  }
};

// Builds what a picture's Data holds for a 2 by 2 red PNG: a byte with the value 9, which is the
// length of the class name that follows, then TPngImage, then the encoded PNG bytes.
std::string PngData() {
  TBitmap b(2, 2, MakePixel(255, 0, 0, 255));
  std::string png;
  // EXPECT_TRUE and not ASSERT_TRUE, because ASSERT_ macros return and so only work in functions
  // returning void.
  EXPECT_TRUE(TPngCodec::Encode(b, png));
  return std::string(1, char(9)) + "TPngImage" + png;
}

// One value of every kind a description stores, through real components.
const std::string& AllKindsText() {
  // Built once by the lambda on the first call; the static keeps the returned reference valid for
  // every test.
  static const std::string text = [] {
    std::string data;
    // Each byte becomes two upper-case hex digits, high nibble first, so a byte of value 9 becomes
    // 09, as a {...} binary value is written.
    for (unsigned char c : PngData()) data += "0123456789ABCDEF"[c >> 4], data += "0123456789ABCDEF"[c & 15];
    // The text mixes string pieces joined by +, #n character codes, doubled quotes, a negative
    // Left, a negative colour, sets, identifiers, dotted paths such as Font.Style, binary data, a
    // string list, a collection of link items and events; ActivePage names PageB before PageB is
    // declared.
    return "object Form1: TRdForm\n"
           "  Caption = 'Fen'#234'tre ' + '''quoted'''\n"
           "  ClientHeight = 200\n"
           "  ClientWidth = 300\n"
           "  Color = 3615788\n"
           "  Font.Name = 'Roboto'\n"
           "  Font.Height = -12\n"
           "  BorderStyle = bsNone\n"
           "  OnCreate = FormCreate\n"
           "  object Note: TPageNote\n"
           "    Width = 300\n"
           "    Height = 200\n"
           "    ActivePage = PageB\n"
           "    object PageA: TPageTab\n"
           "      object Btn: TRdImageButton\n"
           "        Left = -5\n"
           "        Top = 10\n"
           "        Caption = 'Install ' + #8364\n"
           "        Font.Color = clWhite\n"
           "        Font.Style = [fsBold, fsUnderline]\n"
           "        FontHoverColor = -16777201\n"
           "        ButtonCaptionAlignment = taLeftJustify\n"
           "        ImageOption.Left = 63\n"
           "        ImageOption.StretchMode = sdmFill\n"
           "        ImageNormal.Data = {" +
           data +
           "}\n"
           "        ImageOver.Text = 'imgname=images/a.png'\n"
           "        AllSkin.SkinClass = 'btn_close'\n"
           "        AllSkin.IgnoreValues.Strings = ('Font.Color' 'Caption')\n"
           "        OnClick = BtnClick\n"
           "      end\n"
           "    end\n"
           "    object PageB: TPageTab\n"
           "      object Lic: TRdHtmLabel\n"
           "        Lines.Strings = (\n"
           "          'a <a>EULA</a> & <a>Privacy</a>'\n"
           "          'second line')\n"
           "        LinkItems = <\n"
           "          item\n"
           "            Name = 'EULA'\n"
           "            Font.Color = 8418150\n"
           "            OnClick = LicLink0Click\n"
           "          end\n"
           "          item\n"
           "            MaxLine = 1\n"
           "          end>\n"
           "      end\n"
           "    end\n"
           "  end\n"
           "  object Timer1: TRdTimer\n"
           "    Enabled = False\n"
           "    Interval = 100\n"
           "  end\n"
           "end\n";
  }();
  return text;
}

TEST(FormReaderTest, EveryValueKindSurvivesReadWriteRead) {
  TRecordingForm first;
  // ReadRoot fills the existing form object, including its own name and properties, and does not
  // create a new root.
  TFormReadReport report = TFormReader::ReadRoot(first, AllKindsText());
  // gtest streams the message only when the check fails, so front() is reached only when Warnings
  // has at least one entry.
  EXPECT_TRUE(report.Warnings.empty()) << report.Warnings.front();

  auto* btn = dynamic_cast<TRdImageButton*>(first.FindComponent("Btn"));
  auto* lic = dynamic_cast<TRdHtmLabel*>(first.FindComponent("Lic"));
  auto* note = dynamic_cast<TPageNote*>(first.FindComponent("Note"));
  ASSERT_TRUE(btn && lic && note);
  // The pieces are joined in order, #234 is stored as UTF-8 text, and each doubled quote inside a
  // string becomes one quote.
  EXPECT_EQ(first.Caption(), "Fen\xC3\xAAtre 'quoted'");
  EXPECT_EQ(btn->Caption(), "Install \xE2\x82\xAC");
  EXPECT_EQ(btn->Left(), -5);
  EXPECT_EQ(btn->Font().Style(), fsBold | fsUnderline);
  // -16777201 is kept as the same 32 bits read as unsigned: 2^32 - 16777201 = 4278190095 =
  // 0xFF00000F.
  EXPECT_EQ(btn->FFontHoverColor, 0xFF00000Fu);
  EXPECT_EQ(btn->ImageNormal().Width(), 2);
  EXPECT_EQ(btn->Picture(TRdImageButton::piImageOver).Text(), "imgname=images/a.png");
  EXPECT_EQ(btn->AllSkin().IgnoreValues().Count(), 2);
  // The two Lines.Strings entries become one caption joined with <BR>.
  EXPECT_EQ(lic->Caption(), "a <a>EULA</a> & <a>Privacy</a><BR>second line");
  ASSERT_EQ(lic->LinkItems().Count(), 2);
  EXPECT_EQ(lic->Link(0)->Font().Color(), 8418150u);
  EXPECT_EQ(lic->Link(1)->FMaxLine, 1);
  // ActivePage = PageB is read before PageB is created, so the reference is resolved only once the
  // later object exists.
  EXPECT_EQ(note->ActivePage(), first.FindComponent("PageB"));
  EXPECT_EQ(btn->Parent(), first.FindComponent("PageA"));
  EXPECT_EQ(btn->Font().Name(), "Roboto") << "font taken from the form until its own values arrive";
  // Bindings come in reading order: the form's OnCreate, then Btn's OnClick, then the link item's
  // OnClick.
  const std::vector<std::string> bindings{"Form1.OnCreate=FormCreate", "Btn.OnClick=BtnClick",
                                          "TRdHtmLabelLink.OnClick=LicLink0Click"};
  EXPECT_EQ(first.Bindings, bindings);

  // Writing, reading back and writing again gives the same description.
  const std::string written = TFormWriter::Write(first);
  TRecordingForm second;
  report = TFormReader::ReadRoot(second, written);
  EXPECT_TRUE(report.Warnings.empty()) << report.Warnings.front();
  // Writing the reread form gives the same text, so one round of reading and writing reaches a
  // fixed point.
  EXPECT_EQ(TFormWriter::Write(second), written);
  // Describe builds the object tree without formatting it; equality with the parsed text checks
  // the tree as well as the string.
  EXPECT_EQ(TFormWriter::Describe(second), ParseFormText(written));
  EXPECT_EQ(second.Bindings, bindings);
  auto* btn2 = dynamic_cast<TRdImageButton*>(second.FindComponent("Btn"));
  ASSERT_TRUE(btn2);
  // The binary value comes through byte for byte, count byte and class name included.
  EXPECT_EQ(btn2->ImageNormal().Data(), PngData());
  EXPECT_EQ(btn2->Caption(), btn->Caption());
}

TEST(FormReaderTest, UnknownClassesAndPropertiesAreSkippedWithALine) {
  const char* text =
      "object F: TRdForm\n"
      "  Colour = clRed\n"
      "  object Gadget: TNoSuchClass\n"
      "    Left = 1\n"
      "    object Inner: TLabel\n"
      "    end\n"
      "  end\n"
      "  object L: TLabel\n"
      "    Caption = 'kept'\n"
      "    Font.Wibble = 3\n"
      "    Left = 'abc'\n"
      "    FocusControl = Nobody\n"
      "  end\n"
      "end\n";
  TRdForm form;
  TFormReadReport report = TFormReader::ReadRoot(form, text);
  ASSERT_EQ(report.Warnings.size(), 5u);
  EXPECT_NE(report.Warnings[0].find("line 2"), std::string::npos) << report.Warnings[0];
  EXPECT_NE(report.Warnings[1].find("line 3"), std::string::npos) << report.Warnings[1];
  EXPECT_NE(report.Warnings[2].find("line 10"), std::string::npos) << report.Warnings[2];
  EXPECT_NE(report.Warnings[3].find("line 11"), std::string::npos) << report.Warnings[3];
  EXPECT_NE(report.Warnings[4].find("line 12"), std::string::npos) << report.Warnings[4];
  EXPECT_EQ(form.FindComponent("Gadget"), nullptr);
  EXPECT_EQ(form.FindComponent("Inner"), nullptr) << "the children of a skipped object go with it";
  // L is created and kept although three of its lines fail.
  auto* label = dynamic_cast<TLabel*>(form.FindComponent("L"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Caption(), "kept");
}

TEST(FormReaderTest, SyntaxErrorChangesNothing) {
  TRdForm form;
  EXPECT_THROW(
      TFormReader::ReadRoot(form, "object F: TRdForm\n  object L: TLabel\n    Caption = 'x\n  end\nend\n"),
      TFormSyntaxError);
  // Neither the child L nor the root's name F reaches the form when the text fails to parse.
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.Name(), "");
}

// While a description loads, the pages' container only records the chosen page; once everything
// is read it shows that page, whichever of TabIndex and ActivePage came first.
TEST(FormReaderTest, StoredPageIsSelectedAfterLoading) {
  // TabIndex = 1 is read while N has no pages yet, before P0, P1 and P2 are created.
  const char* text =
      "object F: TRdForm\n"
      "  object N: TPageNote\n"
      "    TabIndex = 1\n"
      "    object P0: TPageTab\n"
      "    end\n"
      "    object P1: TPageTab\n"
      "    end\n"
      "    object P2: TPageTab\n"
      "    end\n"
      "  end\n"
      "end\n";
  TRdForm form;
  TFormReader::ReadRoot(form, text);
  auto* note = dynamic_cast<TPageNote*>(form.FindComponent("N"));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->TabCount(), 3);
  EXPECT_EQ(note->TabIndex(), 1);
  // Only the page at the stored index is visible once reading ends.
  EXPECT_TRUE(note->Page(1)->Visible());
  EXPECT_FALSE(note->Page(0)->Visible());
  EXPECT_FALSE(note->Page(2)->Visible());
  EXPECT_EQ(note->Page(0)->Name(), "P0") << "pages keep their stored order";
}

// The documented default of each published property is what a new object of the class has, so
// the writer's comparison with a new object leaves out exactly the defaults.
TEST(FormReaderTest, RegisteredDefaultsMatchNewObjects) {
  // Fills TClassRegistry so that All() lists the control classes; without it the loop could check
  // nothing.
  RegisterControlClasses();
  int checked = 0;
  for (const TClassInfo* info : TClassRegistry::All()) {
    // A class that cannot be created gives no object to compare against.
    if (!info->CanCreate()) continue;
    // Created without an owner; the unique_ptr owns and frees each object.
    std::unique_ptr<TComponent> object(info->Create(nullptr));
    for (const TPropInfo* p : info->Properties()) {
      // Only properties with a declared default, a getter and write access are compared.
      if (!p->Default || !p->Get || p->IsReadOnly()) continue;
      EXPECT_EQ(p->Get(*object), *p->Default) << info->Name() << "." << p->Name;
      ++checked;
    }
  }
  // Requiring more than 100 comparisons keeps an empty registry or empty property lists from
  // passing with nothing checked.
  EXPECT_GT(checked, 100);
}

}  // namespace
