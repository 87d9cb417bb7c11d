// Covers: viewkit/views/Vorlen2ViewSearch.cpp, viewkit/core/Vorlen2Engine.cpp.

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/views/Vorlen2ViewSearch.h"

using namespace viewstest;
using namespace Vorlen2Engine;

namespace {

// The searches' visibleOnly and descend flags.
constexpr bool kVisibleOnly = true;
constexpr bool kAnyView = false;
constexpr bool kDescend = true;
constexpr bool kStay = false;
// The sibling search's direction.
constexpr bool kForward = true;
constexpr bool kBackward = false;

// A root list like a window's: a background view, a container at (100, 50) holding two views, and a view on
// top that overlaps the background.
class ViewSearch : public testing::Test {
protected:
    void SetUp() override {
        back = TestView::create("back", Rect(0, 0, 200, 200));
        box = TestContainer::create("box", Rect(100, 50, 80, 60));
        inner = TestView::create("inner", Rect(10, 10, 20, 20));
        other = TestView::create("other", Rect(40, 10, 20, 20));
        inner->Attach(box);
        other->Attach(box);
        front = TestView::create("front", Rect(0, 0, 50, 50));
        roots = {back, box, front};
    }

    std::shared_ptr<TestView> back, inner, other, front;
    std::shared_ptr<TestContainer> box;
    VL2ViewList roots;
};

}  // namespace

TEST_F(ViewSearch, PointHitsTheTopmostViewWithEdgesIncluded) {
    struct Case {
        Point point;
        bool descend;
        std::shared_ptr<VL2View> expected;
    };
    const std::vector<Case> cases{
        {{10, 10}, false, front},        // front lies over back
        {{50, 50}, false, front},        // right and bottom edges count
        {{50.9, 10}, false, front},      // 50.9 is tested as 50
        {{51, 10}, false, back},         // just outside front
        {{120, 70}, false, box},         // without descending the container is the hit
        {{110.5, 60.5}, true, inner},    // descending: (10.5, 10.5) in the container
        {{130.9, 60}, true, inner},      // local (30.9, 10), tested as (30, 10): inner's right edge
        {{175, 100}, true, nullptr},     // in the container but on none of its views: nil, not the container
        {{300, 300}, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VL2FindViewAtPoint(roots, c.point, kVisibleOnly, c.descend, VL2View::ParentSpace), c.expected)
            << "at " << c.point.X << ", " << c.point.Y;
    }
}

TEST_F(ViewSearch, VisibleOnlyPassesOverHiddenAndFullyTransparentViews) {
    front->Opacity = 0;
    EXPECT_EQ(VL2FindViewAtPoint(roots, {10, 10}, kVisibleOnly, kStay, VL2View::ParentSpace), back);
    EXPECT_EQ(VL2FindViewAtPoint(roots, {10, 10}, kAnyView, kStay, VL2View::ParentSpace), front);
    front->Opacity = 1;
    front->setVisible(false);
    EXPECT_EQ(VL2FindViewAtPoint(roots, {10, 10}, kVisibleOnly, kStay, VL2View::ParentSpace), back);
    EXPECT_EQ(VL2FindViewAtPoint(roots, {10, 10}, kAnyView, kStay, VL2View::ParentSpace), front);
}

TEST_F(ViewSearch, ANegativeSizeContainsNoPoint) {
    front->Resize(-10, 50, /*refresh=*/false);
    EXPECT_EQ(VL2FindViewAtPoint(roots, {0, 10}, kVisibleOnly, kStay, VL2View::ParentSpace), back);
}

TEST_F(ViewSearch, NameSearchIsDepthFirstAndTestsASurfaceBeforeItsViews) {
    EXPECT_EQ(VL2FindViewByName(roots, "other", kStay, kAnyView), other);  // nested surfaces searched whatever descend
    other->Name = "box";
    EXPECT_EQ(VL2FindViewByName(roots, "box", kDescend, kAnyView), box);
    EXPECT_EQ(VL2FindViewByName(roots, "missing", kDescend, kAnyView), nullptr);
    EXPECT_EQ(VL2FindViewByName({}, "box", kDescend, kAnyView), nullptr);

    box->setVisible(false);
    EXPECT_EQ(VL2FindViewByName(roots, "inner", kDescend, kAnyView), inner);
    EXPECT_EQ(VL2FindViewByName(roots, "inner", kDescend, kVisibleOnly), nullptr);  // hidden with everything inside it
    EXPECT_EQ(VL2FindViewByName(roots, "box", kDescend, kVisibleOnly), nullptr);
}

