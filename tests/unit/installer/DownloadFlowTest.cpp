/*
 * Tests the installer's download flow. It fetches the descriptor file, then picks the package URL
 * and expected MD5 from it and from the developer override file. It hands the proxy from the first
 * downloader to the second, reports progress and failure to the window pages, and throws away a
 * partial setup file when the package MD5 changed. SetUp replaces OnStartDownloader with a
 * recorder, so no transfer takes place. Each test writes the files a download would leave and
 * calls the stored downloader's OnFinished itself. A test usually calls StartDownload, writes the
 * descriptor, finishes it, then checks the package downloader.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Endpoints.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "platform/Platform.h"
#include "platform/fake/FakeProcesses.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "support/InstallerLog.h"
#include "tests/unit/installer/DownloaderWindowFixture.h"

namespace {

// One recorded call to OnStartDownloader. The downloader is kept by address so a test can match it
// against the run's own downloader fields, next to the file and URL it was asked to fetch.
struct TStartCall {
  TDownloader* Downloader;
  std::string FileName;
  std::string Url;
};

class DownloadFlowTest : public TDownloaderWindowTest {
 protected:
  void SetUp() override {
    TDownloaderWindowTest::SetUp();
    // The recorder stands in for a real fetch, so FStarts holds one entry per phase in call order:
    // descriptor first, package second.
    Flow().OnStartDownloader = [this](TDownloader& d, const std::string& file, const std::string& url) {
      FStarts.push_back({&d, file, url});
    };
  }
  TDownloadFlow& Flow() { return Controller().DownloadFlow(); }
  std::string DownloadFile(const std::string& name) const { return std::string(kDownloadPath) + name; }
  void WriteTestIni(const std::string& body) {
    // The section header and CRLF line ends are added here, so a case's body only lists its keys.
    Files().AddFile(DownloadFile("test.ini"), "[Test]\r\n" + body);
  }
  void WriteDescriptor(const std::string& body) {
    // The trailing [Other] section carries its own URL, which must be ignored, so only [Option]
    // keys are taken.
    Files().AddFile(DownloadFile("dl-info-qvb.upt"),
                    "[Option]\r\n" + body + "[Other]\r\nURL=http://ignored/\r\n");
  }
  // The descriptor downloader reports its outcome (the flow ignores which one).
  void FinishDescriptor(bool success = true, int code = 0) {
    // An ASSERT in this void helper only returns from the helper. The calling test goes on and
    // then fails on the missing package downloader.
    ASSERT_TRUE(Run().FDescriptorDownloader);
    auto finished = Run().FDescriptorDownloader->OnFinished;
    ASSERT_TRUE(finished);
    finished(success, code, DownloadFile("dl-info-qvb.upt"));
  }
  std::string Log() { return Read(InstallerLogFolder() + "QMRInstaller_Downloader.log"); }

  std::vector<TStartCall> FStarts;
};

TEST_F(DownloadFlowTest, StartDownloadFetchesAFreshDescriptorWithTwoPartsAndNoStateFile) {
  // A stale descriptor and a state file holding a remembered MD5 are placed before the start. The
  // descriptor must be deleted, and the MD5 must be read into FLastMD5.
  Files().AddFile(DownloadFile("dl-info-qvb.upt"), "[Option]\r\nURL=https://stale/\r\n");
  // This state file is plain single-byte text, while the resume test below writes UTF-16 LE. The
  // flow reads both.
  Files().AddFile(DownloadFile("QVBSetup.exe.dat"), "[GLOBAL]\r\nDownloadConfigMD5=00aa11bb\r\n");

  Flow().StartDownload();

  auto& files = TPlatform::Current().Files();
  EXPECT_TRUE(files.FolderExists(kInstallPath)) << "install folder created";
  EXPECT_FALSE(files.FileExists(DownloadFile("dl-info-qvb.upt"))) << "a stale descriptor never survives";
  EXPECT_EQ(Run().FLastMD5, "00aa11bb");
  ASSERT_TRUE(Run().FDescriptorDownloader);
  const TDownloader& d = *Run().FDescriptorDownloader;
  // The descriptor is fetched in two parts, with no resume state file and no MD5 check. The
  // package below uses four parts, a state file and a check.
  EXPECT_EQ(d.FPartCount, 2);
  EXPECT_TRUE(d.FNoStateFile);
  EXPECT_FALSE(d.FCheckMD5);
  EXPECT_TRUE(d.OnProgress);
  ASSERT_EQ(FStarts.size(), 1u);
  EXPECT_EQ(FStarts[0].Downloader, Run().FDescriptorDownloader.get());
  EXPECT_EQ(FStarts[0].FileName, DownloadFile("dl-info-qvb.upt"));
  EXPECT_EQ(FStarts[0].Url, TEndpoints::DescriptorUrl());
  EXPECT_FALSE(Run().FPackageDownloader) << "only the descriptor downloader exists in this phase";
}

// Where the descriptor and the package come from, and which MD5 the package is checked
// against, for the combinations of the descriptor and the developer override "test.ini".
struct TSourceCase {
  const char* Name;
  std::optional<std::string> TestIni;     // body of [Test]; none: no file
  std::optional<std::string> Descriptor;  // body of [Option]; none: the download failed
  std::string DescriptorUrl;
  std::string PackageUrl;
  std::string PackageMD5;
};

TEST_F(DownloadFlowTest, DescriptorAndOverrideDecideUrlsAndExpectedMD5) {
  const std::string builtInDescriptor = TEndpoints::DescriptorUrl(),
                    builtInPackage = TEndpoints::PackageUrl();
  const std::string descriptor = "URL=https://cdn.test/setup.exe\r\nMD5=D41D8CD98F00B204E9800998ECF8427E\r\n";
  // A one-character UPT_URL or QVB_URL in test.ini is not taken. QVB_URL replaces the package URL,
  // and its MD5 is taken only alongside it and when it is not one character. Without a usable
  // descriptor the built-in package URL is used with no MD5, yet a descriptor MD5 alone is still
  // kept.
  const std::vector<TSourceCase> cases = {
      {"no test.ini", std::nullopt, descriptor, builtInDescriptor, "https://cdn.test/setup.exe",
       "D41D8CD98F00B204E9800998ECF8427E"},
      {"UPT_URL of one character", "UPT_URL=x\r\n", descriptor, builtInDescriptor,
       "https://cdn.test/setup.exe", "D41D8CD98F00B204E9800998ECF8427E"},
      {"UPT_URL override", "UPT_URL=http://127.0.0.1:8080/d.upt\r\n", descriptor,
       "http://127.0.0.1:8080/d.upt", "https://cdn.test/setup.exe", "D41D8CD98F00B204E9800998ECF8427E"},
      {"QVB_URL with MD5 of one character", "QVB_URL=http://dev/p.exe\r\nMD5=1\r\n", descriptor,
       builtInDescriptor, "http://dev/p.exe", "D41D8CD98F00B204E9800998ECF8427E"},
      {"QVB_URL with MD5", "QVB_URL=http://dev/p.exe\r\nMD5=0123456789abcdef0123456789abcdef\r\n", descriptor,
       builtInDescriptor, "http://dev/p.exe", "0123456789abcdef0123456789abcdef"},
      {"MD5 without QVB_URL", "MD5=0123456789abcdef0123456789abcdef\r\n", descriptor, builtInDescriptor,
       "https://cdn.test/setup.exe", "D41D8CD98F00B204E9800998ECF8427E"},
      {"QVB_URL of one character", "QVB_URL=h\r\nMD5=0123456789abcdef0123456789abcdef\r\n", descriptor,
       builtInDescriptor, "https://cdn.test/setup.exe", "D41D8CD98F00B204E9800998ECF8427E"},
      {"descriptor download failed", std::nullopt, std::nullopt, builtInDescriptor, builtInPackage, ""},
      {"descriptor without keys", std::nullopt, std::string(), builtInDescriptor, builtInPackage, ""},
      {"descriptor with an MD5 only", std::nullopt, "MD5=abc\r\n", builtInDescriptor, builtInPackage, "abc"},
  };
  for (const TSourceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Everything the last case left is cleared so each case starts like a fresh run: the recorded
    // starts, the package downloader and any test.ini.
    FStarts.clear();
    Run().FPackageDownloader.reset();
    TPlatform::Current().Files().DeleteFile(DownloadFile("test.ini"));
    if (c.TestIni) WriteTestIni(*c.TestIni);

    Flow().StartDownload();
    ASSERT_EQ(FStarts.size(), 1u);
    EXPECT_EQ(FStarts[0].Url, c.DescriptorUrl);
    if (c.Descriptor) WriteDescriptor(*c.Descriptor);
    // A missing descriptor stands for a failed download, reported with success false and code 2.
    FinishDescriptor(c.Descriptor.has_value(), c.Descriptor ? 0 : 2);

    ASSERT_EQ(FStarts.size(), 2u);
    ASSERT_TRUE(Run().FPackageDownloader);
    const TDownloader& p = *Run().FPackageDownloader;
    EXPECT_EQ(FStarts[1].Downloader, &p);
    EXPECT_EQ(FStarts[1].FileName, DownloadFile("QVBSetup.exe"));
    EXPECT_EQ(FStarts[1].Url, c.PackageUrl);
    EXPECT_EQ(p.FMD5, c.PackageMD5);
    // The check stays on even when the expected MD5 is empty, as in the fallback cases.
    EXPECT_TRUE(p.FCheckMD5);
    EXPECT_EQ(p.FPartCount, 4);
    EXPECT_FALSE(p.FNoStateFile);
  }
}

TEST_F(DownloadFlowTest, PackagePhaseTakesOverTheProxyAndReleasesTheDescriptorDownloader) {
  Flow().StartDownload();
  TDownloader& descriptor = *Run().FDescriptorDownloader;
  // The proxy is set on the descriptor downloader after the start. The package downloader must
  // carry the same type, host and port.
  descriptor.FProxyType = ptWindowsIE;
  descriptor.FProxyHost = "proxy.lan";
  descriptor.FProxyPort = "3128";
  WriteDescriptor("URL=https://cdn.test/setup.exe\r\n");

  FinishDescriptor();

  EXPECT_FALSE(Run().FDescriptorDownloader) << "released once its finish event has returned";
  ASSERT_TRUE(Run().FPackageDownloader);
  const TDownloader& p = *Run().FPackageDownloader;
  EXPECT_EQ(p.FProxyType, ptWindowsIE);
  EXPECT_EQ(p.FProxyHost, "proxy.lan");
  EXPECT_EQ(p.FProxyPort, "3128");
  EXPECT_TRUE(p.OnProgress);
  EXPECT_TRUE(p.OnFinished);
  FLoop.ProcessPendingMessages();  // the posted release runs without touching the window
}

// The run hands the downloaders' reports on: the descriptor's progress leaves the Download page
// as it is, the package's moves the bar, and a package that may not be installed ends on the
// Finished page's failure form.
TEST_F(DownloadFlowTest, DownloaderReportsReachTheDownloadAndFinishedPages) {
  auto& bar = Ctl<TRdProgressBar>("imgProgress_DP");
  Flow().StartDownload();
  EXPECT_EQ(Form().ActivePage(), TInstallPage::Download);
  // The same report (100 total, 50 done) is sent in both phases, so only the phase decides whether
  // the bar and label change.
  Run().FDescriptorDownloader->OnProgress(100, 1.0, 50, 1);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(Ctl<TControl>("Label_Initializing_DP").Visible());

  // The descriptor fails here, so the package comes from the built-in URL, and its progress still
  // drives the page.
  FinishDescriptor(false, 2);
  ASSERT_TRUE(Run().FPackageDownloader);
  Run().FPackageDownloader->OnProgress(100, 1.0, 50, 1);
  EXPECT_EQ(bar.Position(), 3350);
  EXPECT_EQ(Ctl<TControl>("lblDownloadpgInstalling").Caption(), "Installing: 33%");
  EXPECT_FALSE(Ctl<TControl>("Label_Initializing_DP").Visible());

  // A failed package finish switches to the Finished page and starts no process, so no setup is
  // run.
  Run().FPackageDownloader->OnFinished(false, 2, DownloadFile("QVBSetup.exe"));
  EXPECT_EQ(Form().ActivePage(), TInstallPage::Finished);
  EXPECT_TRUE(Ctl<TControl>("Rdbtn_FinishpgClose").Visible()) << "the failure form";
  EXPECT_FALSE(Ctl<TControl>("btnFinished").Visible());
  EXPECT_TRUE(Processes().Started().empty());
  FLoop.ProcessPendingMessages();
}

// The MD5 remembered by the previous run against the one the descriptor announces now.
struct TMD5Case {
  const char* Last;
  const char* Current;
  bool SetupPresent;
  // The value CheckPackageMD5Changed is expected to return: true when the two MD5s count as
  // unchanged.
  bool Same;
};

TEST_F(DownloadFlowTest, ChangedMD5DeletesThePartialSetupFileAndLogsBothValues) {
  const std::string setup = DownloadFile("QVBSetup.exe");
  const std::vector<TMD5Case> cases = {
      {"9E107D9D372BB6826BD81D3542A419D6", "9e107d9d372bb6826bd81d3542a419d6", true, true},  // case only
      {"", "", true, true},                                   // neither knew one
      {"", "9e107d9d372bb6826bd81d3542a419d6", true, false},  // first run with a leftover file
      {"9e107d9d372bb6826bd81d3542a419d6", "e4d909c290d0fb1ca068ffaddf22cbd0", true, false},
      {"9e107d9d372bb6826bd81d3542a419d6", "", true, false},  // the descriptor lost its MD5
      {"aa", "bb", false, false},                             // nothing to delete
  };
  // Comparison ignores letter case, and an empty MD5 matches only another empty one. On a
  // difference, a present setup file is deleted and three log lines are written; otherwise the log
  // stays empty.
  for (const TMD5Case& c : cases) {
    SCOPED_TRACE(std::string(c.Last) + " / " + c.Current);
    auto& files = TPlatform::Current().Files();
    // The log is removed for each case, so lines from an earlier case can't satisfy this case's
    // checks.
    files.DeleteFile(InstallerLogFolder() + "QMRInstaller_Downloader.log");
    if (c.SetupPresent) Files().AddFile(setup, "partial");

    EXPECT_EQ(TDownloadFlow::CheckPackageMD5Changed(c.Last, c.Current, setup), c.Same);

    // The partial file survives only when it existed and the MD5 is unchanged.
    EXPECT_EQ(files.FileExists(setup), c.SetupPresent && c.Same);
    const std::string log = Log();
    if (c.Same) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(std::string("LastMD5: ") + c.Last + "\r\n"), std::string::npos) << log;
      EXPECT_NE(log.find(std::string("CurrMD5: ") + c.Current + "\r\n"), std::string::npos) << log;
      EXPECT_NE(log.find(setup), std::string::npos) << "the third line names the setup file";
    }
  }
}

TEST_F(DownloadFlowTest, ANewPackageMD5RestartsTheDownloadAndTheSameOneResumes) {
  const std::string setup = DownloadFile("QVBSetup.exe");
  // The state file remembers e4d909…. The "same" pass announces it in upper case and must resume;
  // the "changed" pass announces a different value and must delete the partial setup file.
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "same");
    Files().AddFile(setup, "first half");
    // The engine keeps its state file in UTF-16 LE; the remembered MD5 is read from it.
    Files().AddFile(DownloadFile("QVBSetup.exe.dat"),
                    EncodeUtf16Le("[GLOBAL]\r\nDownloadConfigMD5=e4d909c290d0fb1ca068ffaddf22cbd0\r\n"));
    Flow().StartDownload();
    WriteDescriptor(changed ? "MD5=9e107d9d372bb6826bd81d3542a419d6\r\n"
                            : "MD5=E4D909C290D0FB1CA068FFADDF22CBD0\r\n");
    FinishDescriptor();
    EXPECT_EQ(TPlatform::Current().Files().FileExists(setup), !changed);
    // The package downloader is dropped so the next pass starts without one.
    Run().FPackageDownloader.reset();
  }
}

TEST_F(DownloadFlowTest, ReadLastDownloadMD5GivesEmptyForAMissingOrUnreadableStateFile) {
  EXPECT_EQ(TDownloadFlow::ReadLastDownloadMD5(DownloadFile("QVBSetup.exe.dat")), "");
  // A UTF-16 LE byte order mark followed by one stray byte cannot be decoded, and gives the empty
  // string.
  Files().AddFile(DownloadFile("bad.dat"), std::string("\xFF\xFE\x00", 3));
  EXPECT_EQ(TDownloadFlow::ReadLastDownloadMD5(DownloadFile("bad.dat")), "");
  // The key sits in a section other than [GLOBAL], so it is not taken.
  Files().AddFile(DownloadFile("other.dat"), "[PART_0]\r\nDownloadConfigMD5=not-global\r\n");
  EXPECT_EQ(TDownloadFlow::ReadLastDownloadMD5(DownloadFile("other.dat")), "");
}

}  // namespace
