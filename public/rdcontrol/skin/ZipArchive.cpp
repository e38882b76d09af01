/*
 * Wraps libzip over an in-memory buffer that the archive object owns. Open validates every entry
 * before any read and keeps parallel lists of file names, libzip indexes and claimed sizes. Read
 * looks a name up in those lists and inflates it with a size check. Build writes the entries into
 * a fresh memory source and copies the finished bytes out.
 */
#include "public/rdcontrol/skin/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <set>

namespace {

// 2000-01-01 12:00 UTC: a fixed entry time keeps built archives the same from run to run.
constexpr time_t FixedEntryTime = 946728000;

}  // namespace

TZipArchive::~TZipArchive() {
  // zip_discard closes without writing anything back; the archive was opened read-only.
  if (FZip) zip_discard(FZip);
}

// "img/a.png" passes; "", "/a", "a//b", "a/", "./a", "a/../b" and "a\\b" all fail. "a/" fails
// because its last part is empty.
bool TZipArchive::IsSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string part =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::unique_ptr<TZipArchive> TZipArchive::Open(std::string bytes, std::string& error) {
  // The size limit is checked before the bytes are moved into the archive object.
  if (int64_t(bytes.size()) > MaxArchiveSize) {
    error = "archive larger than " + std::to_string(MaxArchiveSize) + " bytes";
    return nullptr;
  }
  std::unique_ptr<TZipArchive> archive(new TZipArchive);
  // The bytes move in before libzip gets a pointer to them and stay there for the archive's life:
  // the buffer source is created with freep 0, so libzip neither copies nor frees them.
  archive->FBytes = std::move(bytes);
  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* source = zip_source_buffer_create(archive->FBytes.data(), archive->FBytes.size(), 0, &zerror);
  if (!source) {
    error = std::string("not a zip archive: ") + zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    return nullptr;
  }
  // On success the opened archive owns source, so source is freed here only when the open fails.
  archive->FZip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
  if (!archive->FZip) {
    error = std::string("not a zip archive: ") + zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    zip_source_free(source);
    return nullptr;
  }
  zip_error_fini(&zerror);

  const zip_int64_t count = zip_get_num_entries(archive->FZip, 0);
  // Both a libzip failure (a negative count) and more than MaxEntries stop the open.
  if (count < 0 || count > MaxEntries) {
    error = "archive has more than " + std::to_string(MaxEntries) + " entries";
    return nullptr;
  }
  int64_t total = 0;
  std::set<std::string> seen;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive->FZip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE)) {
      error = "entry " + std::to_string(i) + " cannot be read";
      return nullptr;
    }
    std::string name = st.name;
    // A folder entry is checked without its trailing slash, since IsSafeName refuses an empty last
    // part. Folders are then skipped and neither counted nor listed.
    const bool folder = !name.empty() && name.back() == '/';
    const std::string checked = folder ? name.substr(0, name.size() - 1) : name;
    if (!IsSafeName(checked)) {
      error = "entry name '" + name + "' leaves the archive";
      return nullptr;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      error = "entry '" + name + "' is encrypted";
      return nullptr;
    }
    if (folder) continue;
    // The second comparison catches a size above INT64_MAX, which the cast to int64_t would make
    // negative.
    if (int64_t(st.size) > MaxEntrySize || st.size > zip_uint64_t(MaxEntrySize)) {
      error = "entry '" + name + "' larger than " + std::to_string(MaxEntrySize) + " bytes";
      return nullptr;
    }
    // Sizes add up in entry order and the open stops at the first entry that passes MaxTotalSize.
    // Each entry is at most 16 MiB and there are at most 20000 entries, so the sum cannot
    // overflow.
    total += int64_t(st.size);
    if (total > MaxTotalSize) {
      error = "entries larger than " + std::to_string(MaxTotalSize) + " bytes in all";
      return nullptr;
    }
    // Duplicates are detected among file entries only, by exact name.
    if (!seen.insert(name).second) {
      error = "entry '" + name + "' appears twice";
      return nullptr;
    }
    archive->FNames.push_back(name);
    archive->FIndexes.push_back(i);
    archive->FSizes.push_back(int64_t(st.size));
  }
  return archive;
}

bool TZipArchive::Contains(const std::string& name) const {
  return std::find(FNames.begin(), FNames.end(), name) != FNames.end();
}

