/*
 * Keeps the list of mounted skin packages and answers ":/name/rest" resource reads and folder
 * listings from them. RegisterPackage makes the path absolute, unmounts whatever the new package
 * replaces and mounts it through Mount. Mount opens the package with TSkinPackage::Open and
 * appends it to FMounted even when opening fails. Resolve maps a resource path to the newest
 * mounted entry of that lower-case name, and ReadResource and EnumFolder both go through it. Every
 * mount, unmount and Unload moves the load stamp forward, and failures leave their message in
 * FLastError.
 */
#include "public/rdcontrol/skin/SkinRegistry.h"

#include <algorithm>
#include <set>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/skin/ProcessSkin.h"

namespace {

// Mount name: "/skins/Black.RCC" gives "black".
std::string PackageName(const std::string& path) {
  return LowerCase(ChangeFileExt(ExtractFileName(path), ""));
}

// ".rcc" and ".dll" name the same container; the other of the two is tried as well.
std::string AlternativePath(const std::string& path) {
  return ChangeFileExt(path, LowerCase(ExtractFileExt(path)) == ".rcc" ? ".dll" : ".rcc");
}

// {"a", "b", "c"} gives "a|b|c"; an empty vector gives an empty string.
std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "|") + name;
  return text;
}

}  // namespace

// The skin folder starts as the program's folder, the same one Unload puts back.
TSkinRegistry::TSkinRegistry() : FSkinFolder(TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder)) {}

TSkinRegistry::~TSkinRegistry() = default;

TSkinRegistry& TSkinRegistry::Global() {
  return TProcessSkin::Instance().Registry;
}

// On a '/' platform backslashes become slashes first, so "skins\black.rcc" is taken as
// "skins/black.rcc". A rooted path is returned as is, and so is any path while the skin folder is
// empty; otherwise the path is joined onto the skin folder.
std::string TSkinRegistry::Absolute(const std::string& path) const {
  const char separator = TPlatform::Current().Files().Separator();
  std::string result = path;
  if (separator == '/') std::replace(result.begin(), result.end(), '\\', '/');
  return IsRooted(result) || FSkinFolder.empty() ? result : JoinPath(FSkinFolder, result);
}

// A leading '/' counts as rooted on every platform. With '\\' as the separator, a leading '\\' or
// a ':' at index 1 ("C:...") also counts. An empty path is not rooted.
bool TSkinRegistry::IsRooted(const std::string& path) {
  const char separator = TPlatform::Current().Files().Separator();
  return (!path.empty() && (path[0] == '/' || path[0] == separator)) ||
         (separator == '\\' && path.size() > 1 && path[1] == ':');
}

// A package exists as the file itself, as the file with the other extension, or as a folder of the
// same name without the extension.
bool TSkinRegistry::PackageExists(const std::string& path) const {
  const TFileSystem& files = TPlatform::Current().Files();
  return files.FileExists(path) || files.FileExists(AlternativePath(path)) ||
         files.FolderExists(ChangeFileExt(path, ""));
}

// Takes the clock time unless that is not past the last stamp, then last + 1: two stamps in the
// same millisecond 1000 give 1000 and 1001, and a clock going backwards cannot lower the stamp.
void TSkinRegistry::Stamp() {
  FLoadStamp = std::max(TPlatform::Current().Clock().NowMs(), FLoadStamp + 1);
}

// Picks path if it is a file, else the alternative file, else the extension-less folder, and keeps
// path when none exists so Open reports the error. The entry is always recorded under the
// registered path and its name, with a null package on failure, which Resolve and EnumFolder skip.
std::string TSkinRegistry::Mount(const std::string& path, const std::string& alternative) {
  const TFileSystem& files = TPlatform::Current().Files();
  std::string actual = path;
  if (!files.FileExists(path)) {
    if (files.FileExists(alternative))
      actual = alternative;
    else if (files.FolderExists(ChangeFileExt(path, "")))
      actual = ChangeFileExt(path, "");
  }
  std::string error;
  auto package = TSkinPackage::Open(actual, error);
  if (!package) FLastError = error;
  FMounted.push_back(TMounted{path, PackageName(path), std::move(package)});
  Stamp();
  return actual;
}

// Removes every entry whose registered path matches ignoring case; it stamps even when nothing
// matched.
void TSkinRegistry::Unmount(const std::string& path) {
  std::erase_if(FMounted, [&](const TMounted& mounted) { return SameText(mounted.Path, path); });
  Stamp();
}

