#pragma once

// VL2CalendarView: the month calendar. It shows one month as a grid of day cells, one row per week and seven
// columns from Sunday (column 0) to Saturday (column 6), under an optional title bar (the month label between
// two navigation squares) and an optional day-of-week bar. The user picks days with the mouse; the view keeps
// the picked days as a set of selected dates.
//
// Rules:
// - The grid starts on the Sunday on or before the 1st of the shown month and has 6 rows when the day 35 days
//   after that Sunday still lies in the shown month, else 5 (February 2015: 1 February, 5 rows; August 2015:
//   26 July, 6 rows). Days of the neighbouring months are ordinary cells; only their painting differs.
// - Every cell holds its date, a selected mark (what the painting shows) and a highlight mark (pointer feedback
//   before a commit). The selection set holds each day once, keyed by DayKey (the day's "YYYY-MM-DD" text,
//   unique in every locale) with a copy of the date added last; it may hold days of other months. The set
//   operations alone do not change the marks: a grid build, a commit (selectHighlightedCells) and the
//   Command-click toggle bring them in line with the set.
// - A commit replaces the selection with the highlighted cells, or adds them when the Command key (Ctrl) is held
//   in ArbitrarySelectionMode; either raises Changed. A click or drag on the days commits and then fires the
//   action code ActionEvent on the view's event table; a click on a navigation square shows the previous or next
//   month and raises MonthChanged. Setting a month, a date or the selection from code raises nothing.
// - The hover (in an active window only) highlights the day, or in SingleSelection the run, under the pointer; a
//   press on a day the hover has not highlighted highlights it the same way, so a click always commits the
//   clicked day; a drag highlights the span from the pressed day (in SingleSelection the run from the day under
//   the pointer).
// - The metrics (bar heights, cell size and margin) are 0 until the first paint and recomputed by every paint
//   from the current theme's fonts and the view's size; the hit tests use the last paint's values. Every change
//   repaints the whole view.
// - Dates are values: the view copies what it is given and hands out copies.
//
// Failures: an absent cell address given to GetRow, GetColumn or highlightCells raises NilObjectException, and
// FindDateForCell of an address outside the grid raises OutOfBoundsException; every other look-up outside the
// grid answers none, empty text or false (a negative column finds no cell), and a highlight or toggle of such a
// cell changes nothing. Painting needs the application's current theme with its ControlFont and BoldControlFont
// (NilObjectException without them).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"
#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "viewkit/views/VL2View.h"

class VL2CalendarView : public VL2View {
public:
    // A cell address: X the column (0..6), Y the row; nullopt for no cell.
    using CellAddress = std::optional<platform::Point>;
    // The selection set: under each day's DayKey, the date of that day added last.
    using SelectedDates = std::map<std::string, platform::Date>;

    // Fired on the view's event table when a click or drag on the days committed the selection.
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");

    // The region of the press in progress (mMouseDownLoc).
    static constexpr int64_t PressedNone = 0;
    static constexpr int64_t PressedNavigation = 1;
    static constexpr int64_t PressedCells = 2;
    static constexpr int64_t PressedDayBar = 3;

    static constexpr int64_t DaysPerWeek = 7;
    static constexpr int64_t MonthsPerYear = 12;

    // The key of a day in the selection set: its "YYYY-MM-DD" text.
    static std::string DayKey(const platform::Date& date) { return date.sqlDate(); }

    // An empty selection, today's month shown, its grid built.
    void Event_Created() override;

    // ---- Properties ----
    // With the Command key held, a click adds days to the selection instead of replacing it.
    bool ArbitrarySelectionMode = false;
    // The fill of cells that are neither selected nor highlighted.
    platform::Color BackgroundColor_OLD{0xFFFFFF};
    // Every line: bar separators, navigation squares, cell grid, outer border.
    platform::Color BorderColor{0xCCCCCC};
    bool BorderVisible = true;
    platform::Color DayBarBackgroundColor{0xCCCCCC};
    platform::Color DayBarTextColor{0x000000};
    bool DayBarVisible = true;
    platform::Color NavigationBarBackgroundColor{0xCCCCCC};
    platform::Color NavigationBarTextColor{0x000000};
    // The navigation squares are shown, and with them the title bar.
    bool NavigationBarVisible = true;
    platform::Color SelectionColor{0x3577BF};
    // The pointer highlights a run of SingleSelectionCount days (at least one) from the day under it.
    bool SingleSelection = false;
    int64_t SingleSelectionCount = 0;
    bool TitleVisible = true;

    // ---- Month ----
    // Shows the month of the year and rebuilds the grid; a month outside 1..12 carries into the neighbouring
    // years (13 is January of the next year). Raises nothing.
    virtual void ShowMonth(int64_t month, int64_t year);
    virtual int64_t GetMonth() { return mMonth; }
    virtual int64_t GetYear() { return mYear; }
    // Rebuilds the grid of the shown month: dates, selected marks from the set, no highlight.
    virtual void createCellArray();
    // The grid's rows: 5 or 6.
    int64_t RowCount() const { return static_cast<int64_t>(mDayMatrix.size()); }

