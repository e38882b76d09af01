/*
 * Checks a balloon hint that shows its title and text through the desktop notification service and
 * turns the service's answers into the tray icon's balloon events. A fake platform scope supplies
 * the notification service, whose lists of shown and closed notifications the tests inspect. The
 * tray's three balloon handlers append event names to a log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakeNotificationService.h"
#include "platform/fake/FakePlatformScope.h"
#include "public/rdcontrol/controls/BalloonHint.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/RdForm.h"

namespace {

// A balloon linked with a tray icon that logs its balloon events.
class RdBalloonHintTest : public ::testing::Test {
 protected:
  // The tray is linked first so the balloon reports its events through it; the handlers only
  // record names.
  RdBalloonHintTest() {
    Balloon.SetTrayIcon(&Tray);
    Balloon.FAppName = "Quenvo";
    Balloon.FTitle = "Title";
    Balloon.FDescription = "Text";
    Tray.OnBalloonHintHide = [this](TComponent*) { Log.push_back("hide"); };
    Tray.OnBalloonHintClose = [this](TComponent*) { Log.push_back("close"); };
    Tray.OnBalloonHintClick = [this](TComponent*) { Log.push_back("click"); };
  }
  TFakeNotificationService& Server() const { return Fake->FakeNotifications(); }

  TFakePlatformScope Fake;
  TCCTrayIcon Tray;
  TBalloonHint Balloon;  // the name descriptions use
  std::vector<std::string> Log;
};

// HideAfter becomes the notification timeout: a positive value passes unchanged, 0 stays 0, and a
// negative value such as -20 becomes -1.
TEST_F(RdBalloonHintTest, ShowSendsTitleTextNameAndHideAfter) {
  struct TCase {
    int HideAfter, Timeout;
  } cases[] = {{9000, 9000}, {-1, -1}, {-20, -1}, {0, 0}};
  for (const TCase& c : cases) {
    Balloon.FHideAfter = c.HideAfter;
    Balloon.ShowHint();
    const TNotification& n = Server().Shown.back();
    EXPECT_EQ(n.AppName, "Quenvo");
    EXPECT_EQ(n.Title, "Title");
    EXPECT_EQ(n.Body, "Text");
    EXPECT_EQ(n.TimeoutMs, c.Timeout) << c.HideAfter;
  }
  // Four shows close handles 1, 2 and 3, because each new show closes the one before it; the last
  // stays open.
  EXPECT_EQ(Server().Closed, (std::vector<uint32_t>{1, 2, 3}))
      << "each show replaces the balloon shown before";
}

TEST_F(RdBalloonHintTest, TheDesktopsAnswersBecomeTheTraysBalloonEvents) {
  struct TCase {
    TNotificationEnd Reason;
    const char* Event;
  } cases[] = {{TNotificationEnd::Expired, "close"},
               {TNotificationEnd::Dismissed, "close"},
               {TNotificationEnd::Closed, "hide"},
               {TNotificationEnd::Other, "hide"}};
  for (const TCase& c : cases) {
    Log.clear();
    Balloon.ShowHint();
    // Handles count up from 1 with each show, so the newest handle equals the number shown so far.
    const uint32_t handle = uint32_t(Server().Shown.size());
    // A close for a different handle must be ignored.
    Server().OnClosed(handle + 100, TNotificationEnd::Expired);  // another balloon's
    EXPECT_TRUE(Log.empty());
    Server().OnClicked(handle);
    // Expired and Dismissed become the tray's close event, while Closed and Other become hide; in
    // every case the balloon stops showing.
    Server().OnClosed(handle, c.Reason);
    EXPECT_EQ(Log, (std::vector<std::string>{"click", c.Event}));
    EXPECT_FALSE(Balloon.Showing());
  }
}

TEST_F(RdBalloonHintTest, HideClosesTheShownNotificationOnly) {
  // Hiding with nothing shown closes nothing; after one show, hiding closes handle 1.
  Balloon.HideHint();
  EXPECT_TRUE(Server().Closed.empty());
  Balloon.ShowHint();
  Balloon.HideHint();
  EXPECT_EQ(Server().Closed, (std::vector<uint32_t>{1}));
}

// With no app name set, the owner form's caption is sent as the app name.
TEST_F(RdBalloonHintTest, WithoutANameTheOwnerFormsCaptionIsUsed) {
  TRdForm form;
  form.SetText("Main window");
  auto* unnamed = new TBalloonHint(&form);
  unnamed->ShowHint();
  EXPECT_EQ(Server().Shown.back().AppName, "Main window");
}

}  // namespace
