// Covers: viewkit/views/VL2OverlayView.cpp, the sheets of viewkit/views/VL2ViewController.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "platform/ui/Keys.h"
#include "tests/viewkit/views/ControllerTestSupport.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/desktop/Vorlen2Animation.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/views/VL2OverlayView.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace viewstest;
using Log = std::vector<std::string>;

namespace {

// Each colour channel of kDimmedWhite is 0xCC = 204 = 255 x (1 - 0.2).
constexpr uint32_t kWhite = 0xFFFFFFFF;
// White under black at 20 % opacity.
constexpr uint32_t kDimmedWhite = 0xFFCCCCCC;

// An 801 x 600 window, shown, under an application whose theme paints it white: the controller "screen" shows its
// view there, a root view "ground" covers it, and the focusable view "field" holds the focus.
class Overlays : public testing::Test {
protected:
    // The fixture installs its own application and theme so the window paints white, the colour
    // that the pixel checks compare against. field takes the focus last so tests can check that
    // dismissal returns it there. Its events are cleared so that only later focus changes show up.
    Overlays() {
        application = platform::make<VL2Application>();
        auto theme = platform::make<FlexibleTheme>();
        theme->ControlFont = VL2Font::FontWithName("System", 14, /*bold=*/false, /*underline=*/false, /*italic=*/false);
        theme->BackgroundColor = platform::Color(0xFFFFFF);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 801, 600});
        headless->show();
        screen = LoggingController::create("screen", log, Rect(0, 0, 801, 600));
        screen->view()->Attach(window);
        ground = EventLogView::create("ground", Rect(0, 0, 801, 600));
        ground->Attach(window);
        field = EventLogView::create("field", Rect(600, 20, 100, 22));
        field->setCanFocus(true);
        field->answer = std::nullopt;  // keys it leaves unhandled
        field->Attach(window);
        field->ChangeFocus(VL2Surface::TakeFocus);
        field->events.clear();
    }
    ~Overlays() override {
        // The fade-in's timer outlives this test's clock: leave it off.
        if (auto timer = Vorlen2Animation::SharedTimer()) timer->Suspend();
        // Clears the application object installed by this fixture, so the next test does not see
        // its theme.
        Vorlen2Engine::VL2SetApplicationObject(nullptr);
    }

    // A controller whose view is w x h.
    std::shared_ptr<LoggingController> sheetOf(int w, int h) {
        return LoggingController::create("sheet", log, Rect(0, 0, w, h));
    }
    // A new overlay showing a w x h sheet over the window.
    std::shared_ptr<VL2OverlayView> presentSheet(int w, int h, bool clickToClose = false, bool clickThrough = false) {
        auto overlay = platform::make<VL2OverlayView>();
        overlay->clickToClose = clickToClose;
        overlay->clickThrough = clickThrough;
        // Presented from the window, the overlay covers the whole window and centres the sheet in
        // it.
        overlay->presentModalViewControllerFromView(sheetOf(w, h), window);
        return overlay;
    }
    // A new overlay showing a 100 x 80 menu below the anchor.
    std::shared_ptr<VL2OverlayView> presentMenu(const std::shared_ptr<VL2View>& anchor, bool clickThrough = false) {
        auto overlay = platform::make<VL2OverlayView>();
        overlay->clickThrough = clickThrough;
        // The menu hangs from the anchor view instead of being centred.
        overlay->presentMenuViewControllerFromView(LoggingController::create("menu", log, Rect(0, 0, 100, 80)), anchor);
        return overlay;
    }
    static std::shared_ptr<VL2View> presented(const VL2OverlayView& overlay) {
        // The presented controller's view: the sheet or menu content inside the overlay.
        return overlay.viewController()->view();
    }
    bool shown(const std::shared_ptr<VL2OverlayView>& overlay) {
        const auto& views = window->VL2Surface_getViewList();
        // An overlay counts as shown while it is one of the window's root views; dismissal removes
        // it from that list.
        return std::find(views.begin(), views.end(), overlay) != views.end();
    }
    // Counted by the headless services; a press refused outside a sheet beeps.
    int beeps() { return desktop.headlessServices().beepCount(); }

    platform::HeadlessApplication desktop;
    HookLog log = newHookLog();
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<EventLogView> ground;
    std::shared_ptr<LoggingController> screen;
    std::shared_ptr<EventLogView> field;
};

}  // namespace

