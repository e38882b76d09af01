#pragma once
#include <string>
#include <vector>

#include "public/rdcontrol/persistence/FormValue.h"

class TPersistent;

// Writes an object's stored published values (those that differ from a fresh object of its
// class, as a window description stores them) as a skin section:
//   [name]
//   class=TRdImageButton
//   Font.Color=clRed
//   LinkItems[1].Font.Color=255
//   Hint='a string of more than 64 characters is split into pieces of at most 64' +  'like this'
// Nested objects take dotted paths, collection items "Name[index]."; values are in skin-line
// form (FormatFormValue with fsSkinLine). A component's Left, Top, Width, Height, TabOrder,
// Caption, Text, Lines.Strings and DesignSize stay out, as does every AllSkin (the selectors):
// a skin gives looks, not a control's place or text. Applied as a section, the lines give the
// same values again.
class TSkinTextWriter {
 public:
  static std::vector<std::string> Write(TPersistent& object, const std::string& sectionName,
                                        const std::string& className);
  // The "path=value" lines alone.
  static std::vector<std::string> ValueLines(TPersistent& object);
  static std::string FormatValue(const TFormValue& value) { return FormatFormValue(value, 0, fsSkinLine); }
};
