// Covers: viewkit/views/VL2TestView.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/ui/Menus.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VorlenKeyValueObserving.h"
#include "viewkit/views/VL2TestView.h"

using namespace viewstest;
using platform::Variant;

namespace {

// A test view whose stored properties a test can read and set.
class ProbedTestView : public VL2TestView {
public:
    using VL2TestView::CanFocus;
    using VL2TestView::mDragOver;
    using VL2TestView::mFreckle;
    using VL2TestView::mLastKeyPress;
};

// A view that records what key-value observing tells it.
class Watcher : public VL2View {
public:
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>& change) override {
        seen.push_back(keyPath + " " + change->find(Variant("old"))->toText() + " -> " +
                       change->find(Variant("new"))->toText());
    }
    std::vector<std::string> seen;
};

constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueGrey = 0xFFAAAAAA;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

const platform::Modifiers kCtrl{.control = true, .command = true};
const platform::Modifiers kAlt{.option = true};

// A test view of 61 x 41 at (10, 20) in the headless window; opening put its freckle at the centre.
class TestViewOnPump : public ViewTree {
protected:
    TestViewOnPump() {
        view = platform::make<ProbedTestView>();
        view->setFrame(Rect(10, 20, 61, 41));
        view->Attach(window);
        repaints();
    }

    platform::HeadlessServices& services() { return desktop.headlessServices(); }
    std::vector<std::string> messageBoxes() { return desktop.headlessDialogs().messageBoxTexts(); }
    // Paints the window and answers a pixel of the view, in its own coordinates.
    uint32_t pixelAfterPaint(int x, int y) {
        headless->paint();
        return pixel(x, y);
    }
    uint32_t pixel(int x, int y) const { return headless->pixel(10 + x, 20 + y); }
    // Whether the repaints since the last call are exactly one of the whole view.
    bool repaintedOnce() {
        const auto marked = repaints();
        return marked.size() == 1 && marked[0] == platform::PixelRect{10, 20, 61, 41};
    }
    void answerRandom(std::initializer_list<double> values) {
        for (double value : values) services().answerRandomNumber(value);
    }

    std::shared_ptr<ProbedTestView> view;
};

}  // namespace

// ---- Making and opening ----

