// Covers: viewkit/controls/VL2CalendarView.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/controls/CalendarTestSupport.h"

using namespace calendartest;

// ---- The grid ----

TEST_F(CalendarTest, TheGridRunsFromTheSundayOnOrBeforeTheFirstForFiveOrSixWeeks) {
    struct Case {
        int64_t month, year;
        int64_t rows;
        const char* first;
        const char* last;
        int64_t shownMonth, shownYear;  // after carrying
    } cases[] = {
        {2, 2015, 5, "2015-02-01", "2015-03-07", 2, 2015},    // 28 days from a Sunday
        {8, 2015, 6, "2015-07-26", "2015-09-05", 8, 2015},    // 31 days from a Saturday
        {3, 2015, 5, "2015-03-01", "2015-04-04", 3, 2015},    // the 1st is a Sunday: row 0, column 0
        {11, 2014, 6, "2014-10-26", "2014-12-06", 11, 2014},  // 30 days from a Saturday
        {1, 2016, 6, "2015-12-27", "2016-02-06", 1, 2016},    // the grid starts in the year before
        {2, 2016, 5, "2016-01-31", "2016-03-05", 2, 2016},    // leap February
        {13, 2015, 6, "2015-12-27", "2016-02-06", 1, 2016},   // months beyond the year carry into the next
        {0, 2016, 5, "2015-11-29", "2016-01-02", 12, 2015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        calendar->ShowMonth(c.month, c.year);
        EXPECT_EQ(calendar->GetMonth(), c.shownMonth);
        EXPECT_EQ(calendar->GetYear(), c.shownYear);
        // ASSERT rather than EXPECT, so that a wrong row count ends the test before the next line
        // reads row rows - 1, which the grid may not have.
        ASSERT_EQ(calendar->RowCount(), c.rows);
        // Worked example for 8/2015: the 1st is a Saturday, so it sits at column 6 of row 0 and
        // the grid opens on Sunday 26 July. The 31 days fill cells 6 to 36, which needs 6 rows of
        // 7 (42 cells). The last cell is 26 July plus 41 days, which is 5 September.
        EXPECT_EQ(calendar->dayAt(0, 0), c.first);
        EXPECT_EQ(calendar->dayAt(c.rows - 1, 6), c.last);
        // Day-of-week 1 is Sunday, as the label test below shows, so the date behind cell (0, 0)
        // must be a Sunday for every case, including the carried ones.
        EXPECT_EQ(calendar->FindDateForCell(calendar->createCellString(0, 0)).dayOfWeek(), 1);
    }
    // None of the ShowMonth calls above raised an event.
    EXPECT_TRUE(calendar->events.empty());
}

TEST_F(CalendarTest, ANewCalendarShowsTodaysMonthWithNothingSelected) {
    EXPECT_EQ(calendar->GetMonth(), 3);
    EXPECT_EQ(calendar->GetYear(), 2015);
    // With nothing selected the run length is 0, yet the run date still answers, falling back to
    // the fixture's kToday.
    EXPECT_EQ(calendar->GetSelectionRunLength(), 0);
    // March 2015 starts on a Sunday, so cell (1, 2) is day 7 + 2 + 1, which is the 10th.
    EXPECT_EQ(calendar->GetSelectionRunDate(), kToday);
    // The grid's dates carry the time of day it was built at.
    EXPECT_EQ(calendar->FindDateForCell(calendar->createCellString(1, 2)), Date(2015, 3, 10, 14, 30, 0));
}

// ---- The selection set ----

TEST_F(CalendarTest, TheSetHoldsEachDayOnceWhateverItsTimeOfDay) {
    calendar->SelectedDatesAdd(Date(2015, 3, 12, 9, 0, 0));
    // Both additions fall on 12 March, so the set keeps one entry keyed by the day.
    calendar->SelectedDatesAdd(Date(2015, 3, 12, 18, 0, 0));
    EXPECT_EQ(calendar->GetSelectionRunLength(), 1);
    // A midnight date finds the entry because the lookup matches the day, not the time.
    EXPECT_TRUE(calendar->SelectedDatesFound(Date(2015, 3, 12)));
    EXPECT_FALSE(calendar->SelectedDatesFound(Date(1915, 3, 12)));  // a century apart is another day
    // The later addition replaced the stored date.
    EXPECT_EQ(calendar->SelectedDatesCopy().begin()->second, Date(2015, 3, 12, 18, 0, 0));
    // Removal also matches by day: 23:59:59 removes the entry stored at 18:00.
    calendar->SelectedDatesRemove(Date(2015, 3, 12, 23, 59, 59));
    EXPECT_EQ(calendar->GetSelectionRunLength(), 0);
}

TEST_F(CalendarTest, TheRunDateIsTheEarliestSelectedDate) {
    // The two dates are different days, so the length is 2. The string halves of the pairs do not
    // enter into it.
    calendar->SelectedDatesAddList({{"ignored", Date(2015, 3, 20, 8, 0, 0)}, {"keys", Date(2015, 1, 5, 23, 0, 0)}});
    EXPECT_EQ(calendar->GetSelectionRunLength(), 2);
    Date first = calendar->GetSelectionRunDate();
    // 5 January is earlier than 20 March, and its 23:00 time of day is returned as stored.
    EXPECT_EQ(first, Date(2015, 1, 5, 23, 0, 0));
    // Changing the returned value must leave the calendar's own run date as it was.
    first.setDay(9);  // the caller's copy
    EXPECT_EQ(calendar->GetSelectionRunDate(), Date(2015, 1, 5, 23, 0, 0));
}

TEST_F(CalendarTest, TheSetOperationsLeaveTheMarksToTheNextBuild) {
    calendar->SelectedDatesAdd(Date(2015, 3, 12));
    // Adding a date does not mark any cell until the grid is rebuilt.
    EXPECT_TRUE(calendar->selectedCells().empty());
    calendar->createCellArray();
    // 12 March 2015 is cell index 11 in a grid starting 1 March, so it sits at row 1, column 4 (a
    // Thursday).
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{1, 4}}));
}

