// qvbtool demo [--out DIR] [--records DIR] [--api URL] [--root DIR]: one whole installation, end to
// end, on this machine.
//
// The demo builds a throw-away root (machine root, home, temporary and runtime folders), puts
// qvb-demo-setup on nginx as the setup package with a download descriptor that names it and its
// MD5, and starts the installer program itself (qvb-installer: --installer, else the one beside
// qvbtool, else the build's) with the headless window system and its demo driver's settings in
// the environment. Inside the installer a TDemoDriver clicks through the window as a user
// would. The demo then prints the setup's command line (from the setup's record) and the
// browser's arguments (from the browser stub's record) and answers 0 only when the browser was
// started with /InstallerStart and the start link. With --out the pictures of the pages and the
// records are kept in DIR; --records DIR keeps the records alone (saving pictures takes the
// installer process's time, which the installation benchmark measures).
//
// With --window the installer shows its window on the display ($DISPLAY) for a person (or an
// end-to-end test) to click through; the driver only points it at the server, saves the
// pictures and reports the pages and button places in DIR/demo-status.log as they come. The
// package is then served at a limited rate, so that its download takes a few seconds and its
// progress can be watched; the server stays up until the installer ends.
//
// --root DIR makes DIR (an existing folder) the throw-away root and keeps it, so that what the
// installer left there can be looked at (or a small file system mounted in it beforehand);
// --missing-package makes the descriptor name a package the server does not have, so the
// download fails for good.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "Installer/Downloader/DemoDriverSettings.h"
#include "Installer/Downloader/Engine/PrefixMD5.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/linux/LinuxSpawn.h"
#include "support/IniService.h"
#include "tools/demo/NginxServer.h"
#include "tools/demo/TempFolder.h"
#include "tools/qvbtool/Verb.h"

namespace fs = std::filesystem;

namespace {

const char* const kPackagePath = "dl/quenvo-vpn-browser-setup.exe";
const char* const kDescriptorPath = "dl/qvb/installer/dl-info-qvb.upt";
const char* const kStartLinkTail = "&to=install&ref=qvbInstall";

struct TDemoOptions {
  std::string OutFolder;
  std::string RecordFolder;  // the records and the step list; the pictures' folder unless given
  std::string SetupProgram;
  std::string InstallerProgram;
  std::string ApiUrl, ApiCaFile;  // the product API the installer announces itself to
  std::string RootFolder;         // empty: a fresh one, removed at the end
  int TimeoutSeconds{0};          // 0: the default of the mode
  bool Window{false};
  bool MissingPackage{false};
};

// How long the windowed package download takes, roughly; the installer downloads in four
// parts at once, each limited to the rate.
constexpr int64_t kWindowDownloadSeconds = 9;
constexpr int64_t kDownloadParts = 4;

// A program of the demo: the given one, else one beside this qvbtool (the build tree's folder
// or the installed package's libexec/), else the one built with this qvbtool.
std::string FindProgram(const std::string& given, std::initializer_list<const char*> besideOwn,
                        const char* built) {
  if (!given.empty()) return given;
  const std::string own = TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder);
  for (const char* candidate : besideOwn)
    if (fs::is_regular_file(own + candidate)) return own + candidate;
  if (*built && fs::is_regular_file(built)) return built;
  return {};
}

// Where a fresh throw-away root goes: the temporary folder when it lies on a fixed drive, else
// /var/tmp. The installer treats a RAM disk (a tmpfs /tmp, as many systems mount it) as no place to
// install to: its start-up check would end the run, and its folders would move to another drive,
// out of the root.
std::string RootParent() {
  const TLinuxDrives drives;
  const char* tmp = std::getenv("TMPDIR");
  for (const std::string& candidate : {std::string(tmp && *tmp ? tmp : "/tmp"), std::string("/var/tmp")})
    if (drives.TypeOf(drives.DriveOf(candidate)) == TDriveType::Fixed) return candidate;
  return {};
}

#ifndef QVB_DEMO_SETUP
#define QVB_DEMO_SETUP ""
#endif
#ifndef QVB_INSTALLER
#define QVB_INSTALLER ""
#endif

