/*
 * Edits an INI file line by line while keeping its encoding, line ending and untouched lines. Load
 * reads the whole file into FLines, where each line keeps its decoded text and, for Windows-1252
 * files, its raw bytes. Lookups scan FLines each time; edits change FLines and set FChanged. Save
 * writes only when something changed and picks the encoding again. The static one-call forms load,
 * change and save a file through Update. Helpers handle paths, folder creation and integer
 * parsing.
 */
#include "support/IniService.h"

#include <cerrno>
#include <climits>
#include <stdexcept>
#include <unordered_set>

#include "platform/Platform.h"

// Lines are classified when they are looked at: a header is "[name]" (blanks around the name
// and after "]" ignored), an entry is "key=value" outside comments (";"). Lines before the first
// header belong to no section. Changed lines lose their original bytes; untouched lines of a
// Windows-1252 file are written back exactly as read.

namespace {

// Load treats these codes as a missing file: no error, empty content.
bool IsNoFile(int code) {
  return code == ENOENT || code == ENOTDIR;
}

// The first character after leading blanks; most lines are told apart by it without copying.
char FirstChar(const std::string& line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) > ' ') return c;
  return '\0';
}

bool HeaderName(const std::string& line, std::string& name) {
  // A quick check on the first non-blank character avoids trimming most lines. Example: "  [ Main
  // ] ;x" gives "Main"; text after ']' is ignored.
  if (FirstChar(line) != '[') return false;
  const std::string text = Trim(line);
  if (text.empty() || text[0] != '[') return false;
  const size_t close = text.find(']');
  if (close == std::string::npos) return false;
  name = Trim(text.substr(1, close - 1));
  return true;
}

bool Entry(const std::string& line, std::string& key, std::string* value = nullptr) {
  const char first = FirstChar(line);
  // Quick rejection before any copy is made. The key ends at the first '=', so "a=b=c" gives key
  // "a" and value "b=c".
  if (first == '\0' || first == ';' || first == '[' || line.find('=') == std::string::npos) return false;
  const std::string text = Trim(line);
  if (text.empty() || text[0] == ';' || text[0] == '[') return false;
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  key = Trim(text.substr(0, equals));
  if (value) {
    std::string v = Trim(text.substr(equals + 1));
    // Only matching outer quotes are removed: "'x y'" gives x y, while a lone quote stays.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    *value = std::move(v);
  }
  return true;
}

// Only the first line break counts, and all lines are saved with it. No break gives CR LF, and a
// CR at the very end gives CR.
std::string FirstLineEnd(const std::string& text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

int TIniService::Load(const std::string& path) {
  // The path is kept even when reading fails, so a later Save writes there.
  FPath = path;
  std::string bytes;
  const int error = TPlatform::Current().Files().ReadAll(path, bytes);
  // Any read error loads an empty file, so a missing file behaves like an empty new one.
  LoadFromBytes(error ? std::string() : bytes);
  return error && !IsNoFile(error) ? error : 0;
}

void TIniService::LoadFromBytes(const std::string& bytes) {
  FLines.clear();
  FChanged = false;
  FEncoding = TTextEncoding::Utf16Le;
  FLineEnd = "\r\n";
  // Defaults for a new file: UTF-16 LE with CR LF.
  if (bytes.empty()) return;  // an empty file is written like a new one

  FEncoding = DetectEncoding(bytes);
  const std::string text = DecodeText(bytes);
  FLineEnd = FirstLineEnd(text);
  const std::vector<std::string> lines = SplitLines(text);
  // Windows-1252 decodes byte by byte, so its raw lines pair up with the decoded ones.
  const std::vector<std::string> raw =
      FEncoding == TTextEncoding::Ansi ? SplitLines(bytes) : std::vector<std::string>();
  FLines.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    TLine line{lines[i], std::nullopt};
    // Raw is set only for Windows-1252 files, where raw holds one entry per line.
    if (i < raw.size()) line.Raw = raw[i];
    FLines.push_back(std::move(line));
  }
}

// Only lines without raw bytes need checking; a raw line was read from this code page, so it fits.
TTextEncoding TIniService::SaveEncoding() const {
  if (FEncoding != TTextEncoding::Ansi) return FEncoding;
  for (const TLine& line : FLines) {
    bool exact = true;
    if (!line.Raw) EncodeText(line.Text, TTextEncoding::Ansi, &exact);
    // A character the code page lacks would be lost: the file becomes UTF-16.
    if (!exact) return TTextEncoding::Utf16Le;
  }
  return FEncoding;
}

std::string TIniService::SavedBytes() const {
  const TTextEncoding encoding = SaveEncoding();
  const bool keepRaw = encoding == TTextEncoding::Ansi;
  const std::string lineEnd = EncodeText(FLineEnd, encoding);
  // Every line, including the last, is followed by the line end, encoded like the text.
  std::string bytes = ByteOrderMark(encoding);
  for (const TLine& line : FLines) {
    bytes += keepRaw && line.Raw ? *line.Raw : EncodeText(line.Text, encoding);
    bytes += lineEnd;
  }
  return bytes;
}

