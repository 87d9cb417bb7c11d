/*
 * Tests how the list stacks rows section after section, finds the rows that meet a rectangle or a
 * point, gives visible rows cells and recycles them through the reuse queue, keeps its selection
 * across reloads, measures per-row heights only as needed, and paints alternating bands and the
 * scrollbar gutter. Each test builds lists with the fixture's list helper, which frames a list at
 * (10, 10), 300 by 200, with 20-high rows unless told otherwise. It then drives the list through
 * resize, wheel, key and reload calls and checks geometry, the delegate log or painted pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ListTestSupport.h"
#include "viewkit/views/Vorlen2Compositing.h"

using namespace listtest;

TEST_F(Lists, RowsAreStackedSectionAfterSectionFromTheTop) {
    auto sections = list({2, 0, 5});
    // Seven rows of 20 make 140; the empty middle section adds no height but keeps its place in
    // the cached counts.
    EXPECT_EQ(sections->documentSize().Height, 140);
    EXPECT_EQ(sections->cachedRowCounts, (std::vector<int64_t>{2, 0, 5}));

    auto two = list({3, 4});
    EXPECT_TRUE(FrameIs(*two, 10, 10, 300, 200));
    // Section 1's rectangle is 4 × 20 = 80 high, while row (1, 2) starts below three rows of
    // section 0 and two of its own: 5 × 20 = 100.
    const Rect section = two->rectForSection(1);
    EXPECT_EQ(std::vector<double>({section.Left, section.Top, section.Width, section.Height}),
              std::vector<double>({0, 0, 300, 80}));
    const Rect row = two->rectForCellAtIndexPath(at(1, 2));
    EXPECT_EQ(std::vector<double>({row.Left, row.Top, row.Width, row.Height}), std::vector<double>({0, 100, 300, 20}));
}

TEST_F(Lists, TheRowsMeetingARectangleAreTheSameInClosedFormAndByTheWalk) {
    struct Case {
        const char* name;
        std::vector<int64_t> counts;
        Rect rect;
        Paths expected;
    };
    // Rows that only touch an edge count: 20 to 120 takes row 0, which ends at 20, and row 6,
    // which starts at 120. A rectangle of no height at 40 meets rows 1 and 2. Across sections of 3
    // and 4, 50 to 70 meets (0,2) at 40–60 and (1,0) at 60–80. Past an empty section, 25 to 30
    // falls in the second row overall, (2,0).
    const Case cases[] = {
        {"touching both edges", {50}, {0, 20, 300, 100}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
        {"no height", {50}, {0, 40, 300, 0}, {{0, 1}, {0, 2}}},
        {"across two sections", {3, 4}, {0, 50, 300, 20}, {{0, 2}, {1, 0}}},
        {"past an empty section", {1, 0, 2}, {0, 25, 300, 5}, {{2, 0}}},
        {"below the last row", {3}, {0, 61, 300, 40}, {}},
        {"no sections", {}, {0, 0, 300, 200}, {}},
    };
    for (const Case& c : cases) {
        // Each case runs at a uniform height and with per-row heights, so both ways of finding
        // rows must agree.
        for (int64_t height : {int64_t(20), VL2ListView::PerRowHeight}) {
            auto made = list(c.counts, height);
            EXPECT_EQ(elements(made->indexPathsForRowsInRect(c.rect)), c.expected)
                << c.name << (height == 20 ? ", uniform" : ", per row");
        }
    }

    // Rows of their own heights: 10, 30, 20.
    auto mixed = list({3}, VL2ListView::PerRowHeight, /*attach=*/false);
    // Heights are set before attaching so the first layout uses them; 15 to 25 lies inside row 1,
    // which runs from 10 to 40, and row 2 starts at 10 + 30 = 40.
    rows->heights = {10, 30, 20};
    mixed->Attach(window);
    EXPECT_EQ(mixed->documentSize().Height, 60);
    EXPECT_EQ(elements(mixed->indexPathsForRowsInRect(Rect(0, 15, 300, 10))), (Paths{{0, 1}}));
    EXPECT_EQ(mixed->rectForCellAtIndexPath(at(0, 1)).Top, 10);
    EXPECT_EQ(mixed->rectForCellAtIndexPath(at(0, 1)).Height, 30);
    EXPECT_TRUE(FrameIs(*mixed->rowCell[2], 0, 40, 300, 20));
}

