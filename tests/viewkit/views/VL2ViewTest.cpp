// Covers: viewkit/views/VL2View.cpp, viewkit/views/VL2ViewGeometry.cpp.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/Vorlen2Extends.h"

using namespace viewstest;
using platform::PixelRect;

namespace platform {
// Readable failures for the repaint records.
inline void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}
}  // namespace platform

namespace {

// A view that notes what its Created handler found and counts the events of its lifecycle.
class LifecycleView : public TestView {
public:
    // Raised by the time platform::make returns, so the test can check right after construction
    // that the base's defaults were already in place and that this handler's change to Enabled
    // outlasts construction.
    void Event_Created() override {
        // True only if Pinning and EventHandlerTable are both non-null, Pinning is unlocked, and
        // the view is enabled and visible.
        createdSawDefaults = Enabled && Visible() && Pinning && EventHandlerTable && !Pinning->isLocked();
        Enabled = false;  // a handler may change what the base set up
    }
    void Event_Close() override { ++closes; }

    // Read by the tests after the fact; closes counts every Close raised, including one from a
    // Detach with no surface.
    bool createdSawDefaults = false;
    int closes = 0;
};

using Views = ViewTree;

// Places the view without truncation (a property message stores the frame as given; writing Frame truncates).
void placeExactly(VL2View& view, const Rect& frame) {
    // A property message stores each value as given, so a left of -0.5 or a width of 30.5
    // survives. The geometry and repaint cases depend on those fractions, which setFrame would
    // truncate.
    auto values = platform::Dictionary::create();
    values->set(platform::Variant("left"), platform::Variant(frame.Left));
    values->set(platform::Variant("top"), platform::Variant(frame.Top));
    values->set(platform::Variant("width"), platform::Variant(frame.Width));
    values->set(platform::Variant("height"), platform::Variant(frame.Height));
    view.DoPropertySet(values);
}

}  // namespace

TEST(VL2ViewModel, ANewViewHasTheDocumentedDefaultsAndItsCreatedHandlerSeesThem) {
    auto view = std::static_pointer_cast<VL2View>(VL2View::createInstance());
    EXPECT_TRUE(FrameIs(*view, 0, 0, 0, 0));
    EXPECT_TRUE(view->Visible());
    EXPECT_TRUE(view->Enabled);
    EXPECT_FALSE(view->DoesAcceptFocus());  // CanFocus false
    EXPECT_EQ(view->Opacity, 1.0);
    EXPECT_EQ(view->BackgroundColor.value(), 0xFF000000u);
    EXPECT_TRUE(view->Name.empty() && view->HelpMessage.empty());
    ASSERT_NE(view->Pinning, nullptr);
    EXPECT_FALSE(view->Pinning->isLocked());
    // A new view has no surface until it is attached.
    EXPECT_EQ(view->mSurface(), nullptr);
    // Reading a key that was never set gives a nil Variant, not an error.
    EXPECT_TRUE(view->UserData(platform::Variant("fieldIndex")).isNil());
    EXPECT_FALSE(view->Active() || view->highlighted() || view->CancelDragging);

    auto custom = platform::make<LifecycleView>();
    EXPECT_TRUE(custom->createdSawDefaults);
    // Still false after construction, so the handler's write was not overwritten afterwards.
    EXPECT_FALSE(custom->Enabled);
}

TEST(VL2ViewModel, VisibilityAndFlagsChangeNothingElse) {
    auto view = TestView::create("v", Rect(0, 0, 10, 10));
    view->setVisible(false);
    // A second identical call must be harmless; the resizes check below shows the flag setters
    // never touch the frame.
    view->setVisible(false);
    EXPECT_FALSE(view->Visible());
    view->setActive(true);
    view->setHighlighted(true);
    EXPECT_TRUE(view->Active() && view->highlighted());
    EXPECT_TRUE(view->resizes.empty());
}

// The view's link to its surface does not keep the container alive. Once box leaves the inner
// scope, mSurface answers null.
TEST(VL2ViewModel, AViewWhoseSurfaceWentHasNone) {
    auto view = TestView::create("v", Rect(0, 0, 10, 10));
    {
        auto box = TestContainer::create("box", Rect(0, 0, 50, 50));
        view->Attach(box);
        EXPECT_EQ(view->mSurface(), box);
    }
    EXPECT_EQ(view->mSurface(), nullptr);
    // With the surface gone, the walk to the root also ends at null.
    EXPECT_EQ(view->parent(/*root=*/true), nullptr);
    // Refresh with no surface must neither throw nor record anything.
    view->Refresh();  // nothing to tell
}

