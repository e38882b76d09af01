/*
 * Keeps a skin section's key=value lines beside one object slot per line, and resolves keys
 * through a chain of parent sections. FindValue, Values, MergedLines and CopyTo walk FParent and
 * record each visited list in a set, so a chain that returns to a list it has seen stops.
 * AddObject, Clear and Assign keep lines and objects in step, index for index.
 */
#include "public/rdcontrol/skin/RdValueStrings.h"

#include <unordered_set>

#include "public/rdcontrol/persistence/StringList.h"

TRdValueStrings::TRdValueStrings(bool ownsObjects, bool caseSensitive)
    : FLines(caseSensitive), FOwnsObjects(ownsObjects) {}

std::vector<std::string> TRdValueStrings::Lines() const {
  std::vector<std::string> out;
  out.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) out.push_back(Strings(i));
  return out;
}

// Every addition comes through here, so FObjects keeps exactly one entry per line; Add passes
// null.
void TRdValueStrings::AddObject(const std::string& line, std::shared_ptr<TPersistent> object) {
  FLines.Add(line);
  FObjects.push_back(std::move(object));
}

void TRdValueStrings::Clear() {
  FLines.Clear();
  FObjects.clear();
}

// Only the own lines are searched, so a key that only a parent defines gets a new own line, which
// then shadows the parent's.
void TRdValueStrings::SetValue(const std::string& key, const std::string& value) {
  const int at = IndexOfName(key);
  if (at >= 0)
    FLines.Put(at, key + "=" + value);
  else
    Add(key + "=" + value);
}

void TRdValueStrings::Assign(const TRdValueStrings& source) {
  if (&source == this) return;
  // The check runs before Clear, so an owning list that refuses the source keeps its old lines.
  if (FOwnsObjects) {
    for (const auto& object : source.FObjects)
      if (object) throw EAssertionFailed(std::string(NoObjectsMessage), "public\\rdcontrol\\PWebRes");
  }
  Clear();
  for (int i = 0; i < source.Count(); ++i) AddObject(source.Strings(i), source.FObjects[size_t(i)]);
}

bool TRdValueStrings::FindValue(const std::string& key, std::string& value) const {
  std::unordered_set<const TRdValueStrings*> seen;
  // insert(...).second is false for a list already visited, which ends the walk; a null parent
  // ends it too.
  for (const TRdValueStrings* list = this; list && seen.insert(list).second; list = list->FParent) {
    const int at = list->IndexOfName(key);
    if (at >= 0) {
      value = list->ValueFromIndex(at);
      return true;
    }
  }
  return false;
}

// Empty both when the key is found nowhere and when its value is empty.
std::string TRdValueStrings::Values(const std::string& key) const {
  std::string value;
  FindValue(key, value);
  return value;
}

std::vector<std::string> TRdValueStrings::MergedLines() const {
  std::vector<std::string> out = Lines();
  // Keys already given, folded as the own list folds them: a parent line adds only a new key.
  TIniHashedStringList given(false);
  for (const std::string& line : out) given.Add(line);
  // This list is seeded as seen, so a parent chain leading back here adds none of its lines again.
  std::unordered_set<const TRdValueStrings*> seen{this};
  for (const TRdValueStrings* list = FParent; list && seen.insert(list).second; list = list->FParent) {
    for (int i = 0; i < list->Count(); ++i) {
      const std::string key = list->Names(i);
      if (key.empty() || given.IndexOfName(key) >= 0) continue;
      // A line taken from a parent joins given, so a farther ancestor's line with the same key is
      // skipped and the nearest definition wins.
      given.Add(list->Strings(i));
      out.push_back(list->Strings(i));
    }
  }
  return out;
}

void TRdValueStrings::CopyTo(TStringList& target) const {
  target.SetLines(MergedLines());
}