TEST_F(Lists, VisibleRowsGetCellsAsWideAsTheVisibleAreaAndSelectedOnesAreMarked) {
    auto made = list({50}, 20, /*attach=*/false);
    // A selection set directly before attaching shows on the cells made at attach.
    made->selection = {at(0, 3)};
    made->Attach(window);
    // 200 visible plus 16 below: rows 0 to 10.
    ASSERT_EQ(made->rowCell.size(), 11u);
    EXPECT_EQ(elements(made->visibleIndexPaths).back(), (std::vector<int64_t>{0, 10}));
    for (size_t i = 0; i < made->rowCell.size(); ++i) {
        const auto& cell = made->rowCell[i];
        EXPECT_TRUE(FrameIs(*cell, 0, 20.0 * double(i), 300, 20));
        EXPECT_EQ(cell->Selected, i == 3);
        EXPECT_EQ(cell->highlighted(), i == 3);
        // Every cell is pinned to the list's width and lives on the list's content view.
        EXPECT_TRUE(cell->Pinning->Width);
        EXPECT_EQ(cell->listView(), made);
        EXPECT_EQ(cell->mSurface(), made->ContentView);
    }
    EXPECT_EQ(made->cellForRowAtIndexPath(at(0, 3)), made->rowCell[3]);
    // Row 30 is out of view, so it has no cell.
    EXPECT_EQ(made->cellForRowAtIndexPath(at(0, 30)), nullptr);
    EXPECT_TRUE(made->isRowSelectedAtIndexPath(at(0, 3)));
    EXPECT_FALSE(made->isRowSelectedAtIndexPath(at(0, 4)));
}

TEST_F(Lists, AScrollStepHandsTheSameCellsBackOldestFirstAfterPreparingThem) {
    auto made = list({50});
    const auto before = made->rowCell;
    // A one-pixel scroll keeps the same rows in view, so the cells come back unchanged, the queue
    // ends empty, and each cell is prepared once.
    ASSERT_TRUE(made->DoMouseWheel(100, 100, 0, 1));  // one pixel down
    EXPECT_EQ(made->rowCell, before);
    EXPECT_TRUE(made->reuseQueue.empty());
    EXPECT_EQ(std::static_pointer_cast<CountedCell>(before.front())->prepared, 1);
    // Cell frames are in document coordinates; only the content view moves.
    EXPECT_TRUE(FrameIs(*made->rowCell.front(), 0, 0, 300, 20));  // in the document, which moved up by one
    EXPECT_EQ(made->ContentView->Top(), -1);

    // Queued cells: an unknown identifier gets nothing; a known one gets the oldest.
    made->setDataSource(nullptr);
    made->reload();
    ASSERT_EQ(made->reuseQueue.size(), 11u);
    EXPECT_EQ(made->dequeueCellWithReuseIdentifier("other"), nullptr);
    EXPECT_EQ(made->reuseQueue.size(), 11u);
    EXPECT_EQ(made->dequeueCellWithReuseIdentifier("row"), before.front());
    EXPECT_EQ(made->reuseQueue.size(), 10u);
}

TEST_F(Lists, AQueueThatIsNeverDrawnFromStaysAboutAScreenful) {
    auto made = list({500});
    // The delegate now makes new cells instead of dequeueing, yet the queue must stay within the
    // displayed cells plus SpareCells.
    rows->dequeues = false;
    for (int step = 0; step < 50; ++step) made->DoMouseWheel(100, 100, 0, 7);
    // Fifty steps of 7 pixels through 500 rows make more than 50 × 11 cells.
    EXPECT_GT(rows->made, 50 * 11);
    EXPECT_LE(made->reuseQueue.size(), made->rowCell.size() + VL2ListView::SpareCells);
}