// ---- Placement ----

TEST_F(Overlays, ASheetIsCentredTruncatedAndNeverClamped) {
    struct Case {
        int windowWidth, windowHeight, sheetWidth, sheetHeight;
        double left, top;
    };
    // Left is (windowWidth - sheetWidth) / 2 truncated: (801 - 300) / 2 = 250.5 gives 250. (800 -
    // 1000) / 2 = -100 lets the sheet overflow both edges. (601 - 700) / 2 = -49.5 truncates
    // toward zero to -49.
    const Case cases[] = {
        {801, 600, 300, 200, 250, 200},    // 400.5 - 150 truncated
        {800, 600, 1000, 200, -100, 200},  // wider than the window: overflows on both sides
        {800, 601, 300, 700, 250, -49},    // 300.5 - 350 truncated toward zero
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.sheetWidth << " x " << test.sheetHeight);
        headless->setBounds({0, 0, test.windowWidth, test.windowHeight});
        auto overlay = presentSheet(test.sheetWidth, test.sheetHeight);
        // Whatever the sheet's size, the overlay always covers exactly the window.
        EXPECT_TRUE(FrameIs(*overlay, 0, 0, test.windowWidth, test.windowHeight));
        EXPECT_TRUE(FrameIs(*presented(*overlay), test.left, test.top, test.sheetWidth, test.sheetHeight));
        // Presented last, the overlay lies above every other root view of the window.
        EXPECT_EQ(window->VL2Surface_getViewList().back(), overlay);
        // Dismissing between cases keeps at most one overlay on the window at a time.
        overlay->dismissModalViewController();
    }
}

TEST_F(Overlays, AMenuHangsFromTheAnchorsBottomLeftInWindowCoordinates) {
    auto rootAnchor = TestView::create("root anchor", Rect(120, 40, 80, 22));
    rootAnchor->Attach(window);
    auto box = TestContainer::create("box", Rect(100, 30, 300, 100));
    box->Attach(window);
    auto nestedAnchor = TestView::create("nested anchor", Rect(20, 10, 80, 22));
    nestedAnchor->Attach(box);
    // Both anchors lie at window point (120, 40): the nested one sits at (20, 10) inside the box
    // at (100, 30). Adding the anchor height of 22 puts the menu's top-left at (120, 62) in both
    // cases.
    for (const auto& anchor : {std::shared_ptr<VL2View>(rootAnchor), std::shared_ptr<VL2View>(nestedAnchor)}) {
        SCOPED_TRACE(anchor->Name);
        auto overlay = presentMenu(anchor);
        EXPECT_TRUE(FrameIs(*overlay, 0, 0, 801, 600));
        EXPECT_TRUE(FrameIs(*presented(*overlay), 120, 62, 100, 80));
        overlay->dismissModalViewController();
    }
}

TEST_F(Overlays, ResizingTheWindowKeepsTheOverlayCoveringItAndTheSheetCentred) {
    auto overlay = presentSheet(300, 200);
    // (1001 - 300) / 2 = 350.5 and (701 - 200) / 2 = 250.5 truncate to 350 and 250.
    headless->resize(1001, 701);
    EXPECT_TRUE(FrameIs(*overlay, 0, 0, 1001, 701));
    EXPECT_TRUE(FrameIs(*presented(*overlay), 350, 250, 300, 200));
}

TEST_F(Overlays, ASheetWhoseContentGrowsTakesItsNewSizeAndIsCentredAgain) {
    auto overlay = presentSheet(300, 200);
    auto content = std::static_pointer_cast<LoggedContentView>(presented(*overlay));
    content->intrinsic = platform::Size{400, 300};
    // The resize asks for 350 x 250, but the content's intrinsic size of 400 x 300 wins. Centring
    // that in 801 x 600 gives (200.5, 150), truncated to (200, 150).
    content->Resize(350, 250, /*refresh=*/true);
    EXPECT_TRUE(FrameIs(*content, 200, 150, 400, 300));
}

