/*
 * Implements the registry store over its two hive files by turning each call into one or more
 * places, each a hive file, its section root and a key path, and then reading or changing those
 * places. Reads go through Visit, which loads each hive afresh with LoadHive and passes the found
 * key to a callback. Changes go through Modify, which locks, re-reads, applies a callback and
 * writes only when that callback reports a change. Deletes first check each place with a plain
 * read and call Modify only where something may be removed. Each public operation records its
 * errno-style result through Done, which is what LastError returns.
 */
#include "platform/RegistryStore.h"

#include <cerrno>
#include <map>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RegFile.h"
#include "platform/TextCodec.h"

// File points at FMachineFile or FUserFile of the store that made the place, so a place must not
// outlive the store; RootName is the section prefix the hive is parsed and written with.
struct TRegistryStore::TPlace {
  const std::string* File{nullptr};
  std::string RootName;
  std::vector<std::string> Path;
};

namespace {

const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";
const char kUserRoot[] = "HKEY_CURRENT_USER";

// Keys below SOFTWARE that a 32-bit program sees in the 64-bit place.
const std::vector<std::vector<std::string>> kSharedBetweenViews = {
    {"Classes"},          {"Policies"},          {"RegisteredApplications"},   {"Microsoft", "OLE"},
    {"Microsoft", "RPC"}, {"Microsoft", "COM3"}, {"Microsoft", "EventSystem"},
};

// Splits on '\' and drops empty components, so "\A\\B" gives A and B, and an empty path gives no
// parts, meaning the root. Fails on the first component ValidKeyName rejects.
bool SplitKeyPath(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
      if (!TRegFile::ValidKeyName(parts.back())) return false;
    }
    start = end + 1;
  }
  return true;
}

// Rewrites a machine path in place for the 32-bit view: SOFTWARE\Vendor\App becomes
// SOFTWARE\WOW6432Node\Vendor\App. SOFTWARE alone, a path already naming WOW6432Node second, and a
// path under a shared key stay as they are; all comparisons ignore case.
void MapTo32BitView(std::vector<std::string>& parts) {
  if (parts.size() < 2 || !SameText(parts[0], "SOFTWARE") || SameText(parts[1], "WOW6432Node")) return;
  for (const auto& shared : kSharedBetweenViews) {
    // A shared entry matches as a prefix: SOFTWARE\Microsoft\OLE\X stays, but SOFTWARE\Microsoft
    // alone, one component short of Microsoft\OLE, is mapped.
    bool match = parts.size() - 1 >= shared.size();
    for (size_t i = 0; match && i < shared.size(); ++i) match = SameText(parts[i + 1], shared[i]);
    if (match) return;
  }
  parts.insert(parts.begin() + 1, "WOW6432Node");
}

// An empty path yields the hive's root; any missing component yields nullptr.
const TRegKey* FindKey(const TRegKey& hive, const std::vector<std::string>& path) {
  const TRegKey* key = &hive;
  for (const auto& name : path)
    if (!(key = key->FindSubKey(name))) return nullptr;
  return key;
}

// When create is true each missing component is added and created is set; created is only ever
// set, never cleared, so a caller can pass its own changed flag.
TRegKey* OpenKey(TRegKey& hive, const std::vector<std::string>& path, bool create, bool& created) {
  TRegKey* key = &hive;
  for (const auto& name : path) {
    TRegKey* sub = key->FindSubKey(name);
    if (!sub) {
      if (!create) return nullptr;
      sub = key->AddSubKey(name);
      created = true;
    }
    key = sub;
  }
  return key;
}

// Only the fields of the value's type are kept, so equal values compare equal.
TRegValue Normalized(const TRegValue& value) {
  TRegValue out;
  out.Type = value.Type;
  switch (value.Type) {
    case TRegType::Sz:
    case TRegType::ExpandSz:
      out.Text = value.Text;
      break;
    case TRegType::Dword:
      out.Dword = value.Dword;
      break;
    default:
      out.Data = value.Data;
  }
  return out;
}

}  // namespace

// files is held by reference and must outlive the store; no file is touched here.
TRegistryStore::TRegistryStore(TFileSystem& files, std::string machineHiveFile, std::string userHiveFile)
    : FFiles(files), FMachineFile(std::move(machineHiveFile)), FUserFile(std::move(userHiveFile)) {}

