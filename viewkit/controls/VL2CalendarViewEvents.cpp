// The calendar's painting and its pointer handling: hover and drag feedback, commits, toggles and navigation.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2CalendarView.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/theme/VorlenColor.h"

using platform::Color;

namespace {

// What a bar adds to the height of its text.
constexpr int64_t kBarPadding = 6;
// The wrap width the title's height is measured with.
constexpr int64_t kTitleMeasureWidth = 100;
// The navigation triangles' inset is the title height divided by this.
constexpr double kTriangleInsetDivisor = 3.3;
// A highlighted cell is darkened from the fill it would otherwise have, a selected one by the
// larger amount.
constexpr double kHighlightDarkening = 0.1;
constexpr double kSelectedHighlightDarkening = 0.3;
constexpr Color kDayText{0x000000};
constexpr Color kSelectedDayText{0xFFFFFF};
constexpr Color kOtherMonthDayText{0xC8C8C8};

// Truncates toward zero, so a negative offset such as -2.5 becomes -2, not -3.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

// ---- Painting ----

void VL2CalendarView::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    // A hidden view returns before the metrics are stored, so the hit tests keep the values of the
    // last visible paint.
    if (!Visible()) return;
    const auto theme = Vorlen2Theme::CurrentTheme();
    const auto& controlFont = platform::require(theme->ControlFont, "The theme has no control font.");
    const auto& boldFont = platform::require(theme->BoldControlFont, "The theme has no bold control font.");
    const int64_t width = Width();
    const int64_t height = Height();

    mTitleHeight = 0;
    if (TitleVisible || NavigationBarVisible) {
        g.setFont(boldFont);
        // The title height is the bold font's line height plus 6, measured even when only the
        // navigation squares show.
        mTitleHeight = g.StringHeight("#", kTitleMeasureWidth) + kBarPadding;
    }
    mDayBarHeight = 0;
    if (DayBarVisible) {
        g.setFont(controlFont);
        mDayBarHeight = g.StringHeight("#", width) + kBarPadding;
    }
    const int64_t T = mTitleHeight;
    const int64_t D = mDayBarHeight;
    // Integer division leaves the remainder unused: a width of 285 gives cells 40 wide and 5
    // pixels at the right outside every cell.
    mCellWidth = width / DaysPerWeek;
    // Example: height 200 with T 20 and D 18 over five rows gives cells 32 high, and with cells 40
    // wide the margin below is 40 / 7 = 5.
    mCellHeight = (height - T - D) / RowCount();
    mCellMargin = std::max(mCellWidth, mCellHeight) / DaysPerWeek;

    if (T > 0) {
        DrawThemeTitleBar(g);
        g.setForeColor(BorderColor);
        g.DrawLine(0, T - 1, width - 1, T - 1);
        // In the font set last: the control font under a day bar, else the bold one.
        const std::string label = getLabelForMonth(mMonth) + " - " + std::to_string(mYear);
        g.setForeColor(NavigationBarTextColor);
        g.DrawString(label, truncated(width / 2.0 - g.StringWidth(label) / 2.0),
                     truncated(T / 2.0 - g.StringHeight(label, width) / 2.0 + g.TextAscent()), VL2Graphics::SingleLine);
        if (NavigationBarVisible) {
            DrawThemeNavigationButtons(g);
            g.setForeColor(BorderColor);
            // The squares are T by T at both ends, the same zones DoNavigationClick and
            // isPointWithinNavigation test.
            g.DrawRect(0, 0, T, T);
            g.DrawRect(width - T, 0, T, T);
            // With T 20, S is trunc(20 / 3.3) = 6 and middle is 10, so each triangle stays 6
            // pixels inside its square.
            const int64_t S = truncated(T / kTriangleInsetDivisor);
            const int64_t middle = T / 2;
            g.setForeColor(NavigationBarTextColor);
            g.FillPolygon({0, S, middle, T - S, S, T - S, T - S});
            g.FillPolygon({0, width - S, middle, width - T + S, T - S, width - T + S, S});
        }
    }

    if (D > 0) {
        g.setForeColor(BorderColor);
        g.DrawLine(0, T + D, width - 1, T + D);
        DrawThemeDayBar(g);
        g.setForeColor(DayBarTextColor);
        g.setFont(controlFont);
        for (int64_t column = 0; column < DaysPerWeek; ++column) {
            // Each column's letter is the first character of the name of its row-0 date's day of
            // week.
            const std::string letter = getLabelForDayOfWeek(mDayMatrix[0][column].date.dayOfWeek()).substr(0, 1);
            g.DrawString(letter, column * mCellWidth + truncated(mCellWidth / 2.0 - g.StringWidth(letter) / 2.0),
                         truncated(D / 2.0 - g.StringHeight(letter, mCellWidth) / 2.0 + T + g.TextAscent()),
                         VL2Graphics::SingleLine);
        }
    }

