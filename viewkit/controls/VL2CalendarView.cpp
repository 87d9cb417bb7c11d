/*
 * Keeps the calendar's month grid, selection set and highlight marks in step. Event_Created and
 * ShowMonth rebuild mDayMatrix for mMonth and mYear through createCellArray, which copies each
 * cell's selected mark from mSelectedDates. Selection calls edit the set under DayKey keys, and
 * selectHighlightedCells turns the highlight marks into selections. Hit tests turn view points
 * into CellAddress values (column in X, row in Y) from the metrics the last paint stored. The
 * highlight methods rewrite the highlighted flags across the grid and repaint the whole view.
 */
#include "viewkit/controls/VL2CalendarView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"

using platform::Date;

namespace {

// Compares calendar fields only, so two dates of one day with different times of day match; grid
// cells carry the time of day of the moment the grid was built.
bool sameDay(const Date& a, const Date& b) {
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

}  // namespace

void VL2CalendarView::Event_Created() {
    VL2View::Event_Created();
    mSelectedDates.clear();
    const Date today = Date::now();
    mMonth = today.month();
    mYear = today.year();
    createCellArray();
}

// ---- Month ----

void VL2CalendarView::ShowMonth(int64_t month, int64_t year) {
    // A month outside 1..12 carries into the year, as the platform's dates do.
    const int64_t monthIndex = year * MonthsPerYear + (month - 1);
    // Integer division truncates toward zero, so a negative index loses one more year. Month 0 of
    // 2015 gives index 24179, year 2014 and month 12; month 13 of 2015 gives 24192, year 2016,
    // month 1; month 0 of year 0 gives index -1, year -1, month 12.
    mYear = monthIndex / MonthsPerYear - (monthIndex % MonthsPerYear < 0 ? 1 : 0);
    mMonth = monthIndex - mYear * MonthsPerYear + 1;
    createCellArray();
    Refresh();
}

void VL2CalendarView::createCellArray() {
    const Date now = Date::now();
    Date start;
    start.setFields(static_cast<int>(mYear), static_cast<int>(mMonth), 1, now.hour(), now.minute(), now.second());
    // Steps back to the Sunday on or before the 1st: a day of week of 1 stays put, and 7
    // (Saturday) steps back six days.
    start = start.addingDays(-(start.dayOfWeek() - 1));
    const Date afterFiveWeeks = start.addingDays(5 * DaysPerWeek);
    // Day 35 from the start is the first cell of a sixth row, so that row is added only when this
    // day still lies in the shown month; the grid never has fewer than five rows.
    const int64_t rows = afterFiveWeeks.month() == mMonth && afterFiveWeeks.year() == mYear ? 6 : 5;

    mDayMatrix.assign(rows, {});
    for (int64_t row = 0; row < rows; ++row) {
        for (int64_t column = 0; column < DaysPerWeek; ++column) {
            DayCell& cell = mDayMatrix[row][column];
            cell.date = start.addingDays(row * DaysPerWeek + column);
            cell.selected = mSelectedDates.contains(DayKey(cell.date));
            cell.highlighted = false;
        }
    }
    // The cell the pointer was over belongs to the old grid; the next move finds it again.
    mLastOverCell.reset();
}

// ---- Selection ----

void VL2CalendarView::setSelectedDate(const Date& date) {
    // No repaint here: ShowMonth below rebuilds the grid, which clears every highlight and
    // repaints.
    resetHighlightTable(/*refresh=*/false, std::nullopt);
    SelectedDatesAdd(date);
    ShowMonth(date.month(), date.year());
    Refresh();
}

// A count of zero or less adds nothing but still shows the date's month; consecutive days give
// distinct keys, so the run holds count entries.
void VL2CalendarView::highlightRange(const Date& date, int64_t count) {
    SelectedDates run;
    for (int64_t offset = 0; offset < count; ++offset) {
        const Date day = date.addingDays(offset);
        run[DayKey(day)] = day;
    }
    resetHighlightTable(/*refresh=*/false, std::nullopt);
    SelectedDatesAddList(run);
    ShowMonth(date.month(), date.year());
}

Date VL2CalendarView::GetSelectionRunDate() {
    if (mSelectedDates.empty()) return Date::now();
    // Compares full timestamps rather than keys, so the stored time of day decides between
    // entries; on a tie the first in key order is kept.
    const auto earliest = std::min_element(mSelectedDates.begin(), mSelectedDates.end(), [](auto& a, auto& b) {
        return a.second.totalSeconds() < b.second.totalSeconds();
    });
    return earliest->second;
}

int64_t VL2CalendarView::GetSelectionRunLength() { return static_cast<int64_t>(mSelectedDates.size()); }

// A day already present keeps its key and has its stored date replaced by this one.
void VL2CalendarView::SelectedDatesAdd(const Date& date) { mSelectedDates[DayKey(date)] = date; }

void VL2CalendarView::SelectedDatesAddList(const SelectedDates& dates) {
    for (const auto& [key, date] : dates) SelectedDatesAdd(date);
    Refresh();
}

VL2CalendarView::SelectedDates VL2CalendarView::SelectedDatesCopy() { return mSelectedDates; }

bool VL2CalendarView::SelectedDatesFound(const Date& date) { return mSelectedDates.contains(DayKey(date)); }

void VL2CalendarView::SelectedDatesRemove(const Date& date) { mSelectedDates.erase(DayKey(date)); }

void VL2CalendarView::selectHighlightedCells(bool refresh) {
    const bool additive = ArbitrarySelectionMode && commandKeyDown();
    // Replacing also drops selected days of other months, since only cells of the shown grid are
    // added back.
    if (!additive) mSelectedDates.clear();
    bool changed = false;
    for (auto& week : mDayMatrix) {
        for (DayCell& cell : week) {
            if (additive) {
                if (cell.highlighted) {
                    changed = changed || !cell.selected;
                    cell.selected = true;
                    SelectedDatesAdd(cell.date);
                }
            } else {
                // Example: with cells 3 and 4 highlighted and cell 10 selected, the set ends as
                // those two days and cell 10 loses its mark.
                changed = changed || cell.selected != cell.highlighted;
                cell.selected = cell.highlighted;
                if (cell.highlighted) {
                    SelectedDatesAdd(cell.date);
                } else {
                    SelectedDatesRemove(cell.date);
                }
            }
            changed = changed || cell.highlighted;
            cell.highlighted = false;
        }
    }
    if (refresh && changed) Refresh();
    Event_Changed();
}

// ---- Grid, cells and hit tests ----

VL2CalendarView::CellAddress VL2CalendarView::createCellString(int64_t row, int64_t column) {
    return platform::Point{static_cast<double>(column), static_cast<double>(row)};
}

int64_t VL2CalendarView::GetRow(const CellAddress& cell) {
    // require raises on an absent address; the double is truncated to the row index.
    return static_cast<int64_t>(platform::require(cell, "The calendar was given no cell.")->Y);
}

int64_t VL2CalendarView::GetColumn(const CellAddress& cell) {
    return static_cast<int64_t>(platform::require(cell, "The calendar was given no cell.")->X);
}

VL2CalendarView::CellAddress VL2CalendarView::FindCellAtPoint(int64_t x, int64_t y) {
    if (!isPointWithinCells(x, y) || mCellWidth <= 0 || mCellHeight <= 0) return std::nullopt;
    const auto row =
        static_cast<int64_t>(std::trunc(double(y - mTitleHeight - mDayBarHeight + 1) / double(mCellHeight)));
    // Truncation toward zero maps slightly negative x into column 0: with W 40, x -40 still gives
    // column 0 and x -41 gives -1, which the next line rejects.
    const auto column = static_cast<int64_t>(std::trunc(double(x + 1) / double(mCellWidth)));
    if (row >= RowCount() || column >= DaysPerWeek || column < 0) return std::nullopt;
    return createCellString(row, column);
}

VL2CalendarView::CellAddress VL2CalendarView::FindCellForDate(const Date& date) {
    for (int64_t row = 0; row < RowCount(); ++row) {
        for (int64_t column = 0; column < DaysPerWeek; ++column) {
            // Grid dates are consecutive, so a day appears at most once and the first match is the
            // only one.
            if (sameDay(mDayMatrix[row][column].date, date)) return createCellString(row, column);
        }
    }
    return std::nullopt;
}

Date VL2CalendarView::FindDateForCell(const CellAddress& cell) {
    const DayCell* found = cellAt(GetRow(cell), GetColumn(cell));
    if (!found) throw platform::OutOfBoundsException("The cell lies outside the calendar's grid.");
    return found->date;
}

bool VL2CalendarView::isPointWithinTitle(int64_t, int64_t y) { return y < mTitleHeight; }

bool VL2CalendarView::isPointWithinDayBar(int64_t, int64_t y) {
    // Both bounds are strict, so y equal to the title height belongs to neither bar; with the day
    // bar hidden (D 0) no point falls in it.
    return mTitleHeight < y && y < mTitleHeight + mDayBarHeight;
}

bool VL2CalendarView::isPointWithinCells(int64_t, int64_t y) { return y > mTitleHeight + mDayBarHeight; }

bool VL2CalendarView::isPointWithinNavigation(int64_t x, int64_t y) {
    // With T 20 and width 280, x 0..19 is the left square and 261..279 the right; x 260 lies
    // between them.
    return NavigationBarVisible && y < mTitleHeight && (x < mTitleHeight || x > Width() - mTitleHeight);
}

bool VL2CalendarView::isCellSelected(int64_t row, int64_t column) const {
    const DayCell* cell = cellAt(row, column);
    return cell && cell->selected;
}

bool VL2CalendarView::isCellHighlighted(int64_t row, int64_t column) const {
    const DayCell* cell = cellAt(row, column);
    return cell && cell->highlighted;
}

bool VL2CalendarView::sameCell(const CellAddress& a, const CellAddress& b) {
    // Two absent addresses are not the same cell, so an absent previous cell never stops a
    // look-up.
    return a && b && a->X == b->X && a->Y == b->Y;
}

VL2CalendarView::DayCell* VL2CalendarView::cellAt(const CellAddress& cell) {
    return cell ? cellAt(GetRow(cell), GetColumn(cell)) : nullptr;
}

VL2CalendarView::DayCell* VL2CalendarView::cellAt(int64_t row, int64_t column) {
    return const_cast<DayCell*>(std::as_const(*this).cellAt(row, column));
}

const VL2CalendarView::DayCell* VL2CalendarView::cellAt(int64_t row, int64_t column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= DaysPerWeek) return nullptr;
    return &mDayMatrix[row][column];
}

