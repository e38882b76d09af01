// Every page of the installer's windows as a user sees it: each control that shows draws itself
// from its own pictures and texts (no placeholder frame, no picture that failed to load, nothing
// covered by another control), and a click at a clickable control reaches that control through
// the window's own hit testing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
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
