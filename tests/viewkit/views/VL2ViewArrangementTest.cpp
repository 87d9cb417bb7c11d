#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewkit/views/LayoutTestSupport.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2ViewArrangement.h"

using layouttest::Pin;
using layouttest::SizedView;
using platform::Rect;
using A = VL2ViewArrangement;

namespace {

// One view of a flow: its intrinsic size, pinning and visibility; hidden ones start at (1, 2, 3, 4).
struct Item {
    double width;
    double height;
    Pin pin = Pin::None;
    bool visible = true;
};

// The arrangement's settings.
struct Settings {
    int64_t orientation;
    int64_t width, height, padding, spacing;
    int64_t horizontal, vertical;  // alignments
    bool arrangeVisible = true;
};

struct Flow {
    const char* name;
    Settings settings;
    std::vector<Item> items;
    std::vector<Rect> frames;  // expected, one per item
    int64_t overflow;
};

}  // namespace

TEST(VL2ViewArrangement, FlowsRowsAndColumns) {
    const Flow flows[] = {
        // Fixed views take their intrinsic width; the stretching one gets the rest: run 120 + 20 + 10 = 150.
        {"row of 50, stretching, 70",
         {A::Horizontal, 300, 40, 10, 5, A::AlignLeading, A::AlignLeading},
         {{50, 20}, {10, 20, Pin::FlexWidth}, {70, 20}},
         {{10, 10, 50, 20}, {65, 10, 150, 20}, {220, 10, 70, 20}},
         0},
        // 101 free pixels: 50 each, the spare pixel stays at the far end.
        {"two stretching share 101",
         {A::Horizontal, 101, 20, 0, 0, A::AlignLeading, A::AlignDefault},
         {{0, 20, Pin::FlexWidth}, {0, 20, Pin::FlexWidth}},
         {{0, 0, 50, 20}, {50, 0, 50, 20}},
         -1},
        // Run 51 centred in 100: trunc(50 - 25.5) = 24.
        {"centred column",
         {A::Vertical, 30, 100, 0, 0, A::AlignDefault, A::AlignCenter},
         {{30, 51}},
         {{0, 24, 30, 51}},
         -25},
        // Too long: the stretching view shrinks to 0, the run starts at trunc(-2.5) = -2 and sticks out by 3.
        {"overlong centred row",
         {A::Horizontal, 100, 20, 0, 0, A::AlignCenter, A::AlignDefault},
         {{105, 20}, {30, 20, Pin::FlexWidth}},
         {{-2, 0, 105, 20}, {103, 0, 0, 20}},
         3},
        {"trailing row that fits",
         {A::Horizontal, 100, 20, 10, 0, A::AlignTrailing, A::AlignDefault},
         {{30, 0}},
         {{60, 10, 30, 0}},
         0},
        // Across a centred row the pinning decides; centring ignores the padding, stretching keeps it.
        {"pinning across a centred row",
         {A::Horizontal, 200, 40, 5, 0, A::AlignLeading, A::AlignCenter},
         {{10, 10, Pin::TopOnly}, {10, 10, Pin::BottomOnly}, {10, 10, Pin::TopBottom}, {10, 10}},
         {{5, 5, 10, 10}, {15, 25, 10, 10}, {25, 5, 10, 30}, {35, 15, 10, 10}},
         -150},
        // A row aligned at the top whose view asks to be centred.
        {"centre pin in a leading row",
         {A::Horizontal, 50, 40, 0, 0, A::AlignLeading, A::AlignLeading},
         {{10, 10, Pin::CenterVertical}},
         {{0, 15, 10, 10}},
         -40},
        // A fixed view flexible across a column gets the width inside the padding.
        {"column with a flexible-width fixed view",
         {A::Vertical, 100, 100, 4, 2, A::AlignCenter, A::AlignLeading},
         {{10, 10}, {10, 20, Pin::FlexWidth}},
         {{45, 4, 10, 10}, {4, 16, 92, 20}},
         -60},
        // Fractions are truncated: 40.7 wide adds 40 to the run.
        {"fractional intrinsic width",
         {A::Horizontal, 100, 20, 0, 1, A::AlignLeading, A::AlignDefault},
         {{40.7, 20.9}, {10, 20}},
         {{0, 0, 40, 20}, {41, 0, 10, 20}},
         -49},
        // A hidden view keeps its frame and takes no space...
        {"hidden view left alone",
         {A::Horizontal, 100, 20, 0, 5, A::AlignLeading, A::AlignDefault},
         {{10, 20}, {10, 20, Pin::None, false}, {10, 20}},
         {{0, 0, 10, 20}, {1, 2, 3, 4}, {15, 0, 10, 20}},
         -75},
        // ...unless hidden views are arranged too.
        {"hidden view arranged",
         {A::Horizontal, 100, 20, 0, 5, A::AlignLeading, A::AlignDefault, false},
         {{10, 20}, {10, 20, Pin::None, false}, {10, 20}},
         {{0, 0, 10, 20}, {15, 0, 10, 20}, {30, 0, 10, 20}},
         -60},
        // Alignments outside 0 to 3 place at 0, padding or not.
        {"unknown alignments", {A::Horizontal, 100, 40, 10, 0, 7, 9}, {{10, 10}}, {{0, 0, 10, 10}}, -80},
        // Nothing to flow: start + padding - spacing - extent.
        {"empty leading row", {A::Horizontal, 100, 20, 10, 5, A::AlignLeading, A::AlignDefault}, {}, {}, -85},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        const Settings& set = flow.settings;
        A arrangement;
        arrangement.Orientation = set.orientation;
        arrangement.Width = set.width;
        arrangement.Height = set.height;
        arrangement.Padding = set.padding;
        arrangement.Spacing = set.spacing;
        arrangement.HorizontalAlignment = set.horizontal;
        arrangement.VerticalAlignment = set.vertical;
        arrangement.ArrangeVisible = set.arrangeVisible;
        VL2ViewList views;
        std::vector<std::shared_ptr<SizedView>> sized;
        for (size_t i = 0; i < flow.items.size(); ++i) {
            const Item& item = flow.items[i];
            auto view = SizedView::create("view " + std::to_string(i), item.width, item.height, item.pin);
            if (!item.visible) {
                view->setFrame(Rect(1, 2, 3, 4));
                view->setVisible(false);
            }
            sized.push_back(view);
            views.push_back(view);
        }
        arrangement.FlowViewList(views);
        for (size_t i = 0; i < sized.size(); ++i) {
            const Rect& f = flow.frames[i];
            EXPECT_TRUE(viewstest::FrameIs(*sized[i], f.Left, f.Top, f.Width, f.Height));
            // One measurement per taking part, none for a view left out.
            EXPECT_EQ(sized[i]->measured, sized[i]->Visible() || !set.arrangeVisible ? 1 : 0) << i;
        }
        EXPECT_EQ(arrangement.Overflow, flow.overflow);
    }
}

