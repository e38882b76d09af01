/*
 * Opens a skin package. A folder becomes a folder package, while a file is checked against the
 * archive size limit, read whole into memory and handed to the zip reader. Each failure returns
 * null with a message naming the path.
 */
#include "public/rdcontrol/skin/SkinPackage.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "public/rdcontrol/skin/FolderSkinPackage.h"
#include "public/rdcontrol/skin/ZipSkinPackage.h"

std::unique_ptr<TSkinPackage> TSkinPackage::Open(const std::string& path, std::string& error) {
  TFileSystem& files = TPlatform::Current().Files();
  if (files.FolderExists(path)) return std::make_unique<TFolderSkinPackage>(path);
  if (!files.FileExists(path)) {
    error = "no package '" + path + "'";
    return nullptr;
  }
  const int64_t size = files.FileSize(path);
  if (size > TZipArchive::MaxArchiveSize) {
    error = "package '" + path + "' larger than " + std::to_string(TZipArchive::MaxArchiveSize) + " bytes";
    return nullptr;
  }
  int failure = 0;
  auto file = files.Open(path, TOpenMode::Read, &failure);
  if (!file) {
    error = "package '" + path + "' cannot be opened (error " + std::to_string(failure) + ")";
    return nullptr;
  }
  // Read up to one byte past the limit: a file that grew since its size was taken is refused.
  std::string bytes(size_t(std::max<int64_t>(size, 0)) + 1, '\0');
  int64_t got = 0;
  while (got < int64_t(bytes.size())) {
    const int64_t n = file->ReadAt(got, bytes.data() + got, int64_t(bytes.size()) - got);
    if (n < 0) {
      error = "package '" + path + "' cannot be read (error " + std::to_string(file->LastError()) + ")";
      return nullptr;
    }
    // Zero bytes read marks the end of the file.
    if (n == 0) break;
    got += n;
  }
  if (got != size) {
    error = "package '" + path + "' changed while it was read";
    return nullptr;
  }
  bytes.resize(size_t(got));
  auto archive = TZipArchive::Open(std::move(bytes), error);
  if (!archive) {
    // The right side is built before the assignment, so the zip reader's message is kept after the
    // path prefix.
    error = "package '" + path + "': " + error;
    return nullptr;
  }
  return std::make_unique<TZipSkinPackage>(std::move(archive));
}
