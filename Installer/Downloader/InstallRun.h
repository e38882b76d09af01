#pragma once
#include <memory>
#include <string>

class TDownloader;

// The state of one installation run, shared by its stages: the folders, the flags the window's
// close and finish rules read, the package MD5s and the two downloaders it owns.
class TInstallRun {
 public:
  TInstallRun();
  ~TInstallRun();
  TInstallRun(const TInstallRun&) = delete;
  TInstallRun& operator=(const TInstallRun&) = delete;

  // The flags and MD5s as a fresh start-up leaves them; the folders and downloaders stay.
  void Reset();

  std::string FInstallPath;   // ends with a path separator
  std::string FDownloadPath;  // ends with a path separator
  bool FInstalled{false};
  bool FCloseRequested{false};
  bool FRunBrowser{false};
  bool FCancelled{false};
  std::unique_ptr<TDownloader> FDescriptorDownloader;
  std::unique_ptr<TDownloader> FPackageDownloader;
  std::string FLastMD5, FCurrMD5, FDownloadUrl;
};
