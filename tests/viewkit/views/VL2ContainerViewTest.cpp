// Covers: the pointer, menu, drag, key and close handling, subviews, background and archive of
// viewkit/views/VL2ContainerView.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/Headless.h"
#include "platform/ui/Menus.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2DragObject.h"

using namespace viewstest;
using Events = std::vector<std::string>;

namespace {

// Formats a coordinate pair as " x y", so a log entry reads like "box MouseDown 45 45".
std::string at(int64_t x, int64_t y) { return " " + std::to_string(x) + " " + std::to_string(y); }

// A container whose own events go into a shared log as "box <event>"; Boolean ones answer `answer`.
class LoggingContainer : public VL2ContainerView {
public:
    // Held by shared pointer so the subview callbacks made by the fixture can capture it, putting
    // the box's and the subviews' events into one ordered log.
    std::shared_ptr<Events> log = std::make_shared<Events>();
    // Returned by every Boolean event of the box. Left empty, as in the fixture, the box gives no
    // answer, and a press on empty box space then makes the window report false.
    std::optional<bool> answer;
    // Counted so a test can check that a theme refresh lays the subviews out exactly once.
    int layouts = 0;

    void LayoutSubviews() override { ++layouts; }

protected:
    void Close() override { put("Close"); }
    VL2EventAnswer<bool> ContextualMenuAction(platform::MenuItem&) override { return logged("ContextualMenuAction"); }
    VL2EventAnswer<bool> DragEnter(const std::shared_ptr<VL2DragObject>&, int64_t) override {
        return logged("DragEnter");
    }
    VL2EventAnswer<bool> KeyDown(const std::string& key) override { return logged("KeyDown " + key); }
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) override { return logged("MouseDown" + at(x, y)); }
    void MouseDrag(int64_t x, int64_t y) override { put("MouseDrag" + at(x, y)); }
    void MouseUp(int64_t x, int64_t y) override { put("MouseUp" + at(x, y)); }
    void MouseMove(int64_t x, int64_t y) override { put("MouseMove" + at(x, y)); }
    void MouseExit() override { put("MouseExit"); }
    VL2EventAnswer<bool> MouseWheel(int64_t x, int64_t y, int64_t dx, int64_t dy) override {
        return logged("MouseWheel" + at(x, y) + at(dx, dy));
    }

private:
    void put(const std::string& event) { log->push_back("box " + event); }
    VL2EventAnswer<bool> logged(const std::string& event) {
        put(event);
        return answer;
    }
};

// A view whose focus cannot be ended from inside it.
class StubbornView : public EventLogView {
public:
    // Doing nothing here keeps the view in focus when the container's close asks it to let go,
    // which the closing test relies on.
    void ChangeFocus(int64_t direction) override {}
};

// A headless window holding a container "box" at (100, 50), 200 x 150, with two overlapping subviews, "low" at
// (10, 10) and "high" at (40, 40), both 50 x 50. The events of the box and of its subviews (but opening, activation
// and paints) go into one log; the window routes the platform's events to the box.
class Containers : public testing::Test {
protected:
    // Box-local coordinates are window coordinates minus (100, 50). For example, the window point
    // (145, 95) is (45, 45) in the box, (5, 5) in "high" and (35, 35) in "low".
    Containers() {
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 400, 300});
        box = platform::make<LoggingContainer>();
        box->Name = "box";
        box->setFrame(Rect(100, 50, 200, 150));
        box->Attach(window);
        low = subview<EventLogView>("low", Rect(10, 10, 50, 50));
        high = subview<EventLogView>("high", Rect(40, 40, 50, 50));
        // Drops the events raised while the box and its subviews were attached, so each test
        // starts from an empty log.
        box->log->clear();
    }
    ~Containers() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    template <class T>
    std::shared_ptr<T> subview(const std::string& name, Rect frame) {
        auto view = platform::make<T>();
        view->Name = name;
        view->setFrame(frame);
        view->Attach(box);
        // The callback writes to the box's shared log rather than the view's own list. It leaves
        // out opening, activation and paint events, which every attach or repaint would otherwise
        // add.
        view->onEvent = [log = box->log](EventLogView& v, const std::string& event) {
            if (event != "PaintRect" && event != "Open" && event != "Activate") log->push_back(v.Name + " " + event);
        };
        return view;
    }
    // Hands back the log so far and leaves it empty, so each check sees only the events since the
    // previous one.
    Events taken() { return std::exchange(*box->log, {}); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<LoggingContainer> box;
    std::shared_ptr<EventLogView> low;
    std::shared_ptr<EventLogView> high;
};

}  // namespace

