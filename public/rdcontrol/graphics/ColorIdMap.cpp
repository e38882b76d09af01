#include "public/rdcontrol/graphics/ColorIdMap.h"

#include <charconv>

namespace {

bool IsDecimal(std::string_view s, TColor& value) {
  int64_t n = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, n);
  if (s.empty() || ec != std::errc() || ptr != end || n < INT32_MIN || n > int64_t(UINT32_MAX)) return false;
  value = TColor(uint32_t(n));
  return true;
}

}  // namespace

TColorIdMap::TColorIdMap() : FBuckets(InitialBuckets, -1) {
  ResetLocked();
}

TColorIdMap& TColorIdMap::Process() {
  static TColorIdMap& map = []() -> TColorIdMap& {
    static TColorIdMap instance;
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
  for (TEntry& entry : FEntries) {
    entry.Value = clUnresolvedColor;
    entry.Index = PlaceholderIndex;
  }
  ForEachColorIdent([this](const char* ident, TColor color) {
    for (TColor key : {ColorIdOfName(ident), color}) {
      TEntry& entry = EnterLocked(key, ident);
      entry.Value = color;
      entry.Index = StandardIndex;
    }
  });
}

const TColorIdMap::TEntry* TColorIdMap::FindLocked(TColor id) const {
  for (int32_t i = FBuckets[id & (FBuckets.size() - 1)]; i >= 0; i = FEntries[size_t(i)].Next) {
    if (FEntries[size_t(i)].Id == id) return &FEntries[size_t(i)];
  }
  return nullptr;
}

TColorIdMap::TEntry& TColorIdMap::EnterLocked(TColor id, std::string_view name) {
  if (const TEntry* found = FindLocked(id)) return const_cast<TEntry&>(*found);
  if (FEntries.size() >= FBuckets.size()) {
    FBuckets.assign(FBuckets.size() * 2, -1);
    for (size_t i = 0; i < FEntries.size(); ++i) {
      int32_t& head = FBuckets[FEntries[i].Id & (FBuckets.size() - 1)];
      FEntries[i].Next = head;
      head = int32_t(i);
    }
  }
  int32_t& head = FBuckets[id & (FBuckets.size() - 1)];
  FEntries.push_back(TEntry{id, clUnresolvedColor, PlaceholderIndex, head});
  FNames.emplace_back(name);
  head = int32_t(FEntries.size() - 1);
  return FEntries.back();
}

TColor TColorIdMap::NameToColor(std::string_view name) {
  TColor value;
  if (IsDecimal(name, value)) return value;
  const TColor id = ColorIdOfName(name);
  std::lock_guard lock(FLock);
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
  if (!entry || entry->Index == PlaceholderIndex) return false;
  value = entry->Value;
  return true;
}

bool TColorIdMap::ColorToName(TColor color, std::string& name) const {
  std::lock_guard lock(FLock);
  const TEntry* entry = FindLocked(color);
  if (!entry) return false;
  name = FNames[size_t(entry - FEntries.data())];
  return true;
}

size_t TColorIdMap::Count() const {
  std::lock_guard lock(FLock);
  return FEntries.size();
}

size_t TColorIdMap::BucketCount() const {
  std::lock_guard lock(FLock);
  return FBuckets.size();
}