bool TZipArchive::Read(const std::string& name, std::string& bytes, std::string& error) {
  bytes.clear();
  // A linear, case-sensitive search of FNames.
  const auto found = std::find(FNames.begin(), FNames.end(), name);
  if (found == FNames.end()) {
    error = "no entry '" + name + "'";
    return false;
  }
  const size_t slot = size_t(found - FNames.begin());
  const int64_t claimed = FSizes[slot];
  zip_file_t* file = zip_fopen_index(FZip, zip_uint64_t(FIndexes[slot]), 0);
  if (!file) {
    error = "entry '" + name + "': " + zip_strerror(FZip);
    return false;
  }
  // One byte more than claimed is read on purpose: getting it proves the header lied.
  bytes.resize(size_t(claimed) + 1);
  int64_t got = 0;
  bool ok = true;
  // Reads until claimed + 1 bytes or the end of data. With a claim of 10, an entry that inflates
  // 11 bytes stops at 11 and fails, one that ends at 9 also fails, and only exactly 10 passes.
  while (got < int64_t(bytes.size())) {
    const zip_int64_t n = zip_fread(file, bytes.data() + got, zip_uint64_t(int64_t(bytes.size()) - got));
    if (n < 0) {
      error = "entry '" + name + "': " + zip_file_strerror(file);
      ok = false;
      break;
    }
    if (n == 0) break;
    got += n;
  }
  zip_fclose(file);
  if (ok && got != claimed) {
    error = "entry '" + name + "' does not have the size its header claims";
    ok = false;
  }
  if (!ok) {
    bytes.clear();
    return false;
  }
  // Trims off the spare byte.
  bytes.resize(size_t(claimed));
  return true;
}

bool TZipArchive::Build(const std::vector<std::pair<std::string, std::string>>& entries, std::string& archive,
                        std::string& error) {
  // All names and sizes are checked before libzip is touched, so invalid input builds nothing.
  archive.clear();
  int64_t total = 0;
  for (const auto& [name, bytes] : entries) {
    if (!IsSafeName(name)) {
      error = "entry name '" + name + "' is not a plain relative name";
      return false;
    }
    if (int64_t(bytes.size()) > MaxEntrySize) {
      error = "'" + name + "' larger than " + std::to_string(MaxEntrySize) + " bytes";
      return false;
    }
    total += int64_t(bytes.size());
  }
  if (entries.empty()) {
    error = "nothing to put into the archive";
    return false;
  }
  if (total > MaxTotalSize || int64_t(entries.size()) > MaxEntries) {
    error = "too much content for one archive";
    return false;
  }
  zip_error_t zerror;
  zip_error_init(&zerror);
  // A growable memory source with no initial data; zip_open_from_source takes ownership of it on
  // success.
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
  if (!target) {
    error = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    return false;
  }
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zerror);
  if (!zip) {
    error = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    zip_source_free(target);
    return false;
  }
  zip_error_fini(&zerror);
  zip_source_keep(target);  // read back after zip_close has written into it
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    // zip_source_buffer does not copy, so each entry's bytes must stay alive until zip_close.
    // libzip takes the data source only when the add succeeds, so it is freed here otherwise.
    zip_source_t* data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = data ? zip_file_add(zip, name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (data) zip_source_free(data);
      ok = false;
      break;
    }
    // Deflate at level 9 and FixedEntryTime on every entry make the output depend only on the
    // names, their order and the bytes.
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_mtime(zip, zip_uint64_t(index), FixedEntryTime, 0) != 0) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    error = zip_strerror(zip);
    zip_discard(zip);
    zip_source_free(target);
    return false;
  }
  // zip_close writes the archive into target; when the close fails the handle stays open and is
  // discarded.
  if (zip_close(zip) != 0) {
    error = zip_strerror(zip);
    zip_discard(zip);
    zip_source_free(target);
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  // The kept source is opened for reading and copied whole; a short read counts as a failure.
  if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
    archive.resize(size_t(st.size));
    const zip_int64_t n = zip_source_read(target, archive.data(), st.size);
    zip_source_close(target);
    if (n != zip_int64_t(st.size)) ok = false;
  } else {
    ok = false;
  }
  // Drops the reference taken by zip_source_keep.
  zip_source_free(target);
  if (!ok) {
    archive.clear();
    error = "cannot read the built archive back";
  }
  return ok;
}