// ---- Geometry ----

TEST(VL2ViewGeometry, WritingTheFrameTruncatesMovesAndResizesWithoutTellingTheSurface) {
    struct Case {
        Rect from;
        Rect to;
        Rect expected;
        // The number of Resized events the move is expected to raise.
        size_t resizes;
    };
    // Truncation is toward zero: 10.7 becomes 10 and -0.5 becomes 0. The second case therefore
    // changes only the origin, and an origin-only change raises no Resized.
    const Case cases[] = {
        {Rect(0, 0, 0, 0), Rect(10.7, 5.2, 100.9, 20.5), Rect(10, 5, 100, 20), 1},
        {Rect(0, 0, 10, 10), Rect(-0.5, 3, 10, 10), Rect(0, 3, 10, 10), 0},  // toward zero
        {Rect(0, 0, 10, 10), Rect(0, 0, 99.9, 10), Rect(0, 0, 99, 10), 1},
        {Rect(4, 4, 10, 10), Rect(4, 4, 10, 10), Rect(4, 4, 10, 10), 0},  // equal: nothing
    };
    for (const Case& c : cases) {
        // A fresh container per case, so changes starts empty each time.
        auto box = ReportingContainer::create("box", Rect(0, 0, 500, 500));
        auto view = TestView::create("v", c.from);
        view->Attach(box);
        view->setFrame(c.to);
        EXPECT_TRUE(FrameIs(*view, c.expected.Left, c.expected.Top, c.expected.Width, c.expected.Height));
        EXPECT_EQ(view->resizes.size(), c.resizes) << c.to.Left << ", " << c.to.Width;
        EXPECT_TRUE(box->changes.empty());
    }
}

TEST(VL2ViewGeometry, IntegerAccessorsTruncateAndEdgesKeepTheDoubles) {
    auto view = TestView::create("v", Rect(0, 0, 0, 0));
    // Right and Bottom add the stored doubles: -0.5 + 99.9 = 99.4 and 2.75 + 10.5 = 13.25. Left,
    // Top, Width and Height truncate each value separately.
    placeExactly(*view, Rect(-0.5, 2.75, 99.9, 10.5));
    EXPECT_EQ(view->Left(), 0);
    EXPECT_EQ(view->Top(), 2);
    EXPECT_EQ(view->Width(), 99);
    EXPECT_EQ(view->Height(), 10);
    EXPECT_DOUBLE_EQ(view->Right(), 99.4);
    EXPECT_DOUBLE_EQ(view->Bottom(), 13.25);
    EXPECT_DOUBLE_EQ(view->position().X, -0.5);
}

TEST(VL2ViewGeometry, MoveAndResizeReportToTheSurfaceOnlyWhenAskedAndOnlyResizeRaisesResized) {
    auto box = ReportingContainer::create("box", Rect(0, 0, 500, 500));
    auto view = TestView::create("v", Rect(10, 20, 30, 40));
    view->Attach(box);

    // An unchanged origin or size reports nothing even with refresh true.
    view->Move(10, 20, /*refresh=*/true);    // the same origin
    view->Resize(30, 40, /*refresh=*/true);  // the same size
    view->Move(11, 21, /*refresh=*/false);
    view->Resize(31, 41, /*refresh=*/false);
    EXPECT_TRUE(box->changes.empty());
    ASSERT_EQ(view->resizes.size(), 1u);
    // Resized receives the frame from just before the Resize, which already includes the preceding
    // Move to (11, 21).
    EXPECT_TRUE(Vorlen2Extends::IsEqualTo(view->resizes[0], Rect(11, 21, 30, 40)));

    view->Move(1, 2, /*refresh=*/true);
    view->Resize(5, 6, /*refresh=*/true);
    ASSERT_EQ(box->changes.size(), 2u);
    // With refresh true, each change reports the frame it replaced. The Move replaces (11, 21, 31,
    // 41) and moves only the origin; the Resize then replaces (1, 2, 31, 41) and changes only the
    // size.
    EXPECT_TRUE(Vorlen2Extends::IsEqualTo(box->changes[0].oldFrame, Rect(11, 21, 31, 41)));
    EXPECT_FALSE(box->changes[0].sizeChanged);
    EXPECT_TRUE(box->changes[0].originChanged);
    EXPECT_TRUE(Vorlen2Extends::IsEqualTo(box->changes[1].oldFrame, Rect(1, 2, 31, 41)));
    EXPECT_TRUE(box->changes[1].sizeChanged);
    EXPECT_FALSE(box->changes[1].originChanged);
    EXPECT_EQ(view->resizes.size(), 2u);  // Move raised nothing
    EXPECT_TRUE(FrameIs(*view, 1, 2, 5, 6));

    // Unattached: Resize still raises Resized, nobody is told.
    auto loose = TestView::create("loose", Rect(0, 0, 1, 1));
    // The Size overload truncates the same way: 7.9 becomes 7 and 8.2 becomes 8.
    loose->Resize(platform::Size{7.9, 8.2}, /*refresh=*/true);
    EXPECT_TRUE(FrameIs(*loose, 0, 0, 7, 8));
    EXPECT_EQ(loose->resizes.size(), 1u);
}

