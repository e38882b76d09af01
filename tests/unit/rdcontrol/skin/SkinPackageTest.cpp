/*
 * Checks that a skin package opened from a packed archive or from a plain folder reads and lists
 * alike, that packages which cannot be opened give a reason, and that hostile content is refused.
 * The fixture lays out the folder "black" and packs it into "black.rcc" with qvbtool before each
 * fixture test, so both forms hold the same files. Archive-level tests build zips in memory with
 * RawZip and call TZipArchive directly. Escaping names, encryption, duplicates and oversized size
 * claims fail at Open; size claims that lie only show while inflating, so they fail at Read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "public/rdcontrol/skin/SkinPackage.h"
#include "public/rdcontrol/skin/ZipArchive.h"
#include "tests/unit/rdcontrol/skin/RawZip.h"
#include "tests/unit/rdcontrol/skin/SkinFixture.h"

namespace {

// The explicit length of 16 keeps the embedded zero bytes, which a plain C string would cut off at
// the first zero; the reads below then check that binary bytes survive packing unchanged.
const std::string Png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class SkinPackageTest : public TSkinFixture {
 protected:
  void SetUp() override {
    TSkinFixture::SetUp();
    // A file at the root and two levels of sub-folders, so the listings can check each level
    // separately.
    MakeFolder("black", {{"main.ini", "[btn]\nclass=TRdImageButton\n"},
                         {"color.ini", "[color]\nred=FF0000\n"},
                         {"images/btn_close_normal.png", Png},
                         {"images/small/dot.png", "dot"}});
    Pack("black", "black.rcc");
  }
};

// The packed archive and the folder it was made from answer every read and listing alike.
TEST_F(SkinPackageTest, ArchiveAndFolderGiveTheSameAnswers) {
  struct TRead {
    std::string Path;
    bool Found;
    std::string Bytes;
  };
  // Every miss must fail the same way: letter case differs, a parent or absolute path,
  // backslashes, or a doubled slash.
  const TRead reads[] = {
      {"main.ini", true, "[btn]\nclass=TRdImageButton\n"},
      {"images/btn_close_normal.png", true, Png},
      {"images/small/dot.png", true, "dot"},
      {"images/missing.png", false, ""},
      {"images", false, ""},  // a folder is no resource
      {"Main.ini", false, ""},
      {"../black/main.ini", false, ""},
      {"/etc/passwd", false, ""},
      {"images\\small\\dot.png", false, ""},
      {"images//small/dot.png", false, ""},
  };
  struct TListing {
    std::string Folder;
    bool Found;
    std::vector<std::string> Folders, Files;
  };
  // Folder names end with "/" and the root is "". A listing holds only direct children, so
  // "images/" shows "small" but not "small/dot.png".
  const TListing listings[] = {
      {"", true, {"images"}, {"color.ini", "main.ini"}},
      {"images/", true, {"small"}, {"btn_close_normal.png"}},
      {"images/small/", true, {}, {"dot.png"}},
      {"nothing/", false, {}, {}},
      {"../", false, {}, {}},
  };
  // Both packages run through the same table, so a mismatch in either form fails under that
  // package's name.
  for (const std::string package : {"black.rcc", "black"}) {
    std::string error;
    auto opened = TSkinPackage::Open(Path(package), error);
    ASSERT_TRUE(opened) << package << ": " << error;
    for (const TRead& read : reads) {
      // "stale" shows that Read overwrites its output: the expected bytes on a hit, empty on a
      // miss.
      std::string bytes = "stale", message;
      EXPECT_EQ(opened->Read(read.Path, bytes, message), read.Found) << package << " " << read.Path;
      EXPECT_EQ(bytes, read.Bytes) << package << " " << read.Path;
      // A failed read's message must quote the path it was asked for.
      if (!read.Found) EXPECT_NE(message.find(read.Path), std::string::npos) << message;
    }
    for (const TListing& listing : listings) {
      // Both vectors start non-empty, so List must replace them, and must leave them empty when it
      // fails.
      std::vector<std::string> folders{"stale"}, files{"stale"};
      EXPECT_EQ(opened->List(listing.Folder, folders, files), listing.Found)
          << package << " " << listing.Folder;
      EXPECT_EQ(folders, listing.Folders) << package << " " << listing.Folder;
      EXPECT_EQ(files, listing.Files) << package << " " << listing.Folder;
    }
  }
}

TEST_F(SkinPackageTest, PackagesThatCannotBeOpenedSayWhy) {
  WriteBytes(Path("garbage.rcc"), "this is not a zip archive at all");
  // One byte over MaxArchiveSize is enough for Open to answer "larger than".
  WriteBytes(Path("big.rcc"), std::string(size_t(TZipArchive::MaxArchiveSize) + 1, 'x'));
  const struct {
    std::string Name, Message;
  } cases[] = {
      {"missing.rcc", "no package"},
      {"garbage.rcc", "not a zip archive"},
      {"big.rcc", "larger than"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(TSkinPackage::Open(Path(c.Name), error)) << c.Name;
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Name << ": " << error;
  }
}

// Archives that no archiver makes: each is refused as a whole when opened.
TEST(ZipArchiveHostileTest, ArchivesWithEscapingOrOversizedEntriesAreRefused) {
  // The message for a claimed oversize must quote the limit itself.
  const std::string tooBig = std::to_string(TZipArchive::MaxEntrySize);
  const struct {
    std::string Label;
    std::vector<TRawZipEntry> Entries;
    std::string Message;
  } cases[] = {
      {"parent", {{"main.ini", "a"}, {"../escape.ini", "b"}}, "'../escape.ini' leaves the archive"},
      {"nested parent", {{"images/../../escape.png", "b"}}, "leaves the archive"},
      {"absolute", {{"/etc/cron.d/evil", "b"}}, "leaves the archive"},
      {"backslash", {{"..\\escape.ini", "b"}}, "leaves the archive"},
      {"empty part", {{"images//a.png", "b"}}, "leaves the archive"},
      {"dot", {{"./a.png", "b"}}, "leaves the archive"},
      {"encrypted", {{"a.ini", "b", false, -1, 1}}, "encrypted"},
      {"duplicate", {{"a.ini", "one"}, {"a.ini", "two"}}, "already exists"},
      {"claimed oversize", {{"huge.png", "x", true, TZipArchive::MaxEntrySize + 1}}, "larger than " + tooBig},
  };
  // The whole archive is refused, so a good entry beside a bad one, such as main.ini beside
  // "../escape.ini", does not let it open.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(TZipArchive::Open(RawZip(c.Entries), error)) << c.Label;
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Label << ": " << error;
  }
}

// Sizes in the headers that lie: the entry is refused while it inflates, and a bomb that claims
// a few bytes is never inflated whole.
TEST(ZipArchiveHostileTest, EntriesThatBreakTheirSizeClaimAreRefusedWhileRead) {
  // Each entry's claimed size is within the limits, so Open accepts it; only inflating reveals the
  // lie, in either direction.
  const std::string bomb(64 * 1024 * 1024, '\0');  // deflates to about 64 KiB
  const struct {
    std::string Label;
    TRawZipEntry Entry;
  } cases[] = {
      {"bomb claiming 1000 bytes", {"bomb.png", bomb, true, 1000}},
      {"more than claimed", {"a.ini", std::string(5000, 'a'), true, 4000}},
      {"less than claimed", {"a.ini", std::string(3000, 'a'), true, 4000}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto archive = TZipArchive::Open(RawZip({{"ok.ini", "fine"}, c.Entry}), error);
    ASSERT_TRUE(archive) << c.Label << ": " << error;
    std::string bytes;
    EXPECT_FALSE(archive->Read(c.Entry.Name, bytes, error)) << c.Label;
    // A refused read leaves no partial output, even after part of the entry was inflated.
    EXPECT_TRUE(bytes.empty()) << c.Label;
    EXPECT_NE(error.find(c.Entry.Name), std::string::npos) << c.Label << ": " << error;
    // The honest entry beside it still reads.
    ASSERT_TRUE(archive->Read("ok.ini", bytes, error)) << c.Label << ": " << error;
    EXPECT_EQ(bytes, "fine");
  }
}

// A folder package reads nothing through a symbolic link, so a link planted in it cannot
// expose a file outside.
TEST_F(SkinPackageTest, FolderPackageDoesNotFollowLinks) {
  MakeFolder("outside", {{"secret.txt", "secret"}});
  // One link to a file at the package root and one link to a folder under images.
  ASSERT_EQ(symlink(Path("outside/secret.txt").c_str(), Path("black/leak.ini").c_str()), 0);
  ASSERT_EQ(symlink(Path("outside").c_str(), Path("black/images/linked").c_str()), 0);
  std::string error;
  auto package = TSkinPackage::Open(Path("black"), error);
  ASSERT_TRUE(package) << error;
  for (const std::string path : {"leak.ini", "images/linked/secret.txt"}) {
    std::string bytes;
    EXPECT_FALSE(package->Read(path, bytes, error)) << path;
    EXPECT_EQ(bytes, "") << path;
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << path << ": " << error;
  }
  std::vector<std::string> folders, files;
  ASSERT_TRUE(package->List("images/", folders, files));
  EXPECT_EQ(folders, std::vector<std::string>{"small"});
  // Listing "images/" leaves the linked folder out, and listing through the link fails.
  EXPECT_FALSE(package->List("images/linked/", folders, files));
}

}  // namespace