// ---- Painting ----

TEST_F(Overlays, ASheetFadesInOverBlackAtAlphaByte204AndAMenuShowsAtOnceUndimmed) {
    auto overlay = presentSheet(300, 200);
    // The sheet's overlay has a black backdrop with 0xCC in its top byte. Fully faded in over
    // white, it leaves 0xCC in each channel, which is kDimmedWhite.
    EXPECT_EQ(overlay->BackgroundColor, platform::Color(0xCC000000));
    headless->paint();
    // Right after presenting, the fade has not begun, so the window's white shows undimmed.
    EXPECT_EQ(headless->pixel(5, 5), kWhite);
    desktop.advance(120);
    headless->paint();
    // The low byte is one colour channel; partway through the fade it lies strictly between 0xCC
    // and 0xFF.
    const uint32_t midway = headless->pixel(5, 5) & 0xFF;
    EXPECT_GT(midway, kDimmedWhite & 0xFF);
    EXPECT_LT(midway, kWhite & 0xFF);
    // After 320 on the test clock in total, the fade has reached full opacity.
    desktop.advance(200);
    EXPECT_EQ(overlay->Opacity, 1.0);
    headless->paint();
    EXPECT_EQ(headless->pixel(5, 5), kDimmedWhite);
    overlay->dismissModalViewController();

    // A menu is not faded and its background is clear, so the white at (5, 5) stays.
    auto menu = presentMenu(ground);
    EXPECT_EQ(menu->Opacity, 1.0);
    EXPECT_TRUE(menu->BackgroundColor.isClear());
    headless->paint();
    EXPECT_EQ(headless->pixel(5, 5), kWhite);
}

// ---- Presses ----

TEST_F(Overlays, APressOutsideThePresentedViewFollowsTheOverlaysFlags) {
    struct Case {
        const char* name;
        bool menu;
        bool clickToClose;
        bool clickThrough;
        Point at;
        bool hitsGround;  // the window's hit test passes over the overlay to the view below
        bool taken;
        int beeps;
        bool shownAfterPress;
        bool shownAfterRelease;
    };
    // The sheet (300 x 200) lies at (250, 200); the menu (100 x 80) hangs below "ground" at (0, 600).
    const Case cases[] = {
        {"sheet, outside", false, false, false, {20, 20}, false, false, 1, true, true},
        {"sheet, inside on nothing", false, false, false, {300, 250}, false, false, 0, true, true},
        {"menu, outside", true, false, false, {300, 250}, false, true, 0, true, false},
        {"sheet, click-through", false, false, true, {20, 20}, false, false, 0, false, false},
        {"menu, click-through too", true, false, true, {300, 250}, true, false, 0, true, true},
    };
    // ground must get no event in any case: even the click-through menu only makes the hit test
    // pass over the overlay, and the test never dispatches anything to ground.
    ground->events.clear();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto overlay = test.menu ? presentMenu(ground, test.clickThrough)
                                 : presentSheet(300, 200, test.clickToClose, test.clickThrough);
        // Advances past the fade-in so each press meets a fully shown overlay.
        desktop.advance(300);  // past the fade-in
        const int beepsBefore = beeps();
        // With descend false the hit test stops at the window's root views, so it names either the
        // overlay or, for the click-through menu, ground below it.
        auto hit = window->VL2Surface_FindViewAtPoint(test.at, /*visibleOnly=*/true, /*descend=*/false,
                                                      VL2Surface::WindowSpace);
        EXPECT_EQ(hit, test.hitsGround ? std::shared_ptr<VL2View>(ground) : std::shared_ptr<VL2View>(overlay));
        if (hit == overlay) {
            const auto x = int64_t(test.at.X), y = int64_t(test.at.Y);
            // Per case: outside a sheet, the press is refused with a beep and the sheet stays. On
            // an empty spot inside the sheet, it is refused without a beep. Outside a menu, it is
            // taken and the menu closes on release. A click-through sheet refuses it silently and
            // is already gone after the press.
            EXPECT_EQ(overlay->DoMouseDown(x, y), test.taken);
            EXPECT_EQ(shown(overlay), test.shownAfterPress);
            // The release is sent only after a taken press, as a press and release pair on one
            // view.
            if (test.taken) overlay->DoMouseUp(x, y);
        }
        EXPECT_EQ(shown(overlay), test.shownAfterRelease);
        EXPECT_EQ(beeps() - beepsBefore, test.beeps);
        if (shown(overlay)) overlay->dismissModalViewController();
    }
    EXPECT_TRUE(ground->events.empty());
}