    // Cells of no width or height would paint over the bars (upwards, for a negative height).
    if (mCellWidth > 0 && mCellHeight > 0) {
        g.setFont(controlFont);
        for (int64_t row = 0; row < RowCount(); ++row) {
            for (int64_t column = 0; column < DaysPerWeek; ++column) DrawCell(g, row, column);
        }
    }

    if (BorderVisible) {
        g.setForeColor(BorderColor);
        g.DrawRect(0, 0, width, height - 1);
    }
}

void VL2CalendarView::DrawThemeTitleBar(VL2Graphics& g) {
    const int64_t T = mTitleHeight;
    g.setForeColor(NavigationBarBackgroundColor);
    if (NavigationBarVisible) {
        // With the squares shown, the fill starts at x = T and spans only the width between them;
        // DrawThemeNavigationButtons fills the squares.
        g.FillRect(T, 1, Width() - 2 * T, T);
    } else {
        g.FillRect(1, 1, Width() - 2, T);
    }
}

void VL2CalendarView::DrawThemeNavigationButtons(VL2Graphics& g) {
    const int64_t T = mTitleHeight;
    g.setForeColor(NavigationBarBackgroundColor);
    g.FillRect(1, 1, T, T);
    g.FillRect(Width() - T, 1, T, T);
}

void VL2CalendarView::DrawThemeDayBar(VL2Graphics& g) {
    g.setForeColor(DayBarBackgroundColor);
    g.FillRect(1, mTitleHeight, Width() - 2, mDayBarHeight - 1);
}

void VL2CalendarView::DrawCell(VL2Graphics& g, int64_t row, int64_t column) {
    const DayCell* cell = cellAt(row, column);
    if (!cell) return;
    const int64_t W = mCellWidth;
    const int64_t H = mCellHeight;
    const int64_t M = mCellMargin;
    const int64_t top = mTitleHeight + mDayBarHeight + row * H;
    const int64_t left = column * W;

    if (cell->highlighted) {
        g.setForeColor(cell->selected ? VorlenColor::Darken(SelectionColor, kSelectedHighlightDarkening)
                                      : VorlenColor::Darken(BackgroundColor_OLD, kHighlightDarkening));
    } else {
        g.setForeColor(cell->selected ? SelectionColor : BackgroundColor_OLD);
    }
    g.FillRect(left, top, W, H);

    const bool inShownMonth = cell->date.month() == mMonth && cell->date.year() == mYear;
    g.setForeColor(!inShownMonth ? kOtherMonthDayText : cell->selected ? kSelectedDayText : kDayText);
    const std::string text = std::to_string(cell->date.day());
    // The margin is added and then subtracted, so the number is centred: W 40, M 5 and text 12
    // wide give x = 5 + trunc(20 - 6 - 5) = 14.
    g.DrawString(text, left + M + truncated(W / 2.0 - g.StringWidth(text) / 2.0 - M),
                 top + M + truncated(H / 2.0 - g.StringHeight(text, W) / 2.0 + g.TextAscent() - M),
                 VL2Graphics::SingleLine);

    g.setForeColor(BorderColor);
    // Each cell draws only its left and top edges; the right and bottom edges come from its
    // neighbours and the outer border.
    g.DrawLine(left, top, left, top + H);
    g.DrawLine(left, top, left + W - 1, top);
}

// ---- Pointer ----

VL2EventAnswer<bool> VL2CalendarView::Event_MouseDown(int64_t x, int64_t y) {
    if (isPointWithinTitle(x, y)) {
        // Beside the squares too, so that its release reaches the title-bar hook and never a stale day press.
        mMouseDownLoc = PressedNavigation;
        return true;
    }
    if (isPointWithinDayBar(x, y)) {
        mMouseDownLoc = PressedDayBar;
        return true;
    }
    // The region is set before the hit test, so a release after a press that found no cell still
    // takes the day-release path.
    mMouseDownLoc = PressedCells;
    const CellAddress cell = FindCellAtPoint(x, y);
    if (!cell) return false;
    mMouseDownCell = cell;
    // A press the hover did not see coming (the window was inactive, or no move came first) highlights as the
    // hover would, so that its release commits the pressed day rather than nothing.
    if (!isCellHighlighted(GetRow(cell), GetColumn(cell))) {
        if (SingleSelection) {
            highlightCellRange(cell, SingleSelectionCount);
        } else {
            highlightCells(cell, cell);
        }
        mLastOverCell = cell;
    }
    return true;
}

void VL2CalendarView::Event_MouseDrag(int64_t x, int64_t y) {
    // Drags that began on the bars, or after a commit reset the pressed cell, change nothing.
    if (mMouseDownLoc != PressedCells || !mMouseDownCell) return;
    const CellAddress cell = FindCellAtPoint(x, y);
    if (!cell) {
        // Off the grid the highlight shrinks back to the pressed cell alone, even in
        // SingleSelection.
        highlightCellRange(mMouseDownCell, 1);
    } else if (SingleSelection) {
        highlightCellRange(cell, SingleSelectionCount);
    } else {
        highlightCells(mMouseDownCell, cell);
    }
}

