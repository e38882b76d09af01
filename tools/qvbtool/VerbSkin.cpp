#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/ColorIdMap.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinPackage.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "public/rdcontrol/skin/ZipArchive.h"
#include "tools/qvbtool/Verb.h"

// qvbtool skin pack DIR OUT.rcc — a skin package (zip archive) of the files below DIR, in name
//   order, written atomically.
// qvbtool skin list PACKAGE [FOLDER] — the sub-folders (with a trailing '/') and files of a
//   package's folder, one a line.
// qvbtool skin cat PACKAGE PATH — the bytes of one resource on standard output.
// qvbtool skin colors PACKAGE... — registers the packages (one named "public" as the public
//   package, at most one other as the skin), loads the skin definition and prints every colour
//   name with the value it paints as, "name=0xBBGGRR".

namespace {

int Fail(const std::string& message) {
  std::cerr << "qvbtool: skin: " << message << "\n";
  return 1;
}

// Every file below folder as (relative name, bytes); links are left out so that a package
// holds only what lies in the folder.
bool Collect(const std::string& folder, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& entries, std::string& error) {
  TFileSystem& files = TPlatform::Current().Files();
  for (const TDirEntry& entry : files.List(JoinPath(folder, "*"))) {
    const std::string name = prefix + entry.Name;
    if (entry.Attributes & faReparsePoint) {
      std::cerr << "qvbtool: skin: pack: '" << name << "' is a symbolic link, left out\n";
      continue;
    }
    const std::string full = JoinPath(folder, entry.Name);
    if (entry.Attributes & faDirectory) {
      if (!Collect(full, name + "/", entries, error)) return false;
      continue;
    }
    std::string bytes;
    if (const int failure = files.ReadAll(full, bytes); failure != 0) {
      error = "cannot read '" + full + "': " + std::strerror(failure);
      return false;
    }
    entries.emplace_back(name, std::move(bytes));
  }
  return true;
}

int Pack(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("skin pack: expected DIR OUT.rcc");
  TFileSystem& files = TPlatform::Current().Files();
  if (!files.FolderExists(args[1])) return Fail("pack: no folder '" + args[1] + "'");
  std::vector<std::pair<std::string, std::string>> entries;
  std::string error, archive;
  if (!Collect(args[1], "", entries, error)) return Fail("pack: " + error);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!TZipArchive::Build(entries, archive, error)) return Fail("pack: " + error);
  if (const int failure = files.WriteAtomic(args[2], archive); failure != 0)
    return Fail("pack: cannot write '" + args[2] + "': " + std::strerror(failure));
  return 0;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) return UsageError("skin list: expected PACKAGE [FOLDER]");
  std::string error, folder = args.size() == 3 ? args[2] : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (folder == "/") folder.clear();
  auto package = TSkinPackage::Open(args[1], error);
  if (!package) return Fail("list: " + error);
  std::vector<std::string> folders, names;
  if (!package->List(folder, folders, names))
    return Fail("list: no folder '" + folder + "' in '" + args[1] + "'");
  for (const std::string& name : folders) std::cout << name << "/\n";
  for (const std::string& name : names) std::cout << name << "\n";
  return 0;
}

int Cat(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("skin cat: expected PACKAGE PATH");
  std::string error, bytes;
  auto package = TSkinPackage::Open(args[1], error);
  if (!package) return Fail("cat: " + error);
  if (!package->Read(args[2], bytes, error)) return Fail("cat: " + error);
  std::cout.write(bytes.data(), std::streamsize(bytes.size()));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

int Colors(const std::vector<std::string>& args) {
  if (args.size() < 2) return UsageError("skin colors: expected PACKAGE...");
  TFileSystem& files = TPlatform::Current().Files();
  std::vector<std::string> packages;
  std::string skin;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string path = !arg.empty() && arg[0] == '/' ? arg : JoinPath(files.CurrentFolder(), arg);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (!files.FileExists(path) && !files.FolderExists(path)) return Fail("colors: no package '" + arg + "'");
    std::string error;
    if (!TSkinPackage::Open(path, error)) return Fail("colors: " + error);
    if (LowerCase(ChangeFileExt(ExtractFileName(path), "")) != "public") {
      if (!skin.empty()) return UsageError("skin colors: more than one skin package besides \"public\"");
      skin = path;
    } else {
      packages.push_back(path);
    }
  }
  TSkinRegistry registry;
  TSkinDefinition definition(registry);
  if (!skin.empty()) packages.push_back(skin);  // last, so that its registration loads everything
  for (const std::string& path : packages) registry.RegisterPackage(path, path != skin);
  if (skin.empty()) definition.Reload();
  for (const std::string& name : definition.Colors().ColorNames()) {
    TColor value = 0;
    if (!definition.Colors().Find(name, value)) IdentToColor(name, value);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", unsigned(ColorToRGB(value)));
    std::cout << name << "=" << hex << "\n";
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

int RunSkin(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("skin: expected pack, list, cat or colors");
  if (args[0] == "pack") return Pack(args);
  if (args[0] == "list") return List(args);
  if (args[0] == "cat") return Cat(args);
  if (args[0] == "colors") return Colors(args);
  return UsageError("skin: unknown command '" + args[0] + "'");
}

TVerbRegistration reg{
    "skin",
    "skin pack DIR OUT.rcc                make a skin package of a folder\n"
    "skin list PACKAGE [FOLDER]           list a folder of a skin package (.rcc, .dll or folder)\n"
    "skin cat PACKAGE PATH                write one resource of a skin package to standard output\n"
    "skin colors PACKAGE...               print the colours of a skin (public package and skin) as\n"
    "                                     name=0xBBGGRR",
    RunSkin};

}  // namespace
