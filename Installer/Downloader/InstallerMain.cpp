#include "Installer/Downloader/InstallerApp.h"

int main() {
  return RunInstaller();
}
