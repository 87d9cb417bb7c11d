// Covers: viewkit/views/VL2ScrollingView.cpp (the scroll bars: ranging, the wheel, bar actions, showing and fading).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/views/ScrollingTestSupport.h"

using namespace scrollingtest;
using viewstest::FrameIs;

namespace {

// The opacity of both bars, horizontal first.
std::vector<double> opacities(VL2ScrollingView& view) {
    // Horizontal first, matching the order the expectations list them in.
    return {view.horizontalScrollbar()->Opacity, view.verticalScrollbar()->Opacity};
}

}  // namespace

TEST_F(ScrollingViews, TheBarsAreRangedAndPlacedFromTheDocument) {
    struct BarExpected {
        bool visible;
        int64_t maximum;
        int64_t page;
        Rect frame;
    };
    struct Case {
        const char* name;
        bool overlayBars;
        Size document;
        bool growBox;
        BarExpected horizontal;
        BarExpected vertical;
    };
    // The numbers fit a 300 × 200 view with 16-pixel bars. maximum = document − view (500 − 300 =
    // 200, 1000 − 200 = 800), and the page is the view's extent. A bar that is not needed keeps
    // maximum 0. The vertical bar loses 16 of its height when the horizontal bar shows or the grow
    // box is on. The horizontal bar is 284 wide while the vertical bar shows and 300 otherwise.
    // With opaque bars, 16 is added while the other bar shows: 216 and 816.
    const Case cases[] = {
        {"both needed",
         true,
         {500, 1000},
         false,
         {true, 200, 300, {0, 184, 284, 16}},
         {true, 800, 200, {284, 0, 16, 184}}},
        {"300 wide is not wider",
         true,
         {300, 1000},
         false,
         {false, 0, 300, {0, 184, 284, 16}},
         {true, 800, 200, {284, 0, 16, 200}}},
        {"the grow box keeps the corner",
         true,
         {300, 1000},
         true,
         {false, 0, 300, {0, 184, 284, 16}},
         {true, 800, 200, {284, 0, 16, 184}}},
        {"exactly the view's size",
         true,
         {300, 200},
         false,
         {false, 0, 300, {0, 184, 300, 16}},
         {false, 0, 200, {284, 0, 16, 200}}},
        // Opaque bars: each range reaches past the other bar while it shows.
        {"opaque, both needed",
         false,
         {500, 1000},
         false,
         {true, 216, 300, {0, 184, 284, 16}},
         {true, 816, 200, {284, 0, 16, 184}}},
        {"opaque, only vertical",
         false,
         {300, 1000},
         false,
         {false, 0, 300, {0, 184, 284, 16}},
         {true, 800, 200, {284, 0, 16, 200}}},
    };
    for (const Case& c : cases) {
        overlay(c.overlayBars);
        view->useGrowBox = c.growBox;
        document(c.document.Width, c.document.Height);
        // Each pair holds a pointer to one bar and its expectation, so both bars go through the
        // same checks.
        for (auto [bar, expected] : {std::pair{&horizontal(), c.horizontal}, std::pair{&vertical(), c.vertical}}) {
            const std::string which = c.name + std::string(bar == &vertical() ? ", vertical" : ", horizontal");
            EXPECT_EQ(bar->Visible(), expected.visible) << which;
            EXPECT_EQ(bar->Maximum(), expected.maximum) << which;
            EXPECT_EQ(bar->PageStep(), expected.page) << which;
            EXPECT_EQ(bar->Minimum(), 0) << which;
            EXPECT_TRUE(
                FrameIs(*bar, expected.frame.Left, expected.frame.Top, expected.frame.Width, expected.frame.Height))
                << which;
        }
    }
}

