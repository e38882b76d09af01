#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "service/ConfigCipher.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// qvbtool config run as a process on files in a temporary folder.
class QvbtoolConfigTest : public ::testing::Test {
 protected:
  struct TRun {
    int Exit{-1};
    std::string Out, Err;
  };

  void SetUp() override {
    char pattern[] = "/tmp/qvbcfgtoolXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string PathOf(const std::string& name) const { return (Dir / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TRun Run(const std::vector<std::string>& args) const {
    std::string command = std::string("env TMPDIR='") + Dir.string() + "/' " + QVBTOOL_PATH + " config";
    for (const auto& a : args) command += " '" + a + "'";
    command += " >'" + PathOf("out") + "' 2>'" + PathOf("err") + "'";
    TRun run;
    const int status = std::system(command.c_str());
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = Read("out");
    run.Err = Read("err");
    return run;
  }

  std::filesystem::path Dir;
};

// Stored forms made independently with the openssl command line (aes-256-cbc -nopad under the
// key text, IV = aes-256-ecb of a zero block, the tail XORed with aes-256-ecb of the last cipher
// block, every byte XORed with 0xB6), of UTF-16 LE texts with their byte-order mark:
//   20 bytes: "[a]\nb=12\n"                 (one block and a 4-byte tail)
//   32 bytes: "[s]\r\nkeys=v\r\n\r\n"       (two whole blocks, the INI store's saved form)
const char* const Stored20 = "8301da184c10e2eb0c0f6e15ffcf3f0ac6fb196e";
const char* const Stored32 = "cfdc1bc98a02e788fc4d46e755b28aec5c8072fbb52d000abac65533f76e3941";

TEST_F(QvbtoolConfigTest, ReadsAndWritesTheStoredFormByteForByte) {
  // A stored file made elsewhere whose text does not end with CR LF, as every saved form
  // does: it may have been cut short, so it counts as unreadable.
  Write("twenty.qvdt", FromHex(Stored20));
  TRun r = Run({"decrypt", PathOf("twenty.qvdt")});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("does not decrypt"), std::string::npos) << r.Err;
  r = Run({"get", PathOf("twenty.qvdt"), "A", "B", "dflt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Out, "");

  // encrypt writes the INI store's form of any INI text: here 32 bytes, two whole blocks.
  Write("plain.ini", "\xEF\xBB\xBF; a comment\n[s]\n  keys = v\n");
  r = Run({"encrypt", PathOf("plain.ini"), PathOf("thirtytwo.qvdt")});
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Read("thirtytwo.qvdt"), FromHex(Stored32));

  // decrypt and encrypt undo each other on a file in that form.
  r = Run({"decrypt", PathOf("thirtytwo.qvdt")});
  EXPECT_EQ(r.Out, "[s]\r\nkeys=v\r\n\r\n");
  Write("back.ini", r.Out);
  EXPECT_EQ(Run({"encrypt", PathOf("back.ini"), PathOf("again.qvdt")}).Exit, 0);
  EXPECT_EQ(Read("again.qvdt"), FromHex(Stored32));
}

TEST_F(QvbtoolConfigTest, SetCreatesTheFileAndKeepsOtherValues) {
  const std::string file = PathOf("data/sub/config.qvdt");
  TRun r = Run({"set", file, "Browser", "Language", "de-DE"});
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Run({"set", file, "Browser", "SetDefault", "1"}).Exit, 0);
  EXPECT_EQ(Run({"set", file, "Browser", "Language", "fr-FR"}).Exit, 0);
  r = Run({"decrypt", file});
  EXPECT_EQ(r.Out, "[Browser]\r\nLanguage=fr-FR\r\nSetDefault=1\r\n\r\n");
  EXPECT_EQ(Run({"get", file, "Browser", "SetDefault"}).Out, "1\n");

  // What the tool wrote is what the cipher reads.
  std::string plain;
  ASSERT_TRUE(TConfigCipher().Decrypt(Read("data/sub/config.qvdt"), plain));
  EXPECT_EQ(plain.substr(0, 2), "\xFF\xFE");
}

TEST_F(QvbtoolConfigTest, AFileThatDoesNotDecryptIsReportedAndLeftUnchanged) {
  // Bytes that decrypt to something without the INI store's byte-order mark.
  std::string garbage = FromHex(Stored20);
  garbage[0] = char(garbage[0] ^ 0x55);
  Write("bad.qvdt", garbage);
  struct TCase {
    std::vector<std::string> Args;
  };
  const TCase cases[] = {
      {{"set", PathOf("bad.qvdt"), "a", "b", "1"}},
      {{"get", PathOf("bad.qvdt"), "a", "b"}},
      {{"decrypt", PathOf("bad.qvdt")}},
  };
  for (const TCase& c : cases) {
    TRun r = Run(c.Args);
    EXPECT_EQ(r.Exit, 1) << c.Args[0];
    EXPECT_NE(r.Err.find("does not decrypt"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "") << c.Args[0];
    EXPECT_EQ(Read("bad.qvdt"), garbage) << c.Args[0];
  }
  for (const auto& entry : std::filesystem::directory_iterator(Dir))
    EXPECT_TRUE(entry.path().filename() == "bad.qvdt" || entry.path().filename() == "out" ||
                entry.path().filename() == "err")
        << "left behind: " << entry.path();
}

TEST_F(QvbtoolConfigTest, ValueWithALineBreakIsRefusedAndTheFileKept) {
  const std::string file = PathOf("c.qvdt");
  ASSERT_EQ(Run({"set", file, "Browser", "Language", "de-DE"}).Exit, 0);
  const std::string before = Read("c.qvdt");
  TRun r = Run({"set", file, "Browser", "Language", "x\n[Other]\nk=v"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("line break"), std::string::npos) << r.Err;
  EXPECT_EQ(Read("c.qvdt"), before);
}

TEST_F(QvbtoolConfigTest, WrongArgumentsAndMissingFiles) {
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
  };
  const TCase cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"get", PathOf("x.qvdt"), "a"}, 2},
      {{"set", PathOf("x.qvdt"), "a", "b"}, 2},
      {{"decrypt"}, 2},
      {{"encrypt", PathOf("in.ini")}, 2},
      {{"get", PathOf("none.qvdt"), "a", "b"}, 1},
      {{"decrypt", PathOf("none.qvdt")}, 1},
      {{"encrypt", PathOf("none.ini"), PathOf("out.qvdt")}, 1},
  };
  for (const TCase& c : cases) {
    TRun r = Run(c.Args);
    EXPECT_EQ(r.Exit, c.Exit) << (c.Args.empty() ? "(none)" : c.Args[0]) << " " << c.Args.size();
    EXPECT_FALSE(r.Err.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(Dir / "none.qvdt"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "out.qvdt"));
}

}  // namespace
