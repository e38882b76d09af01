#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/unit/common/TempFolderTest.h"

// A temporary folder with helpers to lay out a skin folder and pack it with qvbtool, as an
// administrator would make a package.
class TSkinFixture : public TTempFolderTest {
 protected:
  // Writes each (relative name, bytes) below folder, making the sub-folders.
  void MakeFolder(const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      const std::filesystem::path path = std::filesystem::path(Path(folder)) / name;
      std::filesystem::create_directories(path.parent_path());
      WriteBytes(path.string(), bytes);
    }
  }
  // Runs qvbtool skin with args; the exit code.
  int Qvbtool(const std::string& args) {
    const std::string command =
        std::string(QVBTOOL_PATH) + " skin " + args + " >'" + Path("out") + "' 2>'" + Path("err") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Packs the folder into package (both relative to the temporary folder).
  void Pack(const std::string& folder, const std::string& package) {
    ASSERT_EQ(Qvbtool("pack '" + Path(folder) + "' '" + Path(package) + "'"), 0) << ReadBytes(Path("err"));
  }
};
