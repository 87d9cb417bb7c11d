// Covers: viewkit/views/Vorlen2Compositing.cpp, viewkit/theme/VL2Graphics.cpp: translucent views inside
// translucent containers.

#include <gtest/gtest.h>

#include "platform/canvas/Picture.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/Vorlen2Compositing.h"

using namespace viewstest;

// The container's opacity multiplies into each child's. The fading view gets 0.5 x 0.5 = 0.25,
// logged as transparency 75, and the opaque one gets the box's 0.5, logged as 50.
TEST(NestedTranslucency, AHalfOpaqueViewInAHalfOpaqueContainerShowsAtAQuarter) {
    auto picture = platform::Picture::create(100, 40);
    auto g = platform::make<VL2Graphics>(picture->graphics());
    auto log = std::make_shared<std::vector<Painted>>();
    auto box = TestContainer::create("box", Rect(0, 0, 100, 40), log);
    box->BackgroundColor = Color(0xFF000000);  // clear: only the views inside paint
    box->Opacity = 0.5;
    auto fading = TestView::create("fading", Rect(0, 0, 40, 40), log);
    fading->BackgroundColor = Color(0xFF0000);
    fading->Opacity = 0.5;
    fading->Attach(box);
    auto solid = TestView::create("solid", Rect(50, 0, 40, 40), log);
    solid->BackgroundColor = Color(0xFF0000);
    solid->Attach(box);

    Vorlen2Engine::VL2CompositeRect(*g, {box}, Rect(0, 0, 100, 40));
    // Three paints in order: box, fading, solid.
    ASSERT_EQ(log->size(), 3u);
    EXPECT_EQ((*log)[1].name, "fading");
    EXPECT_EQ((*log)[1].transparency, 75);
    EXPECT_EQ((*log)[2].transparency, 50);  // an opaque view shows at its container's opacity
    // 255 minus alpha reads coverage: 0.25 x 255 ≈ 64 under the fading view and 0.5 x 255 ≈ 128
    // under the solid one, within 2 for rounding.
    EXPECT_NEAR(255 - picture->pixel(20, 20).alpha(), 64, 2);
    EXPECT_NEAR(255 - picture->pixel(70, 20).alpha(), 128, 2);
    // Compositing must leave the context's transparency back at 0, or later painting through g
    // would be dimmed.
    EXPECT_EQ(g->context()->transparency(), 0);
}
