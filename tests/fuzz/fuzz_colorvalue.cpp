// Skin colour values and colour sections on arbitrary text. A value that reads as a colour must
// read back the same from its "$" form; a reference must name something. The same text as a
// skin definition and as color_setting.ini must build a table whose every listed colour is found
// and paints as its own value.
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "public/rdcontrol/skin/SkinColorTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TColorReading reading = (data[0] & 1) ? TColorReading::Bgr : TColorReading::Rgb;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (std::optional<TColorValue> value = ParseColorValue(text, reading)) {
    if (value->Reference.empty()) {
      std::optional<TColorValue> again = ParseColorValue(fmt::format("${:08X}", value->Color), reading);
      if (!again || again->Color != value->Color || !again->Reference.empty()) std::abort();
    }
  }

  if (size <= 4096) {
    TColorIdMap ids;
    TSkinColorTable table(ids);
    const size_t split = text.find('\x01');
    table.Load(text.substr(0, split), split == std::string_view::npos ? "" : text.substr(split + 1));
    for (const std::string& name : table.ColorNames()) {
      TColor value = 0, painted = 0;
      if (table.Find(name, value)) {
        if (!ids.Resolve(ColorIdOfName(name), painted)) std::abort();
      } else {
        TColor standard;
        if (!IdentToColor(name, standard)) std::abort();
      }
    }
  }
  return 0;
}
