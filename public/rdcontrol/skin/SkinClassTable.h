#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "public/rdcontrol/skin/RdValueStrings.h"

// The skin definition's sections filed by class: the value of a section's "class" key (empty
// when it has none), then the section name; both compare without letter case. A section filed
// again merges into the one there: each key is written over or appended, so later files
// override earlier keys. Sections keep the order they were first filed in.
//
// The table has its own lock, taken by every method; a pointer from Find stays valid until the
// next Clear.
class TSkinClassTable {
 public:
  TSkinClassTable() = default;
  TSkinClassTable(const TSkinClassTable&) = delete;
  TSkinClassTable& operator=(const TSkinClassTable&) = delete;

  void Clear();
  void Merge(const std::string& className, const std::string& section, const std::vector<std::string>& lines);
  // Links each section whose "parent" names another section of its class to that section; a
  // section naming itself, or a missing one, gets no parent.
  void ResolveParents();

  // The section, or null.
  const TRdValueStrings* Find(std::string_view className, std::string_view section) const;
  // The section's own and inherited lines (nearest wins); false when there is no such section.
  bool MergedLines(std::string_view className, std::string_view section,
                   std::vector<std::string>& lines) const;
  // The sections of a class in filing order, with their names as first filed.
  std::vector<std::pair<std::string, const TRdValueStrings*>> Sections(std::string_view className) const;
  size_t ClassCount() const;

  std::mutex& Lock() const { return FLock; }

 private:
  struct TClass {
    std::vector<std::pair<std::string, std::unique_ptr<TRdValueStrings>>> Sections;
    std::unordered_map<std::string, size_t> ByName;  // folded name -> position
  };
  const TClass* FindClassLocked(std::string_view className) const;
  const TRdValueStrings* FindLocked(std::string_view className, std::string_view section) const;

  mutable std::mutex FLock;
  std::unordered_map<std::string, TClass> FClasses;  // folded class name
};
