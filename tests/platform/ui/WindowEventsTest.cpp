// Covers: platform/ui/PlatformWindow.cpp, platform/ui/WindowInput.cpp, platform/ui/PlatformApplication.cpp (windows,
// quit), platform/headless/Headless.cpp (HeadlessWindow, HeadlessApplication).

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace platform;
using uitest::Log;

namespace {

class WindowEvents : public uitest::HeadlessFixture {};

TEST_F(WindowEvents, TakenPressGetsDragsAndReleaseEvenOutsideTheWindow) {
    window->mouseDown(10, 20);
    window->moveMouse(15, 25);
    // After a taken press, motion is reported as drags at its raw coordinates, even negative or
    // beyond the window, until the release; motion after that is a plain move.
    window->moveMouse(-40, 500);  // the implicit grab reports outside the window
    window->mouseUp(-41, 501);
    window->moveMouse(5, 5);
    EXPECT_EQ(sink->take(), (Log{"down 10,20", "drag 15,25", "drag -40,500", "up -41,501", "move 5,5"}));
}

TEST_F(WindowEvents, UntakenPressGetsNeitherDragsNorRelease) {
    sink->takePresses = false;
    window->mouseDown(10, 20);
    window->moveMouse(15, 25);
    // An untaken press gets no repeated drags while it is held, its release is silent, and the
    // next motion is an ordinary move.
    app->advance(200);
    window->mouseUp(15, 25);
    window->moveMouse(16, 26);
    EXPECT_EQ(sink->take(), (Log{"down 10,20", "move 16,26"}));
}

// A held, still press keeps reporting drags at the last position about every 30 ms; a real motion reports at
// once and the next repeat waits a whole period after it.
TEST_F(WindowEvents, HeldPressRepeatsDragsWithoutMotion) {
    window->mouseDown(10, 20);
    // The press also sets the mouse-button state that the services report.
    EXPECT_TRUE(app->headlessServices().isMouseButtonDown());
    app->advance(29);
    EXPECT_EQ(sink->take(), (Log{"down 10,20"}));
    app->advance(1);
    EXPECT_EQ(sink->take(), (Log{"drag 10,20"}));
    app->advance(60);
    // Repeats arrive at 30, 60 and 90 ms; the last two are logged together.
    EXPECT_EQ(sink->take(), (Log{"drag 10,20", "drag 10,20"}));
    app->advance(10);
    window->moveMouse(12, 22);
    app->advance(29);
    // The real motion at 100 ms is reported at once, and no repeat arrives in the next 29 ms.
    EXPECT_EQ(sink->take(), (Log{"drag 12,22"}));
    app->advance(1);
    // The repeat comes at 130 ms, a whole period after the motion.
    EXPECT_EQ(sink->take(), (Log{"drag 12,22"}));
    window->mouseUp(12, 22);
    app->advance(500);
    EXPECT_EQ(sink->take(), (Log{"up 12,22"}));
    EXPECT_FALSE(app->headlessServices().isMouseButtonDown());
}

// Only a primary press counts. A secondary press or release while it is held changes nothing, the
// middle button (2) makes no press, and the primary release ends it.
TEST_F(WindowEvents, ReleaseOfAnotherButtonDoesNotEndThePress) {
    window->mouseDown(1, 1, WindowInput::kPrimaryButton);
    window->mouseDown(2, 2, WindowInput::kSecondaryButton);
    window->mouseUp(2, 2, WindowInput::kSecondaryButton);
    window->mouseDown(3, 3, 2);  // the middle button makes no press
    window->mouseUp(4, 4, WindowInput::kPrimaryButton);
    EXPECT_EQ(sink->take(), (Log{"down 1,1", "up 4,4"}));
}

// Wheel notches are 48 pixels; smooth deltas add up into whole pixels, and reversing drops what was owed.
TEST_F(WindowEvents, WheelAccumulatesSmoothDeltasIntoWholePixels) {
    window->scroll(5, 5, 0, 1);
    window->scroll(5, 5, 0, -1);
    EXPECT_EQ(sink->take(), (Log{"wheel 0,48", "wheel 0,-48"}));

    // Each 0.01 notch is 0.48 px.
    EXPECT_TRUE(window->scroll(5, 5, 0, 0.01));  // 0.48 px: owed, nothing reported, still taken
    EXPECT_TRUE(window->scroll(5, 5, 0, 0.01));
    EXPECT_TRUE(sink->take().empty());
    window->scroll(5, 5, 0, 0.01);  // 1.44 px
    EXPECT_EQ(sink->take(), (Log{"wheel 0,1"}));
    // With 0.44 px owed, dy 0.02 adds 0.96 to make 1.40, so 1 px is reported and 0.40 stays owed;
    // dx 0.5 gives 24 px whole.
    window->scroll(5, 5, 0.5, 0.02);  // owed 0.44 + 0.96
    EXPECT_EQ(sink->take(), (Log{"wheel 24,1"}));
    window->scroll(5, 5, 0, -0.01);  // reversing: the 0.4 owed downwards is dropped, -0.48 owed
    EXPECT_TRUE(sink->take().empty());
    // Owing -0.48, the next -0.96 makes -1.44, so -1 px is reported.
    window->scroll(5, 5, 0, -0.02);
    EXPECT_EQ(sink->take(), (Log{"wheel 0,-1"}));
}

TEST_F(WindowEvents, KeysArriveAsOneCharacterTexts) {
    window->pressKey(keysym::kReturn);
    window->pressKey(keysym::kKeypadEnter);
    window->pressKey(keysym::kLeft);
    window->pressKey('x');
    window->pressKey(keysym::kShiftL, {.shift = true});  // a modifier alone is no key
    window->typeText("o\xc3\xa9");
    // Keypad Enter gives 3 while Return gives 13, and Left gives 28. Typed text is split into
    // characters, each delivered as its own key.
    EXPECT_EQ(sink->take(), (Log{"key 13", "key 3", "key 28", "key 120", "key 111", "key \xc3\xa9"}));
}

TEST_F(WindowEvents, ModifiersAreReadableWhileAKeyIsHandled) {
    std::vector<bool> shiftSeen;
    struct ShiftProbe : uitest::RecordingSink {
        HeadlessServices* services = nullptr;
        std::vector<bool>* seen = nullptr;
        bool Event_KeyDown(const std::string&) override {
            // Reads the services' modifiers while the key is being handled.
            seen->push_back(services->modifiers().shift);
            return true;
        }
    };
    auto shiftProbe = std::make_shared<ShiftProbe>();
    shiftProbe->services = &app->headlessServices();
    shiftProbe->seen = &shiftSeen;
    window->setEventSink(shiftProbe);
    window->pressKey(keysym::kTab, {.shift = true});
    window->pressKey(keysym::kTab);
    EXPECT_EQ(shiftSeen, (std::vector<bool>{true, false}));
    // Once the key has been handled, Shift is reported as released again.
    EXPECT_FALSE(app->services().modifiers().shift);
}

TEST_F(WindowEvents, ResizeReportsLiveStepsThenSettles) {
    window->resize(500, 300);
    app->advance(100);
    window->resize(600, 300);
    window->resize(600, 300);  // no change, no event
    app->advance(149);
    // Each real size change reports resizing; the repeated size adds nothing, and 149 ms after the
    // last change nothing has settled yet.
    EXPECT_EQ(sink->take(), (Log{"resizing", "resizing"}));
    app->advance(1);
    // resized comes 150 ms after the last change.
    EXPECT_EQ(sink->take(), (Log{"resized"}));
    EXPECT_EQ(window->size(), (PixelSize{600, 300}));
}

TEST_F(WindowEvents, SizeLimitsHoldTheCanvas) {
    window->setMinimumSize({300, 200});
    window->setMaximumSize({800, 600});
    window->resize(100, 1000);
    // Width 100 is raised to the minimum of 300, and height 1000 is lowered to the maximum of 600.
    EXPECT_EQ(window->size(), (PixelSize{300, 600}));
    window->moveTo(40, 50);
    EXPECT_EQ(window->bounds(), (PixelRect{40, 50, 300, 600}));
    EXPECT_EQ(sink->take(), (Log{"resizing", "moved"}));
}

TEST_F(WindowEvents, CloseQueryMayRefuseAndClosingReleasesTheWindow) {
    sink->refuseClose = true;
    EXPECT_FALSE(window->requestClose());
    EXPECT_EQ(app->windows().size(), 1u);
    sink->refuseClose = false;
    std::weak_ptr<HeadlessWindow> weak = window;
    EXPECT_TRUE(window->requestClose());
    EXPECT_TRUE(window->nativeDestroyed());
    EXPECT_TRUE(app->windows().empty());
    // The refused query leaves the window registered. The accepted one destroys the native window,
    // removes it from the application's list and reports closing.
    EXPECT_EQ(sink->take(), (Log{"cancel-closing window", "cancel-closing window", "closing"}));
    window.reset();
    // Once the fixture drops its pointer nothing else keeps the window, so the weak pointer
    // expires.
    EXPECT_TRUE(weak.expired());
}

TEST_F(WindowEvents, ClosingTheLastWindowQuitsWithAutoQuit) {
    app->setAutoQuit(true);
    window->mouseDown(1, 1);  // a press in progress ends with the window, without further drags
    EXPECT_TRUE(window->requestClose());
    // The automatic quit has happened within 100 ms of the last window closing.
    app->advance(100);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(sink->take(), (Log{"down 1,1", "cancel-closing window", "closing"}));
}

TEST_F(WindowEvents, QuitCarriesItsExitCodeThroughRun) {
    // The posted quit runs at virtual 250 ms, run returns its code, and quitting this way closes
    // no window.
    MainLoop::post(250, [this] { app->quit(7); });
    EXPECT_EQ(app->run(), 7);
    EXPECT_EQ(app->virtualNow(), 250);
    EXPECT_FALSE(window->isClosed());
}

TEST_F(WindowEvents, RunWithNothingLeftToDoFailsInsteadOfHanging) {
    // On virtual time with nothing posted, nothing could ever make run return, so it throws.
    EXPECT_THROW(app->run(), RuntimeException);
}

TEST_F(WindowEvents, HiddenPointerReturnsWhenTheMouseMoves) {
    window->setCursor(CursorShape::IBeam);
    app->services().hideCursorUntilMouseMoves();
    // The cursor stays hidden while shapes set in the meantime are remembered; the first motion
    // shows the last one set.
    EXPECT_EQ(window->shownCursor(), CursorShape::Hidden);
    window->setCursor(CursorShape::PointingHand);  // remembered, not shown yet
    EXPECT_EQ(window->shownCursor(), CursorShape::Hidden);
    window->moveMouse(3, 3);
    EXPECT_EQ(window->shownCursor(), CursorShape::PointingHand);
}

TEST_F(WindowEvents, ActivationFollowsTheFrontWindow) {
    auto second = app->createHeadlessWindow();
    auto secondSink = std::make_shared<uitest::RecordingSink>();
    second->setEventSink(secondSink);
    second->show();
    // Showing the second window does not bring it to the front; activating it does, and
    // deactivates the first.
    EXPECT_EQ(app->frontWindow(), window);
    second->activate();
    EXPECT_EQ(app->frontWindow(), second);
    EXPECT_FALSE(window->isActive());
    EXPECT_EQ(sink->take(), (Log{"deactivated"}));
    // The second window's sink hears opening and then activated.
    EXPECT_EQ(secondSink->take(), (Log{"opening", "activated"}));
    second->close();
    // Closing the front window brings the first one back to the front.
    EXPECT_EQ(app->frontWindow(), window);
}

// The contextual menu: a secondary press nobody takes builds a menu, shows it at the press, tells the chosen
// item first, then the window. The press ends with the menu (its grab took the release).
TEST_F(WindowEvents, UntakenSecondaryPressShowsTheContextualMenu) {
    sink->takePresses = false;
    bool wasContextual = false;
    // isContextualClick is true only while the press is being handled, and false again afterwards.
    sink->onMouseDown = [&](int, int) { wasContextual = app->services().isContextualClick(); };
    int copies = 0;
    sink->buildContextualMenu = [&](MenuItem& base, int, int) {
        auto copy = MenuItem::create("Copy", "EditCopy");
        copy->setActionHandler([&](MenuItem&) {
            ++copies;
            return false;
        });
        base.append(copy);
        base.append(MenuItem::separator());
        base.append(MenuItem::create("Paste"));
        return true;
    };
    app->headlessPopupMenus().chooseNext("Copy");
    // All of it happens inside mouseDown: the press is not taken, the menu is built and shown at
    // the press point, and the scripted choice reaches Copy's handler. Because that handler
    // returns false, the window's sink is told of the choice too.
    window->mouseDown(30, 40, WindowInput::kSecondaryButton);
    EXPECT_TRUE(wasContextual);
    EXPECT_FALSE(app->services().isContextualClick());
    EXPECT_EQ(copies, 1);
    ASSERT_EQ(app->headlessPopupMenus().shown().size(), 1u);
    EXPECT_EQ(app->headlessPopupMenus().shown()[0].items, (std::vector<std::string>{"Copy", "-", "Paste"}));
    EXPECT_EQ(app->headlessPopupMenus().shown()[0].at, (PixelPoint{30, 40}));
    // The menu's grab took the release, so this one logs nothing.
    window->mouseUp(30, 40, WindowInput::kSecondaryButton);
    EXPECT_EQ(sink->take(), (Log{"down 30,40", "construct-menu 30,40", "contextual-choice Copy"}));
}

TEST_F(WindowEvents, ContextualMenuWithoutItemsIsNotShown) {
    sink->takePresses = false;
    sink->buildContextualMenu = [](MenuItem&, int, int) { return true; };
    // The hook reports success but adds no items, so no menu is shown.
    window->click(5, 5, WindowInput::kSecondaryButton);
    EXPECT_TRUE(app->headlessPopupMenus().shown().empty());
    // A primary press is never contextual.
    sink->buildContextualMenu = nullptr;
    window->click(5, 5);
    // The primary click logs its press with no menu construction.
    EXPECT_EQ(sink->take(), (Log{"down 5,5", "construct-menu 5,5", "down 5,5"}));
}

// A popup shown from inside a press handler takes the release with its grab: the press ends there, with no
// drags and no release afterwards.
TEST_F(WindowEvents, PopupDuringPressEndsThePress) {
    auto menu = MenuItem::create("");
    menu->append(MenuItem::create("One"));
    // Popping up from inside the press handler ends the press: no drags, no release, and the
    // button reads as up.
    sink->onMouseDown = [&](int x, int y) { app->popupMenus().popUpInWindow(menu, *window, x, y); };
    window->mouseDown(10, 10);
    app->advance(100);
    window->mouseUp(10, 10);
    EXPECT_EQ(sink->take(), (Log{"down 10,10"}));
    EXPECT_FALSE(app->headlessServices().isMouseButtonDown());
}

TEST_F(WindowEvents, PaintHandsTheSinkAGraphicsOverTheCanvas) {
    sink->onPaint = [](Graphics& g, const std::vector<PixelRect>&) {
        g.setDrawingColor(Color(0x00FF0000));
        g.fillRectangle(0, 0, g.width(), g.height());
        g.setDrawingColor(Color(0x000000FF));
        g.fillRectangle(10, 10, 5, 5);
    };
    window->invalidate({10, 10, 5, 5});
    window->invalidate({0, 0, 0, 9});  // empty: ignored
    window->invalidateAll();
    // The empty rectangle is dropped, so only the small rectangle and the whole window are
    // recorded.
    ASSERT_EQ(window->invalidations().size(), 2u);
    window->paintInvalidated();
    EXPECT_TRUE(window->invalidations().empty());
    // paintInvalidated hands both rectangles to one paint and clears the list.
    EXPECT_EQ(sink->take(), (Log{"paint 2"}));
    // The pixel reads back with its top byte FF, fully opaque, although the colour was given with
    // 00 there.
    EXPECT_EQ(window->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(window->pixel(12, 12), 0xFF0000FFu);

    window->setScaleFactor(2);
    window->paint();
    EXPECT_EQ(cairo_image_surface_get_width(window->surface()), 800);
    // At scale 2 the 400-unit canvas is 800 pixels wide, and the sink still draws in units. Pixel
    // 25 is unit 12.5, inside the square from 10 to 15; pixel 31 is unit 15.5, outside it. A paint
    // with no areas logs "paint 0".
    EXPECT_EQ(window->pixel(25, 25), 0xFF0000FFu);  // unit (12, 12) at twice the pixels
    EXPECT_EQ(window->pixel(31, 31), 0xFFFF0000u);
    EXPECT_EQ(sink->take(), (Log{"scale-changed", "paint 0"}));
}

TEST_F(WindowEvents, APaintStartsFromATransparentImageUnlessOpaqueAndLeavesHeldImagesAlone) {
    uint32_t fill = 0x00FF0000;
    sink->onPaint = [&fill](Graphics& g, const std::vector<PixelRect>&) {
        if (fill != 0) {
            g.setDrawingColor(Color(fill));
            g.fillRectangle(0, 0, g.width(), g.height());
        }
        g.setDrawingColor(Color(0x000000FF));
        g.fillRectangle(10, 10, 5, 5);
    };
    window->paint();
    ASSERT_EQ(window->pixel(0, 0), 0xFFFF0000u);

    // Same size again, drawing less: nothing of the last paint shows through.
    fill = 0;
    window->paint();
    // A sink that is not opaque gets a fresh transparent image each paint, so the earlier fill is
    // gone.
    EXPECT_EQ(window->pixel(0, 0), 0u);
    EXPECT_EQ(window->pixel(12, 12), 0xFF0000FFu);

    // An image someone still holds keeps what it showed.
    cairo_surface_t* held = cairo_surface_reference(window->surface());
    fill = 0x0000FF00;
    window->paint();
    EXPECT_EQ(window->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(held))[0], 0u);
    cairo_surface_destroy(held);

    // A sink whose paint is opaque paints over the last image as it stands, and a paint of some areas draws
    // nothing outside them.
    sink->paintIsOpaque = true;
    fill = 0;
    window->paint();
    // An opaque paint draws over the previous image, so drawing no fill leaves the green in place.
    EXPECT_EQ(window->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(window->pixel(12, 12), 0xFF0000FFu);
    fill = 0x00FF0000;
    // Only the listed areas are drawn: pixels (3, 3) and (31, 31) turn red, while the blue square
    // and (20, 20) keep what they had.
    window->paint({{0, 0, 4, 4}, {30, 30, 2, 2}});
    EXPECT_EQ(window->pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(window->pixel(31, 31), 0xFFFF0000u);
    EXPECT_EQ(window->pixel(12, 12), 0xFF0000FFu);
    EXPECT_EQ(window->pixel(20, 20), 0xFF00FF00u);
}

TEST_F(WindowEvents, FocusAndEnterExitReachTheSink) {
    window->takeFocus();
    EXPECT_TRUE(window->hasFocus());
    // takeFocus counts each focus request.
    EXPECT_EQ(window->focusRequests(), 1);
    window->mouseEnter();
    window->moveMouse(2, 3);
    EXPECT_EQ(window->pointerPosition(), (PixelPoint{2, 3}));
    window->mouseExit();
    EXPECT_EQ(sink->take(), (Log{"enter", "move 2,3", "exit"}));
}

}  // namespace

// ---- Second windows: centred, closed by Ctrl+W ----

TEST_F(WindowEvents, CentredWindowOpensAtTheCentreOfTheMainDisplay) {
    // The window centres on the first display's rectangle: x = -800 + (800 - 285) / 2 = -543, and
    // y = 0 + (600 - 179) / 2 = 210.
    app->headlessServices().setDisplays({{{-800, 0, 800, 600}, {-800, 0, 800, 600}}, {{0, 0, 1280, 1024}, {}}});
    WindowOptions options;
    options.width = 285;
    options.height = 179;
    options.resizable = false;
    options.showsMenuBar = false;
    options.centered = true;
    auto about = app->createHeadlessWindow(options);
    about->show();
    EXPECT_EQ(about->bounds(), (PixelRect{-543, 210, 285, 179}));
    about->moveTo(10, 10);
    about->hide();
    about->show();
    // Once moved, the window keeps its position across hide and show instead of being centred
    // again.
    EXPECT_EQ(about->bounds(), (PixelRect{10, 10, 285, 179}));
}

TEST_F(WindowEvents, CtrlWClosesOnlyAWindowThatAsksForIt) {
    WindowOptions options;
    options.closesOnCtrlW = true;
    auto about = app->createHeadlessWindow(options);
    about->show();
    window->pressKey('w', {.control = true, .command = true});
    // A window without closesOnCtrlW ignores Ctrl+W.
    EXPECT_FALSE(window->isClosed());
    about->pressKey('w', {});
    // A plain 'w' does not close the window that asks for Ctrl+W; the Ctrl press closes it and is
    // reported as handled.
    EXPECT_FALSE(about->isClosed());
    EXPECT_TRUE(about->pressKey('w', {.control = true, .command = true}));
    EXPECT_TRUE(about->isClosed());
}

TEST_F(WindowEvents, FrameBoundsAddTheDecoration) {
    window->moveTo(100, 80);
    EXPECT_EQ(window->frameBounds(), window->bounds());
    window->setDecoration(/*titleBarHeight=*/30, /*borderWidth=*/2);
    // The title bar and borders lie outside the window's own bounds: x = 100 - 2 = 98, y = 80 - 30
    // - 2 = 48, width = 400 + 4 = 404, height = 300 + 30 + 4 = 334.
    EXPECT_EQ(window->frameBounds(), (PixelRect{98, 48, 404, 334}));
}