TEST_F(Overlays, ASheetTakesPressesFromTheMomentItIsPresentedBeforeItsFadeShowsIt) {
    // A quick double click on a button that presents a sheet: the second click comes before the fade's first frame
    // and must land on the sheet's overlay (a beep), not on the button under it.
    int presented = 0;
    auto present = VL2PushButtonView::Button("Sheet", [this, &presented] {
        ++presented;
        screen->presentModalViewController(sheetOf(300, 200), /*animated=*/true);
    });
    present->setFrame(Rect(20, 20, 80, 30));
    present->Attach(window);
    // The first click runs the button's action, which presents the sheet.
    ASSERT_TRUE(window->Event_MouseDown(40, 35));
    window->Event_MouseUp(40, 35);
    ASSERT_EQ(presented, 1);
    // The second press comes before any animation frame, yet the overlay is already on the window.
    // It refuses the press with a beep, and the button's action does not run a second time.
    EXPECT_FALSE(window->Event_MouseDown(40, 35));
    window->Event_MouseUp(40, 35);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(beeps(), 1);
    // Nothing of the sheet shows yet.
    headless->paint();
    // The fade is still at zero opacity, so white shows at (5, 5) even though the overlay already
    // takes presses.
    EXPECT_EQ(headless->pixel(5, 5), kWhite);
    screen->dismissModalViewController(/*animated=*/true);
}

// ---- Focus and keys ----

TEST_F(Overlays, AfterDismissalTheFocusIsBackOnTheViewThatHadIt) {
    struct Case {
        const char* name;
        bool menuClosedByClick;
    };
    for (const Case& test : {Case{"sheet", false}, Case{"menu", true}}) {
        SCOPED_TRACE(test.name);
        std::shared_ptr<VL2OverlayView> overlay;
        if (test.menuClosedByClick) {
            overlay = presentMenu(field);
        } else {
            screen->presentModalViewController(sheetOf(300, 200), /*animated=*/true);
            // Presenting adds the overlay as the window's last root view, so it is read from
            // there.
            overlay = std::dynamic_pointer_cast<VL2OverlayView>(window->VL2Surface_getViewList().back());
        }
        ASSERT_NE(overlay, nullptr);
        // Presenting moves the focus from field onto the overlay.
        EXPECT_EQ(window->VL2Surface_focusView(), overlay);
        // A view inside the overlay takes the focus in turn.
        auto inner = EventLogView::create("inner", Rect(10, 10, 50, 20));
        inner->setCanFocus(true);
        inner->Attach(std::static_pointer_cast<VL2ContainerView>(presented(*overlay)));
        inner->ChangeFocus(VL2Surface::TakeFocus);
        EXPECT_EQ(window->VL2Surface_focusView(), inner);

        if (test.menuClosedByClick) {
            // The menu hangs below field at (600, 42), so (5, 5) is outside it: the press is taken
            // and the release closes the menu.
            ASSERT_TRUE(overlay->DoMouseDown(5, 5));
            overlay->DoMouseUp(5, 5);
        } else {
            screen->dismissModalViewController(/*animated=*/true);
        }
        EXPECT_FALSE(shown(overlay));
        // Focus returns to field even though the inner view held it last. field logs losing the
        // focus at presentation and getting it back on dismissal.
        EXPECT_EQ(window->VL2Surface_focusView(), field);
        EXPECT_EQ(field->events, (Log{"LostFocus", "GotFocus"}));
        field->events.clear();
    }
}

