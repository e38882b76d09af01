/*
 * Tests TSkinClassTable, which keeps key=value sections by class and name and matches both without
 * regard to case. Merge combines repeated sections, and ResolveParents links "parent=" names
 * within one class. TSkinImageTable is rebuilt from the image sections. The last test checks how
 * TRdValueStrings handles lines that carry objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "public/rdcontrol/persistence/StringList.h"
#include "public/rdcontrol/skin/RdValueStrings.h"
#include "public/rdcontrol/skin/SkinClassTable.h"
#include "public/rdcontrol/skin/SkinImageTable.h"

using Lines = std::vector<std::string>;

TEST(SkinClassTableTest, LaterFilesOverrideKeysAndAppendNewOnes) {
  TSkinClassTable table;
  table.Merge("TRdImageButton", "btn_ok", {"class=TRdImageButton", "Font.Color=1", "Hint=a"});
  // A key already present is replaced in its old position, spelled as the later merge gives it; a
  // new key such as Cursor is appended.
  table.Merge("trdimagebutton", "BTN_OK", {"font.color=2", "Cursor=crHandPoint"});
  const TRdValueStrings* section = table.Find("TRDIMAGEBUTTON", "btn_ok");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->Lines(),
            (Lines{"class=TRdImageButton", "font.color=2", "Hint=a", "Cursor=crHandPoint"}));
  EXPECT_EQ(table.Find("TRdImageButton", "btn_cancel"), nullptr);
  EXPECT_EQ(table.Find("TRdLabel", "btn_ok"), nullptr);
}

// MergedLines gives the section's own lines, then each ancestor's missing keys, nearest first.
// Here Size comes from "big" (20) and Color and Name come from "base".
TEST(SkinClassTableTest, ParentsInheritNearestFirstAndNeverLoop) {
  TSkinClassTable table;
  table.Merge("font", "base", {"Color=1", "Size=9", "Name=Roboto"});
  table.Merge("font", "title", {"parent=base", "Size=12"});
  table.Merge("font", "big", {"parent=title", "Size=20"});
  table.Merge("font", "self", {"parent=SELF", "Size=7"});
  table.Merge("font", "a", {"parent=b", "Color=10"});
  table.Merge("font", "b", {"parent=a", "Size=11"});
  table.Merge("font", "orphan", {"parent=nowhere", "Size=5"});
  table.Merge("label", "other", {"parent=base"});  // another class: no link across classes
  table.ResolveParents();

  Lines lines;
  ASSERT_TRUE(table.MergedLines("font", "big", lines));
  EXPECT_EQ(lines, (Lines{"parent=title", "Size=20", "Color=1", "Name=Roboto"}));
  EXPECT_EQ(table.Find("font", "big")->Values("Name"), "Roboto");
  // Self-references, unknown names and names in another class all leave Parent null.
  EXPECT_EQ(table.Find("font", "self")->Parent(), nullptr);
  EXPECT_EQ(table.Find("font", "orphan")->Parent(), nullptr);
  EXPECT_EQ(table.Find("label", "other")->Parent(), nullptr);
  // A cycle of two: each sees the other's keys once and the walk ends.
  ASSERT_TRUE(table.MergedLines("font", "a", lines));
  EXPECT_EQ(lines, (Lines{"parent=b", "Color=10", "Size=11"}));
  std::string value;
  EXPECT_FALSE(table.Find("font", "a")->FindValue("Missing", value));
}

TEST(SkinClassTableTest, ImageTableHoldsImageSectionsWithInheritedLinesUnderBracketedNames) {
  TSkinClassTable table;
  table.Merge("image", "btn_base", {"class=image", "imgname=images/btn.png", "imgopt=4,4,-1000,-1000,0"});
  table.Merge("image", "btn_close", {"class=image", "parent=btn_base", "imgrect=0,0,10,10"});
  table.Merge("color", "main", {"class=color", "bg=FFFFFF"});
  table.ResolveParents();
  TSkinImageTable images;
  images.Rebuild(table);
  // Only the two "image" class sections are kept; the "color" section is skipped.
  EXPECT_EQ(images.Count(), 2u);
  Lines lines;
  // Sections are found under their bracketed name, with the inherited keys appended after their
  // own.
  ASSERT_TRUE(images.Find("[btn_close]", lines));
  EXPECT_EQ(lines, (Lines{"class=image", "parent=btn_base", "imgrect=0,0,10,10", "imgname=images/btn.png",
                          "imgopt=4,4,-1000,-1000,0"}));
  EXPECT_FALSE(images.Find("btn_close", lines));
  EXPECT_FALSE(images.Find("[main]", lines));
}

TEST(SkinClassTableTest, AListOwningObjectsRefusesLinesThatCarryObjects) {
  TRdValueStrings plain;
  plain.Add("a=1");
  TRdValueStrings withObject;
  withObject.AddObject("b=2", std::make_shared<TStringList>());

  // An owning list accepts plain lines, but Assign of lines that carry objects throws
  // EAssertionFailed and keeps the old lines.
  TRdValueStrings owning(/*ownsObjects=*/true);
  owning.Assign(plain);
  EXPECT_EQ(owning.Lines(), Lines{"a=1"});
  try {
    owning.Assign(withObject);
    FAIL() << "assigned lines with objects";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(std::string(e.what()), "not support strings contain object!!! (public\\rdcontrol\\PWebRes)");
  }
  EXPECT_EQ(owning.Lines(), Lines{"a=1"});  // left as it was

  TRdValueStrings sharing;
  sharing.Assign(withObject);
  // A list that does not own its objects shares the same object pointer rather than refusing it.
  EXPECT_EQ(sharing.Objects(0), withObject.Objects(0));
}
