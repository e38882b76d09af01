#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Installer/Downloader/StageView.h"

class TControl;
class TRdEdit;
class TInstallRun;

// The outcome of the install button's checks on one folder text (CheckInstallFolder).
struct TInstallFolderCheck {
  // The step that refused the text (1 characters, 2 drive, 3 form, 5 creation, 6 existence,
  // 7 free space), 0 when every check passed.
  int FailedStep{0};
  std::string FieldText;    // the path field's text after the blanks around its pieces went
  std::string Folder;       // the folder with the product folder, as the field shows it (step 4 on)
  std::string InstallPath;  // FInstallPath when accepted: Folder trimmed, with a trailing separator
  std::string LogLine;      // the installer log line of the refusal; empty when accepted
};

// Install and download folders of a run: the free-space rule with its relocation to another
// fixed drive, the default and remembered install folder, the path field's character filter and
// the checks of the two install buttons. Works on the platform's path style (Windows drives on
// the fake platform, mount points on Linux).
//
// Characters, by separator style:
//   Windows ('\'): refused while typing  " * . / ; < > ? |   invalid in a folder  / * ? " < > | ;
//   Linux   ('/'): refused while typing  " * . ; < > ? |     invalid in a folder  * ? " < > | ;
// The separator is never refused; on Linux the backslash is an ordinary character. The full
// stop stays refused while typing on Linux too, so "." and ".." pieces cannot be typed.
// The filter applies to what the user types or pastes. A folder the program puts into the field
// (SetPathText: the default or relocated folder, the uninstall key's, the picker's) is kept
// whole: a full stop in it is an ordinary character, and a folder with an invalid character is
// refused by the install buttons' character check with the invalid-folder notice.
// A folder's form (step 3): on Windows "X:" or a text whose third character is '\'; on Linux an
// absolute path.
// What TInstallLocation drives in the window: the path field, the two install buttons and the
// title its folder picker shows.
class IInstallLocationView : public IStageView {
 public:
  virtual TRdEdit& PathField() = 0;
  // Takes the focus from the path field when it has it.
  virtual void TakeFocusFromPath() = 0;
  virtual TControl& InstallNowButton() = 0;      // lbl_AgreenInstall
  virtual TControl& OptionsInstallButton() = 0;  // btnOptionInstall
  virtual std::string WindowTitle() const = 0;
  // The installer's own folder, with a trailing separator.
  virtual std::string ExecutableFolder() const = 0;
};

class TInstallLocation {
 public:
  static constexpr int64_t kDownloadSpace = 120LL * 1024 * 1024;
  static constexpr int64_t kInstallSpace = 500LL * 1024 * 1024;
  static constexpr const char* kProductFolder = "Quenvo VPN Browser";
  static constexpr const char* kUninstallKey =
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1";
  static constexpr const char* kLogFile = "QMRInstaller_Downloader.log";

  TInstallLocation(IInstallLocationView& view, TInstallRun& run);

  // True when the drive is not a local fixed drive or has fewer free bytes than needed.
  bool CheckDiskSpace(const std::string& drive, int64_t needed);
  std::string GetDownloadPath();  // may end the process
  std::string GetDefaultInstallPath(bool& installed);
  std::string GetQMRSetupPath();  // may end the process
  bool CheckPathChars();
  void InstallNow();
  void InstallWithOptions();
  void ShowInvalidPath(const std::string& text);
  void btnBrosweClick();
  // The path field's filter: KeyPress answers whether the typed character is kept.
  bool edtPathKeyPress(const std::string& typed);
  void edtPathChange();
  // Puts a folder of the program's own into the path field, past the filter.
  void SetPathText(const std::string& text);

  // ---- the folder rules without a window (also used by qvbtool installpath) ----
  // Moves folder to the first local fixed drive with needed bytes free, keeping the rest of
  // its path; unchanged when no drive fits.
  static std::string RelocateToFixedDrive(const std::string& folder, int64_t needed);
  // folder + product folder + separator, unless its last piece already is the product folder.
  static std::string AppendProductFolder(const std::string& folder);
  // The blanks around every piece between separators removed.
  static std::string NormalisePieces(const std::string& text);
  static bool HasInvalidChars(const std::string& text);
  // The text with the first refused character and everything after it removed.
  static std::string FilterRefusedChars(const std::string& text);
  // The field's text after the user changed before into after: the part the user typed or
  // pasted loses its first refused character and everything after it; the text around it that
  // the field already held stays as it was.
  static std::string FilterInput(const std::string& before, const std::string& after);
  static bool IsRefusedChar(char c);
  static bool IsLocalFixedDrive(const std::string& path);
  // CheckDiskSpace without a window.
  static bool DriveLacksSpace(const std::string& drive, int64_t needed);
  // Runs the install button's checks 1 to 7 on text. Step 5 creates the folder; with
  // keepCreated false every folder that the check created is removed again afterwards.
  static TInstallFolderCheck CheckInstallFolder(const std::string& text, bool keepCreated);

  // The notice of a refused folder: its message key and English text (step 7: the partition
  // lacks the space; every other step: the folder is invalid).
  struct TNoticeText {
    const char* Key;
    const char* Default;
  };
  static TNoticeText RefusalNotice(int failedStep);

  // ---- events ----
  // An accepted folder starts the download.
  std::function<void()> OnBeginInstall;
  // The Options page's accepted folder is kept in the settings file before the download.
  std::function<void()> OnSaveSettings;
  // ---- stand-ins tests replace ----
  // Shows a notice with icon 0 and OK (default: ShowNotice).
  std::function<void(const std::string& text)> OnNotice;
  // The platform's folder picker: the chosen folder, empty when cancelled (default: BrowseForFolder).
  std::function<std::string(const std::string& title)> OnBrowseForFolder;

 private:
  void Notice(const std::string& text);
  void BeginInstall();
  void Reset(bool removeDefault);
  [[noreturn]] void DiskIsFull();
  IInstallLocationView& FView;
  TInstallRun& FRun;
  std::string FPathText;     // the path field's text as the filter last left it
  bool FSettingPath{false};  // SetPathText is running
};

// The platform's folder picker with title, modal: while it is open no window of the installer
// takes input. Empty when cancelled or when the answer is longer than 260 characters.
std::string BrowseForFolder(const std::string& title);
