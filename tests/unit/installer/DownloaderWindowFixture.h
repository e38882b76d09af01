/*
 * Base fixture for the installer window tests. SetUp makes FLoop the main event loop, creates the
 * controller, loads the window description and sets the run's two paths. TearDown destroys the
 * controller before processing posted messages, then restores the previous loop, so deferred
 * releases run while FLoop is still the main loop. Helpers reach the window, its controls, the
 * fake files and processes, and write registry values.
 */
#pragma once
// A run with its main window's description loaded on the fake platform (Windows paths, recorded
// process starts, manual clock), with the run fields set as the front end leaves them when the
// download begins. The window's own start-up sequence does not run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Installer/Downloader/InstallController.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/EventLoop.h"
#include "platform/TextCodec.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "support/Registry.h"

class TDownloaderWindowTest : public ::testing::Test {
 public:
  static constexpr const char* kInstallPath = "C:\\Program Files (x86)\\Quenvo VPN Browser\\";
  static constexpr const char* kDownloadPath = "C:\\ProgramData\\Quenvo VPN Browser\\Downloader\\";

 protected:
  void SetUp() override {
    // SetMain hands back the loop it replaces, which TearDown restores.
    FPrevious = TEventLoop::SetMain(&FLoop);
    FController = std::make_unique<TInstallController>();
    ASSERT_TRUE(Form().LoadDescriptionResource("TfrmQVBDownloader"));
    Run().FInstallPath = kInstallPath;
    Run().FDownloadPath = kDownloadPath;
  }
  void TearDown() override {
    FController.reset();
    FLoop.ProcessPendingMessages();  // posted releases
    TEventLoop::SetMain(FPrevious);
  }

  TInstallController& Controller() { return *FController; }
  TfrmQVBDownloader& Form() { return FController->Window(); }
  TInstallRun& Run() { return FController->Run(); }
  template <class T>
  T& Ctl(const std::string& name) {
    return Form().Ctl<T>(name);
  }
  TFakeFileSystem& Files() { return FFake->FakeFiles(); }
  TFakeProcesses& Processes() { return FFake->FakeProcesses(); }
  std::string Read(const std::string& path) {
    std::string bytes;
    TPlatform::Current().Files().ReadAll(path, bytes);
    // Bytes are decoded so UTF-16 logs compare as plain strings. A missing file reads as empty,
    // which the log checks rely on after deleting the log.
    return DecodeText(bytes);
  }
  static void SetRegistryInteger(uint32_t root, const std::string& key, const std::string& name, int value) {
    TRegistry registry;
    registry.SetRootKey(root);
    // An ASSERT here only stops this helper, not the calling test.
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteInteger(name, value);
  }
  static void SetRegistryString(uint32_t root, const std::string& key, const std::string& name,
                                const std::string& value, uint32_t access = KEY_ALL_ACCESS) {
    TRegistry registry(access);
    registry.SetRootKey(root);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, value);
  }

  // FFake is declared first so it is built before the loop that takes its manual clock. Members
  // are destroyed in reverse order, so the loop goes before the fake platform.
  TFakePlatformScope FFake;
  TEventLoop FLoop{&FFake->ManualClock()};
  TEventLoop* FPrevious{nullptr};
  std::unique_ptr<TInstallController> FController;
};
