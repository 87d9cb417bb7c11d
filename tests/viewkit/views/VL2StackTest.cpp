// Covers: viewkit/views/VL2Stack.cpp, viewkit/views/VL2SpaceView.cpp, viewkit/views/VL2SeparatorView.cpp,
// viewkit/views/VL2ContainerView.cpp (layout after a theme change).

#include <gtest/gtest.h>

#include "platform/canvas/Picture.h"
#include "tests/viewkit/views/LayoutTestSupport.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2SeparatorView.h"
#include "viewkit/views/VL2SpaceView.h"
#include "viewkit/views/VL2Stack.h"

using namespace viewstest;
using layouttest::Pin;
using layouttest::SizedView;
using A = VL2ViewArrangement;

namespace {

// A window with the box of ViewTree, an application object and a theme whose border colour is easy to see.
class StackTest : public ViewTree {
protected:
    // The theme's border colour is set before the theme is handed to the application, so
    // separators made later in a test already see it; the separator tests compare against this
    // same value.
    StackTest() {
        application = platform::make<VL2Application>();
        theme = platform::make<VL2DefaultTheme>();
        theme->ContentBorderColor = Color(0x3366CC);
        application->Theme = theme;
    }

    // Both are kept as members so a test can change the theme after setup, as the painting test
    // does with ContentBorderColor.
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2DefaultTheme> theme;
};

}  // namespace

// Each case gives the factory arguments and the arrangement they should produce; the last case
// passes mode 9, which no layout constant matches, and expects the main-axis alignment to stay
// AlignDefault.
TEST(VL2StackFactories, SetUpTheArrangementAndPinTheStackFlexible) {
    struct Case {
        bool row;
        int64_t spacing, padding, mode;
        int64_t orientation, horizontal, vertical;
    } cases[] = {
        {true, 10, 10, VL2Stack::LayoutTrailing, A::Horizontal, A::AlignTrailing, A::AlignCenter},
        {false, 10, 20, VL2Stack::LayoutCenter, A::Vertical, A::AlignCenter, A::AlignCenter},
        {true, 8, 4, VL2Stack::LayoutLeading, A::Horizontal, A::AlignLeading, A::AlignCenter},
        {false, 0, 0, VL2Stack::LayoutDefault, A::Vertical, A::AlignCenter, A::AlignDefault},
        {true, 0, 0, 9, A::Horizontal, A::AlignDefault, A::AlignCenter},  // an unknown mode keeps the alignment
    };
    for (const Case& c : cases) {
        // Whatever the arguments, both factories are expected to give a flexible pinning,
        // AutoArrangeLockedViews false and an empty frame, since nothing has laid the stack out
        // yet.
        auto stack = c.row ? VL2Stack::Horizontal(c.spacing, c.padding, c.mode)
                           : VL2Stack::Vertical(c.spacing, c.padding, c.mode);
        const VL2ViewArrangement& a = *stack->Arrangement;
        // Labels any failure with the case, because the loop runs every case inside one test.
        SCOPED_TRACE(testing::Message() << "row " << c.row << " mode " << c.mode);
        EXPECT_EQ(a.Orientation, c.orientation);
        EXPECT_EQ(a.Spacing, c.spacing);
        EXPECT_EQ(a.Padding, c.padding);
        EXPECT_EQ(a.HorizontalAlignment, c.horizontal);
        EXPECT_EQ(a.VerticalAlignment, c.vertical);
        EXPECT_TRUE(stack->Pinning->isFlexibleWidth() && stack->Pinning->isFlexibleHeight());
        EXPECT_FALSE(stack->AutoArrangeLockedViews);
        EXPECT_TRUE(FrameIs(*stack, 0, 0, 0, 0));
    }
}

