/*
 * Tests ShowNotice and its TForm_Notice dialog on a headless screen: each way of answering,
 * captions taken from the main window's language, placement, dialog lifetime, nesting, failure
 * handling, dragging and text truncation. Each test queues the user's actions with WhileShown
 * before calling ShowNotice; they then run from inside the dialog's modal loop, and ShowNotice
 * returns once the dialog closes. A buttons value of 1 asks a Yes/No question, 0 shows a notice
 * with OK alone, and 2 shows nothing. SetUp and TearDown reset the notice language, the registered
 * main window and any leftover notice forms, because these are process-wide state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "Installer/Downloader/Form_Notice.h"
#include "Installer/Downloader/Notice.h"
#include "Installer/Downloader/NoticeLanguage.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/Resources.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

// A language text for the main window whose notice captions differ from the English ones.
const char kFrench[] =
    "\xFF\xFE[\0Q\0V\0B\0_\0M\0]\0\r\0\n\0"
    "M\0_\0N\0o\0t\0i\0c\0e\0O\0K\0=\0D\0'\0a\0c\0c\0o\0r\0d\0\r\0\n\0"
    "M\0_\0N\0o\0t\0i\0c\0e\0Y\0e\0s\0=\0O\0u\0i\0\r\0\n\0"
    "M\0_\0N\0o\0t\0i\0c\0e\0N\0o\0=\0N\0o\0n\0\r\0\n\0";

// A 324 x 152 dialog centred over these bounds lands at 300 + (640 - 324) / 2 = 458 and 200 + (390
// - 152) / 2 = 319.
constexpr int MainLeft = 300, MainTop = 200, MainWidth = 640, MainHeight = 390;

// Notices on a headless screen with a manual clock. What the user does is posted to the loop
// before ShowNotice runs, so it happens inside the dialog's modal loop.
class NoticeTest : public THeadlessScreenTest {
 protected:
  void SetUp() override { ResetNoticeLanguage(); }
  void TearDown() override {
    // The main window is unregistered before it is destroyed, so no notice can reach a freed
    // window.
    SetNoticeMainWindow(nullptr);
    FreeNoticeForms();
    Main.reset();
    ResetNoticeLanguage();
  }

  // A main window with a close button and French notice captions, shown at MainLeft, MainTop.
  TfrmQVBDownloader& MakeMainWindow() {
    // The resource table outlives each test, so the French text is registered only once per
    // process; LoadLanguage below finds it under a name cased differently.
    static const bool registered = [] {
      RegisterResource("NOTICETEST", kFrench, sizeof kFrench - 1);
      return true;
    }();
    (void)registered;
    Main = std::make_unique<TfrmQVBDownloader>();
    Main->SetBounds(MainLeft, MainTop, MainWidth, MainHeight);
    auto* close = new TRdImageButton(Main.get());
    close->SetName("btnClose");
    close->SetParent(Main.get());
    // The notice dialog's close button copies this hint, as the captions test checks.
    close->SetHint("Fermer");
    // StartUp without a window loads English; LoadLanguage then replaces it with the French text.
    Main->Lang().StartUp(nullptr, nullptr);
    EXPECT_TRUE(Main->Lang().LoadLanguage("NoticeTest"));
    SetNoticeMainWindow(Main.get());
    return *Main;
  }

  // Runs action inside the modal loop of the next notice, with the dialog being shown.
  void WhileShown(std::function<void(TForm_Notice&)> action) {
    // Posting the action before ShowNotice starts means it runs only once the modal loop processes
    // messages; an ASSERT failure inside ends the lambda, not the test.
    Loop.Post([this, action] {
      TForm_Notice* dialog = NoticeForm();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(dialog->Visible());
      ASSERT_TRUE(dialog->Modal());
      action(*dialog);
    });
  }
  void ClickCentre(TForm_Notice& dialog, TControl& control) {
    // The control's centre is converted to window coordinates, then shifted by the dialog's
    // position to give a screen point.
    const TPoint p = control.ClientToWindow({control.Width() / 2, control.Height() / 2});
    Screen->Click(dialog.Left() + p.X, dialog.Top() + p.Y);
  }
  THeadlessWindow& WindowOf(TCustomForm& form) { return *static_cast<THeadlessWindow*>(form.NativeWindow()); }

  TFakePlatformScope Fake;
  std::unique_ptr<TfrmQVBDownloader> Main;
};

TEST_F(NoticeTest, EachWayOfAnsweringGivesItsResult) {
  MakeMainWindow().Show();
  // The keys: Tab goes Yes, No (or OK alone); Enter acts on its press, Space on its release.
  enum TAction { Yes, No, Ok, CloseButton, AltF4, TabSpaceYes, TabTabEnterNo, TabEnterOk, Escape };
  struct TCase {
    const char* Name;
    int Buttons;
    TAction Action;
    bool Result;
  };
  const TCase cases[] = {
      {"Yes", 1, Yes, true},
      {"No after a Yes", 1, No, false},
      {"Yes again", 1, Yes, true},
      {"close button after a Yes", 1, CloseButton, false},
      {"Yes once more", 1, Yes, true},
      {"Alt+F4 after a Yes", 1, AltF4, false},
      {"OK", 0, Ok, false},
      {"Alt+F4 on a notice", 0, AltF4, false},
      {"Tab, Space: Yes", 1, TabSpaceYes, true},
      {"Tab, Tab, Enter: No", 1, TabTabEnterNo, false},
      {"Yes by keys again", 1, TabSpaceYes, true},
      {"Escape on a question: No", 1, Escape, false},
      {"Tab, Enter on a notice: OK", 0, TabEnterOk, false},
      {"Escape on a notice", 0, Escape, false},
  };
  // Both key-down and key-up are sent, because Enter acts on the press and Space on the release.
  auto press = [](TForm_Notice& dialog, uint16_t key) {
    dialog.KeyDownEvent(key, 0);
    dialog.KeyUpEvent(key, 0);
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool shown = false;
    WhileShown([&](TForm_Notice& dialog) {
      shown = true;
      const bool question = c.Buttons == 1;
      EXPECT_EQ(dialog.ButtonYes().Visible(), question);
      EXPECT_EQ(dialog.ButtonNO().Visible(), question);
      EXPECT_EQ(dialog.ButtonOK().Visible(), !question);
      EXPECT_FALSE(dialog.Btn_Close().Visible());
      EXPECT_EQ(dialog.ImageNoteStatus().ImageIndex(), c.Buttons);
      EXPECT_EQ(dialog.lblStatusDes().Caption(), c.Name);
      switch (c.Action) {
        case Yes:
          ClickCentre(dialog, dialog.ButtonYes());
          break;
        case No:
          ClickCentre(dialog, dialog.ButtonNO());
          break;
        case Ok:
          ClickCentre(dialog, dialog.ButtonOK());
          break;
        case CloseButton:
          // The close button is hidden, so it is clicked directly rather than through the screen.
          dialog.Btn_Close().Click();
          break;
        case AltF4:
          Screen->RequestClose(WindowOf(dialog));
          break;
        case TabSpaceYes:
          press(dialog, VK_TAB);
          EXPECT_EQ(dialog.KeyFocus().Control, &dialog.ButtonYes());
          press(dialog, VK_SPACE);
          break;
        case TabTabEnterNo:
          press(dialog, VK_TAB);
          press(dialog, VK_TAB);
          EXPECT_EQ(dialog.KeyFocus().Control, &dialog.ButtonNO());
          press(dialog, VK_RETURN);
          break;
        case TabEnterOk:
          press(dialog, VK_TAB);
          EXPECT_EQ(dialog.KeyFocus().Control, &dialog.ButtonOK());
          press(dialog, VK_TAB);
          // With OK as the only focusable button, a second Tab keeps the focus on it.
          EXPECT_EQ(dialog.KeyFocus().Control, &dialog.ButtonOK()) << "the only stop";
          press(dialog, VK_RETURN);
          break;
        case Escape:
          press(dialog, VK_ESCAPE);
          break;
      }
    });
    const bool answer = ShowNotice(c.Buttons, c.Name, c.Buttons);
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, c.Result);
    // Checked after every case: each ShowNotice frees its dialog and re-enables the main window.
    EXPECT_EQ(NoticeForm(), nullptr) << "every use frees its dialog";
    EXPECT_TRUE(Main->NativeWindow()->Enabled()) << "the main window is usable again";
  }
}

TEST_F(NoticeTest, CaptionsAndCloseHintComeFromTheMainWindowElseEnglish) {
  struct TSeen {
    std::string Ok, Yes, No, CloseHint;
  };
  auto run = [&](int buttons) {
    TSeen seen;
    // The captions are captured before Close, so the run returns what the dialog showed.
    WhileShown([&](TForm_Notice& dialog) {
      seen = {dialog.ButtonOK().Caption(), dialog.ButtonYes().Caption(), dialog.ButtonNO().Caption(),
              dialog.Btn_Close().Hint()};
      dialog.Close();
    });
    ShowNotice(buttons, "text", buttons);
    return seen;
  };
  // Without a main window the designed texts and the English defaults stay.
  TSeen notice = run(0), question = run(1);
  EXPECT_EQ(notice.Ok, "OK");
  EXPECT_EQ(question.Yes, "Yes");
  EXPECT_EQ(question.No, "No");
  EXPECT_EQ(question.CloseHint, "");

  // Once a main window is registered, its loaded French messages and its btnClose hint replace the
  // English ones.
  MakeMainWindow().Show();
  notice = run(0);
  question = run(1);
  EXPECT_EQ(notice.Ok, "D'accord");
  EXPECT_EQ(question.Yes, "Oui");
  EXPECT_EQ(question.No, "Non");
  EXPECT_EQ(question.CloseHint, "Fermer");
}

TEST_F(NoticeTest, CentredOverAVisibleMainWindowElseAtTheTopLeftCorner) {
  enum TMainState { Absent, Hidden, Minimised, Shown };
  struct TCase {
    const char* Name;
    TMainState State;
    int Left, Top;
  };
  // Only a shown, unminimised main window centres the dialog; with main at (300, 200, 640, 390)
  // that gives (458, 319), and every other state puts it at (0, 0).
  const TCase cases[] = {
      {"no main window", Absent, 0, 0},
      {"main window not shown yet", Hidden, 0, 0},
      {"main window minimised", Minimised, 0, 0},
      {"main window visible", Shown, MainLeft + (MainWidth - 324) / 2, MainTop + (MainHeight - 152) / 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetNoticeMainWindow(nullptr);
    // Each case rebuilds the main window so that no state remains from the previous case.
    Main.reset();
    if (c.State != Absent) MakeMainWindow();
    if (c.State == Shown || c.State == Minimised) Main->Show();
    if (c.State == Minimised) Main->NativeWindow()->Minimize();
    TWindowRect placed;
    WhileShown([&](TForm_Notice& dialog) {
      placed = dialog.NativeWindow()->Bounds();
      EXPECT_EQ(dialog.Left(), placed.Left);
      dialog.ButtonOKClick(&dialog);
    });
    ShowNotice(0, "placed", 0);
    EXPECT_EQ(placed.Left, c.Left);
    EXPECT_EQ(placed.Top, c.Top);
    EXPECT_EQ(placed.Width, 324);
    EXPECT_EQ(placed.Height, 152);
  }
}

TEST_F(NoticeTest, StartUpDialogIsUsedOnceThenEachCallMakesAFreshOne) {
  // Until a notice uses it, CreateNoticeForm keeps returning the one waiting dialog.
  TForm_Notice& startUp = CreateNoticeForm();
  EXPECT_EQ(&CreateNoticeForm(), &startUp) << "one waiting dialog";
  EXPECT_FALSE(startUp.Visible());
  bool startUpFreed = false;
  startUp.OnDestroy = [&](TComponent*) { startUpFreed = true; };

  TForm_Notice* used = nullptr;
  WhileShown([&](TForm_Notice& dialog) {
    used = &dialog;
    dialog.Close();
  });
  ShowNotice(0, "first", 0);
  // The first ShowNotice uses the waiting dialog and then frees it; the next call builds a fresh
  // one.
  EXPECT_EQ(used, &startUp);
  EXPECT_TRUE(startUpFreed);
  EXPECT_EQ(NoticeForm(), nullptr);

  // A button value other than 0 and 1 shows nothing, and the dialog made for it goes too.
  CreateNoticeForm();
  bool loopRan = false;
  Loop.Post([&] { loopRan = true; });
  // With a buttons value of 2, no dialog is shown, so the posted flag stays unset until the loop
  // is drained below.
  ShowNotice(0, "nothing", 2);
  EXPECT_FALSE(loopRan) << "nothing is shown, so no modal loop runs";
  EXPECT_EQ(NoticeForm(), nullptr);
  EXPECT_TRUE(Screen->Windows().empty());
  // Draining runs the posted lambda while loopRan is still in scope, so it cannot fire later
  // against a dead local.
  Loop.ProcessPendingMessages();
}

TEST_F(NoticeTest, AQuestionAskedWhileANoticeIsOpenGetsItsOwnDialog) {
  bool innerAnswer = false;
  std::string outerText;
  WhileShown([&](TForm_Notice& outer) {
    // A downloader event inside the first notice's loop asks a question of its own.
    WhileShown([&](TForm_Notice& inner) {
      EXPECT_NE(&inner, &outer);
      ClickCentre(inner, inner.ButtonYes());
    });
    innerAnswer = ShowNotice(1, "inner", 1);
    outerText = outer.lblStatusDes().Caption();
    // After the inner question returns, NoticeForm again refers to the outer dialog, and its
    // message is unchanged.
    EXPECT_EQ(NoticeForm(), &outer);
    ClickCentre(outer, outer.ButtonOK());
  });
  const bool outerAnswer = ShowNotice(0, "outer", 0);
  EXPECT_TRUE(innerAnswer);
  EXPECT_EQ(outerText, "outer");
  EXPECT_FALSE(outerAnswer);
  EXPECT_EQ(NoticeForm(), nullptr);
}

TEST_F(NoticeTest, AFailureWhileShownStillFreesTheDialog) {
  bool freed = false;
  WhileShown([&](TForm_Notice& dialog) {
    dialog.OnDestroy = [&](TComponent*) { freed = true; };
    // ShowNotice catches an ordinary exception from inside its loop, logs it, frees the dialog and
    // returns false.
    throw std::runtime_error("a handler failed");
  });
  bool answer = true;
  EXPECT_NO_THROW(answer = ShowNotice(1, "question", 1));
  EXPECT_TRUE(freed);
  EXPECT_FALSE(answer) << "the caller reads No";
  EXPECT_EQ(NoticeForm(), nullptr);
  ASSERT_FALSE(Fake->FakeDebug().Lines().empty());
  EXPECT_EQ(Fake->FakeDebug().Lines().back(), "ShowNotice: a handler failed");

  // The end of the process passes through, and the dialog is freed on the way.
  freed = false;
  WhileShown([&](TForm_Notice& dialog) {
    dialog.OnDestroy = [&](TComponent*) { freed = true; };
    // A TFakeExitNow is not caught: it leaves ShowNotice, but the dialog is still freed on the way
    // out.
    throw TFakeExitNow{};
  });
  EXPECT_THROW(ShowNotice(0, "notice", 0), TFakeExitNow);
  EXPECT_TRUE(freed);
  EXPECT_EQ(NoticeForm(), nullptr);
}

TEST_F(NoticeTest, BorderAndMessageDragTheWindow) {
  struct TCase {
    const char* Name;
    int X, Y;  // in the dialog
    bool OnRelease;
  };
  // The border image starts a move on mouse down, the message only on a full click; with no main
  // window the dialog sits at (0, 0), so a (30, 20) drag ends at (30, 20).
  const TCase cases[] = {{"border image", 5, 5, false}, {"message", 100, 40, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindowRect after;
    WhileShown([&](TForm_Notice& dialog) {
      THeadlessWindow& window = WindowOf(dialog);
      const int x = dialog.Left() + c.X, y = dialog.Top() + c.Y;
      if (c.OnRelease) {
        Screen->Click(x, y);
        ASSERT_TRUE(window.MoveStarted());
        Screen->MouseMove(x + 30, y + 20);
        Screen->MouseUp(x + 30, y + 20);
      } else {
        Screen->MouseDown(x, y);
        ASSERT_TRUE(window.MoveStarted());
        Screen->MouseMove(x + 30, y + 20);
        Screen->MouseUp(x + 30, y + 20);
      }
      // Mouse capture is released once the drag ends.
      EXPECT_EQ(dialog.CaptureControl(), nullptr);
      after = {dialog.Left(), dialog.Top(), dialog.Width(), dialog.Height()};
      Screen->RequestClose(window);
    });
    ShowNotice(0, "drag me", 0);
    EXPECT_EQ(after.Left, 30);
    EXPECT_EQ(after.Top, 20);
  }
}

TEST_F(NoticeTest, ALongMessageEndsWithAnEllipsis) {
  struct TCase {
    std::string Text;
    bool Cut;
  };
  std::string longText;
  // 60 copies of a 37-character sentence make 2220 characters, far more than the dialog's message
  // area can show.
  for (int i = 0; i < 60; ++i) longText += "The download could not be completed. ";
  const TCase cases[] = {{"Setup finished.", false}, {longText, true}};
  for (const TCase& c : cases) {
    // cut starts as the opposite of the expected value, so the check fails if the action never
    // runs.
    bool cut = !c.Cut;
    WhileShown([&](TForm_Notice& dialog) {
      // Painting lays out the label, and the layout is what decides whether the text was cut.
      dialog.PaintFrame();
      cut = dialog.lblStatusDes().FoundTextEllipsis();
      dialog.Close();
    });
    ShowNotice(0, c.Text, 0);
    EXPECT_EQ(cut, c.Cut) << c.Text.size() << " characters";
  }
}

}  // namespace
