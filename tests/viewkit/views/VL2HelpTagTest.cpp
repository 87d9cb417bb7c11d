// Covers: viewkit/views/VL2View.cpp, viewkit/views/VL2HostWindow.cpp.

#include <gtest/gtest.h>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/views/VL2HostWindow.h"

using namespace viewstest;

namespace {

// A view with a help message in a window whose content starts at (100, 50) on the screen; the desktop runs on
// virtual time, so the test moves the clock.
class HelpTag : public testing::Test {
protected:
    HelpTag() {
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->moveTo(100, 50);
        headless->show();
        view = TestView::create("amount", Rect(10, 20, 40, 30));
        view->HelpMessage = "The amount of the transaction.";
        view->Attach(window);
    }
    ~HelpTag() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    const std::optional<platform::HeadlessServices::Tooltip>& tag() { return desktop.headlessServices().tooltip(); }
    int shown() { return desktop.headlessServices().tooltipsShown(); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<TestView> view;
};

}  // namespace

TEST_F(HelpTag, ShowsBelowTheViewAfterTheDelayAndHidesWhenThePointerLeaves) {
    view->DoMouseEnter();
    desktop.advance(1000);
    EXPECT_FALSE(tag());
    desktop.advance(600);
    ASSERT_TRUE(tag());
    EXPECT_EQ(tag()->text, "The amount of the transaction.");
    EXPECT_EQ(tag()->x, 110);  // the view's bottom-left corner on the screen
    EXPECT_EQ(tag()->y, 100);
    EXPECT_TRUE(tag()->flag);
    desktop.advance(5000);
    EXPECT_EQ(shown(), 1);
    view->DoMouseExit();
    EXPECT_FALSE(tag());
}

TEST_F(HelpTag, LeavingBeforeTheDelayShowsNothingAndReenteringStartsOver) {
    view->DoMouseEnter();
    desktop.advance(1000);
    view->DoMouseExit();
    desktop.advance(400);
    view->DoMouseEnter();
    desktop.advance(1599);
    EXPECT_EQ(shown(), 0);
    desktop.advance(1);
    EXPECT_EQ(shown(), 1);
    desktop.advance(5000);
    EXPECT_EQ(shown(), 1);
}

TEST_F(HelpTag, NothingShowsWithoutAMessageOrForADisabledView) {
    view->DoMouseEnter();
    view->HelpMessage.clear();  // cleared while pending
    desktop.advance(2000);
    EXPECT_EQ(shown(), 0);

    view->HelpMessage = "Memo";
    view->Enabled = false;
    view->DoMouseEnter();
    desktop.advance(2000);
    EXPECT_EQ(shown(), 0);
}

TEST_F(HelpTag, LeavingAViewDisabledOrSilencedMeanwhileStillHidesOrCancelsItsTag) {
    auto memo = EventLogView::create("memo", Rect(10, 60, 40, 20));
    memo->HelpMessage = "Memo";
    memo->Attach(window);
    memo->events.clear();

    memo->DoMouseEnter();
    desktop.advance(1600);
    ASSERT_TRUE(tag());
    memo->Enabled = false;
    memo->DoMouseExit();
    EXPECT_FALSE(tag());

    memo->Enabled = true;
    memo->DoMouseEnter();
    desktop.advance(1000);
    memo->Enabled = false;
    memo->DoMouseExit();
    desktop.advance(1000);
    EXPECT_EQ(shown(), 1);
    // Only the event waits for an enabled view.
    EXPECT_EQ(memo->events, (std::vector<std::string>{"MouseEnter", "MouseEnter"}));

    // Its message cleared while its tag shows: leaving still hides the tag it showed.
    memo->Enabled = true;
    memo->DoMouseEnter();
    desktop.advance(1600);
    ASSERT_TRUE(tag());
    memo->HelpMessage.clear();
    memo->DoMouseExit();
    EXPECT_FALSE(tag());

    // Once it has hidden its own, a view without a message leaves another view's tag alone.
    view->DoMouseEnter();
    desktop.advance(1600);
    memo->DoMouseEnter();
    memo->DoMouseExit();
    EXPECT_TRUE(tag());
}

TEST_F(HelpTag, DetachingCancelsAPendingTagEvenWhenTheViewComesBack) {
    view->DoMouseEnter();
    desktop.advance(1000);
    view->Detach();
    view->Attach(window);
    desktop.advance(1000);
    EXPECT_EQ(shown(), 0);
}

TEST_F(HelpTag, NeverShowsForAViewThatLeftItsWindowOrWasFreed) {
    // Detached while pending: no place on the screen, no tag and no failure.
    view->DoMouseEnter();
    view->Detach();
    EXPECT_NO_THROW(desktop.advance(2000));
    EXPECT_EQ(shown(), 0);

    // Inside a container that was taken out of the window.
    auto box = TestContainer::create("box", Rect(0, 0, 100, 100));
    box->Attach(window);
    view->Attach(box);
    view->DoMouseEnter();
    box->Detach();
    EXPECT_NO_THROW(desktop.advance(2000));
    EXPECT_EQ(shown(), 0);

    // Attached again before the delay ends: the tag shows where the view is now.
    box->Attach(window);
    box->Move(30, 0, /*refresh=*/false);
    view->DoMouseEnter();
    desktop.advance(1600);
    ASSERT_TRUE(tag());
    EXPECT_EQ(tag()->x, 140);
    view->DoMouseExit();

    // Freed while pending: the pending call refers to it weakly, and a new view made in its place is not
    // shown by it.
    auto doomed = TestView::create("doomed", Rect(0, 0, 10, 10));
    doomed->HelpMessage = "Gone";
    doomed->Attach(window);
    doomed->DoMouseEnter();
    doomed->Detach();
    doomed.reset();
    auto successor = TestView::create("successor", Rect(0, 0, 10, 10));
    successor->HelpMessage = "New";
    successor->Attach(window);
    EXPECT_NO_THROW(desktop.advance(2000));
    EXPECT_EQ(shown(), 1);
}

TEST_F(HelpTag, ClosingTheWindowDetachesItsViews) {
    view->DoMouseEnter();
    headless->requestClose();
    EXPECT_NO_THROW(desktop.advance(2000));
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(view->mSurface(), nullptr);
}