// With spacing 10 and padding 10, a row of 50x20 and 30x24 measures 50 + 10 + 30 + 20 = 110 wide
// and max(20, 24) + 20 = 44 high; the column measures max(50, 30) + 20 = 70 by 20 + 10 + 24 + 20 =
// 74; an empty stack is padding only, 20 x 20; and 10.5 x 3.25 gives 30.5 x 23.25, so fractions
// are not rounded.
TEST(VL2StackIntrinsicSize, SumsAlongTheRunWithSpacingAndPadsBothAxes) {
    struct Case {
        const char* name;
        bool row;
        std::vector<std::pair<double, double>> sizes;
        double width, height;
    } cases[] = {
        {"row", true, {{50, 20}, {30, 24}}, 110, 44},
        {"column", false, {{50, 20}, {30, 24}}, 70, 74},
        {"empty", true, {}, 20, 20},  // no spacing without subviews
        {"fractions kept", true, {{10.5, 3.25}}, 30.5, 23.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = c.row ? VL2Stack::Horizontal(10, 10, VL2Stack::LayoutDefault)
                           : VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
        // Attaching only adds the subview; the intrinsic size is computed from the subviews on
        // request.
        for (const auto& [w, h] : c.sizes) SizedView::create("v", w, h)->Attach(stack);
        EXPECT_EQ(stack->IntrinsicSize().Width, c.width);
        EXPECT_EQ(stack->IntrinsicSize().Height, c.height);
    }
}

// The hidden 30x24 view still counts toward the intrinsic size (50 + 10 + 30 + 20 = 110 by 24 + 20
// = 44), yet layout gives it no frame.
TEST(VL2StackIntrinsicSize, CountsHiddenSubviewsWhichTheFlowLeavesAlone) {
    auto stack = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutLeading);
    auto shown = SizedView::create("shown", 50, 20);
    auto hidden = SizedView::create("hidden", 30, 24);
    hidden->setVisible(false);
    shown->Attach(stack);
    hidden->Attach(stack);
    // AutoSize gives the stack its intrinsic size and lays the subviews out, which is why the
    // shown view gets a frame here.
    stack->AutoSize();
    EXPECT_TRUE(FrameIs(*stack, 0, 0, 110, 44));
    // The shown view is centred across the row: (44 - 20) / 2 = 12.
    EXPECT_TRUE(FrameIs(*shown, 10, 12, 50, 20));
    EXPECT_TRUE(FrameIs(*hidden, 0, 0, 0, 0));
}

TEST_F(StackTest, ResizingLaysOutAndNestedStacksShareTheOuterRun) {
    auto outer = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutLeading);
    outer->Attach(box);
    auto label = SizedView::create("label", 40, 20);
    label->Attach(outer);
    auto inner = VL2Stack::Vertical(5, 0, VL2Stack::LayoutLeading);
    inner->Attach(outer);
    auto top = SizedView::create("top", 30, 10, Pin::FlexWidth);
    auto bottom = SizedView::create("bottom", 30, 10);
    top->Attach(inner);
    bottom->Attach(inner);

    // Resizing the outer stack lays out its subviews without a refresh; the inner stack then lays
    // out its own subviews as it is resized.
    outer->Resize(200, 100, /*refresh=*/false);
    // The inner stack stretches along the row (200 - 20 - 40 - 10 = 130) and across it (100 - 20), then lays
    // out its own subviews in that frame through its Resized.
    EXPECT_TRUE(FrameIs(*label, 10, 40, 40, 20));
    EXPECT_TRUE(FrameIs(*inner, 60, 10, 130, 80));
    // top is pinned FlexWidth, so it fills the inner stack's full 130 width; the inner stack has
    // no padding, so it sits at 0, 0.
    EXPECT_TRUE(FrameIs(*top, 0, 0, 130, 10));
    // bottom is centred across the column, (130 - 30) / 2 = 50, and placed below top plus the
    // spacing, 10 + 5 = 15.
    EXPECT_TRUE(FrameIs(*bottom, 50, 15, 30, 10));
    EXPECT_TRUE(box->changes.empty());  // a flow never notifies
}