TEST_F(CalendarTest, SelectingADateFromCodeKeepsTheOthersAndShowsItsMonth) {
    // Each call adds to the set rather than replacing it, and shows the month of the date given.
    calendar->setSelectedDate(Date(2015, 1, 7));
    calendar->setSelectedDate(Date(2015, 2, 14));
    EXPECT_EQ(calendar->GetMonth(), 2);
    EXPECT_EQ(calendar->GetSelectionRunLength(), 2);
    // 1 February 2015 is a Sunday, so the 14th is index 13, at row 1, column 6.
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{1, 6}}));
    calendar->ShowMonth(1, 2015);
    // January 2015's grid starts on 28 December, so the 7th is index 10, at row 1, column 3.
    // Selection marks follow whichever month is shown.
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{1, 3}}));
    // Selecting from code raised no event.
    EXPECT_TRUE(calendar->events.empty());
}

TEST_F(CalendarTest, HighlightRangeSelectsARunAcrossTheMonthsEnd) {
    calendar->ShowMonth(8, 2015);
    // 30 March is a Monday. Three days, 30 and 31 March and 1 April, go straight into the
    // selection, and March is shown.
    calendar->highlightRange(Date(2015, 3, 30), 3);
    EXPECT_EQ(calendar->GetMonth(), 3);
    // The last row is 29 March to 4 April.
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{4, 1}, {4, 2}, {4, 3}}));
    // A range selects directly and leaves no highlight behind.
    EXPECT_TRUE(calendar->highlightedCells().empty());

    calendar->highlightRange(Date(2015, 5, 1), 0);  // adds nothing, shows the month
    EXPECT_EQ(calendar->GetMonth(), 5);
    // The earlier three days are untouched by the count-0 call.
    EXPECT_EQ(calendar->GetSelectionRunLength(), 3);
}

// ---- Highlight ----

