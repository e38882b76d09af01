#pragma once
#include <functional>
#include <string>

#include "platform/SystemInfo.h"

class TInstallController;
class TWindowSystem;

// The installer process from its start to the end of its message loop: the single-instance
// lock, the private font, the application title, the three windows (the main window's
// FormCreate runs the start-up sequence) and the message loop. qvb-installer's main() is only a
// call of this; the demo runs the same sequence and drives the window through the hook.
struct TInstallerHooks {
  // Called once the main window exists and is shown, before the message loop runs.
  std::function<void(TInstallController& run)> OnMainWindowShown;
};

// Returns the exit code of an orderly shutdown; every other end of the run exits the process
// at once with code 0.
int RunInstaller(const TInstallerHooks& hooks = {});

// The name of the lock that keeps a second installer from running.
inline constexpr const char* kInstanceLockName = "_QVB1_Installer";
inline constexpr const char* kApplicationTitle = "Quenvo VPN Browser Installer";

// How the process meets the display's scaling: left to the system (unaware), or drawn at
// device pixels (aware; per monitor from Windows 8.1 on).
enum class TDpiAwareness { Unchanged, Unaware, SystemAware, PerMonitorAware };

// The awareness decision: nothing below Windows 6.0; unaware when the display runs at 96 pixels
// per inch on a large screen (longer side at least 900, shorter side minus 40 at least 600);
// otherwise aware. On this window system the answer is only the scaling choice; it is written
// to the debug output.
TDpiAwareness DeclareDpiAwareness(const TWindowSystem& windows, const TWindowsVersion& version);

// Writes the embedded "Roboto_Regular" font to the temporary folder's "InstallerFonts" when
// the file is missing and makes the text engine use that file. Failures are ignored.
void InstallPrivateFont();

// The crash report written beside the installer log, and the file a report names as its
// attachment when it exists.
std::string CrashReportPath();
std::string CrashAttachmentPath();