void VL2CalendarView::Event_MouseUp(int64_t x, int64_t y) {
    switch (mMouseDownLoc) {
        case PressedNavigation:
            if (!isPointWithinTitle(x, y)) return;
            if (isPointWithinNavigation(x, y)) {
                DoNavigationClick(x, y);
            } else {
                DoClickTitleBar(x, y);
            }
            return;
        case PressedDayBar:
            if (isPointWithinDayBar(x, y)) DoClickDayBar(x, y);
            return;
        case PressedCells: {
            // The toggle needs the release over the pressed cell; a Command release elsewhere
            // commits like a plain one.
            if (ArbitrarySelectionMode && commandKeyDown()) {
                const CellAddress cell = FindCellAtPoint(x, y);
                if (DayCell* pressed = cellAt(mMouseDownCell); pressed && sameCell(cell, mMouseDownCell)) {
                    // The toggle flips mark and set together, raises neither Changed nor the
                    // action code, and leaves mMouseDownCell set.
                    pressed->selected = !pressed->selected;
                    if (pressed->selected) {
                        SelectedDatesAdd(pressed->date);
                    } else {
                        SelectedDatesRemove(pressed->date);
                    }
                    if (clearHighlight(mMouseDownCell)) Refresh();
                    return;
                }
            }
            commitClick();
            return;
        }
        default:
            return;
    }
}

void VL2CalendarView::commitClick() {
    selectHighlightedCells(/*refresh=*/false);
    // Clearing the pressed cell ends the press, so later drags are ignored until the next press.
    mMouseDownCell.reset();
    Refresh();
    if (EventHandlerTable) EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>());
}

void VL2CalendarView::Event_MouseMove(int64_t x, int64_t y) {
    // An inactive window gets no hover feedback.
    if (!Active()) return;
    // Leaving the cell area drops the hover highlight; in SingleSelection the whole run goes with
    // it.
    if (!isPointWithinCells(x, y) && mLastOverCell) {
        clearHighlight(mLastOverCell);
        mLastOverCell.reset();
        if (SingleSelection) resetHighlightTable(/*refresh=*/false, std::nullopt);
        Refresh();
    }
    if (isPointWithinTitle(x, y) || isPointWithinDayBar(x, y)) return;
    const CellAddress cell = FindCellAtPoint(x, y);
    // Two absent cells never compare equal, so a move off the grid still reaches the clean-up
    // below.
    if (sameCell(cell, mLastOverCell)) return;
    if (mLastOverCell && !SingleSelection && clearHighlight(mLastOverCell)) Refresh();
    if (!cell) {
        // Its highlight is gone: coming back to it must put it up again.
        if (!SingleSelection) mLastOverCell.reset();
        return;
    }
    if (SingleSelection) {
        // highlightCellRange rewrites the marks of the whole grid, so the previous run disappears
        // here.
        highlightCellRange(cell, SingleSelectionCount);
    } else if (DayCell* over = cellAt(cell); over && !over->highlighted) {
        over->highlighted = true;
        Refresh();
    }
    mLastOverCell = cell;
}

void VL2CalendarView::Event_MouseExit() {
    if (mLastOverCell) {
        clearHighlight(mLastOverCell);
        mLastOverCell.reset();
        Refresh();
    }
    // In SingleSelection the run spans several cells, so the whole table is cleared rather than
    // one cell.
    if (SingleSelection) {
        resetHighlightTable(/*refresh=*/false, std::nullopt);
        Refresh();
    }
}

bool VL2CalendarView::clearHighlight(const CellAddress& address) {
    DayCell* cell = cellAt(address);
    if (!cell || !cell->highlighted) return false;
    cell->highlighted = false;
    return true;
}

// ---- Navigation ----

void VL2CalendarView::DoNavigationClick(int64_t x, int64_t) {
    const int64_t shownMonth = mMonth;
    if (x > Width() - mTitleHeight) {
        // Next month: 12 % 12 + 1 is 1, and the year goes up.
        mMonth = mMonth % MonthsPerYear + 1;
        if (mMonth == 1) ++mYear;
    } else if (x < mTitleHeight) {
        // Previous month: January gives (1 + 10) % 12 + 1 = 12 and the year goes down; March gives
        // 2.
        mMonth = (mMonth + MonthsPerYear - 2) % MonthsPerYear + 1;
        if (mMonth == MonthsPerYear) --mYear;
    }
    // A click between the squares changes no month, yet the grid is still rebuilt and repainted.
    createCellArray();
    Refresh();
    // Either step changes the month, so comparing months alone tells whether it moved.
    if (mMonth != shownMonth) Event_MonthChanged();
}
