/*
 * Tests the navigation controller's stack through a headless application: each test sets a root,
 * pushes or pops children and checks the container's single subview, the frames, the responder
 * chain and the order of lifecycle hooks in a shared log. The fixture makes fresh root and second
 * controllers that both write into one HookLog, so each test compares the whole log against one
 * expected sequence. container() makes the navigation view load, and that is where the top child's
 * hooks first run. Tests that expect no hooks therefore check the log before calling it. The
 * destructor suspends the shared animation timer that animated presentations leave behind.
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
#include "viewkit/views/VL2NavigationViewController.h"

using namespace viewstest;
using Log = std::vector<std::string>;

namespace {

// A navigation controller with the children "root" and "second" (views 300 x 200 when built), all logging into one
// log.
class Navigation : public testing::Test {
protected:
    // Runs after every test, including those that never animate; the null check covers runs in
    // which no animation made the shared timer.
    ~Navigation() override {
        // A sheet's fade-in timer outlives this test's clock: leave it off.
        if (auto timer = Vorlen2Animation::SharedTimer()) timer->Suspend();
    }

    // The navigation controller's container, its subviews.
    std::shared_ptr<VL2ContainerView> container() {
        // Calling view() loads the navigation controller's view on first use, so this call is what
        // builds the top child's view and fires its load hooks.
        return std::static_pointer_cast<VL2ContainerView>(navigation->view());
    }

    platform::HeadlessApplication desktop;
    HookLog log = newHookLog();
    std::shared_ptr<VL2NavigationViewController> navigation = platform::make<VL2NavigationViewController>();
    // Each child logs under its own name, so one log shows how root's and second's hooks
    // interleave.
    std::shared_ptr<LoggingController> root = LoggingController::create("root", log);
    std::shared_ptr<LoggingController> second = LoggingController::create("second", log);
};

}  // namespace

TEST_F(Navigation, LoadingTheViewShowsTheRootFillingA400Square) {
    // Setting the root before the view exists only puts it on the stack, hence the empty log that
    // follows.
    navigation->initWithRootViewController(root);
    EXPECT_TRUE(log->empty());
    auto view = container();
    EXPECT_TRUE(FrameIs(*view, 0, 0, 400, 400));
    EXPECT_EQ(view->Subviews(), VL2ViewList{root->built});
    // The root's own 300 x 200 view is resized to fill the container's 400 x 400 and is pinned on
    // all four sides.
    EXPECT_TRUE(FrameIs(*root->built, 0, 0, 400, 400));
    EXPECT_TRUE(root->built->Pinning->Left && root->built->Pinning->Top && root->built->Pinning->Right &&
                root->built->Pinning->Bottom);
    // No appear hook: the root's view is built inside the navigation controller's loadView.
    EXPECT_EQ(*log, (Log{"root loadView", "root viewDidLoad", "root view Open"}));
    // Actions from the root's views run root view, root, navigation controller.
    EXPECT_EQ(root->built->nextResponder(), root);
    EXPECT_EQ(root->nextResponder(), navigation);
    EXPECT_EQ(root->navigationController(), navigation);
}

TEST_F(Navigation, PushAndPopSwapAtOnceWithTheHooksInOrder) {
    navigation->initWithRootViewController(root);
    // Loads the view now, so the root's load hooks run here and the log cleared in each case holds
    // only that move's hooks.
    container();
    struct Case {
        const char* name;
        std::function<void()> move;
        std::shared_ptr<LoggingController> shown, left;
        Log hooks;
    };
    // The pop case relies on the push case running first: it pops second off and returns to root.
    const Case cases[] = {
        {"push",
         [&] { navigation->pushViewController(second, /*animated=*/false); },
         second,
         root,
         {"root viewWillDisappear 1", "second loadView", "second viewDidLoad", "second viewWillAppear 1",
          "second view Open", "root view Close", "root viewDidDisappear 1", "second viewDidAppear 1"}},
        {"pop",
         [&] { navigation->popViewController(/*animated=*/false); },
         root,
         second,
         {"second viewWillDisappear 1", "root viewWillAppear 1", "root view Open", "second view Close",
          "second viewDidDisappear 1", "root viewDidAppear 1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        log->clear();
        test.move();
        EXPECT_EQ(*log, test.hooks);
        EXPECT_EQ(navigation->topViewController(), test.shown);
        EXPECT_EQ(navigation->visibleViewController(), test.shown);
        // The swap leaves exactly one subview: the leaving child's view is removed, not hidden
        // behind the new one.
        EXPECT_EQ(container()->Subviews(), VL2ViewList{test.shown->built});
        EXPECT_TRUE(FrameIs(*test.shown->built, 0, 0, 400, 400));
        // Only the shown child answers its navigation controller.
        EXPECT_EQ(test.shown->navigationController(), navigation);
        EXPECT_EQ(test.left->navigationController(), nullptr);
    }
    // Checked after the pop: second still has the navigation controller as its next responder,
    // though it has left the stack and its navigationController() is null.
    EXPECT_EQ(second->nextResponder(), navigation);
}

