// qvb-installer as a process, headless, in a throw-away machine root: start-up reaches the Main
// page, and a second instance started meanwhile ends at once with exit code 0; at start-up the
// installer announces itself to the product API that "Testupdate.ini" beside it names.
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "tests/integration/ApiServer.h"
#include "tests/integration/TestServers.h"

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
  TInstallerProcess(const fs::path& root, const fs::path& installer,
                    const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env = extraEnv;
    env.insert(env.end(), {"QVB_SYSROOT=" + root.string(), "HOME=" + (root / "home").string(),
                           "TMPDIR=" + (root / "tmp").string(), "QVB_HEADLESS=1",
                           "XDG_CONFIG_HOME=" + (root / "home/.config").string(),
                           "XDG_DATA_HOME=" + (root / "home/.local/share").string(),
                           "XDG_DESKTOP_DIR=" + (root / "home/Desktop").string(), "QVB_DEBUG=1"});
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ASAN_", 0) == 0 || entry.rfind("UBSAN_", 0) == 0 || entry.rfind("LSAN_", 0) == 0 ||
          entry.rfind("PATH=", 0) == 0)
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = installer.string();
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
    for (const char* sub : {"home/Desktop", "tmp", "run", "etc", "bin"}) fs::create_directories(Root / sub);
    // A copy of the installer, so that the "Testupdate.ini" beside it is this test's own; by
    // default it names an API where nothing listens, so that no test reaches the network.
    fs::copy_file(QVB_INSTALLER_PATH, Installer());
    WriteTestUpdateIni("https://127.0.0.1:1/", "");
  }
  fs::path Installer() const { return Root / "bin/qvb-installer"; }
  void WriteTestUpdateIni(const std::string& url, const std::string& caFile) {
    std::ofstream(Root / "bin/Testupdate.ini", std::ios::trunc)
        << "[api-test]\nURL=" << url << "\nCAFile=" << caFile << "\n";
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
  TInstallerProcess first(Root, Installer());
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitForLog("FLastMD5: ", std::chrono::seconds(60))) << ReadAscii(Log()) << "\n"
                                                                  << ReadAscii(Root / "stderr.txt");
  // The last step of start-up: the system drive had room, the window is on the Main page.
  ASSERT_TRUE(WaitForLog("FormCreate: 4", std::chrono::seconds(30), true)) << ReadAscii(Root / "stderr.txt");
  EXPECT_EQ(first.WaitExit(std::chrono::milliseconds(200)), -1) << "the first instance ended by itself";

  TInstallerProcess second(Root, Installer());
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.WaitExit(std::chrono::seconds(30)), 0);
  // The second instance wrote nothing: the log still holds one start-up.
  const std::string log = ReadAscii(Log());
  EXPECT_EQ(log.find("FLastMD5: "), log.rfind("FLastMD5: ")) << log;
  EXPECT_EQ(first.WaitExit(std::chrono::milliseconds(100)), -1) << "the first instance was disturbed";
}

TEST_F(InstallerProcessTest, StartUpAnnouncesTheDeviceToTheApiOfTestupdateIni) {
  TTempFolder folder("qvb-installer-api");
  const TCertificate certificate = MakeCertificate(folder.Path());
  TApiServer api(certificate);
  ASSERT_TRUE(api.Started());
  WriteTestUpdateIni(api.BaseUrl("plain"), certificate.CertFile);
  TInstallerProcess installer(Root, Installer());
  ASSERT_TRUE(installer.Started());
  ASSERT_TRUE(WaitForLog("FormCreate: 4", std::chrono::seconds(60), true)) << ReadAscii(Root / "stderr.txt");
  const auto requests = api.Requests();
  ASSERT_EQ(requests.size(), 1u) << "exactly one request at start-up";
  EXPECT_EQ(requests[0].Path, "/plain/base-info/info");
  EXPECT_EQ(requests[0].Error, "");
  ASSERT_TRUE(requests[0].Request.is_object());
  EXPECT_EQ(requests[0].Request["email"], "");
  // Resolving the device id on the way wrote the identity file for the user.
  const fs::path file = Root / "home/.local/share/Quenvo VPN Browser/User Data/Default" /
                        "{150F4013-6884-4350-8DDC-6BFCB4C5DC15}/Gwkrymvt.dat";
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(installer.WaitExit(std::chrono::milliseconds(100)), -1)
      << "the installer ended after the request";
}

// The demo's driver is switched on only by complete settings: unusable ones end the installer
// before it starts (no log, no announcement to the API that Testupdate.ini names).
TEST_F(InstallerProcessTest, UnusableDemoDriverSettingsEndTheInstallerBeforeItStarts) {
  TTempFolder folder("qvb-installer-demo");
  const TCertificate certificate = MakeCertificate(folder.Path());
  TApiServer api(certificate);
  ASSERT_TRUE(api.Started());
  WriteTestUpdateIni(api.BaseUrl("plain"), certificate.CertFile);
  const std::string status = (Root / "demo-status.log").string();
  for (const std::string& settings :
       {std::string("not json"),
        "{\"descriptor\":\"http://127.0.0.1:1/d.upt\",\"status\":\"" + status + "\",\"timeoutMs\":5000}"}) {
    SCOPED_TRACE(settings);
    fs::remove(Root / "stderr.txt");
    TInstallerProcess installer(Root, Installer(), {"QVB_DEMO_DRIVER=" + settings});
    ASSERT_TRUE(installer.Started());
    EXPECT_EQ(installer.WaitExit(std::chrono::seconds(30)), 2);
    EXPECT_EQ(ReadAscii(Root / "stderr.txt"),
              "qvb-installer: QVB_DEMO_DRIVER holds no usable demo settings\n");
  }
  EXPECT_FALSE(fs::exists(Log()));
  EXPECT_FALSE(fs::exists(status));
  EXPECT_TRUE(api.Requests().empty());
}

}  // namespace
