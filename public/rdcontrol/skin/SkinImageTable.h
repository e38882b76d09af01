#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSkinClassTable;

// The skin's named images: every section of class "image", with its inherited lines, under its
// name enclosed in "[" and "]" (the form a skin image's "imgname" uses to refer to one). Names
// compare exactly, as the graphic cache does. The table has its own lock.
class TSkinImageTable {
 public:
  TSkinImageTable() = default;
  TSkinImageTable(const TSkinImageTable&) = delete;
  TSkinImageTable& operator=(const TSkinImageTable&) = delete;

  void Rebuild(const TSkinClassTable& classes);
  void Clear();
  // The attribute lines of "[name]"; false when the skin defines no such image.
  bool Find(std::string_view bracketedName, std::vector<std::string>& lines) const;
  size_t Count() const;

 private:
  mutable std::mutex FLock;
  std::unordered_map<std::string, std::vector<std::string>> FImages;
};
