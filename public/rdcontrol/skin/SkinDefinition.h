#pragma once
#include "public/rdcontrol/skin/SkinClassTable.h"
#include "public/rdcontrol/skin/SkinColorTable.h"
#include "public/rdcontrol/skin/SkinImageTable.h"

class TSkinRegistry;

// The skin definition built from the registered packages: the sections by class, the named
// colours and the named images. One definition serves the process (Global(), built from the
// global registry); tests make their own over their own registry.
class TSkinDefinition {
 public:
  explicit TSkinDefinition(TSkinRegistry& registry, TColorIdMap& ids = TColorIdMap::Process());
  TSkinDefinition(const TSkinDefinition&) = delete;
  TSkinDefinition& operator=(const TSkinDefinition&) = delete;

  static TSkinDefinition& Global();

  // Rebuilds every table from the registry's packages.
  void Reload();
  // Empties every table and resets the colour ids (the registry's unload with reset).
  void Clear();

  const TSkinClassTable& Classes() const { return FClasses; }
  const TSkinColorTable& Colors() const { return FColors; }
  const TSkinImageTable& Images() const { return FImages; }

 private:
  TSkinRegistry* FRegistry;  // not owned
  TSkinClassTable FClasses;
  TSkinColorTable FColors;
  TSkinImageTable FImages;
};
