/*
 * Loads the installer's three built-in window descriptions from resources into plain forms and
 * checks them against fixed expectations. It checks the main window's controls, classes and pages,
 * the two notice dialogs' positions, sizes and visibility, and that writing a form and reading it
 * back loses nothing. It also checks that the Finished page's check box cuts its caption with an
 * ellipsis when narrowed. Every test goes through the shared helpers: Load turns reader warnings
 * into failures, Find reports a missing or wrongly typed component without stopping the test, and
 * PageOf names the page a control sits on.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/FormWriter.h"

namespace {

// The three built-in window descriptions, each loaded into a plain form.
class WindowDescriptionTest : public ::testing::Test {
 protected:
  // Returns an owning pointer to a form even when the resource is empty or the reader warned, so a
  // test keeps running and can report every difference rather than only the first.
  static std::unique_ptr<TRdForm> Load(const char* resource) {
    auto form = std::make_unique<TRdForm>();
    std::string_view text = FindResource(resource);
    // Non-fatal on purpose: an empty text still goes to the reader, and the warnings it gives show
    // up below.
    EXPECT_FALSE(text.empty()) << resource;
    TFormReadReport report = TFormReader::ReadRoot(*form, text);
    // Each warning becomes its own failure, tagged with the resource name, so one bad property
    // does not hide another.
    for (const std::string& w : report.Warnings) ADD_FAILURE() << resource << ": " << w;
    return form;
  }
  // Returns null when the component is missing or has another class, after recording a failure, so
  // loops can skip it with a null check and move on.
  template <class T>
  static T* Find(TRdForm& form, const char* name) {
    TComponent* c = form.FindComponent(name);
    EXPECT_TRUE(c) << name << " is missing";
    T* typed = dynamic_cast<T*>(c);
    // Passes when c is null, so a missing component is reported once by the check above, not
    // twice. The message, with its c->ClassName() call, is only built when the check fails, and c
    // is then never null.
    EXPECT_TRUE(!c || typed) << name << " is a " << c->ClassName();
    return typed;
  }
  // The page a control is on: the nearest TPageTab above it; "all" when none.
  static std::string PageOf(const TControl& c) {
    // Climbs the whole parent chain, so a control nested at any depth under a page still reports
    // that page. A control whose chain reaches the form without meeting a TPageTab falls through
    // to "all".
    for (TControl* p = c.Parent(); p; p = p->Parent())
      if (dynamic_cast<TPageTab*>(p)) return p->Name();
    return "all";
  }
};

TEST_F(WindowDescriptionTest, MainWindowHasEveryControlOnItsPage) {
  auto form = Load("TfrmQVBDownloader");
  // The form's Name is the resource key without its leading "T".
  EXPECT_EQ(form->Name(), "frmQVBDownloader");
  EXPECT_EQ(form->ClientWidth(), 640);
  EXPECT_EQ(form->ClientHeight(), 390);
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_EQ(form->Color(), clBlack);
  EXPECT_TRUE(form->AlphaBlend());
  EXPECT_EQ(form->Position(), poScreenCenter);
  EXPECT_EQ(form->Font().Name(), "Roboto");
  EXPECT_EQ(form->Caption(), "Quenvo VPN Browser");

  struct TRow {
    const char* Name;
    const char* Class;
    const char* Page;
  };
  // Class is compared as the exact ClassName string, so a subclass fails. Page is what PageOf
  // returns, with "all" for controls that belong to no page.
  const TRow rows[] = {
      {"lbl_Title", "TLabel", "all"},
      {"imgTitle", "TImage", "all"},
      {"lblCaption", "TLabel", "all"},
      {"btnMin", "TRdImageButton", "all"},
      {"btnClose", "TRdImageButton", "all"},
      {"Cbx_Language", "TRdComboBox", "all"},
      {"PageNoteInstall", "TPageNote", "all"},
      {"img_back", "TImage", "all"},
      {"SubBg", "TImage", "PageTab_Main"},
      {"lbl_MainpgTitle", "TLabel", "PageTab_Main"},
      {"lbl_AgreenInstall", "TRdImageButton", "PageTab_Main"},
      {"lbl_Option", "TLabel", "PageTab_Main"},
      {"InstallLicense", "TRdHtmLabel", "PageTab_Main"},
      {"Rdbtn_MainpgVer", "TRdImageButton", "PageTab_Main"},
      {"Image_Optionbg", "TImage", "PageTab_InstallOption"},
      {"lbl_OptionTitle", "TLabel", "PageTab_InstallOption"},
      {"lbl_ChoosePath", "TLabel", "PageTab_InstallOption"},
      {"edtPath", "TRdEdit", "PageTab_InstallOption"},
      {"btnBroswe", "TRdImageButton", "PageTab_InstallOption"},
      {"cbxCreateIcon", "TRdImageButton", "PageTab_InstallOption"},
      {"cbxTaskbar", "TRdImageButton", "PageTab_InstallOption"},
      {"cbxBookmark", "TCheckBox", "PageTab_InstallOption"},
      {"btnOptionInstall", "TRdImageButton", "PageTab_InstallOption"},
      {"lbl_OptionpgBack", "TLabel", "PageTab_InstallOption"},
      {"Image_DownloadBg", "TImage", "PageTab_Download"},
      {"lbl_DownloadpgTitle", "TLabel", "PageTab_Download"},
      {"Label_Cap_DP", "TLabel", "PageTab_Download"},
      {"imgProgress_DP", "TRdProgressBar", "PageTab_Download"},
      {"lblDownloadpgInstalling", "TLabel", "PageTab_Download"},
      {"Label_Initializing_DP", "TLabel", "PageTab_Download"},
      {"Label_DownloadSize_DP", "TLabel", "PageTab_Download"},
      {"Label_DownloadTotalSize_DP", "TLabel", "PageTab_Download"},
      {"lbl_DownloadpgCancel", "TRdLabel", "PageTab_Download"},
      {"img_Install_bg", "TImage", "PageTab_Install"},
      {"lbl_Installing", "TLabel", "PageTab_Install"},
      {"lbl_Download", "TLabel", "PageTab_Install"},
      {"lbl_DownloadedSize", "TLabel", "PageTab_Install"},
      {"imgProgress", "TRdProgressBar", "PageTab_Install"},
      {"ImgBtnProgress", "TRdImageButton", "PageTab_Install"},
      {"lbl_Back", "TLabel", "PageTab_Install"},
      {"Image_FinishedBg", "TImage", "PageTab_Finished"},
      {"lbl_FinishpgTitle", "TLabel", "PageTab_Finished"},
      {"lbl_FinishpgDes", "TLabel", "PageTab_Finished"},
      {"btnFinished", "TRdImageButton", "PageTab_Finished"},
      {"Rdbtn_FinishpgSetDefault", "TRdImageButton", "PageTab_Finished"},
      {"Rdbtn_FinishpgClose", "TRdImageButton", "PageTab_Finished"},
      {"Rdbtn_FinishpgFeedback", "TRdImageButton", "PageTab_Finished"},
      {"Label_Cap_PP", "TLabel", "PageTab_Proxy"},
      {"ImgBtn_Host_PP", "TRdImageButton", "PageTab_Proxy"},
      {"ImgBtn_Port_PP", "TRdImageButton", "PageTab_Proxy"},
      {"ImgBtn_UserName_PP", "TRdImageButton", "PageTab_Proxy"},
      {"ImgBtn_Pwd_PP", "TRdImageButton", "PageTab_Proxy"},
      {"edtHost", "TEdit", "PageTab_Proxy"},
      {"edtPort", "TEdit", "PageTab_Proxy"},
      {"edtUserName", "TEdit", "PageTab_Proxy"},
      {"edtPwd", "TEdit", "PageTab_Proxy"},
      {"btnProxy", "TRdImageButton", "PageTab_Proxy"},
      {"btnCancel", "TRdImageButton", "PageTab_Proxy"},
  };
  for (const TRow& r : rows) {
    auto* c = Find<TControl>(*form, r.Name);
    // Find has already recorded the missing control; skipping avoids dereferencing null and lets
    // the remaining rows still be checked.
    if (!c) continue;
    EXPECT_EQ(c->ClassName(), r.Class) << r.Name;
    EXPECT_EQ(PageOf(*c), r.Page) << r.Name;
  }
  // These components have no parent page, so they are looked up as TComponent and checked by class
  // only.
  for (const auto& [name, cls] :
       std::vector<std::pair<const char*, const char*>>{{"Timer_InstallProgress", "TRdTimer"},
                                                        {"Tray", "TCCTrayIcon"},
                                                        {"MadExceptionHandler1", "TMadExceptionHandler"},
                                                        {"RdFormSkinMain", "TRdFormSkin"}}) {
    auto* c = Find<TComponent>(*form, name);
    if (c) EXPECT_EQ(c->ClassName(), cls) << name;
  }

  // The six pages in their order, the Main page showing.
  auto* note = Find<TPageNote>(*form, "PageNoteInstall");
  // Fatal, because the page checks below dereference note.
  ASSERT_TRUE(note);
  const char* pages[] = {"PageTab_Main",    "PageTab_InstallOption", "PageTab_Download",
                         "PageTab_Install", "PageTab_Finished",      "PageTab_Proxy"};
  // Fatal before indexing Page(0) to Page(5), so a shorter list stops here instead of reading past
  // its end.
  ASSERT_EQ(note->TabCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(note->Page(i)->Name(), pages[i]);
  EXPECT_EQ(note->TabIndex(), 0);
  // Only page 0, the Main page, may be visible: i == 0 is true for it alone.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(note->Page(i)->Visible(), i == 0) << pages[i];

  // The states and texts the run relies on.
  EXPECT_FALSE(Find<TControl>(*form, "lblCaption")->Visible());
  EXPECT_EQ(Find<TControl>(*form, "lblCaption")->Caption(), "Quenvo VPN Browser Installer");
  EXPECT_FALSE(Find<TControl>(*form, "Cbx_Language")->Visible());
  EXPECT_EQ(Find<TControl>(*form, "btnMin")->Hint(), "Minimize");
  EXPECT_EQ(Find<TControl>(*form, "btnClose")->Hint(), "Close");
  EXPECT_EQ(Find<TControl>(*form, "lbl_AgreenInstall")->Caption(), "Install Now");
  EXPECT_EQ(Find<TControl>(*form, "lbl_Option")->Caption(), "Customize...");
  // Style is a bit set; only the underline bit is tested, so other styles may be present alongside
  // it.
  EXPECT_TRUE(Find<TControl>(*form, "lbl_Option")->Font().Style() & fsUnderline);
  auto* createIcon = Find<TRdImageButton>(*form, "cbxCreateIcon");
  // cbxCreateIcon is an image button drawing its own check box, so both the box and its checked
  // state are read from TRdImageButton.
  EXPECT_TRUE(createIcon->ShowCheckBox() && createIcon->Checked());
  auto* taskbar = Find<TRdImageButton>(*form, "cbxTaskbar");
  EXPECT_TRUE(taskbar->ShowCheckBox() && taskbar->Checked() && !taskbar->Visible());
  auto* bookmark = Find<TCheckBox>(*form, "cbxBookmark");
  EXPECT_TRUE(!bookmark->Visible() && !bookmark->Checked());
  auto* license = Find<TRdHtmLabel>(*form, "InstallLicense");
  // Fatal before Link(0) and Link(1) are dereferenced.
  ASSERT_EQ(license->LinkItems().Count(), 2);
  EXPECT_EQ(license->Link(0)->Name(), "EULA");
  EXPECT_EQ(license->Link(1)->Name(), "Privacy Policy");
  // The text must match exactly, including the space before the trailing newline.
  EXPECT_EQ(license->PlainText(),
            "By installing or using this product, you agree to its EULA & Privacy Policy \n");
  EXPECT_EQ(Find<TRdProgressBar>(*form, "imgProgress_DP")->Max(), 10000);
  EXPECT_EQ(Find<TRdProgressBar>(*form, "imgProgress_DP")->Width(), 420);
  // Showing, unlike Visible, also depends on the parents. These edits sit on PageTab_Proxy, which
  // is not the showing page, so they fail Showing whatever their own Visible says.
  for (const char* edit : {"edtHost", "edtPort", "edtUserName", "edtPwd"})
    EXPECT_FALSE(Find<TControl>(*form, edit)->Showing()) << edit;
  EXPECT_EQ(Find<TEdit>(*form, "edtPort")->Text(), "80");
  auto* timer = Find<TRdTimer>(*form, "Timer_InstallProgress");
  EXPECT_EQ(timer->Interval(), 100);
  EXPECT_FALSE(timer->Enabled());
  auto* tray = Find<TCCTrayIcon>(*form, "Tray");
  EXPECT_FALSE(tray->Enabled());
  EXPECT_FALSE(tray->FHideOnMinimize);
  EXPECT_EQ(tray->FRestoreOn, TCCTrayIcon::ticNone);
  // Compares object identity: the tray must point at the very component the form finds under that
  // name.
  EXPECT_EQ(tray->IconList(), form->FindComponent("ImageNote_TrayIcon"));
  EXPECT_EQ(tray->PopupMenu(), form->FindComponent("popMenu"));
  for (const char* hidden : {"Rdbtn_FinishpgClose", "Rdbtn_FinishpgFeedback"})
    EXPECT_FALSE(Find<TControl>(*form, hidden)->Visible()) << hidden;
}

TEST_F(WindowDescriptionTest, NoticeWindowsHaveTheirControlsInPlace) {
  struct TRow {
    const char* Window;
    const char* Name;
    const char* Class;
    int Left, Top, Width, Height;  // -1: not fixed
    bool Visible;
  };
  // Rows name their window because the same control name, such as lblStatusDes or ButtonOK,
  // appears in both dialogs with different bounds.
  const TRow rows[] = {
      {"TForm_Notice", "Imagebg", "TRdImageButton", 0, 0, 324, 152, true},
      {"TForm_Notice", "Imgborder", "TRdStretchImage", 0, 0, 324, 152, true},
      {"TForm_Notice", "ImageNoteStatus", "TRdImageNote", 16, 22, 30, 30, true},
      {"TForm_Notice", "lblStatusDes", "TRdLabel", 61, 22, 255, -1, true},
      {"TForm_Notice", "ButtonOK", "TRdImageButton", 235, 104, 73, 32, false},
      {"TForm_Notice", "ButtonYes", "TRdImageButton", 154, 104, 73, 32, false},
      {"TForm_Notice", "ButtonNO", "TRdImageButton", 235, 104, 73, 32, false},
      {"TForm_Notice", "Btn_Close", "TRdImageButton", 287, 1, -1, -1, false},
      {"TFormSysNotice", "RdPanel_Main", "TRdPanel", 0, 0, 344, 172, true},
      {"TFormSysNotice", "RdBtn_BorderBg", "TRdImageButton", 0, 0, 344, 172, true},
      {"TFormSysNotice", "Rdbtn_HeadBg", "TRdImageButton", 10, 10, 324, 30, true},
      {"TFormSysNotice", "lbl_Title", "TRdLabel", 20, 17, -1, -1, true},
      {"TFormSysNotice", "lblStatusDes", "TRdLabel", 26, 53, 292, -1, true},
      {"TFormSysNotice", "Image_Move", "TRdImage", 10, 10, 324, 152, true},
      {"TFormSysNotice", "ButtonOK", "TRdImageButton", 245, 114, 73, 32, true},
      {"TFormSysNotice", "Btn_Close", "TRdImageButton", 309, 15, 20, 20, true},
  };
  auto notice = Load("TForm_Notice");
  auto sys = Load("TFormSysNotice");
  for (const TRow& r : rows) {
    // Any Window other than "TForm_Notice" selects the system notice form.
    TRdForm& form = std::string(r.Window) == "TForm_Notice" ? *notice : *sys;
    auto* c = Find<TControl>(form, r.Name);
    if (!c) continue;
    EXPECT_EQ(c->ClassName(), r.Class) << r.Name;
    EXPECT_EQ(c->Left(), r.Left) << r.Name;
    EXPECT_EQ(c->Top(), r.Top) << r.Name;
    // A negative width or height in a row skips that check, leaving sizes that the label lays out
    // itself unfixed.
    if (r.Width >= 0) EXPECT_EQ(c->Width(), r.Width) << r.Name;
    if (r.Height >= 0) EXPECT_EQ(c->Height(), r.Height) << r.Name;
    EXPECT_EQ(c->Visible(), r.Visible) << r.Name;
    // In the system notice every listed control except the panel must be a direct child of
    // RdPanel_Main. The form's Name is again the resource key without its "T".
    if (form.Name() == "FormSysNotice" && std::string(r.Name) != "RdPanel_Main")
      EXPECT_EQ(c->Parent(), form.FindComponent("RdPanel_Main")) << r.Name;
  }
  EXPECT_EQ(notice->Name(), "Form_Notice");
  EXPECT_EQ(notice->ClientWidth(), 324);
  EXPECT_EQ(notice->ClientHeight(), 152);
  EXPECT_EQ(notice->Color(), 3615788u);
  EXPECT_EQ(notice->Left(), 0);
  EXPECT_EQ(notice->Top(), 0);
  auto* status = Find<TRdImageNote>(*notice, "ImageNoteStatus");
  ASSERT_EQ(status->Items().Count(), 2);
  EXPECT_EQ(status->ImageIndex(), 1);
  // The stored picture's width matches the control's 30-pixel width in the rows above.
  EXPECT_EQ(status->Picture().Width(), 30) << "the stored picture shows";
  auto* text = Find<TRdLabel>(*notice, "lblStatusDes");
  EXPECT_EQ(text->Font().Height(), -14);
  EXPECT_EQ(text->Font().Color(), 14863307u);
  EXPECT_TRUE(text->WordWrap() && text->FAutoShowHint && text->FEllipsisPosition == epEndEllipsis);
  EXPECT_EQ(Find<TRdImageButton>(*notice, "Btn_Close")->AllSkin().SkinClass(), "btn_close");
  EXPECT_EQ(Find<TRdImageButton>(*notice, "Imagebg")->ImageNormal().Text(),
            "imgname=images/smallwindow_bg.png");

  EXPECT_EQ(sys->ClientWidth(), 344);
  EXPECT_EQ(sys->ClientHeight(), 172);
  EXPECT_EQ(sys->FormStyle(), fsStayOnTop);
  EXPECT_FALSE(sys->Scaled());
  EXPECT_EQ(Find<TControl>(*sys, "Btn_Close")->Hint(), "Close");
  // This label's height is left out of the rows (-1), so it is only bounded here.
  EXPECT_LE(Find<TControl>(*sys, "lblStatusDes")->Height(), 60);
  EXPECT_EQ(Find<TRdLabel>(*sys, "lbl_Title")->Font().Color(), clWhite);
}

// Write then read then write again must reach a fixed point: the second text equals the first, and
// the component count is kept.
TEST_F(WindowDescriptionTest, DescriptionsWriteBackWithoutLoss) {
  for (const char* resource : {"TfrmQVBDownloader", "TForm_Notice", "TFormSysNotice"}) {
    auto first = Load(resource);
    std::string written = TFormWriter::Write(*first);
    TRdForm second;
    TFormReadReport report = TFormReader::ReadRoot(second, written);
    // The message, and so front(), is only evaluated when the check fails, that is when the list
    // is not empty.
    EXPECT_TRUE(report.Warnings.empty()) << resource << ": " << report.Warnings.front();
    EXPECT_EQ(TFormWriter::Write(second), written) << resource;
    EXPECT_EQ(second.ComponentCount(), first->ComponentCount()) << resource;
  }
}

// Narrows the Finished page's check box from its described 300 pixels to 240 and checks the
// caption is cut at its end with "...".
TEST_F(WindowDescriptionTest, TheFinishedPagesDefaultBrowserCaptionIsCutWithAnEllipsisWhenNarrowed) {
  auto form = Load("TfrmQVBDownloader");
  auto* box = Find<TRdImageButton>(*form, "Rdbtn_FinishpgSetDefault");
  ASSERT_TRUE(box);
  // The described width shows the caption whole; narrowed, the caption is cut at its end.
  EXPECT_EQ(box->Width(), 300);
  box->SetWidth(240);
  // Measure runs after SetWidth so that CaptionLayout reflects the new 240-pixel width and not the
  // stored layout.
  box->Measure();
  const TTextLayout layout = box->CaptionLayout();
  // Fatal, because the checks below read the first line only and assume the cut happens inside one
  // line, not by wrapping.
  ASSERT_EQ(layout.Lines().size(), 1u);
  const std::string shown = layout.Lines()[0].Text;
  const std::string caption = box->Caption();
  ASSERT_EQ(caption, "Make Quenvo VPN Browser as your default browser");
  // More than three characters means at least one caption character stands before the "..." suffix
  // that is split off below.
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  // kept is the shown text without its ellipsis; it must be a strict prefix of the caption.
  const std::string kept = shown.substr(0, shown.size() - 3);
  EXPECT_LT(kept.size(), caption.size());
  EXPECT_EQ(caption.substr(0, kept.size()), kept);
  EXPECT_TRUE(box->FoundTextEllipsis());
  EXPECT_EQ(box->FoundTextDrawLine(), 1);
  // Clear of the check box at the left (TextOffset 20) and inside the 240 pixels; one more
  // character would not have fitted.
  const int room = 240 - 20;
  EXPECT_GE(layout.Bounds().Left, 20);
  EXPECT_LE(layout.Bounds().Right, 240);
  // Proves the cut is as late as it can be: if kept held 30 characters, the first 31 characters
  // plus "..." must measure wider than 220 pixels.
  EXPECT_GT(TTextLayout::TextWidth(layout.Font(), caption.substr(0, kept.size() + 1) + "..."), room);
}

}  // namespace
