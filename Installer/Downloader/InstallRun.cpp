/*
 * Clears the run's flags, MD5s and download link for a fresh start; the folders and both
 * downloaders keep their values.
 */
#include "Installer/Downloader/InstallRun.h"

#include "Installer/Downloader/Engine/Downloader.h"

TInstallRun::TInstallRun() = default;
TInstallRun::~TInstallRun() = default;

void TInstallRun::Reset() {
  FInstalled = FCloseRequested = FRunBrowser = FCancelled = false;
  FLastMD5.clear();
  FCurrMD5.clear();
  FDownloadUrl.clear();
}
