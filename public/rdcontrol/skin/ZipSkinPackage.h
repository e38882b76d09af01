#pragma once
#include <memory>

#include "public/rdcontrol/skin/SkinPackage.h"
#include "public/rdcontrol/skin/ZipArchive.h"

// A skin package in a zip archive; its folders are the '/'-separated prefixes of its names.
class TZipSkinPackage : public TSkinPackage {
 public:
  explicit TZipSkinPackage(std::unique_ptr<TZipArchive> archive) : FArchive(std::move(archive)) {}

  bool Read(const std::string& path, std::string& bytes, std::string& error) override;
  bool List(const std::string& folder, std::vector<std::string>& folders,
            std::vector<std::string>& files) override;

 private:
  std::unique_ptr<TZipArchive> FArchive;
};
