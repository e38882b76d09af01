/*
 * Installs handlers for fatal signals that write a short report to a fixed path: the signal
 * number, those attachment paths that exist, and a backtrace. The handler uses only fixed buffers
 * and raw writes, then re-raises the signal with its default action. InstallCrashReporter stores
 * every path in the globals before any handler is set, so the handler reads only stored data.
 */
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

#include "platform/CrashReport.h"

namespace {

// Fixed buffers: the handler must not allocate.
constexpr size_t kPathMax = 4096;
constexpr size_t kMaxAttachments = 4;
char gReportPath[kPathMax];
char gAttachments[kMaxAttachments][kPathMax];
size_t gAttachmentCount = 0;

void Put(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= size_t(n);
  }
}

void PutNumber(int fd, int value) {
  char digits[16];
  int n = 0;
  // The magnitude is taken as unsigned and its digits are stored lowest first, then copied out
  // reversed: -42 stores '2','4' and prints "-42". The n < 15 test keeps the digits within the
  // buffer.
  unsigned v = value < 0 ? unsigned(-value) : unsigned(value);
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v && n < 15);
  char out[18];
  int k = 0;
  if (value < 0) out[k++] = '-';
  while (n) out[k++] = digits[--n];
  out[k] = 0;
  Put(fd, out);
}

void OnFatalSignal(int signal) {
  const int fd = open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    Put(fd, "Crash report\nSignal: ");
    PutNumber(fd, signal);
    Put(fd, "\n");
    for (size_t i = 0; i < gAttachmentCount; ++i)
      if (access(gAttachments[i], F_OK) == 0) {
        Put(fd, "Attachment: ");
        Put(fd, gAttachments[i]);
        Put(fd, "\n");
      }
    Put(fd, "Backtrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
  }
  // Let the signal do what it would have done without the reporter.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  raise(signal);
}

void CopyPath(char* to, const std::string& from) {
  // A longer path is cut to kPathMax - 1 bytes, which leaves room for the terminating zero.
  const size_t n = from.size() < kPathMax - 1 ? from.size() : kPathMax - 1;
  memcpy(to, from.data(), n);
  to[n] = 0;
}

}  // namespace

void InstallCrashReporter(const std::string& reportPath, const std::vector<std::string>& attachments) {
  CopyPath(gReportPath, reportPath);
  gAttachmentCount = 0;
  for (const std::string& a : attachments)
    if (gAttachmentCount < kMaxAttachments) CopyPath(gAttachments[gAttachmentCount++], a);
  // NOTE: the first backtrace() call loads the unwinder, which allocates; doing it here keeps
  // the handler's own call free of that.
  void* warm[1];
  backtrace(warm, 1);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action on entry, so a second fault inside the handler ends
  // the process instead of entering it again.
  action.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) sigaction(s, &action, nullptr);
}
