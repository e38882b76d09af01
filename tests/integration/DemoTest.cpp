// The demo: the stand-in setup package on its own, and `qvbtool demo` end to end (nginx, the
// installer in a headless window, the setup, the browser stub).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Processes.h"
#include "platform/TextCodec.h"
#include "tests/integration/ApiServer.h"
#include "tests/integration/TestServers.h"

namespace {

namespace fs = std::filesystem;

// Everything the child writes to fd until it closes it, waiting at most timeoutMs in all.
std::string ReadAll(int fd, int timeoutMs) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  return text;
}

// The program with the throw-away root as its machine root and home; returns the exit status.
int RunInRoot(const std::string& root, const std::vector<std::string>& command,
              std::string* output = nullptr) {
  std::vector<std::string> argv = InThrowAwayRoot(root);
  argv.insert(argv.end(), command.begin(), command.end());
  TChildProcess child;
  if (!child.Start(argv, output != nullptr, root + "/stderr.log")) return -1;
  if (output) *output = ReadAll(child.StdoutFd(), 10000);
  return child.Wait();
}

std::string SetupLine(const std::string& dir, const std::string& tail) {
  return "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"" + dir + "\"" + tail;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

nlohmann::json ReadJson(const std::string& path) {
  return nlohmann::json::parse(ReadFileText(path), nullptr, false);
}

std::vector<nlohmann::json> ReadLaunches(const std::string& path) {
  std::vector<nlohmann::json> launches;
  for (const auto& line : ReadFileLines(path))
    launches.push_back(nlohmann::json::parse(line, nullptr, false));
  return launches;
}

std::string RegQuery(const std::string& root, const std::vector<std::string>& args) {
  std::vector<std::string> command = {QVBTOOL_PATH, "reg", "query"};
  command.insert(command.end(), args.begin(), args.end());
  std::string output;
  RunInRoot(root, command, &output);
  return output;
}

const std::string kStartLinkTail = "&ver=1.0.0.0&lan=&to=install&ref=qvbInstall";

}  // namespace

// The setup receives the switches split by the Windows rules, installs both stubs and the
// markers, and writes its command line back byte for byte, quoting included.
TEST(DemoSetupTest, InstallsStubsAndMarkersWithTheInstallersSwitches) {
  struct TCase {
    const char* Tail;
  } cases[] = {
      {" /TASKS=\"desktopicon\" /CreateTaskbar"},
      {" /BookMark /TASKS=\"\""},
      {" /BookMark /TASKS=\"desktopicon\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tail);
    TTempFolder root("qvb-demo-test");
    const std::string setup = root / "QVBSetup.exe";
    fs::copy_file(QVB_DEMO_SETUP_PATH, setup);
    const std::string dir = root.Path() + "/sys/opt/Quenvo VPN Browser/";
    const std::string line = SetupLine(dir, c.Tail);
    std::vector<std::string> command = {setup};
    for (const auto& arg : SplitWindowsCommandLine(line)) command.push_back(arg);

    ASSERT_EQ(RunInRoot(root.Path(), command), 0) << ReadFileText(root / "stderr.log");
    EXPECT_TRUE(IsExecutableFile(dir + "QuenvoVPNBrowser.exe"));
    EXPECT_TRUE(IsExecutableFile(dir + "qvBInit.exe"));
    const nlohmann::json record = ReadJson(dir + "setup-record.json");
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["commandLine"], line);
    EXPECT_EQ(record["arguments"], nlohmann::json(SplitWindowsCommandLine(line)));

    const std::string markers = RegQuery(root.Path(), {"HKCU\\Software\\Quenvo VPN Browser"});
    EXPECT_NE(markers.find("InstallFinished    REG_DWORD    0x1"), std::string::npos) << markers;
    EXPECT_NE(markers.find("Status    REG_DWORD    0x1"), std::string::npos) << markers;
    const std::string uninstall = RegQuery(
        root.Path(), {"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1",
                      "/v", "InstallLocation", "/reg:32"});
    EXPECT_NE(uninstall.find(dir), std::string::npos) << uninstall;
  }
}

