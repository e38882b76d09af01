#include "public/rdcontrol/skin/SkinDefinition.h"

#include "public/rdcontrol/skin/SkinRegistry.h"

TSkinDefinition::TSkinDefinition(TSkinRegistry& registry, TColorIdMap& ids)
    : FRegistry(&registry), FColors(ids) {}

TSkinDefinition& TSkinDefinition::Global() {
  static TSkinDefinition instance(TSkinRegistry::Global());
  return instance;
}

void TSkinDefinition::Reload() {}

void TSkinDefinition::Clear() {
  FClasses.Clear();
  FColors.Clear();
  FImages.Clear();
}
