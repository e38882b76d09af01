/*
 * Runs the qvbtool skin commands as a separate process through the TSkinFixture helpers. SetUp
 * builds a "black" folder holding an INI file, a binary file with a NUL byte and a small image.
 * Tests pack that folder, then read it back with list and cat. Each run's output and errors are
 * read from the "out" and "err" files, so Out and Err show only the latest run. The cases check
 * listings, byte-exact output, deterministic archives, links left out, refused names and the exit
 * code and message of each failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/unit/rdcontrol/skin/SkinFixture.h"

namespace {

// qvbtool skin pack / list / cat run as a process on folders in a temporary folder.
class QvbtoolSkinTest : public TSkinFixture {
 protected:
  // Built with an explicit length of 7 so the embedded NUL is kept; cat must copy it byte for
  // byte.
  const std::string FBinary = std::string("\x89PNG\0\xff\x01", 7);
  void SetUp() override {
    TSkinFixture::SetUp();
    MakeFolder("black", {{"main.ini", "[btn_close]\nclass=TRdImageButton\n"},
                         {"images/btn_close_normal.png", FBinary},
                         {"images/bg.png", "bg"}});
  }
  std::string Out() { return ReadBytes(Path("out")); }
  std::string Err() { return ReadBytes(Path("err")); }
};

// list shows one level, with folders marked by a trailing slash and names sorted. A folder
// argument gives the same answer with or without its slash. The unpacked folder answers exactly as
// the archive does.
TEST_F(QvbtoolSkinTest, PackListAndCatShowThePackage) {
  Pack("black", "black.rcc");
  const struct {
    std::string Args, Out;
  } runs[] = {
      {"list '" + Path("black.rcc") + "'", "images/\nmain.ini\n"},
      {"list '" + Path("black.rcc") + "' images", "bg.png\nbtn_close_normal.png\n"},
      {"list '" + Path("black.rcc") + "' images/", "bg.png\nbtn_close_normal.png\n"},
      {"cat '" + Path("black.rcc") + "' images/btn_close_normal.png", FBinary},
      {"cat '" + Path("black.rcc") + "' main.ini", "[btn_close]\nclass=TRdImageButton\n"},
      // The folder itself is a package too, with the same answers.
      {"list '" + Path("black") + "' images", "bg.png\nbtn_close_normal.png\n"},
      {"cat '" + Path("black") + "' images/btn_close_normal.png", FBinary},
  };
  for (const auto& run : runs) {
    EXPECT_EQ(Qvbtool(run.Args), 0) << run.Args << ": " << Err();
    EXPECT_EQ(Out(), run.Out) << run.Args;
  }
}

// The same files give the same archive, whatever order they were written in.
TEST_F(QvbtoolSkinTest, PackIsDeterministic) {
  // Writes the same three files as SetUp, but in a different order and across separate calls.
  MakeFolder("again", {{"images/bg.png", "bg"}});
  MakeFolder("again", {{"main.ini", "[btn_close]\nclass=TRdImageButton\n"}});
  MakeFolder("again", {{"images/btn_close_normal.png", FBinary}});
  Pack("black", "one.rcc");
  sleep(1);  // a later file time must not change the archive
  Pack("again", "two.rcc");
  const std::string one = ReadBytes(Path("one.rcc"));
  // An archive starts with the zip local file header signature.
  EXPECT_EQ(one.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(one, ReadBytes(Path("two.rcc")));
}

// A symbolic link inside the folder is reported on stderr and left out, while the pack still
// succeeds. Packing a missing folder exits 1 and leaves the existing package byte for byte as it
// was.
TEST_F(QvbtoolSkinTest, PackLeavesLinksOutAndKeepsTheOldPackageOnFailure) {
  MakeFolder("outside", {{"secret.txt", "secret"}});
  ASSERT_EQ(symlink(Path("outside/secret.txt").c_str(), Path("black/leak.ini").c_str()), 0);
  Pack("black", "black.rcc");
  EXPECT_NE(Err().find("'leak.ini' is a symbolic link, left out"), std::string::npos) << Err();
  ASSERT_EQ(Qvbtool("list '" + Path("black.rcc") + "'"), 0);
  EXPECT_EQ(Out(), "images/\nmain.ini\n");

  const std::string before = ReadBytes(Path("black.rcc"));
  EXPECT_EQ(Qvbtool("pack '" + Path("missing") + "' '" + Path("black.rcc") + "'"), 1);
  EXPECT_EQ(ReadBytes(Path("black.rcc")), before);
}

// A file name that a Windows reader would take as a path is not packed at all.
TEST_F(QvbtoolSkinTest, PackRefusesNamesWithBackslashes) {
  // On Linux a backslash is a legal name character, so this creates one file whose name holds
  // backslashes.
  MakeFolder("black", {{"images\\..\\evil.png", "x"}});
  EXPECT_EQ(Qvbtool("pack '" + Path("black") + "' '" + Path("black.rcc") + "'"), 1);
  EXPECT_NE(Err().find("'images\\..\\evil.png' is not a plain relative name"), std::string::npos) << Err();
  // A refused name stops the pack before any archive is written.
  EXPECT_FALSE(std::filesystem::exists(Path("black.rcc")));
}

// Failures exit 1 and usage errors exit 2. Each writes a message naming the cause to stderr and
// nothing to stdout. Paths that climb out with ".." or start at the root are refused for archive
// and folder packages alike.
TEST_F(QvbtoolSkinTest, ErrorsNameTheirCause) {
  Pack("black", "black.rcc");
  WriteBytes(Path("garbage.rcc"), "not a zip");
  const struct {
    std::string Args;
    int Exit;
    std::string Message;
  } runs[] = {
      {"cat '" + Path("black.rcc") + "' images/none.png", 1, "no entry 'images/none.png'"},
      {"cat '" + Path("black.rcc") + "' ../black/main.ini", 1, "'../black/main.ini' leaves the package"},
      {"cat '" + Path("black") + "' /etc/passwd", 1, "'/etc/passwd' leaves the package"},
      {"list '" + Path("garbage.rcc") + "'", 1, "not a zip archive"},
      {"list '" + Path("none.rcc") + "'", 1, "no package"},
      {"list '" + Path("black.rcc") + "' nothing", 1, "no folder 'nothing/'"},
      {"pack '" + Path("black") + "'", 2, "skin pack: expected DIR OUT.rcc"},
      {"colours", 2, "unknown command 'colours'"},
  };
  for (const auto& run : runs) {
    EXPECT_EQ(Qvbtool(run.Args), run.Exit) << run.Args;
    EXPECT_NE(Err().find(run.Message), std::string::npos) << run.Args << ": " << Err();
    EXPECT_EQ(Out(), "") << run.Args;
  }
}

}  // namespace
