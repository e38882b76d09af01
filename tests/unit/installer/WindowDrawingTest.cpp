// Every page of the installer's windows as a user sees it: each control that shows draws itself
// from its own pictures and texts (no placeholder frame, no picture that failed to load, nothing
// covered by another control), and a click at a clickable control reaches that control through
// the window's own hit testing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/Resources.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/graphics/WindowFrame.h"
#include "public/rdcontrol/persistence/Collection.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

struct TWindowPage {
  const char* Resource;
  const char* Page;  // the main window's page; null for a dialog
};

const TWindowPage WindowPages[] = {
    {"TfrmQVBDownloader", "PageTab_Main"},
    {"TfrmQVBDownloader", "PageTab_InstallOption"},
    {"TfrmQVBDownloader", "PageTab_Download"},
    {"TfrmQVBDownloader", "PageTab_Finished"},
    {"TForm_Notice", nullptr},
    {"TFormSysNotice", nullptr},
};

std::string Label(const TWindowPage& w) {
  return std::string(w.Resource) + (w.Page ? std::string("/") + w.Page : std::string());
}

// Every picture an object holds through its published properties, collections included, with the
// property path that leads to it.
void CollectPictures(TPersistent& object, const std::string& path,
                     std::vector<std::pair<std::string, TPicture*>>& out) {
  for (const TPropInfo* p : object.ClassInfo().Properties()) {
    if (!p->IsSubObject() || !p->Object) continue;
    TPersistent* sub = p->Object(object);
    if (!sub) continue;
    const std::string subPath = path + "." + p->Name;
    if (auto* picture = dynamic_cast<TPicture*>(sub)) {
      out.emplace_back(subPath, picture);
    } else if (auto* items = dynamic_cast<TCollection*>(sub)) {
      for (int i = 0; i < items->Count(); ++i)
        CollectPictures(*items->Items(i), subPath + "[" + std::to_string(i) + "]", out);
    } else {
      CollectPictures(*sub, subPath, out);
    }
  }
}