TEST_F(Navigation, APushBeforeTheViewIsLoadedRunsNoHookAndLoadingShowsIt) {
    navigation->initWithRootViewController(root);
    // animated is true, but with no view loaded yet nothing is animated and no hook runs.
    navigation->pushViewController(second, /*animated=*/true);
    EXPECT_TRUE(log->empty());
    const auto view = container();
    EXPECT_EQ(view->Subviews(), VL2ViewList{second->built});
    // Only the top of the stack is built: root's view is never loaded, so none of its hooks
    // appear.
    EXPECT_EQ(*log, (Log{"second loadView", "second viewDidLoad", "second view Open"}));
}

TEST_F(Navigation, TheStackKeepsOneControllerAndAPushWithoutARootShowsTheNewOne) {
    struct Case {
        const char* name;
        bool withRoot;
        std::function<void()> move;
        std::shared_ptr<LoggingController> top;
        Log hooks;
    };
    const Case cases[] = {
        {"pop of the root alone", true, [&] { navigation->popViewController(/*animated=*/true); }, root, {}},
        {"push with no root",
         false,
         [&] { navigation->pushViewController(second, /*animated=*/true); },
         second,
         {"second loadView", "second viewDidLoad", "second viewWillAppear 1", "second view Open",
          "second viewDidAppear 1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from a fresh controller, so the stack size of one reflects that case
        // alone.
        navigation = platform::make<VL2NavigationViewController>();
        if (test.withRoot) navigation->initWithRootViewController(root);
        container();
        log->clear();
        // In the pop case the lone root cannot be popped: the log stays empty and root stays on
        // top.
        EXPECT_NO_THROW(test.move());
        EXPECT_EQ(*log, test.hooks);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(navigation->topViewController(), test.top);
        EXPECT_EQ(test.top->navigationController(), navigation);
        EXPECT_EQ(container()->Subviews(), VL2ViewList{test.top->built});
    }
    // A controller with an empty stack: popping it is a silent no-op, but asking for its top
    // throws.
    navigation = platform::make<VL2NavigationViewController>();
    EXPECT_NO_THROW(navigation->popViewController(/*animated=*/true));
    EXPECT_THROW(navigation->topViewController(), platform::OutOfBoundsException);
}

TEST_F(Navigation, TheTopControllerStaysVisibleWhileItsSheetIsOpen) {
    auto window = platform::make<VL2HostWindow>();
    navigation->initWithRootViewController(root);
    // The navigation view is attached to a window before anything is pushed or presented.
    navigation->view()->Attach(window);
    navigation->pushViewController(second, /*animated=*/true);
    second->presentModalViewController(LoggingController::create("sheet", log), /*animated=*/true);
    ASSERT_NE(second->modalViewController(), nullptr);
    // The sheet does not become the visible controller: visibleViewController stays on the top of
    // the stack while second holds the modal.
    EXPECT_EQ(navigation->visibleViewController(), second);
}
