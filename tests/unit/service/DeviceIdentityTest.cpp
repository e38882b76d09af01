/*
 * Tests how the device identity is resolved from two stores and how each store is rewritten from
 * the other. One store is a registry key under ClassesRoot with values AppID and AppKey. The other
 * is a settings file in the data folder with MachineID and MachineKey in section main. Every test
 * runs on a fake platform whose machine GUID and GUID generator give known values, so the expected
 * results are constants. Resolution is cached for the whole process, so SetUp, TearDown and each
 * table case call ResetCache before resolving again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/RegistryStore.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeSystemInfo.h"
#include "service/DeviceIdentity.h"
#include "service/QuenvoVPNConfig.h"

namespace {

// The identity file's path is derived from this folder by IdentityFile.
const char* const kDataFolder =
    "C:\\Users\\TestUser\\AppData\\Local\\Quenvo VPN Browser\\User Data\\Default\\";
const char* const kSystemGuid = "5c4d8a1e-93b2-4f6e-8d17-2a9c0e4b7f31";  // the fake's machine GUID
// The device id expected when the fake's machine GUID becomes the identifier.
const char* const kSystemGuidMd5 = "630433f35229125ce4267780a40cd73e";
// An identifier stored before resolution; the device id expected for it is kStoredIdMd5.
const char* const kStoredId = "abcdef01-2345-6789-abcd-ef0123456789";
const char* const kStoredIdMd5 = "2566527165abc016a679bb9fc4403866";       // of the lower-case text
const char* const kFirstNewGuid = "00000000-0000-4000-8000-000000000001";  // the fake's first GUID

class DeviceIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { TDeviceIdentity::ResetCache(); }
  void TearDown() override { TDeviceIdentity::ResetCache(); }

  TRegistryStore& Registry() { return TPlatform::Current().Registry(); }
  std::string File() const { return TDeviceIdentity(kDataFolder).IdentityFile(); }
  // Returns nothing when the value is absent, so cases can tell a missing value from an empty one.
  std::optional<std::string> KeyValue(const char* name) {
    TRegValue value;
    if (!Registry().ReadValue(TRootKey::ClassesRoot, TDeviceIdentity::IdentityKey, name, value))
      return std::nullopt;
    return value.Text;
  }
  void SetKeyValue(const char* name, const std::string& text) {
    TRegValue value;
    // Written as a plain string value, the form in which KeyValue reads both values back.
    value.Type = TRegType::Sz;
    value.Text = text;
    ASSERT_TRUE(Registry().WriteValue(TRootKey::ClassesRoot, TDeviceIdentity::IdentityKey, name, value));
  }
  std::string FileValue(const char* key) {
    return TQuenvoVPNConfig(File()).ReadString("main", key, "<none>");
  }

  // Installs the fake platform for the test's lifetime; the helpers reach it through
  // TPlatform::Current.
  TFakePlatformScope Fake;
};

// Each case arranges the two stores, resolves, and checks the answer and both stores after it.
TEST_F(DeviceIdentityTest, StoresAreRepairedFromEachOther) {
  // Each case holds the four stored values before resolution (left out when absent), whether the
  // key refuses writes, the expected device id, machine id and machine key, and the four stored
  // values afterwards.
  struct TCase {
    const char* Name;
    std::optional<std::string> KeyId, KeyKey, FileId, FileKey;
    bool KeyLocked;
    const char *DeviceId, *Id, *Key;
    std::optional<std::string> KeyIdAfter, KeyKeyAfter;
    const char *FileIdAfter, *FileKeyAfter;
  } cases[] = {
      {"clean machine",
       {},
       {},
       {},
       {},
       false,
       kSystemGuidMd5,
       kSystemGuid,
       kFirstNewGuid,
       kSystemGuid,
       kFirstNewGuid,
       kSystemGuid,
       kFirstNewGuid},
      {"key present, file deleted",
       kStoredId,
       "key-1",
       {},
       {},
       false,
       kStoredIdMd5,
       kStoredId,
       "key-1",
       kStoredId,
       "key-1",
       kStoredId,
       "key-1"},
      {"key deleted, file present",
       {},
       {},
       kStoredId,
       "key-2",
       false,
       kStoredIdMd5,
       kStoredId,
       "key-2",
       kStoredId,
       "key-2",
       kStoredId,
       "key-2"},
      // The hashed form is of the lower-cased text; the file takes the key's text as it is.
      {"upper-case AppID", "ABCDEF01-2345-6789-ABCD-EF0123456789", "KEY-3", kStoredId, "KEY-3", false,
       kStoredIdMd5, kStoredId, "key-3", "ABCDEF01-2345-6789-ABCD-EF0123456789", "KEY-3",
       "ABCDEF01-2345-6789-ABCD-EF0123456789", "KEY-3"},
      {"key not writable, file present",
       {},
       {},
       kStoredId,
       "key-4",
       true,
       kStoredIdMd5,
       kStoredId,
       "key-4",
       std::nullopt,
       std::nullopt,
       kStoredId,
       "key-4"},
      {"key not writable, nothing stored",
       {},
       {},
       {},
       {},
       true,
       kSystemGuidMd5,
       kSystemGuid,
       kFirstNewGuid,
       std::nullopt,
       std::nullopt,
       kSystemGuid,
       kFirstNewGuid},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakePlatformScope fresh;  // a new machine for every case
    // The cache is process-wide, so without this call a case would get the previous case's answer.
    TDeviceIdentity::ResetCache();
    if (c.KeyId) SetKeyValue("AppID", *c.KeyId);
    if (c.KeyKey) SetKeyValue("AppKey", *c.KeyKey);
    if (c.FileId) TQuenvoVPNConfig(File()).WriteString("main", "MachineID", *c.FileId);
    if (c.FileKey) TQuenvoVPNConfig(File()).WriteString("main", "MachineKey", *c.FileKey);
    // The hook denies set and create access on paths that contain that fragment and allows
    // everything else. Under it, the expected key values afterwards stay absent while the file is
    // still written.
    if (c.KeyLocked)
      Registry().OnCheckAccess = [](TRootKey, const std::string& path, uint32_t access, bool) {
        return path.find("1448035D") == std::string::npos || (access & 0x0006) == 0;  // no set, no create
      };

    TDeviceIdentity identity(kDataFolder);
    EXPECT_EQ(identity.GetDeviceId(), c.DeviceId);
    // The plain results come back lower-cased even when the key holds upper-case text, as the
    // upper-case case shows.
    EXPECT_EQ(identity.ResolveIdentity(TDeviceIdentity::TValue::MachineId, false), c.Id);
    EXPECT_EQ(identity.ResolveIdentity(TDeviceIdentity::TValue::MachineKey, false), c.Key);
    // With true, the key comes back in hashed form, which is Md5Text of the plain key.
    EXPECT_EQ(identity.ResolveIdentity(TDeviceIdentity::TValue::MachineKey, true),
              TDeviceIdentity::Md5Text(c.Key));
    // Cleared before reading back, so only the resolution ran under the hook.
    Registry().OnCheckAccess = nullptr;
    EXPECT_EQ(KeyValue("AppID"), c.KeyIdAfter);
    EXPECT_EQ(KeyValue("AppKey"), c.KeyKeyAfter);
    EXPECT_EQ(FileValue("MachineID"), c.FileIdAfter);
    EXPECT_EQ(FileValue("MachineKey"), c.FileKeyAfter);
  }
}

// The first answer is shared across instances: changing both stores afterwards does not change
// what a new TDeviceIdentity returns until ResetCache.
TEST_F(DeviceIdentityTest, FirstResolutionIsKeptForTheProcess) {
  TDeviceIdentity identity(kDataFolder);
  EXPECT_EQ(identity.GetDeviceId(), kSystemGuidMd5);
  SetKeyValue("AppID", kStoredId);
  TQuenvoVPNConfig(File()).WriteString("main", "MachineID", kStoredId);
  EXPECT_EQ(TDeviceIdentity(kDataFolder).GetDeviceId(), kSystemGuidMd5);
  TDeviceIdentity::ResetCache();
  EXPECT_EQ(TDeviceIdentity(kDataFolder).GetDeviceId(), kStoredIdMd5);
}

// A file that cannot be read is left byte for byte as it was, while the id is taken from the key.
TEST_F(DeviceIdentityTest, UnreadableIdentityFileIsNeverReplaced) {
  Fake->FakeFiles().AddFile(File(), "not an encrypted settings file");
  SetKeyValue("AppID", kStoredId);
  EXPECT_EQ(TDeviceIdentity(kDataFolder).GetDeviceId(), kStoredIdMd5);
  std::string bytes;
  // ReadAll reports success here with 0.
  ASSERT_EQ(Fake->Files().ReadAll(File(), bytes), 0);
  EXPECT_EQ(bytes, "not an encrypted settings file");
}

// ReduceGuid drops the braces and lower-cases the text; shorter input is lower-cased as it stands.
TEST_F(DeviceIdentityTest, NewIdentifierIsAReducedGuidEvenWhenTheSystemGeneratorFails) {
  EXPECT_EQ(TDeviceIdentity::ReduceGuid("{ABCDEF01-2345-6789-ABCD-EF0123456789}"), kStoredId);
  EXPECT_EQ(TDeviceIdentity::ReduceGuid("ABCDEF01-2345"), "abcdef01-2345");
  EXPECT_EQ(TDeviceIdentity::NewIdentifier(), kFirstNewGuid);
  // From here the fake generator fails, so NewIdentifier has to build the text itself.
  Fake->FakeSystem().SetGuidFails(true);
  const std::string first = TDeviceIdentity::NewIdentifier(), second = TDeviceIdentity::NewIdentifier();
  ASSERT_EQ(first.size(), 36u) << first;
  // Checks the 8-4-4-4-12 shape: dashes at 8, 13, 18 and 23, lower-case hex digits everywhere
  // else.
  for (size_t i = 0; i < first.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    EXPECT_TRUE(dash ? first[i] == '-' : std::string("0123456789abcdef").find(first[i]) != std::string::npos)
        << first;
  }
  EXPECT_NE(first, second);
  // The first field stays below 0x7FFFFFFF, the second and third below 0xFFFF.
  EXPECT_LT(std::stoul(first.substr(0, 8), nullptr, 16), 0x7FFFFFFFul);
  EXPECT_NE(first.substr(9, 4), "ffff");
  EXPECT_NE(first.substr(14, 4), "ffff");
}

}  // namespace
