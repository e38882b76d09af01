/*
 * Checks that TLinuxShellLinks turns a .lnk path into a .desktop launcher, written as root but
 * owned by another user, and that TLinuxFileSystem::MakeExecutable refuses symbolic links. The
 * fixture puts a shell script named gio first on PATH. The script writes its arguments to
 * gio-args, so the test can see the call that marks the launcher trusted. TearDown puts the old
 * PATH back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxShellLinks.h"
#include "tests/unit/common/TempFolderTest.h"

namespace {

// Owner id for the user's files: the launcher must end up owned by it, and the planted link is
// chowned to it so the link looks like the user's own file.
constexpr uid_t kUser = 4321;

// Desktop launchers on the real file system, as root for a user whose home is the temporary
// folder; a stand-in gio on PATH records the trusted mark.
class LinuxShellLinksTest : public TTempFolderTest {
 protected:
  void SetUp() override {
    TTempFolderTest::SetUp();
    std::filesystem::create_directories(Path("bin"));
    std::filesystem::create_directories(Path("Desktop"));
    // The script writes to a .tmp name and then renames it, so GioArgs never reads a half-written
    // file.
    WriteBytes(Path("bin/gio"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Path("gio-args") + ".tmp\"\nmv \"" +
                                    Path("gio-args") + ".tmp\" \"" + Path("gio-args") + "\"\n");
    chmod(Path("bin/gio").c_str(), 0755);
    FOldPath = getenv("PATH") ? getenv("PATH") : "";
    // Only the fixture's bin and the system folders are searched, so the name gio resolves to the
    // script.
    setenv("PATH", (Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    // Files handed to the user are owned by kUser, with FDir as the home.
    FFiles.SetUserFilesOwner(kUser, kUser, FDir);
  }
  void TearDown() override {
    setenv("PATH", FOldPath.c_str(), 1);
    TTempFolderTest::TearDown();
  }
  // Polls up to 400 × 5 ms = 2 s for the script's rename, then reads whatever is there.
  std::string GioArgs() {
    for (int i = 0; i < 400 && !std::filesystem::exists(Path("gio-args")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ReadBytes(Path("gio-args"));
  }

  TLinuxFileSystem FFiles;
  TLinuxProcesses FProcesses;
  std::string FOldPath;
};

TEST_F(LinuxShellLinksTest, WritesAnExecutableTrustedLauncherOfTheUserAndNeverFollowsALink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the launcher to another user";
  TLinuxShellLinks links(FFiles, FProcesses);
  const std::string launcher = Path("Desktop/Quenvo VPN Browser Installer.desktop");
  // LinkFile swaps the .lnk ending for .desktop; a name already ending in .desktop is kept as it
  // is.
  EXPECT_EQ(links.LinkFile(Path("Desktop/Quenvo VPN Browser Installer.lnk")), launcher);
  EXPECT_EQ(links.LinkFile(Path("Desktop/other.desktop")), Path("Desktop/other.desktop"));

  enum class TBefore { Nothing, OldLauncher, PlantedLink };
  // Each round starts from a different state at the launcher path: nothing, a plain file, or a
  // symlink to victim owned by the user. Every round must end with the same regular file.
  for (const TBefore before : {TBefore::Nothing, TBefore::OldLauncher, TBefore::PlantedLink}) {
    SCOPED_TRACE(int(before));
    std::filesystem::remove(launcher);
    std::filesystem::remove(Path("gio-args"));
    WriteBytes(Path("victim"), "keep");
    chmod(Path("victim").c_str(), 0600);
    if (before == TBefore::OldLauncher) WriteBytes(launcher, "old");
    if (before == TBefore::PlantedLink) {
      ASSERT_EQ(symlink(Path("victim").c_str(), launcher.c_str()), 0);
      ASSERT_EQ(lchown(launcher.c_str(), kUser, kUser), 0);
    }
    TShellLink link;
    link.LinkPath = Path("Desktop/Quenvo VPN Browser Installer.lnk");
    link.Target = "/opt/q/qvb installer";
    // The arguments hold a quoted blank and a percent sign. In the Exec line below, each becomes
    // its own quoted word and % is doubled, as desktop entries require.
    link.Arguments = "--mode \"a b\" 100%";
    link.Icon = "/opt/q/icon.png";
    link.Folder = "/opt/q";
    ASSERT_TRUE(links.Create(link));

    EXPECT_EQ(
        ReadBytes(launcher),
        "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quenvo VPN Browser Installer\n"
        "Exec=\"/opt/q/qvb installer\" \"--mode\" \"a b\" \"100%%\"\nIcon=/opt/q/icon.png\nPath=/opt/q\n"
        "Terminal=false\n");
    struct stat st {};
    ASSERT_EQ(lstat(launcher.c_str(), &st), 0);
    // lstat looks at the name itself, so a symlink left in place would fail S_ISREG.
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & S_IXUSR, S_IXUSR);
    EXPECT_EQ(st.st_uid, kUser);
    // victim keeps its bytes and its 0600 mode, which shows that neither the write nor the chmod
    // went through the link.
    EXPECT_EQ(ReadBytes(Path("victim")), "keep");
    ASSERT_EQ(stat(Path("victim").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the link's target gained no execute bit";
    // gio was run as gio set -t string <launcher> metadata::trusted true; the script prints one
    // argument per line.
    EXPECT_EQ(GioArgs(), "set\n-t\nstring\n" + launcher + "\nmetadata::trusted\ntrue\n");
  }
}

// The execute bit is set on the file itself: a link under the name is refused.
TEST_F(LinuxShellLinksTest, MakeExecutableRefusesALink) {
  WriteBytes(Path("target"), "x");
  chmod(Path("target").c_str(), 0644);
  ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
  // The call fails with ELOOP, and the target's mode stays 0644.
  EXPECT_EQ(FFiles.MakeExecutable(Path("link")), ELOOP);
  struct stat st {};
  ASSERT_EQ(stat(Path("target").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // On the file itself the mode goes from 0644 to 0755: execute bits are added for owner, group
  // and others.
  EXPECT_EQ(FFiles.MakeExecutable(Path("target")), 0);
  ASSERT_EQ(stat(Path("target").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

}  // namespace