TEST_F(StackTest, ASubviewsReportedChangeRelaysTheStackAndWithAutoFitResizesIt) {
    for (bool autoFit : {false, true}) {
        SCOPED_TRACE(autoFit ? "AutoFit" : "fixed");
        auto stack = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutLeading);
        stack->AutoFit = autoFit;
        stack->Attach(box);
        auto first = SizedView::create("first", 50, 20);
        auto second = SizedView::create("second", 30, 24);
        first->Attach(stack);
        second->Attach(stack);
        // AutoSize followed by LayoutSubviews sets up the starting frames; the change log and
        // pending repaints are then cleared so the checks below see only what the subview's resize
        // causes.
        stack->AutoSize();
        stack->LayoutSubviews();
        box->changes.clear();
        repaints();

        // The new intrinsic size is set before the resize so that the stack's relayout measures
        // 70; Resize with refresh true is what reports the change to the stack.
        first->intrinsic = {70, 20};
        first->Resize(70, 20, /*refresh=*/true);
        // The second view moves along either way; only AutoFit grows the stack and tells the box.
        EXPECT_TRUE(FrameIs(*second, 90, 10, 30, 24));
        if (autoFit) {
            // 10 + 70 + 10 + 30 + 10 = 130, while the height stays 24 + 20 = 44.
            EXPECT_TRUE(FrameIs(*stack, 0, 0, 130, 44));
            ASSERT_EQ(box->changes.size(), 1u);
            EXPECT_TRUE(box->changes[0].sizeChanged);
        } else {
            EXPECT_TRUE(FrameIs(*stack, 0, 0, 110, 44));
            EXPECT_TRUE(box->changes.empty());
        }
        const auto marked = repaints();
        // The last repaint is the stack's rectangle; the stack is at 0, 0 in a box placed at 100,
        // 50, so it shows up at 100, 50.
        ASSERT_FALSE(marked.empty());  // the stack, in window coordinates (the box is at 100, 50)
        EXPECT_EQ(marked.back().left, 100);
        EXPECT_EQ(marked.back().top, 50);
        // Detaching the stack leaves the box empty before the next pass of the loop.
        stack->Detach();
    }
}

TEST_F(StackTest, SpacersTakeFixedOrFreeSpace) {
    auto stack = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutLeading);
    auto label = SizedView::create("label", 40, 20);
    auto flexible = VL2SpaceView::Flexible();
    auto caption = SizedView::create("caption", 30, 16);
    label->Attach(stack);
    flexible->Attach(stack);
    caption->Attach(stack);
    // The flexible spacer has no frame until the stack lays it out.
    EXPECT_TRUE(FrameIs(*flexible, 0, 0, 0, 0));
    stack->Resize(300, 40, /*refresh=*/false);
    // The caption ends at the right padding, 300 - 10 - 30 = 260, and is centred in the 20 units
    // across: 10 + (20 - 16) / 2 = 12.
    EXPECT_TRUE(FrameIs(*caption, 260, 12, 30, 16));  // pushed to the far end
    // The spacer takes the rest of the run: from 10 + 40 + 10 = 60 up to 260 - 10 = 250, which is
    // 190 wide, and it stretches across to 40 - 20 = 20.
    EXPECT_TRUE(FrameIs(*flexible, 60, 10, 190, 20));
    EXPECT_EQ(flexible->IntrinsicSize().Width, 190);  // what the flow gave it

    // A fixed spacer of 8 lengthens the run by 8 and one more spacing.
    auto fixed = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutLeading);
    SizedView::create("a", 40, 20)->Attach(fixed);
    const double before = fixed->IntrinsicSize().Width;
    VL2SpaceView::Space(8)->Attach(fixed);
    // 8 for the spacer plus one more spacing of 10.
    EXPECT_EQ(fixed->IntrinsicSize().Width, before + 18);
    auto wide = VL2SpaceView::Space(12, 3);
    // A two-argument Space makes a view of exactly that size, and its pinning is not locked.
    EXPECT_TRUE(FrameIs(*wide, 0, 0, 12, 3));
    EXPECT_FALSE(wide->Pinning->isLocked());
    EXPECT_TRUE(VL2SpaceView::FlexibleWidth()->Pinning->isFlexibleWidth());
    EXPECT_FALSE(VL2SpaceView::FlexibleWidth()->Pinning->isFlexibleHeight());
    EXPECT_TRUE(VL2SpaceView::FlexibleHeight()->Pinning->isFlexibleHeight());
    EXPECT_FALSE(VL2SpaceView::FlexibleHeight()->Pinning->isFlexibleWidth());
}