TEST(DemoSetupTest, WithoutInstallFolderInstallsNothing) {
  TTempFolder root("qvb-demo-test");
  const std::string setup = root / "QVBSetup.exe";
  fs::copy_file(QVB_DEMO_SETUP_PATH, setup);
  const int status = RunInRoot(root.Path(), {setup, "/sp-", "/verysilent", "/TASKS=desktopicon"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(
      RegQuery(root.Path(), {"HKCU\\Software\\Quenvo VPN Browser", "/v", "InstallFinished"}).find("0x1"),
      std::string::npos);
}

// The installed stubs record every start, arguments as the installer meant them.
TEST(DemoSetupTest, BrowserStubsRecordTheirArguments) {
  TTempFolder root("qvb-demo-test");
  const std::string dir = root.Path() + "/sys/opt/Quenvo VPN Browser/";
  ASSERT_EQ(RunInRoot(root.Path(), {QVB_DEMO_SETUP_PATH, "/verysilent", "/DIR=" + dir}), 0);
  const std::string link = "https://www.example.com/appgoto?name=qvb" + kStartLinkTail;
  ASSERT_EQ(RunInRoot(root.Path(), {dir + "qvBInit.exe", "/DefaultBrowser", "/installdir=" + dir}), 0);
  ASSERT_EQ(RunInRoot(root.Path(), {dir + "QuenvoVPNBrowser.exe", "/InstallerStart", link}), 0);

  const auto launches = ReadLaunches(dir + "launches.log");
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0]["program"], "qvBInit.exe");
  EXPECT_EQ(launches[0]["commandLine"], "/DefaultBrowser /installdir=\"" + dir + "\"");
  EXPECT_EQ(launches[1]["program"], "QuenvoVPNBrowser.exe");
  EXPECT_EQ(launches[1]["commandLine"], "/InstallerStart \"" + link + "\"");
  EXPECT_EQ(launches[1]["arguments"], nlohmann::json({"/InstallerStart", link}));
}

