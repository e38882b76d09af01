/*
 * Each function returns the name table for one enumeration that the control classes publish. Every
 * table pairs each enumerator's name, as written in a description, with its value. The tables are
 * function-local statics, built on the first call and shared by reference afterwards. A property
 * table built during static initialisation therefore gets a fully constructed table.
 */
#include "public/rdcontrol/controls/ControlTypes.h"

// The TAlignment values come from the text layout header, not from ControlTypes.h.
const TEnumInfo& AlignmentNames() {
  static const TEnumInfo n{
      "TAlignment",
      {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}}};
  return n;
}
const TEnumInfo& VerticalAlignmentNames() {
  static const TEnumInfo n{
      "TVerticalAlignment",
      {{"taAlignTop", taAlignTop}, {"taAlignBottom", taAlignBottom}, {"taVerticalCenter", taVerticalCenter}}};
  return n;
}
// The table is published under the type name TTextLayout, but it holds the TTextLayoutPos
// enumerators.
const TEnumInfo& TextLayoutNames() {
  static const TEnumInfo n{"TTextLayout", {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}}};
  return n;
}
const TEnumInfo& CheckBoxStateNames() {
  static const TEnumInfo n{"TCheckBoxState",
                           {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}}};
  return n;
}
const TEnumInfo& EllipsisPositionNames() {
  static const TEnumInfo n{"TEllipsisPosition",
                           {{"epNone", epNone},
                            {"epPathEllipsis", epPathEllipsis},
                            {"epEndEllipsis", epEndEllipsis},
                            {"epWordEllipsis", epWordEllipsis}}};
  return n;
}
const TEnumInfo& BevelCutNames() {
  static const TEnumInfo n{
      "TBevelCut",
      {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}}};
  return n;
}
const TEnumInfo& ScrollBarKindNames() {
  static const TEnumInfo n{"TScrollBarKind", {{"sbHorizontal", sbHorizontal}, {"sbVertical", sbVertical}}};
  return n;
}
// All five combo box styles are nameable, including the two owner-draw ones.
const TEnumInfo& ComboBoxStyleNames() {
  static const TEnumInfo n{"TComboBoxStyle",
                           {{"csDropDown", csDropDown},
                            {"csSimple", csSimple},
                            {"csDropDownList", csDropDownList},
                            {"csOwnerDrawFixed", csOwnerDrawFixed},
                            {"csOwnerDrawVariable", csOwnerDrawVariable}}};
  return n;
}
const TEnumInfo& EditCharCaseNames() {
  static const TEnumInfo n{
      "TEditCharCase", {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}}};
  return n;
}