TEST_F(Lists, ARowWithoutACellStaysEmpty) {
    auto made = list({5}, 20, /*attach=*/false);
    // Rows 0 and 2 get no cell; they drop out of the visible paths, while row 3 still sits at 3 ×
    // 20 = 60.
    rows->missing = {0, 2};
    made->Attach(window);
    EXPECT_EQ(elements(made->visibleIndexPaths), (Paths{{0, 0}, {0, 1}, {0, 3}, {0, 4}}));
    EXPECT_EQ(made->cellForRowAtIndexPath(at(0, 2)), nullptr);
    EXPECT_TRUE(FrameIs(*made->cellForRowAtIndexPath(at(0, 3)), 0, 60, 300, 20));
}

TEST_F(Lists, AReloadKeepsOnlySelectedRowsThatStillExistAndTellsNobody) {
    struct Case {
        const char* name;
        std::vector<int64_t> countsAfter;
        Paths kept;
        double height;
    };
    // Of (0,4), (1,3), (0,2), (1,0), counts of 3 and 1 keep only (0,2) and (1,0) in their old
    // order, and four rows make 80; one section of five keeps both section-0 rows and is 100 high.
    const Case cases[] = {
        {"rows removed", {3, 1}, {{0, 2}, {1, 0}}, 80},
        {"a section removed", {5}, {{0, 4}, {0, 2}}, 100},
        {"no sections", {}, {}, 0},
    };
    for (const Case& c : cases) {
        auto made = list({5, 5});
        made->selection = {at(0, 4), at(1, 3), at(0, 2), at(1, 0)};
        rows->counts = c.countsAfter;
        made->reload();
        EXPECT_EQ(elements(made->selection), c.kept) << c.name;
        EXPECT_EQ(made->documentSize().Height, c.height) << c.name;
        // The log holds two "sections" entries and nothing else: dropping selected rows tells the
        // delegate nothing.
        EXPECT_EQ(rows->log, (std::vector<std::string>{"sections", "sections"})) << c.name;
    }

    // Without a data source only the cells go: the document and the selection stay.
    auto made = list({50});
    made->selection = {at(0, 1)};
    // Without a data source the reload clears the cells but keeps the 50 × 20 = 1000 height and
    // the selection.
    made->setDataSource(nullptr);
    made->reload();
    EXPECT_TRUE(made->rowCell.empty());
    EXPECT_EQ(made->documentSize().Height, 1000);
    EXPECT_EQ(made->selection.size(), 1u);
}

// Per-row heights are asked for the rows placed, once per reload and width; a list without width asks none.
TEST_F(Lists, PerRowHeightsAreAskedOncePerReloadAndWidthForThePlacedRowsOnly) {
    auto fixed = list({2, 0, 5});
    EXPECT_EQ(rows->heightsAsked, 0);

    auto perRow = list({2, 0, 5}, VL2ListView::PerRowHeight, /*attach=*/false);
    // At width 0 nothing is measured and no cells are made; widening to 300 then measures each of
    // the seven rows once.
    perRow->Resize(0, 200, /*refresh=*/false);
    perRow->Attach(window);
    EXPECT_EQ(rows->heightsAsked, 0) << "nothing is measured at no width";
    EXPECT_TRUE(perRow->rowCell.empty());
    perRow->Resize(300, 200, /*refresh=*/false);
    EXPECT_EQ(perRow->documentSize().Height, 140);
    EXPECT_EQ(perRow->rowCell.size(), 7u);
    EXPECT_EQ(rows->heightsAsked, 7);
    perRow->refill();
    // Neither a refill nor a one-pixel wheel step measures again; a reload measures all seven rows
    // afresh, and so does a new width.
    perRow->DoMouseWheel(100, 100, 0, 1);
    EXPECT_EQ(rows->heightsAsked, 7) << "measured rows are not asked again";
    perRow->reload();
    EXPECT_EQ(rows->heightsAsked, 14);
    perRow->Resize(250, 200, /*refresh=*/false);
    EXPECT_EQ(rows->heightsAsked, 21);
}