// One run of the main command: the installer downloads the demo setup from nginx, runs it with
// the default choices, and Run Now starts the browser with the start link.
TEST(DemoTest, DemoInstallsAndStartsTheBrowser) {
  TTempFolder work("qvb-demo-test");
  const std::string out = work / "out";
  TChildProcess demo;
  // --root: the throw-away root is this folder and stays, for a look at what the run wrote.
  const std::string kept = work / "kept";
  fs::create_directory(kept);
  ASSERT_TRUE(demo.Start({QVBTOOL_PATH, "demo", "--out", out, "--timeout", "120", "--root", kept}, true,
                         work / "stderr.log"));
  const std::string output = ReadAll(demo.StdoutFd(), 150000);
  const int status = demo.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << output << ReadFileText(work / "stderr.log");

  // The default install folder under the throw-away machine root.
  const std::string rootTag = "demo: throw-away root ";
  const size_t at = output.find(rootTag);
  ASSERT_NE(at, std::string::npos) << output;
  // The root may hold blanks (a temporary folder such as "/tmp/a b.c/tmp").
  const size_t end = output.find(" (kept)", at);
  ASSERT_NE(end, std::string::npos) << output;
  const std::string root = output.substr(at + rootTag.size(), end - at - rootTag.size());
  const std::string dir = root + "/sys/opt/Quenvo VPN Browser/";
  const std::string line = SetupLine(dir, " /TASKS=\"desktopicon\" /CreateTaskbar");
  EXPECT_NE(output.find("\nsetup command line: " + line + "\n"), std::string::npos) << output;
  const nlohmann::json record = ReadJson(out + "/setup-record.json");
  ASSERT_TRUE(record.is_object()) << output;
  EXPECT_EQ(record["commandLine"], line);
  EXPECT_EQ(record["arguments"], nlohmann::json(SplitWindowsCommandLine(line)));

  bool browserStarted = false;
  for (const auto& launch : ReadLaunches(out + "/launches.log")) {
    if (launch["program"] != "QuenvoVPNBrowser.exe") continue;
    ASSERT_EQ(launch["arguments"].size(), 2u) << launch.dump();
    EXPECT_EQ(launch["arguments"][0], "/InstallerStart");
    const std::string link = launch["arguments"][1];
    EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
    EXPECT_NE(link.find("/appgoto?name=qvb&ver="), std::string::npos) << link;
    EXPECT_TRUE(link.size() > kStartLinkTail.size() &&
                link.compare(link.size() - kStartLinkTail.size(), std::string::npos, kStartLinkTail) == 0)
        << link;
    EXPECT_EQ(launch["folder"], dir);
    browserStarted = true;
  }
  EXPECT_TRUE(browserStarted) << output;
  for (const char* picture : {"/1-Main.png", "/2-Download.png", "/3-Finished.png"})
    EXPECT_EQ(ReadFileText(out + picture).substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
  EXPECT_EQ(fs::canonical(kept), fs::path(root));
  EXPECT_EQ(DecodeText(ReadFileText(kept + "/sys/var/lib/Quenvo VPN Browser/Downloader/QVB1_UserConfig.ini")),
            "[Option]\r\nInstallPath=" + dir +
                "\r\nCreateDesktopIcon=1\r\nAddBookmark=0\r\nCreateTaskbar=1\r\n\r\n"
                "[Proxy]\r\nHost=\r\nPort=80\r\nUser=\r\nPass=\r\n\r\n");
  EXPECT_EQ(ReadFileText(kept + "/sys/opt/Quenvo VPN Browser/setup-record.json"),
            ReadFileText(out + "/setup-record.json"));
  EXPECT_TRUE(fs::is_directory(kept + "/home/Desktop"));
}

// The installer announces itself to the API fixture at start-up, and "Run Now" starts the browser
// with a start link built on the redirect base the fixture answered.
TEST(DemoTest, StartLinkIsBuiltOnTheApisRedirectBase) {
  TTempFolder work("qvb-demo-api-test");
  const TCertificate certificate = MakeCertificate(work.Path());
  TApiServer api(certificate);
  ASSERT_TRUE(api.Started());
  const std::string out = work / "out";
  TChildProcess demo;
  ASSERT_TRUE(demo.Start({QVBTOOL_PATH, "demo", "--out", out, "--timeout", "120", "--api",
                          api.BaseUrl("scrambled"), "--api-ca", certificate.CertFile},
                         true, work / "stderr.log"));
  const std::string output = ReadAll(demo.StdoutFd(), 150000);
  const int status = demo.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << output << ReadFileText(work / "stderr.log");

  const auto requests = api.Requests();
  ASSERT_EQ(requests.size(), 1u) << output;
  EXPECT_EQ(requests[0].Error, "");
  const std::string base = "https://" + TApiServer::RedirectBase("scrambled") + "/appgoto?name=qvb&ver=";
  int browserStarts = 0;
  for (const auto& launch : ReadLaunches(out + "/launches.log")) {
    if (launch["program"] != "QuenvoVPNBrowser.exe") continue;
    ASSERT_EQ(launch["arguments"].size(), 2u) << launch.dump();
    const std::string link = launch["arguments"][1];
    EXPECT_EQ(link.rfind(base, 0), 0u) << link;
    ++browserStarts;
  }
  EXPECT_EQ(browserStarts, 1) << output;

  // A root the demo made itself is removed at the end.
  const std::string rootTag = "demo: throw-away root ";
  const size_t at = output.find(rootTag);
  const size_t end = output.find(" (removed at the end)", at);
  ASSERT_TRUE(at != std::string::npos && end != std::string::npos) << output;
  EXPECT_FALSE(fs::exists(output.substr(at + rootTag.size(), end - at - rootTag.size())))
      << "the throw-away root is left behind";
}

// A descriptor that names a package the server lacks: the download fails for good, the driver
// closes the Finished page's failure form, the installer ends with code 0 and leaves its
// launcher on the desktop of the given root, which the demo keeps.
TEST(DemoTest, MissingPackageEndsOnTheFailurePageAndLeavesTheLauncher) {
  TTempFolder work("qvb-demo-failure-test");
  const std::string root = work / "root";
  fs::create_directory(root);
  TChildProcess demo;
  ASSERT_TRUE(demo.Start(
      {QVBTOOL_PATH, "demo", "--out", work / "out", "--timeout", "120", "--root", root, "--missing-package"},
      true, work / "stderr.log"));
  const std::string output = ReadAll(demo.StdoutFd(), 150000);
  const int status = demo.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  // The demo fails (the browser never started) after the installer itself ended with code 0.
  EXPECT_EQ(WEXITSTATUS(status), 1) << output << ReadFileText(work / "stderr.log");
  EXPECT_NE(output.find("demo: throw-away root " + root + " (kept)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: the installer process ended with code 0\n"), std::string::npos) << output;
  EXPECT_NE(output.find(" -> Finished (failure)\n"), std::string::npos) << output;
  // The last step (leaving out the "time" lines) is the failure form's Close.
  std::vector<std::string> steps = ReadFileLines(work / "out/demo-status.log");
  std::erase_if(steps, [](const std::string& step) { return step.rfind("time ", 0) == 0; });
  ASSERT_FALSE(steps.empty()) << output;
  EXPECT_EQ(steps.back(), "click Rdbtn_FinishpgClose") << output;

  const std::string program = fs::canonical(QVB_INSTALLER_PATH).string();
  const std::string launcher = root + "/home/Desktop/Quenvo VPN Browser Installer.desktop";
  EXPECT_EQ(ReadFileText(launcher),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quenvo VPN Browser Installer\nExec=\"" +
                program + "\"\nPath=" + fs::path(program).parent_path().string() + "\nTerminal=false\n");
  EXPECT_TRUE(IsExecutableFile(launcher));
  EXPECT_FALSE(fs::exists(root + "/sys/opt/Quenvo VPN Browser/QuenvoVPNBrowser.exe")) << "the setup ran";
}

// --records keeps the step list and the records without pictures; the driver's `time` lines
// come once each, in the order of the run, on the clock the setup and the browser stub date
// their own starts by: the setup runs between the package's check and the run's end, the
// browser starts after the Run Now click.
TEST(DemoTest, RecordsDateEachStepOfTheRunOnOneClock) {
  TTempFolder work("qvb-demo-records-test");
  const std::string records = work / "records";
  TChildProcess demo;
  ASSERT_TRUE(demo.Start({QVBTOOL_PATH, "demo", "--records", records, "--timeout", "120"}, true,
                         work / "stderr.log"));
  const std::string output = ReadAll(demo.StdoutFd(), 150000);
  const int status = demo.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << output << ReadFileText(work / "stderr.log");

  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(records)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"demo-status.log", "launches.log", "setup-record.json"}));

  std::vector<std::pair<std::string, double>> times;
  for (const auto& line : ReadFileLines(records + "/demo-status.log")) {
    char event[64] = {};
    double ms = 0;
    if (line.rfind("time ", 0) == 0 && std::sscanf(line.c_str(), "time %63s %lf", event, &ms) == 2)
      times.emplace_back(event, ms);
  }
  const std::vector<std::string> order = {
      "exec",         "shown",     "click-lbl_AgreenInstall", "package-start", "last-byte",
      "package-done", "run-ended", "click-btnFinished"};
  ASSERT_EQ(times.size(), order.size()) << ReadFileText(records + "/demo-status.log");
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(times[i].first, order[i]);
    if (i > 0) {
      EXPECT_LE(times[i - 1].second, times[i].second) << times[i].first;
    }
  }
  // The process start is the kernel's, to its clock tick, and comes shortly before the window.
  EXPECT_GT(times[0].second, 0.0);
  EXPECT_LT(times[1].second - times[0].second, 60000.0);

  const nlohmann::json setup = ReadJson(records + "/setup-record.json");
  const double setupStart = setup.value("startClockMs", 0.0), setupEnd = setup.value("endClockMs", 0.0);
  EXPECT_LE(times[5].second, setupStart);
  EXPECT_LE(setupStart, setupEnd);
  EXPECT_LE(setupEnd, times[6].second);
  int browserStarts = 0;
  for (const auto& launch : ReadLaunches(records + "/launches.log")) {
    if (launch["program"] != "QuenvoVPNBrowser.exe") continue;
    EXPECT_LE(times[7].second, launch.value("startClockMs", 0.0));
    EXPECT_LT(launch.value("startClockMs", 0.0) - times[7].second, 10000.0);
    ++browserStarts;
  }
  EXPECT_EQ(browserStarts, 1) << output;
}

