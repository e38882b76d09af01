#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "public/rdcontrol/skin/SkinPackage.h"

// The skin resource registry: which skin packages are registered, and reading their resources
// by ":/" paths. Each package is mounted under its name (the file name without extension, lower
// case): "public.rcc" serves ":/public/main.ini" from its entry "main.ini", and the skin package
// "black.rcc" (or the folder "black") serves ":/black/...". One public package ("public"), one
// skin package at a time, and any number of further packages registered as public ones.
//
// One registry serves the process (Global(), made together with the process's skin definition,
// which its events reload and clear); tests make their own.
class TSkinRegistry {
 public:
  TSkinRegistry();
  ~TSkinRegistry();
  TSkinRegistry(const TSkinRegistry&) = delete;
  TSkinRegistry& operator=(const TSkinRegistry&) = delete;

  static TSkinRegistry& Global();

  // Registers the package at path (relative paths are taken in SkinFolder()). A package named
  // "public" replaces the public package; with asPublic any other package joins the registered
  // list; else it becomes the skin package, falling back to "classic" in the same folder when
  // neither the path, the path with the other extension (".rcc" / ".dll") nor a folder named like
  // it exists, and left alone when it already is the current skin. Only a new skin package calls
  // OnSkinChanged. Every register and unregister takes a new load stamp.
  void RegisterPackage(const std::string& path, bool asPublic);
  // Withdraws the package registered under path (either extension).
  void UnregisterPackage(const std::string& path);
  // Unregisters every package and puts the skin folder back to the program's folder; with reset
  // also calls OnReset, whose owner clears what it built from the packages.
  void Unload(bool reset);

  // Appends the resource's bytes to target at its position; true when the resource was found.
  // A path not beginning with ':' is taken inside the current skin (":/" skin name "/" path).
  // A missing or refused resource leaves target untouched; the cause is in LastError().
  bool ReadResource(const std::string& path, TStream& target);
  bool ReadResource(const std::string& path, std::string& bytes);
  // The sub-folders and files of the folder path (ending in '/'), each list joined by '|'.
  // ":/" lists the registered packages' names as folders.
  bool EnumFolder(const std::string& path, std::string& folders, std::string& files);

  const std::string& PublicPackagePath() const { return FPublicPackagePath; }
  const std::string& SkinPackagePath() const { return FSkinPackagePath; }
  const std::string& SkinName() const { return FSkinName; }
  const std::string& SkinFolder() const { return FSkinFolder; }
  void SetSkinFolder(const std::string& folder) { FSkinFolder = folder; }
  // Every package registered as a public one, sorted.
  const std::vector<std::string>& RegisteredPackages() const { return FRegistered; }
  // Changes at every register and unregister, and only grows: a style compares two stamps to
  // learn whether packages changed between them.
  int64_t LoadStamp() const { return FLoadStamp; }
  const std::string& LastError() const { return FLastError; }
  // True for a path from the root (or a drive): one that is not taken in the skin folder.
  static bool IsRooted(const std::string& path);

  // ---- events
  std::function<void()> OnSkinChanged;  // a new skin package: rebuild the skin definition
  std::function<void()> OnReset;        // Unload(true): drop everything built from packages

 private:
  struct TMounted {
    std::string Path;                       // as registered
    std::string Name;                       // mount name, lower case
    std::unique_ptr<TSkinPackage> Package;  // null when it could not be opened
  };

  std::string Absolute(const std::string& path) const;
  bool PackageExists(const std::string& path) const;
  // Mounts path, or the alternative when only that exists, or the folder named like it.
  std::string Mount(const std::string& path, const std::string& alternative);
  void Unmount(const std::string& path);
  void Stamp();
  // Splits ":/name/rest" into the mounted package serving name and rest.
  TMounted* Resolve(const std::string& path, std::string& rest);

  std::string FPublicPackagePath;
  std::string FSkinPackagePath;
  std::string FSkinName;
  std::string FSkinFolder;
  std::vector<std::string> FRegistered;
  std::vector<TMounted> FMounted;  // in registration order; a later one wins a shared name
  int64_t FLoadStamp{0};
  std::string FLastError;
};
