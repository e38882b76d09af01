/*
 * Tests TSafeIniFile, which loads a whole INI file or stream into sections, answers reads and
 * writes from memory and saves everything back as UTF-16LE with a byte-order mark. Stream cases
 * cover parsing of encodings, line ends, comments and duplicates, number parsing, the section
 * cache and the exact saved bytes. Fake-platform cases cover Windows-style paths and attributes.
 * Disk cases under a temporary folder cover what construction creates, the save on destruction
 * after a change, attributes kept across a save, unreadable files never saved automatically,
 * refused line breaks, and saves killed midway.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/MemoryStream.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "support/ExtIniFile.h"
#include "support/IniService.h"
#include "support/SafeIniFile.h"
#include "tests/unit/common/TempFolderTest.h"

namespace fs = std::filesystem;

namespace {

// The false argument leaves out the byte-order mark, so each case adds one only where it needs it.
std::string Utf16(const std::string& utf8) {
  return EncodeUtf16Le(utf8, false);
}

// Returns the same object so that a load can be followed directly by a read.
TSafeIniFile& LoadText(TSafeIniFile& ini, const std::string& bytes) {
  TMemoryStream stream(bytes);
  ini.LoadFromStream(stream);
  return ini;
}

// Gives the bytes that SaveToStream writes into an empty memory stream.
std::string Saved(const TSafeIniFile& ini) {
  TMemoryStream stream;
  ini.SaveToStream(stream);
  return stream.Bytes();
}

// ---- parsing (stream form) ----

struct TParseCase {
  const char* Name;
  std::string Bytes;
  std::string Section, Key, Expected;  // Expected "<default>" when the key must not be found
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TParseCase& c, std::ostream* os) {
  *os << c.Name;
}

class SafeIniParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(SafeIniParse, FindsTheValue) {
  const TParseCase& c = GetParam();
  TSafeIniFile ini;
  LoadText(ini, c.Bytes);
  EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected);
}

// Section names and keys are trimmed and matched without case. Lines starting with ";", and lines
// before the first section, are skipped. A later section or key of the same name replaces an
// earlier one whole, and a value is everything after the first "=". CR, LF and CR LF all end a
// line, and "[" without a closing "]" is no header. A mark selects UTF-16LE, UTF-16BE or UTF-8;
// bytes without a mark are read as ANSI and converted to UTF-8. The UTF-16BE bytes hold NULs, so
// their length, 16, is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeIniParse,
    ::testing::Values(
        TParseCase{"TrimsAndIgnoresCase", "  [ Sec ]  \r\n\t key \t=  value  \r\n", "sec", "KEY", "value"},
        TParseCase{"CommentsSkipped", "[s]\r\n;k=v\r\n  ; j=w\r\n", "s", ";k", "<default>"},
        TParseCase{"LinesBeforeFirstSectionDropped", "k=v\r\n[s]\r\n", "s", "k", "<default>"},
        TParseCase{"LaterDuplicateSectionWins", "[s]\r\nk=1\r\n[S]\r\nk=2\r\n", "s", "k", "2"},
        TParseCase{"LaterDuplicateSectionHidesEarlierKeys", "[s]\r\nj=1\r\n[S]\r\nk=2\r\n", "s", "j",
                   "<default>"},
        TParseCase{"LaterDuplicateKeyWins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "2"},
        TParseCase{"LineWithoutEqualsMatchesNoKey", "[s]\r\nnoequals\r\n", "s", "noequals", "<default>"},
        TParseCase{"SplitAtFirstEquals", "[s]\r\na = b = c\r\n", "s", "a", "b = c"},
        TParseCase{"EmptyValue", "[s]\r\na=\r\n", "s", "a", ""},
        TParseCase{"CrOnlyLineEnds", "[s]\rk=1\rj=2", "s", "j", "2"},
        TParseCase{"LfOnlyLineEnds", "[s]\nk=1\nj=2\n", "s", "j", "2"},
        TParseCase{"Utf16LeWithMark", "\xFF\xFE" + Utf16("[s]\r\nk=\xC3\xA4\r\n"), "s", "k", "\xC3\xA4"},
        TParseCase{"Utf16BeWithMark", std::string("\xFE\xFF\0[\0s\0]\0\n\0k\0=\0\xE4", 16), "s", "k",
                   "\xC3\xA4"},
        TParseCase{"Utf8WithMark", "\xEF\xBB\xBF[s]\nk=\xC3\xA4\n", "s", "k", "\xC3\xA4"},
        TParseCase{"AnsiWithoutMark", "[s]\nk=\xE4\x80\n", "s", "k", "\xC3\xA4\xE2\x82\xAC"},
        TParseCase{"NonAsciiSectionFolded", "\xEF\xBB\xBF[\xC3\x84rger]\nk=1\n", "\xC3\xA4RGER", "k", "1"},
        TParseCase{"BracketsNeedBothEnds", "[s]\r\n[broken\r\nk=1\r\n", "s", "k", "1"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ReadSections lists every header in file order, duplicates included, while ReadSection reads the
// last section of that name.
TEST(SafeIniFile, ReadsOfSectionsAndLines) {
  TSafeIniFile ini;
  LoadText(ini, "[a]\r\nx=1\r\nplain\r\ny=2\r\n[b]\r\n[A]\r\nz=3\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"a", "b", "A"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"z"}));  // the later "A"
  EXPECT_EQ(ini.ReadSection("b"), (std::vector<std::string>{}));
  LoadText(ini, "[a]\r\nx=1\r\nplain\r\ny=2\r\n");
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"x", "y"}));
  // ReadSectionValues returns the raw lines, including ones without "=", while ReadSection and
  // ValueExists see only key lines.
  EXPECT_EQ(ini.ReadSectionValues("a"), (std::vector<std::string>{"x=1", "plain", "y=2"}));
  EXPECT_TRUE(ini.ValueExists("A", "Y"));
  EXPECT_FALSE(ini.ValueExists("a", "plain"));
  EXPECT_FALSE(ini.ValueExists("missing", "x"));
}

TEST(SafeIniFile, IntegersAndBooleans) {
  // Hex with 0x or 0X is read as 32 bits, so 0xFFFFFFFF gives -1 and 0x100000000 gives the
  // default. Trailing text, a bare prefix, decimals beyond the int range and fractions all give
  // the default -7.
  const struct {
    const char* Text;
    int Expected;
  } cases[] = {{"0x1F", 31},       {"0X1f", 31},
               {"12abc", -7},      {"12", 12},
               {"-5", -5},         {"+5", 5},
               {"0x", -7},         {"0xG1", -7},
               {"", -7},           {"2147483647", 2147483647},
               {"2147483648", -7}, {"-2147483648", -2147483647 - 1},
               {"0xFFFFFFFF", -1}, {"0x100000000", -7},
               {"1.5", -7},        {"x1", -7}};
  TSafeIniFile ini;
  for (const auto& c : cases) {
    // Each case overwrites the same key, so the read sees only this case's text.
    ini.WriteString("n", "v", c.Text);
    EXPECT_EQ(ini.ReadInteger("n", "v", -7), c.Expected) << "'" << c.Text << "'";
  }
  EXPECT_EQ(ini.ReadInteger("n", "missing", 42), 42);

  // Any number other than 0 reads as true; text that is not a number yields the default, as "yes"
  // shows with both defaults.
  const struct {
    const char* Text;
    bool Default, Expected;
  } bools[] = {
      {"1", false, true}, {"0", true, false}, {"2", false, true}, {"yes", true, true}, {"yes", false, false}};
  for (const auto& c : bools) {
    ini.WriteString("b", "v", c.Text);
    EXPECT_EQ(ini.ReadBool("b", "v", c.Default), c.Expected) << c.Text;
  }
  ini.WriteBool("b", "t", true);
  ini.WriteBool("b", "f", false);
  ini.WriteInteger("b", "i", -12);
  // WriteBool stores 1 or 0, and new keys follow the existing one in the order they were written.
  EXPECT_EQ(ini.ReadSectionValues("b"), (std::vector<std::string>{"v=yes", "t=1", "f=0", "i=-12"}));
}

// ---- writes and the section cache ----

TEST(SafeIniFile, WritesReplaceAndAppendLines) {
  TSafeIniFile ini;
  ini.WriteString("Option", "Key", "1");
  ini.WriteString("Option", "key", "2");  // same key, one line
  // The cache remembers the section last written, by the name as it was given.
  EXPECT_EQ(ini.CachedSection(), "Option");
  ini.WriteString("option", "other", " padded ");  // same section, found by lookup
  // Another spelling of the same section replaces the cached name but keeps index 0, the only
  // section.
  EXPECT_EQ(ini.CachedSection(), "option");
  EXPECT_EQ(ini.CachedIndex(), 0);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Option"}));
  // The value is stored with its spaces; only a reload trims them, as shown below.
  EXPECT_EQ(ini.ReadSectionValues("OPTION"), (std::vector<std::string>{"key=2", "other= padded "}));

  TSafeIniFile reloaded;
  LoadText(reloaded, Saved(ini));
  EXPECT_EQ(reloaded.ReadString("option", "other", ""), "padded");
}

TEST(SafeIniFile, CacheNeverPointsAtAnotherSection) {
  TSafeIniFile ini;
  ini.WriteString("a", "k", "1");
  ini.WriteString("b", "k", "2");
  ini.EraseSection("a");  // "b" moves to index 0
  // Erasing a section clears the cache, since the cached index would now point at a different
  // section.
  EXPECT_EQ(ini.CachedIndex(), -1);
  EXPECT_EQ(ini.CachedSection(), "");
  ini.WriteString("b", "k", "3");
  EXPECT_EQ(ini.ReadSectionValues("b"), (std::vector<std::string>{"k=3"}));

  LoadText(ini, "[x]\r\n[y]\r\n");  // a new content replaces the cached one
  // After a load the section must be looked up afresh, and it is appended after x and y.
  ini.WriteString("b", "k", "4");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"x", "y", "b"}));
  EXPECT_EQ(ini.ReadString("b", "k", ""), "4");
}

TEST(SafeIniFile, ModifiedFollowsRealChanges) {
  TSafeIniFile ini;
  LoadText(ini, "[s]\r\nk=1\r\n");
  // Resets the flag after the load so that only the changes below count.
  ini.SetModified(false);
  // Deleting keys or sections that are absent is no change and leaves Modified false.
  ini.DeleteKey("s", "missing");
  ini.DeleteKey("missing", "k");
  ini.EraseSection("missing");
  EXPECT_FALSE(ini.Modified());
  ini.DeleteKey("S", "K");
  EXPECT_TRUE(ini.Modified());
  EXPECT_FALSE(ini.ValueExists("s", "k"));
  ini.SetModified(false);
  ini.EraseSection("s");
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.ReadSections().size(), 0u);
}

TEST(SafeIniFile, SavedFormIsByteExact) {
  TSafeIniFile ini;
  ini.WriteString("s1", "k", "v");
  ini.WriteString("S2", "a", "1");
  ini.WriteString("S2", "b", "\xC3\xA4");
  ini.WriteString("empty", "x", "");
  // The emptied section stays in the saved form as a header followed by a blank line.
  ini.DeleteKey("empty", "x");
  // FF FE, then every character as two bytes, low byte first; CR LF after every line and an
  // empty line after every section.
  std::string expected = "\xFF\xFE";
  // Appending {c, '\0'} adds each ASCII character as its little-endian UTF-16 unit.
  for (char c : std::string("[s1]\r\nk=v\r\n\r\n[S2]\r\na=1\r\nb=")) expected += {c, '\0'};
  // The two UTF-8 bytes of the value become one UTF-16 unit, saved as E4 then 00.
  expected += "\xE4";
  expected += '\0';
  for (char c : std::string("\r\n\r\n[empty]\r\n\r\n")) expected += {c, '\0'};
  EXPECT_EQ(Saved(ini), expected);

  // The save writes from the start, not from position 100, and cuts off the rest of the 5000 old
  // bytes.
  TMemoryStream stream(std::string(5000, 'x'));  // a longer old content is replaced entirely
  stream.Seek(100, TSeekOrigin::Begin);
  ini.SaveToStream(stream);
  EXPECT_EQ(stream.Bytes(), expected);

  TSafeIniFile empty;
  // Even an empty content is saved with its byte-order mark.
  EXPECT_EQ(Saved(empty), "\xFF\xFE");
}

TEST(SafeIniFile, StreamLoadReadsFromTheStartAndSurvivesRoundTrips) {
  TMemoryStream stream("[s]\r\nk=v\r\n");
  // The load rewinds the stream itself, so a position at the end still reads the whole content.
  stream.Seek(0, TSeekOrigin::End);
  TSafeIniFile ini;
  ini.LoadFromStream(stream);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "v");
  const std::string once = Saved(ini);
  TSafeIniFile again;
  LoadText(again, once);
  // Saving a loaded save gives the same bytes again.
  EXPECT_EQ(Saved(again), once);
}

// ---- files ----

// Windows-style paths on the fake platform: '\' folders, drive letters, ".\" for a bare name.
TEST(SafeIniFileOnFake, WindowsPaths) {
  TFakePlatformScope fake;
  TFakeFileSystem& files = fake->FakeFiles();
  files.AddDrive("D:");
  files.ForceFolders("D:\\Work");
  // Relative names resolve against this current folder.
  files.SetCurrentFolder("D:\\Work");
  {
    // Construction with a path and an encoding makes the missing folders and a file holding only
    // the UTF-16LE mark.
    TSafeIniFile ini("D:\\Games\\Quenvo\\settings.ini", TTextEncoding::Utf16Le);
    EXPECT_EQ(ini.LastError(), 0);
  }
  std::string bytes;
  // The fake file system matches paths without case, and ReadAll returns 0 on success.
  EXPECT_EQ(files.ReadAll("d:\\games\\quenvo\\SETTINGS.INI", bytes), 0);
  EXPECT_EQ(bytes, "\xFF\xFE");

  TSafeIniFile bare;
  bare.WriteString("s", "k", "v");
  // A bare name is taken as ".\bare.ini" and lands in the current folder D:\Work.
  bare.SaveToFile("bare.ini");
  EXPECT_EQ(bare.LastError(), 0);
  EXPECT_TRUE(files.FileExists("D:\\Work\\bare.ini"));

  // The file starts read-only, hidden and archived; the save on destruction must get past
  // read-only and then restore all three bits.
  files.AddFile("D:\\ro.ini", "[s]\r\nk=1\r\n", faReadOnly | faHidden | faArchive);
  {
    TSafeIniFile ini("D:\\ro.ini");
    ini.WriteString("s", "k", "2");
  }
  EXPECT_EQ(files.GetAttributes("D:\\ro.ini"), uint32_t(faReadOnly | faHidden | faArchive));
  TSafeIniFile check("D:\\ro.ini");
  EXPECT_EQ(check.ReadString("s", "k", ""), "2");
}

class SafeIniFileOnDisk : public TTempFolderTest {
 protected:
  // These tests run on the real platform's file system rather than the fake one.
  TFileSystem& Files() { return TPlatform::Current().Files(); }
};

TEST_F(SafeIniFileOnDisk, CreationMakesFolderAndEmptyFileOnly) {
  // Without an encoding the new file is empty; with one it holds only that encoding's mark, which
  // for ANSI is nothing.
  const struct {
    const char* Name;
    std::optional<TTextEncoding> Encoding;
    std::string Bytes;
  } cases[] = {{"none", std::nullopt, ""},
               {"ansi", TTextEncoding::Ansi, ""},
               {"utf16", TTextEncoding::Utf16Le, "\xFF\xFE"},
               {"utf8", TTextEncoding::Utf8, "\xEF\xBB\xBF"}};
  for (const auto& c : cases) {
    const std::string path = Path(std::string(c.Name) + "/deeper/settings.ini");
    {
      TSafeIniFile ini(path, c.Encoding);
      EXPECT_EQ(ini.LastError(), 0) << c.Name;
      // The load did not fail, so automatic saving stays on, and creating the file alone counts as
      // no change.
      EXPECT_FALSE(ini.NoAutoSave());
      EXPECT_FALSE(ini.Modified());
    }
    EXPECT_EQ(ReadBytes(path), c.Bytes) << c.Name;
  }
}

TEST_F(SafeIniFileOnDisk, LoadAtCreationIsNoChangeAndFreeSavesChanges) {
  const std::string path = Path("a.ini");
  // A plain text file with a comment and spaces around "=".
  const std::string original = "; comment\n[s]\nk = v\n";
  WriteBytes(path, original);
  {
    TSafeIniFile ini(path);
    EXPECT_FALSE(ini.Modified());
  }
  // Loading is no change, so destruction leaves the file untouched.
  EXPECT_EQ(ReadBytes(path), original);  // untouched

  {
    TSafeIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", ""), "v");
    ini.WriteString("s", "n", "2");
  }
  // The changed file is rewritten in the saved form: UTF-16LE with mark, comment dropped, key and
  // value trimmed, blank line after the section.
  EXPECT_EQ(ReadBytes(path), "\xFF\xFE" + Utf16("[s]\r\nk=v\r\nn=2\r\n\r\n"));

  TSafeIniFile ini(path);
  ini.WriteString("s", "n", "3");
  // UpdateFile saves at once and clears Modified on success.
  ini.UpdateFile();
  EXPECT_EQ(ini.LastError(), 0);
  EXPECT_FALSE(ini.Modified());
  // The load replaces the content, so the unsaved change to n is dropped without error.
  ini.LoadFromFile(Path("missing.ini"));  // a missing file is an empty content, no error
  EXPECT_EQ(ini.LastError(), 0);
  EXPECT_TRUE(ini.ReadSections().empty());
}

TEST_F(SafeIniFileOnDisk, ReadOnlyHiddenFileIsSavedAndKeepsItsAttributes) {
  const std::string path = Path("guarded.ini");
  WriteBytes(path, "[s]\r\nk=1\r\n");
  ASSERT_EQ(Files().SetAttributes(path, faReadOnly | faHidden), 0);
  // Hidden lives in an extended attribute; some file systems have none.
  const uint32_t wanted = Files().GetAttributes(path) & (faReadOnly | faHidden);
  // Read-only must at least be set, so the save has something to get past.
  ASSERT_TRUE(wanted & faReadOnly);
  {
    TSafeIniFile ini(path);
    ini.WriteString("s", "k", "2");
  }
  TSafeIniFile check(path);
  EXPECT_EQ(check.ReadString("s", "k", ""), "2");
  // Whatever attributes the file system could keep are back after the save.
  EXPECT_EQ(Files().GetAttributes(path) & (faReadOnly | faHidden), wanted);
}

TEST_F(SafeIniFileOnDisk, AllOddAttributeBitsAreResetToArchive) {
  const std::string path = Path("odd.ini");
  WriteBytes(path, "[s]\r\n");
  ASSERT_EQ(Files().SetAttributes(path, 0x3127), 0);
  // Where the file system does not keep all of these bits, the test is skipped.
  if ((Files().GetAttributes(path) & 0x3127) != 0x3127) GTEST_SKIP() << "no extended attributes here";
  TSafeIniFile ini(path);
  ini.WriteString("s", "k", "1");
  ini.UpdateFile();
  EXPECT_EQ(ini.LastError(), 0);
  // After the save neither read-only nor hidden remains.
  EXPECT_EQ(Files().GetAttributes(path) & (faReadOnly | faHidden), 0u);
}

// A file that exists but cannot be read: a symbolic link pointing at itself (as root, permission
// bits stop nothing) and a folder in its place.
TEST_F(SafeIniFileOnDisk, UnreadableFileIsNeverSavedAutomatically) {
  const std::string loop = Path("loop.ini");
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  const std::string folder = Path("folder.ini");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // Bigger than any settings file: refused unread (EFBIG).
  const std::string big = Path("big.ini");
  // The file holds MaxReadAll bytes of padding plus the section and key line, so it exceeds the
  // read limit.
  WriteBytes(big, "[s]\r\nk=1\r\n" + std::string(size_t(TFileSystem::MaxReadAll), ';'));

  // Each path is one case: a failed load sets LastError and NoAutoSave, so the write below is
  // dropped when the object goes away.
  for (const std::string& path : {loop, folder, big}) {
    {
      TSafeIniFile ini(path);
      EXPECT_NE(ini.LastError(), 0) << path;
      EXPECT_TRUE(ini.NoAutoSave());
      ini.WriteString("s", "k", "lost");
    }
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    // Each path is unchanged: the big file keeps its size, the loop stays a link and the folder
    // stays a folder.
    EXPECT_TRUE(path == big ? info.st_size > TFileSystem::MaxReadAll : !S_ISREG(info.st_mode))
        << path << " was overwritten";
  }
  TSafeIniFile tooBig(big);
  // The load of the big file is refused with EFBIG.
  EXPECT_EQ(tooBig.LastError(), EFBIG);

  // An explicit save still writes, but a link is written through to its target, and a loop
  // of links has none: the link stays.
  TSafeIniFile ini(loop);
  ini.WriteString("s", "k", "kept");
  ini.UpdateFile();
  // Writing through a link that points at itself fails with ELOOP.
  EXPECT_EQ(ini.LastError(), ELOOP);
  struct stat info {};
  ASSERT_EQ(lstat(loop.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A value, key or section with a line break would end its line early: the rest would read
// as another line, even a new section. Every INI writer refuses it and writes nothing.
TEST_F(SafeIniFileOnDisk, LineBreaksAreRefusedByEveryWriter) {
  const std::string path = Path("s.ini");
  // The true argument adds the mark, so the file already has the exact bytes a save would produce.
  const std::string before = EncodeUtf16Le("[s]\r\nk=1\r\n\r\n", true);
  WriteBytes(path, before);
  // CR LF, LF and CR alone are each refused, whether in the value, the section or the key.
  const struct {
    const char* Section;
    const char* Key;
    const char* Value;
  } cases[] = {{"s", "k", "a\r\n[evil]\r\nx=1"},
               {"s", "k", "a\nb"},
               {"s", "k", "a\rb"},
               {"s\n", "k", "v"},
               {"s", "k\r\nx", "v"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    {
      TSafeIniFile ini(path);
      try {
        ini.WriteString(c.Section, c.Key, c.Value);
        // Reached only when WriteString threw nothing.
        ADD_FAILURE() << "TSafeIniFile took it";
      } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("line break"), std::string::npos) << e.what();
      }
      // The refused write leaves no change, so the destructor does not save.
      EXPECT_FALSE(ini.Modified());
    }
    TExtIniFile ext;
    EXPECT_THROW(ext.WriteString(c.Section, c.Key, c.Value), std::invalid_argument);
    // TIniService reports the refusal as EINVAL instead of throwing.
    EXPECT_EQ(TIniService::WriteString(path, c.Section, c.Key, c.Value), EINVAL);
    // After all three writers the file bytes are still the original ones.
    EXPECT_TRUE(ReadBytes(path) == before);
  }
}

TEST_F(SafeIniFileOnDisk, FailedSaveKeepsModifiedAndRecordsTheError) {
  WriteBytes(Path("file"), "x");
  TSafeIniFile ini;
  ini.WriteString("s", "k", "v");
  ini.SaveToFile(Path("file/sub/a.ini"));  // the folder cannot be made under a file
  EXPECT_NE(ini.LastError(), 0);
  // Modified stays set, so the changes are not taken as saved.
  EXPECT_TRUE(ini.Modified());

  const std::string folder = Path("file/sub/");
  try {
    // ForceFolder throws EFolderError, whose message ends with the folder in quotes and which
    // carries a nonzero code.
    TSafeIniFile::ForceFolder(folder);
    ADD_FAILURE() << "no error raised";
  } catch (const EFolderError& e) {
    const std::string message = e.what(), tail = " \"" + folder + "\"";
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_NE(e.Code(), 0);
  }
}

TEST_F(SafeIniFileOnDisk, FailedSaveStillRestoresAttributes) {
  // A name so long that no temporary file can be made beside it (also not as root).
  const std::string path = Path(std::string(246, 'n') + ".ini");
  WriteBytes(path, "[s]\r\n");
  ASSERT_EQ(Files().SetAttributes(path, faReadOnly | faHidden), 0);
  const uint32_t wanted = Files().GetAttributes(path) & (faReadOnly | faHidden);
  TSafeIniFile ini(path);
  ini.WriteString("s", "k", "1");
  // The save fails, yet the attributes taken off for it are put back and the old bytes stay as
  // they were.
  ini.UpdateFile();
  EXPECT_NE(ini.LastError(), 0);
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(Files().GetAttributes(path) & (faReadOnly | faHidden), wanted);
  EXPECT_EQ(ReadBytes(path), "[s]\r\n");
  // Stops the destructor from trying the same failing save once more.
  ini.SetNoAutoSave(true);
}

TEST_F(SafeIniFileOnDisk, BareNameMeansTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  // Changes the process's current folder, and restores it before the check so later tests are
  // unaffected.
  fs::current_path(FDir);
  {
    TSafeIniFile ini;
    ini.WriteString("s", "k", "here");
    ini.SaveToFile("bare.ini");
    EXPECT_EQ(ini.LastError(), 0);
  }
  fs::current_path(previous);
  TSafeIniFile check(Path("bare.ini"));
  EXPECT_EQ(check.ReadString("s", "k", ""), "here");
}

// A child saves a large file over and over, alternating two generations of values, and is
// killed at a random moment: the file on disk is always one whole generation.
TEST_F(SafeIniFileOnDisk, SaveKilledMidwayLeavesOldOrNewContent) {
  const std::string path = Path("big.ini");
  // 20000 keys over 50 sections make each save long enough for a kill to land during one.
  constexpr int kKeys = 20000;
  auto fill = [&](TSafeIniFile& ini, char generation) {
    for (int i = 0; i < kKeys; ++i)
      ini.WriteString("s" + std::to_string(i % 50), "key" + std::to_string(i), std::string(20, generation));
  };
  {
    TSafeIniFile ini(path);
    fill(ini, 'a');
  }
  for (int round = 0; round < 6; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop, so only the kill ends it; even passes write 'b' and odd
    // passes 'a'.
    if (child == 0) {
      TSafeIniFile ini(path);
      for (int i = 0;; ++i) {
        fill(ini, i % 2 ? 'a' : 'b');
        ini.UpdateFile();
      }
    }
    // Waits 150 ms in the first round and 97 ms more each round, 635 ms in the last, so kills land
    // at different points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + 97 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the killed child so it does not linger as a zombie.
    waitpid(child, &status, 0);

    TSafeIniFile check(path);
    // The check must not rewrite the file when it goes out of scope.
    check.SetNoAutoSave(true);
    ASSERT_EQ(check.LastError(), 0);
    // key0 shows which generation the file holds, and every other key must match it.
    const char generation = check.ReadString("s0", "key0", "?")[0];
    ASSERT_TRUE(generation == 'a' || generation == 'b') << "round " << round;
    int found = 0;
    for (int i = 0; i < kKeys; ++i)
      found += check.ReadString("s" + std::to_string(i % 50), "key" + std::to_string(i), "") ==
               std::string(20, generation);
    EXPECT_EQ(found, kKeys) << "round " << round;
  }
}

}  // namespace
