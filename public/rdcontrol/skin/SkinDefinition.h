#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "public/rdcontrol/skin/SkinClassTable.h"
#include "public/rdcontrol/skin/SkinColorTable.h"
#include "public/rdcontrol/skin/SkinImageTable.h"

class TGraphicCache;
class TSafeIniFile;
class TSkinRegistry;

// The skin definition built from the registered packages: the sections by class, the named
// colours and the named images. A definition listens to its registry: a new skin package
// reloads it, an unload with reset clears it (and the graphic cache it refreshes).
//
// One definition serves the process (Global(), built together with the process's registry, so
// whoever registers a package through TSkinRegistry::Global() reaches it); tests make their
// own over their own registry.
class TSkinDefinition {
 public:
  // Bounds on what a package can make the definition hold. Real skins stay far below them (a
  // few dozen files, a few thousand sections and keys, lines of a few hundred bytes); what lies
  // beyond is left out, the rest of the skin still loads.
  static constexpr size_t MaxIniFiles = 1024;       // ".ini" files merged from one package
  static constexpr size_t MaxIniBytes = 8 << 20;    // a larger ".ini" file is left out
  static constexpr size_t MaxSections = 65536;      // sections in all
  static constexpr size_t MaxKeys = 1 << 20;        // key lines taken in all (a file with
                                                    // more than twice as many CR and LF bytes
                                                    // is left out)
  static constexpr size_t MaxLineLength = 1 << 20;  // a longer line or section name is dropped
  static constexpr size_t MaxTextBytes = 64 << 20;  // bytes of key lines and section names in all

  // cache: the graphic cache to refresh after a reload and to clear with the registry's reset;
  // none when null.
  explicit TSkinDefinition(TSkinRegistry& registry, TColorIdMap& ids = TColorIdMap::Process(),
                           TGraphicCache* cache = nullptr);
  ~TSkinDefinition();
  TSkinDefinition(const TSkinDefinition&) = delete;
  TSkinDefinition& operator=(const TSkinDefinition&) = delete;

  static TSkinDefinition& Global();

  // Rebuilds every table from the registry's packages: the public "main.ini", the public
  // package's other ".ini" files in listing order, the skin's "main.ini" and its other ".ini"
  // files (later files override earlier keys), the parent links, the colours (class "color",
  // then the skin's "color_setting.ini"), the image table; then refreshes the graphic cache.
  void Reload();
  // Empties every table, resets the colour ids and clears the graphic cache.
  void Clear();

  // The next section of class className (any class when empty) from position cursor (0 for the
  // first), in the order the sections were first filed; moves cursor past it.
  struct TFoundSection {
    std::string ClassName;
    std::string Name;
    std::vector<std::string> Values;  // the section's own "key=value" lines
  };
  bool FindSectionByClass(std::string_view className, size_t& cursor, TFoundSection& found) const;

  TSkinRegistry& Registry() const { return *FRegistry; }
  void SetGraphicCache(TGraphicCache* cache) { FCache = cache; }
  const TSkinClassTable& Classes() const { return FClasses; }
  const TSkinColorTable& Colors() const { return FColors; }
  const TSkinImageTable& Images() const { return FImages; }

 private:
  // Loads the resource into store; false when it is missing, empty or over the bounds.
  bool LoadStore(const std::string& path, TSafeIniFile& store);
  // Files every section of the resource under its class, merging into sections filed before.
  void MergeFile(const std::string& path);
  // Merges every ".ini" file of folder (a ":/" path ending in '/') except "main.ini".
  void MergeFolder(const std::string& folder);

  TSkinRegistry* FRegistry;  // not owned
  TGraphicCache* FCache;     // not owned; may be null
  TSkinClassTable FClasses;
  TSkinColorTable FColors;
  TSkinImageTable FImages;
  size_t FKeys{0};       // key lines taken by the running reload
  size_t FTextBytes{0};  // their bytes
};
