/*
 * Checks the installer's built-in pictures, its window descriptions and the skin packages built
 * beside the program. The first test decodes every embedded PNG against the BuiltInPictures table
 * and requires the table and the embedded PNGs to match name for name. The second loads each
 * window in Windows and requires every picture file name in the description text to be in that
 * table, and each listed control picture to match its control's size. The third lists the packages
 * through Qvbtool and reads the notice images through a TSkinRegistry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/Resources.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/rdcontrol/skin/SkinFixture.h"

namespace {

// A width and height with a defaulted ==, so EXPECT_EQ can compare a decoded size with an expected
// one; the operator<< below prints it as "640x390" in failure messages.
struct TSize {
  int Width, Height;
  bool operator==(const TSize&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSize& s) {
  return out << s.Width << "x" << s.Height;
}

// The decoded size of PNG bytes; 0x0 with the reason in error when they do not decode.
TSize PngSize(std::string_view bytes, std::string* error) {
  TPngImage png;
  // A failed decode gives 0x0, which matches no table entry, so the comparison fails and the error
  // text is printed with it.
  if (!png.LoadFromBytes(bytes, error)) return {0, 0};
  return {png.Width(), png.Height()};
}

// Resource names of the window descriptions; the second test scans their text and loads each one
// as a form.
const char* const Windows[] = {"TfrmQVBDownloader", "TForm_Notice", "TFormSysNotice"};

// Every built-in picture and the size its control draws it at. Buttons hold three faces of one
// size; the install buttons keep their 63-pixel side caps and 16-pixel top and bottom caps inside
// the picture; the progress bar's pictures are the bar's size with 4-pixel side caps.
const std::map<std::string, TSize> BuiltInPictures = {
    {"background.png", {640, 390}},
    {"qmr_icon.png", {20, 20}},
    {"tray_icon.png", {16, 16}},
    {"main_logo.png", {80, 80}},
    {"form_shadow.png", {48, 48}},
    {"btn_form_minmize_normal.png", {24, 24}},
    {"btn_form_minmize_over.png", {24, 24}},
    {"btn_form_minmize_press.png", {24, 24}},
    {"btn_form_close_normal.png", {24, 24}},
    {"btn_form_close_over.png", {24, 24}},
    {"btn_form_close_press.png", {24, 24}},
    {"language_normal.png", {108, 22}},
    {"language_over.png", {108, 22}},
    {"language_press.png", {108, 22}},
    {"scrollbarver_bar_normal.png", {6, 30}},
    {"content_bg_default.png", {640, 350}},
    {"content_bg_download.png", {640, 350}},
    {"content_bg_installing.png", {640, 350}},
    {"btn_install_normal.png", {200, 46}},
    {"btn_Install_Over.png", {200, 46}},
    {"btn_Install_Press.png", {200, 46}},
    {"btnmin_install_normal.png", {140, 40}},
    {"btnmin_install_over.png", {140, 40}},
    {"btnmin_install_press.png", {140, 40}},
    {"btn_subscribe_normal.png", {90, 32}},
    {"btn_subscribe_over.png", {90, 32}},
    {"btn_subscribe_press.png", {90, 32}},
    {"btn_dialog_normal.png", {110, 36}},
    {"btn_dialog_over.png", {110, 36}},
    {"btn_dialog_press.png", {110, 36}},
    {"checkbox_unchecked.png", {16, 16}},
    {"checkbox_unchecked_over.png", {16, 16}},
    {"checkbox_checked.png", {16, 16}},
    {"checkbox_checked_over.png", {16, 16}},
    {"edit_path_normal.png", {460, 32}},
    {"edit_path_over.png", {460, 32}},
    {"edit_path_focus.png", {460, 32}},
    {"edit_frame.png", {300, 30}},
    {"edit_frame_short.png", {120, 30}},
    {"loading_bar.png", {420, 12}},
    {"loading_bar_bg.png", {420, 12}},
    {"progress_frame.png", {440, 32}},
    {"notice_frame.png", {324, 152}},
    {"notice_warning.png", {30, 30}},
    {"notice_question.png", {30, 30}},
    {"btn_notice_normal.png", {73, 32}},
    {"btn_notice_over.png", {73, 32}},
    {"btn_notice_press.png", {73, 32}},
    {"sysnotice_frame.png", {344, 172}},
    {"sysnotice_head.png", {324, 30}},
    {"btn_sysnotice_close_normal.png", {20, 20}},
    {"btn_sysnotice_close_over.png", {20, 20}},
    {"btn_sysnotice_close_press.png", {20, 20}},
};

// The check runs both ways: each table entry is erased from the set of embedded PNG names as it is
// checked, so a table name not embedded fails at the erase, and an embedded PNG missing from the
// table is left over and fails at the end.
TEST(ArtworkTest, EveryBuiltInPictureDecodesAtItsSize) {
  std::set<std::string> embedded;
  for (const std::string& name : ResourceNames())
    if (TPicture::GraphicClassForFile(name) == TPicture::TGraphicClass::Png) embedded.insert(name);
  for (const auto& [name, size] : BuiltInPictures) {
    std::string error;
    EXPECT_EQ(PngSize(FindResource(name), &error), size) << name << " " << error;
    // erase returns the number of names removed, 0 when the name is not in the set. The match is
    // case sensitive, so "btn_Install_Over.png" must be embedded with exactly that case.
    EXPECT_TRUE(embedded.erase(name)) << name << " is not embedded under that name";
  }
  for (const std::string& name : embedded) ADD_FAILURE() << name << " is embedded but has no size here";
}

// Each reader warning becomes a non-fatal failure, but the form is still returned so the later
// checks can run on it.
std::unique_ptr<TRdForm> LoadWindow(const char* resource) {
  auto form = std::make_unique<TRdForm>();
  TFormReadReport report = TFormReader::ReadRoot(*form, FindResource(resource));
  for (const std::string& w : report.Warnings) ADD_FAILURE() << resource << ": " << w;
  return form;
}

// The picture at a property path of a component ("ImageNormal", "Items[1].Picture").
const TPicture* PictureAt(TComponent& component, const std::string& path) {
  TPropertyTarget target;
  // ".FileName" is appended so the resolved target object is the one owning the file name, the
  // picture itself. The result is null when the path does not resolve or that object is not a
  // TPicture.
  if (!ResolvePropertyPath(component, path + ".FileName", target)) return nullptr;
  return dynamic_cast<const TPicture*>(target.Object);
}

TEST(ArtworkTest, WindowDescriptionsNamePicturesThatFillTheirControls) {
  // Every picture file a description names is built in (a misspelt name would draw nothing).
  const std::string key = "FileName = '";
  for (const char* window : Windows) {
    const std::string text(FindResource(window));
    // Each match starts a search for the closing quote, and the next search begins one past the
    // match. For "FileName = 'tray_icon.png'", begin lands on the 't' and the name is
    // "tray_icon.png".
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const size_t begin = at + key.size();
      const std::string name = text.substr(begin, text.find('\'', begin) - begin);
      EXPECT_TRUE(BuiltInPictures.count(name)) << window << " names " << name;
    }
  }

  // Pictures drawn over their whole control, one picture pixel to one screen pixel.
  struct TRow {
    const char* Window;
    const char* Control;
    const char* Path;
  };
  // One picture property per control, all checked the same way; the table above gives the faces of
  // each button one size.
  const TRow rows[] = {
      {"TfrmQVBDownloader", "img_back", "Picture"},
      {"TfrmQVBDownloader", "imgTitle", "Picture"},
      {"TfrmQVBDownloader", "btnMin", "ImageDown"},
      {"TfrmQVBDownloader", "btnClose", "ImageOver"},
      {"TfrmQVBDownloader", "Cbx_Language", "BackgroundClick"},
      {"TfrmQVBDownloader", "SubBg", "Picture"},
      {"TfrmQVBDownloader", "Rdbtn_MainpgVer", "ImageNormal"},
      {"TfrmQVBDownloader", "lbl_AgreenInstall", "ImageNormal"},
      {"TfrmQVBDownloader", "Image_Optionbg", "Picture"},
      {"TfrmQVBDownloader", "edtPath", "ImageSelected"},
      {"TfrmQVBDownloader", "btnBroswe", "ImageOver"},
      {"TfrmQVBDownloader", "btnOptionInstall", "ImageDown"},
      {"TfrmQVBDownloader", "Image_DownloadBg", "Picture"},
      {"TfrmQVBDownloader", "imgProgress_DP", "ImgBar"},
      {"TfrmQVBDownloader", "imgProgress", "ImgBackground"},
      {"TfrmQVBDownloader", "img_Install_bg", "Picture"},
      {"TfrmQVBDownloader", "ImgBtnProgress", "ImageNormal"},
      {"TfrmQVBDownloader", "Image_FinishedBg", "Picture"},
      {"TfrmQVBDownloader", "btnFinished", "ImageDown"},
      {"TfrmQVBDownloader", "Rdbtn_FinishpgClose", "ImageNormal"},
      {"TfrmQVBDownloader", "ImgBtn_Port_PP", "ImageNormal"},
      {"TfrmQVBDownloader", "ImgBtn_Pwd_PP", "ImageNormal"},
      {"TfrmQVBDownloader", "btnCancel", "ImageOver"},
      {"TfrmQVBDownloader", "ImageNote_TrayIcon", "Items[0].Picture"},
      {"TForm_Notice", "Imgborder", "Picture"},
      {"TForm_Notice", "ImageNoteStatus", "Items[0].Picture"},
      {"TForm_Notice", "ImageNoteStatus", "Items[1].Picture"},
      {"TForm_Notice", "ButtonYes", "ImageDown"},
      {"TFormSysNotice", "RdBtn_BorderBg", "ImageNormal"},
      {"TFormSysNotice", "Rdbtn_HeadBg", "ImageNormal"},
      {"TFormSysNotice", "ButtonOK", "ImageOver"},
      {"TFormSysNotice", "Btn_Close", "ImageDown"},
  };
  std::map<std::string, std::unique_ptr<TRdForm>> forms;
  // Each form is loaded once and shared by all rows, and every row's window is one of these names.
  for (const char* window : Windows) forms[window] = LoadWindow(window);
  for (const TRow& r : rows) {
    auto* control = dynamic_cast<TControl*>(forms[r.Window]->FindComponent(r.Control));
    // These asserts stop the test at the first missing control or picture, since the lines after
    // them dereference it.
    ASSERT_TRUE(control) << r.Control;
    const TPicture* picture = PictureAt(*control, r.Path);
    ASSERT_TRUE(picture) << r.Control << "." << r.Path;
    // The message carries the picture's file name and load error, so a picture that did not load
    // shows why its size is off.
    EXPECT_EQ(TSize(picture->Width(), picture->Height()), TSize(control->Width(), control->Height()))
        << r.Control << "." << r.Path << " (" << picture->FileName() << ") " << picture->LoadError();
  }

  // The pictures that are not the control's size: check marks, the shadow, the scroll bar.
  auto* createIcon = forms["TfrmQVBDownloader"]->FindComponent("cbxCreateIcon");
  // A check box is not sized to its check marks, so these are checked by file name and by the
  // 16-pixel width from the table.
  EXPECT_EQ(PictureAt(*createIcon, "CheckBoxCheckedImage")->FileName(), "checkbox_checked.png");
  EXPECT_EQ(PictureAt(*createIcon, "CheckBoxNormalImage")->Width(), 16);
  for (const char* window : {"TfrmQVBDownloader", "TForm_Notice"}) {
    // The skin component has a different name in each of the two windows.
    TComponent* skin = forms[window]->FindComponent(std::string(window) == "TForm_Notice" ? "RdFormSkinNotice"
                                                                                          : "RdFormSkinMain");
    ASSERT_TRUE(skin) << window;
    // 48 is the width of form_shadow.png in the table.
    EXPECT_EQ(PictureAt(*skin, "PicShadow")->Width(), 48) << window;
  }
  auto* language = forms["TfrmQVBDownloader"]->FindComponent("Cbx_Language");
  // 30 is the height of scrollbarver_bar_normal.png in the table, not the height of the drop-down.
  EXPECT_EQ(PictureAt(*language, "VScrollBar.AllSkinImage.TrackBottom")->Height(), 30);
}

// The skin packages made at build time, in the "skin" folder beside the installer program.
class ArtworkSkinTest : public TSkinFixture {
 protected:
  // QVB_INSTALLER_PATH is the installer program's path; its parent folder joined with "skin" gives
  // the folder holding the .rcc packages.
  const std::string FSkinFolder = std::filesystem::path(QVB_INSTALLER_PATH).parent_path() / "skin";
};

TEST_F(ArtworkSkinTest, SkinPackagesBesideTheProgramHoldTheNoticeImages) {
  const struct {
    std::string Package, Folder, Listing;
  } listings[] = {
      {"public.rcc", "", "main.ini\n"},
      {"black.rcc", "", "images/\nmain.ini\n"},
      {"black.rcc", "images",
       "btn_close_normal.png\nbtn_close_over.png\nbtn_close_press.png\nsmallwindow_bg.png\n"},
  };
  for (const auto& l : listings) {
    // An empty Folder lists the package root. In the expected listings each name sits on its own
    // line, with a trailing slash on a subfolder, as in "images/".
    const std::string args = "list '" + FSkinFolder + "/" + l.Package + "' " + l.Folder;
    // Qvbtool returns 0 on success; its stdout and stderr are read back from the fixture's "out"
    // and "err" files.
    ASSERT_EQ(Qvbtool(args), 0) << args << ": " << ReadBytes(Path("err"));
    EXPECT_EQ(ReadBytes(Path("out")), l.Listing) << args;
  }

  // The notice dialog's pictures read through the registry as the skin style mounts them.
  TSkinRegistry registry;
  registry.SetSkinFolder(FSkinFolder + "/");
  registry.RegisterPackage("public.rcc", true);
  registry.RegisterPackage("black.rcc", false);
  // The expected skin name is "black", from black.rcc, the package registered with false, rather
  // than from public.rcc.
  EXPECT_EQ(registry.SkinName(), "black");
  const std::map<std::string, TSize> images = {{"images/smallwindow_bg.png", {324, 152}},
                                               {"images/btn_close_normal.png", {36, 26}},
                                               {"images/btn_close_over.png", {36, 26}},
                                               {"images/btn_close_press.png", {36, 26}}};
  for (const auto& [path, size] : images) {
    std::string bytes, error;
    // These relative paths are read through the registry, and each image must have the size the
    // notice dialog draws it at.
    ASSERT_TRUE(registry.ReadResource(path, bytes)) << path << ": " << registry.LastError();
    EXPECT_EQ(PngSize(bytes, &error), size) << path << " " << error;
  }
  std::string mainIni;
  // Unlike the relative image paths, main.ini is read with an explicit ":/public/" prefix.
  ASSERT_TRUE(registry.ReadResource(":/public/main.ini", mainIni));
  // The exact newline between the header and "class=color" requires that key to be the first line
  // of the [product] section.
  EXPECT_NE(mainIni.find("[product]\nclass=color\n"), std::string::npos) << mainIni;
}

}  // namespace