TEST(VL2TestView, TheRegistryMakesACreatedFocusableViewNamedTestView) {
    auto made = std::dynamic_pointer_cast<VL2TestView>(madeByRegistry("VL2TestView"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name, "test_view");
    EXPECT_TRUE(made->DoesAcceptFocus());
    EXPECT_EQ(made->typeNameForCoder(), "VL2TestView");
    // Created put the freckle at (3, 3): the archive shows it.
    RecordingArchive archive;
    made->encodeWithCoder(archive);
    auto freckle = archive.values["mfreckle"].toObjectOf<VL2PointObject>();
    ASSERT_NE(freckle, nullptr);
    EXPECT_EQ(freckle->point.X, 3);
    EXPECT_EQ(freckle->point.Y, 3);
}

TEST_F(TestViewOnPump, OpeningPutsTheFreckleAtTheCentreWithHalfUnitsForAnOddSize) {
    EXPECT_EQ(view->mFreckle.X, 30.5);
    EXPECT_EQ(view->mFreckle.Y, 20.5);
    // Drawn 6 x 6 from the centre less 3, truncated: (27, 17) to (32, 22).
    EXPECT_EQ(pixelAfterPaint(30, 20), kOpaqueBlack);
    EXPECT_EQ(pixel(26, 20), 0u);
    EXPECT_EQ(pixel(30, 23), 0u);
}

// ---- Archiving ----

TEST(VL2TestView, WritesTheViewsKeysThenTheFreckleAndTheLastKey) {
    auto view = platform::make<ProbedTestView>();
    view->mFreckle = Point{12.5, -4};
    view->mLastKeyPress = "q";
    RecordingArchive archive;
    view->encodeWithCoder(archive);
    std::vector<std::string> expected = kViewArchiveKeys;
    expected.insert(expected.end(), {"mfreckle", "mlastkeypress"});
    EXPECT_EQ(archive.keys, expected);
    EXPECT_FALSE(archive.byReference["mfreckle"]);
    EXPECT_EQ(archive.values["mlastkeypress"], Variant("q"));
    EXPECT_EQ(archive.values["name"], Variant("test_view"));

    auto copy = platform::make<ProbedTestView>();
    copy->initWithCoder(archive);
    expected.insert(expected.end() - 2, "background_color");
    EXPECT_EQ(archive.keysRead, expected);
    EXPECT_EQ(copy->mFreckle.X, 12.5);
    EXPECT_EQ(copy->mFreckle.Y, -4);
    EXPECT_EQ(copy->mLastKeyPress, "q");
    // A later change of the original does not reach the copy through the archive.
    view->mFreckle.X = 1;
    EXPECT_EQ(copy->mFreckle.X, 12.5);
}

TEST(VL2TestView, AnArchiveWithoutAFreckleKeepsTheViewsAndAWrongOneStopsTheReading) {
    struct Case {
        const char* what;
        Variant freckle;  // Nil: not in the archive
        bool raises;
    };
    const Case cases[] = {
        {"no freckle", Variant(), false},
        {"a rectangle", Variant(platform::make<Rect>(1, 2, 3, 4)), true},
        {"a text", Variant("5,6"), true},
    };
    for (const Case& c : cases) {
        auto source = platform::make<ProbedTestView>();
        source->mLastKeyPress = "k";
        RecordingArchive archive;
        source->encodeWithCoder(archive);
        archive.values.erase("mfreckle");
        if (!c.freckle.isNil()) archive.values["mfreckle"] = c.freckle;

        auto view = platform::make<ProbedTestView>();
        view->mFreckle = Point{7, 8};
        if (c.raises) {
            EXPECT_THROW(view->initWithCoder(archive), platform::IllegalCastException) << c.what;
            EXPECT_EQ(view->mLastKeyPress, "") << c.what;  // the key after the freckle was never read
        } else {
            view->initWithCoder(archive);
            EXPECT_EQ(view->mLastKeyPress, "k") << c.what;
        }
        EXPECT_EQ(view->mFreckle.X, 7) << c.what;
        EXPECT_EQ(view->mFreckle.Y, 8) << c.what;
    }
}

// ---- Keys ----

TEST_F(TestViewOnPump, KeysAreKeptAndDrawnExceptTabAndCtrlKeys) {
    struct Case {
        const char* key;
        platform::Modifiers held;
        bool taken;
        const char* lastKey;
        bool repainted;
    };
    const Case cases[] = {
        {"W", {}, true, "W", true},
        {"\t", {}, false, "W", false},     // Tab goes back to the window, which moves the focus on
        {"x", kCtrl, true, "W", false},    // a shortcut: swallowed before KeyDown
        {"\x1b", {}, true, "\x1b", true},  // Escape is an ordinary key to this view
    };
    for (const Case& c : cases) {
        services().setModifiers(c.held);
        EXPECT_EQ(view->DoKeyDown(c.key), c.taken) << int(c.key[0]);
        EXPECT_EQ(view->mLastKeyPress, c.lastKey) << int(c.key[0]);
        EXPECT_EQ(repaintedOnce(), c.repainted) << int(c.key[0]);
    }
}

TEST_F(TestViewOnPump, TheLastKeyIsDrawnAtItsTopLeftCorner) {
    auto inkNearTheCorner = [this] {
        headless->paint();
        int ink = 0;
        for (int y = 1; y < 12; ++y) {  // below the frame
            for (int x = 9; x < 25; ++x) ink += pixel(x, y) != 0;
        }
        return ink;
    };
    EXPECT_EQ(inkNearTheCorner(), 0);
    view->DoKeyDown("W");
    EXPECT_GT(inkNearTheCorner(), 10);
}

// ---- Focus ----

TEST_F(TestViewOnPump, AReleaseInsideTakesTheFocusEvenFromAViewThatRefusesIt) {
    view->CanFocus = false;
    struct Case {
        int64_t x, y;
        bool focused;
    };
    // The right and bottom edges are outside.
    const Case cases[] = {{61, 20, false}, {30, 41, false}, {-1, 0, false}, {60, 40, true}, {0, 0, true}};
    for (const Case& c : cases) {
        view->ChangeFocus(VL2Surface::ReleaseFocus);
        repaints();
        view->DoMouseUp(c.x, c.y);
        EXPECT_EQ(view->hasFocus(), c.focused) << c.x << "," << c.y;
        EXPECT_EQ(repaintedOnce(), c.focused) << c.x << "," << c.y;  // GotFocus repaints
    }
    EXPECT_EQ(headless->focusRequests(), 2);
    // The frame shows the focus in red, and in grey again once it is gone.
    EXPECT_EQ(pixelAfterPaint(0, 20), kOpaqueRed);
    EXPECT_EQ(pixel(60, 20), kOpaqueRed);
    view->ChangeFocus(VL2Surface::ReleaseFocus);
    EXPECT_TRUE(repaintedOnce());  // LostFocus repaints
    EXPECT_EQ(pixelAfterPaint(0, 20), kOpaqueGrey);
    EXPECT_EQ(pixel(1, 20), 0u);
}

// ---- Presses ----

TEST_F(TestViewOnPump, CtrlPressesBeepAndFlipTheFocusAndASecondPressSoonIsADoubleClick) {
    struct Step {
        int64_t afterMs;
        platform::Modifiers held;
        bool taken;
        bool focusable;
        int beeps;
        size_t boxes;
    };
    const Step steps[] = {
        {0, {}, true, true, 0, 0},        // a plain press starts a click series
        {50, kCtrl, false, false, 1, 0},  // beeps, refuses the focus, is not taken and is no click
        {50, kCtrl, true, true, 2, 1},    // beeps, accepts the focus again: the second click of the series
        {400, {}, true, true, 2, 1},      // too late for a double click: a new series
        {300, {}, true, true, 2, 2},      // within 20 ticks of the series' first click
    };
    int step = 0;
    for (const Step& s : steps) {
        desktop.advance(s.afterMs);
        services().setModifiers(s.held);
        EXPECT_EQ(view->DoMouseDown(5, 5), s.taken) << step;
        EXPECT_EQ(view->DoesAcceptFocus(), s.focusable) << step;
        EXPECT_EQ(services().beepCount(), s.beeps) << step;
        EXPECT_EQ(messageBoxes().size(), s.boxes) << step;
        ++step;
    }
    EXPECT_EQ(messageBoxes().back(), "Double-Click This View!");
}

// ---- The freckle ----

TEST_F(TestViewOnPump, DragsMoveTheFreckleAnywhereAndObserversSeeEveryMove) {
    auto watcher = platform::make<Watcher>();
    VorlenKeyValueObserving::addObserverForKeyPath(view, watcher, VL2TestView::FreckleKeyPath);
    ASSERT_TRUE(view->DoMouseDown(30, 20));
    bool cancelled = false;
    view->DoMouseDrag(100, -7, cancelled);
    EXPECT_EQ(view->mFreckle.X, 98);
    EXPECT_EQ(view->mFreckle.Y, -9);
    EXPECT_TRUE(repaintedOnce());
    view->DoMouseDrag(3, 4, cancelled);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"freckle 31,21 -> 98,-9", "freckle 98,-9 -> 1,2"}));
    // Drawn at the new place.
    EXPECT_EQ(pixelAfterPaint(1, 2), kOpaqueBlack);
    EXPECT_EQ(pixel(30, 20), 0u);
    VorlenKeyValueObserving::removeObserverForKeyPath(view, watcher, VL2TestView::FreckleKeyPath);
}

