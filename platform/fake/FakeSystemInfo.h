/*
 * Holds each machine fact in a field that its getter returns unchanged and its setter overwrites,
 * so a test decides what the code under test sees. NewGuid is the one member that changes state:
 * it is const yet advances a mutable call counter.
 */
#pragma once
#include "platform/SystemInfo.h"

// Machine facts a test sets; the defaults describe 64-bit Windows 10 with the fake's user.
class TFakeSystemInfo : public TSystemInfo {
 public:
  std::string UserLogonName() const override { return FUserName; }
  std::string MachineGuid() const override { return FMachineGuid; }
  // Deterministic version-4 GUIDs: the n-th call gives n in its last bytes.
  bool NewGuid(std::array<uint8_t, 16>& guid) const override;
  TWindowsVersion TrueVersion() const override { return FTrueVersion; }
  TWindowsVersion ReportedVersion() const override { return FReportedVersion; }
  bool Is64BitSystem() const override { return F64Bit; }
  std::string SystemProxyList() const override { return FProxyList; }
  std::string DefaultBrowserCommand() const override { return FBrowserCommand; }
  std::string LocaleName() const override { return FLocale; }

  void SetUserLogonName(const std::string& name) { FUserName = name; }
  void SetMachineGuid(const std::string& guid) { FMachineGuid = guid; }
  void SetGuidFails(bool fails) { FGuidFails = fails; }
  // Sets the true and the reported version together; the two single setters below let a test make
  // them disagree.
  void SetVersion(TWindowsVersion version) { FTrueVersion = FReportedVersion = version; }
  void SetTrueVersion(TWindowsVersion version) { FTrueVersion = version; }
  void SetReportedVersion(TWindowsVersion version) { FReportedVersion = version; }
  void Set64BitSystem(bool is64) { F64Bit = is64; }
  void SetSystemProxyList(const std::string& list) { FProxyList = list; }
  void SetDefaultBrowserCommand(const std::string& command) { FBrowserCommand = command; }
  void SetLocaleName(const std::string& locale) { FLocale = locale; }

 private:
  // This literal matches TFakeSpecialFolders::DefaultUser only by value, so changing one does not
  // change the other.
  std::string FUserName{"TestUser"};
  // A fixed string, so MachineGuid gives the same value on every run.
  std::string FMachineGuid{"5c4d8a1e-93b2-4f6e-8d17-2a9c0e4b7f31"};
  bool FGuidFails{false};
  // Mutable so that the const NewGuid can count its calls.
  mutable uint32_t FGuidCount{0};
  TWindowsVersion FTrueVersion{};
  TWindowsVersion FReportedVersion{};
  bool F64Bit{true};
  // The proxy list and the browser command start empty.
  std::string FProxyList;
  std::string FBrowserCommand;
  std::string FLocale{"en_US"};
};