TEST(VL2ViewArrangement, LeavesAViewAtItsIntrinsicSizeUnresizedAndAnUnknownOrientationUntouched) {
    auto fits = SizedView::create("fits", 30, 20);
    fits->setFrame(Rect(0, 0, 30, 20));
    fits->resized = 0;
    A arrangement;
    arrangement.Orientation = A::Horizontal;
    arrangement.Width = 100;
    arrangement.Height = 20;
    arrangement.Padding = 3;
    arrangement.FlowViewList({fits});
    EXPECT_EQ(fits->resized, 0);
    EXPECT_TRUE(viewstest::FrameIs(*fits, 3, 3, 30, 20));

    arrangement.Orientation = 2;
    arrangement.Overflow = 99;
    auto other = SizedView::create("other", 50, 50, Pin::Flexible);
    arrangement.FlowViewList({other});
    EXPECT_TRUE(viewstest::FrameIs(*other, 0, 0, 0, 0));
    EXPECT_EQ(other->measured, 0);
    EXPECT_EQ(arrangement.Overflow, 99);
}

TEST(VL2ViewArrangement, SumsAndOffsetsCountEveryViewAndSumsAddPaddingPerGap) {
    auto a = SizedView::create("a", 0, 0);
    auto b = SizedView::create("b", 0, 0);
    a->setFrame(Rect(5, 6, 10, 30));
    b->setFrame(Rect(0, 0, 20, 12));
    b->setVisible(false);
    A arrangement;
    arrangement.Padding = 4;
    arrangement.Spacing = 100;  // not used by the sums
    EXPECT_EQ(arrangement.SumWidth({a, b}), 34);
    EXPECT_EQ(arrangement.SumHeight({a, b}), 46);
    EXPECT_EQ(arrangement.MaxHeight({a, b}), 30);
    EXPECT_EQ(arrangement.SumWidth({}), 0);
    EXPECT_EQ(arrangement.MaxHeight({}), 0);
    arrangement.OffsetX({a, b}, -5);
    arrangement.OffsetY({a, b}, 7);
    EXPECT_TRUE(viewstest::FrameIs(*a, 0, 13, 10, 30));
    EXPECT_TRUE(viewstest::FrameIs(*b, -5, 7, 20, 12));
}
