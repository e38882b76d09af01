/*
 * Picks and checks the folders the installer uses: the download folder under the common
 * application data, the install folder from the registry or the program files folder, and the
 * folder the user enters in the path field. Each folder is moved to another fixed drive when its
 * own lacks the space. Every check goes through DriveLacksSpace and the character sets below. A
 * refusal shows a notice through Notice and puts a usable folder back into the field. The field is
 * filtered as it changes, with FSettingPath telling the program's own writes apart from typing;
 * the install buttons end with OnBeginInstall once a folder passes.
 */
#include "Installer/Downloader/InstallLocation.h"

// Sections: character sets and path pieces; free space and relocation; the download and
// default install folders; the install buttons' checks; the path field and Browse; the
// folder picker.

#include <algorithm>
#include <exception>
#include <vector>

#include "Installer/Downloader/InstallRun.h"
#include "Installer/Downloader/Notice.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/RdEdit.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "support/AppFrame.h"
#include "support/InstallerLog.h"
#include "support/Registry.h"
#include "support/SystemQueries.h"

namespace {

const char* const kDiskIsFullText =
    "This partition doesn't have enough free space (500MB). Please choose another partition to continue the "
    "installation.";
const char* const kPathInvalidText = "The installation directory you entered is incorrect, please re-enter.";
// Upper bound on the drive entries RelocateToFixedDrive looks at.
constexpr size_t kMaxDriveEntries = 66;

char Sep() {
  return TPlatform::Current().Files().Separator();
}

// The Windows sets; the platform's separator is taken out of both (see the class comment).
const std::string kTypingRefused = "\"*./;<>?|";
// kTypingRefused is applied while typing and also holds '.', which kFolderInvalid, applied to a
// finished path, does not. On Linux, '/' is the separator and so counts in neither set.
const std::string kFolderInvalid = "/*?\"<>|;";

bool InSet(const std::string& set, char c) {
  return c != Sep() && set.find(c) != std::string::npos;
}

size_t Utf16Length(const std::string& text) {
  // Counts UTF-16 code units rather than UTF-8 bytes, so 'é' counts 1, not 2.
  return Utf8ToUtf16(text).size();
}

char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Position of the first occurrence of part in text; letter case counts only on a
// case-sensitive file system.
size_t FindPart(const std::string& text, const std::string& part) {
  if (TPlatform::Current().Files().CaseSensitive()) return text.find(part);
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
  return it == text.end() ? std::string::npos : size_t(it - text.begin());
}

// A form the platform accepts as a folder of its own: "X:" or "X:\..." on Windows, an
// absolute path on Linux.
bool WellFormed(const std::string& trimmed) {
  if (Sep() == '\\') {
    const std::u16string units = Utf8ToUtf16(trimmed);
    // For example, "C:" and "C:\Apps" pass, while "C:Apps" fails because its third unit is 'A'.
    return units.size() <= 3 || units[2] == u'\\';
  }
  return !trimmed.empty() && trimmed[0] == '/';
}

// The folders of path that do not exist yet, deepest first.
std::vector<std::string> MissingFolders(const std::string& path) {
  TFileSystem& files = TPlatform::Current().Files();
  std::vector<std::string> missing;
  std::string folder = ExcludeTrailingPathDelimiter(path);
  // The walk stops at the first existing folder, or when the parent is empty or unchanged. For
  // example, with C:\A present, C:\A\B\C gives C:\A\B\C, then C:\A\B. Deepest first, so removing
  // them in order empties each parent before it goes.
  while (!folder.empty() && !files.FolderExists(folder)) {
    missing.push_back(folder);
    const std::string parent = ExtractFileDir(folder);
    if (parent.empty() || parent == folder) break;
    folder = parent;
  }
  return missing;
}

}  // namespace

TInstallLocation::TInstallLocation(IInstallLocationView& view, TInstallRun& run) : FView(view), FRun(run) {}

// ---- character sets and path pieces ----------------------------------------------------------

bool TInstallLocation::IsRefusedChar(char c) {
  return InSet(kTypingRefused, c);
}

bool TInstallLocation::HasInvalidChars(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return InSet(kFolderInvalid, c); });
}

std::string TInstallLocation::FilterRefusedChars(const std::string& text) {
  // For example, "ab*cd" gives "ab": everything from the first refused character on is dropped.
  const auto it = std::find_if(text.begin(), text.end(), IsRefusedChar);
  return std::string(text.begin(), it);
}

