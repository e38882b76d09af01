#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/IniHashedStringList.h"

class TPersistent;
class TStringList;

// The values of one skin section: "key=value" lines in file order, with a hashed name index
// (rebuilt lazily after a change; names fold letter case unless the list is case-sensitive) and
// a link to a parent section whose values it inherits. A lookup searches the own lines, then
// the parent's, then the parent's parent; the nearest definition of a key wins. Parent chains
// come from skin files, so every walk stops at a section it has seen (a hostile "a -> b -> a"
// ends, it does not loop).
//
// A line may carry an object. A list that owns its objects refuses to take lines with objects
// from another list (TAssertionFailed "not support strings contain object!!!"): it would own
// what another list owns.
// A broken promise between parts of the library, named with the source it comes from.
class EAssertionFailed : public std::logic_error {
 public:
  EAssertionFailed(const std::string& message, const std::string& source)
      : std::logic_error(message + " (" + source + ")"), Source(source) {}
  std::string Source;
};

class TRdValueStrings {
 public:
  static constexpr std::string_view NoObjectsMessage = "not support strings contain object!!!";

  explicit TRdValueStrings(bool ownsObjects = false, bool caseSensitive = false);
  TRdValueStrings(const TRdValueStrings&) = delete;
  TRdValueStrings& operator=(const TRdValueStrings&) = delete;

  int Count() const { return FLines.Count(); }
  const std::string& Strings(int index) const { return FLines.Strings(index); }
  std::string Names(int index) const { return FLines.Names(index); }
  std::string ValueFromIndex(int index) const { return FLines.ValueFromIndex(index); }
  TPersistent* Objects(int index) const { return FObjects[size_t(index)].get(); }
  bool OwnsObjects() const { return FOwnsObjects; }
  std::vector<std::string> Lines() const;

  void Add(const std::string& line) { AddObject(line, nullptr); }
  void AddObject(const std::string& line, std::shared_ptr<TPersistent> object);
  void Clear();
  // Writes key=value over the own line of that key, or appends it.
  void SetValue(const std::string& key, const std::string& value);
  // Replaces the lines (and objects) with those of source; its parent link is not copied.
  void Assign(const TRdValueStrings& source);

  // The own line of key, or -1.
  int IndexOfName(const std::string& key) const { return FLines.IndexOfName(key); }
  // The value of key from the own lines or the nearest parent that has it.
  bool FindValue(const std::string& key, std::string& value) const;
  std::string Values(const std::string& key) const;

  TRdValueStrings* Parent() const { return FParent; }
  // A list is never its own parent: setting itself clears the link.
  void SetParent(TRdValueStrings* parent) { FParent = parent == this ? nullptr : parent; }

  // The own lines, then every inherited line whose key is not there yet (nearest wins).
  std::vector<std::string> MergedLines() const;
  void CopyTo(TStringList& target) const;

 private:
  TIniHashedStringList FLines;
  std::vector<std::shared_ptr<TPersistent>> FObjects;  // one per line, mostly null
  bool FOwnsObjects;
  TRdValueStrings* FParent{nullptr};  // not owned: a section of the same table
};