// Rows of their own heights, 100,000 of them: opening, the wheel, the page keys, the bar and End measure about the
// rows shown, each placed row stands at its true height right below the one before, and the document's height
// follows what was measured.
TEST_F(Lists, AHundredThousandRowsOfTheirOwnHeightsOpenAndScrollMeasuringOnlyTheRowsShown) {
    const std::vector<int64_t> pattern = {20, 45, 30, 70};
    // The pattern repeats every four rows, so row r is pattern[r % 4] high.
    auto made = list({100000}, VL2ListView::PerRowHeight, /*attach=*/false);
    rows->heights = pattern;
    made->Attach(window);
    // The checker walks the placed cells top to bottom. The first must start at or above the
    // view's top, and each must have its pattern height and start where the one before ended. Each
    // must also agree with rectForCellAtIndexPath. Together the cells must reach the view's bottom
    // or the document's end.
    auto checkPlacedRows = [&](const char* step) {
        ASSERT_FALSE(made->rowCell.empty()) << step;
        const platform::Rect visible = made->documentVisibleRect();
        double y = made->rowCell.front()->Frame().Top;
        EXPECT_LE(y, visible.Top) << step;
        for (size_t i = 0; i < made->rowCell.size(); ++i) {
            const int64_t row = made->visibleIndexPaths[i]->index[1];
            const platform::Rect frame = made->rowCell[i]->Frame();
            EXPECT_EQ(frame.Height, pattern[size_t(row) % pattern.size()]) << step << ", row " << row;
            EXPECT_EQ(frame.Top, y) << step << ", row " << row;
            EXPECT_EQ(made->rectForCellAtIndexPath(made->visibleIndexPaths[i]).Top, y) << step << ", row " << row;
            y += frame.Height;
        }
        EXPECT_GE(y, std::min(visible.Bottom(), made->documentSize().Height)) << step << ": the rows fill the view";
    };
    checkPlacedRows("opened");
    // Opening may ask for at most 20 heights.
    EXPECT_LE(rows->heightsAsked, 20);
    // Rows 0 to 5 measured (230 pixels), the rest at the estimate of 20.
    EXPECT_EQ(made->documentSize().Height, 230 + 99994 * 20);

    int asked = rows->heightsAsked;
    const auto steps = [&](const char* step, const std::function<void()>& act) {
        act();
        checkPlacedRows(step);
        // Each step may measure at most 40 new rows.
        EXPECT_LE(rows->heightsAsked - asked, 40) << step;
        asked = rows->heightsAsked;
    };
    steps("wheel", [&] { made->DoMouseWheel(100, 100, 0, 150); });
    steps("Page Down", [&] { made->DoKeyDown(std::string(1, platform::keycode::kPageDown)); });
    // Scrolling to 1,000,000 lands near the middle of the roughly two-million-pixel document,
    // still within the 40-row measuring limit.
    steps("bar to the middle", [&] { made->scrollVerticallyTo(1000000); });
    steps("Page Up", [&] { made->DoKeyDown(std::string(1, platform::keycode::kPageUp)); });
    steps("End", [&] { made->DoKeyDown(std::string(1, platform::keycode::kEnd)); });
    EXPECT_EQ(elements(made->visibleIndexPaths).back(), (std::vector<int64_t>{0, 99999}));
    // At End the last row's bottom meets the document's height, and so does the view's bottom.
    EXPECT_EQ(made->rowCell.back()->Frame().Bottom(), made->documentSize().Height);
    EXPECT_EQ(-made->ContentView->Top() + made->Height(), made->documentSize().Height) << "the list ends at its end";
    steps("Home", [&] { made->DoKeyDown(std::string(1, platform::keycode::kHome)); });
    EXPECT_EQ(made->visibleIndexPaths.front()->index[1], 0);
    // The bar's maximum is the document height less the list's height, even after the measurements
    // changed that height.
    EXPECT_EQ(made->verticalScrollbar()->Maximum(), made->documentSize().Height - made->Height());
}

