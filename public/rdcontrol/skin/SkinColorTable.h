#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "public/rdcontrol/graphics/ColorIdMap.h"
#include "public/rdcontrol/graphics/ColorValue.h"

class TSafeIniFile;

// The skin's named colours: full colour name ("section.key") -> colour value, built from the
// sections of class "color" of the skin definition and from the colour settings store
// ("color_setting.ini"), and entered in the colour id map that painting resolves through.
// Names compare without letter case, as their ids do. The table has its own lock; a rebuild
// holds it while it takes the id map's lock (the order every user of both keeps).
class TSkinColorTable {
 public:
  // One section of the definition: its name and its "key=value" lines in file order.
  struct TSection {
    std::string Name;
    std::vector<std::string> Lines;
  };

  // More colours than this are ignored: a bound on what a hostile skin can make us hold.
  static constexpr size_t MaxColors = 65536;

  explicit TSkinColorTable(TColorIdMap& ids = TColorIdMap::Process());
  TSkinColorTable(const TSkinColorTable&) = delete;
  TSkinColorTable& operator=(const TSkinColorTable&) = delete;

  // The sections of the store whose "class" key is "color" (any letter case), in file order.
  static std::vector<TSection> ColorSections(const TSafeIniFile& definition);

  // Resets the id map and rebuilds the table: the colour-class sections in the RGB reading, then
  // every section of the settings store except "validate", whose "type" ("BGR", any case, or
  // RGB when missing) chooses their reading; a section's own "type" key overrides the reading
  // for that section. Later definitions of a name replace earlier ones. References
  // ("[section.key]") are resolved last, so a colour may name one defined after it; a reference
  // that never reaches a colour (missing, or a cycle) stays unresolved and paints as a
  // placeholder.
  void Rebuild(const std::vector<TSection>& colorClass, const TSafeIniFile& settings);
  // Rebuild from the texts of a definition file and of "color_setting.ini".
  void Load(std::string_view definitionText, std::string_view settingsText);
  // Empties the table and resets the id map (the registry's unload with reset).
  void Clear();

  bool Find(std::string_view name, TColor& value) const;
  // The names of the table's colours in table order, then the standard colour identifiers.
  std::vector<std::string> ColorNames() const;
  size_t Count() const;

 private:
  enum TState { csResolved, csPending, csVisiting, csUnresolved };
  struct TColorEntry {
    std::string Name;
    TColor Value;
    std::string Reference;
    TState State;
  };

  void AddSectionLocked(const std::string& section, const std::vector<std::string>& lines,
                        TColorReading reading);
  void AddLocked(const std::string& name, const TColorValue& value);
  void ResolveReferencesLocked();
  const TColorEntry* FindLocked(std::string_view name) const;

  mutable std::mutex FLock;
  TColorIdMap* FIds;                                // not owned: the map painting resolves through
  std::vector<TColorEntry> FEntries;                // position = index in the table
  std::unordered_map<std::string, size_t> FByName;  // A-Z folded name -> position
};