TEST_F(TestViewOnPump, TheWheelMovesTheFreckleNoCloserThanThreeUnitsToAnEdge) {
    struct Case {
        int64_t dx, dy;
        double x, y;
    };
    // The view is 61 x 41: the freckle stays within (3, 3) to (58, 38).
    const Case cases[] = {
        {2, -3, 32.5, 17.5}, {100, 100, 58, 38}, {-100, -100, 3, 3}, {-1, 0, 3, 3}, {55, 35, 58, 38},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(view->DoMouseWheel(0, 0, c.dx, c.dy));
        EXPECT_EQ(view->mFreckle.X, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(view->mFreckle.Y, c.y) << c.dx << "," << c.dy;
        EXPECT_TRUE(repaintedOnce());
    }
    EXPECT_EQ(view->Opacity, 1);
}

TEST_F(TestViewOnPump, TheWheelWithAltChangesTheOpacityBetweenNoneAndFull) {
    struct Case {
        double before;
        int64_t dy;
        double after;
    };
    const Case cases[] = {{1, 3, 1}, {1, -2, 0.8}, {0.8, 1, 0.9}, {0.3, -15, 0}, {0, -1, 0}, {0, 4, 0.4}};
    services().setModifiers(kAlt);
    for (const Case& c : cases) {
        view->Opacity = c.before;
        EXPECT_TRUE(view->DoMouseWheel(5, 5, 7, c.dy));
        EXPECT_DOUBLE_EQ(view->Opacity, c.after) << c.before << " " << c.dy;
        EXPECT_TRUE(repaintedOnce());
    }
    EXPECT_EQ(view->mFreckle.X, 30.5);  // the freckle stays
    // A view wheeled down to nothing is not painted any more.
    view->DoMouseWheel(5, 5, 0, -15);
    EXPECT_EQ(pixelAfterPaint(0, 20), 0u);
    EXPECT_EQ(pixel(30, 20), 0u);
}

// ---- Colours ----

TEST_F(TestViewOnPump, ThePointerAndTheTestMessageGiveARandomBackground) {
    auto testMessage = [](int64_t selector) {
        auto message = platform::make<VL2Message>();
        message->category = VL2TestView::TestMessageCategory;
        message->selector = selector;
        return message;
    };
    // Each colour takes three random numbers, red first; each channel is the number times 255, truncated.
    answerRandom({0.999, 0.5, 0, 0.25, 0.5, 0.75, 0.1, 0.2, 0.3});
    view->DoMouseEnter();
    EXPECT_EQ(view->BackgroundColor.value(), 0x00FE7F00u);
    EXPECT_TRUE(repaintedOnce());
    EXPECT_EQ(pixelAfterPaint(30, 30), 0xFFFE7F00u);
    view->DoMouseExit();
    EXPECT_EQ(view->BackgroundColor.value(), 0x003F7FBFu);
    EXPECT_TRUE(repaintedOnce());

    // Another message climbs past the view and the window to the application, which leaves it alone.
    auto application = platform::make<VL2Application>();  // registers itself
    auto other = testMessage(VL2TestView::RandomBackgroundSelector + 1);
    view->VL2Object_Action(nullptr, other);
    EXPECT_EQ(other->result, Vorlen2Engine::VL2MessageResult::NotHandled);
    EXPECT_EQ(view->BackgroundColor.value(), 0x003F7FBFu);
    EXPECT_TRUE(repaints().empty());

    auto message = testMessage(VL2TestView::RandomBackgroundSelector);
    view->VL2Object_Action(nullptr, message);
    EXPECT_EQ(message->result, Vorlen2Engine::VL2MessageResult::Handled);
    EXPECT_EQ(view->BackgroundColor.value(), 0x0019334Cu);
    EXPECT_TRUE(repaintedOnce());
}

// ---- Menus ----

TEST_F(TestViewOnPump, TheContextualMenuOffersSomethingAndShowsWhatWasChosen) {
    auto base = platform::MenuItem::create("");
    EXPECT_TRUE(view->DoConstructContextualMenu(*base, 4, 5));
    ASSERT_EQ(base->count(), 1u);
    EXPECT_EQ(base->child(0)->text(), "Something");
    EXPECT_TRUE(view->DoContextualMenuAction(*base->child(0)));
    EXPECT_EQ(messageBoxes(), (std::vector<std::string>{"Menu Item: Something"}));
}

// ---- Drag and drop ----

TEST_F(TestViewOnPump, EveryDragIsAcceptedWithABeepAndHighlightedWhileOver) {
    EXPECT_EQ(pixelAfterPaint(5, 20), 0u);
    EXPECT_TRUE(view->DoDragEnter(nullptr, 1));
    EXPECT_EQ(services().beepCount(), 1);
    struct Case {
        int64_t x, y;
        bool over;
    };
    const Case cases[] = {{0, 0, true}, {60, 40, true}, {61, 10, false}, {10, 41, false}, {-3, 10, false}};
    for (const Case& c : cases) EXPECT_EQ(view->DoDragOver(c.x, c.y, nullptr, 1), c.over) << c.x << "," << c.y;
    // A red frame ten units wide.
    EXPECT_EQ(pixelAfterPaint(5, 20), kOpaqueRed);
    EXPECT_EQ(pixel(9, 20), kOpaqueRed);
    EXPECT_EQ(pixel(55, 35), kOpaqueRed);
    EXPECT_EQ(pixel(10, 20), 0u);
    view->DoDropObject(nullptr, 1);
    EXPECT_EQ(services().beepCount(), 2);
    EXPECT_FALSE(view->mDragOver);
    EXPECT_EQ(pixelAfterPaint(5, 20), 0u);
}
