#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// posix_spawn with the child's signal state reset: PATH is searched when the program has no
// '/', folder (when not empty) becomes the child's working folder, environment (when not
// null) replaces the inherited one, stdoutFd (when not -1) becomes the child's standard output
// while its standard input and error go to /dev/null. stderrFile (when not empty) is created
// or emptied, never through a link, and receives the child's standard error. Returns 0 or the
// errno of the failure.
int SpawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 pid_t& pid, char* const* environment = nullptr, int stdoutFd = -1,
                 const std::string& stderrFile = std::string());

struct TLinuxUser;

// As SpawnProgram, but the child runs as user: the user's groups, group and user ids, HOME,
// USER and LOGNAME, and the user's runtime folder and session bus when they exist and are not
// set. Needs root.
int SpawnProgramAsUser(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const TLinuxUser& user, pid_t& pid, int stdoutFd = -1);

// Runs the program, collects what it writes to standard output and waits for it, at most
// timeoutMs (then it is killed). True when it ran and exited with code 0.
bool RunAndCapture(const std::string& program, const std::vector<std::string>& args, std::string& output,
                   int timeoutMs, const std::vector<std::string>& environmentOverrides = {});
