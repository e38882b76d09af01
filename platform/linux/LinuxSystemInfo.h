#pragma once
#include "platform/SystemInfo.h"

class TEnvironment;
class TSpecialFolders;

class TLinuxSystemInfo : public TSystemInfo {
 public:
  TLinuxSystemInfo(const TEnvironment& env, const TSpecialFolders& folders) : FEnv(env), FFolders(folders) {}

  std::string UserLogonName() const override;
  // The application-specific id of <machine root>/etc/machine-id (AppSpecificId): the raw
  // machine id must never leave the machine, so the installer only ever sees this derivation.
  std::string MachineGuid() const override;
  bool NewGuid(std::array<uint8_t, 16>& guid) const override;
  TWindowsVersion TrueVersion() const override { return TWindowsVersion{}; }
  TWindowsVersion ReportedVersion() const override { return TWindowsVersion{}; }
  bool Is64BitSystem() const override;
  std::string SystemProxyList() const override;
  // xdg-settings names the desktop file; its Exec line without field codes is the command.
  std::string DefaultBrowserCommand() const override;
  std::string LocaleName() const override;

  // The id sd_id128_get_machine_app_specific derives from a machine id (32 hex digits) for kAppId:
  // HMAC-SHA256 keyed with the machine id's 16 bytes over the application id's 16 bytes, its
  // first 16 bytes marked as a version-4 GUID, written "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"
  // in lower case. Empty for anything that is not a machine id.
  static std::string AppSpecificId(const std::string& machineId);
  // 1448035d-2aab-4749-825e-212695af6e55, the application id of the installer's identity.
  static constexpr unsigned char kAppId[16] = {0x14, 0x48, 0x03, 0x5d, 0x2a, 0xab, 0x47, 0x49,
                                               0x82, 0x5e, 0x21, 0x26, 0x95, 0xaf, 0x6e, 0x55};

  // "http://user:pw@host:3128/" -> "user:pw@host:3128" (the credentials stay percent-encoded,
  // a bare ';' becomes %3B so that the list keeps its form); the scheme's port when the URL
  // has none.
  static std::string ProxyEntry(const std::string& url);
  // The Exec command of a desktop entry text, field codes removed; empty when it has none.
  static std::string DesktopEntryCommand(const std::string& text);

 private:
  std::string FindDesktopFile(const std::string& id) const;
  const TEnvironment& FEnv;
  const TSpecialFolders& FFolders;
};