// A temporary folder on a RAM disk (a tmpfs /tmp, as many systems mount it) is no place the
// installer installs to: the demo then makes its root under /var/tmp, and the run succeeds. The
// tmpfs is mounted in a mount namespace of the test's own; where that is not allowed the test
// is skipped.
TEST(DemoTest, TemporaryFolderOnATmpfsPutsTheRootOnAFixedDrive) {
  TTempFolder work("qvb-demo-tmpfs-test");
  const std::string tmpfs = work / "tmpfs";
  fs::create_directory(tmpfs);
  if (std::system(("unshare --mount sh -c 'mount -t tmpfs -o size=64m tmpfs \"" + tmpfs + "\"' 2>/dev/null")
                      .c_str()) != 0)
    GTEST_SKIP() << "mounting a tmpfs in a private mount namespace is not allowed here";
  TChildProcess demo;
  ASSERT_TRUE(
      demo.Start({"unshare", "--mount", "sh", "-c",
                  "mount -t tmpfs -o size=64m tmpfs \"$1\" && TMPDIR=\"$1\" exec \"$2\" demo --timeout 120",
                  "sh", tmpfs, QVBTOOL_PATH},
                 true, work / "stderr.log"));
  const std::string output = ReadAll(demo.StdoutFd(), 150000);
  const int status = demo.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output << ReadFileText(work / "stderr.log");
  EXPECT_NE(output.find("demo: throw-away root /var/tmp/qvb-demo-"), std::string::npos) << output;
  EXPECT_NE(output.find("\ndemo: ok\n"), std::string::npos) << output;
}
