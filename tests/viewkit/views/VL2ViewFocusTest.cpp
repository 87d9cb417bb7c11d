// Covers: viewkit/views/VL2ViewFocus.cpp, viewkit/views/VL2View.cpp, viewkit/views/VL2HostWindow.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/views/VL2HostWindow.h"

using namespace viewstest;
using Events = std::vector<std::string>;

namespace {

// Focusable views in a window, the focus events of all of them logged in one list.
class Focus : public testing::Test {
protected:
    // The headless side of the window is kept so tests can count the focus requests the window
    // passes on to the desktop.
    Focus() {
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->show();
    }
    // Resets the engine's application object to null after each test, so no test leaves one set
    // for the next.
    ~Focus() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // Makes a focusable view on the given surface whose focus events are logged in the fixture's
    // shared list with the view's name in front, e.g. "amount GotFocus"; other events stay out of
    // the log.
    std::shared_ptr<EventLogView> field(const std::string& name, const std::shared_ptr<VL2Surface>& surface) {
        auto view = EventLogView::create(name);
        view->setCanFocus(true);
        view->Attach(surface);
        view->onEvent = [this](EventLogView& v, const std::string& event) {
            if (event == "GotFocus" || event == "LostFocus") log.push_back(v.Name + " " + event);
        };
        return view;
    }
    // A 200 x 100 container on the window; views attached to it ask for the focus through it
    // rather than through the window.
    std::shared_ptr<TestContainer> container() {
        auto box = TestContainer::create("box", Rect(0, 0, 200, 100));
        box->Attach(window);
        return box;
    }
    // Both directions are set because setting a next focus view does not set the reverse link.
    static void link(const std::shared_ptr<VL2View>& from, const std::shared_ptr<VL2View>& to) {
        from->setNextFocusView(to);
        to->setPreviousFocusView(from);
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    Events log;
};

}  // namespace

// Only Enabled and canFocus decide: a hidden view still accepts, and either flag off refuses.
TEST(FocusAcceptance, AViewTakesTheFocusWhenEnabledAndAllowedWhateverItsVisibility) {
    struct Case {
        bool enabled;
        bool canFocus;
        bool visible;
        bool accepts;
    };
    const Case cases[] = {
        {true, true, true, true},   {true, true, false, true},   {false, true, true, false},
        {true, false, true, false}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", can focus " << c.canFocus << ", visible "
                                        << c.visible);
        auto view = EventLogView::create();
        view->Enabled = c.enabled;
        view->setCanFocus(c.canFocus);
        view->setVisible(c.visible);
        EXPECT_EQ(view->DoesAcceptFocus(), c.accepts);
    }
}

// Handlers bound to the focus event codes run before the view's own events; once disabled, neither
// the bound GotFocus handler nor the view's GotFocus runs, while LostFocus still does.
TEST(FocusEvents, TheBoundCodesRunBeforeTheViewsOwnEventsAndADisabledViewGetsNoFocus) {
    auto view = EventLogView::create();
    view->eventTable().addTarget([&view] { view->events.push_back("gfcs"); }, VL2View::GotFocusEvent);
    view->eventTable().addTarget([&view] { view->events.push_back("lfcs"); }, VL2View::LostFocusEvent);
    view->DoGotFocus();
    view->DoLostFocus();
    EXPECT_EQ(view->events, (Events{"gfcs", "GotFocus", "lfcs", "LostFocus"}));

    view->events.clear();
    view->Enabled = false;
    view->DoGotFocus();
    view->DoLostFocus();
    EXPECT_EQ(view->events, (Events{"lfcs", "LostFocus"}));
}

