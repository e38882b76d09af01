/*
 * Tests the installer skin: when the main window's FormShow runs, it reads the InstallerSkin
 * folder beside the executable, recolours controls from Color.ini and replaces pictures from PNG
 * files with fixed names. kColorTargets and kPictureFiles list which key or file drives which
 * control property. The fixture resolves "Control.Path" strings through the property resolver to
 * reach fonts, pictures and colours. Before each show, the tests paint every colour with a value
 * no rule produces and snapshot every picture, so any change can be traced to the skin. The last
 * test draws on a headless window system and reads pixels back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Installer/Downloader/InstallerSkin.h"
#include "platform/HeadlessWindowSystem.h"
#include "platform/fake/FakeDebugOutput.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdFont.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "tests/unit/common/PngBuilder.h"
#include "tests/unit/installer/DownloaderWindowFixture.h"

namespace {

// Which Color.ini key drives which colour, with its default.
struct TColorTarget {
  // Split at the first dot: the control's name comes before it and the property path after, e.g.
  // "InstallLicense.LinkItems[0].Font.Color" gives the control InstallLicense and the path
  // LinkItems[0].Font.Color.
  const char* Target;  // control "." property path
  const char* Key;
  // This colour is expected when Color.ini has no [Public] section; like the key values, it is
  // stored as 0x00BBGGRR, so bg_color=255 means red.
  uint32_t Default;
};
// Several targets share one key; for example, all five pages take bg_color, so one key value must
// reach each of them.
const TColorTarget kColorTargets[] = {
    {"PageTab_Main.Color", "bg_color", 0xF1F1F1},
    {"PageTab_InstallOption.Color", "bg_color", 0xF1F1F1},
    {"PageTab_Install.Color", "bg_color", 0xF1F1F1},
    {"PageTab_Finished.Color", "bg_color", 0xF1F1F1},
    {"PageTab_Proxy.Color", "bg_color", 0xF1F1F1},
    {"InstallLicense.Font.Color", "lbl_License_Color", 0x807366},
    {"InstallLicense.LinkItems[0].Font.Color", "lbl_License_Color", 0x807366},
    {"InstallLicense.LinkItems[1].Font.Color", "lbl_License_Color", 0x807366},
    {"lbl_Option.Font.Color", "lbl_Option_Color", 0x807366},
    {"lbl_AgreenInstall.Font.Color", "btn_Install_Color", 0xFFFFFF},
    {"btnBroswe.Font.Color", "btn_Install_Color", 0xFFFFFF},
    {"btnOptionInstall.Font.Color", "btn_Install_Color", 0xFFFFFF},
    {"Cbx_Language.Font.Color", "Language_color", 0xFFB400},
    {"lbl_OptionTitle.Font.Color", "lbl_OptionTitle_Color", 0xA69483},
    {"lbl_ChoosePath.Font.Color", "lbl_OptionTitle_Color", 0xA69483},
    {"cbxCreateIcon.Font.Color", "lbl_OptionTitle_Color", 0xA69483},
    {"lbl_Back.Font.Color", "lbl_OptionTitle_Color", 0xA69483},
    {"lbl_Installing.Font.Color", "lbl_Installing_Color", 0xFFFFFF},
    {"lbl_Download.Font.Color", "lbl_Installing_Color", 0xFFFFFF},
    {"lbl_DownloadedSize.Font.Color", "lbl_Installing_Color", 0xFFFFFF},
    {"btnProxy.Font.Color", "lbl_btnProxy_Color", 0xFFFFFF},
    {"btnFinished.Font.Color", "lbl_btnFinished_Color", 0xFFFFFF},
};

// Which picture file lands in which picture.
const std::map<std::string, std::vector<std::string>> kPictureFiles = {
    {"background.png", {"img_back.Picture"}},
    {"qmr_icon.png", {"imgTitle.Picture"}},
    {"btn_install_normal.png", {"lbl_AgreenInstall.ImageNormal"}},
    {"btn_Install_Over.png", {"lbl_AgreenInstall.ImageOver"}},
    {"btn_Install_Press.png", {"lbl_AgreenInstall.ImageDown"}},
    {"content_bg_default.png", {"SubBg.Picture"}},
    {"btn_form_close_normal.png", {"btnClose.ImageNormal"}},
    {"btn_form_close_over.png", {"btnClose.ImageOver"}},
    {"btn_form_close_press.png", {"btnClose.ImageDown"}},
    {"btn_form_minmize_normal.png", {"btnMin.ImageNormal"}},
    {"btn_form_minmize_over.png", {"btnMin.ImageOver"}},
    {"btn_form_minmize_press.png", {"btnMin.ImageDown"}},
    {"scrollbarver_bar_normal.png",
     {"Cbx_Language.VScrollBar.AllSkinImage.ScrollBg", "Cbx_Language.VScrollBar.AllSkinImage.TrackBottom"}},
    {"language_normal.png", {"Cbx_Language.Background"}},
    {"language_press.png", {"Cbx_Language.BackgroundClick"}},
    {"language_over.png", {"Cbx_Language.BackgroundFocus"}},
    {"btn_subscribe_normal.png",
     {"btnBroswe.ImageNormal", "btnProxy.ImageNormal", "btnFinished.ImageNormal"}},
    {"btn_subscribe_over.png", {"btnBroswe.ImageOver", "btnProxy.ImageOver", "btnFinished.ImageOver"}},
    {"btn_subscribe_press.png", {"btnBroswe.ImageDown", "btnProxy.ImageDown", "btnFinished.ImageDown"}},
    {"checkbox_unchecked.png", {"cbxCreateIcon.CheckBoxNormalImage"}},
    {"checkbox_checked.png", {"cbxCreateIcon.CheckBoxCheckedImage"}},
    {"btnmin_install_normal.png", {"btnOptionInstall.ImageNormal"}},
    {"btnmin_install_over.png", {"btnOptionInstall.ImageOver"}},
    {"btnmin_install_press.png", {"btnOptionInstall.ImageDown"}},
    {"loading_bar.png", {"imgProgress.ImgBar"}},
    {"loading_bar_bg.png", {"imgProgress.ImgBackground"}},
    {"content_bg_installing.png", {"img_Install_bg.Picture"}},
};

// Pictures of the same controls that no file names.
const char* const kUntouchedPictures[] = {
    "btnClose.ImageDisabled",
    "btnProxy.ImageSelected",
    "cbxCreateIcon.CheckBoxGrayedImage",
    "Cbx_Language.BackgroundHot",
    "Cbx_Language.VScrollBar.AllSkinImage.TrackCenter",
    "Cbx_Language.VScrollBar.AllSkinImage.ScrollBgTop",
    "Image_Optionbg.Picture",
    "imgProgress_DP.ImgBar",
};

// A 1 x 1 PNG of that colour (red, green, blue in the low three bytes, red lowest).
std::string Png(uint32_t rgb, uint8_t alpha = 0xFF) {
  // A PNG scanline starts with filter byte 0 (none), followed by red, green, blue and alpha;
  // Header(1, 1, 8, 6) means 1 x 1 pixels, 8 bits per channel and colour type 6 (RGBA). For
  // example, Png(0x00C000) gives the row {0, 0x00, 0xC0, 0x00, 0xFF}, an opaque green pixel.
  std::string row{'\0', char(rgb & 0xFF), char((rgb >> 8) & 0xFF), char((rgb >> 16) & 0xFF), char(alpha)};
  return TPngBuilder().Header(1, 1, 8, 6).Data(row).End();
}

// The main window read from its description on the fake platform (nothing of its start-up runs).
class InstallerSkinTest : public TDownloaderWindowTest {
 protected:
  // The trailing backslash lets file names be appended directly.
  std::string SkinFolder() { return Form().ExecutableFolder() + "InstallerSkin\\"; }
  void AddSkinFile(const std::string& name, const std::string& bytes) {
    Files().AddFile(SkinFolder() + name, bytes);
  }

  TPersistent& Object(const std::string& target, std::string& path) {
    // The control name ends at the first dot, so the rest of the path may itself contain dots and
    // indices.
    const size_t dot = target.find('.');
    path = target.substr(dot + 1);
    TComponent* control = Form().FindComponent(target.substr(0, dot));
    // Throwing an exception that names the full target makes a misspelt table entry fail the test
    // visibly.
    if (!control) throw std::logic_error("no control " + target);
    return *control;
  }
  // The sub-object a "Control.Path" names (a font, a picture).
  template <class T>
  T& Sub(const std::string& target) {
    std::string path;
    TPersistent& object = Object(target, path);
    TPropertyTarget found;
    // Only a path that ends on an object-valued property is accepted; the reference dynamic_cast
    // then throws std::bad_cast if that object is not a T.
    if (!ResolvePropertyPath(object, path, found) || !found.Property->Object) throw std::logic_error(target);
    return dynamic_cast<T&>(*found.Property->Object(*found.Object));
  }
  uint32_t ColorAt(const std::string& target) {
    // Removing the six characters of ".Color" leaves the font path, e.g. "lbl_Option.Font.Color"
    // becomes "lbl_Option.Font"; any other target is read as the control's own Color.
    if (target.ends_with(".Font.Color")) return Sub<TRdFont>(target.substr(0, target.size() - 6)).Color();
    std::string path;
    return dynamic_cast<TControl&>(Object(target, path)).Color();
  }
  void SetColorAt(const std::string& target, uint32_t color) {
    std::string path;
    TPersistent& object = Object(target, path);
    ASSERT_TRUE(SetPropertyValue(object, path, TFormValue::Integer(color))) << target;
  }
  // Gives every colour target a value that no rule sets.
  void PaintAllColors(uint32_t color) {
    // Targets that share a key are each painted on their own, so none of them can keep the value
    // through another.
    for (const TColorTarget& t : kColorTargets) SetColorAt(t.Target, color);
  }
  // Red, green, blue of the picture's top-left pixel as 0xBBGGRR; ~0 for an empty picture.
  // Every picture of the table as the description left it.
  std::map<std::string, uint32_t> StoredPixels() {
    // The untouched pictures are also recorded, so a test can check that they kept the described
    // image.
    std::map<std::string, uint32_t> out;
    for (const auto& [file, targets] : kPictureFiles)
      for (const std::string& target : targets) out[target] = PixelOf(target);
    for (const char* target : kUntouchedPictures) out[target] = PixelOf(target);
    return out;
  }
  uint32_t PixelOf(const std::string& target) {
    const TBitmap& bitmap = Sub<TPicture>(target).Bitmap();
    // ~0u can never equal a 24-bit colour, so an empty picture can never match a colour that was
    // loaded.
    if (bitmap.Width() == 0) return ~0u;
    const TPixel p = bitmap.Row(0)[0];
    // Red goes in the lowest byte, the same order Png takes, so a file built with Png(c) reads
    // back as c; for example, Png(0x203040) reads back as 0x203040.
    return PixelR(p) | (PixelG(p) << 8) | (PixelB(p) << 16);
  }
  const std::vector<std::string>& DebugLines() { return FFake->FakeDebug().Lines(); }
};

TEST_F(InstallerSkinTest, AnEmptyOrMissingFolderChangesNothing) {
  const std::map<std::string, uint32_t> stored = StoredPixels();
  // The first pass has no folder, the second an empty one; each pass repaints and resets the
  // bounds, so both start from the same state.
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "empty folder" : "no folder");
    if (folder) Files().ForceFolders(SkinFolder());
    PaintAllColors(0x010203);
    Form().SetBounds(0, 0, 640, 390);
    Form().FormShow();
    for (const TColorTarget& t : kColorTargets) EXPECT_EQ(ColorAt(t.Target), 0x010203u) << t.Target;
    EXPECT_EQ(Form().Width(), 640);
    EXPECT_EQ(Form().Height(), 390);
    for (const auto& [file, targets] : kPictureFiles)
      for (const std::string& target : targets) EXPECT_EQ(PixelOf(target), stored.at(target)) << target;
  }
}

// Color.ini with and without its section: every colour from its key, or the key's default.
TEST_F(InstallerSkinTest, ColorIniSetsEveryKeyOrItsDefault) {
  std::map<std::string, uint32_t> values;
  // Width and Height also come from [Public]; they resize the form to 700 x 420.
  std::string section = "[Public]\r\nWidth=700\r\nHeight=420\r\n";
  for (const TColorTarget& t : kColorTargets) {
    // A key shared by several targets is written only once, with one value.
    if (values.count(t.Key)) continue;
    // Since C++17, the right side of an assignment is evaluated before the left side inserts, so
    // the first key, bg_color, gets 0x100000 and the second, lbl_License_Color, gets 0x110101.
    values[t.Key] = 0x100000 + uint32_t(values.size()) * 0x010101;
    section += std::string(t.Key) + "=" + std::to_string(values[t.Key]) + "\r\n";
  }
  const struct {
    const char* Label;
    std::string Ini;
    bool Defaults;
  } cases[] = {
      {"no Public section", "[Other]\r\nbg_color=255\r\nWidth=700\r\n", true},
      {"every key", section, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    AddSkinFile("Color.ini", c.Ini);
    PaintAllColors(0x010203);
    Form().SetBounds(0, 0, 640, 390);
    Form().FormShow();
    for (const TColorTarget& t : kColorTargets)
      EXPECT_EQ(ColorAt(t.Target), c.Defaults ? t.Default : values[t.Key]) << t.Target;
    EXPECT_EQ(Form().Width(), c.Defaults ? 640 : 700);
    EXPECT_EQ(Form().Height(), c.Defaults ? 390 : 420);
  }
}

TEST_F(InstallerSkinTest, EachPictureFileLandsInItsPicturesOnly) {
  const std::map<std::string, uint32_t> stored = StoredPixels();
  std::map<std::string, uint32_t> colors;
  for (const auto& [file, targets] : kPictureFiles) {
    // Each file gets its own colour, numbered in the map's alphabetical order; the first,
    // background.png, gets 0x203040 and each later file adds 0x000103.
    colors[file] = 0x203040 + uint32_t(colors.size()) * 0x000103;
    AddSkinFile(file, Png(colors[file]));
  }
  Form().FormShow();
  for (const auto& [file, targets] : kPictureFiles)
    for (const std::string& target : targets)
      EXPECT_EQ(PixelOf(target), colors[file]) << file << " -> " << target;
  for (const char* target : kUntouchedPictures) EXPECT_EQ(PixelOf(target), stored.at(target)) << target;
}

// Only regular files count; a file that does not load leaves the picture as it was.
TEST_F(InstallerSkinTest, UnusableFilesLeaveThePictures) {
  const std::map<std::string, uint32_t> stored = StoredPixels();
  // A known picture for ImageNormal, so the test can show that an unreadable file leaves it in
  // place; pixel (1, 2, 3) reads back as 0x030201.
  Sub<TPicture>("btnClose.ImageNormal").SetBitmap(TBitmap(1, 1, MakePixel(1, 2, 3, 255)));
  AddSkinFile("btn_form_close_normal.png", "not a png");
  AddSkinFile("btn_form_close_over.png", Png(0x00FF00));
  // The reparse-point attribute marks the file as a link, so the skin must not load it even though
  // its bytes are a valid PNG.
  Files().SetRawAttributes(SkinFolder() + "btn_form_close_over.png", faArchive | faReparsePoint);  // a link
  AddSkinFile("Color.ini", "[Public]\r\nbg_color=255\r\n");
  // Color.ini marked as a link is skipped too, so PageTab_Main keeps the colour painted below
  // instead of red.
  Files().SetRawAttributes(SkinFolder() + "Color.ini", faArchive | faReparsePoint);
  // A folder that carries a picture file's name is not a regular file, even when a valid PNG sits
  // inside it.
  Files().ForceFolders(SkinFolder() + "btn_form_close_press.png");
  AddSkinFile("btn_form_close_press.png\\x.png", Png(0x00FF00));
  Form().SetBounds(0, 0, 640, 390);
  Ctl<TControl>("PageTab_Main").SetColor(0x010203);

  Form().FormShow();
  EXPECT_EQ(PixelOf("btnClose.ImageNormal"), 0x030201u);
  EXPECT_EQ(PixelOf("btnClose.ImageOver"), stored.at("btnClose.ImageOver"));
  EXPECT_EQ(PixelOf("btnClose.ImageDown"), stored.at("btnClose.ImageDown"));
  EXPECT_EQ(ColorAt("PageTab_Main.Color"), 0x010203u);
  const auto& lines = DebugLines();
  // The failed load of the unreadable file is logged exactly once.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.starts_with("InstallerSkin: btnClose.ImageNormal keeps its picture: ");
                          }),
            1);
}

// Shown on a screen, the window draws its pages in the skin's colour and its pictures.
TEST_F(InstallerSkinTest, TheShownWindowDrawsTheSkin) {
  // The previous window system is kept so that it can be restored before any assertion can end the
  // test.
  std::unique_ptr<TWindowSystem> previous =
      TWindowSystem::Install(std::make_unique<THeadlessWindowSystem>(FLoop));
  AddSkinFile("Color.ini", "[Public]\r\nbg_color=255\r\n");  // red, as 0x00BBGGRR
  AddSkinFile("qmr_icon.png", Png(0x00C000));
  // Clear backgrounds, so that the page's colour shows through them.
  AddSkinFile("background.png", Png(0, 0));
  AddSkinFile("content_bg_default.png", Png(0, 0));
  Form().Show();
  FLoop.ProcessPendingMessages();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // The frame is grabbed only if the form has a native window; otherwise grabbed stays false and
  // the assertion below fails.
  const bool grabbed = Form().NativeWindow() && Form().NativeWindow()->GrabFrame(rgba, width, height);
  // The window goes before the screen it lives on.
  FController.reset();
  FLoop.ProcessPendingMessages();
  TWindowSystem::Install(std::move(previous));
  // Asserted only after the window system has been restored, so a failed grab cannot leave the
  // headless system in place for later tests.
  ASSERT_TRUE(grabbed);
  auto pixel = [&](int x, int y) {
    // The frame is row-major RGBA, four bytes per pixel, so pixel (x, y) starts at byte (y * width
    // + x) * 4.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Two points far apart on the main page both show opaque red from bg_color=255, so the whole
  // page took the colour.
  EXPECT_EQ(pixel(10, 60), (std::vector<int>{255, 0, 0, 255})) << "the main page";
  EXPECT_EQ(pixel(width - 10, height - 10), (std::vector<int>{255, 0, 0, 255})) << "the main page";
  EXPECT_EQ(pixel(22, 20), (std::vector<int>{0, 0xC0, 0, 255})) << "the title icon";
}

}  // namespace
