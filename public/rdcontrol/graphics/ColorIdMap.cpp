/*
 * Maps colour ids to a name, a table index and a current value in an open-addressed bucket array,
 * with the names in a separate vector that entries reach by position. Each public method takes
 * FLock and then calls the Locked helpers, which assume it is held; SlotOf does the probing for
 * both lookup and insertion. Entries are never removed: Reset turns them into placeholders, so ids
 * handed out earlier stay known and keep their names.
 */
#include "public/rdcontrol/graphics/ColorIdMap.h"

#include "public/rdcontrol/graphics/ColorValue.h"

TColorIdMap::TColorIdMap() : FBuckets(InitialBuckets, TEntry{0, 0, EmptyIndex, 0}) {
  // No lock is taken because no other thread can reach the object during construction.
  ResetLocked();
}

TColorIdMap& TColorIdMap::Process() {
  static TColorIdMap& map = []() -> TColorIdMap& {
    static TColorIdMap instance;
    // The function-local static makes this run once, even with several threads, so the resolver is
    // installed once and refers to the static instance.
    SetColorIdResolver([](TColor id, TColor& value) { return instance.Resolve(id, value); });
    return instance;
  }();
  return map;
}

void TColorIdMap::Reset() {
  std::lock_guard lock(FLock);
  ResetLocked();
}

void TColorIdMap::ResetLocked() {
  for (TEntry& entry : FBuckets) {
    if (entry.Index == EmptyIndex) continue;
    entry.Value = clUnresolvedColor;
    // Buckets and names are kept, so FNames never shrinks and an id handed out earlier still maps
    // to its name.
    entry.Index = PlaceholderIndex;
  }
  ForEachColorIdent([this](const char* ident, TColor color) {
    // Each standard identifier is entered twice, under the id of its name and under its own value,
    // so ColorToName also finds the name of a standard colour value.
    for (TColor key : {ColorIdOfName(ident), color}) {
      TEntry& entry = EnterLocked(key, ident);
      entry.Value = color;
      entry.Index = StandardIndex;
    }
  });
}

// The bucket that holds id, or the free bucket where it would go.
template <class TBuckets>
auto& TColorIdMap::SlotOf(TBuckets& buckets, TColor id) {
  const size_t mask = buckets.size() - 1;
  // The bucket count is a power of two (512, then doubled), so the mask replaces a modulo; growth
  // keeps at least half the buckets free, so the probe always ends.
  for (size_t at = id & mask;; at = (at + 1) & mask) {
    auto& entry = buckets[at];
    if (entry.Index == EmptyIndex || entry.Id == id) return entry;
  }
}

const TColorIdMap::TEntry* TColorIdMap::FindLocked(TColor id) const {
  const TEntry& entry = SlotOf(FBuckets, id);
  return entry.Index == EmptyIndex ? nullptr : &entry;
}

TColorIdMap::TEntry& TColorIdMap::EnterLocked(TColor id, std::string_view name) {
  TEntry* slot = &SlotOf(FBuckets, id);
  if (slot->Index != EmptyIndex) return *slot;
  // Grows before the entry that would fill more than half the buckets; with 512 buckets this
  // happens when the 257th name is added.
  if ((FNames.size() + 1) * 2 > FBuckets.size()) {
    std::vector<TEntry> old(FBuckets.size() * 2, TEntry{0, 0, EmptyIndex, 0});
    old.swap(FBuckets);
    for (const TEntry& entry : old) {
      if (entry.Index != EmptyIndex) SlotOf(FBuckets, entry.Id) = entry;
    }
    // The old pointer refers to storage now held by old, which is freed at the end of the block,
    // so the slot is looked up again in the new buckets.
    slot = &SlotOf(FBuckets, id);
  }
  *slot = TEntry{id, clUnresolvedColor, PlaceholderIndex, uint32_t(FNames.size())};
  FNames.emplace_back(name);
  return *slot;
}

TColor TColorIdMap::NameToColor(std::string_view name) {
  if (std::optional<TColor> value = DecimalColor(name)) return *value;
  const TColor id = ColorIdOfName(name);
  std::lock_guard lock(FLock);
  // The stored name keeps the spelling of the first call for this id, while the id itself ignores
  // A-Z case.
  EnterLocked(id, name);
  return id;
}

void TColorIdMap::Define(std::string_view name, uint32_t index, TColor value) {
  const TColor id = ColorIdOfName(name);
  std::lock_guard lock(FLock);
  TEntry& entry = EnterLocked(id, name);
  entry.Value = value;
  entry.Index = index;
}

bool TColorIdMap::Resolve(TColor id, TColor& value) const {
  std::lock_guard lock(FLock);
  const TEntry* entry = FindLocked(id);
  // A placeholder answers false, so ColorToRGB paints clUnresolvedColor and ResolveColorId returns
  // the id unchanged.
  if (!entry || entry->Index == PlaceholderIndex) return false;
  value = entry->Value;
  return true;
}

bool TColorIdMap::ColorToName(TColor color, std::string& name) const {
  std::lock_guard lock(FLock);
  const TEntry* entry = FindLocked(color);
  // Placeholders still carry a name, so they are found here.
  if (!entry) return false;
  name = FNames[entry->NameAt];
  return true;
}

size_t TColorIdMap::Count() const {
  std::lock_guard lock(FLock);
  return FNames.size();
}

size_t TColorIdMap::BucketCount() const {
  std::lock_guard lock(FLock);
  return FBuckets.size();
}