// ---- Highlight ----

void VL2CalendarView::highlightCellRange(const CellAddress& cell, int64_t count) {
    if (!cellAt(cell)) {
        resetHighlightTable(/*refresh=*/false, std::nullopt);
        return;
    }
    const int64_t runLength = std::max<int64_t>(count, 1);
    const int64_t first = GetRow(cell) * DaysPerWeek + GetColumn(cell);
    for (int64_t index = 0; index < RowCount() * DaysPerWeek; ++index) {
        // Cells are numbered in reading order and the run is cut at the grid's end, never
        // wrapping: cell (4, 5) with count 3 in a five-row grid is index 33, so only 33 and 34
        // light up.
        mDayMatrix[index / DaysPerWeek][index % DaysPerWeek].highlighted = index >= first && index < first + runLength;
    }
    Refresh();
}

void VL2CalendarView::highlightCells(const CellAddress& first, const CellAddress& second) {
    const std::pair<int64_t, int64_t> a{GetRow(first), GetColumn(first)};
    const std::pair<int64_t, int64_t> b{GetRow(second), GetColumn(second)};
    if (a == b) {
        resetHighlightTable(/*refresh=*/true, first);
        if (DayCell* cell = cellAt(first); cell && !cell->highlighted) {
            cell->highlighted = true;
            Refresh();
        }
        return;
    }
    // Pairs compare by row, then column, which is reading order: (1, 5) to (2, 1) lights (1, 5),
    // (1, 6), (2, 0) and (2, 1).
    const auto [start, end] = std::minmax(a, b);
    bool changed = false;
    for (int64_t row = 0; row < RowCount(); ++row) {
        for (int64_t column = 0; column < DaysPerWeek; ++column) {
            DayCell& cell = mDayMatrix[row][column];
            const std::pair<int64_t, int64_t> here{row, column};
            const bool inSpan = start <= here && here <= end;
            changed = changed || cell.highlighted != inSpan;
            cell.highlighted = inSpan;
        }
    }
    if (changed) Refresh();
}