// Scrolling up onto rows not yet measured moves what was shown by exactly the distance scrolled; a new width keeps
// the top row on top.
TEST_F(Lists, RowsMeasuredAboveTheViewKeepTheShownRowsInPlace) {
    auto made = list({1000}, VL2ListView::PerRowHeight, /*attach=*/false);
    rows->heights = {50};
    made->Attach(window);
    // Row 500 one pixel above the view's top, the rows above it still at the estimate.
    made->scrollVerticallyTo(int64_t(made->rectForCellAtIndexPath(at(0, 500)).Top) + 1);
    const auto onScreen = [&](int64_t row) {
        const auto cell = made->cellForRowAtIndexPath(at(0, row));
        return cell ? cell->Top() + made->ContentView->Top() : -1000;
    };
    ASSERT_EQ(onScreen(500), -1);
    // Scrolling up 30 moves row 500 to exactly −1 + 30 = 29, while row 499, now measured at 50,
    // sits at 29 − 50 = −21.
    made->DoMouseWheel(100, 100, 0, -30);
    EXPECT_EQ(onScreen(500), 29);
    EXPECT_EQ(onScreen(499), -21) << "measured, 50 high";

    // A narrower width measures again, but row 499 stays at −21 and the cells become 250 wide.
    made->Resize(250, 200, /*refresh=*/false);
    EXPECT_EQ(onScreen(499), -21);
    EXPECT_EQ(made->rowCell.front()->Width(), 250);
}

TEST_F(Lists, TheDocumentIsAsWideAsTheVisibleAreaAfterAReloadAndAsTheListAfterAResize) {
    theme->OverlayScrollbars = false;
    auto made = list({50});
    // With opaque bars the visible area is 16 narrower than the list, 284 of 300; after a resize
    // the document takes the full 320 while the cells are 304.
    EXPECT_EQ(made->documentSize().Width, 284);
    made->Resize(320, 200, /*refresh=*/false);
    EXPECT_EQ(made->documentSize().Width, 320);
    EXPECT_EQ(made->documentSize().Height, 1000);
    EXPECT_EQ(made->rowCell.front()->Width(), 304);
}

TEST_F(Lists, AThemeChangeTellsTheDelegateThenReloadsAndShowsTheBars) {
    auto made = list({50});
    EXPECT_TRUE(made->DoesAcceptFocus());
    // The fixture's theme gives a white background and grey bands, and the list counts its
    // background as custom.
    EXPECT_EQ(made->BackgroundColor.value(), 0xFFFFFFu);
    EXPECT_EQ(made->RowColor.value(), 0xEEEEEEu);
    EXPECT_EQ(made->AlternateRowColor.value(), 0xDDDDDDu);
    EXPECT_TRUE(made->customBackground);

    rows->log.clear();
    // The bar is hidden by hand to show that the theme change makes it visible again; the delegate
    // hears themeChanged before the reload asks for sections.
    made->verticalScrollbar()->Opacity = 0;
    made->DoThemeChanged(theme);
    EXPECT_EQ(rows->log, (std::vector<std::string>{"themeChanged", "sections"}));
    EXPECT_EQ(made->verticalScrollbar()->Opacity, 1);

    // A new data source shows nothing until the next reload; setContentOffsetY does nothing.
    auto other = std::make_shared<Rows>(std::vector<int64_t>{3});
    made->setDataSource(other);
    // Neither the new source nor setContentOffsetY changes anything: the old counts and offset
    // stay until the reload.
    made->setContentOffsetY(500, /*animated=*/false);
    EXPECT_EQ(made->cachedRowCounts, (std::vector<int64_t>{50}));
    EXPECT_EQ(made->ContentView->Top(), 0);
    made->reload();
    EXPECT_EQ(made->cachedRowCounts, (std::vector<int64_t>{3}));
}

