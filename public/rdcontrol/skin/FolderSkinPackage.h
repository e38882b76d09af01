#pragma once
#include "public/rdcontrol/skin/SkinPackage.h"

// A skin package that is a plain folder. Symbolic links inside it are never followed, so no
// resource path reaches a file outside the folder, and files are bounded like archive entries.
class TFolderSkinPackage : public TSkinPackage {
 public:
  explicit TFolderSkinPackage(std::string root) : FRoot(std::move(root)) {}

  bool Read(const std::string& path, std::string& bytes, std::string& error) override;
  bool List(const std::string& folder, std::vector<std::string>& folders,
            std::vector<std::string>& files) override;

 private:
  // Walks path part by part from the root; false when a part is missing or a link.
  bool Reach(const std::string& path, bool folder, std::string& full, std::string& error) const;

  std::string FRoot;
};