std::string TInstallLocation::FilterInput(const std::string& before, const std::string& after) {
  // The inserted text is what lies between the common prefix and the common suffix of the old and
  // new text. For example, before C:\Ap and after C:\A*p give prefix 4, suffix 1 and input "*".
  // Nothing is kept, so the result is C:\A and the trailing p goes as well.
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  // Bounded by what is left after the prefix in both texts, so prefix and suffix never overlap;
  // the prefix never exceeds before.size(), so the subtraction cannot wrap.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  const std::string input = after.substr(prefix, after.size() - prefix - suffix);
  const std::string kept = FilterRefusedChars(input);
  // As the field's rule has it, the first refused character and everything after it go.
  return kept.size() == input.size() ? after : after.substr(0, prefix + kept.size());
}

std::string TInstallLocation::NormalisePieces(const std::string& text) {
  // Strictly at the separator: with the Windows style a '/' is not a separator here, so
  // "C:/Apps" stays as typed and is refused for its character.
  const char sep = Sep();
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    out += Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    out += sep;
    start = end + 1;
  }
  return out;
}

std::string TInstallLocation::AppendProductFolder(const std::string& folder) {
  const std::string last = ExtractFileName(ExcludeTrailingPathDelimiter(folder));
  // The comparison ignores case. A folder already ending in the product folder comes back as
  // given, with or without its trailing separator; otherwise the result ends with the separator.
  if (SameText(last, kProductFolder)) return folder;
  return IncludeTrailingPathDelimiter(folder) + kProductFolder + Sep();
}

bool TInstallLocation::IsLocalFixedDrive(const std::string& path) {
  const TDrives& drives = TPlatform::Current().Drives();
  const std::string drive = drives.DriveOf(path);
  return !drive.empty() && drives.TypeOf(drive) == TDriveType::Fixed;
}

// ---- free space and relocation ---------------------------------------------------------------

bool TInstallLocation::DriveLacksSpace(const std::string& drive, int64_t needed) {
  TPlatform& platform = TPlatform::Current();
  bool lacks = false;
  DebugOut("CheckDiskSpace: 2");
  try {
    // A missing or non-fixed drive counts as lacking, so a relocation never picks such a drive.
    if (drive.empty() || platform.Drives().TypeOf(drive) != TDriveType::Fixed) {
      lacks = true;
    } else {
      DebugOut("CheckDiskSpace: 3");
      const std::string root = IncludeTrailingPathDelimiter(drive);
      // NOTE: exactly the read-only bit, as the drive's root reports it; a folder on Linux
      // always carries the folder bit, so there every fixed drive is measured.
      if (platform.Files().GetAttributes(root) != faReadOnly) {
        DebugOut("CheckDiskSpace: 4");
        int64_t freeBytes = 0;
        // A drive that cannot be measured counts as having enough space.
        if (platform.Drives().FreeSpace(root, freeBytes)) lacks = freeBytes < needed;
      }
    }
  } catch (const std::exception&) {
    // An exception while measuring counts as enough space, unlike a drive that is not fixed.
    lacks = false;
  }
  DebugOut("CheckDiskSpace: 5");
  return lacks;
}

bool TInstallLocation::CheckDiskSpace(const std::string& drive, int64_t needed) {
  return DriveLacksSpace(drive, needed);
}

std::string TInstallLocation::RelocateToFixedDrive(const std::string& folder, int64_t needed) {
  TPlatform& platform = TPlatform::Current();
  const std::string drive = platform.Drives().DriveOf(folder);
  if (drive.empty()) return folder;
  const std::string current = IncludeTrailingPathDelimiter(drive);
  const std::vector<std::string> entries = platform.Drives().LogicalDrives();
  // Takes the first fixed entry with room; this can be the folder's own drive if it is listed and
  // has room. An empty entry ends the list.
  for (size_t i = 0; i < entries.size() && i < kMaxDriveEntries; ++i) {
    const std::string& entry = entries[i];
    if (entry.empty()) break;
    if (platform.Drives().TypeOf(entry) != TDriveType::Fixed || DriveLacksSpace(entry, needed)) continue;
    // The folder's drive root (drive plus separator) is swapped for the entry at its first match,
    // compared case-insensitively unless the file system is case-sensitive. With no match, or no
    // drive with room, the folder comes back unchanged.
    const size_t at = FindPart(folder, current);
    if (at == std::string::npos) return folder;
    return folder.substr(0, at) + entry + folder.substr(at + current.size());
  }
  return folder;
}

