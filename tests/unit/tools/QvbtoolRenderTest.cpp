#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "public/rdcontrol/graphics/PngCodec.h"
#include "tests/unit/common/TempFolderTest.h"

namespace {

// A path as one shell word (the temporary folder may hold a blank).
std::string Word(const std::string& path) {
  return "'" + path + "'";
}

int RunQvbtool(const std::string& args) {
  std::string command = std::string(QVBTOOL_PATH) + " " + args + " 2>/dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class QvbtoolRenderTest : public TTempFolderTest {};

TEST_F(QvbtoolRenderTest, WritesEachWindowAtItsSize) {
  struct TCase {
    const char* Args;
    int Width, Height;
  };
  const TCase cases[] = {{"main Main", 640, 390},
                         {"main Finished", 640, 390},
                         {"notice -", 324, 152},
                         {"sysnotice -", 344, 172}};
  const std::filesystem::path dir = FDir;
  for (const TCase& c : cases) {
    const std::string out = (dir / "frame.png").string();
    std::filesystem::remove(out);
    ASSERT_EQ(RunQvbtool(std::string("render ") + c.Args + " " + Word(out)), 0) << c.Args;
    TBitmap frame;
    ASSERT_TRUE(TPngCodec::LoadFromFile(out, frame)) << c.Args;
    EXPECT_EQ(frame.Width(), c.Width) << c.Args;
    EXPECT_EQ(frame.Height(), c.Height) << c.Args;
  }
  // The pages differ: the Main page and the Finished page are not the same picture.
  TBitmap main, finished;
  ASSERT_EQ(RunQvbtool("render main Main " + Word((dir / "a.png").string())), 0);
  ASSERT_EQ(RunQvbtool("render main Finished " + Word((dir / "b.png").string())), 0);
  ASSERT_TRUE(TPngCodec::LoadFromFile((dir / "a.png").string(), main));
  ASSERT_TRUE(TPngCodec::LoadFromFile((dir / "b.png").string(), finished));
  EXPECT_FALSE(main == finished);
}

TEST_F(QvbtoolRenderTest, WrongArgumentsExitTwo) {
  EXPECT_EQ(RunQvbtool("render"), 2);
  EXPECT_EQ(RunQvbtool("render desktop Main " + Word(Path("x.png"))), 2);
  EXPECT_EQ(RunQvbtool("render main Elsewhere " + Word(Path("x.png"))), 2);
  EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
}

}  // namespace