TRegistryStore::~TRegistryStore() = default;

// Records error for LastError and turns it into the result: 0 is success, any errno value is
// failure.
bool TRegistryStore::Done(int error) {
  FLastError = error;
  return error == 0;
}

// Lists the places in the order readers consult them. A bad key name, an unknown root or a path
// deeper than TRegFile::MaxDepth gives false with EINVAL; on success LastError is left for the
// caller's Done to set.
bool TRegistryStore::Places(TRootKey root, const std::string& path, bool view32,
                            std::vector<TPlace>& places) {
  places.clear();
  std::vector<std::string> parts;
  if (!SplitKeyPath(path, parts)) return Done(EINVAL);
  switch (root) {
    case TRootKey::LocalMachine:
      if (view32) MapTo32BitView(parts);
      places.push_back({&FMachineFile, kMachineRoot, parts});
      break;
    case TRootKey::CurrentUser:
      places.push_back({&FUserFile, kUserRoot, parts});
      break;
    // ClassesRoot gives two places, user first: .txt becomes Software\Classes\.txt in the user
    // hive and SOFTWARE\Classes\.txt in the machine hive. view32 applies to neither.
    case TRootKey::ClassesRoot: {
      std::vector<std::string> user{"Software", "Classes"}, machine{"SOFTWARE", "Classes"};
      user.insert(user.end(), parts.begin(), parts.end());
      machine.insert(machine.end(), parts.begin(), parts.end());
      places.push_back({&FUserFile, kUserRoot, std::move(user)});
      places.push_back({&FMachineFile, kMachineRoot, std::move(machine)});
      break;
    }
    default:
      return Done(EINVAL);
  }
  // Depth is checked after the prefixes are added, so the two ClassesRoot components and an
  // inserted WOW6432Node count towards the limit.
  for (const auto& place : places)
    if (place.Path.size() > TRegFile::MaxDepth) return Done(EINVAL);
  return true;
}

// A missing file is an empty hive and success; any other read error is returned with hive left as
// passed; a file that fails to parse gives EBADMSG with hive reset, since FromBytes may have
// filled it partly. Nothing is renamed or written here.
int TRegistryStore::LoadHive(const TPlace& place, TRegKey& hive) const {
  std::string bytes;
  const int error = FFiles.ReadAll(*place.File, bytes);
  if (error == ENOENT) return 0;
  if (error) return error;
  if (!TRegFile::FromBytes(bytes, place.RootName, hive)) {
    hive = TRegKey{};
    return EBADMSG;
  }
  return 0;
}

bool TRegistryStore::Visit(const std::vector<TPlace>& places,
                           const std::function<bool(const TRegKey& key)>& visit, int& readError) const {
  // A place whose hive fails to load is still searched as an empty hive, so a later place can
  // answer; readError keeps the last failure. A visit returning false lets the search go on, which
  // ValueNames and SubKeys use to merge all places.
  readError = 0;
  for (const auto& place : places) {
    TRegKey hive;
    if (int error = LoadHive(place, hive)) readError = error;
    const TRegKey* key = FindKey(hive, place.Path);
    if (key && visit(*key)) return true;
  }
  return false;
}

// Renames file to the first free name among file.corrupt-1 to file.corrupt-99999 and returns the
// rename's result; with all taken it gives EEXIST and the file stays.
int TRegistryStore::SetAside(const std::string& file) {
  for (int n = 1; n < 100000; ++n) {
    const std::string aside = file + ".corrupt-" + std::to_string(n);
    if (FFiles.FileExists(aside)) continue;
    return FFiles.RenameFile(file, aside);
  }
  return EEXIST;
}

