#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "public/rdcontrol/graphics/Colors.h"

// The named-colour id map: colour id (ColorIdOfName) -> {name, index in the skin's colour table,
// current value}. Controls store colour ids; painting resolves them here (the process map is the
// ColorToRGB resolver), so a skin switch changes what they paint without touching the controls.
// An id that no skin defines is kept as a placeholder that paints as clUnresolvedColor, so that
// a later skin can still supply it. Hashed in buckets (512 to start with, doubled whenever half
// of them are taken, so a lookup stays flat however many colours a skin defines).
// Every operation takes the map's own lock.
class TColorIdMap {
 public:
  // Index marks of entries that are not colours of the skin's table.
  static constexpr uint32_t PlaceholderIndex = UINT32_MAX;
  static constexpr uint32_t StandardIndex = UINT32_MAX - 1;
  static constexpr size_t InitialBuckets = 512;

  TColorIdMap();  // reset
  TColorIdMap(const TColorIdMap&) = delete;
  TColorIdMap& operator=(const TColorIdMap&) = delete;

  // The process's map, reset and installed as the colour id resolver on first use.
  static TColorIdMap& Process();

  // Every entry becomes a placeholder; then the platform's standard colour identifiers are
  // entered under the id of their name and under their own value.
  void Reset();
  // A decimal number is the colour itself; any other text gives its colour id, entered as a
  // placeholder when the map does not know it yet.
  TColor NameToColor(std::string_view name);
  // Enters (or updates) the colour name with its value and its index in the colour table.
  void Define(std::string_view name, uint32_t index, TColor value);
  // The current value of a known, non-placeholder colour id.
  bool Resolve(TColor id, TColor& value) const;
  // The name an id or a standard colour value was entered under.
  bool ColorToName(TColor color, std::string& name) const;

  size_t Count() const;
  size_t BucketCount() const;

 private:
  // One bucket: lookups read only these 16 bytes, in one place; the names lie apart in FNames.
  struct TEntry {
    TColor Id;
    TColor Value;
    uint32_t Index;   // index in the colour table, or one of the marks; EmptyIndex: a free bucket
    uint32_t NameAt;  // position in FNames
  };
  static constexpr uint32_t EmptyIndex = UINT32_MAX - 2;

  template <class TBuckets>
  static auto& SlotOf(TBuckets& buckets, TColor id);
  const TEntry* FindLocked(TColor id) const;
  TEntry& EnterLocked(TColor id, std::string_view name);
  void ResetLocked();

  mutable std::mutex FLock;
  std::vector<TEntry> FBuckets;  // open addressing: a colliding id takes the next free bucket
  std::vector<std::string> FNames;
};