TEST_F(StackTest, SeparatorsAreOnePixelAcrossAndStretchAlongTheirStack) {
    auto column = VL2Stack::Vertical(0, 10, VL2Stack::LayoutLeading);
    auto line = VL2SeparatorView::Horizontal();
    line->Attach(column);
    column->Resize(120, 60, /*refresh=*/false);
    // In a column with padding 10, the horizontal line sits at the padding, spans 120 - 20 = 100
    // and is 1 high.
    EXPECT_TRUE(FrameIs(*line, 10, 10, 100, 1));
    // The background is taken from the theme's ContentBorderColor set by the fixture.
    EXPECT_EQ(line->BackgroundColor, Color(0x3366CC));

    auto row = VL2Stack::Horizontal(0, 10, VL2Stack::LayoutLeading);
    auto bar = VL2SeparatorView::Vertical();
    bar->Attach(row);
    row->Resize(120, 60, /*refresh=*/false);
    // The vertical bar is 1 wide and spans 60 - 20 = 40 high.
    EXPECT_TRUE(FrameIs(*bar, 10, 10, 1, 40));

    // An orientation that matches neither horizontal nor vertical gives a zero intrinsic size.
    bar->Orientation = 5;
    EXPECT_EQ(bar->IntrinsicSize().Width, 0);
    EXPECT_EQ(bar->IntrinsicSize().Height, 0);
}

// The paint handler reads the theme colour each time it runs, so changing ContentBorderColor
// between paints changes the pixels without remaking the separator.
TEST_F(StackTest, ASeparatorPaintsTheThemesBorderColourOfTheMomentWithRealCairo) {
    auto line = VL2SeparatorView::Horizontal();
    line->BackgroundColor = Color(0xFF000000);  // clear: only the paint handler shows
    line->setFrame(Rect(0, 0, 20, 1));
    for (uint32_t colour : {0x3366CCu, 0x10A020u}) {
        theme->ContentBorderColor = Color(colour);
        auto picture = platform::Picture::create(20, 3);
        VL2Graphics g(picture->graphics());
        // Only the 20x1 line is painted into a 20x3 picture, so row 1 is not touched by the paint.
        line->DoPaint(g, Rect(0, 0, 20, 1));
        EXPECT_EQ(picture->pixel(5, 0).value(), colour);
        EXPECT_EQ(picture->pixel(5, 1).alpha(), 255);  // nothing below the line
    }
}

TEST_F(StackTest, AThemeChangeLaysTheStackOutAgain) {
    auto stack = VL2Stack::Horizontal(0, 0, VL2Stack::LayoutLeading);
    stack->setFrame(Rect(0, 0, 100, 20));
    auto view = SizedView::create("view", 10, 10);
    view->Attach(stack);
    // Until a layout pass runs, the subview keeps its empty frame.
    EXPECT_TRUE(FrameIs(*view, 0, 0, 0, 0));  // attaching does not lay out
    view->intrinsic = {25, 10};
    // The theme change makes the stack lay out again using the view's new intrinsic size of 25 x
    // 10, which centres it across the 20-high stack at (20 - 10) / 2 = 5.
    stack->DoThemeChanged(theme);
    EXPECT_TRUE(FrameIs(*view, 0, 5, 25, 10));
}
