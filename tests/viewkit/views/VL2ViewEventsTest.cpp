// Covers: viewkit/views/VL2ViewEvents.cpp, viewkit/views/VL2View.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas/Picture.h"
#include "platform/headless/Headless.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2PushButtonKeys.h"

using namespace viewstest;
using Events = std::vector<std::string>;

namespace {

// Every entry point, called on a view whose events answer true: what an enabled view raises and answers. A gated
// entry point raises nothing on a disabled view and a Boolean one answers false; the others behave alike.
struct GateCase {
    // Name used in the trace message.
    const char* entryPoint;
    // Returns the entry point's Boolean answer, or nullopt for void entry points, so the answer
    // check is skipped for those.
    std::function<std::optional<bool>(EventLogView&)> call;
    // Events expected in order from an enabled view.
    Events raised;
    // Whether a disabled view suppresses this entry point.
    bool gated;
};

// The returned lambdas capture g and menu by reference, so both must outlive every call made
// through these cases.
std::vector<GateCase> gateCases(VL2Graphics& g, platform::MenuItem& menu) {
    // Wraps a void call so it fits the optional-returning signature, always answering nullopt.
    auto none = [](auto fn) {
        return [fn](EventLogView& v) -> std::optional<bool> {
            fn(v);
            return std::nullopt;
        };
    };
    return {
        {"DoOpen", none([](EventLogView& v) { v.DoOpen(); }), {"Open"}, false},
        {"DoClose", none([](EventLogView& v) { v.DoClose(); }), {"Close"}, false},
        {"DoActivate", none([](EventLogView& v) { v.DoActivate(); }), {"Activate"}, false},
        {"DoDeactivate", none([](EventLogView& v) { v.DoDeactivate(); }), {"Deactivate"}, false},
        {"DoCancelClose",
         [](EventLogView& v) { return v.DoCancelClose(/*appQuitting=*/true); },
         {"CancelClose 1"},
         false},
        {"DoMaximize", none([](EventLogView& v) { v.DoMaximize(); }), {"Maximize"}, false},
        {"DoMinimize", none([](EventLogView& v) { v.DoMinimize(); }), {"Minimize"}, false},
        {"DoRestore", none([](EventLogView& v) { v.DoRestore(); }), {"Restore"}, false},
        {"DoThemeChanged", none([](EventLogView& v) { v.DoThemeChanged(nullptr); }), {"ThemeChanged"}, false},
        {"DoPaint", none([&g](EventLogView& v) { v.DoPaint(g, Rect(0, 0, 10, 10)); }), {"PaintRect"}, false},
        {"DoLostFocus", none([](EventLogView& v) { v.DoLostFocus(); }), {"LostFocus"}, false},
        {"DoGotFocus", none([](EventLogView& v) { v.DoGotFocus(); }), {"GotFocus"}, true},
        {"DoEnableMenuItems", none([](EventLogView& v) { v.DoEnableMenuItems(); }), {"EnableMenuItems"}, true},
        {"DoConstructContextualMenu",
         [&menu](EventLogView& v) { return v.DoConstructContextualMenu(menu, 3, 4); },
         {"ConstructContextualMenu 3 4"},
         true},
        {"DoContextualMenuAction",
         [&menu](EventLogView& v) { return v.DoContextualMenuAction(menu); },
         {"ContextualMenuAction"},
         true},
        {"DoKeyDown", [](EventLogView& v) { return v.DoKeyDown("a"); }, {"KeyDown a"}, true},
        {"DoMouseDown", [](EventLogView& v) { return v.DoMouseDown(3, 4); }, {"MouseDown 3 4"}, true},
        {"DoMouseDrag",
         none([](EventLogView& v) {
             bool cancelled = false;
             v.DoMouseDrag(5, 6, cancelled);
         }),
         {"MouseDrag 5 6"},
         true},
        {"DoMouseUp", none([](EventLogView& v) { v.DoMouseUp(5, 6); }), {"MouseUp 5 6"}, true},
        {"DoMouseMove", none([](EventLogView& v) { v.DoMouseMove(1, 2); }), {"MouseMove 1 2"}, true},
        {"DoMouseEnter", none([](EventLogView& v) { v.DoMouseEnter(); }), {"MouseEnter"}, true},
        {"DoMouseExit", none([](EventLogView& v) { v.DoMouseExit(); }), {"MouseExit"}, true},
        {"DoMouseWheel", [](EventLogView& v) { return v.DoMouseWheel(1, 2, 0, -48); }, {"MouseWheel 1 2 0 -48"}, true},
        {"DoDragEnter", [](EventLogView& v) { return v.DoDragEnter(nullptr, 7); }, {"DragEnter 7"}, true},
        {"DoDragOver",
         [](EventLogView& v) {
             // A drag must first be accepted by DragEnter before the following drag entry points
             // reach the view, so each drag case opens with one.
             v.DoDragEnter(nullptr, 7);
             return v.DoDragOver(3, 4, nullptr, 7);
         },
         {"DragEnter 7", "DragOver 3 4"},
         true},
        {"DoDragExit",
         none([](EventLogView& v) {
             v.DoDragEnter(nullptr, 7);
             v.DoDragExit(nullptr, 7);
         }),
         {"DragEnter 7", "DragExit"},
         true},
        {"DoDropObject",
         none([](EventLogView& v) {
             v.DoDragEnter(nullptr, 7);
             v.DoDropObject(nullptr, 7);
         }),
         {"DragEnter 7", "DropObject"},
         true},
    };
}

// Stands in for the window host: hands the window's presses to one view.
class PressRouter : public platform::WindowEventSink {
public:
    explicit PressRouter(std::shared_ptr<VL2View> view) : view_(std::move(view)) {}
    // Forwards the window's presses to the view's entry points, so the window's own button
    // filtering decides which presses arrive.
    bool Event_MouseDown(int x, int y) override { return view_->DoMouseDown(x, y); }
    void Event_MouseUp(int x, int y) override { view_->DoMouseUp(x, y); }

private:
    std::shared_ptr<VL2View> view_;
};

// The push buttons' key handling as the buttons will register it: logs which button it pushed for which view and
// answers whether such a button exists.
class FakePushButtons : public VL2PushButtonKeys {
public:
    // Only Escape counts as a cancel key; Return and Enter both count as default keys.
    bool isCancelButtonKey(const std::string& key) override {
        return key == std::string(1, platform::keycode::kEscape);
    }
    bool isDefaultButtonKey(const std::string& key) override {
        return key == std::string(1, platform::keycode::kReturn) || key == std::string(1, platform::keycode::kEnter);
    }
    // Records which view the push was asked for, then answers hasButtons as whether a button was
    // found and pushed.
    bool performCancelButtonNearView(const std::shared_ptr<VL2View>& view) override {
        pushed.push_back("cancel " + view->Name);
        return hasButtons;
    }
    bool performDefaultButtonNearView(const std::shared_ptr<VL2View>& view) override {
        pushed.push_back("default " + view->Name);
        return hasButtons;
    }

