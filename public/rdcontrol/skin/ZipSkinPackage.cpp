/*
 * Serves skin resources out of a TZipArchive, checking each path against the archive's name rules
 * before reading and deriving folder listings from the file names.
 */
#include "public/rdcontrol/skin/ZipSkinPackage.h"

#include <algorithm>
#include <set>

bool TZipSkinPackage::Read(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  if (!TZipArchive::IsSafeName(path)) {
    error = "resource path '" + path + "' leaves the package";
    return false;
  }
  return FArchive->Read(path, bytes, error);
}

bool TZipSkinPackage::List(const std::string& folder, std::vector<std::string>& folders,
                           std::vector<std::string>& files) {
  folders.clear();
  files.clear();
  // folder is "" for the root or a valid name ending in '/': "img/" is accepted, while "img" and
  // "../" are refused.
  if (!folder.empty() &&
      (folder.back() != '/' || !TZipArchive::IsSafeName(folder.substr(0, folder.size() - 1))))
    return false;
  std::set<std::string> subFolders, names;
  // The root always counts as found; another folder only when some file name starts with it, so a
  // folder with no files under it is reported missing. The sets give sorted lists without
  // duplicates.
  bool found = folder.empty();
  for (const std::string& name : FArchive->Names()) {
    if (name.compare(0, folder.size(), folder) != 0) continue;
    found = true;
    const std::string rest = name.substr(folder.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
      names.insert(rest);
    else
      subFolders.insert(rest.substr(0, slash));
  }
  folders.assign(subFolders.begin(), subFolders.end());
  files.assign(names.begin(), names.end());
  return found;
}
