/*
 * Builds a map from each folder kind to a fixed Windows path under the profile of DefaultUser;
 * Folder reads an entry and SetFolder adds or replaces one.
 */
#include "platform/fake/FakeSpecialFolders.h"

TFakeSpecialFolders::TFakeSpecialFolders() {
  const std::string profile = std::string("C:\\Users\\") + DefaultUser;
  // Temp and ExeFolder end in a backslash, while Runtime is the same Temp folder without one, e.g.
  // C:\Users\TestUser\AppData\Local\Temp.
  FFolders = {
      {TFolderKind::CommonAppData, "C:\\ProgramData"},
      {TFolderKind::AppData, profile + "\\AppData\\Roaming"},
      {TFolderKind::LocalAppData, profile + "\\AppData\\Local"},
      {TFolderKind::Profile, profile},
      {TFolderKind::ProgramFiles, "C:\\Program Files (x86)"},
      {TFolderKind::ProgramFilesNative, "C:\\Program Files"},
      {TFolderKind::Desktop, profile + "\\Desktop"},
      {TFolderKind::Temp, profile + "\\AppData\\Local\\Temp\\"},
      {TFolderKind::ExeFolder, profile + "\\Downloads\\"},
      {TFolderKind::System, "C:\\Windows\\system32"},
      {TFolderKind::Windows, "C:\\Windows"},
      {TFolderKind::Runtime, profile + "\\AppData\\Local\\Temp"},
  };
}

// A kind missing from the map gives an empty string, the same result as a kind set to empty.
std::string TFakeSpecialFolders::Folder(TFolderKind kind) const {
  auto it = FFolders.find(kind);
  return it == FFolders.end() ? std::string() : it->second;
}

void TFakeSpecialFolders::SetFolder(TFolderKind kind, const std::string& path) {
  FFolders[kind] = path;
}
