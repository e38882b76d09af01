/*
 * Builds the Linux services in dependency order. The environment, file system and special folders
 * come first, because system info, instance locks, the registry, the taskbar and shell links take
 * references to them, and the folder picker, taskbar and shell links also borrow the process
 * service. When an invoking user is found, the file system hands new user files to that user, and
 * programs started for the user run as them. The owning locals move into members only at the end;
 * moving a unique_ptr keeps the object at its address, so the references taken earlier stay valid.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/RegistryStore.h"
#include "platform/linux/LinuxDebugOutput.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxFolderPicker.h"
#include "platform/linux/LinuxInstanceLocks.h"
#include "platform/linux/LinuxNotificationService.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxShellLinks.h"
#include "platform/linux/LinuxSpecialFolders.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/LinuxTaskbarProgress.h"
#include "platform/linux/LinuxTrayService.h"
#include "platform/linux/LinuxUser.h"

TLinuxPlatform::TLinuxPlatform() {
  auto env = std::make_unique<TLinuxEnvironment>();
  auto files = std::make_unique<TLinuxFileSystem>();
  auto folders = std::make_unique<TLinuxSpecialFolders>(*env);
  const TLinuxUser user = FindLinuxUser(*env);
  if (user.Invoking) files->SetUserFilesOwner(user.Uid, user.Gid, LinuxUserHome(*env));

  FSystem = std::make_unique<TLinuxSystemInfo>(*env, *folders);
  FLocks = std::make_unique<TLinuxInstanceLocks>(*files, *folders);
  // With QVB_SYSROOT unset, the machine hive becomes /var/lib/Registry/HKLM.reg and the user hive
  // lies under XDG_CONFIG_HOME, or ~/.config when that is unset.
  FRegistry = std::make_unique<TRegistryStore>(
      *files, folders->Folder(TFolderKind::CommonAppData) + "/Registry/HKLM.reg",
      folders->Folder(TFolderKind::AppData) + "/Registry/HKCU.reg");
  FDrives = std::make_unique<TLinuxDrives>();
  auto processes = std::make_unique<TLinuxProcesses>();
  if (user.Invoking) {
    TLinuxUser forUser = user;
    // The copy carries the same home that was given to the file system above, so programs spawned
    // for the user get it as HOME.
    forUser.Home = LinuxUserHome(*env);
    processes->SetInvokingUser(forUser);
  }
  FFolderPicker = std::make_unique<TLinuxFolderPicker>(*processes);
  FTaskbar = std::make_unique<TLinuxTaskbarProgress>(*env, *processes);
  FShellLinks = std::make_unique<TLinuxShellLinks>(*files, *processes);
  FTray = std::make_unique<TLinuxTrayService>();
  FNotifications = std::make_unique<TLinuxNotificationService>();
  FProcesses = std::move(processes);
  FClock = std::make_unique<TSteadyClock>();
  FDebug = std::make_unique<TLinuxDebugOutput>();
  FEnv = std::move(env);
  FFiles = std::move(files);
  FFolders = std::move(folders);
}

TLinuxPlatform::~TLinuxPlatform() = default;