void TSkinRegistry::RegisterPackage(const std::string& path, bool asPublic) {
  // Cleared up front, so after the call FLastError holds only this registration's open failure.
  FLastError.clear();
  std::string full = Absolute(path);
  std::string name = PackageName(full);
  std::string alternative = AlternativePath(full);
  // Only the mount name "public" makes the public package; "Public.rcc" counts because the name is
  // lower-cased.
  const bool isPublic = name == "public";
  if (!isPublic && !asPublic) {
    // Fallback: "/s/missing.rcc" becomes "/s/classic.rcc" with "/s/classic.dll" as the alternative
    // and the name "classic". Classic itself is not checked for existence.
    if (!PackageExists(full)) {
      const std::string folder = ExtractFilePath(full);
      full = folder + "classic.rcc";
      alternative = folder + "classic.dll";
      name = "classic";
    }
    // Registering the current skin again (same path ignoring case, same name) returns before
    // anything is unmounted, so nothing is stamped and OnSkinChanged does not fire.
    if (SameText(full, FSkinPackagePath) && name == FSkinName) return;
  }

  if (isPublic || asPublic) {
    // The previous public package leaves both lists before the new one mounts, so only one path is
    // kept as the public one.
    if (isPublic && !FPublicPackagePath.empty()) {
      std::erase_if(FRegistered, [&](const std::string& p) { return SameText(p, FPublicPackagePath); });
      Unmount(FPublicPackagePath);
    }
    // Both extensions are unmounted first, so registering the same package again leaves no second
    // mounted copy.
    Unmount(full);
    Unmount(alternative);
    Mount(full, alternative);
    // FRegistered keeps one entry per path ignoring case and is re-sorted, in case-sensitive
    // order, after each addition.
    if (std::none_of(FRegistered.begin(), FRegistered.end(),
                     [&](const std::string& p) { return SameText(p, full); })) {
      FRegistered.push_back(full);
      std::sort(FRegistered.begin(), FRegistered.end());
    }
    if (isPublic) FPublicPackagePath = full;
    return;
  }

  // The old skin is unmounted before the new mount. The new path and name are set even when
  // opening failed, and OnSkinChanged still runs.
  if (!FSkinPackagePath.empty()) Unmount(FSkinPackagePath);
  Mount(full, alternative);
  FSkinPackagePath = full;
  FSkinName = name;
  if (OnSkinChanged) OnSkinChanged();
}

void TSkinRegistry::UnregisterPackage(const std::string& path) {
  const std::string full = Absolute(path);
  // Tries the given extension and the other one. A public or skin record matching either is
  // cleared, so a later RegisterPackage of that skin mounts it again instead of returning early.
  for (const std::string& p : {full, AlternativePath(full)}) {
    Unmount(p);
    std::erase_if(FRegistered, [&](const std::string& r) { return SameText(r, p); });
    if (SameText(p, FPublicPackagePath)) FPublicPackagePath.clear();
    if (SameText(p, FSkinPackagePath)) {
      FSkinPackagePath.clear();
      FSkinName.clear();
    }
  }
}

// Drops all package state but keeps both event handlers; a folder set through SetSkinFolder is
// lost. OnReset runs last, when the registry is already empty.
void TSkinRegistry::Unload(bool reset) {
  FMounted.clear();
  FRegistered.clear();
  FPublicPackagePath.clear();
  FSkinPackagePath.clear();
  FSkinName.clear();
  Stamp();
  FSkinFolder = TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder);
  if (reset && OnReset) OnReset();
}

TSkinRegistry::TMounted* TSkinRegistry::Resolve(const std::string& path, std::string& rest) {
  std::string full = path;
  // A path not starting with ':' is put inside the current skin: with skin "black", "img/a.png"
  // becomes ":/black/img/a.png". With no skin the path stays as given and fails the ":/" check
  // below.
  if ((full.empty() || full[0] != ':') && !FSkinName.empty()) full = ":/" + FSkinName + "/" + path;
  if (full.compare(0, 2, ":/") != 0) {
    FLastError = "'" + path + "' is no resource path";
    return nullptr;
  }
  // The search starts at index 2 to skip the slash of ":/" itself; ":/black" with no further slash
  // names no resource.
  const size_t slash = full.find('/', 2);
  if (slash == std::string::npos) {
    FLastError = "'" + path + "' names no resource in a package";
    return nullptr;
  }
  const std::string name = LowerCase(full.substr(2, slash - 2));
  // rest is everything after the name's slash, so ":/Black/" gives the name "black" and the rest
  // "". The loop runs from the newest mount back, which lets a later package win a shared name.
  rest = full.substr(slash + 1);
  for (auto it = FMounted.rbegin(); it != FMounted.rend(); ++it)
    if (it->Package && it->Name == name) return &*it;
  FLastError = "no registered package serves '" + full + "'";
  return nullptr;
}

bool TSkinRegistry::ReadResource(const std::string& path, std::string& bytes) {
  // Cleared first, so a failed read never leaves earlier content; the package's own errors go
  // straight into FLastError.
  bytes.clear();
  std::string rest;
  TMounted* mounted = Resolve(path, rest);
  return mounted && mounted->Package->Read(rest, bytes, FLastError);
}

bool TSkinRegistry::ReadResource(const std::string& path, TStream& target) {
  std::string bytes;
  if (!ReadResource(path, bytes)) return false;
  // An empty resource counts as found without touching target.
  return bytes.empty() || target.WriteAll(bytes);
}

bool TSkinRegistry::EnumFolder(const std::string& path, std::string& folders, std::string& files) {
  folders.clear();
  files.clear();
  // Only exactly ":/" lists packages. The names come from a set, so they are sorted and a name
  // mounted twice appears once; other paths go through Resolve and may be relative to the current
  // skin.
  if (path == ":/") {
    std::set<std::string> names;
    for (const TMounted& mounted : FMounted)
      if (mounted.Package) names.insert(mounted.Name);
    folders = Join({names.begin(), names.end()});
    return true;
  }
  std::string rest;
  TMounted* mounted = Resolve(path, rest);
  if (!mounted) return false;
  std::vector<std::string> folderNames, fileNames;
  if (!mounted->Package->List(rest, folderNames, fileNames)) {
    FLastError = "no resource folder '" + path + "'";
    return false;
  }
  folders = Join(folderNames);
  files = Join(fileNames);
  return true;
}