std::string FindSetupProgram(const std::string& given) {
  return FindProgram(given, {"qvb-demo-setup", "../libexec/qvb-demo-setup", "../demo-setup/qvb-demo-setup"},
                     QVB_DEMO_SETUP);
}

std::string FindInstallerProgram(const std::string& given) {
  return FindProgram(given, {"qvb-installer", "../../Installer/Downloader/qvb-installer"}, QVB_INSTALLER);
}

// The child's surroundings: everything the installer and the setup write lands in the root. The
// home has a desktop folder, as a desktop user's home has, for the installer's launcher.
void EnterThrowAwayRoot(const std::string& root, bool window) {
  for (const char* folder : {"sys", "home/Desktop", "tmp", "run", "www/dl/qvb/installer"})
    fs::create_directories(root + "/" + folder);
  setenv("QVB_SYSROOT", (root + "/sys").c_str(), 1);
  setenv("HOME", (root + "/home").c_str(), 1);
  setenv("TMPDIR", (root + "/tmp").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
  if (window)
    unsetenv("QVB_HEADLESS");
  else
    setenv("QVB_HEADLESS", "1", 1);
  // The user's own folders, an invoking user of sudo or pkexec and a proxy would lead outside.
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DESKTOP_DIR", "SUDO_UID", "SUDO_GID", "SUDO_USER",
        "PKEXEC_UID", "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(name);
}

// The installer program with the driver's settings in its environment; the rest of the
// environment is the throw-away root's. Its standard output and error are the demo's.
pid_t StartInstaller(const std::string& program, const TDemoDriverSettings& driver) {
  TEnvironment& env = TPlatform::Current().Env();
  env.Set(kDemoDriverVariable, driver.ToText());
  pid_t pid = -1;
  const int error = SpawnProgram(program, {}, "", pid);
  env.Unset(kDemoDriverVariable);
  return error == 0 ? pid : -1;
}

// The child's exit status, or -1 when it had to be killed after the time-out.
int WaitForChild(pid_t pid, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return status;
}

nlohmann::json ReadJson(const std::string& path) {
  return nlohmann::json::parse(ReadFileText(path), nullptr, false);
}

std::string Text(const nlohmann::json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_string()
             ? object[key].get<std::string>()
             : "";
}

bool IsStartLink(const std::string& link) {
  return link.rfind("https://", 0) == 0 && link.find("/appgoto?name=qvb&ver=") != std::string::npos &&
         link.size() > std::strlen(kStartLinkTail) &&
         link.compare(link.size() - std::strlen(kStartLinkTail), std::string::npos, kStartLinkTail) == 0;
}

int RunDemo(const std::vector<std::string>& args) {
  TDemoOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--out" && hasValue) {
      options.OutFolder = args[++i];
    } else if (args[i] == "--records" && hasValue) {
      options.RecordFolder = args[++i];
    } else if (args[i] == "--setup" && hasValue) {
      options.SetupProgram = args[++i];
    } else if (args[i] == "--installer" && hasValue) {
      options.InstallerProgram = args[++i];
    } else if (args[i] == "--window") {
      options.Window = true;
    } else if (args[i] == "--api" && hasValue) {
      options.ApiUrl = args[++i];
    } else if (args[i] == "--api-ca" && hasValue) {
      options.ApiCaFile = args[++i];
    } else if (args[i] == "--root" && hasValue) {
      options.RootFolder = args[++i];
    } else if (args[i] == "--missing-package") {
      options.MissingPackage = true;
    } else if (args[i] == "--timeout" && hasValue) {
      options.TimeoutSeconds = std::atoi(args[++i].c_str());
      if (options.TimeoutSeconds <= 0) return UsageError("demo: --timeout takes a number of seconds");
    } else {
      return UsageError("demo: unknown argument '" + args[i] + "'");
    }
  }
  if (options.Window && !std::getenv("DISPLAY"))
    return UsageError("demo: --window needs a display (DISPLAY)");
  if (options.TimeoutSeconds == 0) options.TimeoutSeconds = options.Window ? 3600 : 120;
  const std::string setup = FindSetupProgram(options.SetupProgram);
  if (setup.empty() || !fs::is_regular_file(setup))
    return UsageError("demo: the setup program qvb-demo-setup is missing (--setup FILE)");
  const std::string installer = FindInstallerProgram(options.InstallerProgram);
  if (installer.empty() || !fs::is_regular_file(installer))
    return UsageError("demo: the installer program qvb-installer is missing (--installer FILE)");
  std::error_code error;
  for (std::string* folder : {&options.OutFolder, &options.RecordFolder}) {
    if (folder->empty()) continue;
    fs::create_directories(*folder, error);
    *folder = fs::absolute(*folder).lexically_normal().string();
    if (!fs::is_directory(*folder)) return UsageError("demo: cannot create " + *folder);
  }
  if (options.RecordFolder.empty()) options.RecordFolder = options.OutFolder;

  std::unique_ptr<TTempFolder> rootFolder;
  std::string root = options.RootFolder;
  if (root.empty()) {
    rootFolder = std::make_unique<TTempFolder>("qvb-demo", RootParent());
    root = rootFolder->Path();
    if (root.empty()) return UsageError("demo: cannot create a temporary folder");
  } else if (fs::is_symlink(root) || !fs::is_directory(root)) {
    return UsageError("demo: --root takes an existing folder");
  } else {
    root = fs::canonical(root, error).string();
  }
  EnterThrowAwayRoot(root, options.Window);
  std::cout << "demo: throw-away root " << root << (rootFolder ? " (removed at the end)\n" : " (kept)\n");

  const std::string package = root + "/www/" + kPackagePath;
  fs::copy_file(setup, package, fs::copy_options::overwrite_existing, error);
  auto packageFile = TPlatform::Current().Files().Open(package, TOpenMode::Read);
  const std::string md5 = packageFile ? TPrefixMD5::FullRead(*packageFile) : "";
  packageFile.reset();
  if (error || md5.empty()) return UsageError("demo: cannot copy " + setup + " to the server folder");

  const int64_t packageSize = int64_t(fs::file_size(package, error));
  TNginxServer server(root + "/www", nullptr,
                      std::max<int64_t>(packageSize / (kWindowDownloadSeconds * kDownloadParts), 16 * 1024));
  if (!server.Started()) {
    std::cerr << "qvbtool: demo: nginx did not start: " << server.ErrorText() << "\n";
    return 1;
  }
  const std::string descriptor = root + "/www/" + kDescriptorPath;
  const std::string descriptorUrl = server.Url(kDescriptorPath);
  const std::string servedPath =
      options.MissingPackage ? std::string(kPackagePath) + ".missing" : kPackagePath;
  const std::string packageUrl = server.Url(options.Window ? "slow/" + servedPath : servedPath);
  if (TIniService::WriteString(descriptor, "Option", "URL", packageUrl) != 0 ||
      TIniService::WriteString(descriptor, "Option", "MD5", md5) != 0)
    return UsageError("demo: cannot write " + descriptor);
  std::cout << "demo: nginx on 127.0.0.1:" << server.HttpPort() << " serves the descriptor " << descriptorUrl
            << "\ndemo: and the package " << packageUrl << " (" << packageSize << " bytes, MD5 " << md5
            << ")\n"
            << std::flush;

  if (options.ApiUrl.empty()) options.ApiUrl = server.Url("api/");
  std::cout << "demo: the installer announces itself to " << options.ApiUrl << "\n" << std::flush;
  // A windowed run reports into DIR as it goes, for whoever watches the window.
  const std::string statusFile = options.Window && !options.RecordFolder.empty()
                                     ? options.RecordFolder + "/demo-status.log"
                                     : root + "/demo-status.log";
  if (options.Window) {
    fs::remove(statusFile, error);
    std::cout << "demo: the installer opens its window on the display " << std::getenv("DISPLAY")
              << "; click through it (the server stays up until it ends)\n"
              << std::flush;
  }
  TDemoDriverSettings driver;
  driver.DescriptorUrl = descriptorUrl;
  driver.PictureFolder = options.OutFolder;
  driver.StatusFile = statusFile;
  driver.TimeoutMs = int64_t(options.TimeoutSeconds) * 1000;
  driver.Clicks = !options.Window;
  driver.ApiUrl = options.ApiUrl;
  driver.ApiCaFile = options.ApiCaFile;
  const pid_t child = StartInstaller(installer, driver);
  if (child < 0) return UsageError("demo: cannot start the installer " + installer);
  const int status = WaitForChild(child, options.TimeoutSeconds + 10);
  if (status != -1 && WIFEXITED(status))
    std::cout << "demo: the installer process ended with code " << WEXITSTATUS(status) << "\n";

  // What the child went through.
  std::string installFolder, pages, failure;
  std::vector<std::string> pictures;
  for (const auto& line : ReadFileLines(statusFile)) {
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank),
                      rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "page") pages += (pages.empty() ? "" : " -> ") + rest;
    if (word == "finished") pages += " (" + rest + ")";
    if (word == "install-folder") installFolder = rest;
    if (word == "picture") pictures.push_back(rest);
    if (word == "error") std::cout << "demo: " << rest << "\n";
  }
  std::cout << "demo: pages " << (pages.empty() ? "none" : pages) << "\n";
  for (const auto& picture : pictures) std::cout << "demo: picture " << picture << "\n";

  const nlohmann::json setupRecord = ReadJson(installFolder + "setup-record.json");
  std::cout << "setup command line: " << Text(setupRecord, "commandLine") << "\n";
  bool browserStarted = false;
  // NOTE: the installer ends at once after starting the browser, so the browser stub may still
  // be writing its record; a finished run waits a little for it.
  const bool finished = pages.find("(success)") != std::string::npos;
  const auto recordDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto hasBrowserRecord = [&] {
    return ReadFileText(installFolder + "launches.log").find("QuenvoVPNBrowser.exe") != std::string::npos;
  };
  while (finished && !hasBrowserRecord() && std::chrono::steady_clock::now() < recordDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The default-browser helper is started before the browser but records itself in its own
  // time: the records are complete once the file has stayed the same for a moment.
  if (finished) {
    std::string records = ReadFileText(installFolder + "launches.log");
    auto unchangedSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - unchangedSince < std::chrono::milliseconds(700) &&
           std::chrono::steady_clock::now() < recordDeadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::string now = ReadFileText(installFolder + "launches.log"); now != records) {
        records = std::move(now);
        unchangedSince = std::chrono::steady_clock::now();
      }
    }
  }
  for (const auto& line : ReadFileLines(installFolder + "launches.log")) {
    const nlohmann::json launch = nlohmann::json::parse(line, nullptr, false);
    const std::string program = Text(launch, "program");
    std::cout << (program == "QuenvoVPNBrowser.exe" ? "browser arguments: " : program + " arguments: ")
              << Text(launch, "commandLine") << "\n";
    const auto& arguments = launch.is_object() ? launch["arguments"] : nlohmann::json();
    if (program == "QuenvoVPNBrowser.exe" && arguments.is_array() && arguments.size() == 2 &&
        arguments[0] == "/InstallerStart" && arguments[1].is_string() &&
        IsStartLink(arguments[1].get<std::string>()))
      browserStarted = true;
  }
  if (!options.RecordFolder.empty()) {
    for (const auto& [from, name] : {std::pair{installFolder + "setup-record.json", "setup-record.json"},
                                     std::pair{installFolder + "launches.log", "launches.log"},
                                     std::pair{statusFile, "demo-status.log"}})
      if (fs::exists(from) && from != options.RecordFolder + "/" + name)
        fs::copy_file(from, options.RecordFolder + "/" + name, fs::copy_options::overwrite_existing, error);
  }

  if (status == -1)
    failure = "the installer did not finish within " + std::to_string(options.TimeoutSeconds) + " s";
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    failure = "the installer process ended with status " +
              std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  else if (!browserStarted)
    failure = "the browser was not started with /InstallerStart and the start link";
  if (!failure.empty()) {
    std::cout << "demo: FAILED: " << failure << "\n";
    return 1;
  }
  std::cout << "demo: ok\n";
  return 0;
}

TVerbRegistration registration{
    "demo",
    "demo [--out DIR] [--records DIR] [--setup FILE] [--installer FILE] [--timeout SECONDS] [--window]\n"
    "     [--api URL [--api-ca FILE]] [--root DIR] [--missing-package]\n"
    "                                             install with the demo setup from a local nginx, headless\n"
    "                                             (--window: in a window on the display, clicked by you;\n"
    "                                             --records: the records without pictures)",
    RunDemo};

}  // namespace
