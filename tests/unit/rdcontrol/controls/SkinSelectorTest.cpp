/*
 * Checks the skin selector (TRdSkinClass) that controls and fonts carry as AllSkin. Given a
 * SkinClass name, it looks up that section of its owner's class in a global section table, follows
 * parent= links, and sets each key=value line as a published property path of its owner. The
 * fixture installs its own table for each test and merges sections into it. The tests cover how
 * lines are parsed and skipped, inheritance, when pictures are replaced, the updating flag during
 * applying, and waiting while loading. They also cover nested font selectors, the global list of
 * active selectors with ReskinAll, and writing a control's stored values back as a section.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "public/rdcontrol/persistence/FormWriter.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/persistence/PropertyTable.h"
#include "public/rdcontrol/skin/RdSkinClass.h"
#include "public/rdcontrol/skin/SkinClassTable.h"
#include "tests/unit/common/HeadlessScreenTest.h"

using Lines = std::vector<std::string>;

namespace {

// A component whose Value setter records whether the component was marked as updating.
class TProbe : public TComponent {
  QVB_PERSISTENT(TProbe)

 public:
  // The selector is constructed with the probe as the component whose properties its lines set.
  explicit TProbe(TComponent* owner = nullptr) : TComponent(owner), FAllSkin(this) {}
  int Value() const { return FValue; }
  void SetValue(int v) {
    FValue = v;
    // The flag is read during the set, so each entry shows it as the selector left it while
    // applying.
    UpdatingSeen.push_back(IsUpdating());
  }
  TRdSkinClass& AllSkin() { return FAllSkin; }
  std::vector<bool> UpdatingSeen;

 private:
  int FValue{0};
  TRdSkinClass FAllSkin;
};

const TClassInfo& TProbe::StaticClass() {
  // Value is published with default 0 and AllSkin as a nested object, so a section line such as
  // Value=5 resolves to SetValue.
  static const TClassInfo info = TPropertyTable<TProbe>("TProbe", &TComponent::StaticClass())
                                     .Integer("Value", &TProbe::Value, &TProbe::SetValue, 0)
                                     .Object("AllSkin", &TProbe::AllSkin)
                                     .Build();
  return info;
}

// The selectors read a table the test fills.
class SkinSelectorTest : public ::testing::Test {
 protected:
  // The table is global to the selector class, so the destructor detaches it before the member it
  // points at is destroyed.
  SkinSelectorTest() { TRdSkinClass::SetClassTable(&Table); }
  ~SkinSelectorTest() override { TRdSkinClass::SetClassTable(nullptr); }
  void Section(const std::string& className, const std::string& name, const Lines& lines) {
    Table.Merge(className, name, lines);
    // Parents are resolved again after every merge, so parent= links work in whichever order
    // sections are added.
    Table.ResolveParents();
  }
  static std::string Text(TPersistent& object, const std::string& path) {
    std::string text;
    TPropertyResult r = GetPropertyText(object, path, text);
    // A failed lookup yields its message in angle brackets, which cannot equal any expected value
    // and shows up in the failure.
    return r ? text : "<" + r.Message + ">";
  }

  TSkinClassTable Table;
};

// A label with two links: what each section line does to it.
TEST_F(SkinSelectorTest, SectionLinesSetThePropertiesTheirKeysName) {
  struct TCase {
    Lines Section;
    Lines Ignore;
    const char* Path;
    const char* Expected;  // null: as a fresh label has it
  };
  // $10 is read as hexadecimal, giving 16. LinkItems[2] lies past the two items each label gets,
  // and the line after it still applies.
  const TCase cases[] = {
      {{"Font.Color=clRed"}, {}, "Font.Color", "clRed"},
      {{"Font.Style=[fsBold, fsItalic]"}, {}, "Font.Style", "[fsBold, fsItalic]"},
      {{"Alignment=taCenter"}, {}, "Alignment", "taCenter"},
      {{"LineSpacing=$10"}, {}, "LineSpacing", "16"},
      {{"TextBorder.Left=7"}, {}, "TextBorder.Left", "7"},
      {{"LinkItems[1].Font.Color=clBlue"}, {}, "LinkItems[1].Font.Color", "clBlue"},
      {{"LinkItems[1].Font.Color=clBlue"}, {}, "LinkItems[0].Font.Color", nullptr},
      {{"LinkItems[2].Hint=beyond", "Hint=after"}, {}, "Hint", "after"},
      {{"LinkItems=<item Hint = 'only' end>"}, {}, "LinkItems[0].Hint", "only"},
      // literal values and form syntax
      {{"Hint=plain text"}, {}, "Hint", "plain text"},
      {{"Hint=1.50"}, {}, "Hint", "1.50"},
      {{"Hint='quoted' + ' more'"}, {}, "Hint", "quoted more"},
      {{"Hint='It''s'#13#10'next'"}, {}, "Hint", "It's\r\nnext"},
      {{"Hint=#65#66"}, {}, "Hint", "AB"},
      // keys that apply nothing, and the keys after them still apply
      {{"NoSuchProperty=1", "Font.NoSuch=2", "Hint=after"}, {}, "Hint", "after"},
      {{"LineSpacing=many", "Hint=after"}, {}, "LineSpacing", nullptr},
      {{"Hint='unterminated", "LineSpacing=3"}, {}, "LineSpacing", "3"},
      {{"class=TRdHtmLabel", "parent=x", "SkinRcc=black", "Hint=h"}, {}, "Hint", "h"},
      // IgnoreValues: full paths (letter case ignored) and collection names
      {{"Font.Color=clRed", "Hint=h"}, {"Font.Color"}, "Font.Color", nullptr},
      {{"Font.Color=clRed", "Hint=h"}, {"Font.Color"}, "Hint", "h"},
      {{"LinkItems[1].Hint=h"}, {"linkitems[1].HINT"}, "LinkItems[1].Hint", nullptr},
      {{"LinkItems[0].Font.Color=clRed", "LinkItems[1].Hint=h"}, {"LinkItems"}, "LinkItems[1].Hint", nullptr},
      {{"LinkItems[0].Font.Color=clRed"}, {"LinkItems"}, "LinkItems[0].Font.Color", nullptr},
      {{"Font.Color=clRed"}, {"Font"}, "Font.Color", "clRed"},  // a path, not a prefix
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Section[0] + " -> " + c.Path);
    // fresh is set up like label but never skinned; it supplies the expected text wherever
    // Expected is null.
    TRdHtmLabel fresh;
    fresh.LinkItems().Add();
    fresh.LinkItems().Add();
    TRdHtmLabel label;
    label.LinkItems().Add();
    label.LinkItems().Add();
    for (const std::string& ignore : c.Ignore) label.AllSkin().IgnoreValues().Add(ignore);
    Table.Clear();
    Section("TRdHtmLabel", "case", c.Section);
    // Each case starts from an emptied table, so earlier sections cannot apply.
    label.AllSkin().SetSkinClass("case");
    EXPECT_EQ(Text(label, c.Path), c.Expected ? std::string(c.Expected) : Text(fresh, c.Path));
    // SkinValues keeps the section's lines as given, including those that applied nothing or were
    // ignored.
    EXPECT_EQ(label.AllSkin().SkinValues().Lines(), c.Section);
    label.AllSkin().SetSkinClass({});
  }
}

TEST_F(SkinSelectorTest, InheritedKeysShowInSkinValuesNearestFirst) {
  Section("TRdLabel", "base", {"Hint=base", "Font.Color=clRed", "Alignment=taRightJustify"});
  Section("TRdLabel", "title", {"parent=base", "Hint=title"});
  Section("TRdImageButton", "title", {"Hint=button"});  // another class's section of that name
  TRdLabel label;
  // Section names are matched without regard to letter case, and only sections of the owner's
  // class are considered.
  label.AllSkin().SetSkinClass("TITLE");
  // Nearest first: title's own lines come first, then base's lines for keys title does not set;
  // Hint=base is dropped because title sets Hint.
  EXPECT_EQ(label.AllSkin().SkinValues().Lines(),
            (Lines{"parent=base", "Hint=title", "Font.Color=clRed", "Alignment=taRightJustify"}));
  EXPECT_EQ(label.Hint(), "title");
  EXPECT_EQ(label.Font().Color(), clRed);
  EXPECT_EQ(Text(label, "Alignment"), "taRightJustify");

  // A section that does not exist applies nothing and empties SkinValues.
  label.AllSkin().SetSkinClass("missing");
  EXPECT_TRUE(label.AllSkin().SkinValues().Lines().empty());
  // Selecting a missing section does not undo what the previous section set.
  EXPECT_EQ(label.Hint(), "title");
}

// The picture ImageNormal of a button before a section gives it "imgname=new.png".
TEST_F(SkinSelectorTest, PicturesTakeTheSkinsOnlyWhenEmptySkinSuppliedOrForced) {
  struct TCase {
    const char* Name;
    std::string Data, Text;  // the picture before
    bool Force;
    bool SectionNamesSkin;  // the section carries SkinRcc=black
    std::string ExpectedData, ExpectedText;
  };
  // A picture is replaced when it is empty, when its text carries SkinRcc (supplied by a skin), or
  // when forced. The new text is marked SkinRcc=public unless the section names a skin itself, and
  // forcing also empties the bytes.
  const TCase cases[] = {
      {"empty takes it", "", "", false, false, "", "imgname=new.png\r\nSkinRcc=public"},
      {"empty takes it, marked with the section's skin", "", "", false, true, "",
       "imgname=new.png\r\nSkinRcc=black"},
      {"own picture kept", "own-bytes", "", false, false, "own-bytes", ""},
      {"own skin image kept", "", "imgname=own.png", false, false, "", "imgname=own.png"},
      {"skin-supplied replaced", "", "imgname=old.png\r\nSkinRcc=white", false, false, "",
       "imgname=new.png\r\nSkinRcc=public"},
      {"forced over own picture", "own-bytes", "", true, false, "", "imgname=new.png\r\nSkinRcc=public"},
      {"forced over own skin image", "", "imgname=own.png", true, false, "",
       "imgname=new.png\r\nSkinRcc=public"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Table.Clear();
    Lines section{"ImageNormal.Text='imgname=new.png'"};
    if (c.SectionNamesSkin) section.push_back("SkinRcc=black");
    Section("TRdImageButton", "btn", section);
    TRdImageButton button;
    TPicture& picture = button.Picture(TRdImageButton::piImageNormal);
    picture.SetData(c.Data);
    picture.SetText(c.Text);
    button.AllSkin().FForceUseSkinPic = c.Force;
    button.AllSkin().SetSkinClass("btn");
    EXPECT_EQ(picture.Data(), c.ExpectedData);
    EXPECT_EQ(picture.Text(), c.ExpectedText);
  }
  // A value that cannot be read leaves the picture as it was.
  Table.Clear();
  // Neither the unterminated text nor the unreadable data changes the picture.
  Section("TRdImageButton", "btn", {"ImageNormal.Text='broken", "ImageNormal.Data={zz}"});
  TRdImageButton button;
  button.Picture(TRdImageButton::piImageNormal).SetText("imgname=old.png\r\nSkinRcc=white");
  button.AllSkin().SetSkinClass("btn");
  EXPECT_EQ(button.Picture(TRdImageButton::piImageNormal).Text(), "imgname=old.png\r\nSkinRcc=white");
}

TEST_F(SkinSelectorTest, ClearOwnerPicClearsSkinSuppliedPicturesOnly) {
  Section("TRdImageButton", "btn", {"Hint=h"});
  TRdImageButton button;
  button.Picture(TRdImageButton::piImageOver).SetText("imgname=over.png\r\nSkinRcc=black");
  button.Picture(TRdImageButton::piImageDown).SetText("imgname=down.png");
  button.Picture(TRdImageButton::piImageDisabled).SetData("own-bytes");
  // Only pictures whose text carries SkinRcc count as skin-supplied and are cleared; a bare skin
  // image and own bytes stay.
  button.AllSkin().FClearOwnerPic = true;
  button.AllSkin().SetSkinClass("btn");
  EXPECT_TRUE(button.Picture(TRdImageButton::piImageOver).Empty());
  EXPECT_EQ(button.Picture(TRdImageButton::piImageDown).Text(), "imgname=down.png");
  EXPECT_EQ(button.Picture(TRdImageButton::piImageDisabled).Data(), "own-bytes");
}

TEST_F(SkinSelectorTest, OwnerIsMarkedUpdatingWhileApplyingAndRestoredAfter) {
  Section("TProbe", "p", {"Value=5", "Value=6"});
  for (bool updatingBefore : {false, true}) {
    SCOPED_TRACE(updatingBefore);
    TProbe probe;
    probe.SetStateFlag(csUpdating, updatingBefore);
    probe.AllSkin().Apply(false);  // no SkinClass: nothing set
    EXPECT_TRUE(probe.UpdatingSeen.empty());
    probe.AllSkin().SetSkinClass("p");
    if (updatingBefore) {
      // An updating owner takes SkinClass without applying it.
      EXPECT_TRUE(probe.UpdatingSeen.empty());
      probe.AllSkin().Apply(false);
    }
    EXPECT_EQ(probe.Value(), 6);
    // Both lines were set with the updating flag on, whether or not it was on before.
    EXPECT_EQ(probe.UpdatingSeen, (std::vector<bool>{true, true}));
    // The flag is put back as it was before, not simply cleared.
    EXPECT_EQ(probe.IsUpdating(), updatingBefore);
  }
}

TEST_F(SkinSelectorTest, SettingSkinClassWaitsWhileTheOwnerLoadsOrReads) {
  Section("TRdImageButton", "btn", {"Hint=skinned"});
  for (TComponentStateFlag flag : {csLoading, csReading}) {
    SCOPED_TRACE(flag);
    TRdImageButton button;
    // Both csLoading and csReading make SetSkinClass only record the name.
    button.SetStateFlag(flag, true);
    button.AllSkin().SetSkinClass("btn");
    EXPECT_EQ(button.Hint(), "");
    button.Loaded();  // loading ends: the selector applies
    EXPECT_EQ(button.Hint(), "skinned");
  }
}

TEST_F(SkinSelectorTest, FontSelectorHangsUnderTheControlsAndReappliesWithIt) {
  Section("font", "title", {"Color=clRed", "Size=12", "Style=[fsBold]"});
  Section("TRdLabel", "caption", {"Hint=h"});
  TRdLabel label;
  TRdSkinClass& font = label.Font().AllSkin();
  // A font's selector is attached under its control's selector on construction, and it files its
  // sections under font.
  EXPECT_EQ(font.ParentSelector(), &label.AllSkin());
  EXPECT_EQ(label.AllSkin().Children(), (std::vector<TRdSkinClass*>{&font}));
  EXPECT_EQ(font.SectionClass(), "font");
  label.AllSkin().SetParentSelector(&font);  // below its own child: refused, no loop
  EXPECT_EQ(label.AllSkin().ParentSelector(), nullptr);

  font.SetSkinClass("title");
  EXPECT_EQ(label.Font().Color(), clRed);
  EXPECT_EQ(label.Font().Size(), 12);
  EXPECT_EQ(label.Font().Style(), TFontStyles(fsBold));

  Section("font", "title", {"Color=clBlue"});
  label.AllSkin().SetSkinClass("caption");  // applies with its children
  EXPECT_EQ(label.Font().Color(), clBlue);
  Section("font", "title", {"Color=clLime"});
  // Apply(false) leaves the child's font at clBlue although its section changed; Apply(true)
  // re-applies the child and gives clLime.
  label.AllSkin().Apply(false);
  EXPECT_EQ(label.Font().Color(), clBlue);
  label.AllSkin().Apply(true);
  EXPECT_EQ(label.Font().Color(), clLime);
}

TEST_F(SkinSelectorTest, DescriptionLoadingAppliesSelectorsOnceItEnds) {
  Section("TRdLabel", "caption", {"Hint=skinned", "Alignment=taCenter"});
  Section("font", "title", {"Color=clRed"});
  TRdForm form;
  form.LoadDescription(
      "object Form: TRdForm\n"
      "  object Lbl: TRdLabel\n"
      "    AllSkin.SkinClass = 'caption'\n"
      "    Font.AllSkin.SkinClass = 'title'\n"
      "    Hint = 'stored'\n"
      "    Alignment = taRightJustify\n"
      "  end\n"
      "end\n");
  auto* label = dynamic_cast<TRdLabel*>(form.FindComponent("Lbl"));
  ASSERT_NE(label, nullptr);
  // The stored Hint and Alignment are overridden because the selectors apply after loading ends,
  // not when the SkinClass line is read.
  EXPECT_EQ(label->Hint(), "skinned");
  EXPECT_EQ(Text(*label, "Alignment"), "taCenter");
  EXPECT_EQ(label->Font().Color(), clRed);
  // Applying leaves no updating flag behind after loading.
  EXPECT_FALSE(label->IsUpdating());
}

TEST_F(SkinSelectorTest, ActiveListFollowsSkinClassAndLifetime) {
  // The active list is global, so it must start empty for the comparisons below to hold.
  ASSERT_TRUE(TRdSkinClass::ActiveSelectors().empty());
  auto first = std::make_unique<TRdImageButton>();
  auto second = std::make_unique<TRdLabel>();
  first->AllSkin().SetSkinClass("a");
  first->AllSkin().SetSkinClass("b");  // a change of name stays one entry
  second->Font().AllSkin().SetSkinClass("c");
  // Entries follow the order in which the selectors gained a name.
  EXPECT_EQ(TRdSkinClass::ActiveSelectors(),
            (std::vector<TRdSkinClass*>{&first->AllSkin(), &second->Font().AllSkin()}));
  first->AllSkin().SetSkinClass({});
  EXPECT_EQ(TRdSkinClass::ActiveSelectors(), (std::vector<TRdSkinClass*>{&second->Font().AllSkin()}));
  first->AllSkin().SetSkinClass("a");
  // Destroying a control removes its selectors from the list, the font's selector included.
  second.reset();
  EXPECT_EQ(TRdSkinClass::ActiveSelectors(), (std::vector<TRdSkinClass*>{&first->AllSkin()}));
  first.reset();
  EXPECT_TRUE(TRdSkinClass::ActiveSelectors().empty());
}

TEST_F(SkinSelectorTest, ReskinAllReappliesEveryActiveSelectorThenRedraws) {
  Section("TRdImageButton", "btn", {"Hint=one"});
  Section("font", "f", {"Color=clRed"});
  TRdImageButton button, plain;
  TRdLabel label;
  button.AllSkin().SetSkinClass("btn");
  label.Font().AllSkin().SetSkinClass("f");
  plain.SetHint("own");

  Section("TRdImageButton", "btn", {"Hint=two"});
  Section("font", "f", {"Color=clBlue"});
  // OnReskinAll is a global hook returned by reference; it is saved and restored so later tests
  // keep the hook they expect.
  const std::function<void()> saved = TRdSkinClass::OnReskinAll();
  std::vector<std::string> seen;
  TRdSkinClass::OnReskinAll() = [&] { seen.push_back(button.Hint()); };
  // The hook runs once per ReskinAll, after every active selector has applied again.
  TRdSkinClass::ReskinAll();
  TRdSkinClass::OnReskinAll() = saved;
  EXPECT_EQ(seen, (std::vector<std::string>{"two"}));  // the redraw comes after re-applying
  EXPECT_EQ(button.Hint(), "two");
  EXPECT_EQ(button.AllSkin().SkinValues().Lines(), Lines{"Hint=two"});
  EXPECT_EQ(label.Font().Color(), clBlue);
  // plain has no SkinClass, so ReskinAll leaves its own hint alone.
  EXPECT_EQ(plain.Hint(), "own");
}

// The skin text of a button: its stored values only, its place, caption and selectors left out.
TEST_F(SkinSelectorTest, CurrentValuesWriteTheStoredValuesAsASection) {
  TRdImageButton button;
  button.SetName("btnOk");
  // Bounds, caption and name are not written; setting the font colour brings ParentFont=False with
  // it.
  button.SetBounds(10, 20, 30, 40);
  button.SetCaption("Install");
  button.SetHint("He said 'go'\ttwice, and then the rest of this hint runs past sixty-four characters");
  button.Font().SetColor(clRed);
  button.FTextOffset = 5;
  button.Picture(TRdImageButton::piImageOver).SetText("imgname=a.png\r\nSkinRcc=black");
  button.AllSkin().IgnoreValues().Add("Hint");
  // Quotes are doubled, the tab becomes #9, and the hint is split into quoted pieces joined by +
  // after 64 source characters. The piece He said 'go' is 12 characters, the tab 1, and the text
  // through six 51. Hint is written even though IgnoreValues names it.
  const Lines expected{
      "[btnOk]",
      "class=TRdImageButton",
      "Font.Color=clRed",
      "ParentFont=False",
      "Hint='He said ''go'''#9'twice, and then the rest of this hint runs past six' +  'ty-four characters'",
      "ImageOver.Text='imgname=a.png'#13#10'SkinRcc=black'",
      "TextOffset=5",
  };
  EXPECT_EQ(button.AllSkin().CurrentValues(), expected);
  TFormValue published;
  ASSERT_TRUE(GetPropertyValue(button, "AllSkin.CurrentValues", published));
  // The published property gives the same lines as a string list value.
  EXPECT_EQ(published, PropConvert::FromStrings(expected));

  // The head names SkinClass first, else the class without its first letter; items of a
  // collection take their index; a font's section is filed under "font".
  button.AllSkin().SetSkinClass("ok_button");
  // A name set on the selector wins over the component name btnOk.
  EXPECT_EQ(button.AllSkin().CurrentValues()[0], "[ok_button]");
  TRdHtmLabel label;
  label.LinkItems().Add();
  label.LinkItems().Add();
  label.Link(1)->Font().SetColor(clBlue);
  label.Lines().Add("left out");
  // The label has no name, so its head falls back to the class. Its Lines text is left out, and
  // only the changed link item is written, by index.
  EXPECT_EQ(label.AllSkin().CurrentValues(),
            (Lines{"[RdHtmLabel]", "class=TRdHtmLabel", "LinkItems[1].Font.Color=clBlue"}));
  label.Font().SetHeight(-20);
  EXPECT_EQ(label.Font().AllSkin().CurrentValues(), (Lines{"[RdFont]", "class=font", "Height=-20"}));
}

// What the writer gives, applied as a section to a fresh control, gives the same values.
TEST_F(SkinSelectorTest, WrittenSectionAppliesBackToTheSameValues) {
  TRdImageButton source;
  // 150 characters force several quoted pieces, and a quote, a line end and non-ASCII bytes must
  // survive the round trip.
  source.SetHint(std::string(150, 'h') + "'\r\n\xE2\x82\xAC");
  source.Font().SetColor(clRed);
  source.Font().SetStyle(fsBold | fsUnderline);
  source.Font().SetName("Roboto");
  source.FButtonCaptionAlignment = taLeftJustify;
  source.FWordWrap = true;
  source.FFontHoverColor = 0x123456;
  source.ImageOption().SetLeft(7);
  source.SetCursor(crHandPoint);
  // The length 7 is given because the bytes hold a zero, which would end a plain C string.
  source.Picture(TRdImageButton::piImageNormal).SetData(std::string("\x00\x01\xFF png", 7));
  source.Picture(TRdImageButton::piImageOver).SetText("imgname=a.png\r\nSkinRcc=black");
  Lines lines = source.AllSkin().CurrentValues();
  ASSERT_GT(lines.size(), 10u);
  // The head line is dropped, and the rest becomes section copy.
  Section("TRdImageButton", "copy", Lines(lines.begin() + 1, lines.end()));

  TRdImageButton copy;
  copy.AllSkin().SetSkinClass("copy");
  source.AllSkin().SetSkinClass("copy");  // the same head line
  EXPECT_EQ(copy.AllSkin().CurrentValues(), source.AllSkin().CurrentValues());
  EXPECT_EQ(copy.Hint(), source.Hint());
  EXPECT_EQ(copy.Font().Style(), fsBold | fsUnderline);
  EXPECT_EQ(copy.FFontHoverColor, TColor(0x123456));
  // Font style, the hover colour field and the picture bytes all came through the section lines.
  EXPECT_EQ(copy.Picture(TRdImageButton::piImageNormal).Data(), std::string("\x00\x01\xFF png", 7));
}

// A shown form draws what the skin gives as soon as all selectors were re-applied.
class SkinRedrawTest : public THeadlessScreenTest {};

TEST_F(SkinRedrawTest, ReskinAllRedrawsShownForms) {
  // This fixture has no table of its own, so the test installs one and removes it at the end.
  TSkinClassTable table;
  TRdSkinClass::SetClassTable(&table);
  table.Merge("TRdPanel", "pane", {"Color=clRed"});
  TRdForm form;
  form.SetBounds(0, 0, 100, 80);
  auto* panel = new TRdPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 100, 80);
  panel->AllSkin().SetSkinClass("pane");
  form.Show();
  form.PaintFrame();
  // The centre of the panel shows its skin colour once painted.
  EXPECT_EQ(form.Frame().Pixel(50, 40), MakePixel(255, 0, 0, 255));

  table.Merge("TRdPanel", "pane", {"Color=clLime"});
  TRdSkinClass::ReskinAll();
  // There is no PaintFrame call in between, so ReskinAll itself redrew the shown form.
  EXPECT_EQ(form.Frame().Pixel(50, 40), MakePixel(0, 255, 0, 255));
  TRdSkinClass::SetClassTable(nullptr);
}

// The selector's published values as a fresh one has them, and the registered defaults agree,
// so that a description stores none of them.
TEST_F(SkinSelectorTest, FreshSelectorPublishesItsDefaults) {
  struct TCase {
    const char* Path;
    const char* Value;
  };
  const TCase cases[] = {
      {"SkinClass", ""},          {"ClearOwnerPic", "False"}, {"ForceUseSkinPic", "False"},
      {"Draw.DrawAlpha", "255"},  {"Draw.DrawScale", "100"},  {"Draw.DrawBkgBlur", "0"},
      {"Draw.DrawBlur", "0"},     {"Draw.DrawGray", "False"}, {"Draw.SmoothFilter", "psfFastSmooth"},
      {"Draw.MergeBkg", "False"},
  };
  TRdSkinClass selector;
  // Each published value of a fresh selector is read back as text and compared with its listed
  // default.
  for (const TCase& c : cases) EXPECT_EQ(Text(selector, c.Path), c.Value) << c.Path;
  EXPECT_TRUE(TFormWriter::DescribeStored(selector).empty());
  TPropertyTarget target;
  // CurrentValues is published read-only, unlike the values above.
  ASSERT_TRUE(ResolvePropertyPath(selector, "CurrentValues", target));
  EXPECT_TRUE(target.Property->IsReadOnly());
}

}  // namespace