TEST_F(Containers, PressesGoToTheTopmostSubviewUnderThePointerWhichKeepsItsDragsAndRelease) {
    struct Case {
        const char* name;
        std::function<void(LoggingContainer& box, EventLogView& high)> setUp;
        int x;
        int y;
        Events expected;
    };
    // Every case presses at (145, 95), drags to window (0, 0) and releases at window (405, 305).
    // In the box these are (45, 45), (-100, -50) and (305, 255), and the taker gets them in its
    // own coordinates, e.g. (5, 5), (-140, -90) and (265, 215) for "high" at (40, 40).
    const Case cases[] = {
        {"the overlap goes to the later subview",
         [](LoggingContainer&, EventLogView&) {},
         145,
         95,
         {"high MouseDown 5 5", "high MouseDrag -140 -90", "high MouseUp 265 215"}},
        {"a hidden subview is passed over",
         [](LoggingContainer&, EventLogView& high) { high.setVisible(false); },
         145,
         95,
         {"low MouseDown 35 35", "low MouseDrag -110 -60", "low MouseUp 295 245"}},
        {"a refusing subview leaves the press to the container",
         [](LoggingContainer& box, EventLogView& high) {
             // The subview declines, so the press passes on to the box, which takes it and then
             // keeps the drag and the release.
             high.answer = false;
             box.answer = true;
         },
         145,
         95,
         {"high MouseDown 5 5", "box MouseDown 45 45", "box MouseDrag -100 -50", "box MouseUp 305 255"}},
        {"override keeps everything for the container",
         [](LoggingContainer& box, EventLogView&) {
             // With the override set, the subviews never see the press, not even the one under the
             // pointer.
             box.OverrideMouseEvents = true;
             box.answer = true;
         },
         145,
         95,
         {"box MouseDown 45 45", "box MouseDrag -100 -50", "box MouseUp 305 255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(*box, *high);
        // Each case leaves the press taken by someone, so the window reports it as handled.
        ASSERT_TRUE(window->Event_MouseDown(c.x, c.y));
        window->Event_MouseDrag(0, 0);
        window->Event_MouseUp(405, 305);
        Events events;  // the press alone, without the hover tracking around it
        // Keeps only the press, drag and release entries, because the enter, move and exit entries
        // from hover tracking vary with the case.
        for (const std::string& e : taken()) {
            if (e.find("MouseDown") != e.npos || e.find("MouseDrag") != e.npos || e.find("MouseUp") != e.npos) {
                events.push_back(e);
            }
        }
        EXPECT_EQ(events, c.expected);
        // Restores what the cases change, since all of them share one fixture.
        high->setVisible(true);
        high->answer = true;
        box->answer = std::nullopt;
        box->OverrideMouseEvents = false;
    }
}

TEST_F(Containers, APressOnEmptySpaceCanDropTheFocusAndADetachedPressedViewIsForgotten) {
    low->setCanFocus(true);
    low->ChangeFocus(VL2Surface::TakeFocus);
    box->AutoClearFocus = true;
    taken();
    // (290, 190) is (190, 140) in the box, outside both subviews. With AutoClearFocus set, the
    // focus is dropped before the box sees the press, and the box's empty answer makes the window
    // return false.
    EXPECT_FALSE(window->Event_MouseDown(290, 190));
    EXPECT_EQ(taken(), (Events{"low LostFocus", "box MouseDown 190 140"}));

    // (115, 65) is (5, 5) in "low", which takes the press. Detaching it afterwards leaves the
    // window holding a press for a view that is gone.
    ASSERT_TRUE(window->Event_MouseDown(115, 65));
    low->Detach();
    taken();
    window->Event_MouseUp(115, 65);
    // The release falls back to the box in its own coordinates, followed by a hover move at the
    // same point.
    EXPECT_EQ(taken(), (Events{"box MouseUp 15 15", "box MouseMove 15 15"}));
}

TEST_F(Containers, HoverWheelMenusAndDragsReachTheSubviewInItsOwnCoordinates) {
    // The four moves visit "low" alone, the overlap where "high" wins, empty box space, and the
    // overlap again. Each change of view is logged as the old view's exit before the new view's
    // enter.
    window->Event_MouseMove(115, 65);
    window->Event_MouseMove(145, 95);
    window->Event_MouseMove(290, 190);
    window->Event_MouseMove(145, 95);
    auto drag = platform::make<VL2DragObject>();
    // The drag goes to the hovered view, "high". The point (150, 99) is (50, 49) in the box and
    // (10, 9) in "high".
    EXPECT_TRUE(window->Event_DragEnter(drag, 2));
    EXPECT_TRUE(window->Event_DragOver(150, 99, drag, 2));
    EXPECT_TRUE(window->Event_MouseWheel(150, 99, 0, 3));
    high->answer = false;
    // Once "high" declines, the wheel falls to the box, whose empty answer makes the whole event
    // false.
    EXPECT_FALSE(window->Event_MouseWheel(150, 99, 0, 3));
    auto menu = platform::MenuItem::create("Base");
    // At this point "high" declines the menu, so the selection is offered to "high" and then to
    // the box, and neither takes it.
    EXPECT_FALSE(window->Event_ConstructContextualMenu(*menu, 150, 99));
    EXPECT_FALSE(window->Event_ContextualMenuItemSelected(*menu));
    window->Event_MouseExit();
    EXPECT_EQ(taken(),
              (Events{"low MouseEnter", "low MouseMove 5 5", "low MouseExit", "high MouseEnter", "high MouseMove 5 5",
                      "high MouseExit", "box MouseMove 190 140", "high MouseEnter", "high MouseMove 5 5",
                      "high DragEnter 2", "high DragOver 10 9", "high MouseWheel 10 9 0 3", "high MouseWheel 10 9 0 3",
                      "box MouseWheel 50 49 0 3", "high ConstructContextualMenu 10 9", "high ContextualMenuAction",
                      "box ContextualMenuAction", "high MouseExit", "box MouseExit"}));
}

TEST_F(Containers, ClosingEndsTheFocusInsideEvenWhenAFocusViewWillNotLetGoThenRaisesClose) {
    // With its frame at (0, 0, 5, 5), "stubborn" lies away from the hover point and ends on top of
    // the window's focus stack, above "low".
    auto stubborn = subview<StubbornView>("stubborn", Rect(0, 0, 5, 5));
    for (const auto& v : std::vector<std::shared_ptr<EventLogView>>{low, stubborn}) {
        v->setCanFocus(true);
        window->beginFocusWithView(v);
    }
    window->Event_MouseMove(115, 65);
    taken();
    // Detaching starts with the hover exit of "low" and ends with the box's Close. In between,
    // "stubborn" ignores the request to give up its focus.
    box->Detach();
    Events events = taken();
    EXPECT_EQ(events.front(), "low MouseExit");
    EXPECT_EQ(events.back(), "box Close");
    EXPECT_EQ(window->currentFocusView(), stubborn);  // its focus stays; the close does not hang

    // Removing "stubborn" from the window's focus stack lets the second close end the focus
    // normally.
    window->endFocusWithView(stubborn);
    box->Attach(window);
    low->ChangeFocus(VL2Surface::TakeFocus);
    taken();
    box->Detach();
    EXPECT_EQ(taken(), (Events{"low LostFocus", "box Close"}));
    EXPECT_EQ(window->currentFocusView(), nullptr);
}

TEST_F(Containers, KeysStayWithTheContainerOnlyWhileItIsAttached) {
    box->answer = true;
    // While the box is attached, the key reaches its KeyDown and the box's answer is passed back.
    EXPECT_TRUE(box->DoKeyDown("k"));
    EXPECT_EQ(taken(), (Events{"box KeyDown k"}));
    box->Detach();
    taken();
    // Once detached, the key raises no event and reports false.
    EXPECT_FALSE(box->DoKeyDown("k"));
    EXPECT_EQ(taken(), Events{});
}

TEST_F(Containers, SubviewsAreCopiedRemovedAddedAndLetGoWithTheirCloseWhenTheContainerGoes) {
    VL2ViewList copy = box->Subviews();
    EXPECT_EQ(copy, box->VL2Surface_getViewList());
    box->removeAllSubviews();
    EXPECT_TRUE(box->VL2Surface_getViewList().empty());
    // Removing the subviews closes each of them, in the order they were added.
    EXPECT_EQ(taken(), (Events{"low Close", "high Close"}));

    box->initWithContentView(low);
    EXPECT_EQ(box->VL2Surface_getViewList(), VL2ViewList{low});
    // A theme refresh with no theme still lays the subviews out.
    box->ThemeDidRefresh(nullptr);
    EXPECT_EQ(box->layouts, 1);

    auto log = box->log;
    // The box leaves the window quietly before the window closes. That way the "low Close" checked
    // below can only come from freeing the box, and the shared log outlives it.
    box->Detach(/*refresh=*/false, /*quiet=*/true);
    window->Event_Closing();
    log->clear();
    // Freeing the box closes its remaining subview and detaches it.
    box.reset();
    EXPECT_EQ(*log, (Events{"low Close"}));
    EXPECT_EQ(low->mSurface(), nullptr);
}

TEST_F(Containers, ThePictureAndTheGradientCoverTheWholeContainerOverItsColour) {
    auto picture = platform::Picture::create(2, 2);
    VL2Graphics g(picture->graphics());
    g.setForeColor(platform::Color(0x00FF00));
    g.FillRect(0, 0, 2, 2);
    box->removeAllSubviews();
    box->BackgroundColor = platform::Color(0xFF0000);
    box->backgroundImage = picture;
    headless->paint();
    // The box spans window pixels 100 to 299 across and 50 to 199 down. Its bottom-right pixel
    // being green shows the 2 x 2 picture is stretched over the whole container, above the red
    // colour.
    EXPECT_EQ(headless->pixel(299, 199) & 0xFFFFFF, 0x00FF00u);
    // The gradient runs from blue at the top to white at the bottom and is painted over the
    // picture.
    box->backgroundGradient = platform::make<VL2Gradient>(platform::Color(0x0000FF), platform::Color(0xFFFFFF));
    headless->paint();
    EXPECT_EQ(headless->pixel(150, 50) & 0xFFFFFF, 0x0000FFu);
    EXPECT_GT(headless->pixel(150, 199) & 0xFF0000, 0xE00000u);  // nearly white at the bottom
}

TEST_F(Containers, TheArchiveAddsTheFourContainerKeysAndReadsTheSubviewsBack) {
    // A value other than the default, so reading it back shows the key is decoded.
    box->PaintLayer = VL2ContainerView::BothLayers;
    RecordingArchive archive;
    box->encodeWithCoder(archive);
    std::vector<std::string> expected = kViewArchiveKeys;
    // The four keys come after the base view's keys, in alphabetical order.
    expected.insert(expected.end(), {"autoarrangelockedviews", "mview", "overridemouseevents", "paintlayer"});
    EXPECT_EQ(archive.keys, expected);

    auto copy = platform::make<VL2ContainerView>();
    copy->initWithCoder(archive);
    // The archive hands back the same subview objects, in the same order.
    EXPECT_EQ(copy->VL2Surface_getViewList(), (VL2ViewList{low, high}));
    EXPECT_EQ(copy->PaintLayer, VL2ContainerView::BothLayers);
    // Replaces the subview list with a string element, so reading it again must fail on the cast.
    archive.values["mview"] = platform::Variant::array({platform::Variant("not a view")});
    archive.rewind();
    EXPECT_THROW(copy->initWithCoder(archive), platform::IllegalCastException);
}
