#include "Installer/Downloader/DemoDriver.h"
#include "Installer/Downloader/InstallerApp.h"
#include "platform/Platform.h"

int main() {
  // `qvbtool demo` starts this program with its driver's settings in the environment; the
  // variable is dropped at once, so the setup and the browser do not inherit it.
  // NOTE: the desktop entry starts the installer through pkexec, which clears the environment,
  // so a user cannot switch the driver on in an installer that runs as root (sudo resets the
  // environment as well, unless its administrator allows otherwise).
  TEnvironment& env = TPlatform::Current().Env();
  if (env.IsSet(kDemoDriverVariable)) {
    const std::string settings = env.Get(kDemoDriverVariable);
    env.Unset(kDemoDriverVariable);
    return RunInstallerWithDemoDriver(settings);
  }
  return RunInstaller();
}