// ---- the download and default install folders ------------------------------------------------

std::string TInstallLocation::GetDownloadPath() {
  TPlatform& platform = TPlatform::Current();
  const char sep = Sep();
  DebugOut("GetDownloadPath: 1");
  std::string folder;
  bool full = false;
  try {
    folder = IncludeTrailingPathDelimiter(TAppFrame().CommonAppDataFolder()) + kProductFolder + sep +
             "Downloader" + sep;
    DebugOut("GetDownloadPath: 2");
    DebugOut("CheckDiskSpace: 1");
    // Relocated only when its drive lacks the space. The second check judges the relocated folder,
    // which is the same folder if no other drive had room.
    if (DriveLacksSpace(platform.Drives().DriveOf(folder), kDownloadSpace))
      folder = RelocateToFixedDrive(folder, kDownloadSpace);
    DebugOut("GetDownloadPath: 3");
    if (DriveLacksSpace(platform.Drives().DriveOf(folder), kDownloadSpace)) {
      full = true;
    } else {
      DebugOut("GetDownloadPath: 4 Result: " + folder);
      if (!platform.Files().FolderExists(folder)) platform.Files().ForceFolders(folder);
      DebugOut("GetDownloadPath: 5");
    }
  } catch (const std::exception&) {
    // Any std::exception here falls back to the executable's folder, without a space check.
    return FView.ExecutableFolder();
  }
  // The notice and the process end come after the try, so a failure inside them does not turn into
  // the fallback folder.
  if (full) DiskIsFull();
  return folder;
}

std::string TInstallLocation::GetDefaultInstallPath(bool& installed) {
  installed = false;
  std::string folder;
  // Uses the 32-bit registry view of HKEY_LOCAL_MACHINE. An existing uninstall key marks the
  // product as installed even when it holds no InstallLocation.
  TRegistry registry(KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(kUninstallKey, false)) {
    installed = true;
    try {
      folder = registry.ReadString("InstallLocation");
    } catch (const ERegistryException&) {
      folder.clear();  // a value of another type counts as missing
    }
  }
  // With no key or no value the result is the program files folder plus the product folder; the
  // result always ends with a separator.
  if (folder.empty()) folder = JoinPath(TAppFrame().NativeProgramFilesFolder(), kProductFolder) + Sep();
  return IncludeTrailingPathDelimiter(folder);
}

std::string TInstallLocation::GetQMRSetupPath() {
  TPlatform& platform = TPlatform::Current();
  std::string folder;
  bool full = false;
  try {
    DebugOut("GetQMRSetupPath: 1");
    // Also refreshes FRun.FInstalled as a side effect.
    folder = GetDefaultInstallPath(FRun.FInstalled);
    DebugOut("GetQMRSetupPath: 2");
    if (DriveLacksSpace(platform.Drives().DriveOf(folder), kInstallSpace)) {
      DebugOut("GetQMRSetupPath: 2_1");
      DebugOut("GetQMRSetupPath: 2_2");
      folder = RelocateToFixedDrive(folder, kInstallSpace);
      DebugOut("GetQMRSetupPath: 2_3");
    }
    DebugOut("GetQMRSetupPath: 3");
    if (DriveLacksSpace(platform.Drives().DriveOf(folder), kInstallSpace))
      full = true;
    else
      DebugOut("GetQMRSetupPath: 4");
  } catch (const std::exception&) {
    return FView.ExecutableFolder() + kProductFolder + Sep();
  }
  if (full) DiskIsFull();
  return folder;
}

void TInstallLocation::DiskIsFull() {
  Notice(FView.GetLangMsg("M_DiskIsFull", kDiskIsFullText));
  FView.EndProcess();
}

// ---- the install buttons ---------------------------------------------------------------------

bool TInstallLocation::CheckPathChars() {
  TRdEdit& edit = FView.PathField();
  // The normalised text is written back into the field before the result is returned, so the field
  // shows trimmed pieces even on failure.
  const std::string text = NormalisePieces(edit.Text());
  SetPathText(text);
  return !HasInvalidChars(text);
}

