/*
 * Tests for the property path functions SetPropertyValue, SetPropertyText, GetPropertyValue and
 * GetPropertyText, which follow a dotted path such as LinkItems[1].Font.Color from an object
 * through nested objects and collection items to one property. The fixture builds a form that owns
 * a button, a label with two links, a page container with two pages and a combo box with two
 * items. The tests check the objects reached, names that ignore case, the status and segment
 * reported for each kind of failure, text parsed by the target property's type, and component
 * references found by name among the form's components.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/ComboBox.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"

namespace {

// A small window: a button, a licence label with two links, pages and a combo box.
class PropertyResolverTest : public ::testing::Test {
 protected:
  // Each control is created with the form as owner, so the form frees it and can find it by name;
  // the combo box gets no parent.
  void SetUp() override {
    Form.SetName("Form1");
    Button = new TRdImageButton(&Form);
    Button->SetName("btn");
    Button->SetParent(&Form);
    Label = new TRdHtmLabel(&Form);
    Label->SetName("lic");
    Label->SetParent(&Form);
    // Two links give the valid indices 0 and 1.
    Label->LinkItems().Add();
    Label->LinkItems().Add();
    Note = new TPageNote(&Form);
    Note->SetName("note");
    Note->SetParent(&Form);
    for (const char* name : {"pageA", "pageB"}) {
      auto* page = new TPageTab(&Form);
      page->SetName(name);
      // pageA is added first and becomes page 0, pageB page 1.
      page->SetParent(Note);
    }
    Combo = new TComboBox(&Form);
    Combo->SetName("cbx");
    Combo->Items().SetLines({"English", "Deutsch"});
  }

  TRdForm Form;
  TRdImageButton* Button{};
  TRdHtmLabel* Label{};
  TPageNote* Note{};
  TComboBox* Combo{};
};

TEST_F(PropertyResolverTest, NestedAndIndexedPathsReachTheirObjects) {
  // The result converts to true on success.
  ASSERT_TRUE(SetPropertyValue(*Button, "Font.Color", TFormValue::Ident("clRed")));
  EXPECT_EQ(Button->Font().Color(), clRed);
  EXPECT_FALSE(Button->ParentFont()) << "a font change stops following the parent's font";

  ASSERT_TRUE(SetPropertyValue(*Button, "ImageOption.Left", TFormValue::Integer(63)));
  EXPECT_EQ(Button->ImageOption().Left(), 63);

  ASSERT_TRUE(SetPropertyValue(*Label, "LinkItems[1].Font.Color", TFormValue::Integer(0x807366)));
  EXPECT_EQ(Label->Link(1)->Font().Color(), 0x807366u);
  // Only the indexed item changes.
  EXPECT_NE(Label->Link(0)->Font().Color(), 0x807366u);

  ASSERT_TRUE(SetPropertyText(*Combo, "Items[1]", "German"));
  EXPECT_EQ(Combo->Items().Strings(1), "German");

  TFormValue v;
  ASSERT_TRUE(GetPropertyValue(*Label, "LinkItems[1].Font.Color", v));
  EXPECT_EQ(v, TFormValue::Integer(0x807366));
  // Names ignore letter case, as the platform's do.
  ASSERT_TRUE(GetPropertyValue(*Button, "imageoption.LEFT", v));
  EXPECT_EQ(v, TFormValue::Integer(63));
}

TEST_F(PropertyResolverTest, IndexBeyondTheCollectionSkipsTheKey) {
  // Index 2 equals the count of 2, one past the last link.
  TPropertyResult r = SetPropertyValue(*Label, "LinkItems[2].Font.Color", TFormValue::Integer(1));
  EXPECT_EQ(r.Status, TPropertyResult::tsSkipped);
  // The segment names the failing piece of the path, index included.
  EXPECT_EQ(r.Segment, "LinkItems[2]");
  EXPECT_EQ(Label->LinkItems().Count(), 2) << "a skipped key adds no item";
  EXPECT_EQ(SetPropertyText(*Combo, "Items[2]", "x").Status, TPropertyResult::tsSkipped);
}

TEST_F(PropertyResolverTest, FailuresNameTheSegment) {
  struct TCase {
    TPersistent* Object;
    const char* Path;
    TFormValue Value;
    TPropertyResult::TStatus Status;
    const char* Segment;
  };
  // A null Object means the fixture's button. Segment is the failing piece alone, such as Colour
  // for Font.Colour or Style for Font.Style. An integer for Font and an index on ImageOption both
  // give tsNotAnObject; 1 << 40 is out of Left's range; taMiddle and fsWide are not members of
  // their types; the trailing dot leaves an empty segment.
  const TCase cases[] = {
      {nullptr, "Colour", TFormValue::Integer(1), TPropertyResult::tsUnknownProperty, "Colour"},
      {nullptr, "Font.Colour", TFormValue::Integer(1), TPropertyResult::tsUnknownProperty, "Colour"},
      {nullptr, "Caption.Length", TFormValue::Integer(1), TPropertyResult::tsNotAnObject, "Caption"},
      {nullptr, "Font", TFormValue::Integer(1), TPropertyResult::tsNotAnObject, "Font"},
      {nullptr, "ImageOption[0].Left", TFormValue::Integer(1), TPropertyResult::tsNotAnObject,
       "ImageOption[0]"},
      {nullptr, "FoundTextEllipsis", TFormValue::Boolean(true), TPropertyResult::tsReadOnly,
       "FoundTextEllipsis"},
      {nullptr, "Left", TFormValue::String("abc"), TPropertyResult::tsBadValue, "Left"},
      {nullptr, "Left", TFormValue::Integer(int64_t(1) << 40), TPropertyResult::tsBadValue, "Left"},
      {nullptr, "ButtonCaptionAlignment", TFormValue::Ident("taMiddle"), TPropertyResult::tsBadValue,
       "ButtonCaptionAlignment"},
      {nullptr, "Font.Style", TFormValue::Set({"fsBold", "fsWide"}), TPropertyResult::tsBadValue, "Style"},
      {nullptr, "ImageOption.Left.", TFormValue::Integer(1), TPropertyResult::tsUnknownProperty, ""},
  };
  for (const TCase& c : cases) {
    TPersistent& target = c.Object ? *c.Object : *Button;
    TPropertyResult r = SetPropertyValue(target, c.Path, c.Value);
    EXPECT_EQ(r.Status, c.Status) << c.Path << ": " << r.Message;
    EXPECT_EQ(r.Segment, c.Segment) << c.Path;
    EXPECT_FALSE(r.Message.empty()) << c.Path;
  }
  // A non-numeric index gets a status of its own.
  EXPECT_EQ(SetPropertyValue(*Label, "LinkItems[x].Font", TFormValue::Integer(1)).Status,
            TPropertyResult::tsBadIndex);
  // None of the failed writes, the string and 2^40 for Left included, moved Left from 0.
  EXPECT_EQ(Button->Left(), 0) << "a failed write changes nothing";
}

TEST_F(PropertyResolverTest, ValuesParseByPropertyType) {
  struct TCase {
    const char* Path;
    const char* Text;      // as a skin section or a translation gives it
    const char* Expected;  // read back as text
  };
  // Text is converted by the property's type: a string keeps # and brackets as written, a colour
  // number reads back as digits, and $00FFFFFF has clWhite's value, so it reads back as that name.
  const TCase cases[] = {
      {"Left", "-12", "-12"},
      {"Caption", "#1 choice (best)", "#1 choice (best)"},  // strings are taken as written
      {"ShowCheckBox", "True", "True"},
      {"Font.Style", "[fsBold, fsUnderline]", "[fsBold, fsUnderline]"},
      {"ButtonCaptionAlignment", "taRightJustify", "taRightJustify"},
      {"Font.Color", "clWhite", "clWhite"},
      {"Font.Color", "16757760", "16757760"},
      {"FontHoverColor", "$00FFFFFF", "clWhite"},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(SetPropertyText(*Button, c.Path, c.Text)) << c.Path;
    std::string back;
    ASSERT_TRUE(GetPropertyText(*Button, c.Path, back));
    EXPECT_EQ(back, c.Expected) << c.Path;
  }
  // A name that is no standard colour is a named skin colour, kept as its id.
  ASSERT_TRUE(SetPropertyText(*Button, "Font.Color", "main.text"));
  // The colour holds the id ColorIdOfName gives for the name.
  EXPECT_EQ(Button->Font().Color(), ColorIdOfName("main.text"));
}

TEST_F(PropertyResolverTest, ComponentReferencesResolveAmongTheRootsComponents) {
  ASSERT_TRUE(SetPropertyValue(*Note, "ActivePage", TFormValue::Ident("pageA")));
  EXPECT_EQ(Note->TabIndex(), 0);
  // The root's name may come before the component name.
  ASSERT_TRUE(SetPropertyValue(*Note, "ActivePage", TFormValue::Ident("Form1.pageB")));
  EXPECT_EQ(Note->TabIndex(), 1);
  TPropertyResult r = SetPropertyValue(*Note, "ActivePage", TFormValue::Ident("pageZ"));
  EXPECT_EQ(r.Status, TPropertyResult::tsBadValue);
  r = SetPropertyValue(*Note, "ActivePage", TFormValue::Ident("btn"));
  EXPECT_EQ(r.Status, TPropertyResult::tsBadValue) << "a button is not a page";
  // The failed writes leave pageB active.
  EXPECT_EQ(Note->TabIndex(), 1);
  TFormValue v;
  ASSERT_TRUE(GetPropertyValue(*Note, "ActivePage", v));
  // Reading gives the bare name, without the root prefix.
  EXPECT_EQ(v, TFormValue::Ident("pageB"));
}

}  // namespace
