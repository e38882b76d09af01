/*
 * Acquire grants a lock only when its name is absent from the shared held set, including names
 * marked as held elsewhere; destroying the granted lock erases the name again.
 */
#include "platform/fake/FakeInstanceLocks.h"

namespace {

class TFakeNamedLock : public TNamedLock {
 public:
  TFakeNamedLock(std::shared_ptr<std::set<std::string>> held, std::string name)
      : FHeld(std::move(held)), FName(std::move(name)) {}
  ~TFakeNamedLock() override { FHeld->erase(FName); }

 private:
  // Shared with the locks object, so the set stays alive even if a lock outlives it.
  std::shared_ptr<std::set<std::string>> FHeld;
  std::string FName;
};

}  // namespace

// Names are compared exactly, as Windows compares mutex names.
std::unique_ptr<TNamedLock> TFakeInstanceLocks::Acquire(const std::string& name) {
  if (!FHeld->insert(name).second) return nullptr;
  return std::make_unique<TFakeNamedLock>(FHeld, name);
}