TEST_F(ScrollingViews, TheWheelMovesTheDocumentByLineStepsOnAxesWithABar) {
    struct Case {
        const char* name;
        bool overlayBars;
        Size document;
        int64_t top;
        int x;
        int y;
        int dx;
        int dy;
        bool answer;
        int64_t expectedLeft;
        int64_t expectedTop;
    };
    // Each wheel unit moves one line step of 1 on an axis whose bar shows, within that bar's
    // range. A dy of 3 takes −10 to −13, a top already at −800 stays, and with opaque bars −810 −
    // 10 stops at −816. x 301 lies outside the view and is refused. The sideways wheel on a
    // 300-wide document is answered true but moves nothing.
    const Case cases[] = {
        {"outside the view", true, {500, 1000}, -10, 301, 50, 0, 3, false, 0, -10},
        {"three lines down", true, {500, 1000}, -10, 100, 100, 0, 3, true, 0, -13},
        {"right and down", true, {500, 1000}, -10, 100, 100, 4, 1, true, -4, -11},
        {"past the end", true, {500, 1000}, -800, 100, 100, 0, 2, true, 0, -800},
        {"before the start", true, {500, 1000}, 0, 100, 100, 0, -1, true, 0, 0},
        {"sideways on a document that fits across", true, {300, 1000}, 0, 100, 100, 5, 0, true, 0, 0},
        {"opaque: down to the last 16 pixels", false, {500, 1000}, -810, 100, 100, 0, 10, true, 0, -816},
    };
    for (const Case& c : cases) {
        overlay(c.overlayBars);
        document(c.document.Width, c.document.Height, double(c.top));
        EXPECT_EQ(view->DoMouseWheel(c.x, c.y, c.dx, c.dy), c.answer) << c.name;
        EXPECT_EQ(left(), c.expectedLeft) << c.name;
        EXPECT_EQ(top(), c.expectedTop) << c.name;
        // A scroll is reported only when the document moved. The left starts at 0 in every case.
        const bool moved = c.expectedLeft != 0 || c.expectedTop != c.top;
        EXPECT_EQ(view->scrolls(), moved ? 1 : 0) << c.name;
    }

    overlay(true);
    document(500, 1000);
    // The vertical step comes first and the horizontal second, so one wheel unit on each axis
    // moves 20 and 5.
    view->setLineStep(20, 5);
    EXPECT_EQ(vertical().LineStep(), 20);
    EXPECT_EQ(horizontal().LineStep(), 5);
    view->DoMouseWheel(100, 100, 1, 1);
    EXPECT_EQ(top(), -20);
    EXPECT_EQ(left(), -5);
}

TEST_F(ScrollingViews, WithOpaqueBarsTheLastSixteenPixelsStayReachableThroughAResize) {
    overlay(false);
    document(500, 1000);
    // With opaque bars the vertical range ends at 1000 − 200 + 16 = 816.
    view->scrollToBottom(/*animated=*/false);
    ASSERT_EQ(top(), -816);
    // At 310 wide the 500-wide document still needs its horizontal bar, so the extra 16 pixels
    // stay reachable.
    view->Resize(310, 200, /*refresh=*/false);
    EXPECT_EQ(top(), -816);
    EXPECT_EQ(vertical().Value(), 816);
}

TEST_F(ScrollingViews, ABarsActionsMoveTheDocument) {
    document(500, 1000);
    struct Case {
        const char* name;
        bool verticalBar;
        int x;
        int y;
        int64_t expectedLeft;
        int64_t expectedTop;
    };
    // The cases run in order on one view. The first page step leaves value 200, so y 10 is then
    // above the thumb and pages back to 0. The horizontal page of 300 passes its maximum of 200
    // and clamps there.
    const Case cases[] = {
        {"the vertical track below the thumb: a page", true, 8, 150, 0, -200},
        {"the vertical track above the thumb: back", true, 8, 10, 0, 0},
        {"the horizontal track right of the thumb: to the end", false, 250, 8, -200, 0},
    };
    for (const Case& c : cases) {
        view->events.clear();
        VL2ScrollbarView& bar = c.verticalBar ? vertical() : horizontal();
        bar.DoMouseDown(c.x, c.y);
        bar.DoMouseUp(c.x, c.y);
        EXPECT_EQ(left(), c.expectedLeft) << c.name;
        EXPECT_EQ(top(), c.expectedTop) << c.name;
        EXPECT_EQ(view->scrolls(), 1) << c.name;
    }

    // The wheel over a bar goes to the bar, which scrolls itself and announces.
    view->events.clear();
    // x 290 lies inside the vertical bar's column from 284 to 300.
    EXPECT_TRUE(view->DoMouseWheel(290, 50, 0, 3));
    EXPECT_EQ(top(), -3);
    EXPECT_EQ(vertical().Value(), 3);
    EXPECT_EQ(view->scrolls(), 1);
}

