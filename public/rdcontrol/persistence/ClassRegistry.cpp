/*
 * Keeps one process-wide map from lower-cased class names to class descriptions; Register fills
 * it, Find and All read it, and the stored pointers must stay valid for as long as the registry is
 * used.
 */
#include "public/rdcontrol/persistence/ClassRegistry.h"

#include <map>
#include <mutex>
#include <string>

#include "public/rdcontrol/persistence/ClassInfo.h"

namespace {

std::string Key(std::string_view name) {
  std::string k(name);
  for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

struct TRegistry {
  std::map<std::string, const TClassInfo*> Classes;
};

TRegistry& Registry() {
  // NOTE: deliberately never freed, so that no process-exit destructor order matters.
  static auto* registry = new TRegistry;
  return *registry;
}

void Add(TRegistry& r, const TClassInfo& info) {
  // A later registration of the same name, in any letter case, replaces the earlier entry.
  r.Classes[Key(info.Name())] = &info;
}

}  // namespace

void TClassRegistry::Register(const TClassInfo& info) {
  Add(Registry(), info);
}

const TClassInfo* TClassRegistry::Find(std::string_view name) {
  auto& classes = Registry().Classes;
  auto it = classes.find(Key(name));
  return it == classes.end() ? nullptr : it->second;
}

std::vector<const TClassInfo*> TClassRegistry::All() {
  std::vector<const TClassInfo*> out;
  // The map is ordered by its lower-cased key, so the list comes back sorted by name regardless of
  // case.
  for (const auto& [k, v] : Registry().Classes) out.push_back(v);
  return out;
}
