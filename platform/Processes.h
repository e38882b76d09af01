#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProcessWatch.h"

class TEventLoop;

// A started process; destroying the object does not end the process.
class TProcess {
 public:
  virtual ~TProcess() = default;
  virtual bool IsRunning() = 0;
  virtual int ExitCode() = 0;  // meaningful once IsRunning() is false
  virtual int Pid() const = 0;
  // What a process started with CaptureOutput has written to its standard output so far (all
  // of it once IsRunning() is false), at most kMaxOutput bytes; empty for other processes.
  virtual std::string Output() = 0;
  static constexpr size_t kMaxOutput = 64 * 1024;
  // Calls onExit once, from loop, when the process has ended (IsRunning() then answers false);
  // the watch stops when destroyed and must not outlive this process. By default the loop asks
  // IsRunning() every 10 ms; a system with exit notifications watches them instead.
  virtual std::unique_ptr<TProcessWatch> WatchExit(TEventLoop& loop, std::function<void()> onExit);
};

struct TStartRequest {
  std::string Executable;
  std::string Parameters;  // one string, split by the Windows command-line rules
  std::string Folder;      // working folder; empty = current
  std::string Verb;        // "open", "runas", ...
  int ShowCommand{1};
  // The program works for the user (the browser, a default-browser helper), not for the
  // installation: where the installer runs with raised rights on a user's behalf, it starts
  // with that user's rights.
  bool ForUser{false};
  // Standard output goes into a pipe that the process object collects (see TProcess::Output);
  // standard input and error are closed off.
  bool CaptureOutput{false};
};

class TProcesses {
 public:
  virtual ~TProcesses() = default;
  // Starts the program; null with error set when it cannot be started.
  virtual std::unique_ptr<TProcess> Start(const TStartRequest& request, int* error = nullptr) = 0;
  // Shell open of a document or URL, always for the user (see ForUser). Returns a shell result code: above 32
  // is success, 31 no program is associated, 2 file not found.
  virtual int ShellOpen(const TStartRequest& request) = 0;
  // Ends the own process at once with exit code 0: no destructor, no flush, nothing else.
  [[noreturn]] virtual void ExitNow() = 0;
  virtual int CurrentPid() const = 0;
  // The running program's own file; empty when unknown.
  virtual std::string OwnExecutable() const = 0;
  // The program runs with raised rights on a user's behalf (root started through pkexec or
  // sudo), so what it leaves for the user to start again needs the same raise.
  virtual bool RaisedForUser() const = 0;
};

// Splits a parameter string into arguments by the Windows command-line rules
// (CommandLineToArgvW): blanks separate, double quotes group, 2n backslashes before a quote
// give n backslashes, 2n+1 give n and a literal quote.
std::vector<std::string> SplitWindowsCommandLine(const std::string& parameters);
// The argument quoted so that SplitWindowsCommandLine gives it back unchanged; in double quotes
// only when it needs them, unless always is set.
std::string QuoteWindowsArgument(const std::string& argument, bool always = false);
