/*
 * Starts child processes in three ways. SpawnProgram goes through posix_spawn. SpawnProgramAsUser
 * forks and calls execve after taking on a user's groups and ids. RunAndCapture spawns with a pipe
 * on standard output and reads from it until a deadline. Both spawners clear the child's signal
 * mask, reset its signal handling to the defaults, and pass the program name as argv[0]. The
 * environment helpers merge NAME=value overrides into this process's environment; for a user they
 * add HOME, USER, LOGNAME and, when present, the user's runtime folder and session bus.
 */
#include "platform/linux/LinuxSpawn.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "platform/linux/LinuxUser.h"

extern char** environ;

int SpawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 pid_t& pid, char* const* environment, int stdoutFd, const std::string& stderrFile) {
  // argv points into the caller's strings, which live through the call; the final null ends the
  // list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    // Standard error goes to /dev/null only when no stderrFile is given; otherwise the open below
    // sets it.
    if (stderrFile.empty())
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (!stderrFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  // The child starts with default signal handling and nothing blocked, whatever this
  // process (or a library in it) changed.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // SIGKILL and SIGSTOP are left out because their handling cannot be changed.
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char* const* envp = environment ? environment : environ;
  // A name without '/' is looked up in PATH by posix_spawnp.
  const bool search = program.find('/') == std::string::npos;
  const int error = search ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp)
                           : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

namespace {

// This process's environment with each "NAME=value" of overrides in place of its NAME.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t equals = entry.find('=');
    bool replaced = false;
    for (const std::string& over : overrides)
      if (equals != std::string::npos && over.compare(0, equals + 1, entry, 0, equals + 1) == 0)
        replaced = true;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), overrides.begin(), overrides.end());
  return environment;
}

// The file PATH gives for a program name without '/'; the name itself otherwise. Empty when
// PATH has no such program.
std::string ResolveProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The '<=' lets the part after the last ':' be tried as well. An empty part means the current
  // folder, so "/bin:" tries /bin and then ".".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::string();
}

// This process's environment as the user's: their home and names, and their runtime folder
// and session bus when this process has none (pkexec clears both).
std::vector<std::string> UserEnvironment(const TLinuxUser& user) {
  std::vector<std::string> overrides = {"HOME=" + user.Home, "USER=" + user.Name, "LOGNAME=" + user.Name};
  const std::string runtime = "/run/user/" + std::to_string(user.Uid);
  struct stat st {};
  // The runtime folder is added only when it exists and belongs to the user, and the bus only when
  // its socket path exists; values this process already has are kept.
  if (!std::getenv("XDG_RUNTIME_DIR") && ::stat(runtime.c_str(), &st) == 0 && st.st_uid == user.Uid)
    overrides.push_back("XDG_RUNTIME_DIR=" + runtime);
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && ::stat((runtime + "/bus").c_str(), &st) == 0)
    overrides.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime + "/bus");
  return MergedEnvironment(overrides);
}

// In a child between fork and exec (system calls only): standard output to stdoutFd, standard
// input and error to /dev/null, as SpawnProgram arranges them.
bool RedirectStandardFiles(int stdoutFd) {
  // dup2 clears close-on-exec on its copies, so exec closes only this original /dev/null
  // descriptor.
  const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  return none >= 0 && ::dup2(none, STDIN_FILENO) >= 0 && ::dup2(none, STDERR_FILENO) >= 0 &&
         ::dup2(stdoutFd, STDOUT_FILENO) >= 0;
}

}  // namespace

int SpawnProgramAsUser(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const TLinuxUser& user, pid_t& pid, int stdoutFd) {
  // Everything the child needs is made here: between fork and exec only system calls run.
  const std::string file = ResolveProgram(program);
  // Resolved before fork because execve does not search PATH; a missing program fails at once with
  // ENOENT.
  if (file.empty()) return ENOENT;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = UserEnvironment(user);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<gid_t> groups(64);
  int groupCount = int(groups.size());
  // When 64 slots are too few, getgrouplist returns -1 and sets groupCount to the number needed.
  // For a user in 70 groups, the vector grows to 70 and the second call fills it. If both calls
  // fail, only the primary group is used.
  if (::getgrouplist(user.Name.c_str(), user.Gid, groups.data(), &groupCount) < 0) {
    groups.resize(size_t(groupCount));
    if (::getgrouplist(user.Name.c_str(), user.Gid, groups.data(), &groupCount) < 0) groupCount = 0;
  }
  if (groupCount <= 0) {
    groups.assign(1, user.Gid);
    groupCount = 1;
  }

  // The child reports a failure before exec through a pipe that exec closes.
  int report[2];
  // A successful exec closes the write end, so the parent reads end-of-file; a failure writes its
  // errno as an int.
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    ::close(report[0]);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
    int error = 0;
    // Groups and the group id are set before the user id, since after setuid the process could no
    // longer change them.
    if (stdoutFd >= 0 && !RedirectStandardFiles(stdoutFd))
      error = errno;
    else if (::setgroups(size_t(groupCount), groups.data()) != 0 || ::setgid(user.Gid) != 0 ||
             ::setuid(user.Uid) != 0)
      error = errno;
    else if (!folder.empty() && ::chdir(folder.c_str()) != 0)
      error = errno;
    else {
      ::execve(file.c_str(), argv.data(), envp.data());
      // Reached only when execve failed.
      error = errno;
    }
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // A full int means the child failed before exec. It is reaped here so that no zombie stays, and
  // an error of 0 becomes ECHILD so the result never reads as success.
  if (got == ssize_t(sizeof error)) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return error ? error : ECHILD;
  }
  // pid is written only on success.
  pid = child;
  return 0;
}

bool RunAndCapture(const std::string& program, const std::vector<std::string>& args, std::string& output,
                   int timeoutMs, const std::vector<std::string>& environmentOverrides) {
  output.clear();
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;

  std::vector<std::string> envText = MergedEnvironment(environmentOverrides);
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // The child gets the merged environment and the pipe as standard output, with standard input and
  // error on /dev/null. The parent's copy of the write end is closed next, so a read sees
  // end-of-file once every writer is gone.
  const int error = SpawnProgram(program, args, "", pid, envp.data(), pipeFds[1]);
  ::close(pipeFds[1]);
  if (error) {
    ::close(pipeFds[0]);
    return false;
  }
  // A timeoutMs of 0 or below times out on the first pass, and the child is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd watch{pipeFds[0], POLLIN, 0};
    // poll waits at most the time left; 120 ms into a 500 ms budget it waits 380 ms.
    const int ready = ::poll(&watch, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is end-of-file, the normal way the loop ends.
    if (n <= 0) break;
    output.append(buffer, size_t(n));
  }
  ::close(pipeFds[0]);
  // The child is killed only on timeout, but it is reaped in every case.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A killed child never counts as success, because timedOut is set.
  return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
