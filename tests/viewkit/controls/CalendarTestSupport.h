#pragma once

// Helpers for the calendar tests: a calendar whose metrics and marks a test can read and set, and which counts
// its events, on a headless desktop with a fixed today.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Date.h"
#include "platform/headless/Headless.h"
#include "viewkit/controls/VL2CalendarView.h"

namespace calendartest {

using platform::Date;
using Cell = std::pair<int64_t, int64_t>;  // (row, column)

// A cell address as (row, column); nullopt for none.
inline std::optional<Cell> asCell(const VL2CalendarView::CellAddress& address) {
    if (!address) return std::nullopt;
    return Cell{static_cast<int64_t>(address->Y), static_cast<int64_t>(address->X)};
}

// A calendar that logs Changed and MonthChanged and opens its state to the tests.
class ProbedCalendar : public VL2CalendarView {
public:
    using VL2CalendarView::mCellHeight;
    using VL2CalendarView::mCellMargin;
    using VL2CalendarView::mCellWidth;
    using VL2CalendarView::mDayBarHeight;
    using VL2CalendarView::mLastOverCell;
    using VL2CalendarView::mMouseDownCell;
    using VL2CalendarView::mMouseDownLoc;
    using VL2CalendarView::mTitleHeight;

    // Sets the metrics a paint would have set.
    void setMetrics(int64_t title, int64_t dayBar, int64_t cellWidth, int64_t cellHeight) {
        mTitleHeight = title;
        mDayBarHeight = dayBar;
        mCellWidth = cellWidth;
        mCellHeight = cellHeight;
    }
    // The highlighted and the selected cells in reading order.
    std::vector<Cell> highlightedCells() const { return cells(&VL2CalendarView::isCellHighlighted); }
    std::vector<Cell> selectedCells() const { return cells(&VL2CalendarView::isCellSelected); }
    // "YYYY-MM-DD" of a cell's date.
    std::string dayAt(int64_t row, int64_t column) { return FindDateForCell(createCellString(row, column)).sqlDate(); }

    std::vector<std::string> events;

protected:
    void Event_Changed() override { events.push_back("Changed"); }
    void Event_MonthChanged() override { events.push_back("MonthChanged"); }

private:
    std::vector<Cell> cells(bool (VL2CalendarView::*marked)(int64_t, int64_t) const) const {
        std::vector<Cell> out;
        for (int64_t row = 0; row < RowCount(); ++row) {
            for (int64_t column = 0; column < DaysPerWeek; ++column) {
                if ((this->*marked)(row, column)) out.push_back({row, column});
            }
        }
        return out;
    }
};

// Today is Tuesday 10 March 2015, 14:30; the calendar, made then, shows March 2015.
class CalendarTest : public testing::Test {
protected:
    static inline const Date kToday{2015, 3, 10, 14, 30, 0};

    void setCommandKey(bool held) { desktop.headlessServices().setModifiers({.control = held, .command = held}); }

    platform::HeadlessApplication desktop;
    platform::ScopedNow today{kToday};
    std::shared_ptr<ProbedCalendar> calendar = platform::make<ProbedCalendar>();
};

}  // namespace calendartest
