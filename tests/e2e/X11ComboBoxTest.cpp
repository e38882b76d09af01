// The combo box's drop-down list as a real second X window.
#include <sstream>

#include "public/rdcontrol/controls/RdComboBox.h"
#include "public/rdcontrol/controls/RdComboListForm.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "tests/e2e/XvfbTest.h"

namespace {

// The id of the child of the root window with this geometry in xwininfo's tree; empty if none.
std::string WindowWithGeometry(const std::string& tree, const std::string& geometry) {
  // Each line of the tree is searched for the geometry with a blank on either side, so a longer
  // size or offset that merely contains it does not match. The first word of the first matching
  // line is returned, which in xwininfo's listing is the window id.
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" " + geometry + " ") != std::string::npos) {
      std::istringstream words(line);
      std::string id;
      words >> id;
      return id;
    }
  return {};
}

TEST_F(TXvfbTest, ComboListIsAPopupWindowUnderTheFaceAndAClickInItChooses) {
  StartServer();
  Connect();
  // The test's loop becomes the main loop and the fixture's window system is installed. The block
  // below closes before both are put back, so the form and its combo are destroyed while this
  // window system is still current.
  TEventLoop* previousLoop = TEventLoop::SetMain(&FLoop);
  std::unique_ptr<TWindowSystem> previous = TWindowSystem::Install(std::move(FWindows));
  {
    TRdForm form;
    form.SetBounds(100, 100, 640, 390);
    auto* combo = new TRdComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(460, 9, 108, 22);
    for (int i = 0; i < 33; ++i) combo->Items().Add("Language " + std::to_string(i));
    // Row height 26 is what the row arithmetic of the second click relies on.
    combo->FItemHeight = 26;
    combo->SetItemIndex(2);
    std::string log;
    combo->OnChange = [&](TComponent*) { log += "change" + std::to_string(combo->ItemIndex()) + " "; };
    form.Show();
    FLoop.PumpFor(300);

    // The form is at (100, 100) and the combo at (460, 9) in it, so its 108 x 22 face covers
    // screen x 560 to 667 and y 109 to 130. The click at (600, 120) hits the face, and the list is
    // expected at y 109 + 22 = 131, as wide as the face.
    Run("xdotool mousemove 600 120 click 1");
    FLoop.PumpFor(500);
    ASSERT_TRUE(combo->DroppedDown());
    const std::string id = WindowWithGeometry(Output("xwininfo -root -children"), "108x210+560+131");
    ASSERT_FALSE(id.empty()) << "no 108 x 210 window below the face";
    const std::string info = Output("xwininfo -id " + id);
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
    EXPECT_TRUE(form.NativeWindow()->Active()) << "the list never takes the activation";

    // Row 5 of the list: 131 + 1 border + 5 x 26 + 13.
    Run("xdotool mousemove 600 275 click 1");
    FLoop.PumpFor(500);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 5);
    EXPECT_EQ(log, "change5 ");
    // xwininfo still finds the same id, so closing the list only unmaps its window.
    EXPECT_NE(Output("xwininfo -id " + id).find("Map State: IsUnMapped"), std::string::npos);
  }
  FWindows = TWindowSystem::Install(std::move(previous));
  TEventLoop::SetMain(previousLoop);
}

}  // namespace