TEST_F(Focus, ViewsTakeAndGiveUpTheFocusThroughTheirSurfaces) {
    auto amount = field("amount", window);
    auto box = container();
    auto memo = field("memo", box);

    amount->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_EQ(headless->focusRequests(), 1);   // the window takes the desktop's focus too
    memo->ChangeFocus(VL2Surface::TakeFocus);  // passed up by the container
    EXPECT_TRUE(memo->hasFocus());
    // Releasing the focus from memo hands it back to amount, which the log shows as a fresh
    // GotFocus.
    memo->ChangeFocus(VL2Surface::ReleaseFocus);
    EXPECT_TRUE(amount->hasFocus());
    memo->ChangeFocus(VL2Surface::TakeFocus);
    // Releasing at the window ends memo's focus, passes it through amount, which gains and loses
    // it, and leaves the window with no focus view.
    window->VL2Surface_ChangeFocus(nullptr, VL2Surface::ReleaseFocus);
    EXPECT_EQ(window->currentFocusView(), nullptr);
    EXPECT_EQ(log,
              (Events{"amount GotFocus", "amount LostFocus", "memo GotFocus", "memo LostFocus", "amount GotFocus",
                      "amount LostFocus", "memo GotFocus", "memo LostFocus", "amount GotFocus", "amount LostFocus"}));

    // Unknown codes do nothing; so does a view without a surface, which never has the focus.
    log.clear();
    amount->ChangeFocus(4);
    auto loose = EventLogView::create("loose");
    loose->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_FALSE(loose->hasFocus());
    EXPECT_EQ(log, Events{});
}

TEST_F(Focus, ForwardAndBackwardFollowTheLinksPastViewsThatRefuse) {
    auto date = field("date", window);
    auto type = field("type", window);
    type->Enabled = false;
    auto box = container();
    auto amount = field("amount", box);
    auto hidden = field("hidden", window);
    hidden->setVisible(false);  // visibility plays no part
    link(date, type);
    link(type, box);  // a container refuses the focus itself; the walk goes on from it
    link(box, amount);
    link(amount, hidden);

    date->ChangeFocus(VL2Surface::TakeFocus);
    // From date the walk skips type (disabled) and box (a container), and lands on amount.
    date->ChangeFocus(VL2Surface::NextFocus);
    EXPECT_TRUE(amount->hasFocus());
    amount->ChangeFocus(VL2Surface::NextFocus);
    EXPECT_TRUE(hidden->hasFocus());
    hidden->ChangeFocus(VL2Surface::NextFocus);  // no link onwards: the focus stays
    EXPECT_TRUE(hidden->hasFocus());
    hidden->ChangeFocus(VL2Surface::PreviousFocus);
    EXPECT_TRUE(amount->hasFocus());
    amount->ChangeFocus(VL2Surface::PreviousFocus);
    EXPECT_TRUE(date->hasFocus());
    // The walk starts at the view that asks and ends when it comes back to the focus view, which is not focused
    // again.
    log.clear();
    type->ChangeFocus(VL2Surface::PreviousFocus);
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(log, Events{});
}

// type and memo are disabled, so the only view in the chain that can take the focus is date, which
// already has it.
TEST_F(Focus, AWalkThatComesBackWithoutFindingAViewEndsWhereItStarted) {
    auto date = field("date", window);
    auto type = field("type", window);
    auto memo = field("memo", window);
    type->Enabled = false;
    memo->Enabled = false;
    link(date, type);
    link(type, memo);
    link(memo, type);  // a loop the walk enters but never leaves by itself

    date->ChangeFocus(VL2Surface::TakeFocus);
    log.clear();
    // The walk never leaves the type and memo loop and never reaches date again; it still returns,
    // and date keeps the focus.
    date->ChangeFocus(VL2Surface::NextFocus);
    EXPECT_TRUE(date->hasFocus());

    link(memo, date);  // the loop closes at the start
    date->ChangeFocus(VL2Surface::NextFocus);
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(log, Events{});
}

// Links hold their targets weakly: once neighbour goes out of scope both links read null, and the
// responder chain falls back to the view's surface: the window for view, box for inner, and
// nothing for a view with no surface.
TEST_F(Focus, LinksAreWeakAndTheResponderChainFallsBackToTheSurface) {
    auto view = field("view", window);
    auto box = container();
    auto inner = field("inner", box);
    {
        auto neighbour = EventLogView::create("neighbour");
        view->setNextFocusView(neighbour);
        view->setNextResponder(neighbour);
        EXPECT_EQ(view->nextFocusView(), neighbour);
        EXPECT_EQ(view->nextResponder(), neighbour);
        EXPECT_EQ(neighbour->previousFocusView(), nullptr);  // one direction only
    }
    EXPECT_EQ(view->nextFocusView(), nullptr);
    EXPECT_EQ(view->nextResponder(), std::dynamic_pointer_cast<VL2Responder>(window));
    EXPECT_EQ(inner->nextResponder(), std::dynamic_pointer_cast<VL2Responder>(box));
    EXPECT_EQ(EventLogView::create("loose")->nextResponder(), nullptr);
}
