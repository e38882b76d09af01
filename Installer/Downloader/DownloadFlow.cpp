#include "Installer/Downloader/DownloadFlow.h"

#include <exception>

#include "Installer/Downloader/Endpoints.h"
#include "Installer/Downloader/Engine/DownloadState.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/InstallRun.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "support/IniService.h"
#include "support/InstallerLog.h"

namespace {

// One value of an INI file (descriptor, "test.ini"): def when the file or the key
// is missing or the file cannot be read.
std::string ReadIni(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& def) {
  try {
    if (!TPlatform::Current().Files().FileExists(path)) return def;
    return TIniService::ReadString(path, section, key, def);
  } catch (const std::exception&) {
    return def;
  }
}

// Text length in characters as the rules count them (UTF-16 code units), not in bytes.
size_t CharCount(const std::string& text) {
  return Utf8ToUtf16(text).size();
}

void EnsureFolder(const std::string& folder) {
  TFileSystem& files = TPlatform::Current().Files();
  if (!files.FolderExists(folder)) files.ForceFolders(folder);  // failures surface later as code 5
}

}  // namespace

std::string TDownloadFlow::ReadTestOverride(const std::string& key) const {
  const std::string value = ReadIni(FRun.FDownloadPath + TEST_INI_FILE_NAME, "Test", key, "");
  return CharCount(value) < 2 ? std::string() : value;
}

void TDownloadFlow::StartDownloader(TDownloader& downloader, const std::string& fileName,
                                    const std::string& url) {
  if (OnStartDownloader) {
    OnStartDownloader(downloader, fileName, url);
    return;
  }
  downloader.Start(fileName, url);
}

void TDownloadFlow::StartDownload() {
  TFileSystem& files = TPlatform::Current().Files();
  EnsureFolder(FRun.FInstallPath);

  // The Download page is painted before any network work begins.
  FView.SetActivePage(TInstallPage::Download);
  FView.ProcessMessages();

  if (!FRun.FDescriptorDownloader) FRun.FDescriptorDownloader = std::make_unique<TDownloader>();
  TDownloader& descriptor = *FRun.FDescriptorDownloader;
  descriptor.OnProgress = [this](int64_t elapsed, double speed, double percent, int64_t received) {
    if (OnDownloadProgress) OnDownloadProgress(elapsed, speed, percent, received);
  };
  descriptor.OnFinished = [this](bool success, int code, const std::string& fileName) {
    OnDescriptorDone(success, code, fileName);
  };
  descriptor.FPartCount = 2;
  descriptor.SetNoStateFile(true);

  FRun.FLastMD5 = ReadLastDownloadMD5(FRun.FDownloadPath + SETUP_FILE_NAME + ".dat");

  // A descriptor left by an earlier run must never stand in for a fresh one.
  const std::string descriptorFile = FRun.FDownloadPath + MD5_INI_FILE_NAME;
  if (files.FileExists(descriptorFile)) files.DeleteFile(descriptorFile);

  EnsureFolder(FRun.FDownloadPath);
  std::string url = ReadTestOverride("UPT_URL");
  if (url.empty()) url = TEndpoints::DescriptorUrl();
  StartDownloader(descriptor, descriptorFile, url);
}

void TDownloadFlow::OnDescriptorDone(bool, int, const std::string&) {
  // Whatever the outcome: without a descriptor the package comes from the built-in URL,
  // unverified by MD5.
  StartPackageDownload();
}

void TDownloadFlow::StartPackageDownload() {
  const std::string descriptorFile = FRun.FDownloadPath + MD5_INI_FILE_NAME;
  const std::string setupFile = FRun.FDownloadPath + SETUP_FILE_NAME;
  FRun.FCurrMD5 = ReadIni(descriptorFile, "Option", "MD5", "");
  FRun.FDownloadUrl = ReadIni(descriptorFile, "Option", "URL", TEndpoints::PackageUrl());

  CheckPackageMD5Changed(FRun.FLastMD5, FRun.FCurrMD5, setupFile);

  if (!FRun.FPackageDownloader) FRun.FPackageDownloader = std::make_unique<TDownloader>();
  TDownloader& package = *FRun.FPackageDownloader;
  package.FCheckMD5 = true;
  package.FMD5 = FRun.FCurrMD5;

  if (FRun.FDescriptorDownloader) {
    // A system proxy found while fetching the descriptor serves the package at once.
    TDownloader& descriptor = *FRun.FDescriptorDownloader;
    package.FProxyType = descriptor.FProxyType;
    package.FProxyHost = descriptor.FProxyHost;
    package.FProxyPort = descriptor.FProxyPort;
    descriptor.OnProgress = nullptr;
    descriptor.OnFinished = nullptr;
    // NOTE: this runs inside the descriptor downloader's own finish event, so it is released
    // only after that event has returned.
    TDownloader::ReleaseLater(std::move(FRun.FDescriptorDownloader));
  }

  package.OnProgress = [this](int64_t elapsed, double speed, double percent, int64_t received) {
    if (OnDownloadProgress) OnDownloadProgress(elapsed, speed, percent, received);
  };
  package.OnFinished = [this](bool success, int code, const std::string& fileName) {
    if (OnPackageFinished) OnPackageFinished(success, code, fileName);
  };

  EnsureFolder(FRun.FDownloadPath);
  const std::string overrideUrl = ReadTestOverride("QVB_URL");
  if (overrideUrl.empty()) {
    if (FRun.FDownloadUrl.empty()) FRun.FDownloadUrl = TEndpoints::PackageUrl();
    StartDownloader(package, setupFile, FRun.FDownloadUrl);
    return;
  }
  const std::string overrideMD5 = ReadTestOverride("MD5");
  if (!overrideMD5.empty()) package.FMD5 = overrideMD5;
  StartDownloader(package, setupFile, overrideUrl);
}

bool TDownloadFlow::CheckPackageMD5Changed(const std::string& lastMD5, const std::string& currMD5,
                                           const std::string& setupFile) {
  if (SameText(lastMD5, currMD5)) return true;
  WriteInstallerLog("LastMD5: " + lastMD5, LOG_FILE_NAME);
  WriteInstallerLog("CurrMD5: " + currMD5, LOG_FILE_NAME);
  WriteInstallerLog("Package MD5 changed, deleting the partial setup file: " + setupFile, LOG_FILE_NAME);
  // The package downloader resumes only when the setup file and its state file both exist, so
  // deleting the setup file forces a fresh download.
  try {
    TFileSystem& files = TPlatform::Current().Files();
    if (files.FileExists(setupFile)) files.DeleteFile(setupFile);
  } catch (const std::exception&) {
  }
  return false;
}

std::string TDownloadFlow::ReadLastDownloadMD5(const std::string& stateFile) {
  return TDownloadState::StoredConfigMD5(stateFile);
}
