/*
 * Turns an object's stored published properties into skin "path=value" lines. ValueLines asks
 * TFormWriter::DescribeStored for the property list, and AddLines walks it depth first. AddLines
 * extends the path with each collection item's index, skips selectors and a component's top-level
 * placement and text, and formats the remaining values through FormatValue. Write puts the section
 * header and the class line before those lines.
 */
#include "public/rdcontrol/skin/SkinTextWriter.h"

#include <fmt/format.h>

#include <string_view>

#include "platform/TextCodec.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/persistence/FormWriter.h"

namespace {

// The first step of a path, without a collection index.
std::string_view FirstStep(std::string_view path) {
  // "Font.Color" gives "Font" and "Items[2].Text" gives "Items".
  return path.substr(0, path.find_first_of(".["));
}

// Each dot-separated step is compared with any "[...]" index cut off and case ignored, so
// "Items[0].AllSkin.Color" matches.
bool PassesThroughSelector(std::string_view path) {
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('.', pos);
    std::string_view step =
        path.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (SameText(std::string(step.substr(0, step.find('['))), "AllSkin")) return true;
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return false;
}

bool LeftOutOfComponent(std::string_view path) {
  static const char* const names[] = {"Left",     "Top",     "Width", "Height",
                                      "TabOrder", "Caption", "Text",  "DesignSize"};
  // Only the first step is compared, so "Caption" and anything below it stay out, while
  // "Lines.Strings" must match the whole path.
  const std::string first(FirstStep(path));
  for (const char* name : names)
    if (SameText(first, name)) return true;
  return SameText(std::string(path), "Lines.Strings");
}

void AddLines(const std::vector<TFormProperty>& props, const std::string& prefix, bool component,
              std::vector<std::string>& out) {
  for (const TFormProperty& p : props) {
    const std::string path = prefix + p.Name;
    // The exclusion list applies only with an empty prefix, that is to the object's own top-level
    // properties; collection items recurse with component false.
    if (PassesThroughSelector(path) || (component && prefix.empty() && LeftOutOfComponent(path))) continue;
    if (p.Value.Kind == TFormValue::vCollection) {
      // Each item's properties recurse under a prefix such as "LinkItems[1].", numbered from 0; an
      // empty collection writes no line.
      for (size_t i = 0; i < p.Value.Collection.size(); ++i)
        AddLines(p.Value.Collection[i].Properties, fmt::format("{}[{}].", path, i), false, out);
      continue;
    }
    out.push_back(path + "=" + TSkinTextWriter::FormatValue(p.Value));
  }
}

}  // namespace

std::vector<std::string> TSkinTextWriter::ValueLines(TPersistent& object) {
  std::vector<std::string> out;
  // The dynamic_cast decides whether the component exclusions apply.
  AddLines(TFormWriter::DescribeStored(object), {}, dynamic_cast<TComponent*>(&object) != nullptr, out);
  return out;
}

std::vector<std::string> TSkinTextWriter::Write(TPersistent& object, const std::string& sectionName,
                                                const std::string& className) {
  std::vector<std::string> out{"[" + sectionName + "]", "class=" + className};
  std::vector<std::string> values = ValueLines(object);
  out.insert(out.end(), values.begin(), values.end());
  return out;
}
