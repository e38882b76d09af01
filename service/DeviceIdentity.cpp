/*
 * Works out a machine ID and a machine key once per process and caches them with their MD5 hex
 * digests. ResolveIdentity prefers the values stored in the registry under the classes root. It
 * falls back to the identity file, then the system's machine GUID for the ID, then a fresh
 * identifier, and writes what it chose back to the registry and the file. ResetCache makes the
 * next call resolve everything again.
 */
#include "service/DeviceIdentity.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <optional>
#include <random>

#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "service/QuenvoVPNConfig.h"
#include "support/Registry.h"
#include "support/SystemQueries.h"

namespace {

struct TCache {
  std::string MachineId, MachineIdMd5, MachineKey, MachineKeyMd5;
};

std::optional<TCache>& Cache() {
  static std::optional<TCache> cache;
  return cache;
}

// {"", "b", "c"} gives "b"; all empty gives "".
std::string FirstNonEmpty(std::initializer_list<std::string> values) {
  for (const std::string& v : values)
    if (!v.empty()) return v;
  return std::string();
}

// The GUID's fields from the pseudo-random generator, for a system whose generator failed.
std::string PseudoRandomGuid() {
  // Seeded once, on first use, from the clock mixed with random_device.
  static std::minstd_rand random(uint32_t(TPlatform::Current().Clock().NowMs()) ^ std::random_device{}());
  // Each range stops one short of all ones: data1, low and high are at most 7FFFFFFE, and data2
  // and data3 at most FFFE.
  std::uniform_int_distribution<uint32_t> wide(0, 0x7FFFFFFE), narrow(0, 0xFFFE);
  const uint32_t data1 = wide(random), data2 = narrow(random), data3 = narrow(random);
  const uint32_t low = wide(random), high = wide(random);
  // The last 8 bytes are the two values as they lie in memory (little-endian).
  uint8_t data4[8];
  for (int i = 0; i < 4; ++i) {
    data4[i] = uint8_t(low >> (8 * i));
    data4[4 + i] = uint8_t(high >> (8 * i));
  }
  // Braced registry form with upper-case hex, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", which
  // ReduceGuid then strips and lower-cases.
  return fmt::format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}", data1,
                     data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6],
                     data4[7]);
}

}  // namespace

// Lower-case hex of the MD5 digest, or an empty string when the digest call fails.
std::string TDeviceIdentity::Md5Text(const std::string& value) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(value.data(), value.size(), digest, &size, EVP_md5(), nullptr) != 1) return std::string();
  return HexLower(digest, size);
}

// The first and last characters are dropped only when the text starts with '{': "{AB-CD}" gives
// "ab-cd" and "{" alone gives "". Text without a brace is only lower-cased.
std::string TDeviceIdentity::ReduceGuid(const std::string& registryForm) {
  std::string text = registryForm;
  if (!text.empty() && text.front() == '{') text = text.substr(1, text.size() >= 2 ? text.size() - 2 : 0);
  return LowerCase(text);
}

std::string TDeviceIdentity::NewIdentifier() {
  std::string guid = NewGuidString();
  // Falls back to the pseudo-random form when the system GUID call returns empty.
  if (guid.empty()) guid = PseudoRandomGuid();
  return ReduceGuid(guid);
}

void TDeviceIdentity::ResetCache() {
  Cache().reset();
}

std::string TDeviceIdentity::IdentityFile() const {
  const char sep = TPlatform::Current().Files().Separator();
  return FDataFolder + IdentityFolder + sep + IdentityFileName;
}

std::string TDeviceIdentity::ResolveIdentity(TValue which, bool hashed) {
  if (!Cache()) {
    TFileSystem& files = TPlatform::Current().Files();
    const std::string systemGuid = TPlatform::Current().System().MachineGuid();
    const std::string file = IdentityFile();
    const std::string folder = FDataFolder + IdentityFolder;
    // The folder is created when neither the file nor the folder exists, so the config can write
    // the file later on.
    if (!files.FileExists(file) && !files.FolderExists(folder)) files.ForceFolders(folder);
    const TQuenvoVPNConfig config(file);
    const std::string fileId = config.ReadString("main", "MachineID", "");
    const std::string fileKey = config.ReadString("main", "MachineKey", "");

    std::string machineId, machineKey;
    try {
      // An exception from opening with full access goes to the catch below and leaves both values
      // empty.
      TRegistry registry(KEY_ALL_ACCESS);
      registry.SetRootKey(HKEY_CLASSES_ROOT);
      if (registry.OpenKey(IdentityKey, true)) {
        // A value that cannot be written back is still used; the file keeps the identity.
        auto readOrChoose = [&](const char* name, std::initializer_list<std::string> chain) {
          std::string value;
          try {
            value = registry.ReadString(name);
          } catch (const ERegistryException&) {
          }
          // A stored registry value wins; else the first non-empty fallback, else a new
          // identifier, and that choice is written back.
          if (!value.empty()) return value;
          value = FirstNonEmpty(chain);
          if (value.empty()) value = NewIdentifier();
          try {
            registry.WriteString(name, value);
          } catch (const ERegistryException&) {
          }
          return value;
        };
        machineId = readOrChoose("AppID", {fileId, systemGuid});
        // The key falls back only to the file value, never to the system GUID.
        machineKey = readOrChoose("AppKey", {fileKey});
      }
    } catch (const std::exception&) {
      // No rights to the classes root: the identity comes from the file and the system alone.
    }
    // Same order as in the registry branch, for when the registry gave nothing.
    if (machineId.empty()) machineId = FirstNonEmpty({fileId, systemGuid});
    if (machineId.empty()) machineId = NewIdentifier();
    if (machineKey.empty()) machineKey = fileKey.empty() ? NewIdentifier() : fileKey;

    // The file is rewritten only when its value is missing or differs, so afterwards it matches
    // the chosen value.
    if (fileId.empty() || fileId != machineId) config.WriteString("main", "MachineID", machineId);
    if (fileKey.empty() || fileKey != machineKey) config.WriteString("main", "MachineKey", machineKey);

    TCache cache;
    // Values are lower-cased before hashing, so each digest is of the lower-case text.
    cache.MachineId = LowerCase(machineId);
    cache.MachineIdMd5 = Md5Text(cache.MachineId);
    cache.MachineKey = LowerCase(machineKey);
    cache.MachineKeyMd5 = Md5Text(cache.MachineKey);
    Cache() = std::move(cache);
  }
  const TCache& c = *Cache();
  // Any other value of which returns the key.
  if (which == TValue::MachineId) return hashed ? c.MachineIdMd5 : c.MachineId;
  return hashed ? c.MachineKeyMd5 : c.MachineKey;
}