    std::vector<std::string> pushed;
    bool hasButtons = true;
};

}  // namespace

// Every entry point runs on an enabled and a disabled view. quiet holds only for gated entry
// points on a disabled view. For example, DoKeyDown("a") on a disabled view raises nothing and
// answers false, while DoClose still raises Close.
TEST(ViewEvents, ADisabledViewAnswersFalseAndRaisesNothingThroughEveryGatedEntryPoint) {
    auto picture = platform::Picture::create(10, 10);
    VL2Graphics g(picture->graphics());
    auto menu = platform::MenuItem::create("Base");
    for (const GateCase& c : gateCases(g, *menu)) {
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(c.entryPoint) + (enabled ? " enabled" : " disabled"));
            auto view = EventLogView::create();
            view->Enabled = enabled;
            const std::optional<bool> answer = c.call(*view);
            const bool quiet = c.gated && !enabled;
            EXPECT_EQ(view->events, quiet ? Events{} : c.raised);
            if (answer) {
                EXPECT_EQ(*answer, !quiet);
            }
        }
    }
}

// Either the Control or the Command flag alone makes DoKeyDown answer true without raising
// KeyDown, even on a disabled view or when the handler would answer false. Alt and Shift pass the
// key through, and the answer is the handler's answer, false when there is none.
TEST(ViewEvents, KeysHeldWithCtrlAreSwallowedWithoutAnEvent) {
    platform::HeadlessApplication desktop;
    struct Case {
        const char* name;
        platform::Modifiers held;
        bool enabled;
        std::optional<bool> keyDownAnswer;
        bool handled;
        Events raised;
    };
    const Case cases[] = {
        {"Ctrl on an enabled view with a handler", {.control = true, .command = true}, true, true, true, {}},
        {"the Command flag alone", {.command = true}, true, false, true, {}},
        {"the Control flag alone", {.control = true}, true, false, true, {}},
        {"Ctrl on a disabled view", {.control = true, .command = true}, false, false, true, {}},
        {"Alt reaches the view", {.option = true}, true, false, false, {"KeyDown a"}},
        {"Shift reaches the view", {.shift = true}, true, true, true, {"KeyDown a"}},
        {"no handler", {}, true, std::nullopt, false, {"KeyDown a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Modifiers live in the shared headless services, so each case sets them afresh, including
        // the empty set for the no-handler case.
        desktop.headlessServices().setModifiers(c.held);
        auto view = EventLogView::create();
        view->Enabled = c.enabled;
        view->answer = c.keyDownAnswer;
        EXPECT_EQ(view->DoKeyDown("a"), c.handled);
        EXPECT_EQ(view->events, c.raised);
    }
}

TEST(ViewEvents, UnhandledEscapeAndReturnPushTheCancelAndDefaultButtonsNearTheView) {
    const std::string escape(1, platform::keycode::kEscape);
    const std::string ret(1, platform::keycode::kReturn);
    const std::string enter(1, platform::keycode::kEnter);
    const std::string tab(1, platform::keycode::kTab);
    struct Case {
        const char* name;
        std::string key;
        std::optional<bool> keyDownAnswer;
        bool registered;
        bool hasButtons;
        bool handled;
        std::vector<std::string> pushed;
    };
    // Escape, Return and Enter reach the button handler only when the view's answer is false or
    // missing. DoKeyDown then answers whether a button existed, so Escape without a cancel button
    // still answers false. Tab, or having no registered handler, pushes nothing.
    const Case cases[] = {
        {"Escape pushes the cancel button", escape, false, true, true, true, {"cancel field"}},
        {"Escape without a cancel button", escape, std::nullopt, true, false, false, {"cancel field"}},
        {"Return pushes the default button", ret, std::nullopt, true, true, true, {"default field"}},
        {"Enter pushes the default button", enter, false, true, true, true, {"default field"}},
        {"a Return the view handled pushes nothing", ret, true, true, true, true, {}},
        {"Tab is left to the window", tab, false, true, true, false, {}},
        {"no push buttons registered", escape, false, false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buttons = std::make_shared<FakePushButtons>();
        buttons->hasButtons = c.hasButtons;
        // The handler is process-wide, so it is replaced for each case and cleared after the loop
        // so later tests start with none.
        Vorlen2Engine::VL2SetPushButtonKeyHandler(c.registered ? buttons : nullptr);
        auto view = EventLogView::create("field");
        view->answer = c.keyDownAnswer;
        EXPECT_EQ(view->DoKeyDown(c.key), c.handled);
        // KeyDown is raised in every case, before any button is considered.
        EXPECT_EQ(view->events, Events{"KeyDown " + c.key});
        EXPECT_EQ(buttons->pushed, c.pushed);
    }
    Vorlen2Engine::VL2SetPushButtonKeyHandler(nullptr);
}

// A primary press reaches the view even with Control and Command held. A secondary press is
// refused unless the view handles contextual clicks.
TEST(ViewEvents, OnlyTheSecondaryButtonMakesAContextualPress) {
    platform::HeadlessApplication desktop;
    auto window = desktop.createHeadlessWindow();
    window->show();
    struct Case {
        const char* name;
        int button;
        platform::Modifiers held;
        bool handlesContextualClick;
        bool taken;
        Events raised;
    };
    const int primary = platform::WindowInput::kPrimaryButton;
    const int secondary = platform::WindowInput::kSecondaryButton;
    const Case cases[] = {
        {"a primary press", primary, {}, false, true, {"MouseDown 5 6", "MouseUp 5 6"}},
        {"a Ctrl-click is a Command-click",
         primary,
         {.control = true, .command = true},
         false,
         true,
         {"MouseDown 5 6", "MouseUp 5 6"}},
        {"a secondary press is refused", secondary, {}, false, false, {}},
        {"by a view that handles contextual clicks", secondary, {}, true, true, {"MouseDown 5 6", "MouseUp 5 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.headlessServices().setModifiers(c.held);
        auto view = EventLogView::create();
        view->handlesContextualClick = c.handlesContextualClick;
        // A taken press clears this flag when its MouseDown runs; a refused press leaves it set,
        // as the check below expects.
        view->CancelDragging = true;  // left from an earlier press
        auto router = std::make_shared<PressRouter>(view);
        window->setEventSink(router);
        window->mouseDown(5, 6, c.button);
        window->mouseUp(5, 6, c.button);
        EXPECT_EQ(view->events, c.raised);
        // A refused contextual press changes no flag.
        EXPECT_EQ(view->CancelDragging, !c.taken);
    }
}

TEST(ViewEvents, ADragThatCancelsGetsItsMouseUpAtOnceAndNoneAtTheRelease) {
    auto view = EventLogView::create();
    // Setting CancelDragging during the drag makes DoMouseDrag raise MouseUp at once with the
    // drag's coordinates. The caller's flag stays false on that first drag.
    view->onEvent = [](EventLogView& v, const std::string& event) {
        if (event.rfind("MouseDrag", 0) == 0) v.CancelDragging = true;
    };
    ASSERT_TRUE(view->DoMouseDown(1, 1));
    bool cancelled = false;
    view->DoMouseDrag(5, 6, cancelled);
    EXPECT_EQ(view->events, (Events{"MouseDown 1 1", "MouseDrag 5 6", "MouseUp 5 6"}));
    EXPECT_FALSE(cancelled);

    view->events.clear();
    // Once cancelled, a further drag raises nothing and sets the caller's flag, and the real
    // release raises nothing either.
    view->DoMouseDrag(7, 8, cancelled);
    EXPECT_TRUE(cancelled);  // tells the caller to stop sending drags
    view->DoMouseUp(9, 9);
    EXPECT_EQ(view->events, Events{});
    EXPECT_FALSE(view->mouseUpCalled());

    // The next press starts clean: its MouseDown already sees both flags cleared, and an uncancelled drag leaves
    // the caller's flag as it was.
    std::vector<bool> seenInMouseDown;
    // Records the two flags as the second press's MouseDown sees them, which shows that
    // DoMouseDown resets both before raising the event.
    view->onEvent = [&seenInMouseDown](EventLogView& v, const std::string& event) {
        if (event.rfind("MouseDown", 0) == 0) seenInMouseDown = {v.CancelDragging, v.mouseUpCalled()};
    };
    ASSERT_TRUE(view->DoMouseDown(2, 2));
    EXPECT_EQ(seenInMouseDown, (std::vector<bool>{false, false}));
    // Starts true to show that an uncancelled drag does not write the caller's flag at all.
    bool untouched = true;
    view->DoMouseDrag(3, 3, untouched);
    EXPECT_TRUE(untouched);
    view->DoMouseUp(4, 4);
    EXPECT_EQ(view->events, (Events{"MouseDown 2 2", "MouseDrag 3 3", "MouseUp 4 4"}));
}

TEST(ViewEvents, OnlyAnAcceptedDragReachesTheView) {
    auto view = EventLogView::create();
    // With no handler DragEnter is refused, so the later DragOver answers false and the drop
    // raises nothing beyond the one DragEnter.
    view->answer = std::nullopt;  // no DragEnter handler: never accepts
    EXPECT_FALSE(view->DoDragEnter(nullptr, 1));
    EXPECT_FALSE(view->DoDragOver(3, 4, nullptr, 1));
    view->DoDropObject(nullptr, 1);
    EXPECT_EQ(view->events, Events{"DragEnter 1"});

    view->events.clear();
    view->answer = true;
    EXPECT_TRUE(view->DoDragEnter(nullptr, 2));
    view->answer = false;
    // A later refusal leaves the earlier acceptance in place. The drop then clears it, so the
    // following DragExit raises nothing.
    EXPECT_FALSE(view->DoDragEnter(nullptr, 2));  // a refusal keeps the earlier acceptance
    EXPECT_TRUE(view->dragOver());
    view->DoDropObject(nullptr, 2);
    EXPECT_FALSE(view->dragOver());
    view->DoDragExit(nullptr, 2);
    EXPECT_EQ(view->events, (Events{"DragEnter 2", "DragEnter 2", "DropObject"}));
}

TEST(ViewEvents, AnEventThatThrowsKeepsTheFlagsItsEntryPointHadChanged) {
    auto view = EventLogView::create();
    view->CancelDragging = true;
    // Throws from every event except "DragEnter 1", so each entry point's flag changes made before
    // raising stay visible after the exception.
    view->onEvent = [](EventLogView& v, const std::string& event) {
        if (event.rfind("MouseDrag", 0) == 0) v.CancelDragging = true;
        if (event != "DragEnter 1") throw std::runtime_error(event);
    };
    EXPECT_THROW(view->DoMouseDown(1, 1), std::runtime_error);
    // DoMouseDown cleared the flag before MouseDown threw.
    EXPECT_FALSE(view->CancelDragging);
    bool cancelled = false;
    EXPECT_THROW(view->DoMouseDrag(2, 2, cancelled), std::runtime_error);
    // The handler set CancelDragging, but MouseDrag threw before the early MouseUp could be
    // raised.
    EXPECT_FALSE(view->mouseUpCalled());  // no early MouseUp

    EXPECT_TRUE(view->DoDragEnter(nullptr, 1));
    EXPECT_THROW(view->DoDragExit(nullptr, 1), std::runtime_error);
    // DoDragExit cleared the accepted-drag flag before its event threw.
    EXPECT_FALSE(view->dragOver());
    EXPECT_EQ(view->events, (Events{"MouseDown 1 1", "MouseDrag 2 2", "DragEnter 1", "DragExit"}));
}
