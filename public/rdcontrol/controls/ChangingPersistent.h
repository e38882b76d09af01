#pragma once
#include <functional>

#include "public/rdcontrol/persistence/Persistent.h"

// A property object that tells its owner about every change of one of its values.
class TChangingPersistent : public TPersistent {
 public:
  // Sets a field; calls OnChange when the value differs.
  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  // After fields were written directly.
  void Changed() {
    if (OnChange) OnChange();
  }

  std::function<void()> OnChange;
};