TEST_F(ScrollingViews, OverlayBarsShowAtOnceAndFadeOneAndAHalfSecondsAfterTheLastShowing) {
    document(500, 1000);  // shown by the new size, the countdown running
    struct Step {
        const char* name;
        int64_t advance;
        bool wheel;
        double opacity;
    };
    // Advances are in milliseconds. The bars stay fully shown for 1.5 s after the latest showing
    // and reach 0 by 250 + 32 ms past that. The second wheel step restarts the countdown, so 500
    // ms later, 1.5 s after the first step, they still show.
    const Step steps[] = {
        {"just before the countdown ends", 1499, false, 1},
        {"faded within a quarter second after", 1 + 250 + 32, false, 0},
        {"a wheel step shows them at once", 0, true, 1},
        {"a second step a second later", 1000, true, 1},
        {"1.5 s after the first", 500, false, 1},
        {"just before 1.5 s after the second", 999, false, 1},
        {"faded after the second", 1 + 250 + 32, false, 0},
    };
    for (const Step& s : steps) {
        desktop.advance(s.advance);
        if (s.wheel) view->DoMouseWheel(100, 100, 0, 1);
        EXPECT_EQ(opacities(*view), (std::vector<double>{s.opacity, s.opacity})) << s.name;
    }

    // Half-way through a fade the bars are partly shown, and a showing ends the fade there.
    view->DoMouseWheel(100, 100, 0, 1);
    // 1500 + 125 ms lands inside the fade that follows the countdown, so opacity is strictly
    // between 0 and 1.
    desktop.advance(1500 + 125);
    EXPECT_GT(vertical().Opacity, 0);
    EXPECT_LT(vertical().Opacity, 1);
    // Showing sets 1 at once. 300 ms later the restarted countdown is still holding it there.
    view->ShowScrollbars();
    EXPECT_EQ(vertical().Opacity, 1);
    desktop.advance(300);
    EXPECT_EQ(vertical().Opacity, 1);
}

TEST_F(ScrollingViews, AFadedBarIsNotPaintedAndShowsAgainAfterAScroll) {
    document(500, 1000);
    // The thumb of the vertical bar, in window coordinates: the view at (20, 10), the bar at its x 284.
    auto pixelOnThumb = [&] {
        headless->paint();
        return headless->pixel(20 + 284 + 8, 10 + 10) & 0xFFFFFF;
    };
    // Masked to the colour bits so it compares with the sampled pixels.
    const uint32_t background = theme->BackgroundColor.value() & 0xFFFFFF;
    const uint32_t shown = pixelOnThumb();
    EXPECT_NE(shown, background);
    // 1800 ms passes both the countdown and the fade, leaving the background where the thumb was
    // drawn.
    desktop.advance(1500 + 300);
    EXPECT_EQ(pixelOnThumb(), background);
    view->DoMouseWheel(100, 100, 0, 1);
    // One line of scrolling keeps the thumb over bar y 10, and the wheel has shown the bars again.
    EXPECT_EQ(pixelOnThumb(), shown);
}

TEST_F(ScrollingViews, OpaqueBarsStayShownAndStopTheCountdown) {
    document(300, 1000);
    // The hiding countdown is running as a single-shot timer before the switch to opaque bars.
    ASSERT_EQ(view->ScrollbarHidingTimer()->mode(), platform::Timer::Mode::Single);
    overlay(false);
    // These opacities are set by hand, including on the horizontal bar that a 300-wide document
    // does not need.
    horizontal().Opacity = 0;
    vertical().Opacity = 0.5;
    view->ShowScrollbars();
    EXPECT_EQ(opacities(*view), (std::vector<double>{1, 1}));  // the hidden horizontal bar too
    // Opaque bars turn the hiding timer off, so 2 s later nothing has faded.
    EXPECT_EQ(view->ScrollbarHidingTimer()->mode(), platform::Timer::Mode::Off);
    desktop.advance(2000);
    EXPECT_EQ(opacities(*view), (std::vector<double>{1, 1}));
}
