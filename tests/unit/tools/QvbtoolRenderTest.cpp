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

// The main window renders with the look a run gives it at start-up: every page and the title
// bar share the Main page's background picture, so a spot left bare by the pages' texts and
// controls is the same pixel on each page, and the title bar above it is that picture too.
TEST_F(QvbtoolRenderTest, MainWindowPagesShareTheStartUpBackground) {
  const std::filesystem::path dir = FDir;
  TBitmap pages[4];
  const char* names[] = {"Main", "Options", "Download", "Finished"};
  for (int i = 0; i < 4; ++i) {
    const std::string out = (dir / (std::string(names[i]) + ".png")).string();
    ASSERT_EQ(RunQvbtool(std::string("render main ") + names[i] + " " + Word(out)), 0) << names[i];
    ASSERT_TRUE(TPngCodec::LoadFromFile(out, pages[i])) << names[i];
  }
  // Bare spots: left of the page texts near the page's top and bottom, and in the title bar.
  for (TPoint at : {TPoint{8, 60}, TPoint{8, 380}, TPoint{300, 20}})
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(pages[i].Pixel(at.X, at.Y), pages[0].Pixel(at.X, at.Y))
          << names[i] << " at " << at.X << "," << at.Y;
}

TEST_F(QvbtoolRenderTest, WrongArgumentsExitTwo) {
  EXPECT_EQ(RunQvbtool("render"), 2);
  EXPECT_EQ(RunQvbtool("render desktop Main " + Word(Path("x.png"))), 2);
  EXPECT_EQ(RunQvbtool("render main Elsewhere " + Word(Path("x.png"))), 2);
  EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
}

}  // namespace