TEST_F(ViewSearch, DottedPathsGoThroughTheSurfacesAtAnyDepth) {
    auto window = TestContainer::create("window", Rect(0, 0, 400, 400));
    auto middle = TestContainer::create("middle", Rect(0, 0, 300, 300));
    middle->Attach(window);
    box->Attach(middle);
    back->Attach(window);
    EXPECT_EQ(VL2FindViewByPath(window, "box.inner"), inner);  // box is two levels down
    EXPECT_EQ(VL2FindViewByPath(window, "middle.other"), other);
    EXPECT_EQ(VL2FindViewByPath(window, "inner"), inner);
    EXPECT_EQ(VL2FindViewByPath(window, "back"), back);
    EXPECT_EQ(VL2FindViewByPath(window, "back.inner"), nullptr);  // back is no surface
    EXPECT_EQ(VL2FindViewByPath(window, "missing.inner"), nullptr);
    EXPECT_EQ(VL2FindViewByPath(window, ""), nullptr);
    // What is left of a path ending in "." is the empty path, even where unnamed views could be found.
    TestView::create("", Rect(0, 0, 5, 5))->Attach(box);
    EXPECT_EQ(VL2FindViewByPath(window, "box."), nullptr);
    EXPECT_EQ(VL2FindViewByPath(window, "middle.box."), nullptr);
    EXPECT_EQ(VL2FindViewByPath(window, "box.inner"), inner);
    EXPECT_THROW(VL2FindViewByPath(nullptr, "box"), platform::NilObjectException);
}

TEST_F(ViewSearch, FocusableViewsTakeTheirPlaceInListOrder) {
    front->setCanFocus(true);
    inner->setCanFocus(true);
    other->setCanFocus(true);
    back->setCanFocus(true);
    EXPECT_EQ(VL2FindFocusableViews(roots), (VL2ViewList{back, inner, other, front}));

    box->Enabled = false;  // a disabled container gives none of its views
    EXPECT_EQ(VL2FindFocusableViews(roots), (VL2ViewList{back, front}));
    box->Enabled = true;
    inner->Enabled = false;  // a disabled view does not accept the focus
    other->setVisible(false);
    EXPECT_EQ(VL2FindFocusableViews(roots), (VL2ViewList{back, front}));
    EXPECT_TRUE(VL2FindFocusableViews({}).empty());
}

TEST_F(ViewSearch, SiblingsFollowTheLinksAndEnterSurfacesAtTheirFirstFocusView) {
    back->setNextFocusView(box);
    front->setPreviousFocusView(box);
    inner->setNextFocusView(other);
    EXPECT_EQ(VL2FindViewSibling(back, kForward), box);    // a container answers with itself
    EXPECT_EQ(VL2FindViewSibling(front, kBackward), box);  // also going backwards
    EXPECT_EQ(VL2FindViewSibling(inner, kForward), other);
    EXPECT_EQ(VL2FindViewSibling(other, kForward), nullptr);  // no climbing to the container's neighbour
    EXPECT_EQ(VL2FindViewSibling(front, kForward), nullptr);  // no wrap-around
    EXPECT_EQ(VL2FindViewSibling(nullptr, kForward), nullptr);

    // The links are weak.
    auto gone = TestView::create("gone", Rect(0, 0, 1, 1));
    back->setNextFocusView(gone);
    gone.reset();
    EXPECT_EQ(VL2FindViewSibling(back, kForward), nullptr);
}

TEST_F(ViewSearch, AnEmptyEntryInAListFails) {
    VL2ViewList broken{back, nullptr};
    EXPECT_THROW(VL2FindViewAtPoint(broken, {5, 5}, kVisibleOnly, kStay, VL2View::ParentSpace),
                 platform::NilObjectException);
    EXPECT_THROW(VL2FindViewByName(broken, "x", kDescend, kAnyView), platform::NilObjectException);
    EXPECT_THROW(VL2FindFocusableViews(broken), platform::NilObjectException);
}