TEST_F(Lists, RowBandsAlternateFromTheFirstRowsAlternateColourDownToTheBottom) {
    auto headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
    constexpr uint32_t kRow = 0xEEEEEE, kAlternate = 0xDDDDDD, kWhite = 0xFFFFFF;
    struct Probe {
        int y;
        uint32_t colour;
    };
    struct Case {
        const char* name;
        std::vector<int64_t> counts;
        int64_t rowHeight;
        double offset;
        bool clear;
        std::vector<Probe> probes;
    };
    // Even rows take the alternate colour and odd rows the row colour, keyed to the document row.
    // Scrolled 25, window y 0 is document 25, in row 1, and y 15 is document 40, row 2. An empty
    // list is banded down to its bottom, where 195 falls in band 9.
    const Case cases[] = {
        {"unscrolled", {50}, 20, 0, false, {{5, kAlternate}, {25, kRow}, {165, kAlternate}, {185, kRow}}},
        {"scrolled 25", {50}, 20, -25, false, {{0, kRow}, {14, kRow}, {15, kAlternate}}},
        {"scrolled 20", {50}, 20, -20, false, {{0, kRow}, {20, kAlternate}}},
        {"an empty list", {}, 20, 0, false, {{5, kAlternate}, {195, kRow}}},
        {"both colours clear", {50}, 20, 0, true, {{5, kWhite}, {25, kWhite}}},
        // A height below 1 has no bands, and the painting ends.
        {"row height 0", {50}, 0, 0, false, {{5, kWhite}, {25, kWhite}}},
    };
    for (const Case& c : cases) {
        auto made = list(c.counts, c.rowHeight);
        if (c.clear) made->RowColor = made->AlternateRowColor = platform::Color(0xFF000000);
        made->setScrollOffset({0, c.offset});
        headless->paint();
        for (const Probe& p : c.probes) {
            // The list's top-left is at window (10, 10), and the mask keeps the low 24 bits that
            // the probe colours use.
            EXPECT_EQ(headless->pixel(10 + 100, 10 + p.y) & 0xFFFFFF, p.colour) << c.name << " at " << p.y;
        }
        // Each list is detached so the next case paints only its own list.
        made->Detach(/*refresh=*/false);
    }
}

// Where the bands cover the list, its background is not filled under them: each image is the same, byte for
// byte, as with every fill painted.
TEST_F(Lists, OpaqueBandsStandInForTheBackgroundFill) {
    auto headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
    const auto image = [&headless](const std::vector<platform::PixelRect>& dirty) {
        return viewstest::freshPaintBytes(*headless, dirty);
    };
    struct Case {
        const char* name;
        double offset;
        int64_t rowHeight;
        uint32_t alternate;
        double opacity;
        std::vector<platform::PixelRect> dirty;
    };
    const Case cases[] = {
        {"unscrolled", 0, 20, 0xDDDDDD, 1, {}},
        {"scrolled 25, part of it", -25, 20, 0xDDDDDD, 1, {{50, 20, 100, 35}}},
        {"a half clear band colour", 0, 20, 0x80DDDDDD, 1, {}},
        {"a translucent list", -25, 20, 0xDDDDDD, 0.5, {}},
        {"row height 0", 0, 0, 0xDDDDDD, 1, {}},
    };
    for (const Case& c : cases) {
        auto made = list({50}, c.rowHeight);
        made->AlternateRowColor = platform::Color(c.alternate);
        made->Opacity = c.opacity;
        made->setScrollOffset({0, c.offset});
        // The image painted with shortcuts off is the reference; with shortcuts on, every case
        // must give the same bytes, including half-clear bands, a translucent list and a partial
        // repaint.
        Vorlen2Engine::VL2PaintShortcuts = false;
        const auto everyFill = image(c.dirty);
        Vorlen2Engine::VL2PaintShortcuts = true;
        EXPECT_TRUE(image(c.dirty) == everyFill) << c.name;
        made->Detach(/*refresh=*/false);
    }
}