class WindowDrawingTest : public THeadlessScreenTest {
 protected:
  // The window loaded, on its page, shown headless and painted once.
  std::unique_ptr<TRdForm> Open(const TWindowPage& w) {
    auto form = std::make_unique<TRdForm>();
    TFormReadReport report = TFormReader::ReadRoot(*form, FindResource(w.Resource));
    for (const std::string& warning : report.Warnings) ADD_FAILURE() << Label(w) << ": " << warning;
    if (w.Page) {
      auto* note = dynamic_cast<TPageNote*>(form->FindComponent("PageNoteInstall"));
      EXPECT_TRUE(note && note->SetActivePage(form->FindComponent(w.Page))) << Label(w);
    }
    // The notice dialog shows its OK button as a notice with OK does.
    if (std::string(w.Resource) == "TForm_Notice")
      if (auto* ok = dynamic_cast<TControl*>(form->FindComponent("ButtonOK"))) ok->Show();
    form->Show();
    form->PaintFrame();
    return form;
  }
  // The controls that show, inside the window's client area.
  static std::vector<TControl*> ShowingControls(TRdForm& form) {
    std::vector<TControl*> out;
    for (int i = 0; i < form.ComponentCount(); ++i) {
      auto* c = dynamic_cast<TControl*>(form.Component(i));
      if (!c || !c->Showing() || c->Width() <= 0 || c->Height() <= 0) continue;
      const TPoint at = c->ClientToWindow({0, 0});
      if (at.X >= form.ClientWidth() || at.Y >= form.ClientHeight() || at.X + c->Width() <= 0 ||
          at.Y + c->Height() <= 0)
        continue;
      out.push_back(c);
    }
    return out;
  }
  static TRect WindowRect(const TControl& c) {
    const TPoint at = c.ClientToWindow({0, 0});
    return TRect::FromSize(at.X, at.Y, c.Width(), c.Height());
  }
  static bool SameArea(const TBitmap& a, const TBitmap& b, const TRect& r) {
    for (int y = std::max(0, r.Top); y < std::min(a.Height(), r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(a.Width(), r.Right); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  }
};

TEST_F(WindowDrawingTest, EveryShowingControlDrawsFromItsOwnPicturesAndTexts) {
  for (const TWindowPage& w : WindowPages) {
    auto form = Open(w);
    const std::vector<TControl*> controls = ShowingControls(*form);
    EXPECT_GT(controls.size(), 3u) << Label(w);
    for (TControl* c : controls) {
      const std::string where = Label(w) + ": " + c->Name() + " (" + c->ClassName() + ")";
      EXPECT_FALSE(c->PaintedPlaceholder()) << where << " has no drawing of its own";
      std::vector<std::pair<std::string, TPicture*>> pictures;
      CollectPictures(*c, c->Name(), pictures);
      for (auto& [path, picture] : pictures) {
        if (picture->Empty() || (picture->Graphic() == nullptr && picture->LoadError().empty())) continue;
        EXPECT_EQ(picture->LoadError(), "") << Label(w) << ": " << path;
        EXPECT_GT(picture->Width() * picture->Height(), 0) << Label(w) << ": " << path;
      }
    }
  }
}

// A control that draws a picture (an image button's face, an image) leaves a visible trace: hiding
// it changes the window inside its rectangle. This catches a picture drawn under another control
// or drawn fully transparent as much as one that is never drawn.
TEST_F(WindowDrawingTest, EveryPictureControlIsVisibleInTheWindow) {
  for (const TWindowPage& w : WindowPages) {
    auto form = Open(w);
    int checked = 0;
    for (TControl* c : ShowingControls(*form)) {
      auto* button = dynamic_cast<TRdImageButton*>(c);
      if (!button || button->ImageNormal().Empty() || button->ImageNormal().Graphic() == nullptr) continue;
      const TBitmap before = form->PaintFrame();
      c->Hide();
      const TBitmap& after = form->PaintFrame();
      EXPECT_FALSE(SameArea(before, after, WindowRect(*c)))
          << Label(w) << ": " << c->Name() << " does not show";
      c->Show();
      ++checked;
    }
    EXPECT_GT(checked, 0) << Label(w);
  }
}

// A window repaints only what changed, and the result is the picture of a whole repaint: on every
// page, each showing control moved a few pixels, then hidden, and on the Download page the
// progress steps the installer shows (the bar and its percent label).
TEST_F(WindowDrawingTest, RepaintingWhatChangedGivesTheWholeFrame) {
  auto differs = [](TRdForm& form) {
    const TBitmap partial = form.PaintFrame();
    form.Invalidate();
    const TBitmap& whole = form.PaintFrame();
    return !SameArea(partial, whole, TRect::FromSize(0, 0, whole.Width(), whole.Height()));
  };
  for (const TWindowPage& w : WindowPages) {
    auto form = Open(w);
    for (TControl* c : ShowingControls(*form)) {
      const TRect was = c->BoundsRect();
      c->SetBounds(was.Left + 5, was.Top + 3, was.Width(), was.Height());
      EXPECT_FALSE(differs(*form)) << Label(w) << ": " << c->Name() << " moved";
      c->SetBounds(was.Left, was.Top, was.Width(), was.Height());
      c->Hide();
      EXPECT_FALSE(differs(*form)) << Label(w) << ": " << c->Name() << " hidden";
      c->Show();
    }
  }
  auto form = Open({"TfrmQVBDownloader", "PageTab_Main"});
  auto* note = dynamic_cast<TPageNote*>(form->FindComponent("PageNoteInstall"));
  ASSERT_TRUE(note);
  for (const char* page :
       {"PageTab_InstallOption", "PageTab_Download", "PageTab_Finished", "PageTab_Download"}) {
    ASSERT_TRUE(note->SetActivePage(form->FindComponent(page))) << page;
    EXPECT_FALSE(differs(*form)) << "switched to " << page;
  }
  auto* bar = dynamic_cast<TRdProgressBar*>(form->FindComponent("imgProgress_DP"));
  auto* label = dynamic_cast<TControl*>(form->FindComponent("lblDownloadpgInstalling"));
  ASSERT_TRUE(bar && label);
  for (int position : {24, 4000, 6700, 10000}) {
    bar->SetPosition(position);
    label->SetCaption("Installing: " + std::to_string(position / 100) + "%");
    EXPECT_FALSE(differs(*form)) << "position " << position;
  }
}

// The clicks a user (and the front-end tests) make: at the centre of every clickable control the
// window's hit testing finds that control, and a press and release there fire its OnClick.
TEST_F(WindowDrawingTest, ClicksAtClickableControlsReachThem) {
  for (const TWindowPage& w : WindowPages) {
    auto form = Open(w);
    int checked = 0;
    for (TControl* c : ShowingControls(*form)) {
      if (c->EventHandlerName("OnClick").empty() || !c->Enabled()) continue;
      std::vector<std::string> clicked;
      std::vector<std::function<void()>> restore;
      for (TControl* other : ShowingControls(*form)) {
        TNotifyEvent previous = other->OnClick;
        other->OnClick = [&clicked, other](TComponent*) { clicked.push_back(other->Name()); };
        restore.push_back([other, previous] { other->OnClick = previous; });
      }
      const TRect r = WindowRect(*c);
      const int x = r.Left + r.Width() / 2, y = r.Top + r.Height() / 2;
      form->MouseMoveAt(x, y, 0);
      form->MouseDownAt(x, y, mbLeft, ssLeft);
      form->MouseUpAt(x, y, mbLeft, 0);
      form->MouseLeaveWindow();
      EXPECT_EQ(clicked, std::vector<std::string>{c->Name()}) << Label(w) << ": a click at " << x << "," << y;
      for (auto& undo : restore) undo();
      ++checked;
    }
    EXPECT_GT(checked, 0) << Label(w);
  }
}

}  // namespace

namespace {

// The main window as a run shows it: its own class, with the look it takes at start-up (the
// pages share the Main page's background, the language is applied and laid out), on a page.
struct TStartUpPage {
  TfrmQVBDownloader::TPage Page;
  const char* Name;
};
const TStartUpPage StartUpPages[] = {{TfrmQVBDownloader::TPage::Main, "Main"},
                                     {TfrmQVBDownloader::TPage::Options, "Options"},
                                     {TfrmQVBDownloader::TPage::Download, "Download"},
                                     {TfrmQVBDownloader::TPage::Finished, "Finished"}};

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(uint8_t r, uint8_t g, uint8_t b) {
  auto linear = [](uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double Contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
// The lowest contrast that still reads: large text and interface glyphs.
constexpr double kReadableContrast = 3.0;

class StartUpLookTest : public THeadlessScreenTest {
 protected:
  std::unique_ptr<TfrmQVBDownloader> Open(const TStartUpPage& p) {
    auto form = std::make_unique<TfrmQVBDownloader>();
    EXPECT_TRUE(form->LoadDescriptionResource("TfrmQVBDownloader"));
    form->ApplyStartUpLook();
    if (p.Page == TfrmQVBDownloader::TPage::Options)
      form->ShowOptionsPage();
    else
      form->SetActivePage(p.Page);
    form->Show();
    form->PaintFrame();
    return form;
  }
  static TRect WindowRect(const TControl& c) {
    const TPoint at = c.ClientToWindow({0, 0});
    return TRect::FromSize(at.X, at.Y, c.Width(), c.Height());
  }
  static double LuminanceAt(const TBitmap& b, int x, int y) {
    const TPixel p = b.Pixel(x, y);
    return Luminance(PixelR(p), PixelG(p), PixelB(p));
  }
};

// Every text that shows, the title bar's included, stands out from what is drawn under it: its
// colour against the mean luminance of the background at the pixels the text covers (found by
// painting the window once more without the text).
TEST_F(StartUpLookTest, EveryTextReadsOnTheSharedBackground) {
  for (const TStartUpPage& p : StartUpPages) {
    auto form = Open(p);
    int checked = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* c = dynamic_cast<TControl*>(form->Component(i));
      if (!c || !c->Showing() || c->Caption().empty() || dynamic_cast<TWinControl*>(c)) continue;
      const std::string where = std::string(p.Name) + ": " + c->Name() + " \"" + c->Caption() + "\"";
      const TBitmap withText = form->PaintFrame();
      const std::string caption = c->Caption();
      const TRect r = WindowRect(*c);  // before the empty caption shrinks a sizing label
      c->SetCaption("");
      const TBitmap& without = form->PaintFrame();
      double sum = 0;
      int covered = 0;
      for (int y = std::max(0, r.Top); y < std::min(without.Height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(without.Width(), r.Right); ++x)
          if (withText.Pixel(x, y) != without.Pixel(x, y)) {
            sum += LuminanceAt(without, x, y);
            ++covered;
          }
      c->SetCaption(caption);
      ASSERT_GT(covered, 0) << where << " draws no text";
      const TColor text = ColorToRGB(c->Font().Color());
      const double contrast =
          Contrast(Luminance(GetRValue(text), GetGValue(text), GetBValue(text)), sum / covered);
      EXPECT_GE(contrast, kReadableContrast) << where;
      ++checked;
    }
    EXPECT_GE(checked, 3) << p.Name;
  }
}

// The title bar's minimise and close glyphs stand out from the title bar under them: the
// brightest pixel of each button against the background it hides.
TEST_F(StartUpLookTest, TitleBarButtonsShowOnTheSharedBackground) {
  for (const TStartUpPage& p : StartUpPages) {
    auto form = Open(p);
    for (const char* name : {"btnMin", "btnClose"}) {
      TControl& button = form->Ctl<TControl>(name);
      const TBitmap shown = form->PaintFrame();
      button.Hide();
      const TBitmap& hidden = form->PaintFrame();
      button.Show();
      const TRect r = WindowRect(button);
      double best = 1;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          best = std::max(best, Contrast(LuminanceAt(shown, x, y), LuminanceAt(hidden, x, y)));
      EXPECT_GE(best, kReadableContrast) << p.Name << ": " << name;
    }
  }
}

// The check boxes show their captions whole once the language is laid out (their widths are
// the text's width plus the room of the box and its gap), on the pages where they show.
TEST_F(StartUpLookTest, CheckBoxCaptionsShowWhole) {
  const struct {
    TStartUpPage Page;
    const char* Box;
  } cases[] = {{StartUpPages[1], "cbxCreateIcon"},
               {StartUpPages[1], "cbxTaskbar"},
               {StartUpPages[3], "Rdbtn_FinishpgSetDefault"}};
  for (const auto& c : cases) {
    auto form = Open(c.Page);
    auto& box = form->Ctl<TRdImageButton>(c.Box);
    ASSERT_TRUE(box.Showing()) << c.Box;
    form->PaintFrame();
    EXPECT_FALSE(box.FoundTextEllipsis()) << c.Box << " \"" << box.Caption() << "\" in " << box.Width();
    // The box's picture and the caption do not overlap.
    EXPECT_GE(box.TextRect().Left, box.CheckBoxRect().Right) << c.Box;
    EXPECT_FALSE(box.CheckBoxRect().IsEmpty()) << c.Box;
  }
}

}  // namespace

namespace {

// The notice dialog's rounded corners: the picture of the window as it shows (what a render or
// a demo picture saves) is transparent outside the window's region, at each corner, and the
// dialog's own opaque background along its edges.
TEST_F(WindowDrawingTest, NoticeCornersAreCutByItsRegion) {
  auto form = Open({"TForm_Notice", nullptr});
  ASSERT_TRUE(form->NativeWindow());
  const TBitmap shown = WindowFrameBitmap(*form->NativeWindow());
  ASSERT_EQ(shown.Width(), 324);
  ASSERT_EQ(shown.Height(), 152);
  const int w = shown.Width(), h = shown.Height();
  for (TPoint p : {TPoint{0, 0}, TPoint{1, 1}, TPoint{w - 1, 0}, TPoint{0, h - 1}, TPoint{w - 2, h - 2}})
    EXPECT_EQ(shown.Pixel(p.X, p.Y), TPixel(0)) << p.X << "," << p.Y;
  for (TPoint p :
       {TPoint{w / 2, 0}, TPoint{0, h / 2}, TPoint{w - 1, h / 2}, TPoint{w / 2, h - 1}, TPoint{10, 0}})
    EXPECT_EQ(PixelA(shown.Pixel(p.X, p.Y)), 255) << p.X << "," << p.Y;
}

}  // namespace
