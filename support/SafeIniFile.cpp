/*
 * Keeps a whole INI file in memory as a list of section names, each owning a list of "key=value"
 * lines. The file is loaded at construction. UpdateFile writes it back in one atomic replacement,
 * and so does the destructor when something changed and the load succeeded. Saving rebuilds the
 * text from the lists as UTF-16 LE with CR LF, so comments, blank lines and the original encoding
 * are not kept. The section list's change hook marks the file modified and drops the write cache
 * that SectionForWrite keeps. Failures are recorded in FLastError; the one thrown error is
 * RefuseLineBreaks' exception for a line break in a written name or value.
 */
#include "support/SafeIniFile.h"

#include <cerrno>

#include "platform/Platform.h"
#include "platform/Stream.h"
#include "support/IniService.h"

// Sections: names in order, each owning its list of lines; a repeated name is a second section
// and lookups find the later one.

namespace {

constexpr uint32_t kAllOddBits = 0x3127;  // every bit set at once: attributes that make no sense

// Turns 0 into 1 so that a failure reporting no code still counts in FLastError. Example: OrOne(0)
// is 1 and OrOne(13) is 13.
int OrOne(int code) {
  return code ? code : 1;
}

// A missing file, or a path part that is not a folder, reads as an empty file rather than a load
// error.
bool IsNoFile(int code) {
  return code == ENOENT || code == ENOTDIR;
}

}  // namespace

EFolderError::EFolderError(const std::string& folder, int code)
    : std::runtime_error("Unable to create folder \"" + folder + "\""), FCode(code) {}

TSafeIniFile::TSafeIniFile() {
  AttachChangeHook();
}

// When neither a file nor a folder has the name, an empty file is created, holding just the
// byte-order mark when an encoding is given.
TSafeIniFile::TSafeIniFile(const std::string& fileName, std::optional<TTextEncoding> encoding) {
  if (!fileName.empty()) {
    FFileName = fileName;
    LoadFromFile(fileName);
    // Taken before the creation below can set FLastError, so only a real read error stops auto
    // save.
    const int loadError = FLastError;
    TFileSystem& files = TPlatform::Current().Files();
    if (!files.FileExists(fileName) && !files.FolderExists(fileName)) {
      // The file exists from now on, even when nothing is ever written into it.
      int error = 0;
      try {
        const std::string folder = TIniService::FolderOf(fileName);
        if (!folder.empty()) ForceFolder(folder);
        if (auto file = files.Open(fileName, TOpenMode::OpenOrCreate, &error)) {
          // The mark is written only into an empty file, so content written meanwhile is not
          // touched.
          const std::string mark = encoding ? ByteOrderMark(*encoding) : std::string();
          if (!mark.empty() && file->Size() == 0 && file->WriteAt(0, mark.data(), int64_t(mark.size())) < 0)
            error = file->LastError();
        } else {
          error = OrOne(error);
        }
      } catch (const EFolderError& e) {
        error = OrOne(e.Code());
      }
      // The load's error wins; a creation error is kept only when the load had none.
      if (error && !FLastError) FLastError = error;
    }
    // Without this, a file that could not be read would be overwritten from an empty text by the
    // destructor.
    FNoAutoSave = loadError != 0;
  }
  // The hook is attached after the first load, so parsing the file does not mark it modified.
  AttachChangeHook();
}

// A failure of this save is only recorded in FLastError.
TSafeIniFile::~TSafeIniFile() {
  if (FModified && !FNoAutoSave) UpdateFile();
}

void TSafeIniFile::AttachChangeHook() {
  // Once the section list changes, the cached index may point at a moved or deleted section, so it
  // is dropped.
  FSections.OnChange = [this] {
    FModified = true;
    FCachedIndex = -1;
    FCachedSection.clear();
  };
}

void TSafeIniFile::Clear() {
  FSections.Clear();
  // Also without the hook (during the first load) no index may survive a new content.
  FCachedIndex = -1;
  FCachedSection.clear();
}

