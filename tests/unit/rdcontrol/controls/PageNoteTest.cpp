/*
 * Checks a page container. Pages added by giving them the container as parent join its list right
 * after the current page and become current. Switching shows exactly one page, and the new page is
 * raised before the old one hides. Removing a page selects the page that took its place, freeing
 * the container frees its pages, and the empty page area lets the mouse through unless tabs are
 * being edited. The fixture builds one form-owned container per test, and its helpers spell the
 * page order and the shown pages as short strings of names.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/EventLoop.h"
#include "platform/HeadlessWindowSystem.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"

namespace {

// A window with a page container; pages are added in code as the description reader adds them.
class PageNoteTest : public ::testing::Test {
 protected:
  // The form owns the container, so the form frees it after each test unless the test deletes it
  // first. Setting the parent puts the container in the form's client area.
  void SetUp() override {
    Note = new TPageNote(&Form);
    Note->SetParent(&Form);
  }
  // Each page is owned by the form but parented to the container, and that parenting is what adds
  // it to the container's list. The caption set here is cleared by the container, as the first
  // test checks.
  TPageTab* AddPage(const std::string& name) {
    auto* page = new TPageTab(&Form);
    page->SetName(name);
    page->SetCaption("caption");
    page->SetParent(Note);
    return page;
  }
  // Joins the page names in list order, so pages A, D, B, C read as ADBC.
  std::string Order() const {
    std::string out;
    for (int i = 0; i < Note->TabCount(); ++i) out += Note->Page(i)->Name();
    return out;
  }
  // The pages shown, which must be exactly the current one.
  std::string Shown() const {
    std::string out;
    // Only visible pages count, so a correct container yields one name, or an empty string when it
    // has no pages.
    for (int i = 0; i < Note->TabCount(); ++i)
      if (Note->Page(i)->Visible()) out += Note->Page(i)->Name();
    return out;
  }

  TRdForm Form;
  // Set in SetUp and owned by the form; only the freeing test deletes it directly.
  TPageNote* Note{};
};

// A new container has no current page (-1) and a width of 150. A page added to it is aligned to
// the client area, loses its bevel and its caption, and becomes current.
TEST_F(PageNoteTest, NewPagesGoAfterTheCurrentOneAndBecomeCurrent) {
  EXPECT_EQ(Note->TabIndex(), -1);
  EXPECT_EQ(Note->Width(), 150);
  TPageTab* a = AddPage("A");
  EXPECT_EQ(Note->TabIndex(), 0);
  EXPECT_EQ(a->Align(), alClient);
  EXPECT_EQ(a->BevelOuter(), bvNone);
  EXPECT_EQ(a->Caption(), "");
  AddPage("B");
  AddPage("C");
  EXPECT_EQ(Order(), "ABC");
  // Making A current before adding D shows that new pages go right after the current page, not at
  // the end.
  Note->SetTabIndex(0);
  AddPage("D");  // right after A
  EXPECT_EQ(Order(), "ADBC");
  EXPECT_EQ(Note->TabIndex(), 1);
  EXPECT_EQ(Shown(), "D");
  EXPECT_EQ(a->BoundsRect(), Note->ClientRect()) << "a page fills its container";
}

// The loop starts with the current index 1 itself, which must not switch again, then tries -1, one
// past the end (3) and 99. Each leaves B current and alone shown.
TEST_F(PageNoteTest, IndexesOutsideTheListOrTheCurrentOneChangeNothing) {
  AddPage("A");
  AddPage("B");
  AddPage("C");
  Note->SetTabIndex(1);
  for (int index : {1, -1, 3, 99}) {
    Note->SetTabIndex(index);
    EXPECT_EQ(Note->TabIndex(), 1) << index;
    EXPECT_EQ(Shown(), "B") << index;
  }
  // A null page is ignored. A page parented to a different container makes SetActivePage return
  // true, yet the index stays unchanged.
  Note->SetActivePage(nullptr);
  EXPECT_EQ(Note->TabIndex(), 1);
  TPageNote other(nullptr);
  auto* foreign = new TPageTab(&other);
  foreign->SetParent(&other);
  EXPECT_TRUE(Note->SetActivePage(foreign));
  EXPECT_EQ(Note->TabIndex(), 1) << "a page of another container is ignored";
}

// A page that notes, at each change of its visibility, how many pages of its container show.
class TWatchedPage : public TPageTab {
 public:
  using TPageTab::TPageTab;
  // Not owned, and left null until just before the switch, so the setup that shows A is not
  // logged.
  std::vector<int>* Log{nullptr};

 protected:
  // Counts the visible pages at the moment this page's visibility changes, so the log records the
  // order of show and hide across both pages.
  void VisibleChanged() override {
    TPageNote* note = PageNote();
    // Nothing is logged before Log is set or while the page has no container.
    if (!Log || !note) return;
    int shown = 0;
    for (int i = 0; i < note->TabCount(); ++i) shown += note->Page(i)->Visible();
    Log->push_back(shown);
  }
};

// The new page is shown and raised before the old one is hidden, so the area never shows empty.
TEST_F(PageNoteTest, SwitchShowsTheNewPageBeforeHidingTheOld) {
  std::vector<int> log;
  auto* a = new TWatchedPage(&Form);
  a->SetParent(Note);
  auto* b = new TWatchedPage(&Form);
  b->SetParent(Note);
  Note->SetTabIndex(0);
  // Logging starts only after A is shown, so the log holds just the switch to B: 2 when B appears
  // beside A, then 1 when A hides.
  a->Log = b->Log = &log;
  Note->SetTabIndex(1);
  EXPECT_EQ(log, (std::vector<int>{2, 1})) << "B shows (two visible), then A hides (one)";
  // The last entry in the container's control list is the topmost, so this checks that B was
  // raised.
  EXPECT_EQ(Note->Controls(Note->ControlCount() - 1), b) << "the new page is on top";
  EXPECT_TRUE(b->Visible());
  EXPECT_FALSE(a->Visible());
}

// Each case builds its own form and container because a deletion changes them. The fixture's
// container is used afterwards for the single-page case.
TEST_F(PageNoteTest, RemovingPagesSelectsThePageThatTookThePlace) {
  struct TCase {
    int Current;
    const char* Remove;
    const char* Order;
    int Index;
  };
  const TCase cases[] = {
      {1, "B", "AC", 1},  // the current page of three: the one that took its position
      {2, "C", "AB", 0},  // the last one: index 0
      {0, "A", "BC", 0},
  };
  // Pages are created in the order A, B, C, so the list reads ABC before the removal; the map
  // finds the page to delete by name.
  for (const TCase& c : cases) {
    TRdForm form;
    auto* note = new TPageNote(&form);
    note->SetParent(&form);
    std::map<std::string, TPageTab*> pages;
    for (const char* n : {"A", "B", "C"}) {
      auto* p = new TPageTab(&form);
      p->SetName(n);
      p->SetParent(note);
      pages[n] = p;
    }
    note->SetTabIndex(c.Current);
    // The page is deleted directly, not through the container, and the container must still drop
    // it and choose a new current page. Removing B at index 1 leaves C at index 1; removing C at
    // index 2 has no successor, so index 0 is chosen.
    delete pages[c.Remove];
    std::string order;
    for (int i = 0; i < note->TabCount(); ++i) order += note->Page(i)->Name();
    EXPECT_EQ(order, c.Order) << c.Remove;
    EXPECT_EQ(note->TabIndex(), c.Index) << c.Remove;
    // The newly chosen page must be shown, not only indexed.
    EXPECT_TRUE(note->ActivePage()->Visible()) << c.Remove;
  }
  // Removing the only page leaves index -1 and a null active page.
  TPageTab* only = AddPage("Only");
  delete only;
  EXPECT_EQ(Note->TabIndex(), -1);
  EXPECT_EQ(Note->ActivePage(), nullptr);
}

// The form owns the container and both pages, so it counts three components. Deleting the
// container takes its pages with it, and each leaves the form's component list, which ends at
// zero.
TEST_F(PageNoteTest, FreeingTheContainerFreesItsPages) {
  AddPage("A");
  AddPage("B");
  EXPECT_EQ(Form.ComponentCount(), 3);
  delete Note;
  EXPECT_EQ(Form.ComponentCount(), 0) << "the pages left their owner as they went";
}

// A control parented to the container itself, not to a page, is moved onto the page that
// ShowControl makes current, and the previously current page B is hidden.
TEST_F(PageNoteTest, ShowControlMovesStrayChildrenOntoTheActivePage) {
  AddPage("A");
  TPageTab* b = AddPage("B");
  auto* stray = new TRdImageButton(&Form);
  stray->SetParent(Note);
  Note->ShowControl(Note->Page(0));
  EXPECT_EQ(Note->TabIndex(), 0);
  EXPECT_EQ(stray->Parent(), Note->Page(0));
  EXPECT_FALSE(b->Visible());
}

// An empty page lets the mouse through to what lies below; its children still take their own.
TEST_F(PageNoteTest, EmptyPageAreaIsTransparentToTheMouse) {
  // The container covers 200 x 100 from the form's origin, so (150, 50) lies on the page but
  // outside the button, which spans 10..60 by 10..30.
  Note->SetBounds(0, 0, 200, 100);
  TPageTab* page = AddPage("A");
  auto* button = new TRdImageButton(&Form);
  button->SetParent(page);
  button->SetBounds(10, 10, 50, 20);
  EXPECT_EQ(Form.ControlAtPos({20, 20}), button);
  // Hit testing passes over the empty page and returns the container.
  EXPECT_EQ(Form.ControlAtPos({150, 50}), Note) << "the page's own area passes through";
  // With tab editing on, the page itself takes the point.
  Note->SetEditTabs(true);
  EXPECT_EQ(Form.ControlAtPos({150, 50}), page);
}

}  // namespace
