/*
 * Reads skin resources from a folder on disk. Read and List first check the path with
 * TZipArchive::IsSafeName. Reach then walks the path one part at a time, listing each parent
 * folder so that links can be seen and refused. Read caps file size at the archive entry limit.
 */
#include "public/rdcontrol/skin/FolderSkinPackage.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "public/rdcontrol/skin/ZipArchive.h"

namespace {

// The listing entry of name inside folder, or null. A listing marks links, which a lookup by
// name (GetAttributes follows links) would not.
const TDirEntry* FindEntry(const std::vector<TDirEntry>& entries, const std::string& name) {
  // Names are compared exactly, without folding case.
  for (const TDirEntry& entry : entries)
    if (entry.Name == name) return &entry;
  return nullptr;
}

}  // namespace

// Example: for "img/bg.png" with folder false, Reach lists FRoot and needs "img" to be a folder
// that is not a link, then lists FRoot/img and needs "bg.png" to be a file. An empty path leaves
// full as FRoot and succeeds.
bool TFolderSkinPackage::Reach(const std::string& path, bool folder, std::string& full,
                               std::string& error) const {
  TFileSystem& files = TPlatform::Current().Files();
  full = FRoot;
  size_t start = 0;
  while (start < path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // A part is the last one when no slash follows it, or only the trailing slash of a folder path
    // such as "img/".
    const bool last = slash == std::string::npos || slash + 1 == path.size();
    const auto entries = files.List(JoinPath(full, "*"));
    const TDirEntry* entry = FindEntry(entries, part);
    if (!entry) {
      error = "no resource '" + path + "'";
      return false;
    }
    if (entry->Attributes & faReparsePoint) {
      error = "resource '" + path + "' goes through a symbolic link";
      return false;
    }
    const bool isFolder = (entry->Attributes & faDirectory) != 0;
    if ((last && isFolder != folder) || (!last && !isFolder)) {
      error = "no resource '" + path + "'";
      return false;
    }
    full = JoinPath(full, part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool TFolderSkinPackage::Read(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  if (!TZipArchive::IsSafeName(path)) {
    error = "resource path '" + path + "' leaves the package";
    return false;
  }
  std::string full;
  if (!Reach(path, false, full, error)) return false;
  TFileSystem& files = TPlatform::Current().Files();
  // Checking the size first avoids reading an oversized file. The second check below catches
  // content that turns out larger than FileSize reported.
  if (files.FileSize(full) > TZipArchive::MaxEntrySize) {
    error = "resource '" + path + "' larger than " + std::to_string(TZipArchive::MaxEntrySize) + " bytes";
    return false;
  }
  // bytes is cleared on failure so that a caller never receives partial content.
  if (const int failure = files.ReadAll(full, bytes); failure != 0) {
    bytes.clear();
    error = "resource '" + path + "' cannot be read (error " + std::to_string(failure) + ")";
    return false;
  }
  if (int64_t(bytes.size()) > TZipArchive::MaxEntrySize) {
    bytes.clear();
    error = "resource '" + path + "' larger than " + std::to_string(TZipArchive::MaxEntrySize) + " bytes";
    return false;
  }
  return true;
}

// An empty folder means the root. Any other folder must end in '/' and pass IsSafeName without
// that slash. These failures return false with no message.
bool TFolderSkinPackage::List(const std::string& folder, std::vector<std::string>& folders,
                              std::vector<std::string>& files) {
  folders.clear();
  files.clear();
  std::string full = FRoot, error;
  if (!folder.empty()) {
    if (folder.back() != '/' || !TZipArchive::IsSafeName(folder.substr(0, folder.size() - 1))) return false;
    if (!Reach(folder, true, full, error)) return false;
  }
  // The listing comes sorted by name; links are left out.
  for (const TDirEntry& entry : TPlatform::Current().Files().List(JoinPath(full, "*"))) {
    if (entry.Attributes & faReparsePoint) continue;
    (entry.Attributes & faDirectory ? folders : files).push_back(entry.Name);
  }
  return true;
}