// FailedStep is 0 on success, with InstallPath set. Otherwise it is 1 for an invalid character, 2
// for no local fixed drive, 3 for a malformed path, 5 when the folder could not be made, 6 when it
// is still missing, and 7 for lacking space. The log numbers differ from the steps (step 6 logs
// 4), and step 7 logs nothing.
TInstallFolderCheck TInstallLocation::CheckInstallFolder(const std::string& text, bool keepCreated) {
  TPlatform& platform = TPlatform::Current();
  TInstallFolderCheck check;
  check.FieldText = NormalisePieces(text);
  const std::string trimmed = Trim(check.FieldText);
  auto refuse = [&check](int step, const std::string& line) {
    check.FailedStep = step;
    check.LogLine = line;
    return check;
  };
  if (HasInvalidChars(check.FieldText)) return refuse(1, "0 FInstallPath: " + trimmed);
  if (!IsLocalFixedDrive(trimmed)) return refuse(2, "1 FInstallPath: " + trimmed);
  if (!WellFormed(trimmed)) return refuse(3, "3 FInstallPath: " + trimmed);

  check.Folder = AppendProductFolder(trimmed);
  const std::string folder = Trim(check.Folder);
  // With keepCreated false, the folders this check makes are removed again on every outcome,
  // success included. With true, the list is empty and created folders stay.
  const std::vector<std::string> missing = keepCreated ? std::vector<std::string>() : MissingFolders(folder);
  auto removeCreated = [&] {
    for (const std::string& created : missing) platform.Files().RemoveFolder(created);
  };
  // A non-zero ForceFolders result counts as failure only if the folder is still missing
  // afterwards.
  if (platform.Files().ForceFolders(folder) != 0 && !platform.Files().FolderExists(folder)) {
    removeCreated();
    return refuse(5, "5 FInstallPath: " + check.Folder);
  }
  if (!platform.Files().FolderExists(folder)) {
    removeCreated();
    return refuse(6, "4 FInstallPath: " + check.Folder);
  }
  const bool lacks = DriveLacksSpace(platform.Drives().DriveOf(folder), kInstallSpace);
  removeCreated();
  if (lacks) return refuse(7, std::string());
  check.InstallPath = IncludeTrailingPathDelimiter(folder);
  return check;
}

TInstallLocation::TNoticeText TInstallLocation::RefusalNotice(int failedStep) {
  if (failedStep == 7) return {"M_PartitionIsFull", kDiskIsFullText};
  return {"M_PathInvaild", kPathInvalidText};
}

void TInstallLocation::InstallNow() {
  TRdEdit& edit = FView.PathField();
  const std::string text = edit.Text();
  // The raw field text is stored first, so a refused path stays in FRun.FInstallPath.
  FRun.FInstallPath = text;
  const std::string trimmed = Trim(text);
  // Only a folder the program put into the field can hold an invalid character (the filter
  // keeps them from typed text): it is refused as the Options page's check refuses it.
  if (HasInvalidChars(trimmed)) {
    WriteInstallerLog("0 FInstallPath: " + trimmed, kLogFile);
    ShowInvalidPath(text);
    return;
  }
  // The Main page checks only characters and the drive; the folder is neither created nor measured
  // before the download starts.
  if (IsLocalFixedDrive(trimmed)) {
    const std::string folder = IncludeTrailingPathDelimiter(AppendProductFolder(trimmed));
    FRun.FInstallPath = folder;
    SetPathText(folder);
    BeginInstall();
    return;
  }
  WriteInstallerLog("1 FInstallPath: " + trimmed, kLogFile);
  ShowInvalidPath(text);
}

void TInstallLocation::InstallWithOptions() {
  TRdEdit& edit = FView.PathField();
  const TInstallFolderCheck check = CheckInstallFolder(edit.Text(), true);
  SetPathText(check.FieldText);
  // Steps 5 and above already have Folder with the product folder appended, so the field and the
  // run take it even though the folder failed.
  if (check.FailedStep == 0 || check.FailedStep >= 5) {
    FRun.FInstallPath = check.Folder;
    SetPathText(check.Folder);
  }
  if (!check.LogLine.empty()) WriteInstallerLog(check.LogLine, kLogFile);
  // Refusals 1 to 3, 5 and 6 show the invalid-path notice with the default folder in the field;
  // only 5 and 6 also remove the default folder if it exists.
  switch (check.FailedStep) {
    case 0:
      FRun.FInstallPath = check.InstallPath;
      if (OnSaveSettings) OnSaveSettings();
      BeginInstall();
      return;
    case 1:
    case 2:
    case 3:
      Reset(false);
      return;
    case 5:
    case 6:
      Reset(true);
      return;
    default: {  // 7: the drive lacks the space
      const TNoticeText notice = RefusalNotice(check.FailedStep);
      Notice(FView.GetLangMsg(notice.Key, notice.Default));
      // GetQMRSetupPath may end the process itself if no fixed drive has room for the install.
      SetPathText(GetQMRSetupPath());
      edit.SelectAll();
      edit.SetFocus();
      FView.OptionsInstallButton().SetEnabled(true);
      return;
    }
  }
}

