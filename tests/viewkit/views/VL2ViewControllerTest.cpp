/*
 * Exercises VL2ViewController: lazy loading and unloading of its view with the logged hooks, the
 * weak next responder and the error for unanswered method names, and modal sheets presented over a
 * controller shown in a headless window. The fixture attaches the "screen" controller's view to an
 * 800 x 600 window. It then empties the shared hook log, so each test sees only the entries its
 * own calls produce. Sheets appear as VL2OverlayView entries in the window's view list, and the
 * tests read them back from there to check order, responder chain and cleanup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ControllerTestSupport.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/desktop/Vorlen2Animation.h"
#include "viewkit/views/VL2OverlayView.h"
#include "viewkit/views/VL2ViewController.h"

using namespace viewstest;
using Log = std::vector<std::string>;

namespace {

// A headless 800 x 600 window showing the view of the controller "screen", which presents the sheets.
class ViewControllers : public testing::Test {
protected:
    // The headless window is given real bounds before anything is attached. The log is cleared
    // after the attach because loading the screen's view already logs hooks.
    ViewControllers() {
        window = platform::make<VL2HostWindow>();
        std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow())->setBounds({0, 0, 800, 600});
        screen = LoggingController::create("screen", log, Rect(0, 0, 800, 600));
        screen->view()->Attach(window);
        log->clear();
    }
    // Suspends the shared animation timer so a fade started by a presented sheet cannot fire after
    // this test's objects are gone.
    ~ViewControllers() override {
        // The fade-in's timer outlives this test's clock: leave it off.
        if (auto timer = Vorlen2Animation::SharedTimer()) timer->Suspend();
    }

    // The overlays shown over the window, topmost last.
    std::vector<std::shared_ptr<VL2OverlayView>> overlays() {
        // Keeps the window's view-list order, so the newest overlay ends up last.
        std::vector<std::shared_ptr<VL2OverlayView>> found;
        for (const auto& view : window->VL2Surface_getViewList()) {
            if (auto overlay = std::dynamic_pointer_cast<VL2OverlayView>(view)) found.push_back(overlay);
        }
        return found;
    }

    // The controllers' hooks in the log, without what their views logged (a freed overlay closes the sheet's view).
    Log hooks() const {
        // Drops entries containing " view ", which come from the views rather than the
        // controllers' hooks.
        Log found;
        for (const auto& entry : *log) {
            if (entry.find(" view ") == std::string::npos) found.push_back(entry);
        }
        return found;
    }

    // Declared first, so the headless application is built before the window and destroyed after
    // it and the controllers.
    platform::HeadlessApplication desktop;
    HookLog log = newHookLog();
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<LoggingController> screen;
};

}  // namespace

// ---- The lazy view ----

TEST(ViewControllerView, LoadsOnFirstUseAndLinksTheViewToTheController) {
    // Each case starts from a fresh log and controller. buildsView decides whether loadView
    // produces a view; act is the sequence of calls whose hooks are compared.
    struct Case {
        const char* name;
        bool buildsView;
        bool assignedFirst;  // a view given with setView before the first read
        std::function<void(LoggingController&)> act;
        Log expected;
    };
    auto readTwice = [](LoggingController& c) {
        c.view();
        c.view();
    };
    // With no view built, each read runs loadView again and never reaches viewDidLoad. A view
    // given through setView stops loadView from running at all. Unloading a view that was never
    // loaded raises no viewDidUnload.
    const Case cases[] = {
        {"read twice", true, false, readTwice, {"c loadView", "c viewDidLoad"}},
        {"no view built", false, false, readTwice, {"c loadView", "c loadView"}},
        {"assigned before", true, true, readTwice, {}},
        {"unload while not loaded", true, false, [](LoggingController& c) { c.unloadView(); }, {}},
        {"unload and read again",
         true,
         false,
         [](LoggingController& c) {
             c.view();
             c.unloadView();
             c.view();
         },
         {"c loadView", "c viewDidLoad", "c viewDidUnload", "c loadView", "c viewDidLoad"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto log = newHookLog();
        auto controller = LoggingController::create(
            "c", log, test.buildsView ? std::optional<Rect>(Rect(0, 0, 10, 10)) : std::nullopt);
        auto assigned = TestView::create("assigned", Rect(0, 0, 5, 5));
        if (test.assignedFirst) controller->setView(assigned);
        test.act(*controller);
        EXPECT_EQ(*log, test.expected);
        // view() is only called when a view is loaded, because reading it would otherwise start a
        // load after the log was checked.
        auto view = controller->isViewLoaded() ? controller->view() : nullptr;
        if (test.assignedFirst) {
            EXPECT_EQ(view, assigned);
            // setView does not make the controller the assigned view's next responder; only a
            // loaded view is linked.
            EXPECT_EQ(assigned->nextResponder(), nullptr);
        } else if (!test.buildsView) {
            EXPECT_EQ(controller->view(), nullptr);
        } else if (view) {
            EXPECT_EQ(view, controller->built);
            EXPECT_EQ(view->nextResponder(), controller);
        }
    }
}

// The next responder is held weakly: once the only strong reference is reset, nextResponder
// answers null.
TEST(ViewControllerResponder, TheNextResponderIsWeakAndNamesAreUnanswered) {
    auto controller = platform::make<VL2ViewController>();
    auto next = platform::make<VL2ViewController>();
    controller->setNextResponder(next);
    EXPECT_EQ(controller->nextResponder(), next);
    next.reset();
    EXPECT_EQ(controller->nextResponder(), nullptr);

    EXPECT_FALSE(controller->respondsToMethod("save"));
    // Caught explicitly so the exception's method name and parameters can be inspected.
    try {
        controller->performMethod("save", {platform::Variant(7)});
        FAIL() << "an unanswered name must raise";
    } catch (const VL2MethodNotFoundException& e) {
        EXPECT_EQ(e.methodName, "save");
        ASSERT_EQ(e.methodParams.size(), 1u);
        EXPECT_EQ(e.methodParams[0], platform::Variant(7));
    }
}

// ---- Sheets ----

TEST_F(ViewControllers, APresentedSheetRunsItsHooksWithTheAnimatedFlagAndNoneOfThePresenters) {
    // Both flag values run on the same fixture; each iteration dismisses its sheet, so the next
    // one starts with none open.
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        log->clear();
        auto sheet = LoggingController::create("sheet", log);
        screen->presentModalViewController(sheet, animated);
        const std::string flag = animated ? " 1" : " 0";
        // Only the sheet's hooks appear, none for the presenting screen. The sheet's view logs
        // Open between viewWillAppear and viewDidAppear, and both appear hooks carry the animated
        // flag.
        EXPECT_EQ(*log, (Log{"sheet loadView", "sheet viewDidLoad", "sheet viewWillAppear" + flag, "sheet view Open",
                             "sheet viewDidAppear" + flag}));
        EXPECT_EQ(screen->modalViewController(), sheet);
        ASSERT_EQ(overlays().size(), 1u);
        EXPECT_EQ(overlays()[0]->viewController(), sheet);

        log->clear();
        screen->dismissModalViewController(animated);
        // hooks() is used because the freed overlay closes the sheet's view, which logs its own
        // entry.
        EXPECT_EQ(hooks(), (Log{"sheet viewWillDisappear" + flag, "sheet viewDidDisappear" + flag}));
        EXPECT_EQ(screen->modalViewController(), nullptr);
        EXPECT_TRUE(overlays().empty());
    }
}

// Sheets stack on one presenter: each dismissal removes the newest and makes the previous one
// current again.
TEST_F(ViewControllers, SheetsOverOneControllerCloseNewestFirst) {
    auto first = LoggingController::create("first", log);
    auto second = LoggingController::create("second", log);
    screen->presentModalViewController(first, true);
    screen->presentModalViewController(second, true);
    EXPECT_EQ(screen->modalViewController(), second);
    ASSERT_EQ(overlays().size(), 2u);
    // The second overlay sits after the first in the view list, so it is the topmost.
    EXPECT_EQ(overlays()[1]->viewController(), second);

    log->clear();
    screen->dismissModalViewController(true);
    EXPECT_EQ(hooks(), (Log{"second viewWillDisappear 1", "second viewDidDisappear 1"}));
    EXPECT_EQ(screen->modalViewController(), first);
    screen->dismissModalViewController(true);
    EXPECT_EQ(screen->modalViewController(), nullptr);
    EXPECT_TRUE(overlays().empty());
}

// While a sheet is up, window focus goes to its overlay. The chain then runs overlay, sheet
// controller, then the window, and the sheet's own view also answers to the sheet.
TEST_F(ViewControllers, WhileASheetIsUpTheChainRunsSheetViewControllerWindow) {
    auto sheet = LoggingController::create("sheet", log);
    screen->presentModalViewController(sheet, true);
    auto overlay = overlays().at(0);
    EXPECT_EQ(window->VL2Surface_focusView(), overlay);
    EXPECT_EQ(overlay->nextResponder(), sheet);
    EXPECT_EQ(sheet->view()->nextResponder(), sheet);
    EXPECT_EQ(sheet->nextResponder(), window);
}

// Presenting from a controller whose view is in no surface, or presenting a controller that builds
// no view, raises NilObjectException and records no sheet or overlay.
TEST_F(ViewControllers, APresentationThatCannotBeShownLeavesNoSheetBehind) {
    struct Case {
        const char* name;
        bool presenterShown;
        bool sheetBuildsView;
    };
    const Case cases[] = {
        {"presenting view in no surface", false, true},
        {"presented controller without a view", true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The "loose" controller's view is never attached to a window, which is what makes the
        // presentation fail.
        auto presenter = test.presenterShown ? screen : LoggingController::create("loose", log);
        auto sheet = LoggingController::create(
            "sheet", log, test.sheetBuildsView ? std::optional<Rect>(Rect(0, 0, 30, 30)) : std::nullopt);
        EXPECT_THROW(presenter->presentModalViewController(sheet, true), platform::NilObjectException);
        EXPECT_EQ(presenter->modalViewController(), nullptr);
        EXPECT_TRUE(overlays().empty());
        // Nothing was left to dismiss.
        EXPECT_THROW(presenter->dismissModalViewController(true), platform::OutOfBoundsException);
    }
}

// The OutOfBoundsException comes before any willDisappear hook, so the log stays empty.
TEST_F(ViewControllers, DismissingWithNoSheetOpenFailsBeforeAnyHook) {
    EXPECT_THROW(screen->dismissModalViewController(true), platform::OutOfBoundsException);
    EXPECT_TRUE(log->empty());
}
