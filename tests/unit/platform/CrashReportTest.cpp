/*
 * Runs the crash reporter inside a gtest death test. A child process installs the reporter and
 * aborts, and the parent then reads the report file the child left behind. The report must give
 * the signal number and name only the attachments that existed when the crash happened.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/CrashReport.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, so the
// checks below fail and print that empty text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The report names an attachment only when that file exists at the moment of the crash.
TEST(CrashReport, AFatalSignalWritesTheReportWithTheExistingAttachments) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string folder = ::testing::TempDir();
  const std::string report = folder + "qvb_crash_report.txt";
  const std::string present = folder + "qvb_crash_Downloader.log";
  const std::string missing = folder + "qvb_crash_missing.log";
  // Removing old copies first means a report from an earlier run cannot satisfy the checks, and
  // the missing log really is absent at crash time.
  std::remove(report.c_str());
  std::remove(missing.c_str());
  std::ofstream(present) << "log";
  EXPECT_DEATH(
      {
        InstallCrashReporter(report, {present, missing});
        std::raise(SIGABRT);
      },
      "");
  const std::string text = ReadText(report);
  EXPECT_NE(text.find("Signal: " + std::to_string(SIGABRT) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Attachment: " + present + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(missing), std::string::npos) << text;
  std::remove(report.c_str());
  std::remove(present.c_str());
}

}  // namespace
