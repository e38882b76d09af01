/*
 * Builds a class's full property list and a case-insensitive lookup index once, in the
 * constructor, and answers ancestry and property queries by walking the parent chain or the index.
 */
#include "public/rdcontrol/persistence/ClassInfo.h"

#include "platform/TextCodec.h"

namespace {
std::string IndexKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, TFactory factory,
                       std::vector<TPropInfo> own)
    : FName(std::move(name)), FParent(parent), FFactory(std::move(factory)), FOwn(std::move(own)) {
  // FAll holds pointers into the FOwn vectors of this class and its ancestors, so FOwn must not
  // change after construction. Starting from the parent's list keeps base properties first: a base
  // with Name, Tag plus own Tag, Color gives Name, own Tag, Color.
  if (FParent) FAll = FParent->FAll;
  for (const TPropInfo& p : FOwn) {
    bool replaced = false;
    for (const TPropInfo*& inherited : FAll) {
      if (SameText(inherited->Name, p.Name)) {
        inherited = &p;
        replaced = true;
        break;
      }
    }
    if (!replaced) FAll.push_back(&p);
  }
  for (const TPropInfo* p : FAll) FIndex[IndexKey(p->Name)] = p;
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (SameText(c->FName, std::string(className))) return true;
  return false;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  auto it = FIndex.find(IndexKey(name));
  return it == FIndex.end() ? nullptr : it->second;
}
