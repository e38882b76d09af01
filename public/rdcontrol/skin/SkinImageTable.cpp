/*
 * Maps "[section name]" to the merged lines, own and inherited, of each image-class section.
 * Rebuild builds the new map without the lock and swaps it in under the lock, so a concurrent Find
 * sees either the old table or the new one whole.
 */
#include "public/rdcontrol/skin/SkinImageTable.h"

#include "public/rdcontrol/skin/SkinClassTable.h"

void TSkinImageTable::Rebuild(const TSkinClassTable& classes) {
  std::unordered_map<std::string, std::vector<std::string>> images;
  for (const auto& [name, values] : classes.Sections("image"))
    images["[" + name + "]"] = values->MergedLines();
  std::lock_guard<std::mutex> lock(FLock);
  FImages = std::move(images);
}

void TSkinImageTable::Clear() {
  std::lock_guard<std::mutex> lock(FLock);
  FImages.clear();
}

bool TSkinImageTable::Find(std::string_view bracketedName, std::vector<std::string>& lines) const {
  std::lock_guard<std::mutex> lock(FLock);
  auto found = FImages.find(std::string(bracketedName));
  if (found == FImages.end()) return false;
  // Copied under the lock, so the caller's lines outlive any later rebuild.
  lines = found->second;
  return true;
}

size_t TSkinImageTable::Count() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FImages.size();
}
