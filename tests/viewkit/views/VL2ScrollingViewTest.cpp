// Covers: viewkit/views/VL2ScrollingView.cpp (the document, scrolling, painting and archiving), the hand-on of
// VL2View::Attach.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/views/ScrollingTestSupport.h"

using namespace scrollingtest;
using viewstest::FrameIs;

TEST_F(ScrollingViews, AFreshViewHasItsDocumentAtTheOriginUnderTwoBarsAtZero) {
    auto fresh = platform::make<LoggedScrollingView>();
    // Construction logs exactly one event.
    EXPECT_EQ(fresh->events, std::vector<std::string>{"Created"});
    EXPECT_TRUE(FrameIs(*fresh->ContentView, 0, 0, 0, 0));
    // The document view comes first among the subviews, followed by the bars, horizontal then
    // vertical.
    const VL2ViewList expected{fresh->ContentView, fresh->horizontalScrollbar(), fresh->verticalScrollbar()};
    EXPECT_EQ(fresh->Subviews(), expected);
    EXPECT_EQ(fresh->horizontalScrollbar()->Orientation, VL2ScrollbarPart::Horizontal);
    EXPECT_EQ(fresh->verticalScrollbar()->Orientation, VL2ScrollbarPart::Vertical);
    EXPECT_EQ(fresh->horizontalScrollbar()->Value(), 0);
    EXPECT_EQ(fresh->verticalScrollbar()->Value(), 0);
}

TEST_F(ScrollingViews, ANewDocumentSizeKeepsTheVerticalPositionInRange) {
    struct Case {
        const char* name;
        bool overlayBars;
        Size before;
        double top;
        double left;
        Size after;
        int64_t expectedTop;
    };
    // In a 200-high view the top is limited to −(document − view). A 400-high document allows
    // −200, and a document no taller than the view allows only 0. Growing keeps −300, and a
    // positive top drops to 0. Opaque bars add 16 while the horizontal bar shows: 900 − 200 + 16 =
    // 716, or 700 when the document is 300 wide and needs no horizontal bar.
    const Case cases[] = {
        {"shrinks, bottom pulled to the view's bottom", true, {300, 1000}, -300, 0, {300, 400}, -200},
        {"shrinks to the view's height", true, {300, 1000}, -300, 0, {300, 200}, 0},
        {"shrinks below the view's height", true, {300, 1000}, -300, 0, {300, 150}, 0},
        {"grows: stays", true, {300, 1000}, -300, 0, {300, 1200}, -300},
        {"a positive top goes to 0", true, {300, 1000}, 40, 0, {300, 1200}, 0},
        {"the horizontal position stays", true, {600, 1000}, -300, -50, {600, 400}, -200},
        // With opaque bars the bottom may lie on the horizontal bar's top while that bar shows.
        {"opaque, both bars", false, {500, 1000}, -816, 0, {500, 900}, -716},
        {"opaque, no horizontal bar", false, {300, 1000}, -800, 0, {300, 900}, -700},
    };
    for (const Case& c : cases) {
        overlay(c.overlayBars);
        document(c.before.Width, c.before.Height, c.top, c.left);
        view->setDocumentSize(c.after);
        EXPECT_TRUE(FrameIs(*view->ContentView, c.left, c.expectedTop, c.after.Width, c.after.Height)) << c.name;
        // The vertical bar follows the document: its value is −top, floored at 0.
        EXPECT_EQ(vertical().Value(), std::max<int64_t>(0, -c.expectedTop)) << c.name;
    }

    // The same size changes nothing: the bars keep values the document no longer has.
    document(500, 1000);
    // setScrollOffset moves only the document, so the bar still reads 0, and an unchanged size
    // does not range the bars again.
    view->setScrollOffset({0, -50});
    view->setDocumentSize({500, 1000});
    EXPECT_EQ(vertical().Value(), 0);
}

