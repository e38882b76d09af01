/*
 * Tests TQuenvoVPNConfig against real files in a fresh temporary folder: each case writes or
 * plants a file, reads keys back, then checks the bytes left on disk. A file counts as readable
 * only when TConfigCipher decrypts it to a complete UTF-16 LE INI text. Writes to a readable file
 * rewrite it whole and keep earlier keys. A file that can't be read (foreign bytes, a partial or
 * malformed text, or one over the read limit) yields defaults and is never touched by a write. A
 * missing file also yields defaults and is not created by a read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "service/ConfigCipher.h"
#include "service/QuenvoVPNConfig.h"

namespace {

// Each test gets its own folder from mkdtemp, and TearDown removes it with everything in it, so
// files never carry over between tests.
struct TConfigFixture : ::testing::Test {
  std::filesystem::path Folder;
  void SetUp() override {
    char pattern[] = "/tmp/qvbcfgXXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer itself and returns null on failure, so Folder is
    // taken from the rewritten buffer.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Reads through the same platform file layer the config uses; a nonzero result marks the test
  // failed, but bytes is still returned as left.
  std::string Read(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_EQ(TPlatform::Current().Files().ReadAll(path.string(), bytes), 0);
    return bytes;
  }
};

TEST_F(TConfigFixture, FirstWriteCreatesFolderAndAFileHoldingJustThatKey) {
  // The "data" subfolder does not exist yet, so the first write has to create it.
  const auto path = Folder / "data" / "config.qvdt";
  TQuenvoVPNConfig config(path.string());
  config.WriteString("Browser", "Language", "en-US");

  std::string plain;
  ASSERT_TRUE(TConfigCipher().Decrypt(Read(path), plain));
  // The saved form is the section line, the key line and a closing blank line, each ending in CR
  // LF, encoded as UTF-16 LE.
  EXPECT_EQ(plain, EncodeUtf16Le("[Browser]\r\nLanguage=en-US\r\n\r\n"));
  // The lower-case names still find the value, so section and key lookups ignore letter case.
  EXPECT_EQ(config.ReadString("browser", "language", "-"), "en-US");
  EXPECT_EQ(config.ReadString("Browser", "Missing", "dflt"), "dflt");
}

TEST_F(TConfigFixture, LaterWritesKeepEarlierValues) {
  TQuenvoVPNConfig config((Folder / "c.qvdt").string());
  config.WriteString("A", "one", "1");
  config.WriteString("B", "two", "2");
  // B is written between the two writes to A/one; both reads below show the rewrite kept B while
  // replacing one's value.
  config.WriteString("A", "one", "uno");
  EXPECT_EQ(config.ReadString("A", "one", ""), "uno");
  EXPECT_EQ(config.ReadString("B", "two", ""), "2");
}

TEST_F(TConfigFixture, FileThatDoesNotDecryptIsLeftByteForByteUnchanged) {
  const auto path = Folder / "c.qvdt";
  const std::string garbage = "this was never encrypted by us \x01\x02\x03";
  ASSERT_EQ(TPlatform::Current().Files().WriteAtomic(path.string(), garbage), 0);
  TQuenvoVPNConfig config(path.string());
  EXPECT_EQ(config.ReadString("A", "k", "dflt"), "dflt");
  config.WriteString("A", "k", "v");
  // The write after a failed read must leave the foreign file exactly as planted.
  EXPECT_EQ(Read(path), garbage);
}

// Without padding any bytes decrypt: only a whole saved form counts, UTF-16 LE with every
// surrogate paired and the closing CR LF. Anything else is unreadable and never written over.
TEST_F(TConfigFixture, TextThatIsNotAWholeSavedFormIsUnreadableAndKept) {
  const std::string whole = EncodeUtf16Le("[A]\r\nk=old\r\nm=kept\r\n\r\n");
  std::string wholeStored;
  ASSERT_TRUE(TConfigCipher().Encrypt(whole, wholeStored));
  // For "without the closing CR LF", dropping 8 bytes removes the last four UTF-16 units, the
  // final CR LF CR LF, so the text stops right after m=kept. "odd length" adds a single byte.
  const struct {
    const char* Name;
    std::string Plain;  // encrypted for the case; empty: the stored form of whole, cut short
  } cases[] = {
      {"cut short on disk", ""},
      {"without the closing CR LF", whole.substr(0, whole.size() - 8)},
      {"cut inside a line", whole.substr(0, 16)},
      {"odd length", whole + "\r"},
      {"lone high surrogate",
       EncodeUtf16Le("[A]\r\nk=") + std::string("\x00\xD8", 2) + EncodeUtf16Le("\r\n", false)},
      {"lone low surrogate",
       EncodeUtf16Le("[A]\r\nk=") + std::string("\x00\xDC", 2) + EncodeUtf16Le("\r\n", false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // With no Plain, the stored bytes are the encrypted whole form with its last 8 bytes cut off;
    // any other case replaces them with its own cipher text.
    std::string stored = wholeStored.substr(0, wholeStored.size() - 8);
    if (!c.Plain.empty()) ASSERT_TRUE(TConfigCipher().Encrypt(c.Plain, stored));
    const auto path = Folder / "c.qvdt";
    ASSERT_EQ(TPlatform::Current().Files().WriteAtomic(path.string(), stored), 0);
    TQuenvoVPNConfig config(path.string());
    EXPECT_EQ(config.ReadString("A", "k", "dflt"), "dflt");
    config.WriteString("A", "k", "new");
    // Equality with stored shows the write neither replaced nor extended the unreadable file.
    EXPECT_TRUE(Read(path) == stored);
  }
  // The whole form itself reads.
  ASSERT_EQ(TPlatform::Current().Files().WriteAtomic((Folder / "c.qvdt").string(), wholeStored), 0);
  // The same cipher text, uncut, reads fine, so each case above failed because of its own damage.
  EXPECT_EQ(TQuenvoVPNConfig((Folder / "c.qvdt").string()).ReadString("A", "m", ""), "kept");
}

TEST_F(TConfigFixture, FileOverSixteenMebibytesIsUnreadableAndKept) {
  const auto path = Folder / "big.qvdt";
  // Sixteen bytes past TFileSystem::MaxReadAll puts the file over the read limit.
  const std::string big(size_t(TFileSystem::MaxReadAll) + 16, 'z');
  ASSERT_EQ(TPlatform::Current().Files().WriteAtomic(path.string(), big), 0);
  TQuenvoVPNConfig config(path.string());
  EXPECT_EQ(config.ReadString("A", "k", "dflt"), "dflt");
  config.WriteString("A", "k", "v");
  EXPECT_EQ(std::filesystem::file_size(path), big.size());
  // One entry in the folder shows the refused write left no temporary or backup file beside the
  // big one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 1);  // no backup copy left
}

TEST_F(TConfigFixture, MissingFileReadsDefaultsAndEmptyFileIsEmptySettings) {
  TQuenvoVPNConfig missing((Folder / "none.qvdt").string());
  EXPECT_EQ(missing.ReadString("A", "k", "d"), "d");
  // A read of a missing file must not create it.
  EXPECT_FALSE(std::filesystem::exists(Folder / "none.qvdt"));

  const auto empty = Folder / "empty.qvdt";
  ASSERT_EQ(TPlatform::Current().Files().WriteAtomic(empty.string(), ""), 0);
  TQuenvoVPNConfig config(empty.string());
  // A zero-byte file is not treated like a damaged one: the write replaces it and the value reads
  // back.
  config.WriteString("A", "k", "v");  // an empty file is readable: the write goes through
  EXPECT_EQ(config.ReadString("A", "k", ""), "v");
}

}  // namespace
