#pragma once
#include <string>

#include "Installer/Downloader/StageView.h"

class TEdit;
class TInstallLocation;
class TInstallRun;

// What TUserConfig reads and sets in the window: the option boxes and the hidden proxy fields.
class IUserConfigView : public IInstallOptionsView {
 public:
  // The proxy field of a settings key: "Host", "Port", "User" or "Pass".
  virtual TEdit& ProxyField(const std::string& key) = 0;
};

// The settings file "QVB1_UserConfig.ini" in the download folder and the two install markers
// the browser's setup writes into the current user's registry. A remembered install folder
// goes through the run's install location (its free-space rule and the path field).
class TUserConfig {
 public:
  static constexpr const char* kFileName = "QVB1_UserConfig.ini";

  TUserConfig(IUserConfigView& view, TInstallRun& run, TInstallLocation& location)
      : FView(view), FRun(run), FLocation(location) {}

  std::string FileName() const;  // FDownloadPath + "QVB1_UserConfig.ini"
  void LoadUserConfig();
  void SaveUserConfig();
  static bool IsInstallFinished();
  static int GetBrowserStatus();

 private:
  IUserConfigView& FView;
  TInstallRun& FRun;
  TInstallLocation& FLocation;
};
