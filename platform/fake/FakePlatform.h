#pragma once
#include "platform/Platform.h"

class TFakeFileSystem;
class TFakeDrives;
class TFakeSpecialFolders;
class TFakeEnvironment;
class TFakeProcesses;
class TFakeSystemInfo;
class TFakeDebugOutput;
class TFakeInstanceLocks;
class TFakeFolderPicker;
class TFakeTaskbarProgress;
class TFakeShellLinks;
class TFakeTrayService;
class TFakeNotificationService;

// The in-memory platform for unit tests: Windows paths and drives, a manual clock, recorded
// process starts, collected debug lines. The concrete fakes are reachable to arrange a test
// (FakeFiles().AddDrive("D:"), FakeDrives().SetFreeSpace("C:", 100 << 20), ...). The registry
// store keeps its hives in the fake file system.
class TFakePlatform : public TPlatform {
 public:
  TFakePlatform();
  ~TFakePlatform() override;

  TFakeFileSystem& FakeFiles() const;
  TFakeDrives& FakeDrives() const;
  TFakeSpecialFolders& FakeFolders() const;
  TFakeEnvironment& FakeEnv() const;
  TFakeProcesses& FakeProcesses() const;
  TFakeSystemInfo& FakeSystem() const;
  TManualClock& ManualClock() const;
  TFakeDebugOutput& FakeDebug() const;
  TFakeInstanceLocks& FakeLocks() const;
  // The scripted picker, while no other one replaced it.
  TFakeFolderPicker& FakeFolderPicker() const;
  // Puts picker in place of the current one (a test that runs a real picker's logic over the
  // fake processes) and returns the previous one.
  std::unique_ptr<TFolderPicker> ReplaceFolderPicker(std::unique_ptr<TFolderPicker> picker);
  // The recording taskbar entry, while no other one replaced it.
  TFakeTaskbarProgress& FakeTaskbar() const;
  std::unique_ptr<TTaskbarProgress> ReplaceTaskbar(std::unique_ptr<TTaskbarProgress> taskbar);
  TFakeShellLinks& FakeShellLinks() const;
  // The recording tray and notification server, while no other ones replaced them.
  TFakeTrayService& FakeTray() const;
  TFakeNotificationService& FakeNotifications() const;
  std::unique_ptr<TTrayService> ReplaceTray(std::unique_ptr<TTrayService> tray);
  std::unique_ptr<TNotificationService> ReplaceNotifications(
      std::unique_ptr<TNotificationService> notifications);
};
