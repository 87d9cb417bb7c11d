// Covers: the input routing, painting, focus stack and repaint requests of viewkit/views/VL2HostWindow.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2DragObject.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace viewstest;
using Events = std::vector<std::string>;

namespace {

// Single-character key strings built from the platform's key codes, passed to the window as typed
// keys.
const std::string kTab(1, platform::keycode::kTab);
const std::string kReturn(1, platform::keycode::kReturn);

std::string at(int64_t x, int64_t y) { return " " + std::to_string(x) + " " + std::to_string(y); }

// A window whose own events go into the shared log as "window <event>"; its Boolean events answer `answer`.
class LoggingWindow : public VL2HostWindow {
public:
    // Shared with the views' callbacks so that window and view events interleave in one log.
    std::shared_ptr<Events> log = std::make_shared<Events>();
    // Returned by every Boolean window event. Left empty, the window gives no answer, which the
    // tests see as a false result.
    std::optional<bool> answer;
    // Optional hook run inside PaintRect with the same graphics and area, so a test can draw
    // during a paint.
    std::function<void(VL2Graphics&, const Rect&)> onPaintRect;

protected:
    void Closing() override { put("Closing"); }
    VL2EventAnswer<bool> CancelClose(bool quitting) override { return logged("CancelClose"); }
    VL2EventAnswer<bool> ConstructContextualMenu(platform::MenuItem&, int64_t x, int64_t y) override {
        return logged("ConstructContextualMenu" + at(x, y));
    }
    VL2EventAnswer<bool> ContextualMenuAction(platform::MenuItem&) override { return logged("ContextualMenuAction"); }
    VL2EventAnswer<bool> DragEnter(const std::shared_ptr<VL2DragObject>&, int64_t) override {
        return logged("DragEnter");
    }
    VL2EventAnswer<bool> DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>&, int64_t) override {
        return logged("DragOver" + at(x, y));
    }
    void EnableMenuItems() override { put("EnableMenuItems"); }
    VL2EventAnswer<bool> KeyDown(const std::string& key) override {
        // Logs the key's first byte as a number, so control keys are readable in the log.
        return logged("KeyDown " + std::to_string(int(key[0])));
    }
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) override { return logged("MouseDown" + at(x, y)); }
    void MouseDrag(int64_t x, int64_t y) override { put("MouseDrag" + at(x, y)); }
    void MouseUp(int64_t x, int64_t y) override { put("MouseUp" + at(x, y)); }
    void MouseMove(int64_t x, int64_t y) override { put("MouseMove" + at(x, y)); }
    void MouseEnter() override { put("MouseEnter"); }
    void MouseExit() override { put("MouseExit"); }
    VL2EventAnswer<bool> MouseWheel(int64_t x, int64_t y, int64_t dx, int64_t dy) override {
        return logged("MouseWheel" + at(x, y) + at(dx, dy));
    }
    // Logs only the top-left corner of each area, runs the hook and always claims the paint.
    VL2EventAnswer<bool> PaintRect(VL2Graphics& g, const Rect& area) override {
        put("PaintRect" + at(int64_t(area.Left), int64_t(area.Top)));
        if (onPaintRect) onPaintRect(g, area);
        return true;
    }

private:
    void put(const std::string& event) { log->push_back("window " + event); }
    VL2EventAnswer<bool> logged(const std::string& event) {
        put(event);
        return answer;
    }
};

// A headless window 400 x 300 with two root views side by side, "left" (0, 0, 100, 100) and "right" (100, 0,
// 100, 100), whose events (but paints and activation) go into the window's log as "<name> <event>".
class Routing : public testing::Test {
protected:
    // "left" spans window x 0 to 99 and "right" x 100 to 199, both y 0 to 99. Everything at x 200
    // or y 100 and beyond is empty window background.
    Routing() {
        window = platform::make<LoggingWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 400, 300});
        headless->show();
        left = view("left", Rect(0, 0, 100, 100), window);
        right = view("right", Rect(100, 0, 100, 100), window);
        // Drops the attach events so each test starts from an empty log.
        clear();
    }
    ~Routing() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // Attaches the new view to the given surface, the window or a container, and routes its
    // filtered events into the window's log.
    std::shared_ptr<EventLogView> view(const std::string& name, Rect frame,
                                       const std::shared_ptr<VL2Surface>& surface) {
        auto made = EventLogView::create(name, frame);
        made->Attach(surface);
        made->onEvent = [log = window->log](EventLogView& v, const std::string& event) {
            if (event != "PaintRect" && event != "Open" && event != "Activate") log->push_back(v.Name + " " + event);
        };
        return made;
    }
    // Copies the log, then empties it, so each check sees only the newer events.
    Events taken() {
        Events events = *window->log;
        clear();
        return events;
    }
    void clear() { window->log->clear(); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<LoggingWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<EventLogView> left;
    std::shared_ptr<EventLogView> right;
};

}  // namespace

