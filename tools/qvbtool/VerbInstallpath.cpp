#include <iostream>

#include "Installer/Downloader/InstallLocation.h"
#include "Installer/Downloader/InstallerLanguage.h"
#include "tools/qvbtool/Verb.h"

// qvbtool installpath TEXT: the checks of the Options page's "Install" button on TEXT, without
// installing: a folder the check creates is removed again and no download starts. Prints the
// install folder and exits 0, or the step that refused it with the notice the installer would
// show and exits 1. When the path field itself would not take TEXT as it stands (it drops the
// first refused character and everything after it), a note on standard error says what the
// field would keep.

namespace {

const char* StepName(int step) {
  switch (step) {
    case 1:
      return "invalid characters";
    case 2:
      return "not on a local fixed drive";
    case 3:
      return "not a folder of its own drive";
    case 5:
      return "cannot be created";
    case 6:
      return "does not exist after creation";
    case 7:
      return "not enough free space (500MB)";
    default:
      return "refused";
  }
}

int RunInstallpath(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("installpath: expected TEXT");
  const std::string field = TInstallLocation::FilterRefusedChars(args[0]);
  if (field != args[0])
    std::cerr << "qvbtool: installpath: typed or pasted into the path field, the text becomes \"" << field
              << "\"\n";
  const TInstallFolderCheck check = TInstallLocation::CheckInstallFolder(args[0], /*keepCreated=*/false);
  if (check.FailedStep == 0) {
    std::cout << check.InstallPath << "\n";
    return 0;
  }
  TInstallerLanguage language;
  language.StartUp(nullptr, nullptr);
  const TInstallLocation::TNoticeText notice = TInstallLocation::RefusalNotice(check.FailedStep);
  std::cout << "refused at step " << check.FailedStep << " (" << StepName(check.FailedStep)
            << "): " << language.GetLangMsg(notice.Key, notice.Default) << "\n";
  if (!check.LogLine.empty()) std::cout << "log: " << check.LogLine << "\n";
  return 1;
}

const TVerbRegistration Registration{
    "installpath",
    "installpath TEXT                     test TEXT as the install folder, as \"Install\" does",
    RunInstallpath};

}  // namespace