TEST_F(ScrollingViews, AdjustingPullsAScrolledDocumentBackWithoutEverGoingPastTheOrigin) {
    struct Case {
        const char* name;
        Size size;
        double left;
        double top;
        double expectedLeft;
        double expectedTop;
    };
    // In the 300 × 200 view, a gap opens when the document's far edge is inside the view. At the
    // bottom, 1000 − 900 = 100 < 200, so the top moves to −800. At the right, 500 − 250 = 250 <
    // 300, so the left moves to −200. A document smaller than the view goes back to the origin.
    const Case cases[] = {
        {"unscrolled and small: alone", {100, 50}, 0, 0, 0, 0},
        {"a gap at the bottom", {300, 1000}, 0, -900, 0, -800},
        {"a gap at the right", {500, 200}, -250, 0, -200, 0},
        {"smaller than the view: back to the origin", {100, 150}, -20, -30, 0, 0},
        {"no gap: stays", {500, 1000}, -100, -300, -100, -300},
    };
    for (const Case& c : cases) {
        document(c.size.Width, c.size.Height, c.top, c.left);
        view->AdjustDocumentLocationToFit();
        EXPECT_TRUE(FrameIs(*view->ContentView, c.expectedLeft, c.expectedTop, c.size.Width, c.size.Height)) << c.name;
    }
}

TEST_F(ScrollingViews, TheVisibleAreaIsTheWholeViewOnlyWithOverlayBars) {
    struct Case {
        bool overlayBars;
        Size document;
        Rect visible;
    };
    // With overlay bars the visible area is the whole 300 × 200 view. Opaque bars take 16 off both
    // width and height even when neither bar shows. The visible rectangle's origin is the scroll
    // position, 50 for a top of −50.
    const Case cases[] = {
        {true, {500, 1000}, {0, 50, 300, 200}},
        {false, {500, 1000}, {0, 50, 284, 184}},
        {false, {100, 100}, {0, 0, 284, 184}},  // no bar shows, still 16 less
    };
    for (const Case& c : cases) {
        overlay(c.overlayBars);
        // Only documents taller than the 200-high view can scroll, so only they get a top of −50.
        document(c.document.Width, c.document.Height, c.document.Height > 200 ? -50 : 0);
        const Rect vis = view->documentVisibleRect();
        EXPECT_EQ(view->VisibleArea().Width, c.visible.Width);
        EXPECT_EQ(view->VisibleArea().Height, c.visible.Height);
        EXPECT_EQ(std::vector<double>({vis.Left, vis.Top, vis.Width, vis.Height}),
                  std::vector<double>({c.visible.Left, c.visible.Top, c.visible.Width, c.visible.Height}));
    }
}

TEST_F(ScrollingViews, ScrollingARectangleIntoViewTakesTheSmallestVerticalStep) {
    struct Case {
        const char* name;
        bool overlayBars;
        double top;
        Rect rect;
        int64_t expectedTop;
    };
    // Each step is the smallest that brings the rectangle in. A row at 200 to 220 needs 20, and
    // one at 600 to 620 needs 620 − 200 = 420. A rectangle taller than the view is bottom-aligned:
    // 700 − 200 = 500. Above the view the tops align, giving −100 and −390. The rectangle ending
    // at 1000 stops at −800, or at −816 with opaque bars, where the visible height is 184.
    const Case cases[] = {
        {"inside: nothing", true, 0, {0, 20, 100, 20}, 0},
        {"the row just below: its height", true, 0, {0, 200, 100, 20}, -20},
        {"far below: bottoms aligned", true, 0, {0, 600, 100, 20}, -420},
        {"taller than the view, below: bottoms aligned", true, 0, {0, 300, 100, 400}, -500},
        {"above: tops aligned", true, -400, {0, 100, 100, 20}, -100},
        {"sticking out above", true, -400, {0, 390, 100, 20}, -390},
        {"to the top", true, -400, {0, 0, 300, 1}, 0},
        {"to the bottom, overlay", true, 0, {0, 999, 300, 1}, -800},
        {"to the bottom, opaque", false, 0, {0, 999, 300, 1}, -816},
    };
    for (const Case& c : cases) {
        overlay(c.overlayBars);
        // A left of −30 lets each case check that the horizontal position is left alone.
        document(500, 1000, c.top, -30);
        view->scrollRectToVisible(c.rect, 0, /*animated=*/false);
        EXPECT_EQ(top(), c.expectedTop) << c.name;
        EXPECT_EQ(left(), -30) << c.name;
        // A scroll is reported only when the top changed.
        EXPECT_EQ(view->scrolls(), c.expectedTop == int64_t(c.top) ? 0 : 1) << c.name;
        EXPECT_EQ(vertical().Value(), -top()) << c.name;
    }
    overlay(false);
    document(500, 1000, -300);
    // scrollToBottom and scrollToTop reach the same ends as the rectangle cases, starting from
    // −300.
    view->scrollToBottom(/*animated=*/false);
    EXPECT_EQ(top(), -816);
    view->scrollToTop(/*animated=*/false);
    EXPECT_EQ(top(), 0);
}