TEST(VL2ViewGeometry, AutoSizeTruncatesAFractionalSizeAndLeavesAWholeOne) {
    auto view = TestView::create("v", Rect(0, 0, 10, 10));
    // A whole-number size is left alone and raises no Resized.
    view->AutoSize();
    EXPECT_TRUE(view->resizes.empty());
    placeExactly(*view, Rect(0, 0, 10.6, 10));
    view->AutoSize();
    EXPECT_TRUE(FrameIs(*view, 0, 0, 10, 10));
    EXPECT_EQ(view->resizes.size(), 1u);
}

TEST(VL2ViewGeometry, PointsOnAllFourEdgesAreInside) {
    auto view = TestView::create("v", Rect(10, 20, 30, 40));
    struct Case {
        int64_t x, y;
        bool inside;
    };
    // The view spans x 10 to 40 and y 20 to 60; the first four cases are its corners, and each
    // failing case is one unit outside an edge.
    const Case cases[] = {{10, 20, true}, {40, 60, true},  {10, 60, true},  {40, 20, true},
                          {9, 30, false}, {41, 30, false}, {20, 19, false}, {20, 61, false}};
    for (const Case& c : cases) EXPECT_EQ(view->containsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

// box sits at (100, 50) in the window and the window at (200, 100) on screen, so parent (5, 6)
// becomes (105, 56) in the window and (305, 156) on screen. Only the screen rectangle truncates
// its size, and ContentSpace and an unknown space such as 7 give null.
TEST_F(Views, TheViewsRectangleInEachCoordinateSpace) {
    auto view = TestView::create("v", Rect(0, 0, 0, 0));
    placeExactly(*view, Rect(5, 6, 30.5, 20));
    view->Attach(box);
    struct Case {
        int64_t space;
        std::optional<Rect> expected;
    };
    const Case cases[] = {
        {VL2View::ParentSpace, Rect(5, 6, 30.5, 20)},
        {VL2Surface::ContentSpace, std::nullopt},
        {VL2View::WindowSpace, Rect(105, 56, 30.5, 20)},
        {VL2View::ScreenSpace, Rect(305, 156, 30, 20)},  // whole width and height
        {VL2View::LocalSpace, Rect(0, 0, 30.5, 20)},
        {7, std::nullopt},
    };
    for (const Case& c : cases) {
        auto rect = view->bounds(c.space);
        ASSERT_EQ(rect != nullptr, c.expected.has_value()) << "space " << c.space;
        if (rect) {
            EXPECT_TRUE(Vorlen2Extends::IsEqualTo(*rect, *c.expected)) << "space " << c.space;
        }
    }
    // Each answer is a new rectangle.
    view->bounds(VL2View::ParentSpace)->Offset(100, 100);
    EXPECT_TRUE(FrameIs(*view, 5, 6, 30.5, 20));

    auto loose = TestView::create("loose", Rect(5, 6, 7, 8));
    // With no surface, the window rectangle equals the frame, but a screen rectangle needs a
    // window and throws.
    EXPECT_TRUE(Vorlen2Extends::IsEqualTo(*loose->bounds(VL2View::WindowSpace), Rect(5, 6, 7, 8)));
    EXPECT_THROW(loose->bounds(VL2View::ScreenSpace), platform::NilObjectException);
}

TEST_F(Views, ParentsAndDescendantsFollowTheSurfacesUpToTheWindow) {
    auto inner = TestContainer::create("inner", Rect(10, 10, 50, 50));
    inner->Attach(box);
    auto view = TestView::create("v", Rect(1, 1, 5, 5));
    view->Attach(inner);
    auto unrelated = TestContainer::create("unrelated", Rect(0, 0, 50, 50));

    EXPECT_EQ(view->parent(/*root=*/false), inner);
    EXPECT_EQ(view->parent(/*root=*/true), window);
    EXPECT_TRUE(view->isDescendantOfView(inner));
    EXPECT_TRUE(view->isDescendantOfView(box));
    EXPECT_TRUE(view->isDescendantOfView(window));
    // isDescendantOfView counts the container itself, while a null argument gives false.
    EXPECT_TRUE(inner->isDescendantOfView(inner));  // a container asked about itself
    EXPECT_FALSE(view->isDescendantOfView(unrelated));
    EXPECT_FALSE(view->isDescendantOfView(nullptr));
    EXPECT_FALSE(box->isDescendantOfView(inner));
}

TEST_F(Views, CachingPicturesComeFromTheWindowThroughTheContainers) {
    // The window's scale factor reaches the picture through each container on the way up; an
    // unhosted container or view throws instead.
    headless->setScaleFactor(2);
    auto view = TestView::create("v", Rect(1, 1, 5, 5));
    view->Attach(box);
    auto picture = view->BitmapForCaching(30, 20);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 30);
    EXPECT_EQ(picture->scale(), 2);
    EXPECT_EQ(box->BitmapForCaching(4, 4)->scale(), 2);

    auto loose = TestContainer::create("loose", Rect(0, 0, 5, 5));
    EXPECT_THROW(loose->BitmapForCaching(4, 4), platform::NilObjectException);
    EXPECT_THROW(TestView::create("v", Rect(0, 0, 1, 1))->BitmapForCaching(4, 4), platform::NilObjectException);
}

// ---- Repainting ----

TEST_F(Views, RepaintRequestsReachTheWindowClippedAndInWindowCoordinates) {
    struct Case {
        const char* what;
        Rect frame;
        std::optional<Rect> local;  // nullopt: Refresh, else RefreshRect with it
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"whole view", Rect(5, 6, 30, 20), std::nullopt, {{105, 56, 30, 20}}},
        {"fractions rounded outward at the window", Rect(5.5, 6.5, 30.7, 20), std::nullopt, {{105, 56, 32, 21}}},
        {"width 0", Rect(5, 6, 0, 20), std::nullopt, {}},
        {"part of it", Rect(5, 6, 30, 20), Rect(10, 2, 5, 5), {{115, 58, 5, 5}}},
        {"part reaching outside it", Rect(5, 6, 30, 20), Rect(20, 15, 50, 50), {{125, 71, 10, 5}}},
        {"touching its edge only", Rect(5, 6, 30, 20), Rect(30, 0, 10, 10), {}},
        {"straddling the container's edge", Rect(190, 140, 30, 20), std::nullopt, {{290, 190, 10, 10}}},
        {"outside the container", Rect(250, 10, 30, 20), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        auto view = TestView::create("v", Rect(0, 0, 0, 0));
        placeExactly(*view, c.frame);
        // Links the view without the repaint an attach makes, and the repaints() call that follows
        // drains anything already pending, so only the Refresh under test is recorded.
        view->Attach(box, /*quiet=*/true);  // linked without the attach's own repaint
        repaints();
        if (c.local) {
            view->RefreshRect(*c.local);
        } else {
            view->Refresh();
        }
        EXPECT_EQ(repaints(), c.expected) << c.what;
    }
    // With no window, neither refresh call records anything.
    auto loose = TestView::create("loose", Rect(0, 0, 10, 10));
    loose->Refresh();
    loose->RefreshRect(Rect(0, 0, 5, 5));
    EXPECT_TRUE(repaints().empty());
}

// ---- Attachment ----

TEST_F(Views, AttachListsOpensAndRepaintsUnlessQuiet) {
    auto view = platform::make<LifecycleView>();
    view->setFrame(Rect(5, 6, 30, 20));
    // Once the window is active, an attached view becomes active too.
    window->Event_Activated();
    view->Attach(box);
    EXPECT_EQ(box->VL2Surface_getViewList().back(), view);
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(repaints(), (std::vector<PixelRect>{{105, 56, 30, 20}}));

    auto quiet = TestView::create("quiet", Rect(0, 0, 10, 10));
    // A quiet attach links the surface but does not add the view to its list.
    quiet->Attach(box, /*quiet=*/true);
    EXPECT_EQ(quiet->mSurface(), box);
    EXPECT_EQ(box->VL2Surface_getViewList().size(), 1u);
    EXPECT_TRUE(repaints().empty());

    // Detaching by attaching to null raises no Close.
    view->Attach(nullptr);  // clears the link, and the listing with it
    EXPECT_EQ(view->mSurface(), nullptr);
    EXPECT_TRUE(box->VL2Surface_getViewList().empty());
    EXPECT_EQ(view->closes, 0);
}

TEST_F(Views, DetachRaisesCloseAndRepaintsTheFormerAreaOnlyWhenAsked) {
    auto view = platform::make<LifecycleView>();
    // Close is raised even with no surface.
    view->Detach();  // unattached: Close and nothing else
    EXPECT_EQ(view->closes, 1);

    view->setFrame(Rect(5, 6, 30, 20));
    view->Attach(box);
    // Drains the attach's own repaint so the Detach alone is measured.
    repaints();
    view->Detach();
    EXPECT_EQ(view->closes, 2);
    EXPECT_TRUE(repaints().empty());
    EXPECT_TRUE(box->VL2Surface_getViewList().empty());

    view->Attach(box);
    repaints();
    view->Detach(/*refresh=*/true);
    EXPECT_EQ(repaints(), (std::vector<PixelRect>{{105, 56, 30, 20}}));
    EXPECT_EQ(view->mSurface(), nullptr);
}

TEST_F(Views, AttachingAListedViewElsewhereTakesItOutOfTheOldListFirst) {
    auto other = ReportingContainer::create("other", Rect(0, 0, 100, 40));
    other->Attach(window);
    auto view = platform::make<LifecycleView>();
    view->setFrame(Rect(5, 6, 30, 20));
    view->Attach(box);

    // Moving the view takes it out of box's list first, so box's point search no longer finds it,
    // and no Close is raised.
    view->Attach(other);
    EXPECT_TRUE(box->VL2Surface_getViewList().empty());
    EXPECT_EQ(other->VL2Surface_getViewList(), VL2ViewList{view});
    EXPECT_EQ(view->closes, 0);  // quietly
    EXPECT_EQ(box->VL2Surface_FindViewAtPoint({10, 10}, /*visibleOnly=*/true, /*descend=*/false, VL2View::ParentSpace),
              nullptr);
    EXPECT_EQ(
        other->VL2Surface_FindViewAtPoint({10, 10}, /*visibleOnly=*/true, /*descend=*/false, VL2View::ParentSpace),
        view);

    // Attached again where it is listed: listed once, at the front.
    auto front = TestView::create("front", Rect(0, 0, 5, 5));
    front->Attach(other);
    // The view ends last in the list, the topmost place for point searches, and is never listed
    // twice.
    view->Attach(other);
    EXPECT_EQ(other->VL2Surface_getViewList(), (VL2ViewList{front, view}));

    // Linked quietly elsewhere: still in one list at most.
    view->Attach(box, /*quiet=*/true);
    EXPECT_EQ(other->VL2Surface_getViewList(), VL2ViewList{front});
    EXPECT_TRUE(box->VL2Surface_getViewList().empty());

    // Detached quietly, the view stays in the list it was in until it is attached elsewhere.
    view->Attach(other);
    // A quiet Detach clears the link but leaves the listing; the next Attach removes that stale
    // entry.
    view->Detach(/*refresh=*/false, /*quiet=*/true);
    EXPECT_EQ(other->VL2Surface_getViewList(), (VL2ViewList{front, view}));
    view->Attach(box);
    EXPECT_EQ(other->VL2Surface_getViewList(), VL2ViewList{front});
    EXPECT_EQ(box->VL2Surface_getViewList(), VL2ViewList{view});
    EXPECT_EQ(view->closes, 1);  // the Detach's own
}