int TIniService::Save() {
  if (!FChanged) return 0;
  TFileSystem& files = TPlatform::Current().Files();
  const uint32_t attributes = files.GetAttributes(FPath);
  // A read-only file is refused with EACCES before anything is written. faInvalid also covers a
  // file that does not exist yet.
  if (attributes != faInvalid && (attributes & faReadOnly)) return EACCES;
  if (const int error = files.WriteAtomic(FPath, SavedBytes())) return error;
  // The replacement is a new file; it keeps the old one's attributes (hidden, system, ...).
  if (attributes != faInvalid) files.SetAttributes(FPath, attributes);
  // A file switched to UTF-16 stays UTF-16 for later saves. On failure FChanged stays set, so Save
  // can be tried again.
  FEncoding = SaveEncoding();
  FChanged = false;
  return 0;
}

// Returns the line index of the first header whose trimmed name matches, ignoring case, or -1.
// Later sections of the same name are not seen.
int TIniService::FindSection(const std::string& section) const {
  const std::string wanted = Trim(section);
  std::string name;
  for (size_t i = 0; i < FLines.size(); ++i)
    if (HeaderName(FLines[i].Text, name) && SameText(name, wanted)) return int(i);
  return -1;
}

// The index of the next header, or the line count; the lines in between are the section body.
int TIniService::SectionEnd(int header) const {
  std::string name;
  size_t i = size_t(header) + 1;
  while (i < FLines.size() && !HeaderName(FLines[i].Text, name)) ++i;
  return int(i);
}

int TIniService::FindKey(int header, const std::string& key) const {
  const std::string wanted = Trim(key);
  const int end = SectionEnd(header);
  std::string name;
  for (int i = header + 1; i < end; ++i)
    if (Entry(FLines[size_t(i)].Text, name) && SameText(name, wanted)) return i;
  return -1;
}

// nullopt tells a missing key apart from an empty value.
std::optional<std::string> TIniService::Value(const std::string& section, const std::string& key) const {
  const int header = FindSection(section);
  if (header < 0) return std::nullopt;
  const int index = FindKey(header, key);
  if (index < 0) return std::nullopt;
  std::string name, value;
  Entry(FLines[size_t(index)].Text, name, &value);
  return value;
}

std::vector<std::string> TIniService::SectionNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  std::string name;
  for (const TLine& line : FLines)
    if (HeaderName(line.Text, name) && seen.insert(UpperCase(name)).second) names.push_back(name);
  return names;
}

std::vector<std::string> TIniService::KeyNames(const std::string& section) const {
  std::vector<std::string> keys;
  const int header = FindSection(section);
  if (header < 0) return keys;
  const int end = SectionEnd(header);
  std::unordered_set<std::string> seen;
  std::string key;
  for (int i = header + 1; i < end; ++i)
    if (Entry(FLines[size_t(i)].Text, key) && seen.insert(UpperCase(key)).second) keys.push_back(key);
  return keys;
}

void TIniService::SetLine(int index, std::string text) {
  // The raw bytes are dropped, so the line is re-encoded on save.
  FLines[size_t(index)] = TLine{std::move(text), std::nullopt};
  FChanged = true;
}

void TIniService::InsertLine(int index, std::string text) {
  FLines.insert(FLines.begin() + index, TLine{std::move(text), std::nullopt});
  FChanged = true;
}

bool TIniService::HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

void TIniService::RefuseLineBreaks(const std::string& section, const std::string& key,
                                   const std::string& value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
    throw std::invalid_argument("a line break cannot be stored in an INI file (section \"" + section +
                                "\", key \"" + key + "\")");
}

// Returns EINVAL for input that would not read back as the same entry. The key is trimmed; the
// value is stored as given, though Entry trims and unquotes it when read back.
int TIniService::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  const std::string name = Trim(key);
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      section.find(']') != std::string::npos || name.empty() || name.find('=') != std::string::npos ||
      name[0] == ';' || name[0] == '[')
    return EINVAL;
  const std::string line = name + "=" + value;
  int header = FindSection(section);
  if (header < 0) {
    // A blank line separates the new section only when the file does not already end with one.
    if (!FLines.empty() && !Trim(FLines.back().Text).empty()) InsertLine(int(FLines.size()), "");
    InsertLine(int(FLines.size()), "[" + Trim(section) + "]");
    InsertLine(int(FLines.size()), line);
    return 0;
  }
  const int index = FindKey(header, name);
  if (index >= 0) {
    // An identical line is left alone, so FChanged stays false and Save writes nothing.
    if (FLines[size_t(index)].Text != line) SetLine(index, line);
    return 0;
  }
  // After the section's last non-blank line, so that the blank lines before the next one stay.
  int at = SectionEnd(header);
  while (at > header + 1 && Trim(FLines[size_t(at - 1)].Text).empty()) --at;
  InsertLine(at, line);
  return 0;
}

