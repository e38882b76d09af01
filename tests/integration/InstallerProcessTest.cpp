// qvb-installer as a process, headless, in a throw-away machine root: start-up reaches the Main
// page, and a second instance started meanwhile ends at once with exit code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The log is UTF-16 LE; the lines checked here are ASCII, so dropping the zero bytes is enough.
std::string ReadAscii(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string out;
  for (char c : s.str())
    if (c != 0) out += c;
  return out;
}

class TInstallerProcess {
 public:
  TInstallerProcess(const fs::path& root) {
    std::vector<std::string> env = {"QVB_SYSROOT=" + root.string(), "HOME=" + (root / "home").string(),
                                    "TMPDIR=" + (root / "tmp").string(), "QVB_HEADLESS=1",
                                    "XDG_CONFIG_HOME=" + (root / "home/.config").string(),
                                    "XDG_DATA_HOME=" + (root / "home/.local/share").string(),
                                    "XDG_DESKTOP_DIR=" + (root / "home/Desktop").string(), "QVB_DEBUG=1"};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ASAN_", 0) == 0 || entry.rfind("UBSAN_", 0) == 0 || entry.rfind("LSAN_", 0) == 0 ||
          entry.rfind("PATH=", 0) == 0)
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = QVB_INSTALLER_PATH;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errFile = (root / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TInstallerProcess() {
    if (FPid > 0 && !FExited) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  bool Started() const { return FPid > 0; }
  // Waits up to timeout for the process to end; its exit status, or -1 when it still runs.
  int WaitExit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FExited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
  }

 private:
  pid_t FPid{-1};
  bool FExited{false};
};

class InstallerProcessTest : public ::testing::Test {
 protected:
  InstallerProcessTest() {
    Root = fs::path(::testing::TempDir()) / ("qvb_installer_" + std::to_string(getpid()));
    fs::remove_all(Root);
    for (const char* sub : {"home/Desktop", "tmp", "run", "etc"}) fs::create_directories(Root / sub);
  }
  ~InstallerProcessTest() override { fs::remove_all(Root); }

  fs::path Log() const { return Root / "var/lib/Kelvra/QMRDownloader/QMRInstaller_Downloader.log"; }

  // Waits for text in the installer log, or in the debug output (standard error) when debug.
  bool WaitForLog(const std::string& text, std::chrono::seconds timeout, bool debug = false) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (ReadAscii(debug ? Root / "stderr.txt" : Log()).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  fs::path Root;
};

TEST_F(InstallerProcessTest, FirstInstanceReachesTheMainPageAndASecondOneExitsAtOnce) {
  TInstallerProcess first(Root);
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitForLog("FLastMD5: ", std::chrono::seconds(60)))
      << ReadAscii(Log()) << "\n" << ReadAscii(Root / "stderr.txt");
  // The last step of start-up: the system drive had room, the window is on the Main page.
  ASSERT_TRUE(WaitForLog("FormCreate: 4", std::chrono::seconds(30), true)) << ReadAscii(Root / "stderr.txt");
  EXPECT_EQ(first.WaitExit(std::chrono::milliseconds(200)), -1) << "the first instance ended by itself";

  TInstallerProcess second(Root);
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.WaitExit(std::chrono::seconds(30)), 0);
  // The second instance wrote nothing: the log still holds one start-up.
  const std::string log = ReadAscii(Log());
  EXPECT_EQ(log.find("FLastMD5: "), log.rfind("FLastMD5: ")) << log;
  EXPECT_EQ(first.WaitExit(std::chrono::milliseconds(100)), -1) << "the first instance was disturbed";
}

}  // namespace
