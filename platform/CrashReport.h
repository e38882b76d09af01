#pragma once
#include <string>
#include <vector>

// The process's crash reporter: on a fatal signal (segmentation fault, bus error, abort,
// floating-point and illegal-instruction traps) it writes a short report to reportPath (the
// signal, a raw backtrace and one "Attachment: <path>" line for each of attachments that exists
// at the moment of the crash), then lets the signal end the process as it would have. The
// handler only uses async-signal-safe calls; the paths are copied when it is installed.
// Installing again replaces the report path and the attachments.
void InstallCrashReporter(const std::string& reportPath, const std::vector<std::string>& attachments);