// A missing file parses as empty text and leaves FLastError at 0.
void TSafeIniFile::LoadFromFile(const std::string& path) {
  FLastError = 0;
  std::string bytes;
  const int error = TPlatform::Current().Files().ReadAll(path, bytes);
  if (error && !IsNoFile(error)) FLastError = error;
  Parse(error ? std::string() : bytes);
}

// A stream that cannot be read parses as empty content and records no error.
void TSafeIniFile::LoadFromStream(TStream& stream) {
  std::string bytes;
  if (!stream.ReadAll(bytes)) bytes.clear();
  Parse(bytes);
}

void TSafeIniFile::Parse(const std::string& bytes) {
  Clear();
  ParseLines(SplitLines(DecodeText(bytes)), FSections);
}

// Comment lines are tested after trimming, so indented comments are dropped too; lines before the
// first header are dropped. Key and value are trimmed around the first "=", so " a = b=c " becomes
// "a=b=c". Quotes are kept, and "[]" makes a section named "".
void TSafeIniFile::ParseLines(const std::vector<std::string>& lines, TIniHashedStringList& sections) {
  TIniHashedStringList* section = nullptr;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      auto entries = std::make_unique<TIniHashedStringList>(sections.CaseSensitive());
      section = entries.get();
      sections.AddObject(Trim(line.substr(1, line.size() - 2)), std::move(entries));
    } else if (section) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos)
        section->Add(line);
      else
        section->Add(Trim(line.substr(0, equals)) + "=" + Trim(line.substr(equals + 1)));
    }
  }
}

// Each section, even an empty one, gets its header, its lines and one blank line.
std::string TSafeIniFile::SavedForm() const {
  std::string text;
  for (int i = 0; i < FSections.Count(); ++i) {
    text += "[" + FSections[i] + "]\r\n";
    const TIniHashedStringList& entries = *FSections.Objects(i);
    for (int k = 0; k < entries.Count(); ++k) {
      text += entries[k];
      text += "\r\n";
    }
    text += "\r\n";
  }
  return EncodeUtf16Le(text, true);
}

void TSafeIniFile::SaveToStream(TStream& stream) const {
  stream.Assign(SavedForm());
}

void TSafeIniFile::SaveToFile(const std::string& fileName, bool durable) {
  TFileSystem& files = TPlatform::Current().Files();
  std::string path = fileName;
  const std::string folder = TIniService::FolderOf(path);
  // A bare name is saved as "." plus the separator plus the name, for example "./x.ini".
  if (!folder.empty() && folder != std::string(1, files.Separator())) {
    try {
      ForceFolder(folder);
    } catch (const EFolderError& e) {
      // When the folder cannot be made, the save ends with the file untouched.
      FLastError = OrOne(e.Code());
      return;
    }
  } else {
    path = std::string(".") + files.Separator() + path;
  }

  // faInvalid means there is no file yet, so there are no attributes to restore afterwards.
  uint32_t attributes = files.GetAttributes(path);
  const bool existed = attributes != faInvalid;
  if (existed && (attributes & kAllOddBits) == kAllOddBits) {
    files.SetAttributes(path, faArchive);
    attributes = files.GetAttributes(path);
  }
  // Read-only and hidden are cleared so that the replacement can take the file's place.
  const bool guarded = existed && attributes != faInvalid && (attributes & (faReadOnly | faHidden)) != 0;
  if (guarded) files.SetAttributes(path, attributes & ~uint32_t(faReadOnly | faHidden));

  FLastError = 0;
  const int error = files.WriteAtomic(path, SavedForm(), durable);
  if (error) FLastError = OrOne(error);

  // The replacement is a new file: give it the old one's attributes back, also after a failure.
  if (existed && attributes != faInvalid && (guarded || !error)) files.SetAttributes(path, attributes);
}

// FModified stays set after a failed save, so the destructor tries again.
void TSafeIniFile::UpdateFile() {
  if (FFileName.empty()) return;
  SaveToFile(FFileName);
  if (FLastError == 0) FModified = false;
}

