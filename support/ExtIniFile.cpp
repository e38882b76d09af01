/*
 * Holds INI text in memory as a list of sections, each owning a list of lines. All loading ends in
 * SetStrings, which clears everything and hands the decoded lines to TSafeIniFile's parser. Reads
 * and writes look up sections by name through FindSection or FindSectionForWrite, then keys by
 * name within the section found. Changes are never written back to a file.
 */
#include "support/ExtIniFile.h"

#include "platform/Platform.h"
#include "platform/Stream.h"
#include "platform/TextCodec.h"
#include "support/IniService.h"
#include "support/SafeIniFile.h"

void TExtIniFile::LoadFromFile(const std::string& path) {
  std::string bytes;
  // A non-zero code from ReadAll means failure; content is left untouched.
  if (TPlatform::Current().Files().ReadAll(path, bytes) != 0) return;
  SetText(bytes);
}

void TExtIniFile::LoadFromStream(TStream& stream) {
  std::string bytes;
  // The stream is read in 16 KiB chunks until a read returns 0.
  char buffer[16384];
  for (;;) {
    const int64_t n = stream.Read(buffer, sizeof buffer);
    if (n < 0) return;  // a broken stream loads nothing rather than half a text
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  SetText(bytes);
}

void TExtIniFile::SetText(const std::string& bytes) {
  SetStrings(SplitLines(DecodeText(bytes)));
}

void TExtIniFile::SetStrings(const std::vector<std::string>& lines) {
  // The old content is discarded first, so sections are not merged with the new ones.
  FSections.Clear();
  TSafeIniFile::ParseLines(lines, FSections);  // the one INI text parser
}

const TIniHashedStringList* TExtIniFile::FindSection(const std::string& section) const {
  const int index = FSections.IndexOf(section);
  return index < 0 ? nullptr : FSections.Objects(index);
}

TIniHashedStringList* TExtIniFile::FindSectionForWrite(const std::string& section) {
  const int index = FSections.IndexOf(section);
  return index < 0 ? nullptr : FSections.Objects(index);
}

std::string TExtIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const TIniHashedStringList* lines = FindSection(section);
  if (!lines) return def;
  const int index = lines->IndexOfName(key);
  // Existing but empty values return "", not def.
  return index < 0 ? def : lines->ValueFromIndex(index);
}

bool TExtIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const TIniHashedStringList* lines = FindSection(section);
  return lines && lines->IndexOfName(key) >= 0;
}

std::vector<std::string> TExtIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const TIniHashedStringList* lines = FindSection(section))
    for (int i = 0; i < lines->Count(); ++i)
      if (lines->Strings(i).find('=') != std::string::npos) keys.push_back(lines->Names(i));
  return keys;
}

std::vector<std::string> TExtIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (int i = 0; i < FSections.Count(); ++i) names.push_back(FSections.Strings(i));
  return names;
}

std::vector<std::string> TExtIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> values;
  if (const TIniHashedStringList* lines = FindSection(section))
    for (int i = 0; i < lines->Count(); ++i) values.push_back(lines->Strings(i));
  return values;
}

void TExtIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // Throws std::invalid_argument before anything changes when a part holds CR or LF.
  TIniService::RefuseLineBreaks(section, key, value);
  TIniHashedStringList* lines = FindSectionForWrite(section);
  if (!lines) {
    // The section list takes ownership of the new line list.
    auto created = std::make_unique<TIniHashedStringList>(false);
    lines = created.get();
    FSections.AddObject(section, std::move(created));
  }
  // The key is not trimmed here. Example: key "Title", value "Hi" gives the line "Title=Hi".
  const std::string line = key + "=" + value;
  const int index = lines->IndexOfName(key);
  if (index < 0)
    lines->Add(line);
  else
    lines->Put(index, line);
}

void TExtIniFile::EraseSection(const std::string& section) {
  // IndexOf is asked again after each delete, until no section of that name remains.
  for (int index = FSections.IndexOf(section); index >= 0; index = FSections.IndexOf(section))
    FSections.Delete(index);
}

void TExtIniFile::DeleteKey(const std::string& section, const std::string& key) {
  TIniHashedStringList* lines = FindSectionForWrite(section);
  if (!lines) return;
  for (int index = lines->IndexOfName(key); index >= 0; index = lines->IndexOfName(key)) lines->Delete(index);
}
