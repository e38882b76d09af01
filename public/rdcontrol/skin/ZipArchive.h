#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct zip;

// A zip archive held in memory and read through libzip. Archives come from disk and may be
// hostile, so opening checks every entry before anything is read: names must stay inside the
// archive (no "..", no absolute name, no backslash), entries are not encrypted, each entry and
// the sum of all of them stay within the limits below. Reading an entry counts the bytes as
// they inflate and refuses an entry that gives more or fewer than its header claims, so a
// lying size header cannot make it inflate without bound.
class TZipArchive {
 public:
  static constexpr int64_t MaxArchiveSize = 64 * 1024 * 1024;
  static constexpr int64_t MaxEntrySize = 16 * 1024 * 1024;
  static constexpr int64_t MaxTotalSize = 256 * 1024 * 1024;
  static constexpr int64_t MaxEntries = 20000;

  ~TZipArchive();
  TZipArchive(const TZipArchive&) = delete;
  TZipArchive& operator=(const TZipArchive&) = delete;

  // Null with a message in error when the bytes are no zip archive or break a rule above.
  static std::unique_ptr<TZipArchive> Open(std::string bytes, std::string& error);
  // A deflated archive of the entries (name, bytes) in the order given, with a fixed time on
  // every entry, so the same entries give the same bytes. Names follow the same rules.
  static bool Build(const std::vector<std::pair<std::string, std::string>>& entries, std::string& archive,
                    std::string& error);
  // A relative name of '/'-separated parts, none empty, "." or "..", without '\' or NUL.
  static bool IsSafeName(const std::string& name);

  // File entries in archive order (folder entries, which end in '/', are left out).
  const std::vector<std::string>& Names() const { return FNames; }
  bool Contains(const std::string& name) const;
  bool Read(const std::string& name, std::string& bytes, std::string& error);

 private:
  TZipArchive() = default;

  std::string FBytes;  // libzip reads from this buffer while the archive is open
  zip* FZip{nullptr};
  std::vector<std::string> FNames;
  std::vector<int64_t> FIndexes;  // libzip's index of each name
  std::vector<int64_t> FSizes;    // the size each entry's header claims
};
