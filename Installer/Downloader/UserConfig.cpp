/*
 * Reads and writes the installer's settings file in the download folder, and reads two values from
 * the current user's registry. LoadUserConfig fills the option boxes, the install path and the
 * hidden proxy fields from the file, or sets first-run defaults when the file is missing;
 * SaveUserConfig writes those values back. The install path goes through TInstallLocation, which
 * supplies the default setup path, the free-space check and the path field's text. The two
 * registry readers are static and need no window or run.
 */
#include "Installer/Downloader/UserConfig.h"

#include <exception>

#include "Installer/Downloader/InstallLocation.h"
#include "Installer/Downloader/InstallRun.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "support/Registry.h"
#include "support/SafeIniFile.h"

namespace {

const char* const kInstallMarkerKey = "Software\\Quenvo VPN Browser";
const char* const kStatusKey = "SOFTWARE\\Quenvo VPN Browser";

// The hidden proxy fields' settings keys and start values.
struct TProxyField {
  const char* Key;
  const char* Default;
};
// Start values for keys the file lacks; only the port has a non-empty one, 80. LoadUserConfig and
// SaveUserConfig both walk this table, so a key added here is read and written alike, as long as
// ProxyField knows it.
constexpr TProxyField kProxyFields[] = {{"Host", ""}, {"Port", "80"}, {"User", ""}, {"Pass", ""}};

}  // namespace

// Plain concatenation: no separator is put between the download path and the file name.
std::string TUserConfig::FileName() const {
  return FRun.FDownloadPath + kFileName;
}

void TUserConfig::LoadUserConfig() {
  TPlatform& platform = TPlatform::Current();
  try {
    DebugOut("LoadUserConfig: 1");
    TSafeIniFile ini;
    DebugOut("LoadUserConfig: 2");
    const std::string file = FileName();
    // No settings file: the three boxes get their first-run values (icon and taskbar on, bookmark
    // off), and the path and proxy fields are left as they are.
    if (!platform.Files().FileExists(file)) {
      FView.CreateIconBox().SetChecked(true);
      DebugOut("LoadUserConfig: 2_1");
      FView.BookmarkBox().SetChecked(false);
      DebugOut("LoadUserConfig: 2_2");
      FView.TaskbarBox().SetChecked(true);
      return;
    }
    DebugOut("LoadUserConfig: 3: " + file);
    ini.LoadFromFile(file);
    DebugOut("LoadUserConfig: 4");

    TInstallLocation& location = FLocation;
    std::string path = ini.ReadString("Option", "InstallPath", "");
    DebugOut("LoadUserConfig: 1111 FInstallPath: " + path);
    // Lengths count UTF-16 units. A value shorter than 2, such as "C", takes the default setup
    // path. Otherwise a trimmed value shorter than 4, such as "D:\" with 3 units, also takes it,
    // and so does a path whose drive CheckDiskSpace answers true for.
    if (Utf8ToUtf16(path).size() < 2) {
      path = location.GetQMRSetupPath();
    } else {
      if (Utf8ToUtf16(Trim(path)).size() < 4) path = location.GetQMRSetupPath();
      if (location.CheckDiskSpace(platform.Drives().DriveOf(path), TInstallLocation::kInstallSpace))
        path = location.GetQMRSetupPath();
    }
    FRun.FInstallPath = path;
    DebugOut("LoadUserConfig: 2222 FInstallPath: " + FRun.FInstallPath);
    // From here on the stored path always ends with a separator, and the path field shows that
    // form.
    FRun.FInstallPath = IncludeTrailingPathDelimiter(FRun.FInstallPath);
    location.SetPathText(FRun.FInstallPath);
    // A leftover of an earlier run; only an empty folder is removed.
    if (platform.Files().FolderExists(FRun.FInstallPath)) platform.Files().RemoveFolder(FRun.FInstallPath);

    DebugOut("LoadUserConfig: 5");
    // Only the bookmark box is read back; the icon and taskbar boxes keep what they had, although
    // SaveUserConfig writes CreateDesktopIcon and CreateTaskbar.
    FView.BookmarkBox().SetChecked(ini.ReadBool("Option", "AddBookmark", false));
    for (const TProxyField& field : kProxyFields)
      FView.ProxyField(field.Key).SetText(ini.ReadString("Proxy", field.Key, field.Default));
    DebugOut("LoadUserConfig: 5");
  } catch (const std::exception&) {
    // The fields keep what they had.
  }
}

void TUserConfig::SaveUserConfig() {
  TFileSystem& files = TPlatform::Current().Files();
  try {
    const std::string folder = FRun.FDownloadPath;
    // Creates the folder and any missing parents; if it still does not exist afterwards, nothing
    // is written.
    if (!files.FolderExists(folder)) files.ForceFolders(folder);
    if (!files.FolderExists(folder)) return;
    TSafeIniFile ini(FileName());
    // NOTE: a file that exists but could not be read is left alone: writing the eight values
    // over it would lose every other entry it holds.
    if (ini.NoAutoSave()) return;
    ini.WriteString("Option", "InstallPath", FRun.FInstallPath);
    ini.WriteBool("Option", "CreateDesktopIcon", FView.CreateIconBox().Checked());
    ini.WriteBool("Option", "AddBookmark", FView.BookmarkBox().Checked());
    ini.WriteBool("Option", "CreateTaskbar", FView.TaskbarBox().Checked());
    for (const TProxyField& field : kProxyFields)
      ini.WriteString("Proxy", field.Key, Trim(FView.ProxyField(field.Key).Text()));
    ini.UpdateFile();
  } catch (const std::exception&) {
    // A settings file that cannot be written is ignored.
  }
}

// True only when InstallFinished exists and reads as the integer 1; a missing key or value gives
// false.
bool TUserConfig::IsInstallFinished() {
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(kInstallMarkerKey)) return false;
    return registry.ValueExists("InstallFinished") && registry.ReadInteger("InstallFinished") == 1;
  } catch (const std::exception&) {
    return false;  // a value that is not an integer
  }
}

// Returns Status as stored; a missing key or value, or a read that throws, gives 1.
int TUserConfig::GetBrowserStatus() {
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(kStatusKey) || !registry.ValueExists("Status")) return 1;
    return registry.ReadInteger("Status");
  } catch (const std::exception&) {
    return 1;
  }
}
