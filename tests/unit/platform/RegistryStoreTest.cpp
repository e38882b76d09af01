/*
 * Tests the registry emulation in three layers. TRegFile converts a key tree to and from the
 * UTF-16 registry text form. TRegistryStore keeps a machine hive and a user hive as such files on
 * disk. The qvbtool reg command is run as a separate program. RegistryStoreTest gives each test a
 * fresh folder under /tmp that holds both hive paths, and QvbtoolRegTest reuses that folder as the
 * tool's root and home. The store tests cover case-insensitive paths, the merged classes root, the
 * 32-bit view, corrupt or oversized hives, concurrent writers, and a writer killed in the middle
 * of a save.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/RegFile.h"
#include "platform/RegistryStore.h"
#include "platform/TextCodec.h"
#include "platform/linux/LinuxFileSystem.h"

namespace fs = std::filesystem;

namespace {

// Builds text values. The type defaults to Sz, and ExpandSz uses the same Text field.
TRegValue Sz(const std::string& text, TRegType type = TRegType::Sz) {
  TRegValue v;
  v.Type = type;
  v.Text = text;
  return v;
}

TRegValue Dword(uint32_t n) {
  TRegValue v;
  v.Type = TRegType::Dword;
  v.Dword = n;
  return v;
}

// Builds values whose content is held as raw bytes in Data, such as Binary, MultiSz and Qword.
TRegValue Raw(TRegType type, const std::string& bytes) {
  TRegValue v;
  v.Type = type;
  v.Data = bytes;
  return v;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, so a hive path deep inside the test folder can be written
// directly.
void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---------------------------------------------------------------------------------------------
// The file form

const char kRoot[] = "HKEY_LOCAL_MACHINE";

// One key with every kind the tests round-trip: the default value under the empty name, quotes and
// backslashes, non-ASCII UTF-8, an embedded NUL, the largest DWORD, raw bytes, a value literally
// named @, and an empty sub-key.
TRegKey SampleTree() {
  TRegKey root;
  root.Name = kRoot;
  TRegKey* app = root.AddSubKey("SOFTWARE")->AddSubKey("Quenvo VPN Browser");
  app->SetValue("", Sz("default text"));
  app->SetValue("Path", Sz("C:\\Program Files\\\"Q\""));
  app->SetValue("Empty", Sz(""));
  app->SetValue("Unicode \xd0\x96", Sz("\xe2\x82\xac \xf0\x9f\x98\x80"));
  // The explicit length keeps the embedded NUL and the text after it in the string.
  app->SetValue("Lines", Sz(std::string("one\r\ntwo\0three", 15)));
  app->SetValue("Expand", Sz("%ProgramFiles%\\Q", TRegType::ExpandSz));
  app->SetValue("Count", Dword(42));
  app->SetValue("Max", Dword(0xFFFFFFFF));
  app->SetValue("Blob", Raw(TRegType::Binary, std::string("\x00\xff\x10", 3)));
  app->SetValue("Multi", Raw(TRegType::MultiSz, std::string("a\0\0\0", 4)));
  app->SetValue("Big", Raw(TRegType::Qword, std::string(8, '\x01')));
  app->SetValue("@", Sz("a value named @, not the default"));
  app->AddSubKey("Empty Key");
  return root;
}

// Round trip: the bytes start with the UTF-16 LE byte-order mark FF FE, parse back to an equal
// tree, and format again to identical bytes.
TEST(RegFileTest, EveryValueKindSurvivesTheFileForm) {
  const TRegKey tree = SampleTree();
  const std::string bytes = TRegFile::ToBytes(tree, kRoot);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  TRegKey back;
  std::string error;
  ASSERT_TRUE(TRegFile::FromBytes(bytes, kRoot, back, &error)) << error;
  EXPECT_TRUE(back == tree);
  EXPECT_EQ(TRegFile::ToBytes(back, kRoot), bytes);
}

// The parent SOFTWARE gets a bare section of its own. A string holding a line break is written as
// hex(1) in UTF-16 LE with a closing NUL, so "a\nb" becomes 61,00,0a,00,62,00,00,00. DWORDs use
// eight lowercase hex digits: 42 → 0000002a.
TEST(RegFileTest, WritesTheFormRegeditWrites) {
  TRegKey root;
  root.Name = kRoot;
  TRegKey* key = root.AddSubKey("SOFTWARE")->AddSubKey("Q");
  key->SetValue("", Sz("d"));
  key->SetValue("Path", Sz("C:\\a \"b\""));
  key->SetValue("Count", Dword(42));
  key->SetValue("Exp", Sz("%A%", TRegType::ExpandSz));
  key->SetValue("Line", Sz("a\nb"));
  EXPECT_EQ(TRegFile::Format(root, kRoot),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\r\n"
            "@=\"d\"\r\n"
            "\"Path\"=\"C:\\\\a \\\"b\\\"\"\r\n"
            "\"Count\"=dword:0000002a\r\n"
            "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\r\n"
            "\"Line\"=hex(1):61,00,0a,00,62,00,00,00\r\n\r\n");
  // The bytes on disk are that text in UTF-16 LE after a byte-order mark.
  EXPECT_EQ(TRegFile::ToBytes(root, kRoot), EncodeUtf16Le(TRegFile::Format(root, kRoot), true));
}

// 300 bytes as hex take about 900 characters, so Format must wrap them. Each continued line ends
// in ",\", the next starts with two spaces, and no line may exceed 80 characters.
TEST(RegFileTest, LongHexDataWrapsAndReadsBack) {
  TRegKey root;
  root.Name = kRoot;
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += char(i);
  root.AddSubKey("K")->SetValue("Data", Raw(TRegType::Binary, bytes));
  const std::string text = TRegFile::Format(root, kRoot);
  for (const auto& line : SplitLines(text)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_NE(text.find(",\\\r\n  "), std::string::npos);
  TRegKey back;
  ASSERT_TRUE(TRegFile::Parse(text, kRoot, back));
  // Lookups ignore case: "k" finds K and "DATA" finds Data.
  EXPECT_EQ(back.FindSubKey("k")->FindValue("DATA")->Data, bytes);
}

// The reader accepts a leading blank line, LF endings, comments, blanks around '=', an upper-case
// DWORD:, a continued hex line and an empty hex:. Sections that differ only in case merge into one
// key.
TEST(RegFileTest, ReadsHandWrittenAndRegeditFiles) {
  const std::string text =
      "\r\nWindows Registry Editor Version 5.00\n"
      "; a comment\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Vendor]\n"
      "\"Dir\"=\"C:\\Program Files\\Vendor\"\n"  // unescaped backslashes stay literal
      "\"N\" = DWORD:FFFFFFFF\n"
      "\"Exp\"=hex(2):25,00,41,00,\\\n"
      "  25,00,00,00\n"
      "\"Bin\"=hex:\n"
      "\n"
      "[hkey_local_machine\\SOFTWARE\\VENDOR\\Sub]\n"  // same key, other case: the first case stays
      "@=\"x\"\n";
  TRegKey root;
  std::string error;
  ASSERT_TRUE(TRegFile::Parse(text, kRoot, root, &error)) << error;
  ASSERT_EQ(root.SubKeys.size(), 1u);
  TRegKey* vendor = root.FindSubKey("software")->FindSubKey("vendor");
  ASSERT_NE(vendor, nullptr);
  // The first spelling seen, "Software", is the one kept.
  EXPECT_EQ(root.FindSubKey("SOFTWARE")->Name, "Software");
  EXPECT_EQ(vendor->Name, "Vendor");
  EXPECT_EQ(vendor->FindValue("dir")->Text, "C:\\Program Files\\Vendor");
  EXPECT_EQ(vendor->FindValue("n")->Dword, 0xFFFFFFFFu);
  EXPECT_EQ(vendor->FindValue("Exp")->Type, TRegType::ExpandSz);
  EXPECT_EQ(vendor->FindValue("Exp")->Text, "%A%");
  EXPECT_EQ(vendor->FindValue("Bin")->Type, TRegType::Binary);
  EXPECT_EQ(vendor->FindSubKey("SUB")->FindValue("")->Text, "x");
}

// No bytes, a lone byte-order mark, or only blank lines with no header each give an empty tree
// rather than an error.
TEST(RegFileTest, EmptyInputIsAnEmptyHive) {
  for (const std::string& bytes : {std::string(), std::string("\xFF\xFE"), std::string(" \r\n\r\n")}) {
    TRegKey root;
    EXPECT_TRUE(TRegFile::FromBytes(bytes, kRoot, root));
    EXPECT_TRUE(root.SubKeys.empty() && root.Values.empty());
  }
}

// Each case must fail, and its error must name a line.
TEST(RegFileTest, RefusesWhatItCannotRead) {
  const std::string header = "Windows Registry Editor Version 5.00\r\n";
  // Builds a path MaxDepth + 1 levels below the root, one more than allowed.
  const std::string deep = [] {
    std::string path = "[HKEY_LOCAL_MACHINE";
    for (size_t i = 0; i <= TRegFile::MaxDepth; ++i) path += "\\k";
    return path + "]";
  }();
  const struct {
    const char* What;
    std::string Text;
  } cases[] = {
      {"no header", "[HKEY_LOCAL_MACHINE\\A]\r\n"},
      {"old header", "REGEDIT4\r\n"},
      {"garbage line", header + "[HKEY_LOCAL_MACHINE\\A]\r\ngarbage\r\n"},
      {"value before a section", header + "\"a\"=\"b\"\r\n"},
      {"other root", header + "[HKEY_CURRENT_USER\\A]\r\n"},
      {"deletion section", header + "[-HKEY_LOCAL_MACHINE\\A]\r\n"},
      {"unterminated section", header + "[HKEY_LOCAL_MACHINE\\A\r\n"},
      {"unterminated string", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=\"b\r\n"},
      {"unterminated name", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a=\"b\"\r\n"},
      {"text after string", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=\"b\" c\r\n"},
      {"value deletion", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=-\r\n"},
      {"bad dword", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=dword:xyz\r\n"},
      {"long dword", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=dword:123456789\r\n"},
      {"bad hex byte", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:1g\r\n"},
      {"three-digit byte", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:123\r\n"},
      {"empty byte", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:01,,02\r\n"},
      {"odd UTF-16", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex(2):41,00,42\r\n"},
      {"short dword", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex(4):01,02\r\n"},
      {"continued past the end", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:01,\\\r\n"},
      {"too deep", header + deep + "\r\n"},
      {"key name too long", header + "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\r\n"},
  };
  for (const auto& c : cases) {
    TRegKey root;
    std::string error;
    EXPECT_FALSE(TRegFile::Parse(c.Text, kRoot, root, &error)) << c.What;
    EXPECT_NE(error.find("line "), std::string::npos) << c.What;
  }
}

// ---------------------------------------------------------------------------------------------
// The store on real files

class RegistryStoreTest : public ::testing::Test {
 protected:
  // mkdtemp gives each test its own folder. The hives lie in sub-folders that do not exist yet, so
  // the store has to create them when it writes.
  void SetUp() override {
    char pattern[] = "/tmp/qvb-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FDir = pattern;
    FMachine = FDir + "/var/lib/Registry/machine.reg";
    FUser = FDir + "/home/.config/Registry/user.reg";
    FStore = std::make_unique<TRegistryStore>(FFiles, FMachine, FUser);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(FDir, ignored);
  }
  // A second store on the same files, as another process would see them.
  std::unique_ptr<TRegistryStore> Reopened() {
    // A separate store on the same paths. Reading through it shows what was saved to disk rather
    // than what one store holds in memory.
    return std::make_unique<TRegistryStore>(FFiles, FMachine, FUser);
  }
  std::string ReadString(TRegistryStore& store, TRootKey root, const std::string& path,
                         const std::string& name, bool view32 = false) {
    TRegValue v;
    // "<missing>" stands for a failed read, so results compare as plain strings.
    return store.ReadValue(root, path, name, v, view32) ? v.Text : "<missing>";
  }

  TLinuxFileSystem FFiles;
  std::string FDir, FMachine, FUser;
  std::unique_ptr<TRegistryStore> FStore;
};

// Writing each sample value through the store must give a machine hive equal to SampleTree, so
// SOFTWARE must be created as a parent on the way.
TEST_F(RegistryStoreTest, ValuesReachTheHiveFileAndReadBack) {
  const TRegKey sample = SampleTree();
  const TRegKey* app = sample.FindSubKey("SOFTWARE")->FindSubKey("Quenvo VPN Browser");
  for (const auto& [name, value] : app->Values)
    ASSERT_TRUE(FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Quenvo VPN Browser", name, value));
  ASSERT_TRUE(FStore->CreateKey(TRootKey::LocalMachine, "SOFTWARE\\Quenvo VPN Browser\\Empty Key"));

  TRegKey onDisk;
  ASSERT_TRUE(TRegFile::FromBytes(ReadBytes(FMachine), kRoot, onDisk));
  EXPECT_TRUE(onDisk == sample);
  auto other = Reopened();
  for (const auto& [name, value] : app->Values) {
    TRegValue v;
    // The path is read with a leading backslash and in other case; the store ignores both.
    ASSERT_TRUE(other->ReadValue(TRootKey::LocalMachine, "\\software\\QUENVO VPN BROWSER", name, v)) << name;
    EXPECT_EQ(v, value) << name;
  }
  // Only LocalMachine was written, so the user hive file was never created.
  EXPECT_FALSE(fs::exists(FUser));  // nothing went to the other hive
}

// Three writes use three spellings of one key. The key keeps its first spelling, and so does the
// value name: "InstallFinished", not "installfinished".
TEST_F(RegistryStoreTest, PathsIgnoreCaseAndKeepTheFirstWrittenCase) {
  ASSERT_TRUE(
      FStore->WriteValue(TRootKey::CurrentUser, "Software\\Quenvo VPN Browser", "InstallFinished", Dword(1)));
  ASSERT_TRUE(FStore->WriteValue(TRootKey::CurrentUser, "SOFTWARE\\QUENVO VPN BROWSER", "STATUS", Dword(2)));
  // The trailing backslash is ignored. The value becomes 3 but keeps the name it was first written
  // under.
  ASSERT_TRUE(FStore->WriteValue(TRootKey::CurrentUser, "software\\quenvo vpn browser\\", "installfinished",
                                 Dword(3)));

  TRegValue v;
  ASSERT_TRUE(
      FStore->ReadValue(TRootKey::CurrentUser, "\\SOFTWARE\\Quenvo VPN Browser", "InstallFinished", v));
  EXPECT_EQ(v.Dword, 3u);
  EXPECT_EQ(FStore->SubKeys(TRootKey::CurrentUser, "SOFTWARE"),
            std::vector<std::string>{"Quenvo VPN Browser"});
  EXPECT_EQ(FStore->ValueNames(TRootKey::CurrentUser, "Software\\Quenvo VPN Browser"),
            (std::vector<std::string>{"InstallFinished", "STATUS"}));
  // The hive is decoded from UTF-16 so the key section and the value can be checked on disk.
  const std::string text = DecodeText(ReadBytes(FUser));
  EXPECT_NE(
      text.find("[HKEY_CURRENT_USER\\Software\\Quenvo VPN Browser]\r\n\"InstallFinished\"=dword:00000003"),
      std::string::npos)
      << text;
}

TEST_F(RegistryStoreTest, KeysAndValuesGoAway) {
  ASSERT_TRUE(FStore->WriteValue(TRootKey::CurrentUser, "A\\B\\C", "v", Sz("x")));
  ASSERT_TRUE(FStore->WriteValue(TRootKey::CurrentUser, "A", "keep", Sz("y")));

  // With these two flags false, a write to a missing key fails with ENOENT, and the key is not
  // created.
  EXPECT_FALSE(FStore->WriteValue(TRootKey::CurrentUser, "A\\Missing", "v", Sz("x"), false, false));
  EXPECT_EQ(FStore->LastError(), ENOENT);
  EXPECT_FALSE(FStore->KeyExists(TRootKey::CurrentUser, "A\\Missing"));

  EXPECT_TRUE(FStore->DeleteValue(TRootKey::CurrentUser, "a\\b\\c", "V"));
  EXPECT_FALSE(FStore->DeleteValue(TRootKey::CurrentUser, "a\\b\\c", "V"));
  EXPECT_EQ(FStore->LastError(), ENOENT);
  // Deleting B also removes C below it. A and its value stay.
  EXPECT_TRUE(FStore->DeleteKey(TRootKey::CurrentUser, "a\\B"));  // with its sub-key C
  EXPECT_FALSE(FStore->KeyExists(TRootKey::CurrentUser, "A\\B\\C"));
  EXPECT_FALSE(FStore->DeleteKey(TRootKey::CurrentUser, "A\\B"));
  EXPECT_EQ(FStore->LastError(), ENOENT);
  // Deleting the root path is refused.
  EXPECT_FALSE(FStore->DeleteKey(TRootKey::CurrentUser, "\\"));  // a root stays
  EXPECT_EQ(ReadString(*Reopened(), TRootKey::CurrentUser, "A", "keep"), "y");
}

// Names the file form cannot hold fail with EINVAL, and the hive file is never created: a line
// break in a value or key name, or a 256-character key name. A value with no type fails too.
TEST_F(RegistryStoreTest, NamesTheFileCannotHoldAreRefused) {
  const std::string longName(256, 'k');
  EXPECT_FALSE(FStore->WriteValue(TRootKey::CurrentUser, "A", "two\nlines", Sz("x")));
  EXPECT_EQ(FStore->LastError(), EINVAL);
  EXPECT_FALSE(FStore->WriteValue(TRootKey::CurrentUser, "A\\" + longName, "v", Sz("x")));
  EXPECT_EQ(FStore->LastError(), EINVAL);
  EXPECT_FALSE(FStore->CreateKey(TRootKey::CurrentUser, "A\\bad\rname"));
  EXPECT_FALSE(FStore->WriteValue(TRootKey::CurrentUser, "A", "v", TRegValue{}));  // no type
  EXPECT_FALSE(fs::exists(FUser));
}

// ClassesRoot lays the user's Software\Classes over the machine's SOFTWARE\Classes. A value in
// both hives comes from the user hive, and value names and sub-keys are the union of the two.
TEST_F(RegistryStoreTest, ClassesRootMergesBothHives) {
  const std::string clsid = "CLSID\\{1448035D-2AAB-4749-825E-212695AF6E55}";
  ASSERT_TRUE(
      FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Classes\\" + clsid, "AppID", Sz("machine id")));
  ASSERT_TRUE(
      FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Classes\\" + clsid, "AppKey", Sz("machine key")));
  ASSERT_TRUE(FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Classes\\MachineOnly", "v", Sz("m")));
  ASSERT_TRUE(
      FStore->WriteValue(TRootKey::CurrentUser, "Software\\Classes\\" + clsid, "AppID", Sz("user id")));
  ASSERT_TRUE(FStore->CreateKey(TRootKey::CurrentUser, "Software\\Classes\\UserOnly"));

  EXPECT_EQ(ReadString(*FStore, TRootKey::ClassesRoot, clsid, "AppID"), "user id");
  EXPECT_EQ(ReadString(*FStore, TRootKey::ClassesRoot, clsid, "AppKey"), "machine key");
  EXPECT_EQ(FStore->ValueNames(TRootKey::ClassesRoot, clsid), (std::vector<std::string>{"AppID", "AppKey"}));
  EXPECT_EQ(FStore->SubKeys(TRootKey::ClassesRoot, ""),
            (std::vector<std::string>{"CLSID", "MachineOnly", "UserOnly"}));

  // A write lands where the key is, so the value written is the value read back.
  ASSERT_TRUE(FStore->WriteValue(TRootKey::ClassesRoot, clsid, "AppID", Sz("new id")));
  EXPECT_EQ(ReadString(*FStore, TRootKey::ClassesRoot, clsid, "AppID"), "new id");
  // The write went to the user hive, because the key already exists there.
  EXPECT_EQ(ReadString(*FStore, TRootKey::CurrentUser, "Software\\Classes\\" + clsid, "AppID"), "new id");
  ASSERT_TRUE(FStore->WriteValue(TRootKey::ClassesRoot, "MachineOnly", "w", Sz("2")));
  // A key that exists only in the machine hive is written there.
  EXPECT_EQ(ReadString(*FStore, TRootKey::LocalMachine, "SOFTWARE\\Classes\\MachineOnly", "w"), "2");
  ASSERT_TRUE(FStore->WriteValue(TRootKey::ClassesRoot, "NewKey", "v", Sz("3")));  // new keys: machine
  EXPECT_EQ(ReadString(*FStore, TRootKey::LocalMachine, "SOFTWARE\\Classes\\NewKey", "v"), "3");

  // A delete leaves no copy behind in either hive.
  ASSERT_TRUE(
      FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Classes\\" + clsid, "AppID", Sz("machine id")));
  // The machine copy of AppID was written again, so for the read to come back missing the delete
  // must remove the value from both hives.
  ASSERT_TRUE(FStore->DeleteValue(TRootKey::ClassesRoot, clsid, "AppID"));
  EXPECT_EQ(ReadString(*FStore, TRootKey::ClassesRoot, clsid, "AppID"), "<missing>");
  ASSERT_TRUE(FStore->DeleteKey(TRootKey::ClassesRoot, "CLSID"));
  EXPECT_FALSE(FStore->KeyExists(TRootKey::ClassesRoot, clsid));
  // The ClassesRoot root itself still exists after CLSID is gone.
  EXPECT_TRUE(FStore->KeyExists(TRootKey::ClassesRoot, ""));
}

// With the 32-bit view, LocalMachine paths under SOFTWARE go under SOFTWARE\WOW6432Node. Classes,
// Microsoft\OLE and paths already under WOW6432Node are exceptions, and OLEX shows that OLE must
// match a whole key name. Other roots and keys outside SOFTWARE are unchanged.
TEST_F(RegistryStoreTest, The32BitViewMapsSoftwareToWow6432Node) {
  const struct {
    TRootKey Root;
    const char* Path;
    const char* Stored;  // where the 32-bit view's write lands in the 64-bit view
  } cases[] = {
      {TRootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Q_is1",
       "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Q_is1"},
      {TRootKey::LocalMachine, "\\software\\Vendor", "SOFTWARE\\WOW6432Node\\Vendor"},
      {TRootKey::LocalMachine, "SOFTWARE\\WOW6432Node\\Already", "SOFTWARE\\WOW6432Node\\Already"},
      {TRootKey::LocalMachine, "SOFTWARE\\Classes\\Shared", "SOFTWARE\\Classes\\Shared"},
      {TRootKey::LocalMachine, "SOFTWARE\\Microsoft\\OLE\\Shared", "SOFTWARE\\Microsoft\\OLE\\Shared"},
      {TRootKey::LocalMachine, "SOFTWARE\\Microsoft\\OLEX", "SOFTWARE\\WOW6432Node\\Microsoft\\OLEX"},
      {TRootKey::LocalMachine, "SYSTEM\\Setup", "SYSTEM\\Setup"},
      {TRootKey::CurrentUser, "Software\\Vendor", "Software\\Vendor"},
  };
  for (const auto& c : cases) {
    // The fifth argument true selects the 32-bit view. Each write is then read back through the
    // 64-bit path where it landed, and through the 32-bit view.
    ASSERT_TRUE(FStore->WriteValue(c.Root, c.Path, "v", Sz(c.Path), true)) << c.Path;
    EXPECT_EQ(ReadString(*FStore, c.Root, c.Stored, "v"), c.Path) << c.Path;
    EXPECT_EQ(ReadString(*FStore, c.Root, c.Path, "v", true), c.Path) << c.Path;
  }
  // The 64-bit view's own key is another key.
  EXPECT_EQ(ReadString(*FStore, TRootKey::LocalMachine, "SOFTWARE\\Vendor", "v"), "<missing>");
}

// A hive that does not parse makes reads fail with EBADMSG and is left as it is. The first write
// moves it aside to .corrupt-1 and starts a fresh hive.
TEST_F(RegistryStoreTest, ACorruptHiveIsKeptAsideNotReplaced) {
  const std::string garbage = "this is not a registry file\r\n[oops\r\n";
  WriteBytes(FMachine, garbage);

  TRegValue v;
  EXPECT_FALSE(FStore->ReadValue(TRootKey::LocalMachine, "SOFTWARE\\Q", "v", v));
  EXPECT_EQ(FStore->LastError(), EBADMSG);
  EXPECT_FALSE(FStore->KeyExists(TRootKey::LocalMachine, "SOFTWARE"));
  EXPECT_EQ(FStore->LastError(), EBADMSG);
  EXPECT_FALSE(FStore->DeleteValue(TRootKey::LocalMachine, "SOFTWARE\\Q", "v"));
  EXPECT_EQ(ReadBytes(FMachine), garbage);  // reads and no-op deletes leave it alone

  ASSERT_TRUE(FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Q", "v", Sz("new")));
  EXPECT_EQ(ReadBytes(FMachine + ".corrupt-1"), garbage);
  EXPECT_EQ(ReadString(*FStore, TRootKey::LocalMachine, "SOFTWARE\\Q", "v"), "new");

  // A second corruption does not overwrite the first one kept aside.
  WriteBytes(FMachine, "garbage 2");
  // The next free number, .corrupt-2, is used, so the first copy survives. The fresh hive that
  // held SOFTWARE\Q was the one replaced, so Q is gone.
  ASSERT_TRUE(FStore->CreateKey(TRootKey::LocalMachine, "SOFTWARE\\Other"));
  EXPECT_EQ(ReadBytes(FMachine + ".corrupt-1"), garbage);
  EXPECT_EQ(ReadBytes(FMachine + ".corrupt-2"), "garbage 2");
  EXPECT_FALSE(FStore->KeyExists(TRootKey::LocalMachine, "SOFTWARE\\Q"));
}

TEST_F(RegistryStoreTest, AHiveThatCannotBeReadIsNeverWrittenOver) {
  // A folder where the hive file should be: unreadable even for root.
  fs::create_directories(FMachine);
  fs::create_directories(FMachine + "/content");
  // The hive cannot be read, and this is not a parse error, so the write fails rather than moving
  // the hive aside.
  EXPECT_FALSE(FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Q", "v", Sz("x")));
  EXPECT_NE(FStore->LastError(), 0);
  EXPECT_TRUE(fs::is_directory(FMachine + "/content"));
  EXPECT_FALSE(fs::exists(FMachine + ".corrupt-1"));
  // The other hive is unaffected.
  EXPECT_TRUE(FStore->WriteValue(TRootKey::CurrentUser, "Software\\Q", "v", Sz("x")));
}

// A hive longer than TFileSystem::MaxReadAll is not read. The write fails with EFBIG, and the file
// is neither replaced nor moved aside.
TEST_F(RegistryStoreTest, AHiveOverSixteenMebibytesIsUnreadableAndNeverWrittenOver) {
  const std::string big =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\r\n\"v\"=\"" +
      std::string(size_t(TFileSystem::MaxReadAll), 'a') + "\"\r\n";
  WriteBytes(FMachine, big);
  TRegValue v;
  EXPECT_FALSE(FStore->ReadValue(TRootKey::LocalMachine, "SOFTWARE\\Q", "v", v));
  EXPECT_FALSE(FStore->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Q", "w", Sz("x")));
  EXPECT_EQ(FStore->LastError(), EFBIG);
  EXPECT_EQ(fs::file_size(FMachine), big.size());
  EXPECT_FALSE(fs::exists(FMachine + ".corrupt-1"));
}

// Several processes write distinct values into one hive at once; none is lost.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
  // Four child processes each write 24 values and a sub-key at every eighth value: 96 values and
  // 12 keys in all.
  constexpr int kWriters = 4, kValues = 24;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Each child builds its own store and leaves through _exit, which skips atexit handlers and
    // gtest teardown inherited from the parent.
    if (pid == 0) {
      TLinuxFileSystem files;
      TRegistryStore store(files, FMachine, FUser);
      bool ok = true;
      for (int i = 0; i < kValues; ++i) {
        const std::string name = "w" + std::to_string(w) + "v" + std::to_string(i);
        // Putting "&& ok" after the call keeps writing after a failure while still recording it.
        ok = store.WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Shared", name,
                              Dword(uint32_t(w * 1000 + i))) &&
             ok;
        // Keys too, in a hive both processes rewrite.
        if (i % 8 == 0) ok = store.CreateKey(TRootKey::LocalMachine, "SOFTWARE\\Shared\\" + name) && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto store = Reopened();
  // 4 × 24 = 96 value names and 96 / 8 = 12 sub-keys: no writer's save dropped another's.
  EXPECT_EQ(store->ValueNames(TRootKey::LocalMachine, "SOFTWARE\\Shared").size(), size_t(kWriters * kValues));
  EXPECT_EQ(store->SubKeys(TRootKey::LocalMachine, "SOFTWARE\\Shared").size(),
            size_t(kWriters * kValues / 8));
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValues; ++i) {
      TRegValue v;
      ASSERT_TRUE(store->ReadValue(TRootKey::LocalMachine, "SOFTWARE\\Shared",
                                   "w" + std::to_string(w) + "v" + std::to_string(i), v));
      EXPECT_EQ(v.Dword, uint32_t(w * 1000 + i));
    }
  }
}

// A writer killed at any moment leaves a hive that parses and holds a state that was saved:
// each step writes the value "V<n>" and then "Counter" = n + 1.
TEST_F(RegistryStoreTest, AWriterKilledMidSaveLeavesASavedState) {
  // A 4096-byte value makes each save large, so a kill is likely to land in the middle of writing
  // the file.
  const std::string blob(4096, 'b');
  uint32_t lastCounter = 0;
  for (int round = 0; round < 6; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TLinuxFileSystem files;
      TRegistryStore store(files, FMachine, FUser);
      TRegValue counter;
      // Each child carries on from the counter the previous child left behind.
      uint32_t n =
          store.ReadValue(TRootKey::LocalMachine, "SOFTWARE\\Steps", "Counter", counter) ? counter.Dword : 0;
      for (;; ++n) {
        if (!store.WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Steps", "V" + std::to_string(n), Sz(blob)) ||
            !store.WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Steps", "Counter", Dword(n + 1)))
          _exit(1);
      }
    }
    // Kill times vary from 40 ms to 40 + 37 × 5 = 225 ms, so the kills land at different points of
    // a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 37 * round));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself";

    TRegKey hive;
    std::string error;
    ASSERT_TRUE(TRegFile::FromBytes(ReadBytes(FMachine), kRoot, hive, &error)) << error;
    // Killed before its first save, the writer leaves no key (and no counter) at all.
    const TRegKey* software = hive.FindSubKey("SOFTWARE");
    const TRegKey* steps = software ? software->FindSubKey("Steps") : nullptr;
    const TRegValue* counter = steps ? steps->FindValue("Counter") : nullptr;
    const uint32_t c = counter ? counter->Dword : 0;
    // The counter never goes back below the previous round's value.
    EXPECT_GE(c, lastCounter);
    lastCounter = c;
    // Every V<i> below the counter was saved, because V<n> is written before Counter becomes n +
    // 1.
    for (uint32_t i = 0; i < c; ++i) ASSERT_NE(steps->FindValue("V" + std::to_string(i)), nullptr) << i;
    // V<c> may exist if the kill came between the two writes, but V<c+1> cannot.
    if (steps) EXPECT_EQ(steps->FindValue("V" + std::to_string(c + 1)), nullptr);
    // No round leaves a hive that the next writer would move aside as corrupt.
    EXPECT_FALSE(fs::exists(FMachine + ".corrupt-1"));
  }
  // At least one save completed over the six rounds.
  EXPECT_GT(lastCounter, 0u);
  // The dead writer's lock went with it.
  EXPECT_TRUE(Reopened()->WriteValue(TRootKey::LocalMachine, "SOFTWARE\\Steps", "After", Dword(1)));
}

// ---------------------------------------------------------------------------------------------
// qvbtool reg, run as a program in a throw-away root

class QvbtoolRegTest : public RegistryStoreTest {
 protected:
  // Exit stays -1 when the tool did not exit normally.
  struct TRun {
    int Exit{-1};
    std::string Out, Err;
  };
  // Runs the tool through the shell with QVB_SYSROOT, HOME and the XDG folders set inside the test
  // folder, so both hives live there. Each argument is single-quoted, and stdout and stderr go to
  // files that are read back afterwards.
  TRun Run(const std::vector<std::string>& args) {
    std::string command = "env QVB_SYSROOT='" + FDir + "/root' HOME='" + FDir + "/home' XDG_CONFIG_HOME='" +
                          FDir + "/home/.config' XDG_DATA_HOME='" + FDir + "/home/.local/share' TMPDIR='" +
                          FDir + "/' " + QVBTOOL_PATH;
    for (const auto& a : args) command += " '" + a + "'";
    command += " >'" + FDir + "/out' 2>'" + FDir + "/err'";
    TRun run;
    const int status = std::system(command.c_str());
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadBytes(FDir + "/out");
    run.Err = ReadBytes(FDir + "/err");
    return run;
  }
};

// The query lists values in the order they were added, shows the unnamed value as (Default), and
// prints DWORDs in lowercase hex (0x2A → 0x2a). It prints the key as typed, then each sub-key on
// its own line.
TEST_F(QvbtoolRegTest, AddQueryDeleteInTheStyleOfRegExe) {
  const std::string key = "HKCU\\Software\\Quenvo VPN Browser";
  EXPECT_EQ(Run({"reg", "add", key, "/v", "Path", "/t", "REG_SZ", "/d", "C:\\a \"b\""}).Exit, 0);
  EXPECT_EQ(Run({"reg", "add", key, "/v", "InstallFinished", "/t", "REG_DWORD", "/d", "1"}).Exit, 0);
  EXPECT_EQ(Run({"reg", "add", key, "/v", "Status", "/t", "reg_dword", "/d", "0x2A"}).Exit, 0);
  EXPECT_EQ(Run({"reg", "add", key, "/ve", "/t", "REG_EXPAND_SZ", "/d", "%TEMP%"}).Exit, 0);
  EXPECT_EQ(Run({"reg", "add", key + "\\Sub"}).Exit, 0);

  TRun q = Run({"reg", "query", "hkey_current_user\\software\\quenvo vpn browser"});
  EXPECT_EQ(q.Exit, 0) << q.Err;
  EXPECT_EQ(q.Out,
            "\nHKEY_CURRENT_USER\\software\\quenvo vpn browser\n"
            "    Path    REG_SZ    C:\\a \"b\"\n"
            "    InstallFinished    REG_DWORD    0x1\n"
            "    Status    REG_DWORD    0x2a\n"
            "    (Default)    REG_EXPAND_SZ    %TEMP%\n"
            "\n"
            "HKEY_CURRENT_USER\\software\\quenvo vpn browser\\Sub\n");
  q = Run({"reg", "query", key, "/v", "status"});
  EXPECT_EQ(q.Exit, 0);
  EXPECT_EQ(q.Out, "\nHKEY_CURRENT_USER\\Software\\Quenvo VPN Browser\n    Status    REG_DWORD    0x2a\n\n");

  // The 32-bit view of the machine hive is its own place.
  EXPECT_EQ(Run({"reg", "add", "HKLM\\SOFTWARE\\Vendor", "/v", "v", "/d", "32", "/reg:32"}).Exit, 0);
  EXPECT_EQ(Run({"reg", "query", "HKLM\\SOFTWARE\\WOW6432Node\\Vendor", "/v", "v"}).Exit, 0);
  // Exit 1 means not found: the 64-bit path holds no such value.
  EXPECT_EQ(Run({"reg", "query", "HKLM\\SOFTWARE\\Vendor", "/v", "v"}).Exit, 1);
  bool machineHiveInRoot = false;
  // The machine hive file must lie somewhere under QVB_SYSROOT.
  for (auto& entry : fs::recursive_directory_iterator(FDir + "/root"))
    machineHiveInRoot = machineHiveInRoot || entry.path().extension() == ".reg";
  EXPECT_TRUE(machineHiveInRoot);

  EXPECT_EQ(Run({"reg", "delete", key, "/v", "Path"}).Exit, 0);
  TRun missing = Run({"reg", "delete", key, "/v", "Path"});
  EXPECT_EQ(missing.Exit, 1);
  // A failure prints exactly one line to stderr.
  EXPECT_EQ(std::count(missing.Err.begin(), missing.Err.end(), '\n'), 1) << missing.Err;
  EXPECT_EQ(Run({"reg", "delete", key}).Exit, 0);
  missing = Run({"reg", "query", key});
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(std::count(missing.Err.begin(), missing.Err.end(), '\n'), 1) << missing.Err;
  EXPECT_EQ(Run({"reg", "query", key, "/v", "Status"}).Exit, 1);
}

// Every usage error exits with 2 and prints one stderr line starting "qvbtool: ".
TEST_F(QvbtoolRegTest, WrongArgumentsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"reg"},
      {"reg", "frob", "HKCU\\X"},
      {"reg", "query"},
      {"reg", "query", "HKU\\X"},
      {"reg", "query", "Software\\X"},
      {"reg", "add", "HKCU\\X", "/v"},
      {"reg", "add", "HKCU\\X", "/v", "n", "/t", "REG_DWORD", "/d", "abc"},
      {"reg", "add", "HKCU\\X", "/v", "n", "/t", "REG_DWORD", "/d", "4294967296"},
      {"reg", "add", "HKCU\\X", "/v", "n", "/t", "REG_DWORD", "/d", "-1"},
      {"reg", "add", "HKCU\\X", "/v", "n", "/t", "REG_BINARY", "/d", "00"},
      {"reg", "add", "HKCU\\X", "/d", "no name"},
      {"reg", "add", "HKCU\\X", "/v", "a", "/ve"},
      {"reg", "query", "HKCU\\X", "/reg:32", "/reg:64"},
      {"reg", "query", "HKCU\\X", "/t", "REG_SZ"},
      {"reg", "delete", "HKCU"},
  };
  for (const auto& args : cases) {
    const TRun run = Run(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(run.Exit, 2) << joined << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << joined << run.Err;
    EXPECT_EQ(run.Err.rfind("qvbtool: ", 0), 0u) << joined << run.Err;
  }
  // No .reg file anywhere under the test folder: no bad command created a hive.
  for (auto& entry : fs::recursive_directory_iterator(FDir))
    EXPECT_NE(entry.path().extension(), ".reg") << entry.path();
}

}  // namespace