    // ---- Selection ----
    // Adds the date to the selection and shows its month; days already selected stay selected.
    virtual void setSelectedDate(const platform::Date& date);
    // Adds count consecutive days from the date to the selection and shows the date's month.
    virtual void highlightRange(const platform::Date& date, int64_t count);
    // The earliest selected date; now when nothing is selected.
    virtual platform::Date GetSelectionRunDate();
    // The number of selected days.
    virtual int64_t GetSelectionRunLength();
    virtual void SelectedDatesAdd(const platform::Date& date);
    // Adds every date of the list (its keys are not read), then repaints.
    virtual void SelectedDatesAddList(const SelectedDates& dates);
    virtual SelectedDates SelectedDatesCopy();
    virtual bool SelectedDatesFound(const platform::Date& date);
    virtual void SelectedDatesRemove(const platform::Date& date);
    // Commits the highlighted cells to the selection (see the rules above), clears the highlight and raises
    // Changed, whether or not anything changed.
    virtual void selectHighlightedCells(bool refresh);

    // ---- Grid, cells and hit tests (view coordinates) ----
    virtual CellAddress createCellString(int64_t row, int64_t column);
    virtual int64_t GetRow(const CellAddress& cell);
    virtual int64_t GetColumn(const CellAddress& cell);
    // The cell under the point: none above or on the bars' lower edge, outside the grid, or while a cell
    // dimension is not positive. A cell's last pixel column and row belong to the next cell.
    virtual CellAddress FindCellAtPoint(int64_t x, int64_t y);
    // The first cell, in reading order, showing the date's day.
    virtual CellAddress FindCellForDate(const platform::Date& date);
    virtual platform::Date FindDateForCell(const CellAddress& cell);
    virtual bool isPointWithinTitle(int64_t x, int64_t y);
    virtual bool isPointWithinDayBar(int64_t x, int64_t y);
    // Below the bars; x is not tested.
    virtual bool isPointWithinCells(int64_t x, int64_t y);
    virtual bool isPointWithinNavigation(int64_t x, int64_t y);
    // Always false.
    bool PointWithinCell(int64_t, int64_t, int64_t, int64_t) { return false; }
    // Whether the cell is marked selected or highlighted; false outside the grid.
    bool isCellSelected(int64_t row, int64_t column) const;
    bool isCellHighlighted(int64_t row, int64_t column) const;

    // ---- Highlight ----
    // Highlights count cells (at least the given one) from the cell in reading order and clears every other;
    // none, or a cell outside the grid, clears the whole highlight.
    virtual void highlightCellRange(const CellAddress& cell, int64_t count);
    // Highlights the cells from the earlier of the two to the later, in reading order, and clears every other.
    virtual void highlightCells(const CellAddress& first, const CellAddress& second);
    // Clears every highlight but the excepted cell's.
    virtual void resetHighlightTable(bool refresh, const CellAddress& excepted);
    // Repaints the whole view.
    void RefreshCell(int64_t row, int64_t column);

    // ---- Labels ----
    // "Sunday" .. "Saturday" for 1..7, "January" .. "December" for 1..12; empty text for other numbers.
    virtual std::string getLabelForDayOfWeek(int64_t day);
    virtual std::string getLabelForMonth(int64_t month);

    // ---- Painting and clicks, for subclasses to replace ----
    virtual void DrawThemeTitleBar(VL2Graphics& g);
    virtual void DrawThemeNavigationButtons(VL2Graphics& g);
    virtual void DrawThemeDayBar(VL2Graphics& g);
    virtual void DrawCell(VL2Graphics& g, int64_t row, int64_t column);
    // The next month for x beyond the width less the title height, the previous one for x below the title height
    // (December and January carry into the neighbouring years); rebuilds the grid and raises MonthChanged when
    // the month changed.
    virtual void DoNavigationClick(int64_t x, int64_t y);
    // Hooks for a click on the title bar beside the squares and on the day-of-week bar; they do nothing.
    virtual void DoClickTitleBar(int64_t x, int64_t y) {}
    virtual void DoClickDayBar(int64_t x, int64_t y) {}

protected:
    // ---- Events ----
    // Highlighted cells were committed to the selection.
    virtual void Event_Changed() {}
    // A navigation click changed the shown month.
    virtual void Event_MonthChanged() {}

    // ---- Handlers of the view's events ----
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseUp(int64_t x, int64_t y) override;
    void Event_MouseMove(int64_t x, int64_t y) override;
    void Event_MouseExit() override;

    // Whether the Command key (Ctrl) is held now; false without a desktop application.
    virtual bool commandKeyDown();

    // One cell of the grid.
    struct DayCell {
        platform::Date date;
        bool selected = false;
        bool highlighted = false;
    };

    // ---- State ----
    int64_t mMonth = 1;
    int64_t mYear = 1904;
    // The grid, R rows of seven cells, indexed [row][column].
    std::vector<std::array<DayCell, DaysPerWeek>> mDayMatrix;
    SelectedDates mSelectedDates;
    // The metrics of the last paint.
    int64_t mTitleHeight = 0;
    int64_t mDayBarHeight = 0;
    int64_t mCellWidth = 0;
    int64_t mCellHeight = 0;
    int64_t mCellMargin = 0;
    // The pointer state: the pressed region (kept until the next press), the pressed cell and the cell the
    // pointer was last over.
    int64_t mMouseDownLoc = PressedNone;
    CellAddress mMouseDownCell;
    CellAddress mLastOverCell;

private:
    // Both are cells and the same one (row and column).
    static bool sameCell(const CellAddress& a, const CellAddress& b);
    // The grid's cell at the address; null outside the grid (or for none).
    DayCell* cellAt(const CellAddress& cell);
    DayCell* cellAt(int64_t row, int64_t column);
    const DayCell* cellAt(int64_t row, int64_t column) const;
    // Clears the cell's highlight; true when it was set.
    bool clearHighlight(const CellAddress& cell);
    // The commit, the action code after it: what a release of a day press does.
    void commitClick();
};
