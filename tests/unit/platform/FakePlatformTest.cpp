/*
 * Exercises the fake platform: an in-memory file system that follows Windows path, name and
 * attribute rules, drives, scripted processes, the environment, locks and captured debug output.
 * TFakePlatformScope makes its fake the current TPlatform, so code that calls TPlatform::Current()
 * reaches the same objects the fixture arranges. When the scope ends, it puts back the platform
 * that was current before. The last test covers the path helpers, which take the separator as an
 * argument.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/Paths.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakeInstanceLocks.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/FakeSpecialFolders.h"

namespace {

TStartRequest Request(std::string program, std::string parameters = "", std::string folder = "") {
  TStartRequest request;
  request.Executable = std::move(program);
  request.Parameters = std::move(parameters);
  request.Folder = std::move(folder);
  return request;
}

// Scope is declared first, so Files and Drives bind to a fake that is already installed and that
// outlives them.
struct TFakeFixture : ::testing::Test {
  TFakePlatformScope Scope;
  TFakeFileSystem& Files = Scope->FakeFiles();
  TFakeDrives& Drives = Scope->FakeDrives();
};

// ---- Windows path rules -------------------------------------------------------------------

TEST_F(TFakeFixture, PathsNameTheSameFolderWhateverTheirSpelling) {
  ASSERT_EQ(Files.ForceFolders("C:\\Apps\\Tool"), 0);
  // With the current folder set to C:\Apps, the relative 'Tool', the root-relative '\Apps\Tool'
  // and the drive-relative 'C:Tool' all resolve to the same folder.
  Files.SetCurrentFolder("C:\\Apps");
  struct TCase {
    const char* Path;
    bool Exists;
  } cases[] = {
      {"C:\\Apps\\Tool", true},    {"c:\\APPS\\tool", true},
      {"C:/Apps/Tool", true},      {"C:\\Apps\\Tool\\", true},
      {"C:\\Apps\\.\\Tool", true}, {"C:\\Apps\\X\\..\\Tool", true},
      {"C:\\Apps. \\Tool", true},  {"Tool", true},
      {"\\Apps\\Tool", true},      {"C:Tool", true},
      {"D:\\Apps\\Tool", false},   {"\\\\server\\share\\Tool", false},
      {"C:\\Apps\\To?l", false},   {"", false},
  };
  // Case does not matter, either slash separates, '.' and '..' collapse, and trailing dots and
  // spaces on a component are dropped. Another drive, a share, a wildcard or an empty path finds
  // nothing.
  for (const TCase& c : cases) EXPECT_EQ(Files.FolderExists(c.Path), c.Exists) << c.Path;
  // FullPath upper-cases the drive letter, turns '/' into '\' and resolves '..'. It keeps the
  // other components as the argument spells them, so 'apps' stays lower case even though the
  // folder was created as 'Apps'.
  EXPECT_EQ(Files.FullPath("c:/apps/x/../Tool"), "C:\\apps\\Tool");
}

TEST_F(TFakeFixture, NamesKeepTheirCaseAndRefuseWindowsReservedCharacters) {
  ASSERT_EQ(Files.WriteAtomic("C:\\ReadMe.TXT", "one"), 0);
  ASSERT_EQ(Files.WriteAtomic("c:\\readme.txt", "two"), 0);  // the same file
  auto entries = Files.List("C:\\*");
  // The second write matched the first file without regard to case. One entry remains, under its
  // first spelling, and it holds the three bytes of the second write.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "ReadMe.TXT");
  EXPECT_EQ(entries[0].Size, 3);
  // Each of these characters is refused in a name, and a colon is allowed only after a drive
  // letter. ForceFolders returns EINVAL even when more levels follow the bad name.
  for (const char* bad : {"C:\\a|b", "C:\\a<b", "C:\\a\"b", "C:\\a*b", "C:\\a:b"}) {
    EXPECT_EQ(Files.CreateFolder(bad), EINVAL) << bad;
    EXPECT_EQ(Files.ForceFolders(std::string(bad) + "\\deeper"), EINVAL) << bad;
  }
}

TEST_F(TFakeFixture, FolderOperationsReportTheirErrors) {
  EXPECT_EQ(Files.CreateFolder("C:\\A\\B"), ENOENT);  // one level only
  // Unlike CreateFolder, ForceFolders creates every missing level and returns 0 when the folder
  // already exists.
  EXPECT_EQ(Files.ForceFolders("C:\\A\\B\\C"), 0);
  EXPECT_EQ(Files.CreateFolder("C:\\A"), EEXIST);
  EXPECT_EQ(Files.ForceFolders("C:\\A\\B"), 0);  // already there
  EXPECT_EQ(Files.RemoveFolder("C:\\A\\B"), ENOTEMPTY);
  EXPECT_EQ(Files.RemoveFolder("C:\\A\\B\\C"), 0);
  ASSERT_EQ(Files.WriteAtomic("C:\\A\\file", "x"), 0);
  // A file used in the middle of a path, or passed to RemoveFolder, gives ENOTDIR.
  EXPECT_EQ(Files.ForceFolders("C:\\A\\file\\sub"), ENOTDIR);
  EXPECT_EQ(Files.RemoveFolder("C:\\A\\file"), ENOTDIR);
  EXPECT_EQ(Files.ForceFolders("Q:\\X"), ENOENT);  // no such drive
}

// ---- files --------------------------------------------------------------------------------

TEST_F(TFakeFixture, ReadOnlyFileRefusesEveryWriteAndKeepsItsContent) {
  ASSERT_EQ(Files.WriteAtomic("C:\\settings.ini", "old"), 0);
  ASSERT_EQ(Files.SetAttributes("C:\\settings.ini", faReadOnly | faHidden), 0);
  int error = 0;
  // With the read-only bit set, every way of changing the file fails with EACCES, including
  // replacing it by a rename or a copy. Reads and a read-only Open still work.
  EXPECT_EQ(Files.WriteAtomic("C:\\settings.ini", "new"), EACCES);
  EXPECT_EQ(Files.Append("C:\\settings.ini", "more"), EACCES);
  EXPECT_EQ(Files.DeleteFile("C:\\settings.ini"), EACCES);
  EXPECT_EQ(Files.Open("C:\\settings.ini", TOpenMode::ReadWrite, &error), nullptr);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(Files.Open("C:\\settings.ini", TOpenMode::CreateAlways, &error), nullptr);
  ASSERT_EQ(Files.WriteAtomic("C:\\other", "x"), 0);
  EXPECT_EQ(Files.RenameFile("C:\\other", "C:\\settings.ini"), EACCES);
  EXPECT_EQ(Files.CopyFile("C:\\other", "C:\\settings.ini"), EACCES);
  std::string bytes;
  ASSERT_EQ(Files.ReadAll("C:\\settings.ini", bytes), 0);
  EXPECT_EQ(bytes, "old");
  EXPECT_NE(Files.Open("C:\\settings.ini", TOpenMode::Read), nullptr);

  ASSERT_EQ(Files.SetAttributes("C:\\settings.ini", faHidden), 0);
  EXPECT_EQ(Files.WriteAtomic("C:\\settings.ini", "new"), 0);
  // Clearing only the read-only bit makes the file writable again, and the hidden bit survives the
  // replace.
  EXPECT_EQ(Files.GetAttributes("C:\\settings.ini"), uint32_t(faHidden));  // kept over the replace
}

TEST_F(TFakeFixture, OpenFileIsABufferWithPositionalWrites) {
  auto file = Files.Open("C:\\part.bin", TOpenMode::OpenOrCreate);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->WriteAt(4, "tail", 4), 4);  // a gap fills with zeros
  EXPECT_EQ(file->WriteAt(0, "head", 4), 4);
  EXPECT_EQ(file->Size(), 8);
  char buffer[16] = {};
  // Reading 16 bytes from offset 2 of the 8-byte file stops at its end. That gives 6 bytes: the
  // last two of 'head' and all of 'tail'.
  EXPECT_EQ(file->ReadAt(2, buffer, 16), 6);
  EXPECT_EQ(std::string(buffer, 6), "adtail");
  EXPECT_EQ(Files.FileSize("C:\\part.bin"), 8);
  // A replace gives the file a new buffer, as a rename does: the open handle keeps the old.
  ASSERT_EQ(Files.WriteAtomic("C:\\part.bin", "x"), 0);
  EXPECT_EQ(file->Size(), 8);
  EXPECT_EQ(Files.FileSize("C:\\part.bin"), 1);
  auto reader = Files.Open("C:\\part.bin", TOpenMode::Read);
  // A handle opened for reading refuses writes: WriteAt returns -1 and the handle records EBADF.
  EXPECT_EQ(reader->WriteAt(0, "y", 1), -1);
  EXPECT_EQ(reader->LastError(), EBADF);
}

TEST_F(TFakeFixture, AttributesFollowWindows) {
  ASSERT_EQ(Files.ForceFolders("C:\\Dir"), 0);
  ASSERT_EQ(Files.WriteAtomic("C:\\Dir\\f", ""), 0);
  // A folder reports only faDirectory and a new file only faArchive. A missing path gives
  // faInvalid.
  EXPECT_EQ(Files.GetAttributes("C:\\Dir"), uint32_t(faDirectory));
  EXPECT_EQ(Files.GetAttributes("C:\\Dir\\f"), uint32_t(faArchive));
  EXPECT_EQ(Files.GetAttributes("C:\\Dir\\missing"), faInvalid);
  // SetAttributes keeps the directory bit on a folder, and setting no bits on a file reads back as
  // faNormal.
  Files.SetAttributes("C:\\Dir", faHidden);
  EXPECT_EQ(Files.GetAttributes("C:\\Dir"), uint32_t(faHidden | faDirectory));
  Files.SetAttributes("C:\\Dir\\f", 0);
  EXPECT_EQ(Files.GetAttributes("C:\\Dir\\f"), uint32_t(faNormal));
  // A drive root that reports exactly "read-only" is arranged with the raw form.
  Files.SetRawAttributes("C:\\", faReadOnly);
  EXPECT_EQ(Files.GetAttributes("C:\\"), uint32_t(faReadOnly));
}

TEST_F(TFakeFixture, ListMatchesWildcardsWithoutRegardToCase) {
  Files.AddFile("C:\\D\\a.txt", "1");
  Files.AddFile("C:\\D\\B.TXT", "22");
  Files.AddFile("C:\\D\\c.log", "333");
  Files.AddFile("C:\\D\\noext", "");
  Files.ForceFolders("C:\\D\\Sub");
  struct TCase {
    const char* Pattern;
    const char* Names;
  } cases[] = {
      {"C:\\D\\*.txt", "a.txt,B.TXT,"},
      {"C:\\D\\*.*", "a.txt,B.TXT,c.log,noext,Sub,"},
      {"C:\\D\\?.log", "c.log,"},
      {"C:/d/SUB", "Sub,"},
      {"C:\\D\\*.exe", ""},
      {"C:\\Missing\\*", ""},
  };
  // AddFile created the parent folder itself. '*.*' also matches names without an extension and
  // folders. A pattern with no wildcard lists the entry itself under its stored spelling, and a
  // missing folder lists nothing.
  for (const TCase& c : cases) {
    std::string names;
    for (const TDirEntry& e : Files.List(c.Pattern)) names += e.Name + ",";
    EXPECT_EQ(names, c.Names) << c.Pattern;
  }
}

// ---- drives -------------------------------------------------------------------------------

TEST_F(TFakeFixture, ReadOnlyRootRefusesNewEntriesButNotDeeperFolders) {
  Drives.AddDrive("D:", TDriveType::Fixed, 1 << 30, /*readOnlyRoot=*/true);
  // AddFile is not held back by the read-only root, so Games exists for the checks below.
  Files.AddFile("D:\\Games\\keep.txt", "arranged");
  // Only new entries directly in the root are refused: ForceFolders fails at its first level, and
  // a creating Open returns nullptr. Inside an existing folder, folders and files can still be
  // made or replaced.
  EXPECT_EQ(Files.CreateFolder("D:\\New"), EACCES);
  EXPECT_EQ(Files.ForceFolders("D:\\New\\Deeper"), EACCES);
  EXPECT_EQ(Files.WriteAtomic("D:\\file.txt", "x"), EACCES);
  EXPECT_EQ(Files.Open("D:\\file.txt", TOpenMode::OpenOrCreate), nullptr);
  EXPECT_FALSE(Files.FolderExists("D:\\New"));
  EXPECT_EQ(Files.ForceFolders("D:\\Games\\Quenvo VPN Browser"), 0);
  EXPECT_EQ(Files.WriteAtomic("D:\\Games\\keep.txt", "new"), 0);
  Files.SetRootReadOnly("D:", false);
  EXPECT_EQ(Files.CreateFolder("D:\\New"), 0);
}

