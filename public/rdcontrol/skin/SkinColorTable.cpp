/*
 * Builds the named-colour table. Rebuild collects "section.key" colours from the colour-class
 * sections and from each settings section, each read as RGB or BGR. It then resolves "[name]"
 * references and enters every name in the colour id map. Entries live in a vector whose index is
 * the id given to the map, with a folded-name map for lookup. A repeated name overwrites its slot
 * in place. All work runs under the table lock, and Rebuild and Clear reset the id map before
 * anything is entered.
 */
#include "public/rdcontrol/skin/SkinColorTable.h"

#include "platform/MemoryStream.h"
#include "support/SafeIniFile.h"

namespace {

// Names fold A-Z only, as colour ids do.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// Comparing sizes first skips the folding for names that cannot match.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Folded(a) == Folded(b);
}

// "key=value" split at the first "=".
bool SplitLine(const std::string& line, std::string& key, std::string& value) {
  // A line with no "=", or with an empty key such as "=x", is not a key line.
  const size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}

TColorReading ReadingOf(std::string_view type, TColorReading otherwise) {
  // Any non-empty type other than "BGR" reads as RGB: "bgr" gives Bgr, "hex" gives Rgb.
  if (type.empty()) return otherwise;
  return SameName(type, "BGR") ? TColorReading::Bgr : TColorReading::Rgb;
}

}  // namespace

TSkinColorTable::TSkinColorTable(TColorIdMap& ids) : FIds(&ids) {}

std::vector<TSkinColorTable::TSection> TSkinColorTable::ColorSections(const TSafeIniFile& definition) {
  std::vector<TSection> out;
  for (const std::string& name : definition.ReadSections()) {
    if (SameName(definition.ReadString(name, "class", ""), "color")) {
      out.push_back(TSection{name, definition.ReadSectionValues(name)});
    }
  }
  return out;
}

void TSkinColorTable::Rebuild(const std::vector<TSection>& colorClass, const TSafeIniFile& settings) {
  std::lock_guard lock(FLock);
  FEntries.clear();
  FByName.clear();
  // Ids are assigned afresh below from entry positions, so the previous skin's ids must go first.
  FIds->Reset();
  for (const TSection& section : colorClass)
    AddSectionLocked(section.Name, section.Lines, TColorReading::Rgb);
  const TColorReading settingsReading =
      ReadingOf(settings.ReadString("validate", "type", ""), TColorReading::Rgb);
  for (const std::string& name : settings.ReadSections()) {
    if (SameName(name, "validate")) continue;
    AddSectionLocked(name, settings.ReadSectionValues(name), settingsReading);
  }
  // Resolution waits until both sources are in, so a definition colour may refer to a settings
  // colour and the other way round.
  ResolveReferencesLocked();
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TColorEntry& entry = FEntries[i];
    if (entry.State == csResolved)
      FIds->Define(entry.Name, uint32_t(i), entry.Value);
    else
      FIds->NameToColor(entry.Name);  // known by name, painting as the placeholder
  }
}

void TSkinColorTable::Load(std::string_view definitionText, std::string_view settingsText) {
  TSafeIniFile definition, settings;
  TMemoryStream definitionStream{std::string(definitionText)}, settingsStream{std::string(settingsText)};
  definition.LoadFromStream(definitionStream);
  settings.LoadFromStream(settingsStream);
  Rebuild(ColorSections(definition), settings);
}

void TSkinColorTable::Clear() {
  std::lock_guard lock(FLock);
  FEntries.clear();
  FByName.clear();
  FIds->Reset();
}

void TSkinColorTable::AddSectionLocked(const std::string& section, const std::vector<std::string>& lines,
                                       TColorReading reading) {
  // This first pass finds the section's own "type", where the last one wins, so the reading
  // applies even to colours listed before it.
  std::string key, text;
  for (const std::string& line : lines) {
    if (SplitLine(line, key, text) && SameName(key, "type")) reading = ReadingOf(text, reading);
  }
  for (const std::string& line : lines) {
    // "type" and "class" describe the section and never become colours; values ParseColorValue
    // rejects are dropped.
    if (!SplitLine(line, key, text) || SameName(key, "type") || SameName(key, "class")) continue;
    if (std::optional<TColorValue> value = ParseColorValue(text, reading))
      AddLocked(section + "." + key, *value);
  }
}

void TSkinColorTable::AddLocked(const std::string& name, const TColorValue& value) {
  const TState state = value.Reference.empty() ? csResolved : csPending;
  // try_emplace inserts the next free position only for a new name. A redefinition keeps its old
  // position and id but takes the new value, reference and state.
  auto [it, added] = FByName.try_emplace(Folded(name), FEntries.size());
  if (!added) {
    FEntries[it->second] = TColorEntry{name, value.Color, value.Reference, state};
    return;
  }
  // At the cap the map entry just made is removed again, so FByName never points past FEntries.
  if (FEntries.size() >= MaxColors) {
    FByName.erase(it);
    return;
  }
  FEntries.push_back(TColorEntry{name, value.Color, value.Reference, state});
}

// Gives the same result as resolving in passes until a pass resolves nothing, in one walk: each
// pending reference is followed to the colour it ends at, and the whole chain takes that value;
// a chain that meets a missing name or runs into itself stays unresolved.
void TSkinColorTable::ResolveReferencesLocked() {
  std::vector<size_t> chain;
  for (size_t start = 0; start < FEntries.size(); ++start) {
    chain.clear();
    size_t at = start;
    TState end = csUnresolved;
    TColor value = 0;
    while (true) {
      TColorEntry& entry = FEntries[at];
      if (entry.State == csResolved) {
        end = csResolved;
        value = entry.Value;
        break;
      }
      // Example: a refers to b, b refers to c, and c is resolved to V. a and b are marked
      // visiting, the walk stops at c, and both take V. With a to b to a, the walk meets a
      // visiting entry and both end csUnresolved; later walks that reach them stop at once.
      if (entry.State != csPending) break;  // visiting (a cycle) or already unresolved
      entry.State = csVisiting;
      chain.push_back(at);
      auto target = FByName.find(Folded(entry.Reference));
      if (target == FByName.end()) break;
      at = target->second;
    }
    // Giving the whole chain its final state means each entry is walked at most once over the
    // outer loop.
    for (size_t i : chain) {
      FEntries[i].State = end;
      if (end == csResolved) FEntries[i].Value = value;
    }
  }
}

const TSkinColorTable::TColorEntry* TSkinColorTable::FindLocked(std::string_view name) const {
  auto it = FByName.find(Folded(name));
  return it == FByName.end() ? nullptr : &FEntries[it->second];
}

bool TSkinColorTable::Find(std::string_view name, TColor& value) const {
  std::lock_guard lock(FLock);
  const TColorEntry* entry = FindLocked(name);
  // Pending or unresolved names report as missing here, though the id map still knows them by
  // name.
  if (!entry || entry->State != csResolved) return false;
  value = entry->Value;
  return true;
}

std::vector<std::string> TSkinColorTable::ColorNames() const {
  std::lock_guard lock(FLock);
  std::vector<std::string> names;
  for (const TColorEntry& entry : FEntries) {
    if (entry.State == csResolved) names.push_back(entry.Name);
  }
  // The standard identifiers follow the table names even when a table name repeats one.
  ForEachColorIdent([&names](const char* ident, TColor) { names.emplace_back(ident); });
  return names;
}

size_t TSkinColorTable::Count() const {
  std::lock_guard lock(FLock);
  return FEntries.size();
}