TEST_F(CalendarTest, ARunHighlightsFromTheCellInReadingOrderWithinTheGrid) {
    // 35 cells, ending at (4, 6) on 7 March.
    calendar->ShowMonth(2, 2015);  // 5 rows
    // A count of 0 and a count of 1 both highlight a single cell. A run stops at the last cell of
    // the grid rather than failing, and any address outside the grid clears the highlight.
    struct Case {
        const char* what;
        std::optional<Cell> cell;
        int64_t count;
        std::vector<Cell> highlighted;
    } cases[] = {
        {"count 0 is one day", Cell{1, 3}, 0, {{1, 3}}},
        {"count 1", Cell{1, 3}, 1, {{1, 3}}},
        {"Saturday wraps to Sunday", Cell{0, 6}, 3, {{0, 6}, {1, 0}, {1, 1}}},
        {"a week", Cell{2, 4}, 7, {{2, 4}, {2, 5}, {2, 6}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {"stops at the grid's end", Cell{4, 6}, 3, {{4, 6}}},
        {"no cell clears", std::nullopt, 3, {}},
        {"a row beyond the grid clears", Cell{5, 0}, 3, {}},
        {"a negative column clears", Cell{1, -1}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first cell, (3, 3), is outside every case's expected result, so a case expecting an
        // empty highlight proves it was cleared.
        calendar->highlightCellRange(calendar->createCellString(3, 3), 2);  // something to clear
        calendar->highlightCellRange(
            c.cell ? calendar->createCellString(c.cell->first, c.cell->second) : VL2CalendarView::CellAddress{},
            c.count);
        EXPECT_EQ(calendar->highlightedCells(), c.highlighted);
    }
}

TEST_F(CalendarTest, ASpanHighlightsBetweenTwoCellsInEitherOrder) {
    auto cell = [&](int64_t row, int64_t column) { return calendar->createCellString(row, column); };
    const std::vector<Cell> span = {{0, 5}, {0, 6}, {1, 0}, {1, 1}};
    // The span runs in reading order from the earlier cell to the later one, inclusive, wrapping
    // from Saturday (0, 6) to Sunday (1, 0).
    calendar->highlightCells(cell(0, 5), cell(1, 1));
    EXPECT_EQ(calendar->highlightedCells(), span);
    // An unrelated highlight in between shows that the reversed call replaces it, giving the same
    // four cells.
    calendar->highlightCellRange(cell(3, 0), 5);
    calendar->highlightCells(cell(1, 1), cell(0, 5));
    EXPECT_EQ(calendar->highlightedCells(), span);
    calendar->highlightCells(cell(2, 2), cell(2, 2));
    EXPECT_EQ(calendar->highlightedCells(), (std::vector<Cell>{{2, 2}}));
    // A missing first cell throws instead of being treated as empty.
    EXPECT_THROW(calendar->highlightCells(std::nullopt, cell(2, 2)), platform::NilObjectException);
}

// ---- Committing ----

TEST_F(CalendarTest, ACommitReplacesOrAddsAndAlwaysRaisesChanged) {
    // Setup for each case: 5 January is selected; then 3 and 4 March, cells (0, 2) and (0, 3), are
    // selected by range; then 17 and 18 March, indices 16 and 17 at (2, 2) and (2, 3), are
    // highlighted. A commit adds to the selection only when both ArbitrarySelectionMode and the
    // Command key are on. Otherwise the highlight replaces the whole selection, dropping 5 January
    // too.
    struct Case {
        const char* what;
        bool arbitraryMode;
        bool command;
        std::vector<Cell> selected;  // March 2015, after 3 and 4 March were selected and 17-18 highlighted
        int64_t length;              // including 5 January, selected beforehand in another month
    } cases[] = {
        {"replacing", false, false, {{2, 2}, {2, 3}}, 2},
        {"Command alone still replaces", false, true, {{2, 2}, {2, 3}}, 2},
        {"additive", true, true, {{0, 2}, {0, 3}, {2, 2}, {2, 3}}, 5},
        {"arbitrary mode without Command replaces", true, false, {{2, 2}, {2, 3}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh calendar for each case, so that neither the selection nor the event log carries
        // over from the previous case.
        calendar = platform::make<ProbedCalendar>();
        calendar->setSelectedDate(Date(2015, 1, 5));
        calendar->highlightRange(Date(2015, 3, 3), 2);
        calendar->highlightCellRange(calendar->createCellString(2, 2), 2);
        calendar->ArbitrarySelectionMode = c.arbitraryMode;
        setCommandKey(c.command);
        calendar->selectHighlightedCells(/*refresh=*/true);
        EXPECT_EQ(calendar->selectedCells(), c.selected);
        EXPECT_EQ(calendar->GetSelectionRunLength(), c.length);
        EXPECT_TRUE(calendar->highlightedCells().empty());
        // The setup calls raised nothing, and the commit raised exactly one Changed.
        EXPECT_EQ(calendar->events, std::vector<std::string>{"Changed"});
    }
}

TEST_F(CalendarTest, AReplacingCommitOfNothingEmptiesTheSelection) {
    // The December date lies in another month, yet the replacing commit still clears it.
    calendar->setSelectedDate(Date(2014, 12, 25));
    calendar->setSelectedDate(Date(2015, 3, 4));
    // No cells are highlighted, so replacing leaves an empty set, and Changed is raised anyway.
    calendar->selectHighlightedCells(/*refresh=*/false);
    EXPECT_EQ(calendar->GetSelectionRunLength(), 0);
    EXPECT_TRUE(calendar->selectedCells().empty());
    EXPECT_EQ(calendar->events, std::vector<std::string>{"Changed"});
}

// ---- Cells and hit tests ----

TEST_F(CalendarTest, CellsForDatesAndDatesForCells) {
    // The August 2015 grid runs from 26 July to 5 September.
    calendar->ShowMonth(8, 2015);
    // The time of day is ignored: 28 July is index 2 of row 0.
    EXPECT_EQ(asCell(calendar->FindCellForDate(Date(2015, 7, 28, 23, 0, 0))), Cell(0, 2));
    EXPECT_EQ(asCell(calendar->FindCellForDate(Date(2015, 9, 5))), Cell(5, 6));
    EXPECT_EQ(asCell(calendar->FindCellForDate(Date(2015, 6, 28))), std::nullopt);
    // The same month and day in another year is not on the grid.
    EXPECT_EQ(asCell(calendar->FindCellForDate(Date(2014, 8, 10))), std::nullopt);
    // Rows past the sixth and negative columns throw, while isCellSelected below answers false for
    // a negative row.
    EXPECT_THROW(calendar->FindDateForCell(calendar->createCellString(6, 0)), platform::OutOfBoundsException);
    EXPECT_THROW(calendar->FindDateForCell(calendar->createCellString(0, -1)), platform::OutOfBoundsException);
    EXPECT_THROW(calendar->GetRow(std::nullopt), platform::NilObjectException);
    EXPECT_FALSE(calendar->isCellSelected(-1, 0));
}

TEST_F(CalendarTest, TheCellUnderAPoint) {
    calendar->ShowMonth(2, 2015);  // 5 rows
    // The cells begin below the 20-pixel title and the 16-pixel day bar. Row 0 covers y 37 to 54
    // and each later row 20 pixels, so row 4 ends at 134. Column 0 reaches x 28, and column 6
    // covers 179 to 208.
    calendar->setMetrics(/*title=*/20, /*dayBar=*/16, /*cellWidth=*/30, /*cellHeight=*/20);
    struct Case {
        int64_t x, y;
        std::optional<Cell> cell;
    } cases[] = {
        {10, 36, std::nullopt},  // on the bars' lower edge
        {10, 37, Cell{0, 0}},    {28, 40, Cell{0, 0}},
        {29, 40, Cell{0, 1}},                              // a cell's last pixel column belongs to the next cell
        {10, 54, Cell{0, 0}},    {10, 55, Cell{1, 0}},     // and its last pixel row
        {208, 40, Cell{0, 6}},   {209, 40, std::nullopt},  // column 7
        {10, 134, Cell{4, 0}},   {10, 135, std::nullopt},  // row 5 of 5
        {-5, 40, Cell{0, 0}},                              // just left of the view still truncates to column 0
        {-40, 40, std::nullopt},                           // a negative column is no cell
        {10, 5, std::nullopt},                             // in the title bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(asCell(calendar->FindCellAtPoint(c.x, c.y)), c.cell);
    }
    // With a cell height of 0, even a point just inside the cells area maps to no cell.
    calendar->setMetrics(20, 16, 30, 0);  // a view too small for its rows
    EXPECT_EQ(asCell(calendar->FindCellAtPoint(10, 40)), std::nullopt);
}

TEST_F(CalendarTest, TheBarsAndTheNavigationSquares) {
    // A 210 x 150 frame, with the same metrics as the point test above.
    calendar->setFrame(platform::Rect(0, 0, 210, 150));
    calendar->setMetrics(20, 16, 30, 20);
    struct Case {
        int64_t x, y;
        bool title, dayBar, cells, navigation;
    } cases[] = {
        {5, 0, true, false, false, true},      {19, 19, true, false, false, true},
        {20, 10, true, false, false, false},   {190, 10, true, false, false, false},
        {191, 10, true, false, false, true},   {100, 20, false, false, false, false},
        {100, 21, false, true, false, false},  {100, 35, false, true, false, false},
        {100, 36, false, false, false, false}, {100, 37, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(calendar->isPointWithinTitle(c.x, c.y), c.title);
        EXPECT_EQ(calendar->isPointWithinDayBar(c.x, c.y), c.dayBar);
        EXPECT_EQ(calendar->isPointWithinCells(c.x, c.y), c.cells);
        EXPECT_EQ(calendar->isPointWithinNavigation(c.x, c.y), c.navigation);
    }
    calendar->NavigationBarVisible = false;
    // Hiding the navigation bar turns its squares off, even inside the title's corner.
    EXPECT_FALSE(calendar->isPointWithinNavigation(5, 5));
}

TEST_F(CalendarTest, LabelsOfDaysAndMonths) {
    struct Case {
        int64_t number;
        const char* day;
        const char* month;
    } cases[] = {{0, "", ""},       {1, "Sunday", "January"}, {7, "Saturday", "July"},
                 {8, "", "August"}, {12, "", "December"},     {13, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(calendar->getLabelForDayOfWeek(c.number), c.day);
        EXPECT_EQ(calendar->getLabelForMonth(c.number), c.month);
    }
}
