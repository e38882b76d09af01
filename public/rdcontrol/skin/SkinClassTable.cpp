/*
 * Files skin-definition sections under a folded class name and a folded section name. Each class
 * keeps its sections in a vector in filing order, plus a map from folded name to vector position.
 * Merge fills the table, ResolveParents links sections through their "parent" key, and the lookups
 * hand out pointers into the owned value lists. Every public method takes the one table lock; the
 * *Locked helpers expect it to be held already.
 */
#include "public/rdcontrol/skin/SkinClassTable.h"

namespace {

// Folds ASCII A-Z only, so "Button" and "BUTTON" file together while every other byte compares as
// it is.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

void TSkinClassTable::Clear() {
  std::lock_guard<std::mutex> lock(FLock);
  FClasses.clear();
}

void TSkinClassTable::Merge(const std::string& className, const std::string& section,
                            const std::vector<std::string>& lines) {
  std::lock_guard<std::mutex> lock(FLock);
  // operator[] creates an empty class on first use, so merging into an unknown class never fails.
  TClass& cls = FClasses[Folded(className)];
  const std::string key = Folded(section);
  auto found = cls.ByName.find(key);
  if (found == cls.ByName.end()) {
    auto values = std::make_unique<TRdValueStrings>();
    for (const std::string& line : lines) values->Add(line);
    // The position is taken before the append, so it is the index the new section lands at: with
    // two sections already filed it records 2.
    cls.ByName.emplace(key, cls.Sections.size());
    cls.Sections.emplace_back(section, std::move(values));
    return;
  }
  // For an existing section, a line with a key replaces that key's value or adds it through
  // SetValue. A line with no "=", or one starting with "=", is appended as it stands.
  TRdValueStrings& values = *cls.Sections[found->second].second;
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0)
      values.Add(line);
    else
      values.SetValue(line.substr(0, eq), line.substr(eq + 1));
  }
}

// Runs after all merges, so a parent filed later than its child is found too.
void TSkinClassTable::ResolveParents() {
  std::lock_guard<std::mutex> lock(FLock);
  for (auto& [name, cls] : FClasses) {
    for (auto& [section, values] : cls.Sections) {
      const std::string parent = values->Values("parent");
      // The parent is looked up only in the child's own class; an empty or unknown name clears any
      // earlier link.
      auto found = parent.empty() ? cls.ByName.end() : cls.ByName.find(Folded(parent));
      values->SetParent(found == cls.ByName.end() ? nullptr : cls.Sections[found->second].second.get());
    }
  }
}

// The caller holds FLock; the pointer refers into FClasses and so lives until Clear.
const TSkinClassTable::TClass* TSkinClassTable::FindClassLocked(std::string_view className) const {
  auto found = FClasses.find(Folded(className));
  return found == FClasses.end() ? nullptr : &found->second;
}

const TRdValueStrings* TSkinClassTable::FindLocked(std::string_view className,
                                                   std::string_view section) const {
  const TClass* cls = FindClassLocked(className);
  if (!cls) return nullptr;
  auto found = cls->ByName.find(Folded(section));
  return found == cls->ByName.end() ? nullptr : cls->Sections[found->second].second.get();
}

const TRdValueStrings* TSkinClassTable::Find(std::string_view className, std::string_view section) const {
  std::lock_guard<std::mutex> lock(FLock);
  return FindLocked(className, section);
}

bool TSkinClassTable::MergedLines(std::string_view className, std::string_view section,
                                  std::vector<std::string>& lines) const {
  std::lock_guard<std::mutex> lock(FLock);
  const TRdValueStrings* values = FindLocked(className, section);
  if (!values) return false;
  // The copy is made under the lock, so lines stays valid whatever later happens to the table.
  lines = values->MergedLines();
  return true;
}

std::vector<std::pair<std::string, const TRdValueStrings*>> TSkinClassTable::Sections(
    std::string_view className) const {
  std::lock_guard<std::mutex> lock(FLock);
  std::vector<std::pair<std::string, const TRdValueStrings*>> out;
  if (const TClass* cls = FindClassLocked(className))
    for (const auto& [name, values] : cls->Sections) out.emplace_back(name, values.get());
  return out;
}

size_t TSkinClassTable::ClassCount() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FClasses.size();
}
