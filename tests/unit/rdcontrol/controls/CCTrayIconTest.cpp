/*
 * Tests the tray icon component against a fake platform whose tray service records each added
 * item, including its id, title, tooltip, pixmap and show count, and lets a test fire clicks,
 * wheel turns and tray re-creation on that item. A form owns the icon and a picture list, and
 * loading is imitated by BeginLoading, property setters and then Loaded, so an item only appears
 * once Loaded runs. Message boxes go to a handler that records "caption|text". Event handlers push
 * fixed names into Log, so a test can compare the exact order in which the icon raises restore,
 * menu and button events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeTrayService.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/ImageNote.h"
#include "public/rdcontrol/controls/MessageBox.h"
#include "public/rdcontrol/controls/PopupMenu.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "tests/unit/common/HeadlessScreenTest.h"

namespace {

using T = TCCTrayIcon;

// One opaque pixel of the given colour (0x00BBGGRR).
TBitmap Dot(TColor rgb) {
  TBitmap b(1, 1);
  // Alpha 255 makes the premultiplied pixel equal to the straight colour, so the expected tray
  // pixmaps can be written directly.
  b.SetPixel(0, 0, PremultipliedPixel(rgb, 255));
  return b;
}

// A form that owns a tray icon and a picture list; the fake platform's tray records the item.
class CCTrayIconTest : public THeadlessScreenTest {
 protected:
  void SetUp() override {
    // The form is shown before the icon exists, so the icon always finds a native window to
    // restore, hide or minimise.
    Form = std::make_unique<TRdForm>();
    Form->SetName("frmMain");
    Form->SetText("Main window");
    Form->SetBounds(10, 10, 200, 100);
    Form->Show();
    // List and Tray are given the form as owner, and the test never deletes them itself.
    List = new TImageNote(Form.get());
    Tray = new TCCTrayIcon(Form.get());
    Tray->SetName("Tray");
    // Recording caption and text together lets a test check both with one comparison.
    SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
      Messages.push_back(caption + "|" + text);
    });
  }
  void TearDown() override {
    // The handler captures this, so it is cleared before the fixture goes away.
    SetMessageBoxHandler(nullptr);
    Form.reset();
  }
  void AddPicture(const TBitmap& b) { List->AddItem().Picture().SetBitmap(b); }
  // Loads the icon as a description would: properties first, then Loaded.
  void Load(bool enabled) {
    Tray->BeginLoading();
    Tray->SetEnabled(enabled);
    Tray->Loaded();
  }
  // Returns the most recently added item, or nullptr while the fake tray holds none, so the same
  // call checks both presence and content.
  TFakeTrayItem* Item() const {
    const auto& items = Fake->FakeTray().Items();
    return items.empty() ? nullptr : items.back();
  }
  // Dereferences the native window unchecked, which relies on SetUp having shown the form.
  TNativeWindow& Window() const { return *Form->NativeWindow(); }
  void LogEvents() {
    // The outer lambda builds one handler per event, each pushing its own fixed name.
    auto log = [this](const char* name) { return [this, name](TComponent*) { Log.push_back(name); }; };
    Tray->OnLButtonDown = log("LDown");
    Tray->OnLButtonUp = log("LUp");
    Tray->OnLButtonDblClick = log("LDbl");
    Tray->OnRButtonDown = log("RDown");
    Tray->OnRButtonUp = log("RUp");
    Tray->OnRButtonDblClick = log("RDbl");
    Tray->OnRestoreApp = log("restore");
    Tray->OnMinimizeApp = log("minimize");
    Tray->OnBalloonHintHide = log("balloonHide");
    Tray->OnBalloonHintClose = log("balloonClose");
    Tray->OnBalloonHintClick = log("balloonClick");
    // Records the menu's name and the click position, so a test can see that the tray coordinates
    // reach the menu handler.
    Tray->OnPopupMenu = [this](TComponent* menu, int x, int y) {
      Log.push_back("menu " + menu->Name() + " " + std::to_string(x) + "," + std::to_string(y));
    };
  }

  // Declared first, so the fake platform is built before and destroyed after every other member.
  TFakePlatformScope Fake;
  std::unique_ptr<TRdForm> Form;
  TImageNote* List{};
  TCCTrayIcon* Tray{};
  std::vector<std::string> Messages;
  std::vector<std::string> Log;
};

TEST_F(CCTrayIconTest, PublishedPropertiesStartAtTheirDefaults) {
  EXPECT_TRUE(Tray->Enabled());
  EXPECT_TRUE(Tray->Icon().Empty());
  EXPECT_EQ(Tray->IconList(), nullptr);
  EXPECT_EQ(Tray->IconIndex(), 0);
  EXPECT_FALSE(Tray->Animate());
  EXPECT_EQ(Tray->Interval(), 1000);
  EXPECT_EQ(Tray->Hint(), "");
  EXPECT_EQ(Tray->PopupMenu(), nullptr);
  // The click rules and hide flags are fields with no accessor, so they are read directly.
  EXPECT_EQ(Tray->FRestoreOn, T::ticLeftDblClick);
  EXPECT_EQ(Tray->FPopupMenuOn, T::ticRightClickUp);
  EXPECT_TRUE(Tray->FHideOnMinimize);
  EXPECT_FALSE(Tray->FHideOnStartup);
}

// A hint set before loading is only applied when Loaded adds the item; Id comes from the component
// name and Title from the form's caption.
TEST_F(CCTrayIconTest, AnEnabledIconAppearsAfterLoadingWithItsNameAndTheFormCaption) {
  Tray->SetHint("Installing");
  EXPECT_EQ(Item(), nullptr) << "nothing is added before loading ends";
  Load(true);
  ASSERT_NE(Item(), nullptr);
  EXPECT_EQ(Item()->Id, "Tray");
  EXPECT_EQ(Item()->Title, "Main window");
  EXPECT_EQ(Item()->Shows, 1);
  EXPECT_EQ(Item()->ToolTip, "Installing");
}

// Enabling an icon that is already shown adds nothing, so Shows stays 1; disabling removes the
// item at once.
TEST_F(CCTrayIconTest, DisabledAtLoadThenEnabledTwiceAddsOnceAndDisablingRemoves) {
  Load(false);
  EXPECT_EQ(Item(), nullptr);
  Tray->SetEnabled(true);
  Tray->SetEnabled(true);
  ASSERT_EQ(Fake->FakeTray().Items().size(), 1u);
  EXPECT_EQ(Item()->Shows, 1);
  EXPECT_TRUE(Tray->Shown());
  Tray->SetEnabled(false);
  EXPECT_TRUE(Fake->FakeTray().Items().empty());
  EXPECT_FALSE(Tray->Shown());
}

// With the tray unavailable the add fails, and the icon reports itself disabled instead of keeping
// Enabled on.
TEST_F(CCTrayIconTest, AFailedAddTurnsEnabledOff) {
  Fake->FakeTray().Available = false;
  Load(true);
  EXPECT_FALSE(Tray->Enabled());
  EXPECT_TRUE(Fake->FakeTray().Items().empty());
}

TEST_F(CCTrayIconTest, AnIndexAtOrBeyondTheListShowsItemZeroAndResetsTheIndex) {
  AddPicture(Dot(0x0000FF));
  Tray->SetIconList(List);
  Load(true);
  // With one picture, any index of 1 or more is out of range: index 5 falls back to 0, item 0 is
  // shown and no message is raised.
  Tray->SetIconIndex(5);
  EXPECT_EQ(Tray->IconIndex(), 0);
  // Bytes are alpha, red, green, blue; this is the opaque red dot from item 0.
  const TTrayPixmap red{1, 1, {0xFF, 0xFF, 0x00, 0x00}};
  EXPECT_EQ(Item()->Icon, red);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(CCTrayIconTest, PicturesBecomeStraightArgbInNetworkOrder) {
  TBitmap b(2, 1);
  b.SetPixel(0, 0, MakePixel(0x10, 0x20, 0x30, 0xFF));
  // Straight colour is the channel times 255 over alpha, rounded: 0x20*255/0x80 = 63.75 gives
  // 0x40, 0x40 gives 127.5 and 0x80, 0x60 gives 191.25 and 0xBF.
  b.SetPixel(1, 0, MakePixel(0x20, 0x40, 0x60, 0x80));  // premultiplied, half transparent
  const TTrayPixmap p = T::PixmapOf(b);
  EXPECT_EQ(p.Width, 2);
  EXPECT_EQ(p.Height, 1);
  EXPECT_EQ(p.Argb, (std::vector<uint8_t>{0xFF, 0x10, 0x20, 0x30, 0x80, 0x40, 0x80, 0xBF}));
}

// The application icon is shared by every icon, so the test clears it at the end; setting the Icon
// property takes over from it and reaches the item at once.
TEST_F(CCTrayIconTest, WithoutAListTheIconPropertyThenTheApplicationIconIsShown) {
  T::SetApplicationIcon(Dot(0x00FF00));
  Load(true);
  EXPECT_EQ(Item()->Icon, (TTrayPixmap{1, 1, {0xFF, 0x00, 0xFF, 0x00}}));
  Tray->Icon().SetBitmap(Dot(0xFF0000));
  EXPECT_EQ(Item()->Icon, (TTrayPixmap{1, 1, {0xFF, 0x00, 0x00, 0xFF}}));
  T::SetApplicationIcon(TBitmap());
}

TEST_F(CCTrayIconTest, APictureThatIsNotAnIconRaisesTheMessageAndKeepsTheIcon) {
  AddPicture(Dot(0x0000FF));
  // Raw picture data that IsIcon rejects, as the assert confirms.
  List->AddItem().Picture().SetData(std::string(1, char(7)) + "TBitmap" + "BM" + std::string(60, '\0'));
  ASSERT_FALSE(T::IsIcon(List->Item(1)->Picture()));
  Tray->SetIconList(List);
  Load(true);
  EXPECT_TRUE(Messages.empty()) << "item 0 is an icon";
  const TTrayPixmap before = Item()->Icon;
  // Selecting a picture that is not an icon raises the message but leaves the tray showing what it
  // showed before.
  Tray->SetIconIndex(1);
  EXPECT_EQ(Messages,
            (std::vector<std::string>{"PCCTrayIcon|All picture in TCCTrayIcon.IconList must be TIcon!"}));
  EXPECT_EQ(Item()->Icon, before);
}

// Two pictures at 100 ms: each 100 ms pump advances one step, going 0 to 1 and then back to 0;
// once Animate is off, the index stays put.
TEST_F(CCTrayIconTest, AnimationStepsThroughTheListAndWraps) {
  AddPicture(Dot(0x0000FF));
  AddPicture(Dot(0x00FF00));
  Tray->SetIconList(List);
  Tray->BeginLoading();
  Tray->SetAnimate(true);
  Tray->SetInterval(100);
  Tray->Loaded();
  const TTrayPixmap red{1, 1, {0xFF, 0xFF, 0x00, 0x00}}, green{1, 1, {0xFF, 0x00, 0xFF, 0x00}};
  EXPECT_EQ(Item()->Icon, red);
  Loop.PumpFor(100);
  EXPECT_EQ(Tray->IconIndex(), 1);
  EXPECT_EQ(Item()->Icon, green);
  Loop.PumpFor(100);
  EXPECT_EQ(Tray->IconIndex(), 0);
  EXPECT_EQ(Item()->Icon, red);
  Tray->SetAnimate(false);
  Loop.PumpFor(300);
  EXPECT_EQ(Tray->IconIndex(), 0);
}

// The cut counts characters, not bytes: 130 two-byte characters are cut to 127 characters, which
// is 254 bytes, and Hint() itself keeps the full text.
TEST_F(CCTrayIconTest, TheToolTipIsTheHintCutAt127Characters) {
  const std::string e = "\xC3\xA9";  // one character, two bytes
  std::string longUtf8;
  for (int i = 0; i < 130; ++i) longUtf8 += e;
  struct TCase {
    std::string Hint, Shown;
  } cases[] = {
      {"", ""},
      {std::string(127, 'a'), std::string(127, 'a')},
      {std::string(128, 'a'), std::string(127, 'a')},
      {std::string(126, 'a') + e + "bc", std::string(126, 'a') + e},
      {longUtf8, longUtf8.substr(0, 254)},
  };
  Load(true);
  for (const TCase& c : cases) {
    Tray->SetHint(c.Hint);
    EXPECT_EQ(Tray->Hint(), c.Hint);
    EXPECT_EQ(Item()->ToolTip, c.Shown) << c.Hint.size() << " bytes";
  }
}

// Activate is split into left down, up and double; ContextMenu into right down and up;
// SecondaryActivate into right double. A restore rule fires just before the event it names, and a
// popup rule fires just before the matching event, with the click point 7,8.
TEST_F(CCTrayIconTest, TrayClicksFollowTheRestoreAndMenuRules) {
  auto* menu = new TPopupMenu(Form.get());
  menu->SetName("popMenu");
  struct TCase {
    T::TClicks RestoreOn, PopupOn;
    TTrayClick Click;
    std::vector<std::string> Log;
  } cases[] = {
      {T::ticNone, T::ticNone, TTrayClick::Activate, {"LDown", "LUp", "LDbl"}},
      {T::ticNone, T::ticNone, TTrayClick::ContextMenu, {"RDown", "RUp"}},
      {T::ticNone, T::ticNone, TTrayClick::SecondaryActivate, {"RDbl"}},
      {T::ticLeftDblClick, T::ticRightClickUp, TTrayClick::Activate, {"LDown", "LUp", "restore", "LDbl"}},
      {T::ticLeftClick, T::ticNone, TTrayClick::Activate, {"restore", "LDown", "LUp", "LDbl"}},
      {T::ticLeftDblClick, T::ticRightClickUp, TTrayClick::ContextMenu, {"RDown", "menu popMenu 7,8", "RUp"}},
      {T::ticRightClick, T::ticLeftClickUp, TTrayClick::ContextMenu, {"restore", "RDown", "RUp"}},
      {T::ticRightDblClick,
       T::ticRightDblClick,
       TTrayClick::SecondaryActivate,
       {"restore", "menu popMenu 7,8", "RDbl"}},
      // An XEmbed tray reports each button on its own.
      {T::ticNone, T::ticNone, TTrayClick::LeftDown, {"LDown"}},
      {T::ticNone, T::ticNone, TTrayClick::LeftUp, {"LUp"}},
      {T::ticLeftDblClick, T::ticNone, TTrayClick::LeftDouble, {"restore", "LDbl"}},
      {T::ticNone, T::ticRightClick, TTrayClick::RightDown, {"menu popMenu 7,8", "RDown"}},
      {T::ticRightClickUp, T::ticNone, TTrayClick::RightUp, {"restore", "RUp"}},
      {T::ticNone, T::ticNone, TTrayClick::RightDouble, {"RDbl"}},
  };
  Tray->SetPopupMenu(menu);
  Load(true);
  LogEvents();
  for (const TCase& c : cases) {
    // Each case starts from a minimised window, so a restore shows up as the window no longer
    // being minimised.
    Window().Minimize();
    Log.clear();
    Tray->FRestoreOn = c.RestoreOn;
    Tray->FPopupMenuOn = c.PopupOn;
    Item()->OnClick(c.Click, 7, 8);
    EXPECT_EQ(Log, c.Log) << int(c.RestoreOn) << " " << int(c.Click);
    // A case restores exactly when its expected log holds "restore", and a restored window must
    // also be visible and active.
    const bool restored = std::find(c.Log.begin(), c.Log.end(), "restore") != c.Log.end();
    EXPECT_EQ(!Window().Minimized(), restored) << int(c.RestoreOn) << " " << int(c.Click);
    if (restored) {
      EXPECT_TRUE(Window().Visible());
      EXPECT_TRUE(Window().Active());
    }
  }
}

// A wheel turn only raises a mouse move with shift 0 at the last click's position, or 0,0 before
// any click; its delta and direction are not passed on.
TEST_F(CCTrayIconTest, TheWheelIsAMouseMoveAtTheLastClickPosition) {
  Load(true);
  std::vector<std::string> moves;
  Tray->OnMouseMove = [&](TComponent*, uint32_t shift, int x, int y) {
    moves.push_back(std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  Item()->OnScroll(1, false);
  Item()->OnClick(TTrayClick::ContextMenu, 30, 40);
  Item()->OnScroll(-2, true);
  EXPECT_EQ(moves, (std::vector<std::string>{"0 0,0", "0 30,40"}));
}

// While the popup handler runs, a RestoreApp call is ignored and logs nothing; the same call
// succeeds once the handler has returned.
TEST_F(CCTrayIconTest, NoRestoreWhileThePopupMenuIsOpen) {
  auto* menu = new TPopupMenu(Form.get());
  Tray->SetPopupMenu(menu);
  Tray->FRestoreOn = T::ticNone;
  Load(true);
  LogEvents();
  Window().Minimize();
  Log.clear();
  Tray->OnPopupMenu = [this](TComponent*, int, int) { Tray->RestoreApp(); };
  Item()->OnClick(TTrayClick::ContextMenu, 0, 0);
  EXPECT_TRUE(Window().Minimized());
  EXPECT_EQ(Log, (std::vector<std::string>{"RDown", "RUp"}));
  Tray->RestoreApp();
  EXPECT_FALSE(Window().Minimized());
  EXPECT_EQ(Log.back(), "restore");
}

// Minimising always raises the minimize event; the window is hidden only when the icon is enabled
// and HideOnMinimize is set.
TEST_F(CCTrayIconTest, MinimisingHidesTheWindowOnlyWhenEnabledWithHideOnMinimize) {
  struct TCase {
    bool Enabled, HideOnMinimize, Hidden;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const TCase& c : cases) {
    Tray->FHideOnMinimize = c.HideOnMinimize;
    Load(c.Enabled);
    LogEvents();
    Log.clear();
    Window().Minimize();
    EXPECT_EQ(!Window().Visible(), c.Hidden) << c.Enabled << c.HideOnMinimize;
    EXPECT_EQ(Log, (std::vector<std::string>{"minimize"})) << c.Enabled << c.HideOnMinimize;
    // Restoring, disabling and showing again resets the icon and the window so that the next
    // case's Load starts from a shown form and no tray item.
    Tray->RestoreApp();
    Tray->SetEnabled(false);
    Window().Restore();
    Form->Show();
  }
}

TEST_F(CCTrayIconTest, MinimisingFromCodeMinimisesTheWindowAndTellsOnce) {
  Load(true);
  LogEvents();
  // HideOnMinimize defaults to true, so minimising from code also hides the window, and the event
  // is raised once rather than again for the window's own minimise.
  Tray->MinimizeApp();
  EXPECT_TRUE(Window().Minimized());
  EXPECT_FALSE(Window().Visible());
  EXPECT_EQ(Log, (std::vector<std::string>{"minimize"}));
}

TEST_F(CCTrayIconTest, RestoreShowsTheHiddenWindowAgain) {
  Load(true);
  LogEvents();
  Window().Minimize();
  ASSERT_FALSE(Window().Visible());
  Log.clear();
  // A restore started by the window manager still raises the icon's restore event and shows the
  // hidden window.
  Window().Restore();  // the window manager's restore reaches the icon as well
  EXPECT_TRUE(Window().Visible());
  EXPECT_FALSE(Window().Minimized());
  EXPECT_EQ(Log, (std::vector<std::string>{"restore"}));
}

TEST_F(CCTrayIconTest, ANewTrayGetsTheIconAgainWithTheSamePictureAndHint) {
  AddPicture(Dot(0x0000FF));
  Tray->SetIconList(List);
  Tray->SetHint("Installing");
  Load(true);
  TFakeTrayItem* item = Item();
  item->Visible = false;  // the old tray went away with the icon
  // A new tray brings the item back: it is shown again, so Shows becomes 2, and it keeps the same
  // tooltip and picture.
  item->OnTrayCreated();
  EXPECT_EQ(item->Shows, 2);
  EXPECT_TRUE(item->Visible);
  EXPECT_EQ(item->ToolTip, "Installing");
  EXPECT_EQ(item->Icon, (TTrayPixmap{1, 1, {0xFF, 0xFF, 0x00, 0x00}}));
  Tray->SetEnabled(false);
  // Once disabled, reloading with Enabled off adds nothing back.
  Load(false);
  EXPECT_TRUE(Fake->FakeTray().Items().empty()) << "a disabled icon is not brought back";
}

// With no handler a session may end; the handler can veto through canEnd. EndSession raises its
// event on every call, but removes the icon only when the session really ends.
TEST_F(CCTrayIconTest, SessionEndAsksTheHandlerAndAnEndingSessionRemovesTheIcon) {
  Load(true);
  EXPECT_TRUE(Tray->QueryEndSession()) << "may end without a handler";
  Tray->OnQueryEndSession = [](TComponent*, bool& canEnd) { canEnd = false; };
  EXPECT_FALSE(Tray->QueryEndSession());
  int ends = 0;
  Tray->OnEndSession = [&](TComponent*) { ++ends; };
  Tray->EndSession(false);
  EXPECT_TRUE(Tray->Shown());
  Tray->EndSession(true);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(Tray->Shown());
}

TEST_F(CCTrayIconTest, HideOnStartupHidesTheFormUntilRestored) {
  Tray->BeginLoading();
  // Set during loading, HideOnStartup hides the form when Loaded runs; the default restore rule
  // (left double click) then fires on the double click that Activate produces.
  Tray->FHideOnStartup = true;
  Tray->Loaded();
  EXPECT_FALSE(Window().Visible());
  Item()->OnClick(TTrayClick::Activate, 0, 0);
  EXPECT_TRUE(Window().Visible());
}

}  // namespace