bool TIniService::DeleteValue(const std::string& section, const std::string& key) {
  const int header = FindSection(section);
  const int index = header < 0 ? -1 : FindKey(header, key);
  if (index < 0) return false;
  // Only the first matching line is removed.
  FLines.erase(FLines.begin() + index);
  FChanged = true;
  return true;
}

bool TIniService::DeleteSection(const std::string& section) {
  bool erased = false;
  // Each pass erases one section, from its header to the next header, until no section of that
  // name is left.
  for (int header = FindSection(section); header >= 0; header = FindSection(section)) {
    FLines.erase(FLines.begin() + header, FLines.begin() + SectionEnd(header));
    erased = FChanged = true;
  }
  return erased;
}

// ---- one-call forms ----

std::string TIniService::ReadString(const std::string& path, const std::string& section,
                                    const std::string& key, const std::string& def) {
  TIniService ini;
  // A missing file loads empty, so the key is missing and def is returned.
  if (ini.Load(path)) return def;
  return ini.Value(section, key).value_or(def);
}

std::vector<std::string> TIniService::ReadSections(const std::string& path) {
  TIniService ini;
  return ini.Load(path) ? std::vector<std::string>() : ini.SectionNames();
}

std::vector<std::string> TIniService::ReadSection(const std::string& path, const std::string& section) {
  TIniService ini;
  return ini.Load(path) ? std::vector<std::string>() : ini.KeyNames(section);
}

int TIniService::WriteString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& value) {
  return Update(path, [&](TIniService& ini) { return ini.SetValue(section, key, value); });
}

int TIniService::DeleteKey(const std::string& path, const std::string& section, const std::string& key) {
  // Returns 0 whether or not the key existed; nothing removed means Save writes nothing.
  return Update(path, [&](TIniService& ini) {
    ini.DeleteValue(section, key);
    return 0;
  });
}

int TIniService::EraseSection(const std::string& path, const std::string& section) {
  return Update(path, [&](TIniService& ini) {
    ini.DeleteSection(section);
    return 0;
  });
}

// A non-zero result from change skips the save. A missing file starts empty and is created once
// change modifies it.
int TIniService::Update(const std::string& path, const std::function<int(TIniService&)>& change) {
  TIniService ini;
  if (const int error = ini.Load(path)) return error;
  if (const int error = change(ini)) return error;
  return ini.Save();
}

// ---- helpers ----

std::string TIniService::FolderOf(const std::string& path) {
  // Includes the trailing separator: "dir/a.ini" gives "dir/". On backslash platforms ':' ends a
  // folder too, so "C:a.ini" gives "C:". No separator gives "".
  const char sep = TPlatform::Current().Files().Separator();
  std::string delimiters{sep, '/'};
  if (sep == '\\') delimiters += ':';
  const size_t at = path.find_last_of(delimiters);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string TIniService::LocalPath(const std::string& path) {
  const char sep = TPlatform::Current().Files().Separator();
  const std::string folder = FolderOf(path);
  // A bare name such as "a.ini" gets "." and the separator in front. A path whose folder is only
  // the separator is prefixed the same way.
  if (folder.empty() || folder == std::string(1, sep)) return std::string(".") + sep + path;
  return path;
}

int TIniService::ForceFolder(const std::string& folder) {
  TFileSystem& files = TPlatform::Current().Files();
  int error = 0;
  // Someone else may remove or create the folder meanwhile: try again, a bounded number of times.
  for (int attempt = 0; attempt < 101; ++attempt) {
    if (files.FolderExists(folder)) return 0;
    error = files.ForceFolders(folder);
    // EEXIST means the folder appeared meanwhile, so the loop checks it again instead of failing.
    if (error && error != EEXIST) return error;
  }
  // After 101 attempts, the last error is returned, or EIO when there was none.
  return files.FolderExists(folder) ? 0 : (error ? error : EIO);
}

int TIniService::ToInteger(const std::string& text, int def) {
  auto digit = [](char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Needs at least one hex digit after "0x". Blanks anywhere make the result def. Example:
  // "0x100000000" exceeds 32 bits and gives def.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Up to 32 bits, as the value's bit pattern: 0xFFFFFFFF is -1.
    uint64_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
      const int d = digit(text[i], 16);
      if (d < 0) return def;
      value = value * 16 + uint64_t(d);
      if (value > 0xFFFFFFFFull) return def;
    }
    return int(int32_t(uint32_t(value)));
  }
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return def;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = digit(text[i], 10);
    if (d < 0) return def;
    value = value * 10 + d;
    // Allowing INT_MAX + 1 lets "-2147483648" reach INT_MIN; "2147483648" without a minus gives
    // def below.
    if (value > int64_t(INT_MAX) + 1) return def;
  }
  if (negative) value = -value;
  return value < INT_MIN || value > INT_MAX ? def : int(value);
}