// An empty folder, the bare separator and "." plus the separator need no creation.
void TSafeIniFile::ForceFolder(const std::string& folder) {
  const char sep = TPlatform::Current().Files().Separator();
  if (folder.empty() || folder == std::string(1, sep) || folder == std::string(".") + sep) return;
  if (const int error = TIniService::ForceFolder(folder)) throw EFolderError(folder, error);
}

// ---- reads ----

const TIniHashedStringList* TSafeIniFile::FindSection(const std::string& section) const {
  const int index = FSections.IndexOf(section);
  return index < 0 ? nullptr : FSections.Objects(index);
}

// Returns def only when the section or the key is missing; a present empty value gives "".
std::string TSafeIniFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& def) const {
  const TIniHashedStringList* entries = FindSection(section);
  if (!entries) return def;
  const int index = entries->IndexOfName(key);
  return index < 0 ? def : entries->ValueFromIndex(index);
}

// The empty default makes a missing key and a non-number both reach def through ToInteger.
// Example: "0x1F" gives 31, and "abc" gives def.
int TSafeIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return TIniService::ToInteger(ReadString(section, key, ""), def);
}

// Any non-zero number is true, so "2" reads as true.
bool TSafeIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> TSafeIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const TIniHashedStringList* entries = FindSection(section))
    for (int i = 0; i < entries->Count(); ++i)
      if ((*entries)[i].find('=') != std::string::npos) keys.push_back(entries->Names(i));
  return keys;
}

std::vector<std::string> TSafeIniFile::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(size_t(FSections.Count()));
  for (int i = 0; i < FSections.Count(); ++i) names.push_back(FSections[i]);
  return names;
}

// Returns the lines as stored, including lines that have no "=".
std::vector<std::string> TSafeIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> lines;
  if (const TIniHashedStringList* entries = FindSection(section))
    for (int i = 0; i < entries->Count(); ++i) lines.push_back((*entries)[i]);
  return lines;
}

bool TSafeIniFile::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool TSafeIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const TIniHashedStringList* entries = FindSection(section);
  return entries && entries->IndexOfName(key) >= 0;
}

// ---- writes ----

TIniHashedStringList& TSafeIniFile::SectionForWrite(const std::string& section) {
  // A run of writes to one section skips the lookup; the name is compared exactly.
  if (FCachedIndex >= 0 && section == FCachedSection) return *FSections.Objects(FCachedIndex);
  // On a cache miss, finds or appends the section and caches it. The cache is set after AddObject,
  // whose change hook would clear it.
  int index = FSections.IndexOf(section);
  if (index < 0)
    index = FSections.AddObject(section, std::make_unique<TIniHashedStringList>(FSections.CaseSensitive()));
  FCachedSection = section;
  FCachedIndex = index;
  return *FSections.Objects(index);
}

// The key and value are stored untrimmed. An existing key is replaced in place; a new one goes to
// the end of the section.
void TSafeIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  TIniService::RefuseLineBreaks(section, key, value);
  TIniHashedStringList& entries = SectionForWrite(section);
  const std::string line = key + "=" + value;
  const int index = entries.IndexOfName(key);
  if (index >= 0)
    entries.Put(index, line);
  else
    entries.Add(line);
  FModified = true;
}

void TSafeIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

// Stored as "1" or "0", which ReadBool reads back through ToInteger.
void TSafeIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// A missing section or key changes nothing and leaves FModified as it was.
void TSafeIniFile::DeleteKey(const std::string& section, const std::string& key) {
  const int sectionIndex = FSections.IndexOf(section);
  if (sectionIndex < 0) return;
  TIniHashedStringList& entries = *FSections.Objects(sectionIndex);
  const int index = entries.IndexOfName(key);
  if (index < 0) return;
  entries.Delete(index);
  FModified = true;
}

// Sets neither FModified nor the cache itself; both rely on the section list's change hook.
void TSafeIniFile::EraseSection(const std::string& section) {
  const int index = FSections.IndexOf(section);
  if (index >= 0) FSections.Delete(index);
}
