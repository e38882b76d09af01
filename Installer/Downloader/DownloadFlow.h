#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Installer/Downloader/StageView.h"

class TDownloader;
class TInstallRun;

// What TDownloadFlow needs of the window: the Download page, painted before the network work.
class IDownloadFlowView : public IStageView {};

// Descriptor first, then the package: reads the download descriptor and the developer override
// "test.ini", remembers the package MD5 across runs through the package's state file, and starts
// the package download.
class TDownloadFlow {
 public:
  static constexpr const char* MD5_INI_FILE_NAME = "dl-info-qvb.upt";
  static constexpr const char* SETUP_FILE_NAME = "QVBSetup.exe";
  static constexpr const char* TEST_INI_FILE_NAME = "test.ini";
  static constexpr const char* LOG_FILE_NAME = "QMRInstaller_Downloader.log";

  TDownloadFlow(IDownloadFlowView& view, TInstallRun& run) : FView(view), FRun(run) {}

  void StartDownload();
  void OnDescriptorDone(bool success, int code, const std::string& fileName);
  void StartPackageDownload();
  static bool CheckPackageMD5Changed(const std::string& lastMD5, const std::string& currMD5,
                                     const std::string& setupFile);
  static std::string ReadLastDownloadMD5(const std::string& stateFile);

  // A developer override of "test.ini": the value when it has at least two characters, else
  // empty (a one-character value counts as absent).
  std::string ReadTestOverride(const std::string& key) const;

  // ---- events ----
  // Progress of either downloader (elapsed ms, speed, percent, bytes received).
  std::function<void(int64_t elapsedMs, double speed, double percent, int64_t received)> OnDownloadProgress;
  // The package download has ended.
  std::function<void(bool success, int code, const std::string& fileName)> OnPackageFinished;

  // Starts a downloader; when unset, TDownloader::Start(fileName, url). Tests record instead.
  std::function<void(TDownloader& downloader, const std::string& fileName, const std::string& url)>
      OnStartDownloader;

 private:
  void StartDownloader(TDownloader& downloader, const std::string& fileName, const std::string& url);

  IDownloadFlowView& FView;
  TInstallRun& FRun;
};
