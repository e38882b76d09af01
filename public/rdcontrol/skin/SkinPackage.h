#pragma once
#include <memory>
#include <string>
#include <vector>

// One skin package: a zip archive (".rcc", or ".dll" as another name of the same container)
// or a plain folder. Paths inside a package are relative ("images/btn.png", folders end in
// '/'); a path that would leave the package is refused (TZipArchive::IsSafeName).
class TSkinPackage {
 public:
  virtual ~TSkinPackage() = default;

  // A folder at path opens as a folder package, a file as a zip archive. Null with a message in
  // error when it is missing, unreadable or breaks the archive rules.
  static std::unique_ptr<TSkinPackage> Open(const std::string& path, std::string& error);

  // The bytes of one resource; false with a message when missing or refused.
  virtual bool Read(const std::string& path, std::string& bytes, std::string& error) = 0;
  // The names of the sub-folders and files directly inside folder ("" for the top, else a
  // path ending in '/'), each sorted; false when there is no such folder.
  virtual bool List(const std::string& folder, std::vector<std::string>& folders,
                    std::vector<std::string>& files) = 0;
};
