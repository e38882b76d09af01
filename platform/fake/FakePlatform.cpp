/*
 * Builds the fake services of the test platform and lets tests reach them as their concrete fake
 * types. The constructor wires the services that depend on others: drives and the registry store
 * sit on the fake file system, with the hive files placed under the fake special folders, and
 * shell links use both the file system and the fake processes. Each Fake accessor downcasts the
 * matching base accessor. The Replace methods swap in another service and hand back the previous
 * one, so the matching Fake accessor may be called only while a fake of its type is installed.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/RegistryStore.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakeFolderPicker.h"
#include "platform/fake/FakeInstanceLocks.h"
#include "platform/fake/FakeNotificationService.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/FakeShellLinks.h"
#include "platform/fake/FakeSpecialFolders.h"
#include "platform/fake/FakeSystemInfo.h"
#include "platform/fake/FakeTaskbarProgress.h"
#include "platform/fake/FakeTrayService.h"

TFakePlatform::TFakePlatform() {
  // Kept local so the drives and the registry store can be built on *files before ownership moves
  // into FFiles; moving the unique_ptr leaves the object in place, so the references they hold
  // stay valid.
  auto files = std::make_unique<TFakeFileSystem>();
  // Held locally until the registry paths have been read from it, then moved into FFolders.
  auto folders = std::make_unique<TFakeSpecialFolders>();
  FDrives = std::make_unique<TFakeDrives>(*files);
  // The machine hive lives under the common application data folder and the user hive under the
  // per-user one, both as files inside the fake file system.
  FRegistry = std::make_unique<TRegistryStore>(
      *files, folders->Folder(TFolderKind::CommonAppData) + "\\Registry\\HKLM.reg",
      folders->Folder(TFolderKind::AppData) + "\\Registry\\HKCU.reg");
  FFiles = std::move(files);
  FFolders = std::move(folders);
  FEnv = std::make_unique<TFakeEnvironment>();
  // Same pattern as the file system: the shell links get a reference to the processes object
  // before FProcesses takes ownership.
  auto processes = std::make_unique<TFakeProcesses>();
  FShellLinks = std::make_unique<TFakeShellLinks>(*FFiles, *processes);
  FProcesses = std::move(processes);
  FSystem = std::make_unique<TFakeSystemInfo>();
  FClock = std::make_unique<TManualClock>();
  FDebug = std::make_unique<TFakeDebugOutput>();
  FLocks = std::make_unique<TFakeInstanceLocks>();
  FFolderPicker = std::make_unique<TFakeFolderPicker>();
  FTaskbar = std::make_unique<TFakeTaskbarProgress>();
  FTray = std::make_unique<TFakeTrayService>();
  FNotifications = std::make_unique<TFakeNotificationService>();
}

TFakePlatform::~TFakePlatform() = default;

// The members are created as these types above, so the downcasts hold.
TFakeFileSystem& TFakePlatform::FakeFiles() const {
  return static_cast<TFakeFileSystem&>(Files());
}
TFakeDrives& TFakePlatform::FakeDrives() const {
  return static_cast<TFakeDrives&>(Drives());
}
TFakeSpecialFolders& TFakePlatform::FakeFolders() const {
  return static_cast<TFakeSpecialFolders&>(Folders());
}
TFakeEnvironment& TFakePlatform::FakeEnv() const {
  return static_cast<TFakeEnvironment&>(Env());
}
TFakeProcesses& TFakePlatform::FakeProcesses() const {
  return static_cast<TFakeProcesses&>(Processes());
}
TFakeSystemInfo& TFakePlatform::FakeSystem() const {
  return static_cast<TFakeSystemInfo&>(System());
}
TManualClock& TFakePlatform::ManualClock() const {
  return static_cast<TManualClock&>(Clock());
}
TFakeDebugOutput& TFakePlatform::FakeDebug() const {
  return static_cast<TFakeDebugOutput&>(Debug());
}
TFakeInstanceLocks& TFakePlatform::FakeLocks() const {
  return static_cast<TFakeInstanceLocks&>(Locks());
}
TFakeFolderPicker& TFakePlatform::FakeFolderPicker() const {
  return static_cast<TFakeFolderPicker&>(FolderPicker());
}

// After the swap, picker holds the previous one and is returned, so the caller decides its
// lifetime; restoring a TFakeFolderPicker makes FakeFolderPicker() usable again.
std::unique_ptr<TFolderPicker> TFakePlatform::ReplaceFolderPicker(std::unique_ptr<TFolderPicker> picker) {
  std::swap(FFolderPicker, picker);
  return picker;
}

TFakeTaskbarProgress& TFakePlatform::FakeTaskbar() const {
  return static_cast<TFakeTaskbarProgress&>(Taskbar());
}

// Same swap as for the picker; FakeTaskbar() holds only while a TFakeTaskbarProgress is installed.
std::unique_ptr<TTaskbarProgress> TFakePlatform::ReplaceTaskbar(std::unique_ptr<TTaskbarProgress> taskbar) {
  std::swap(FTaskbar, taskbar);
  return taskbar;
}

TFakeShellLinks& TFakePlatform::FakeShellLinks() const {
  return static_cast<TFakeShellLinks&>(ShellLinks());
}

TFakeTrayService& TFakePlatform::FakeTray() const {
  return static_cast<TFakeTrayService&>(Tray());
}
TFakeNotificationService& TFakePlatform::FakeNotifications() const {
  return static_cast<TFakeNotificationService&>(Notifications());
}

// FakeTray() holds only while a TFakeTrayService is installed.
std::unique_ptr<TTrayService> TFakePlatform::ReplaceTray(std::unique_ptr<TTrayService> tray) {
  std::swap(FTray, tray);
  return tray;
}
// FakeNotifications() holds only while a TFakeNotificationService is installed.
std::unique_ptr<TNotificationService> TFakePlatform::ReplaceNotifications(
    std::unique_ptr<TNotificationService> notifications) {
  std::swap(FNotifications, notifications);
  return notifications;
}