TEST_F(ScrollingViews, TheOffsetSetterMovesTheDocumentAnywhereAndNothingElse) {
    document(500, 1000);
    // Fractions are cut toward zero (−2000.7 becomes −2000), and no range applies. No event is
    // logged, and the bars keep their values.
    view->setScrollOffset({-2000.7, -3000.2});
    EXPECT_EQ(left(), -2000);
    EXPECT_EQ(top(), -3000);
    EXPECT_EQ(view->scrollOffset().Y, -3000);
    EXPECT_TRUE(view->events.empty());
    EXPECT_EQ(vertical().Value(), 0);
}

TEST_F(ScrollingViews, OtherViewsGoIntoTheDocumentAndANewDocumentStaysUnderTheBars) {
    auto row = viewstest::TestView::create("row", Rect(0, 0, 50, 20));
    row->Attach(view);
    // Attaching to the scrolling view puts the row in the document view, while the scrolling view
    // keeps its three subviews.
    EXPECT_EQ(row->mSurface(), view->ContentView);
    EXPECT_EQ(view->Content(), VL2ViewList{row});
    EXPECT_EQ(view->Subviews().size(), 3u);
    // Attached again elsewhere, it leaves the document.
    row->Attach(window);
    EXPECT_TRUE(view->Content().empty());

    auto page = viewstest::TestContainer::create("page", Rect(0, 0, 700, 900));
    // A new content view takes first place among the subviews, and 900 − 200 = 700 becomes the
    // vertical maximum.
    view->initWithContentView(page);
    const VL2ViewList expected{page, view->horizontalScrollbar(), view->verticalScrollbar()};
    EXPECT_EQ(view->Subviews(), expected);
    EXPECT_EQ(view->ContentView, page);
    EXPECT_TRUE(vertical().Visible());
    EXPECT_EQ(vertical().Maximum(), 700);

    auto label = viewstest::TestView::create("label", Rect(0, 0, 10, 10));
    // Once a content view is set, a further call attaches the given view into the current document
    // instead of replacing it.
    view->initWithContentView(label);
    EXPECT_EQ(label->mSurface(), page);
}

TEST_F(ScrollingViews, AResizeRangesTheBarsFitsTheDocumentAndReportsAScroll) {
    document(500, 1000, -900);
    // At 400 × 250 the top is limited to 1000 − 250 = 750, so −900 is pulled back to −750 and one
    // scroll is reported. The 500-wide document still needs the horizontal bar, so the vertical
    // bar is 250 − 16 = 234 high.
    view->Resize(400, 250, /*refresh=*/false);
    EXPECT_EQ(top(), -750);
    EXPECT_EQ(view->scrolls(), 1);
    EXPECT_TRUE(FrameIs(vertical(), 384, 0, 16, 234));
    EXPECT_EQ(vertical().Maximum(), 750);

    // With documentAutoSize the document follows the view within its bounds.
    struct Case {
        std::optional<Size> minimum;
        std::optional<Size> maximum;
        Size expected;
    };
    // The cases share one view. The document follows the view's 300 × 200 within its bounds. A
    // minimum 350 wide raises the width, and a maximum of 320 × 150 wins over the minimum.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {300, 200}},
        {Size{350, 100}, std::nullopt, {350, 200}},
        {Size{350, 100}, Size{320, 150}, {320, 150}},
    };
    for (const Case& c : cases) {
        view->documentAutoSize = true;
        view->minDocumentSize = c.minimum;
        view->maxDocumentSize = c.maximum;
        // Each case's last resize is a real change of size, because it comes after 301 × 201, even
        // though the previous case left the view at 300 × 200.
        view->Resize(300, 200, /*refresh=*/false);
        view->Resize(301, 201, /*refresh=*/false);
        view->Resize(300, 200, /*refresh=*/false);
        EXPECT_EQ(view->documentSize().Width, c.expected.Width);
        EXPECT_EQ(view->documentSize().Height, c.expected.Height);
    }
}