TEST_F(Routing, APressTakenByAViewGetsEveryDragAndTheReleaseInItsCoordinatesWhereverThePointerGoes) {
    struct Case {
        const char* name;
        std::optional<bool> viewAnswer;
        bool cancelInFirstDrag;
        Events expected;
    };
    // Every case presses at (10, 10), drags to (-20, 500) outside the window, then drags to (150,
    // 50) over "right", and releases there. "left" sits at the origin, so its coordinates equal
    // the window's.
    const Case cases[] = {
        {"taken",
         true,
         false,
         {"left MouseDown 10 10", "left MouseDrag -20 500", "left MouseDrag 150 50", "left MouseUp 150 50",
          "right MouseEnter", "right MouseMove 50 50"}},
        {"declined: the window gets the press, its drags and its release",
         false,
         false,
         {"left MouseDown 10 10", "window MouseDown 10 10", "window MouseDrag -20 500", "window MouseDrag 150 50",
          "window MouseUp 150 50"}},
        {"cancelled in the first drag: no more drags, the release ends it at once",
         true,
         true,
         {"left MouseDown 10 10", "left MouseDrag -20 500", "left MouseUp -20 500", "right MouseEnter",
          "right MouseMove 50 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left->answer = c.viewAnswer;
        window->answer = std::nullopt;
        auto log = window->log;
        // Replaces the fixture's callback so every event of "left" is logged. In the third case,
        // the first drag also sets CancelDragging on the view.
        left->onEvent = [&, log](EventLogView& v, const std::string& event) {
            log->push_back(v.Name + " " + event);
            if (c.cancelInFirstDrag && event.rfind("MouseDrag", 0) == 0) v.CancelDragging = true;
        };
        // The press is reported as taken exactly when the view takes it.
        EXPECT_EQ(window->Event_MouseDown(10, 10), c.viewAnswer.value_or(false));
        window->Event_MouseDrag(-20, 500);
        window->Event_MouseDrag(150, 50);
        // In the first case the release lands in the coordinates of "left", and only afterwards
        // does hover move to "right" at (50, 50). In the third case the release comes at the last
        // delivered drag point (-20, 500), not at (150, 50).
        window->Event_MouseUp(150, 50);
        EXPECT_EQ(taken(), c.expected);
        // Ends the hover so the next case starts with no view tracked.
        window->Event_MouseExit();
        clear();
    }
}

TEST_F(Routing, HoverGivesTheOldViewsExitBeforeTheNewViewsEnterAndTheWindowOnlyEmptyBackground) {
    headless->moveMouse(150, 20);  // routed already
    // The exit and the clear leave the last pointer point at (150, 20) with nothing tracked.
    window->Event_MouseExit();
    clear();
    // On entering, the window raises its own MouseEnter and then re-tracks the last pointer point,
    // so "right" enters and moves at (50, 20).
    window->Event_MouseEnter();
    window->Event_MouseMove(160, 30);
    window->Event_MouseMove(50, 50);
    // (300, 200) is over no view, so only the window gets this move; the next move re-enters
    // "left".
    window->Event_MouseMove(300, 200);
    window->Event_MouseMove(20, 20);
    window->Event_MouseExit();
    EXPECT_EQ(taken(), (Events{"window MouseEnter", "right MouseEnter", "right MouseMove 50 20",
                               "right MouseMove 60 30", "right MouseExit", "left MouseEnter", "left MouseMove 50 50",
                               "left MouseExit", "window MouseMove 300 200", "left MouseEnter", "left MouseMove 20 20",
                               "left MouseExit", "window MouseExit"}));
}

TEST_F(Routing, TheWheelIsScaledForTheWindowAndGoesToTheViewUnderThePointer) {
    struct Case {
        double scale;
        int x;
        int dx;
        int dy;
        std::optional<bool> viewAnswer;
        bool taken;
        Events expected;
    };
    // The delta is multiplied by the scale: 2 x 1 gives 2, and 1.5 x 3 gives 4.5, which arrives as
    // 4. A zero delta raises no event yet counts as taken. A declining view passes the wheel to
    // the window, and a point over no view goes to the window alone; both report false, since the
    // window has no answer.
    const Case cases[] = {
        {1, 10, 1, -3, true, true, {"left MouseWheel 10 10 1 -3"}},
        {2, 10, 1, 0, true, true, {"left MouseWheel 10 10 2 0"}},
        {1.5, 10, 1, 3, true, true, {"left MouseWheel 10 10 1 4"}},
        {1, 10, 0, 0, true, true, {}},
        {1, 10, 0, 2, false, false, {"left MouseWheel 10 10 0 2", "window MouseWheel 10 10 0 2"}},
        {1, 300, 0, 2, true, false, {"window MouseWheel 300 10 0 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.dx << "," << c.dy << " at " << c.x);
        // Set in every case, so no case depends on the previous one's scale.
        headless->setScaleFactor(c.scale);
        left->answer = c.viewAnswer;
        EXPECT_EQ(window->Event_MouseWheel(c.x, 10, c.dx, c.dy), c.taken);
        EXPECT_EQ(taken(), c.expected);
    }
}

TEST_F(Routing, KeysGoToTheFocusViewThenTheWindowAndAnUntakenTabCyclesItsContainer) {
    auto button = platform::make<VL2PushButtonView>();  // sized without a theme
    button->setFrame(Rect(300, 250, 50, 20));
    button->IsDefault = true;
    // The button logs "OK pushed" when it is pushed, so the log shows whether Return reached it.
    button->addTarget([this] { window->log->push_back("OK pushed"); }, VL2ButtonView::ActionEvent);
    button->Attach(window);
    left->answer = std::nullopt;
    right->answer = std::nullopt;
    // No view has focus, so each key goes to the window only, and the Tab moves nothing.
    EXPECT_FALSE(window->Event_KeyDown(kReturn));  // no focus view: the window alone
    EXPECT_FALSE(window->Event_KeyDown(kTab));
    EXPECT_EQ(taken(), (Events{"window KeyDown 13", "window KeyDown 9"}));

    for (const auto& v : {left, right}) v->setCanFocus(true);
    left->ChangeFocus(VL2Surface::TakeFocus);
    clear();
    // "left" gives no answer, so Return goes on to the default button, which takes it before the
    // window is asked.
    EXPECT_TRUE(window->Event_KeyDown(kReturn));
    EXPECT_EQ(taken(), (Events{"left KeyDown \r", "OK pushed"}));
    window->answer = true;
    // The focus view's empty answer passes the key to the window, whose answer decides the result.
    EXPECT_TRUE(window->Event_KeyDown("a"));
    EXPECT_EQ(taken(), (Events{"left KeyDown a", "window KeyDown 97"}));
    window->answer = false;
    EXPECT_FALSE(window->Event_KeyDown("a"));
    clear();

    struct Case {
        const char* name;
        bool shift;
        std::string focusAfter;
    };
    // The cases run in order from "left": Tab to "right", Tab again wraps to "left", Shift-Tab
    // wraps back to "right", and Shift-Tab returns to "left".
    const Case cases[] = {
        {"Tab", false, "right"},
        {"Tab wraps", false, "left"},
        {"Shift-Tab wraps", true, "right"},
        {"Shift-Tab", true, "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the modifier state the window reads when it sees Tab.
        desktop.headlessServices().setModifiers({.shift = c.shift});
        EXPECT_TRUE(window->Event_KeyDown(kTab));
        EXPECT_EQ(window->currentFocusView()->Name, c.focusAfter);
    }
    desktop.headlessServices().setModifiers({});

    left->Enabled = false;  // the focus view left the Tab order: the focus stays
    EXPECT_TRUE(window->Event_KeyDown(kTab));
    EXPECT_EQ(window->currentFocusView(), left);
}

TEST_F(Routing, ThroughThePlatformTabNeverLeavesADefaultButtonContainer) {
    // A container that is also a default-button container, with no default buttons of its own.
    class Sheet : public VL2ContainerView, public VL2DefaultButtonContainer {
    public:
        std::vector<std::shared_ptr<VL2PushButtonView>> FindDefaultButtons() override { return {}; }
    };
    // The root views can take focus too, so the check below shows Tab staying inside the sheet
    // rather than reaching them.
    for (const auto& v : {left, right}) v->setCanFocus(true);
    auto sheet = platform::make<Sheet>();
    sheet->setFrame(Rect(200, 0, 200, 200));
    sheet->Attach(window);
    auto first = view("first", Rect(0, 0, 50, 20), sheet);
    auto second = view("second", Rect(0, 30, 50, 20), sheet);
    for (const auto& v : {first, second}) {
        v->setCanFocus(true);
        v->answer = std::nullopt;
    }
    second->ChangeFocus(VL2Surface::TakeFocus);
    // Pressed through the platform, Tab from "second" wraps to "first" inside the sheet, and
    // Shift-Tab wraps back.
    EXPECT_TRUE(headless->pressKey(platform::keysym::kTab));
    EXPECT_EQ(window->currentFocusView(), first);
    EXPECT_TRUE(headless->pressKey(platform::keysym::kTab, {.shift = true}));
    EXPECT_EQ(window->currentFocusView(), second);
}

TEST_F(Routing, ContextualMenusMenuEnablingDragsAndTheCloseQueryFollowTheRootViews) {
    auto menu = platform::MenuItem::create("Base");
    left->answer = false;
    // "left" declines to build the menu, yet the selection is still offered to it first and then
    // to the window.
    EXPECT_FALSE(window->Event_ConstructContextualMenu(*menu, 10, 10));
    EXPECT_FALSE(window->Event_ContextualMenuItemSelected(*menu));  // declined: the window's turn, record kept
    left->answer = true;
    EXPECT_TRUE(window->Event_ContextualMenuItemSelected(*menu));
    // Once "left" has handled a selection, the next selection skips it and reaches the window
    // alone.
    EXPECT_FALSE(window->Event_ContextualMenuItemSelected(*menu));  // handled: the record is gone
    // (300, 250) is over no view, so only the window builds the menu.
    EXPECT_FALSE(window->Event_ConstructContextualMenu(*menu, 300, 250));
    EXPECT_EQ(taken(), (Events{"left ConstructContextualMenu 10 10", "left ContextualMenuAction",
                               "window ContextualMenuAction", "left ContextualMenuAction",
                               "window ContextualMenuAction", "window ConstructContextualMenu 300 250"}));

    // Each root view, in attach order, and then the window is asked to enable its menu items.
    window->Event_MenuBarSelected();
    EXPECT_EQ(taken(), (Events{"left EnableMenuItems", "right EnableMenuItems", "window EnableMenuItems"}));

    auto drag = platform::make<VL2DragObject>();
    EXPECT_FALSE(window->Event_DragEnter(drag, 1));  // no view tracked, though over one
    // Moving the pointer over "right" makes it the tracked view that the drag then goes to. (160,
    // 45) becomes (60, 45) in "right".
    window->Event_MouseMove(150, 40);
    clear();
    EXPECT_TRUE(window->Event_DragEnter(drag, 1));
    EXPECT_TRUE(window->Event_DragOver(160, 45, drag, 1));
    window->Event_DropObject(drag, 1);
    EXPECT_EQ(taken(), (Events{"right DragEnter 1", "right DragOver 60 45", "right DropObject"}));

    left->answer = true;
    // "left" cancels the close, so neither "right" nor the window is asked.
    EXPECT_TRUE(window->Event_CancelClosing(/*appQuitting=*/false));
    left->answer = false;
    right->answer = false;
    // With every view declining, the window decides, and its empty answer does not cancel. The
    // quitting flag reaches each view as 0 or 1.
    EXPECT_FALSE(window->Event_CancelClosing(/*appQuitting=*/true));
    EXPECT_EQ(taken(),
              (Events{"left CancelClose 0", "left CancelClose 1", "right CancelClose 1", "window CancelClose"}));
}

TEST_F(Routing, ClosingLetsGoOfTheHoverAndEveryFocusBeforeDetachingTheViewsAndRaisingClosing) {
    auto third = view("third", Rect(200, 0, 50, 50), window);
    // Each view takes focus in turn, so "third" is the focus view when the window closes.
    for (const auto& v : {left, right, third}) {
        v->setCanFocus(true);
        v->ChangeFocus(VL2Surface::TakeFocus);
    }
    window->Event_MouseMove(10, 10);
    clear();
    // The close first ends the hover, then unwinds the focus from the top, refocusing each view
    // below before it too loses focus. It then closes the views in attach order and raises Closing
    // last.
    window->Event_Closing();
    EXPECT_EQ(taken(),
              (Events{"left MouseExit", "third LostFocus", "right GotFocus", "right LostFocus", "left GotFocus",
                      "left LostFocus", "left Close", "right Close", "third Close", "window Closing"}));
    EXPECT_TRUE(window->VL2Surface_getViewList().empty());
}

TEST_F(Routing, AFocusStackPopFromTheMiddleRefocusesTheTopAndAFreedViewDropsOut) {
    auto third = view("third", Rect(200, 0, 50, 50), window);
    for (const auto& v : {left, right, third}) {
        v->setCanFocus(true);
        // Each view is pushed onto the window's focus stack, with "third" last and on top.
        window->beginFocusWithView(v);
    }
    clear();
    // Ending a view below the top removes it and refocuses the view on top.
    window->endFocusWithView(right);
    EXPECT_EQ(taken(), (Events{"right LostFocus", "third GotFocus"}));
    window->endFocusWithView(third);
    EXPECT_EQ(window->currentFocusView(), left);
    {
        auto passing = EventLogView::create("passing");
        passing->setCanFocus(true);
        window->beginFocusWithView(passing);
        EXPECT_EQ(window->currentFocusView(), passing);
    }
    // The view made in the block above was freed at its end, so it drops out of the stack and the
    // focus falls back to "left".
    EXPECT_EQ(window->currentFocusView(), left);
    window->cleanFocusList();
    // After the stack is cleaned, ending "left" leaves no focus view.
    window->endFocusWithView(left);
    EXPECT_EQ(window->currentFocusView(), nullptr);
}

TEST_F(Routing, APaintFillsTheBackgroundOnceAndRaisesPaintRectForEachDirtyArea) {
    // Paints red only while the first area is being painted.
    window->onPaintRect = [](VL2Graphics& g, const Rect& area) {
        if (area.Left != 300) return;
        g.setForeColor(platform::Color(0xFF0000));
        g.FillRect(300, 200, 10, 10);
    };
    // Three side-by-side dirty areas give one PaintRect each, with the background filled once
    // before them.
    headless->paint({{300, 200, 10, 10}, {310, 200, 10, 10}, {320, 200, 10, 10}});
    EXPECT_EQ(taken(), (Events{"window PaintRect 300 200", "window PaintRect 310 200", "window PaintRect 320 200"}));
    EXPECT_EQ(headless->pixel(305, 205) & 0xFFFFFF, 0xFF0000u);  // not filled over by the later areas
    // With no areas given, the whole window is one dirty area starting at (0, 0).
    headless->paint();
    EXPECT_EQ(taken(), (Events{"window PaintRect 0 0"}));
}

TEST_F(Routing, AViewMeetingSeveralDirtyAreasPaintsOnceAndViewsOutsideTheirUnionNotAtAll) {
    struct Case {
        const char* name;
        std::vector<platform::PixelRect> dirty;
        Events painted;
    };
    // Areas anywhere inside "left" meet only it, and areas below y 100 meet neither view.
    const Case cases[] = {
        {"three areas in the left view", {{0, 0, 10, 10}, {50, 0, 10, 10}, {90, 90, 10, 10}}, {"left PaintRect"}},
        {"one area in each view", {{10, 10, 5, 5}, {150, 10, 5, 5}}, {"left PaintRect", "right PaintRect"}},
        {"below both views", {{10, 150, 5, 5}, {150, 150, 5, 5}}, {}},
    };
    Events painted;
    for (const auto& made : {left, right}) {
        // Replaces both views' callbacks so that only their paints are recorded.
        made->onEvent = [&painted](EventLogView& v, const std::string& event) {
            if (event == "PaintRect") painted.push_back(v.Name + " " + event);
        };
    }
    for (const Case& c : cases) {
        painted.clear();
        headless->paint(c.dirty);
        EXPECT_EQ(painted, c.painted) << c.name;
    }
}

TEST_F(Routing, RepaintRequestsAreRoundedOutwardAndEmptyOnesIgnored) {
    // Drops invalidations left from setup, so only the two requests below are seen.
    headless->clearInvalidations();
    // The edges are rounded outward: left 10.7 becomes 10 and top 5.2 becomes 5, while right 31.6
    // becomes 32 and bottom 8.7 becomes 9, giving 22 x 4.
    window->VL2Surface_UpdateRect(Rect(10.7, 5.2, 20.9, 3.5));
    // Zero width makes this request empty, so it adds nothing.
    window->VL2Surface_UpdateRect(Rect(10, 5, 0, 8));
    EXPECT_EQ(headless->invalidations(), (std::vector<platform::PixelRect>{{10, 5, 22, 4}}));
}