// The lock lives until return, so the atomic write happens while it is held and no other writer
// can slip in between this read and write.
int TRegistryStore::Modify(const TPlace& place,
                           const std::function<int(TRegKey& hive, bool& changed)>& apply) {
  const std::string& file = *place.File;
  // The folder is made first, because the lock file lives beside the hive.
  if (int error = FFiles.ForceFolders(ExtractFileDir(file, FFiles.Separator()))) return error;
  int error = 0;
  std::unique_ptr<TFileLock> lock = FFiles.LockExclusive(file + ".lock", &error);
  // A lock that fails without an error code is still a failure, reported as EIO.
  if (!lock) return error ? error : EIO;
  // Read again under the lock: another process may have written since our last look.
  std::string bytes;
  error = FFiles.ReadAll(file, bytes);
  // A missing file starts an empty hive; any other read error returns before apply runs, so a hive
  // that could not be read is never replaced.
  if (error && error != ENOENT) return error;
  TRegKey hive;
  if (!error && !TRegFile::FromBytes(bytes, place.RootName, hive)) {
    // An unparsable file is renamed aside before an empty hive is built on; if the rename fails
    // nothing is changed.
    if ((error = SetAside(file))) return error;
    hive = TRegKey{};
  }
  bool changed = false;
  // An error from apply, such as WriteValue's ENOENT for a missing key, abandons the change
  // unwritten; with no change reported the file is left alone too.
  if ((error = apply(hive, changed))) return error;
  return changed ? FFiles.WriteAtomic(file, TRegFile::ToBytes(hive, place.RootName)) : 0;
}

bool TRegistryStore::KeyExists(TRootKey root, const std::string& path, bool view32) {
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return false;
  // Places has validated the path already; it is split again only to see whether it names a root.
  std::vector<std::string> parts;
  SplitKeyPath(path, parts);
  if (parts.empty()) return Done(0);  // a root always exists
  // Any place holding the key suffices, so for ClassesRoot either hive does; when none has it, a
  // load error is reported ahead of ENOENT.
  int readError = 0;
  if (Visit(
          places, [](const TRegKey&) { return true; }, readError))
    return Done(0);
  return Done(readError ? readError : ENOENT);
}

bool TRegistryStore::CreateKey(TRootKey root, const std::string& path, bool view32) {
  // A key present in any place is left alone; otherwise it is made in the last place, the machine
  // hive for ClassesRoot.
  if (KeyExists(root, path, view32)) return true;
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return false;
  return Done(Modify(places.back(), [&](TRegKey& hive, bool& changed) {
    // OpenKey sets changed only if a component was added, so a key another process made meanwhile
    // causes no write.
    OpenKey(hive, places.back().Path, true, changed);
    return 0;
  }));
}

bool TRegistryStore::DeleteKey(TRootKey root, const std::string& path, bool view32) {
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return false;
  std::vector<std::string> parts;
  SplitKeyPath(path, parts);
  if (parts.empty()) return Done(EINVAL);  // a root cannot go
  // Every place is tried, so a ClassesRoot key goes from both hives; found records whether any
  // lost it.
  bool found = false;
  for (const auto& place : places) {
    TRegKey hive;
    const int loaded = LoadHive(place, hive);
    // A corrupt hive holds nothing; one we could not read may: Modify decides under the lock.
    if (loaded == EBADMSG || (loaded == 0 && !FindKey(hive, place.Path))) continue;
    // The key is looked up again under the lock, since the hive may have changed since the check
    // above.
    const int error = Modify(place, [&](TRegKey& h, bool& changed) {
      bool created = false;
      // Path is never empty here, because parts is non-empty and ClassesRoot adds two components,
      // so end() - 1 is valid; the key goes with all its sub-keys.
      TRegKey* parent = OpenKey(h, {place.Path.begin(), place.Path.end() - 1}, false, created);
      changed = parent && parent->RemoveSubKey(place.Path.back());
      found = found || changed;
      return 0;
    });
    // The first failing place stops the loop, so a failure in the user hive leaves the machine
    // hive's key in place.
    if (error) return Done(error);
  }
  return Done(found ? 0 : ENOENT);
}

bool TRegistryStore::ReadValue(TRootKey root, const std::string& path, const std::string& name,
                               TRegValue& value, bool view32) {
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return false;
  int readError = 0;
  // The first place holding the value wins; a user key without the value does not hide the
  // machine's.
  const bool found = Visit(
      places,
      [&](const TRegKey& key) {
        const TRegValue* v = key.FindValue(name);
        if (v) value = *v;
        return v != nullptr;
      },
      readError);
  return Done(found ? 0 : readError ? readError : ENOENT);
}

