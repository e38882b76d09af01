/*
 * Builds the skin definition from the registry's packages. Reload empties the tables and merges
 * every ".ini" section into the class table under running key and byte budgets. It then links
 * parents, feeds the "color" sections and the settings store to the colour table and the class
 * table to the image table, and last refreshes the graphic cache. The registry drives it through
 * the two callbacks set in the constructor: a skin change reloads and a reset clears. The
 * destructor removes both callbacks.
 */
#include "public/rdcontrol/skin/SkinDefinition.h"

#include "platform/MemoryStream.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/skin/GraphicCache.h"
#include "public/rdcontrol/skin/ProcessSkin.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "support/SafeIniFile.h"

namespace {

// Empty pieces are dropped: "a.ini||b.ini|" gives "a.ini" and "b.ini".
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    if (bar > start) out.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

}  // namespace

TSkinDefinition& TSkinDefinition::Global() {
  return TProcessSkin::Instance().Definition;
}

TSkinDefinition::TSkinDefinition(TSkinRegistry& registry, TColorIdMap& ids, TGraphicCache* cache)
    : FRegistry(&registry), FCache(cache), FColors(ids) {
  // The lambdas capture this, which is why the destructor clears both callbacks.
  FRegistry->OnSkinChanged = [this] { Reload(); };
  FRegistry->OnReset = [this] { Clear(); };
}

TSkinDefinition::~TSkinDefinition() {
  FRegistry->OnSkinChanged = nullptr;
  FRegistry->OnReset = nullptr;
}

bool TSkinDefinition::LoadStore(const std::string& path, TSafeIniFile& store) {
  store.Clear();
  std::string bytes;
  if (!FRegistry->ReadResource(path, bytes) || bytes.empty() || bytes.size() > MaxIniBytes) return false;
  // Each line becomes a string while the text is parsed: too many of them are refused up front
  // (counting bytes, so a UTF-16 text may be counted high, never low).
  size_t breaks = 0;
  // A CR LF pair counts as two breaks, hence the allowance of twice MaxKeys.
  for (const char c : bytes) breaks += c == '\n' || c == '\r';
  if (breaks > 2 * MaxKeys) return false;
  TMemoryStream stream(std::move(bytes));
  store.LoadFromStream(stream);
  return true;
}

void TSkinDefinition::MergeFile(const std::string& path) {
  TSafeIniFile store;
  if (!LoadStore(path, store)) return;
  const TIniHashedStringList& sections = store.Sections();
  std::vector<std::string> lines;
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& name = sections[i];
    const TIniHashedStringList* entries = sections.Objects(i);
    if (!entries) continue;
    // The section's "class" value, or an empty class name when it has none.
    const int classAt = entries->IndexOfName("class");
    const std::string className = classAt >= 0 ? entries->ValueFromIndex(classAt) : std::string();
    if (name.size() > MaxLineLength || className.size() > MaxLineLength) continue;
    // Only a section not yet filed costs a section slot and its name bytes; merging into an
    // existing one spends only its lines.
    if (!FClasses.Find(className, name)) {
      const size_t bytes = name.size() + className.size();
      if (FClasses.SectionCount() >= MaxSections || FTextBytes + bytes > MaxTextBytes) continue;
      FTextBytes += bytes;
    }
    lines.clear();
    for (int k = 0; k < entries->Count(); ++k) {
      const std::string& line = (*entries)[k];
      // An overlong line is skipped on its own. Running out of the key or byte budget stops this
      // section's lines, but the section is still merged with the lines already taken.
      if (line.size() > MaxLineLength) continue;
      if (FKeys >= MaxKeys || FTextBytes + line.size() > MaxTextBytes) break;
      ++FKeys;
      FTextBytes += line.size();
      lines.push_back(line);
    }
    FClasses.Merge(className, name, lines);
  }
}

void TSkinDefinition::MergeFolder(const std::string& folder) {
  std::string folders, files;
  if (!FRegistry->EnumFolder(folder, folders, files)) return;
  size_t merged = 0;
  for (const std::string& file : SplitBars(files)) {
    if (SameText(file, "main.ini") || !SameText(ExtractFileExt(file), ".ini")) continue;
    // The count covers only files that reach this point, so the 1025th such file and all after it
    // are skipped.
    if (merged++ >= MaxIniFiles) break;
    MergeFile(folder + file);
  }
}

void TSkinDefinition::Reload() {
  // Done before anything is merged, so colours from the previous skin leave no ids behind.
  FColors.Clear();  // resets the colour ids
  FClasses.Clear();
  FKeys = 0;
  FTextBytes = 0;

  TSafeIniFile settings;
  MergeFile(":/public/main.ini");
  // A missing or refused settings store leaves settings empty, so the colours come from the
  // definition alone.
  LoadStore("color_setting.ini", settings);
  MergeFolder(":/public/");
  const std::string skin = FRegistry->SkinName();
  if (!skin.empty()) {
    MergeFile(":/" + skin + "/main.ini");
    MergeFolder(":/" + skin + "/");
  }
  // Parents are linked before the image table is built, because image lines include inherited
  // ones.
  FClasses.ResolveParents();

  // The class table's lock, then (inside the rebuild) the colour table's and the id map's.
  FClasses.WithSections("color", [&](const TSkinClassTable::TSectionList& sections) {
    std::vector<TSkinColorTable::TSection> colorClass;
    colorClass.reserve(sections.size());
    for (const auto& [name, values] : sections) colorClass.push_back({name, values->Lines()});
    FColors.Rebuild(colorClass, settings);
  });
  FImages.Rebuild(FClasses);
  // Refreshing comes last, so cached graphics are rebuilt against the new tables.
  if (FCache) FCache->Refresh();
}

void TSkinDefinition::Clear() {
  FClasses.Clear();
  FColors.Clear();
  FImages.Clear();
  if (FCache) FCache->Clear();
}

bool TSkinDefinition::FindSectionByClass(std::string_view className, size_t& cursor,
                                         TFoundSection& found) const {
  return FClasses.NextOfClass(className, cursor, found.ClassName, found.Name, found.Values);
}