void TInstallLocation::Reset(bool removeDefault) {
  const std::string folder = GetQMRSetupPath();
  ShowInvalidPath(folder);
  TFileSystem& files = TPlatform::Current().Files();
  if (removeDefault && files.FolderExists(folder)) files.RemoveFolder(folder);  // only an empty one goes
}

void TInstallLocation::ShowInvalidPath(const std::string& text) {
  FView.BringToFront();
  const TNoticeText notice = RefusalNotice(1);
  Notice(FView.GetLangMsg(notice.Key, notice.Default));
  SetPathText(text);
  FView.SetActivePage(TInstallPage::Options);
  FView.OptionsInstallButton().SetEnabled(true);
  FView.InstallNowButton().SetEnabled(true);
}

void TInstallLocation::Notice(const std::string& text) {
  if (OnNotice)
    OnNotice(text);
  else
    ShowNotice(0, text, 0);
}

void TInstallLocation::BeginInstall() {
  if (OnBeginInstall) OnBeginInstall();
}

// ---- the path field and Browse ---------------------------------------------------------------

void TInstallLocation::btnBrosweClick() {
  TRdEdit& edit = FView.PathField();
  auto defocus = [&] { FView.TakeFocusFromPath(); };
  defocus();
  const std::string title = FView.WindowTitle();
  const std::string chosen = OnBrowseForFolder ? OnBrowseForFolder(title) : BrowseForFolder(title);
  bool picked = false;
  // Fewer than 2 UTF-16 units leaves the field as it was; this covers a cancelled picker's empty
  // string and the over-long path BrowseForFolder refuses. The field is still checked below.
  if (Utf16Length(chosen) >= 2) {
    SetPathText(chosen);
    defocus();
    picked = true;
  }
  const std::string trimmed = Trim(edit.Text());
  // trimmed is taken before the product folder is appended. A field on no fixed drive is replaced
  // by the default install folder, with a notice.
  if (!IsLocalFixedDrive(trimmed)) {
    WriteInstallerLog("1 FInstallPath: " + trimmed, kLogFile);
    ShowInvalidPath(GetQMRSetupPath());
    return;
  }
  if (picked) SetPathText(IncludeTrailingPathDelimiter(AppendProductFolder(trimmed)));
  FRun.FInstallPath = edit.Text();
}

bool TInstallLocation::edtPathKeyPress(const std::string& typed) {
  // Only single-character input is refused here; longer input reaches edtPathChange, which cuts it
  // at the first refused character.
  return !(typed.size() == 1 && IsRefusedChar(typed[0]));
}

void TInstallLocation::edtPathChange() {
  TRdEdit& edit = FView.PathField();
  const std::string text = edit.Text();
  // The program's own writes through SetPathText are accepted unfiltered and become the new
  // baseline.
  if (FSettingPath) {
    FPathText = text;
    return;
  }
  FPathText = FilterInput(FPathText, text);
  // If SetText raises the change again, FilterInput then sees equal texts and returns them
  // unchanged, so the write-back stops after one round.
  if (FPathText != text) edit.SetText(FPathText);
}

void TInstallLocation::SetPathText(const std::string& text) {
  TRdEdit& edit = FView.PathField();
  FSettingPath = true;
  edit.SetText(text);
  FSettingPath = false;
  // Read back from the field, so the baseline is what the field actually holds.
  FPathText = edit.Text();
}

// ---- the folder picker -----------------------------------------------------------------------

std::string BrowseForFolder(const std::string& title) {
  // The picker is modal: the windows keep repainting while it is open but take no input.
  const std::vector<TNativeWindow*> disabled = TCustomForm::DisableForms(nullptr);
  std::string folder = TPlatform::Current().FolderPicker().PickFolder(title, "");
  TCustomForm::EnableForms(disabled);
  if (Utf16Length(folder) > 260) return std::string();  // the picker's path limit
  return folder;
}