void VL2CalendarView::resetHighlightTable(bool refresh, const CellAddress& excepted) {
    bool cleared = false;
    for (int64_t row = 0; row < RowCount(); ++row) {
        for (int64_t column = 0; column < DaysPerWeek; ++column) {
            DayCell& cell = mDayMatrix[row][column];
            // An absent exception matches no cell, so every highlight is cleared.
            if (!cell.highlighted || sameCell(excepted, createCellString(row, column))) continue;
            cell.highlighted = false;
            cleared = true;
        }
    }
    if (refresh && cleared) Refresh();
}

void VL2CalendarView::RefreshCell(int64_t, int64_t) { Refresh(); }

// ---- Labels ----

std::string VL2CalendarView::getLabelForDayOfWeek(int64_t day) {
    static const std::array<const char*, DaysPerWeek> names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                               "Thursday", "Friday", "Saturday"};
    return day >= 1 && day <= DaysPerWeek ? names[day - 1] : "";
}

std::string VL2CalendarView::getLabelForMonth(int64_t month) {
    static const std::array<const char*, MonthsPerYear> names = {"January",   "February", "March",    "April",
                                                                 "May",       "June",     "July",     "August",
                                                                 "September", "October",  "November", "December"};
    return month >= 1 && month <= MonthsPerYear ? names[month - 1] : "";
}

// ---- Keyboard state ----

bool VL2CalendarView::commandKeyDown() {
    // Without a current application there are no modifiers to ask, so additive selection stays
    // off.
    return platform::PlatformApplication::hasCurrent() &&
           platform::PlatformApplication::current().services().modifiers().command;
}
