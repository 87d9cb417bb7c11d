/*
 * Drives VL2ButtonView's press tracking by calling DoMouseDown, DoMouseDrag and DoMouseUp directly
 * through run(). LoggedButton records each hook as its name, the spot and the local point, and
 * counts Refresh calls instead of painting. Hot spots come from tagged(), announced messages are
 * collected by MessageCatcher, and the last test round-trips the button's properties through a
 * RecordingArchive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/views/VL2ButtonView.h"

using namespace viewstest;

namespace {

using Events = std::vector<std::string>;

// Formats a spot as Left,Top,Width,Height truncated to int, or "nil" when there is none. For
// example, Rect(0, 0, 40, 20) gives "0,0,40,20".
std::string spotText(const std::shared_ptr<Rect>& spot) {
    if (!spot) return "nil";
    return std::to_string(int(spot->Left)) + "," + std::to_string(int(spot->Top)) + "," +
           std::to_string(int(spot->Width)) + "," + std::to_string(int(spot->Height));
}

// A button that logs its events with their arguments and counts its repaints.
class LoggedButton : public VL2ButtonView {
public:
    static std::shared_ptr<LoggedButton> create(Rect frame = Rect(0, 0, 40, 20)) {
        auto button = platform::make<LoggedButton>();
        button->setFrame(frame);
        return button;
    }

    // Refresh only counts, so tests can compare repaint totals without drawing anything.
    void Refresh() override { ++repaints; }

    Events events;
    int repaints = 0;
    bool deliverOutside = false;
    // Called after Action is logged. Tests set it to throw inside the press.
    std::function<void()> onAction;

protected:
    void Event_Action(const std::shared_ptr<Rect>& spot, int64_t x, int64_t y) override {
        events.push_back("Action " + spotText(spot) + at(x, y));
        if (onAction) onAction();
    }
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y, const std::shared_ptr<Rect>& spot) override {
        events.push_back("MouseDown " + spotText(spot) + at(x, y));
        // The test at DoMouseDown(95, 35) shows this true does not make the press taken.
        return true;  // never consulted
    }
    void MouseDrag(int64_t x, int64_t y, const std::shared_ptr<Rect>& spot) override {
        events.push_back("MouseDrag " + spotText(spot) + at(x, y));
    }
    void MouseUp(int64_t x, int64_t y, const std::shared_ptr<Rect>& spot) override {
        events.push_back("MouseUp " + spotText(spot) + at(x, y));
    }
    // When true, drags outside the pressed spot are still delivered, and the pointer stays within.
    VL2EventAnswer<bool> Event_ShouldDeliverMouseDrag(const std::shared_ptr<Rect>&) override { return deliverOutside; }

private:
    static std::string at(int64_t x, int64_t y) { return " " + std::to_string(x) + " " + std::to_string(y); }
};

// Keeps the messages that reach it.
class MessageCatcher : public VL2View {
public:
    std::vector<std::shared_ptr<VL2Message>> messages;

protected:
    void Event_HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) override {
        messages.push_back(message);
    }
};

// Copies the four fields of r into a VL2TagRect carrying the given tag.
std::shared_ptr<VL2TagRect> tagged(const char* tag, Rect r) {
    auto spot = platform::make<VL2TagRect>(platform::Variant(tag));
    spot->Left = r.Left;
    spot->Top = r.Top;
    spot->Width = r.Width;
    spot->Height = r.Height;
    return spot;
}

// One step of a press: 'd' down, 'm' drag, 'u' up, at local (x, y).
struct Step {
    char kind;
    int x;
    int y;
};

// A single cancelled flag is shared by every drag step. Steps of any other kind are ignored.
void run(VL2ButtonView& button, const std::vector<Step>& steps) {
    bool cancelled = false;
    for (const Step& s : steps) {
        if (s.kind == 'd') button.DoMouseDown(s.x, s.y);
        if (s.kind == 'm') button.DoMouseDrag(s.x, s.y, cancelled);
        if (s.kind == 'u') button.DoMouseUp(s.x, s.y);
    }
}

}  // namespace

TEST(VL2ButtonView, PressesFollowedThroughDragsAnnounceOnlyAReleaseInsideThePressedSpotAndAlwaysEnd) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Events events;
        int repaints;
    };
    // Repaints count each change of look: the press, leaving, re-entering and the release. In "out
    // and back in", drags at 50 and 60 lie outside the 40 x 20 spot and are not logged. Drawing
    // the point 40,20 on the far corner counts as inside.
    const Case cases[] = {
        {"a click",
         {{'d', 5, 5}, {'u', 6, 6}},
         {"MouseDown 0,0,40,20 5 5", "Action 0,0,40,20 6 6", "MouseUp 0,0,40,20 6 6"},
         2},
        {"released on the far corner",
         {{'d', 5, 5}, {'u', 40, 20}},
         {"MouseDown 0,0,40,20 5 5", "Action 0,0,40,20 40 20", "MouseUp 0,0,40,20 40 20"},
         2},
        {"out and back in",
         {{'d', 5, 5}, {'m', 50, 5}, {'m', 60, 5}, {'m', 10, 5}, {'u', 10, 5}},
         {"MouseDown 0,0,40,20 5 5", "MouseDrag 0,0,40,20 10 5", "Action 0,0,40,20 10 5", "MouseUp 0,0,40,20 10 5"},
         4},
        {"released outside",
         {{'d', 5, 5}, {'m', 50, 5}, {'u', 50, 5}},
         {"MouseDown 0,0,40,20 5 5", "MouseUp nil 50 5"},
         3},
        {"released outside without a drag",
         {{'d', 5, 5}, {'u', -1, 5}},
         {"MouseDown 0,0,40,20 5 5", "MouseUp nil -1 5"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = LoggedButton::create();
        run(*button, c.steps);
        // Whatever the case, the press ends: DownFrame is cleared, MouseWithin is false and the
        // state is Normal.
        EXPECT_EQ(button->events, c.events);
        EXPECT_EQ(button->repaints, c.repaints);
        EXPECT_EQ(button->DownFrame, nullptr);
        EXPECT_FALSE(button->MouseWithin);
        EXPECT_EQ(button->controlState(), VL2Control::State::Normal);
    }
}

TEST(VL2ButtonView, LaterSpotsLieAboveEarlierOnesAndAPressOnNoSpotIsNotTaken) {
    auto button = LoggedButton::create(Rect(0, 0, 100, 40));
    auto low = tagged("low", Rect(0, 0, 50, 20));
    auto high = tagged("high", Rect(40, 10, 30, 20));
    auto twin = tagged("low", Rect(80, 0, 10, 10));
    button->HotSpot = {low, high, twin};
    // Both spots contain 45,15, and high was added after low, so high wins. The same holds at
    // 50,20, which lies on the edges of both.
    EXPECT_EQ(button->FindHotSpotAtPoint({45, 15}), high);
    EXPECT_EQ(button->FindHotSpotAtPoint({50, 20}), high);
    EXPECT_EQ(button->FindHotSpotAtPoint({10, 5}), low);
    // Two spots carry the tag "low". The first in the list is found, and the tag match is
    // case-sensitive.
    EXPECT_EQ(button->FindHotSpotWithTag(platform::Variant("low")), low);
    EXPECT_EQ(button->FindHotSpotWithTag(platform::Variant("LOW")), nullptr);
    button->HotSpot.insert(button->HotSpot.begin(), platform::make<Rect>(0, 0, 1, 1));  // untagged: skipped
    EXPECT_EQ(button->FindHotSpotWithTag(platform::Variant("low")), low);

    // 95,35 lies in no spot, so the hook gets nil, the press is not taken and nothing repaints.
    EXPECT_FALSE(button->DoMouseDown(95, 35));  // the MouseDown hook's true changes nothing
    EXPECT_EQ(button->events, Events{"MouseDown nil 95 35"});
    EXPECT_EQ(button->repaints, 0);

    button->AutoAnnounce = true;
    EXPECT_FALSE(button->DoMouseDown(95, 35));
    EXPECT_EQ(button->repaints, 1);  // repainted though not taken
    EXPECT_TRUE(button->DoMouseDown(45, 15));
    EXPECT_EQ(button->DownFrame, high);
    EXPECT_EQ(button->controlState(), VL2Control::State::Pressed);
}

TEST(VL2ButtonView, TheAnnouncingModeFiresActnWithTheSpotAndFallsBackToTheActionEvent) {
    auto button = LoggedButton::create();
    button->AutoAnnounce = true;
    run(*button, {{'d', 5, 5}, {'u', 5, 5}});
    // In the announcing mode with no targets, only the Action event fires. The MouseDown and
    // MouseUp hooks are not logged.
    EXPECT_EQ(button->events, Events{"Action 0,0,40,20 5 5"});

    auto catcher = platform::make<MessageCatcher>();
    button->events.clear();
    button->addTarget(catcher, VL2ButtonView::ActionEvent, "pressed", platform::fourCharCode("prsd"));
    auto spot = tagged("only", Rect(0, 0, 10, 10));
    button->HotSpot = {spot};
    run(*button, {{'d', 5, 5}, {'m', 20, 5}, {'u', 20, 5}});  // released outside: nothing announced
    EXPECT_TRUE(catcher->messages.empty());
    EXPECT_EQ(button->DownFrame, nullptr);
    // 10,10 is the spot's far corner and counts as inside. The catcher gets one message whose
    // ValueKey holds the spot, and no Action event is raised.
    run(*button, {{'d', 5, 5}, {'u', 10, 10}});
    EXPECT_EQ(button->events, Events{});
    ASSERT_EQ(catcher->messages.size(), 1u);
    EXPECT_EQ(catcher->messages[0]->params->value(VL2ButtonView::ValueKey, {}), platform::Variant(spot));
}

TEST(VL2ButtonView, AThrowingHandlerADisabledReleaseAndDetachingStillEndThePress) {
    platform::HeadlessApplication desktop;
    auto window = platform::make<VL2HostWindow>();
    struct Case {
        const char* name;
        std::function<void(LoggedButton&)> act;
    };
    const Case cases[] = {
        {"an actn handler throws",
         [](LoggedButton& b) {
             b.addTarget([] { throw platform::RuntimeException("handler failed"); }, VL2ButtonView::ActionEvent);
             b.AutoAnnounce = true;
             EXPECT_THROW(b.DoMouseUp(5, 5), platform::RuntimeException);
         }},
        {"the Action event throws",
         [](LoggedButton& b) {
             b.onAction = [] { throw platform::RuntimeException("event failed"); };
             EXPECT_THROW(b.DoMouseUp(5, 5), platform::RuntimeException);
         }},
        {"disabled before the release",
         [](LoggedButton& b) {
             b.Enabled = false;
             EXPECT_EQ(b.controlState(), VL2Control::State::Disabled);
             b.DoMouseUp(5, 5);
             // Only the earlier MouseDown entry remains after a release while disabled.
             EXPECT_TRUE(b.events.size() == 1);  // no Action, no MouseUp
         }},
        {"detached mid-press", [](LoggedButton& b) { b.Detach(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = LoggedButton::create();
        button->Attach(window);
        ASSERT_TRUE(button->DoMouseDown(5, 5));
        ASSERT_NE(button->DownFrame, nullptr);
        c.act(*button);
        EXPECT_EQ(button->DownFrame, nullptr);
        EXPECT_FALSE(button->MouseWithin);
    }
}

TEST(VL2ButtonView, AReleaseAfterTheButtonLeftTheWindowOfItsPressOnlyEndsThePress) {
    platform::HeadlessApplication desktop;
    struct Case {
        const char* name;
        // What happens between the press and the release to the container holding the button.
        std::function<void(VL2ContainerView&)> meanwhile;
        Events events;
    };
    const Case cases[] = {
        {"the container stays",
         [](VL2ContainerView&) {},
         {"MouseDown 0,0,40,20 5 5", "Action 0,0,40,20 5 5", "MouseUp 0,0,40,20 5 5"}},
        // As a sheet closed by Escape: the window still hands the release to the view that took the press.
        {"the container left the window", [](VL2ContainerView& box) { box.Detach(); }, {"MouseDown 0,0,40,20 5 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = platform::make<VL2HostWindow>();
        auto box = platform::make<VL2ContainerView>();
        box->setFrame(Rect(100, 50, 200, 100));
        box->Attach(window);
        auto button = LoggedButton::create(Rect(10, 10, 40, 20));
        button->Attach(box);
        // The box sits at 100,50 and the button at 10,10 inside it, so the window point 115,65 is
        // the button's local 5,5.
        ASSERT_TRUE(window->Event_MouseDown(115, 65));
        c.meanwhile(*box);
        window->Event_MouseUp(115, 65);
        EXPECT_EQ(button->events, c.events);
        EXPECT_EQ(button->DownFrame, nullptr);
        EXPECT_FALSE(button->MouseWithin);
    }
}

TEST(VL2ButtonView, ADeliveredDragOutsideKeepsThePointerWithinAndWithoutAutoRefreshNothingChanges) {
    auto button = LoggedButton::create();
    button->deliverOutside = true;
    run(*button, {{'d', 5, 5}, {'m', 90, 5}});
    // With deliverOutside, the drag at 90,5 keeps the pressed spot and the pointer counts as
    // within.
    EXPECT_TRUE(button->MouseWithin);
    EXPECT_EQ(button->events.back(), "MouseDrag 0,0,40,20 90 5");

    auto quiet = LoggedButton::create();
    quiet->AutoRefresh = false;
    run(*quiet, {{'d', 5, 5}, {'m', 90, 5}});
    // With AutoRefresh off, the drag outside leaves MouseWithin true and causes no repaint.
    EXPECT_TRUE(quiet->MouseWithin);
    EXPECT_EQ(quiet->repaints, 0);
}

TEST(VL2ButtonView, TheArchiveAddsTheModesAndTheSpotsAfterTheViewsKeys) {
    auto button = LoggedButton::create();
    button->AutoAnnounce = true;
    button->HotSpot = {tagged("a", Rect(1, 2, 3, 4))};
    RecordingArchive archive;
    button->encodeWithCoder(archive);
    std::vector<std::string> expected = kViewArchiveKeys;
    // The button's three keys follow the view's keys in this order.
    expected.insert(expected.end(), {"autoannounce", "autorefresh", "hotspot"});
    EXPECT_EQ(archive.keys, expected);

    auto copy = LoggedButton::create();
    copy->initWithCoder(archive);
    EXPECT_TRUE(copy->AutoAnnounce);
    ASSERT_EQ(copy->HotSpot.size(), 1u);
    // EXPECT_EQ compares shared_ptr identity, so the decoded spot is the same object the archive
    // recorded.
    EXPECT_EQ(copy->HotSpot[0], button->HotSpot[0]);
    // A button made from the registry by name reports that same name for coding.
    EXPECT_EQ(std::dynamic_pointer_cast<VL2ButtonView>(madeByRegistry("VL2ButtonView"))->typeNameForCoder(),
              "VL2ButtonView");
}
