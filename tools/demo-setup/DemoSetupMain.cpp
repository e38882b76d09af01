// qvb-demo-setup: a small stand-in for the browser's setup package.
//
// Started as anything else (the installer runs it as "QVBSetup.exe") it is the setup: it takes
// the switches the installer passes, "installs" the browser into the /DIR folder - copies of
// itself named "QuenvoVPNBrowser.exe" and "qvBInit.exe" - records its own command line in
// "setup-record.json" there, writes the install markers into the user's registry hive and the
// uninstall entry into the machine's, and exits 0. Without /DIR it installs nothing and exits 1.
//
// Started under one of the browser's names it is that program's stub: it appends one JSON line
// with its name, command line, arguments and working folder to "launches.log" beside itself
// and exits 0. The command lines are written back in the form the installer gives them
// ("/NAME=\"value\"", other arguments quoted), so a record can be compared with what was meant.
// Both records carry "startClockMs", when the program started on the boot-time clock (see
// platform/ProcessClock.h), and the setup's also "endClockMs", when its copies were done (only
// the markers follow), which the installation benchmark sets beside the installer's times.
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/ProcessClock.h"
#include "platform/Processes.h"
#include "platform/RegistryStore.h"

namespace {

const char* const kBrowserExe = "QuenvoVPNBrowser.exe";
const char* const kInitExe = "qvBInit.exe";
const char* const kMarkerKey = "Software\\Quenvo VPN Browser";
const char* const kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string SelfPath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string Quoted(const std::string& text) {
  return QuoteWindowsArgument(text, true);
}

// One argument as the installer writes it into a parameter string: a switch as it is, a
// "/NAME=value" switch with its value in double quotes, anything else in double quotes.
std::string CommandLineArgument(const std::string& arg) {
  if (arg.empty() || arg[0] != '/') return Quoted(arg);
  const size_t equals = arg.find('=');
  if (equals != std::string::npos) return arg.substr(0, equals + 1) + Quoted(arg.substr(equals + 1));
  return arg.find_first_of(" \t\"") == std::string::npos ? arg : Quoted(arg);
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& arg : args) line += (line.empty() ? "" : " ") + CommandLineArgument(arg);
  return line;
}

// When main began; taken first thing, as the program's start.
double gStartClockMs = 0;

int RecordLaunch(const std::string& self, const std::vector<std::string>& args) {
  TFileSystem& files = TPlatform::Current().Files();
  const nlohmann::ordered_json entry = {{"program", self.substr(FolderOf(self).size())},
                                        {"commandLine", CommandLine(args)},
                                        {"arguments", args},
                                        {"folder", files.CurrentFolder()},
                                        {"startClockMs", gStartClockMs}};
  return files.Append(FolderOf(self) + "launches.log", entry.dump() + "\n") == 0 ? 0 : 1;
}

struct TSwitches {
  std::string Dir;
  std::string Tasks;
  bool HasTasks{false};
  bool BookMark{false};
  bool CreateTaskbar{false};
  bool VerySilent{false};
};

TSwitches ParseSwitches(const std::vector<std::string>& args) {
  TSwitches switches;
  for (const auto& arg : args) {
    if (arg.empty() || arg[0] != '/') continue;
    const size_t equals = arg.find('=');
    const std::string name =
        Lower(arg.substr(1, equals == std::string::npos ? std::string::npos : equals - 1));
    const std::string value = equals == std::string::npos ? std::string() : arg.substr(equals + 1);
    if (name == "dir") {
      switches.Dir = value;
    } else if (name == "tasks") {
      switches.Tasks = value;
      switches.HasTasks = true;
    } else if (name == "bookmark") {
      switches.BookMark = true;
    } else if (name == "createtaskbar") {
      switches.CreateTaskbar = true;
    } else if (name == "verysilent") {
      switches.VerySilent = true;
    }
  }
  return switches;
}

int Fail(const std::string& message) {
  std::cerr << "qvb-demo-setup: " << message << "\n";
  return 1;
}

int RunSetup(const std::string& self, const std::vector<std::string>& args) {
  TPlatform& platform = TPlatform::Current();
  TFileSystem& files = platform.Files();
  const TSwitches switches = ParseSwitches(args);
  if (switches.Dir.empty()) return Fail("no install folder given (/DIR=\"...\")");
  std::string dir = switches.Dir;
  if (dir.back() != '/') dir += '/';

  if (files.ForceFolders(dir) != 0 || !files.FolderExists(dir)) return Fail("cannot create " + dir);
  for (const char* program : {kBrowserExe, kInitExe}) {
    if (files.CopyFile(self, dir + program) != 0 || files.MakeExecutable(dir + program) != 0)
      return Fail(std::string("cannot install ") + dir + program);
  }
  const nlohmann::ordered_json record = {{"commandLine", CommandLine(args)},
                                         {"arguments", args},
                                         {"installFolder", dir},
                                         {"tasks", switches.Tasks},
                                         {"bookMark", switches.BookMark},
                                         {"createTaskbar", switches.CreateTaskbar},
                                         {"startClockMs", gStartClockMs},
                                         {"endClockMs", BootClockMs()}};
  if (files.WriteAtomic(dir + "setup-record.json", record.dump(2) + "\n") != 0)
    return Fail("cannot write " + dir + "setup-record.json");

  // The markers come last: they tell the installer that everything above is in place.
  TRegistryStore& registry = platform.Registry();
  TRegValue location, name, one;
  location.Type = name.Type = TRegType::Sz;
  location.Text = dir;
  name.Text = "Quenvo VPN Browser";
  registry.WriteValue(TRootKey::LocalMachine, kUninstallKey, "InstallLocation", location, true);
  registry.WriteValue(TRootKey::LocalMachine, kUninstallKey, "DisplayName", name, true);
  one.Type = TRegType::Dword;
  one.Dword = 1;
  if (!registry.WriteValue(TRootKey::CurrentUser, kMarkerKey, "InstallFinished", one) ||
      !registry.WriteValue(TRootKey::CurrentUser, kMarkerKey, "Status", one))
    return Fail("cannot write the install markers to " + registry.UserHiveFile());
  if (!switches.VerySilent) std::cout << "Quenvo VPN Browser installed into " << dir << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gStartClockMs = BootClockMs();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string self = SelfPath();
  if (self.empty()) self = argc > 0 ? argv[0] : "";
  const std::string program = Lower(self.substr(FolderOf(self).size()));
  if (program == Lower(kBrowserExe) || program == Lower(kInitExe)) return RecordLaunch(self, args);
  return RunSetup(self, args);
}