TEST_F(TFakeFixture, DrivesHaveTypesFreeSpaceAndAnOrder) {
  Drives.AddDrive("e:", TDriveType::Removable, 5);
  Drives.AddDrive("D:", TDriveType::Fixed, 1 << 30);
  Drives.AddDrive("F:", TDriveType::CdRom, 0);
  Drives.SetFreeSpace("C:", 100 << 20);
  struct TCase {
    const char* Path;
    const char* Drive;
    TDriveType Type;
  } cases[] = {
      {"C:\\Apps", "C:", TDriveType::Fixed},
      {"d:/Games", "d:", TDriveType::Fixed},
      {"E:\\", "E:", TDriveType::Removable},
      {"F:", "F:", TDriveType::CdRom},
      {"Z:\\x", "Z:", TDriveType::NoRootDir},
      {"\\\\server\\share\\x", "\\\\server\\share", TDriveType::Remote},
      {"relative\\x", "", TDriveType::NoRootDir},
  };
  for (const TCase& c : cases) {
    // DriveOf returns the drive as the path spells it, so 'd:/Games' gives 'd:'. An unknown letter
    // is NoRootDir, a share path gives '\\server\share' as a Remote drive, and a relative path
    // gives an empty drive.
    EXPECT_EQ(Drives.DriveOf(c.Path), c.Drive) << c.Path;
    EXPECT_EQ(Drives.TypeOf(Drives.DriveOf(c.Path)), c.Type) << c.Path;
  }
  EXPECT_EQ(Drives.LogicalDrives(), (std::vector<std::string>{"C:\\", "D:\\"}));

  int64_t free = 0;
  // FreeSpace finds the drive from any path on it, in any case. 100 << 20 is 104857600 bytes and 1
  // << 30 is 1073741824.
  ASSERT_TRUE(Drives.FreeSpace("C:\\Program Files", free));
  EXPECT_EQ(free, 100 << 20);
  ASSERT_TRUE(Drives.FreeSpace("d:", free));
  EXPECT_EQ(free, 1 << 30);
  Drives.SetUnmeasurable("D:");
  // FreeSpace returns false after SetUnmeasurable, and also for a drive that does not exist.
  EXPECT_FALSE(Drives.FreeSpace("D:\\Games", free));
  EXPECT_FALSE(Drives.FreeSpace("Z:\\", free));
}