TEST_F(Lists, WithOpaqueBarsAndNoVerticalBarAGutterShadesTheRightEdge) {
    auto headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
    enum class Shade { None, Darker, Lighter };
    struct Case {
        const char* name;
        bool overlayBars;
        uint32_t contentBackground;
        Shade shade;
    };
    const Case cases[] = {
        {"overlay bars", true, 0xFFFFFF, Shade::None},
        {"opaque on a light content background", false, 0xFFFFFF, Shade::Darker},
        {"opaque on a dark content background", false, 0x202020, Shade::Lighter},
    };
    for (const Case& c : cases) {
        theme->OverlayScrollbars = c.overlayBars;
        theme->ContentBackgroundColor = platform::Color(c.contentBackground);
        auto made = list({3});  // all rows fit: no vertical bar
        headless->paint();
        // The colours are grey with equal bytes, so the low byte alone tells lighter from darker;
        // x 292 is near the right edge, and y 5 is inside the first row.
        const uint32_t band = headless->pixel(10 + 100, 10 + 5) & 0xFF;
        const uint32_t gutter = headless->pixel(10 + 292, 10 + 5) & 0xFF;
        // Overlay bars draw no gutter; opaque bars shade it darker on a light content background
        // and lighter on a dark one.
        const Shade seen = gutter == band ? Shade::None : gutter < band ? Shade::Darker : Shade::Lighter;
        EXPECT_EQ(seen, c.shade) << c.name;
        made->Detach(/*refresh=*/false);
    }
}

TEST_F(Lists, PointsAndCellsLeadToTheDisplayedRows) {
    auto made = list({50});
    made->setScrollOffset({0, -45});
    made->refill();
    // Scrolled 45, point y 10 is document 55, in row 2; that is also the first displayed row, so
    // rowCell[1] holds row 3.
    EXPECT_EQ(made->indexPathForRowAtPoint({5, 10})->index, (std::vector<int64_t>{0, 2}));  // document y 55
    EXPECT_EQ(made->indexPathForCell(made->rowCell[1])->index, (std::vector<int64_t>{0, 3}));
    EXPECT_EQ(made->indexPathForCell(platform::make<CountedCell>("row")), nullptr);
    // Row 13 starts at 260, just inside 45 + 200 + 16 = 261, so it counts as visible, while row 14
    // at 280 does not; that makes rows 2 to 13, twelve in all.
    EXPECT_TRUE(made->isRowVisibleAtIndexPath(at(0, 13)));
    EXPECT_FALSE(made->isRowVisibleAtIndexPath(at(0, 14)));
    // indexPathsForVisibleRows hands out a copy, so clearing it leaves the list's own set intact.
    auto copy = made->indexPathsForVisibleRows();
    copy.clear();
    EXPECT_EQ(made->indexPathsForVisibleRows().size(), 12u);

    auto few = list({3});
    // Three rows end at 60, so y 100 names no row.
    EXPECT_EQ(few->indexPathForRowAtPoint({5, 100}), nullptr);
}

TEST_F(Lists, ScrollingToARowUsesItsCellsFrameWhenDisplayed) {
    auto made = list({50});
    // Row 10 is displayed, half below the view; its cell is moved further down to tell the two rectangles apart.
    made->rowCell[10]->Move(0, 300, /*refresh=*/false);
    // The cell's moved frame, 300 to 320, decides: the view scrolls until its bottom meets the
    // cell's bottom, 320 − 200 = 120. Row 40 has no cell, so its row rectangle, 800 to 820, gives
    // 620.
    made->scrollToRowAtIndexPath(at(0, 10), 0, /*animated=*/true);
    EXPECT_EQ(made->ContentView->Top(), -120);
    made->scrollToRowAtIndexPath(at(0, 40), 0, /*animated=*/true);  // row 40 is not displayed
    EXPECT_EQ(made->ContentView->Top(), -620);
}

TEST_F(Lists, LayingTheRowsOutAgainAsksForOneRepaint) {
    auto made = list({50});
    auto headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
    // Earlier invalidations are dropped so that only the refill's request is counted; it covers
    // the list's whole frame in window pixels.
    headless->clearInvalidations();
    made->refill();
    ASSERT_EQ(headless->invalidations().size(), 1u);
    const platform::PixelRect all = headless->invalidations().front();
    EXPECT_EQ(std::vector<int>({all.left, all.top, all.width, all.height}), std::vector<int>({10, 10, 300, 200}));
}