bool TRegistryStore::WriteValue(TRootKey root, const std::string& path, const std::string& name,
                                const TRegValue& value, bool view32, bool createKey) {
  // The name must be storable and the value must have a type; an empty name is the default value.
  if (!TRegFile::ValidValueName(name) || value.Type == TRegType::None) return Done(EINVAL);
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return false;
  const TPlace* target = &places.back();
  if (places.size() > 1) {
    // ClassesRoot: the user's key when it exists, as Windows does.
    TRegKey userHive;
    // Load errors are ignored: an unreadable or corrupt user hive counts as lacking the key, so
    // the write goes to the machine hive.
    LoadHive(places.front(), userHive);
    if (FindKey(userHive, places.front().Path)) target = &places.front();
  }
  // Normalizing first lets SetValue see a value equal to the stored one as no change.
  const TRegValue stored = Normalized(value);
  return Done(Modify(*target, [&](TRegKey& hive, bool& changed) {
    TRegKey* key = OpenKey(hive, target->Path, createKey, changed);
    // With createKey false a missing key aborts with ENOENT and nothing is written.
    if (!key) return ENOENT;
    if (key->SetValue(name, stored)) changed = true;
    return 0;
  }));
}

bool TRegistryStore::DeleteValue(TRootKey root, const std::string& path, const std::string& name,
                                 bool view32) {
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return false;
  bool found = false;
  for (const auto& place : places) {
    TRegKey hive;
    const int loaded = LoadHive(place, hive);
    const TRegKey* key = FindKey(hive, place.Path);
    // A place is skipped when its hive is corrupt, or loaded without the key or value; a hive that
    // failed to read still goes to Modify, whose own read reports the error.
    if (loaded == EBADMSG || (loaded == 0 && !(key && key->FindValue(name)))) continue;
    const int error = Modify(place, [&](TRegKey& h, bool& changed) {
      bool created = false;
      TRegKey* k = OpenKey(h, place.Path, false, created);
      // Every place holding the value loses it, so for ClassesRoot both hives do; ENOENT results
      // only when none had it.
      changed = k && k->RemoveValue(name);
      found = found || changed;
      return 0;
    });
    if (error) return Done(error);
  }
  return Done(found ? 0 : ENOENT);
}

std::vector<std::string> TRegistryStore::ValueNames(TRootKey root, const std::string& path, bool view32) {
  std::vector<std::string> names;
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return names;
  // seen holds folded names, so a name in both hives is listed once, spelt as in the first place;
  // order is place order, then each key's creation order.
  std::map<std::string, bool> seen;
  int readError = 0;
  bool any = false;
  Visit(
      places,
      [&](const TRegKey& key) {
        any = true;
        for (const auto& [name, value] : key.Values)
          if (seen.emplace(FoldRegName(name), true).second) names.push_back(name);
        // Returning false keeps Visit going through every place.
        return false;
      },
      readError);
  // Names are returned even on failure; LastError tells an empty key (0) from a missing one or an
  // unreadable hive.
  Done(any ? 0 : readError ? readError : ENOENT);
  return names;
}

std::vector<std::string> TRegistryStore::SubKeys(TRootKey root, const std::string& path, bool view32) {
  std::vector<TPlace> places;
  if (!Places(root, path, view32, places)) return {};
  std::map<std::string, std::string> merged;  // folded name -> first-seen name, in Windows order
  int readError = 0;
  bool any = false;
  Visit(
      places,
      [&](const TRegKey& key) {
        any = true;
        // emplace keeps the first spelling, the user hive's for ClassesRoot, and the map sorts the
        // merged names by folded name.
        for (const auto& [folded, sub] : key.SubKeys) merged.emplace(folded, sub->Name);
        return false;
      },
      readError);
  Done(any ? 0 : readError ? readError : ENOENT);
  std::vector<std::string> names;
  for (auto& [folded, name] : merged) names.push_back(std::move(name));
  return names;
}

bool TRegistryStore::CheckAccess(TRootKey root, const std::string& path, uint32_t access, bool view32) const {
  return !OnCheckAccess || OnCheckAccess(root, path, access, view32);
}