// ---- the other facilities -----------------------------------------------------------------

TEST_F(TFakeFixture, ProcessesRecordRequestsAndFollowTheirScript) {
  TFakeProcesses& processes = Scope->FakeProcesses();
  // The next process to start answers IsRunning with true twice, then false with exit code 3.
  // ExitCode does not use up a poll, and it gives 259 while the process runs.
  processes.SetNextRunPolls(2, 3);
  auto setup = TPlatform::Current().Processes().Start(
      Request("C:\\Dl\\QVBSetup.exe", "/VERYSILENT /DIR=\"C:\\A B\"", "C:\\Dl"));
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->IsRunning());
  EXPECT_EQ(setup->ExitCode(), 259);  // still active
  EXPECT_TRUE(setup->IsRunning());
  EXPECT_FALSE(setup->IsRunning());
  EXPECT_EQ(setup->ExitCode(), 3);

  // With -1, the process keeps running until Finish is called on it.
  processes.SetNextRunPolls(-1);
  auto browser = processes.Start(Request("C:\\B\\browser.exe"));
  EXPECT_TRUE(browser->IsRunning());
  processes.LastProcess().Finish(0);
  EXPECT_FALSE(browser->IsRunning());

  // After FailStarts, Start returns nullptr and sets that error. The failed request is still
  // recorded, which makes three entries in Started.
  processes.FailStarts(ENOENT);
  int error = 0;
  EXPECT_EQ(processes.Start(Request("C:\\missing.exe"), &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  ASSERT_EQ(processes.Started().size(), 3u);
  EXPECT_EQ(processes.Started()[0].Parameters, "/VERYSILENT /DIR=\"C:\\A B\"");
  EXPECT_EQ(processes.Started()[0].Folder, "C:\\Dl");

  // ShellOpen returns the queued results in order, then 42 once the queue is empty. Every call is
  // recorded.
  processes.QueueShellResults({31});
  EXPECT_EQ(processes.ShellOpen(Request("https://example.test/")), 31);
  EXPECT_EQ(processes.ShellOpen(Request("https://example.test/")), 42);
  EXPECT_EQ(processes.ShellOpens().size(), 2u);
  // ExitNow throws TFakeExitNow instead of ending the process, and the fake counts each call.
  EXPECT_THROW(processes.ExitNow(), TFakeExitNow);
  EXPECT_EQ(processes.ExitCalls(), 1);
}

TEST_F(TFakeFixture, EnvironmentNamesIgnoreCase) {
  TEnvironment& env = TPlatform::Current().Env();
  // The fake environment comes with an APPDATA value. Names match in any case, and after Unset,
  // IsSet is false and Get returns an empty string.
  EXPECT_EQ(env.Get("appdata"), "C:\\Users\\TestUser\\AppData\\Roaming");
  env.Set("ProgramFiles(x86)", "D:\\PF");
  EXPECT_EQ(env.Get("PROGRAMFILES(X86)"), "D:\\PF");
  env.Unset("programfiles(x86)");
  EXPECT_FALSE(env.IsSet("ProgramFiles(x86)"));
  EXPECT_EQ(env.Get("ProgramFiles(x86)"), "");
}

TEST_F(TFakeFixture, LocksAreHeldOnceUntilReleased) {
  TInstanceLocks& locks = TPlatform::Current().Locks();
  // Only one handle can hold a name at a time. A second Acquire returns nullptr until the first
  // handle is destroyed, and HoldElsewhere keeps the name held so Acquire fails.
  auto first = locks.Acquire("_QVB1_Installer");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(locks.Acquire("_QVB1_Installer"), nullptr);
  first.reset();
  EXPECT_NE(locks.Acquire("_QVB1_Installer"), nullptr);
  Scope->FakeLocks().HoldElsewhere("_QVB1_Installer");
  EXPECT_EQ(locks.Acquire("_QVB1_Installer"), nullptr);

  // File locks match paths without regard to case. TryLockExclusive fails at once with EWOULDBLOCK
  // while the lock is held, and LockExclusive succeeds after it is released.
  auto fileLock = Files.TryLockExclusive("C:\\hive.lock");
  ASSERT_NE(fileLock, nullptr);
  int error = 0;
  EXPECT_EQ(Files.TryLockExclusive("c:\\HIVE.lock", &error), nullptr);
  EXPECT_EQ(error, EWOULDBLOCK);
  fileLock.reset();
  EXPECT_NE(Files.LockExclusive("C:\\hive.lock"), nullptr);
}

TEST(FakePlatformScope, InstallsTheFakeAndRestoresThePreviousPlatform) {
  // Scopes nest: each one makes its fake current and, when destroyed, restores whatever platform
  // was current before it.
  TPlatform* before = &TPlatform::Current();
  {
    TFakePlatformScope outer;
    EXPECT_EQ(&TPlatform::Current(), &outer.Fake());
    {
      TFakePlatformScope inner;
      EXPECT_EQ(&TPlatform::Current(), &inner.Fake());
      DebugOut("inner line");
      // DebugOut writes to the fake that is current, so the outer fake never sees the inner line.
      EXPECT_EQ(inner->FakeDebug().Lines(), std::vector<std::string>{"inner line"});
    }
    EXPECT_EQ(&TPlatform::Current(), &outer.Fake());
    EXPECT_TRUE(outer->FakeDebug().Lines().empty());
    EXPECT_EQ(ExtractFilePath("C:\\a/b.txt"), "C:\\a/");  // Windows rules while the fake is current
  }
  EXPECT_EQ(&TPlatform::Current(), before);
  // With the previous platform back, only '/' splits here, so ExtractFileName keeps 'C:\a' whole.
  EXPECT_EQ(ExtractFilePath("C:\\a/b.txt"), "C:\\a/");
  EXPECT_EQ(ExtractFileName("dir/C:\\a"), "C:\\a");
}

// ---- path helpers, both separators ----------------------------------------------------------

TEST(Paths, SplitAndJoinOnEitherSeparator) {
  struct TCase {
    char Sep;
    const char* Path;
    const char* FilePath;
    const char* FileName;
    const char* FileDir;
    const char* FileExt;
  } cases[] = {
      {'\\', "C:\\Apps\\setup.exe", "C:\\Apps\\", "setup.exe", "C:\\Apps", ".exe"},
      {'\\', "C:\\setup.exe", "C:\\", "setup.exe", "C:\\", ".exe"},
      {'\\', "C:setup", "C:", "setup", "C:", ""},
      {'\\', "C:/a/b.tar.gz", "C:/a/", "b.tar.gz", "C:/a", ".gz"},
      {'\\', "name", "", "name", "", ""},
      {'\\', "\\\\server\\share\\f", "\\\\server\\share\\", "f", "\\\\server\\share", ""},
      {'/', "/var/lib/x.log", "/var/lib/", "x.log", "/var/lib", ".log"},
      {'/', "/x", "/", "x", "/", ""},
      {'/', "a\\b", "", "a\\b", "", ""},
      {'/', "/dir.d/file", "/dir.d/", "file", "/dir.d", ""},
  };
  // With '\', either slash separates and a drive colon ends the folder part, so 'C:setup' gives
  // 'C:'. Roots keep their delimiter in ExtractFileDir. The extension starts at the last dot of
  // the name only, so 'b.tar.gz' gives '.gz' and '/dir.d/file' has none. With '/', a backslash is
  // part of the name.
  for (const TCase& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.Path, c.Sep), c.FilePath) << c.Path;
    EXPECT_EQ(ExtractFileName(c.Path, c.Sep), c.FileName) << c.Path;
    EXPECT_EQ(ExtractFileDir(c.Path, c.Sep), c.FileDir) << c.Path;
    EXPECT_EQ(ExtractFileExt(c.Path, c.Sep), c.FileExt) << c.Path;
  }
  // IncludeTrailingPathDelimiter leaves an existing '/' alone under '\' rules, and turns an empty
  // path into the separator alone.
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\A", '\\'), "C:\\A\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:/A/", '\\'), "C:/A/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("", '/'), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\A\\", '\\'), "C:\\A");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/b", '/'), "/a/b");
  // JoinPath does not double the separator when both sides supply one. With an empty base it
  // returns the name alone.
  EXPECT_EQ(JoinPath("C:\\A", "b.txt", '\\'), "C:\\A\\b.txt");
  EXPECT_EQ(JoinPath("/var/lib/", "/Registry", '/'), "/var/lib/Registry");
  EXPECT_EQ(JoinPath("", "b", '/'), "b");
  // ChangeFileExt ignores a dot in a folder name and appends when the name has no extension.
  // Otherwise it replaces the last extension, so '.exe' becomes '.exe.dat'.
  EXPECT_EQ(ChangeFileExt("C:\\d.x\\setup", ".dat", '\\'), "C:\\d.x\\setup.dat");
  EXPECT_EQ(ChangeFileExt("/d/QVBSetup.exe", ".exe.dat", '/'), "/d/QVBSetup.exe.dat");
}

}  // namespace