TEST_F(ScrollingViews, TheDocumentCanBeSizedToItsVisibleViews) {
    for (auto [name, frame] : {std::pair{"a", Rect(10, 20, 100, 30)}, std::pair{"b", Rect(200, 400, 50, 80)},
                               std::pair{"hidden", Rect(0, 0, 900, 900)}}) {
        auto part = viewstest::TestView::create(name, frame);
        // Every part goes into the document, and only the one named hidden is made invisible.
        part->setVisible(std::string(name) != "hidden");
        part->Attach(view);
    }
    view->maxDocumentSize = Size{100, 1000};
    // The document becomes the bounding box of the visible views, measured from the origin. b
    // reaches 200 + 50 = 250 across and 400 + 80 = 480 down, and the hidden 900 × 900 view is
    // ignored. Both width bounds become 250, raising the maximum past its 100, and the maximum
    // height of 1000 is kept.
    view->AutoSizeDocumentForContent();
    EXPECT_TRUE(FrameIs(*view->ContentView, 0, 0, 250, 480));
    EXPECT_EQ(view->minDocumentSize->Width, 250);
    EXPECT_EQ(view->maxDocumentSize->Width, 250);
    EXPECT_EQ(view->maxDocumentSize->Height, 1000);
    // The occupied region lists all three views when hidden ones count.
    EXPECT_EQ(view->OccupiedRegion(/*visibleOnly=*/false)->members().size(), 3u);
    // 480 − 200 = 280.
    EXPECT_EQ(vertical().Maximum(), 280);
}

TEST_F(ScrollingViews, PaintingDrawsTheBackColourAndBorderOnlyWhenAsked) {
    document(300, 200);  // no bar needed, so only the view paints there
    auto pixelAt = [&](int x, int y) {
        headless->paint();
        return headless->pixel(20 + x, 10 + y) & 0xFFFFFF;
    };
    // Without a back colour, the theme background shows both at the corner and in the middle.
    const uint32_t background = theme->BackgroundColor.value() & 0xFFFFFF;
    EXPECT_EQ(pixelAt(0, 0), background);
    EXPECT_EQ(pixelAt(150, 100), background);

    view->hasBackColor = true;
    view->backColor = platform::Color(0x336699);
    view->BorderColor = platform::Color(0xCC0000);
    // The custom flags make each paint call both hooks, logged in order.
    view->customBackground = true;
    view->customOverlay = true;
    // Inside the border the back colour fills, while column 0 and the far corner (299, 199) carry
    // the border colour.
    EXPECT_EQ(pixelAt(150, 100), 0x336699u);
    EXPECT_EQ(pixelAt(0, 100), 0xCC0000u);
    EXPECT_EQ(pixelAt(299, 199), 0xCC0000u);
    // The three paints after the flags were set give three pairs, and the two paints before them
    // logged no hooks.
    EXPECT_EQ(view->events, (std::vector<std::string>{"PaintBackground", "PaintOverlay", "PaintBackground",
                                                      "PaintOverlay", "PaintBackground", "PaintOverlay"}));
}

TEST_F(ScrollingViews, TheArchiveHoldsItsKeysAfterTheContainersAndSizesAsObjects) {
    view->hasBackColor = true;
    view->useGrowBox = true;
    view->maxDocumentSize = Size{640, 480};
    viewstest::RecordingArchive archive;
    view->encodeWithCoder(archive);
    // The view's own keys close the archive, in alphabetical order, after the keys of its base
    // classes.
    const std::vector<std::string> own = {"autodragscroll",  "backcolor",        "custombackground",
                                          "customoverlay",   "documentautosize", "hasbackcolor",
                                          "maxdocumentsize", "mindocumentsize",  "usegrowbox"};
    ASSERT_GE(archive.keys.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(archive.keys.end() - own.size(), archive.keys.end()), own);

    // A registry-made instance decodes the sizes back: the maximum as a value and the unset
    // minimum as empty.
    auto copy = std::dynamic_pointer_cast<VL2ScrollingView>(viewstest::madeByRegistry("VL2ScrollingView"));
    ASSERT_NE(copy, nullptr);
    copy->initWithCoder(archive);
    EXPECT_TRUE(copy->hasBackColor);
    EXPECT_TRUE(copy->useGrowBox);
    ASSERT_TRUE(copy->maxDocumentSize.has_value());
    EXPECT_EQ(copy->maxDocumentSize->Height, 480);
    EXPECT_FALSE(copy->minDocumentSize.has_value());

    // Storing a Rect object under a size key makes decoding throw the illegal-cast exception.
    archive.values["mindocumentsize"] = platform::Variant(platform::make<Rect>(0, 0, 1, 1));
    archive.rewind();
    EXPECT_THROW(copy->initWithCoder(archive), platform::IllegalCastException);
}
