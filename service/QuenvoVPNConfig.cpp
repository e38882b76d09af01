#include "service/QuenvoVPNConfig.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "platform/MemoryStream.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "service/ConfigCipher.h"
#include "support/SafeIniFile.h"

namespace {

bool HasMarker(const TSafeIniFile& ini) {
  return ini.ReadString(TQuenvoVPNConfig::MarkerSection, TQuenvoVPNConfig::MarkerKey, "") == "1";
}

void Mark(TSafeIniFile& ini) {
  ini.WriteString(TQuenvoVPNConfig::MarkerSection, TQuenvoVPNConfig::MarkerKey, "1");
}

const std::string kCrLf16("\r\0\n\0", 4);

// The saved form: UTF-16 LE with its byte-order mark, every surrogate paired, ending with CR LF.
// Without padding any bytes "decrypt", and a file cut short decrypts to a shorter text that
// would otherwise pass for the whole file.
bool IsWholeSavedForm(const std::string& plain) {
  if (plain.size() < 6 || plain.size() % 2 != 0 || plain.compare(0, 2, "\xFF\xFE") != 0) return false;
  if (plain.compare(plain.size() - 4, 4, kCrLf16) != 0) return false;
  bool wantLow = false;
  for (size_t i = 2; i < plain.size(); i += 2) {
    const unsigned unit = unsigned(uint8_t(plain[i])) | unsigned(uint8_t(plain[i + 1])) << 8;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (wantLow != low) return false;
    wantLow = high;
  }
  return !wantLow;
}

}  // namespace

void TQuenvoVPNConfig::ReadFileShared(const std::string& path, TMemoryStream& destination) {
  TFileSystem& files = TPlatform::Current().Files();
  std::string bytes;
  const int error = files.ReadAll(path, bytes);
  if (error == 0) {
    destination.SetBytes(std::move(bytes));
    return;
  }
  // Too big to be a settings file: no copy is made of it.
  if (error == EFBIG) throw std::runtime_error(ExtractFileName(path) + " is too large");
  const TLocalTime now = TPlatform::Current().Clock().LocalTime();
  const std::string backup =
      path + fmt::format(".{:02}{:02}{:02}{:03}", now.Hour, now.Minute, now.Second, now.Millisecond);
  if (files.CopyFile(path, backup) != 0) {
    files.DeleteFile(backup);
    throw std::runtime_error("backup file " + ExtractFileName(path) + " failed.");
  }
  const int copyError = files.ReadAll(backup, bytes);
  files.DeleteFile(backup);
  if (copyError != 0) throw std::runtime_error("cannot read " + ExtractFileName(path));
  destination.SetBytes(std::move(bytes));
}

void TQuenvoVPNConfig::LoadSettings(TSafeIniFile& ini) const {
  if (!TPlatform::Current().Files().FileExists(FFileName)) return;
  TMemoryStream stored;
  try {
    ReadFileShared(FFileName, stored);
  } catch (const std::exception&) {
    Mark(ini);
    return;
  }
  if (stored.Bytes().empty()) return;
  TMemoryStream plain;
  if (!TConfigCipher().Decrypt(stored.Bytes(), plain.Bytes()) || !IsWholeSavedForm(plain.Bytes())) {
    Mark(ini);
    return;
  }
  plain.SetPosition(0);
  try {
    ini.LoadFromStream(plain);
  } catch (const std::exception&) {
    ini.Clear();
    Mark(ini);
  }
}

void TQuenvoVPNConfig::SaveSettings(TSafeIniFile& ini) const {
  if (HasMarker(ini)) {
    TSafeIniFile onDisk;
    LoadSettings(onDisk);
    if (HasMarker(onDisk)) return;  // still unreadable: the file stays as it is
    for (const std::string& section : onDisk.ReadSections())
      for (const std::string& key : onDisk.ReadSection(section))
        if (!ini.ValueExists(section, key))
          ini.WriteString(section, key, onDisk.ReadString(section, key, ""));
    ini.EraseSection(MarkerSection);
  }
  try {
    TMemoryStream plain;
    ini.SaveToStream(plain);
    // Every section ends with CR LF; settings without a section get one too, so that the
    // reader can tell a whole text from a cut one.
    if (plain.Bytes().size() < 4 || plain.Bytes().compare(plain.Bytes().size() - 4, 4, kCrLf16) != 0)
      plain.Bytes() += kCrLf16;
    std::string stored;
    if (!TConfigCipher().Encrypt(plain.Bytes(), stored)) return;
    TFileSystem& files = TPlatform::Current().Files();
    const std::string folder = ExtractFileDir(FFileName);
    if (!folder.empty()) files.ForceFolders(folder);
    files.WriteAtomic(FFileName, stored);
  } catch (const std::exception&) {
    // The file keeps its previous content.
  }
}

std::string TQuenvoVPNConfig::ReadString(const std::string& section, const std::string& key,
                                         const std::string& def) const {
  TSafeIniFile ini;
  LoadSettings(ini);
  return ini.ReadString(section, key, def);
}

void TQuenvoVPNConfig::WriteString(const std::string& section, const std::string& key,
                                   const std::string& value) const {
  TSafeIniFile ini;
  LoadSettings(ini);
  ini.WriteString(section, key, value);
  SaveSettings(ini);
}
