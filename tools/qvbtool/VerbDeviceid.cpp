#include <iostream>

#include "Installer/Downloader/FinishActions.h"
#include "service/DeviceIdentity.h"
#include "tools/qvbtool/Verb.h"

// qvbtool deviceid — resolves the device identity as the installer does (repairing the identity
// key or file when either lacks it) and prints the "device_id" the product API receives.

namespace {

int RunDeviceid(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("deviceid: takes no arguments");
  TDeviceIdentity identity(TFinishActions::GetBrowserDataFolder());
  const std::string id = identity.GetDeviceId();
  if (id.empty()) {
    std::cerr << "qvbtool: deviceid: no identity could be resolved\n";
    return 1;
  }
  std::cout << id << "\n";
  return 0;
}

TVerbRegistration registration{
    "deviceid",
    "deviceid                             resolve (and repair) the device identity, print the device_id",
    RunDeviceid};

}  // namespace
