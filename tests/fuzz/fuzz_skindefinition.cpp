// The skin definition reader on arbitrary bytes: the input is split at "\n--\n" into the public
// main.ini, a further public ".ini" file, the skin's main.ini and its color_setting.ini of two
// folder packages, and the whole reload runs over them. It must end within its bounds, and
// every colour it lists must be one it can resolve.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"

namespace {

std::string GRoot;

void RemoveRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(GRoot, ignored);
}

// A private folder holding the packages "public" and "black", removed at exit.
void MakeRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvb-fuzz-skin-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  GRoot = pattern;
  std::filesystem::create_directories(GRoot + "/public");
  std::filesystem::create_directories(GRoot + "/black");
  std::atexit(RemoveRoot);
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(GRoot + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSkinRegistry registry;
  static TSkinDefinition definition(registry);
  if (GRoot.empty()) {
    MakeRoot();
    registry.RegisterPackage(GRoot + "/public", true);
    registry.RegisterPackage(GRoot + "/black", false);
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* const files[] = {"public/main.ini", "public/more.ini", "black/main.ini",
                               "black/color_setting.ini"};
  size_t start = 0;
  for (const char* file : files) {
    size_t end = input.find("\n--\n", start);
    if (end == std::string::npos) end = input.size();
    Write(file, start < input.size() ? input.substr(start, end - start) : std::string());
    start = end + 4;
  }

  definition.Reload();
  if (definition.Classes().SectionCount() > TSkinDefinition::MaxSections) std::abort();
  static const size_t standard = [] {
    size_t count = 0;
    ForEachColorIdent([&count](const char*, TColor) { ++count; });
    return count;
  }();
  TColor value = 0;
  const std::vector<std::string> names = definition.Colors().ColorNames();
  if (names.size() < standard) std::abort();
  for (size_t i = 0; i + standard < names.size(); ++i)
    if (!definition.Colors().Find(names[i], value)) std::abort();
  size_t cursor = 0, found = 0;
  TSkinDefinition::TFoundSection section;
  while (definition.FindSectionByClass("", cursor, section)) ++found;
  if (found != definition.Classes().SectionCount()) std::abort();
  return 0;
}
