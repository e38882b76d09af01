#pragma once
#include <string_view>
#include <vector>

class TClassInfo;

// Class name -> class information, for creating the components a description names. The
// classes of the rooms above register themselves here (the controls through
// RegisterControlClasses, which every form calls when it is created); other classes register
// themselves with a static TClassRegistration.
class TClassRegistry {
 public:
  static void Register(const TClassInfo& info);
  // Letter case ignored; null when no class has that name.
  static const TClassInfo* Find(std::string_view name);
  static std::vector<const TClassInfo*> All();
};

struct TClassRegistration {
  explicit TClassRegistration(const TClassInfo& info) { TClassRegistry::Register(info); }
};