TEST_F(Overlays, ReturnAndEscapePushTheSheetsButtonsNeverTheWindows) {
    std::vector<std::string> pushed;
    auto button = [&pushed](const std::string& caption, bool isDefault, const std::shared_ptr<VL2Surface>& surface) {
        auto made = isDefault
                        ? VL2PushButtonView::DefaultButton(caption, [&pushed, caption] { pushed.push_back(caption); })
                        : VL2PushButtonView::CancelButton(caption, [&pushed, caption] { pushed.push_back(caption); });
        // The attached button is returned, so the sheet's OK can be enabled or disabled per case.
        return made->AttachChained(surface);
    };
    button("Save", /*isDefault=*/true, window);
    button("Revert", /*isDefault=*/false, window);
    screen->presentModalViewController(sheetOf(300, 200), /*animated=*/true);
    auto sheetView = std::static_pointer_cast<VL2ContainerView>(screen->modalViewController()->view());
    auto ok = button("OK", /*isDefault=*/true, sheetView);
    button("Cancel", /*isDefault=*/false, sheetView);

    struct Case {
        const char* name;
        char key;
        bool okEnabled;
        Log pushed;
    };
    const Case cases[] = {
        {"Return", platform::keycode::kReturn, true, {"OK"}},
        {"Enter", platform::keycode::kEnter, true, {"OK"}},
        {"Escape", platform::keycode::kEscape, true, {"Cancel"}},
        {"Return, sheet's OK disabled", platform::keycode::kReturn, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        pushed.clear();
        ok->Enabled = test.okEnabled;
        // What the window's key routing does: the key goes to the view holding the focus, the overlay.
        EXPECT_EQ(window->VL2Surface_focusView()->DoKeyDown(std::string(1, test.key)), !test.pushed.empty());
        EXPECT_EQ(pushed, test.pushed);
    }

    screen->dismissModalViewController(/*animated=*/true);
    pushed.clear();
    // With the sheet dismissed, Return from the view now holding the focus reaches the window's
    // default button, Save.
    EXPECT_TRUE(window->VL2Surface_focusView()->DoKeyDown(std::string(1, platform::keycode::kReturn)));
    EXPECT_EQ(pushed, (Log{"Save"}));
}

// A sheet opens with the focus on its overlay: Tab gives it to the sheet's first focusable view, Shift-Tab to its
// last; the focus never reaches the window's views below.
TEST_F(Overlays, TabFromTheOverlayReachesTheSheetsFirstOrLastView) {
    // Each direction presents a fresh sheet and dismisses it at the end, so the second pass starts
    // again with the focus on field.
    for (bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "Shift-Tab" : "Tab");
        screen->presentModalViewController(sheetOf(300, 200), /*animated=*/true);
        auto sheetView = std::static_pointer_cast<VL2ContainerView>(screen->modalViewController()->view());
        auto first = EventLogView::create("first", Rect(10, 10, 100, 22));
        auto last = EventLogView::create("last", Rect(10, 50, 100, 22));
        for (const auto& view : {first, last}) {
            view->setCanFocus(true);
            view->answer = std::nullopt;
            view->Attach(sheetView);
        }
        // The Tab starts from the overlay, which took the focus when the sheet was presented.
        ASSERT_TRUE(std::dynamic_pointer_cast<VL2OverlayView>(window->currentFocusView()));
        EXPECT_TRUE(headless->pressKey(platform::keysym::kTab, platform::Modifiers{.shift = backward}));
        EXPECT_EQ(window->currentFocusView(), backward ? last : first);
        // A plain Tab then moves on within the sheet: from first to last, or from last round to
        // first, never out to the window's views.
        EXPECT_TRUE(headless->pressKey(platform::keysym::kTab));
        EXPECT_EQ(window->currentFocusView(), backward ? first : last);
        screen->dismissModalViewController(/*animated=*/true);
        EXPECT_EQ(window->currentFocusView(), field);
    }
}

TEST_F(Overlays, DismissingAnOverlayThatIsNotShownDoesNothing) {
    // An overlay that has never been presented.
    auto overlay = platform::make<VL2OverlayView>();
    headless->clearInvalidations();
    EXPECT_NO_THROW(overlay->dismissModalViewController());
    // No repaint is requested and the focus stays on field.
    EXPECT_TRUE(headless->invalidations().empty());
    EXPECT_EQ(window->VL2Surface_focusView(), field);
}
