// Covers: viewkit/controls/VL2CalendarViewEvents.cpp.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Picture.h"
#include "tests/viewkit/controls/CalendarTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/views/VL2Application.h"

using namespace calendartest;
using themetest::DrawCall;
using themetest::hex;
using themetest::RecordingGraphics;

namespace {

// A calendar 210 x 150 in an active window, laid out as a paint with a 20-unit title bar and a 16-unit day bar
// would lay it out: cells 30 x 20 from y = 36. It logs its action code after its events.
class CalendarMouseTest : public CalendarTest {
protected:
    // The looping tests call setUp() again for each case, so every case starts from a new
    // calendar.
    CalendarMouseTest() { setUp(); }

    void setUp() {
        calendar = platform::make<ProbedCalendar>();
        calendar->setFrame(platform::Rect(0, 0, 210, 150));
        // Set directly so hit tests work without a paint: a title of 20 and a day bar of 16 put
        // the first cell row at y 36.
        calendar->setMetrics(/*title=*/20, /*dayBar=*/16, /*cellWidth=*/30, /*cellHeight=*/20);
        calendar->setActive(true);
        ProbedCalendar* logged = calendar.get();
        // The action logs "actn" into the calendar's own event list, so the tests can check it
        // comes after the calendar's events.
        calendar->addTarget([logged] { logged->events.push_back("actn"); }, VL2CalendarView::ActionEvent);
    }

    // The centre of a cell.
    static int64_t xOf(Cell cell) { return cell.second * 30 + 15; }
    // A cell is (row, column), so (1, 4) is centred at x 4 × 30 + 15 = 135 and y 36 + 20 + 10 =
    // 66.
    static int64_t yOf(Cell cell) { return 36 + cell.first * 20 + 10; }

    void move(int64_t x, int64_t y) { calendar->DoMouseMove(x, y); }
    // A press (after the pointer came there), drags through the points, and the release at the last one.
    void press(int64_t x, int64_t y, const std::vector<std::pair<int64_t, int64_t>>& dragsThenRelease) {
        // The pointer moves there first, as a real press would follow a move, so hover state is
        // already set when the press arrives.
        move(x, y);
        calendar->DoMouseDown(x, y);
        std::pair<int64_t, int64_t> at{x, y};
        for (const auto& point : dragsThenRelease) {
            // A new flag for each drag; its value is never read.
            bool cancelled = false;
            calendar->DoMouseDrag(point.first, point.second, cancelled);
            at = point;
        }
        // The release is at the last drag point, or at the press point when there were no drags.
        calendar->DoMouseUp(at.first, at.second);
    }
    void click(Cell cell) { press(xOf(cell), yOf(cell), {}); }
};

// A theme with the pinned fonts is the application's; paints record what they draw.
class CalendarPaintTest : public CalendarTest {
protected:
    CalendarPaintTest() {
        application->Theme = theme;
        // Six rows of seven from 26 July is 42 days, ending on 5 September.
        calendar->ShowMonth(8, 2015);  // 6 rows, 26 July to 5 September
    }
    ~CalendarPaintTest() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    std::shared_ptr<RecordingGraphics> paint(int64_t width, int64_t height) {
        calendar->setFrame(platform::Rect(0, 0, double(width), double(height)));
        auto g = RecordingGraphics::create(int(width), int(height));
        calendar->DoPaint(*g, platform::Rect(0, 0, double(width), double(height)));
        return g;
    }
    // A bar's height for the font: the height of "#" and 6.
    static int64_t barHeight(const std::shared_ptr<VL2Font>& font) {
        auto measuring = platform::make<VL2Graphics>();
        measuring->setFont(font);
        // The tests expect each bar to be as high as the font's height for "#" plus 6.
        return measuring->StringHeight("#", 100) + 6;
    }
    static std::string pixel(const RecordingGraphics& g, int64_t x, int64_t y) {
        // Reads the painted picture itself, so a check sees whatever was drawn last at that point.
        return hex(platform::RGBSurface(g.picture).pixel(int(x), int(y)));
    }
    static std::vector<const DrawCall*> drawn(const RecordingGraphics& g, const std::string& op,
                                              const std::string& text) {
        std::vector<const DrawCall*> found;
        for (const DrawCall& call : g.calls) {
            // Fills and polygons are drawn with no text, so callers match them with an empty
            // string.
            if (call.op == op && call.text == text) found.push_back(&call);
        }
        return found;
    }

    std::shared_ptr<VL2Application> application = platform::make<VL2Application>();
    std::shared_ptr<VL2DefaultTheme> theme = platform::make<VL2DefaultTheme>();
};

}  // namespace

// ---- Painting ----

TEST_F(CalendarPaintTest, TheLayoutFollowsTheBarsFontsAndTheViewsSize) {
    // The title bar is measured with the bold control font and the day bar with the plain control
    // font.
    const int64_t title = barHeight(theme->BoldControlFont);
    const int64_t dayBar = barHeight(theme->ControlFont);
    struct Case {
        const char* what;
        int64_t width, height;
        bool titleVisible, navigationVisible, dayBarVisible;
        int64_t T, D, W;
    } cases[] = {
        {"all bars", 210, 200, true, true, true, title, dayBar, 30},
        {"200 wide leaves 4 at the right", 200, 200, true, true, true, title, dayBar, 28},
        {"navigation alone keeps the title bar", 210, 200, false, true, true, title, dayBar, 30},
        {"no title, no navigation", 210, 200, false, false, true, 0, dayBar, 30},
        {"no day bar", 210, 200, true, true, false, title, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calendar->TitleVisible = c.titleVisible;
        calendar->NavigationBarVisible = c.navigationVisible;
        calendar->DayBarVisible = c.dayBarVisible;
        auto g = paint(c.width, c.height);
        EXPECT_EQ(calendar->mTitleHeight, c.T);
        EXPECT_EQ(calendar->mDayBarHeight, c.D);
        EXPECT_EQ(calendar->mCellWidth, c.W);
        // The height left after both bars is split over six rows, rounded down.
        const int64_t H = (c.height - c.T - c.D) / 6;
        EXPECT_EQ(calendar->mCellHeight, H);
        // For example, with W 30 and H 26 the margin is 30 / 7 = 4.
        EXPECT_EQ(calendar->mCellMargin, std::max(c.W, H) / 7);
        // The last cell row: its fill ends at 7 W, and nothing is painted right of it but the border.
        const int64_t y = c.T + c.D + 5 * H + H / 2 - 3;
        // Three units left of 7W is still inside the last column, which is filled white.
        EXPECT_EQ(pixel(*g, 7 * c.W - 3, y), "#FFFFFF");
        // Only checked when a column lies past the grid and before the border: at 210 wide 7W is
        // 210 and no such column exists, while at 200 wide x 197 is checked.
        if (7 * c.W < c.width - 2) {
            EXPECT_EQ(pixel(*g, 7 * c.W + 1, y), "#FF000000");
        }
    }
}

TEST_F(CalendarPaintTest, TheTitleBarShowsTheMonthBetweenTheSquares) {
    struct Case {
        const char* what;
        bool titleVisible, navigationVisible, dayBarVisible;
        bool label;
        bool boldLabel;
        size_t triangles;
    } cases[] = {
        {"all bars: the label in the control font", true, true, true, true, false, 2},
        {"no day bar: the bold font", true, true, false, true, true, 2},
        {"navigation alone still labels", false, true, true, true, false, 2},
        {"title alone has no squares", true, false, true, true, false, 0},
        {"neither: no title bar", false, false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calendar->TitleVisible = c.titleVisible;
        calendar->NavigationBarVisible = c.navigationVisible;
        calendar->DayBarVisible = c.dayBarVisible;
        auto g = paint(210, 200);
        const auto labels = drawn(*g, "DrawString", "August - 2015");
        ASSERT_EQ(labels.size(), c.label ? 1u : 0u);
        if (c.label) {
            EXPECT_EQ(labels[0]->bold, c.boldLabel);
            EXPECT_EQ(hex(labels[0]->color), "#000000");
        }
        EXPECT_EQ(drawn(*g, "FillPolygon", "").size(), c.triangles);
    }
    // Without a title bar the day bar starts at the top.
    auto g = paint(210, 200);
    const auto fills = drawn(*g, "FillRect", "");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0]->str(),
              "FillRect(1, 0, 208, " + std::to_string(calendar->mDayBarHeight - 1) + ") #CCCCCC pen 1");
    // "S" is drawn twice, for Sunday and Saturday.
    EXPECT_EQ(drawn(*g, "DrawString", "S").size(), 2u);  // S M T W T F S
}

TEST_F(CalendarPaintTest, CellsShowTheirMarksAndMonth) {
    // 27 July is cell (0, 1) in the previous month, and 4 and 5 August are (1, 2) and (1, 3).
    // Highlighting (1, 3) to (1, 4) makes (1, 3) both selected and highlighted.
    calendar->setSelectedDate(Date(2015, 7, 27));
    calendar->setSelectedDate(Date(2015, 8, 4));
    calendar->setSelectedDate(Date(2015, 8, 5));
    calendar->highlightCells(calendar->createCellString(1, 3), calendar->createCellString(1, 4));
    auto g = paint(210, 200);
    const int64_t W = calendar->mCellWidth;
    const int64_t H = calendar->mCellHeight;
    const int64_t top0 = calendar->mTitleHeight + calendar->mDayBarHeight;
    struct Case {
        const char* what;
        Cell cell;
        const char* fill;
        const char* text;
    } cases[] = {
        {"previous month", {0, 0}, "#FFFFFF", "#C8C8C8"}, {"previous month, selected", {0, 1}, "#3577BF", "#C8C8C8"},
        {"selected", {1, 2}, "#3577BF", "#FFFFFF"},       {"selected and highlighted", {1, 3}, "#255385", "#FFFFFF"},
        {"highlighted", {1, 4}, "#E5E5E5", "#000000"},    {"plain", {2, 0}, "#FFFFFF", "#000000"},
        {"next month", {5, 6}, "#FFFFFF", "#C8C8C8"},
    };
    for (const Case& c : cases) {
        // The day number is found from the cell, so the text can be searched among all the strings
        // drawn.
        const std::string day =
            std::to_string(calendar->FindDateForCell(calendar->createCellString(c.cell.first, c.cell.second)).day());
        SCOPED_TRACE(std::string(c.what) + ", day " + day);
        const int64_t left = c.cell.second * W;
        const int64_t top = top0 + c.cell.first * H;
        EXPECT_EQ(pixel(*g, left + 2, top + 2), c.fill);
        std::optional<std::string> textColor;
        for (const DrawCall* call : drawn(*g, "DrawString", day)) {
            // Only a string drawn inside this cell counts, since a day number can appear twice: 5
            // August is at (1, 3) and 5 September at (5, 6).
            if (call->args[0] >= left && call->args[0] < left + W && call->args[1] > top && call->args[1] < top + H)
                textColor = hex(call->color);
        }
        EXPECT_EQ(textColor, c.text);
        // The grid lines: the cell's left and top edges.
        EXPECT_EQ(pixel(*g, left, top + H / 2), "#CCCCCC");
    }
}

TEST_F(CalendarPaintTest, AViewTooSmallForItsRowsPaintsNoCellOverItsBars) {
    // At 40 high the bars leave no room, so (40 − T − D) / 6 is at most 0 and no day number is
    // drawn.
    auto g = paint(210, 40);
    EXPECT_LE(calendar->mCellHeight, 0);
    EXPECT_TRUE(drawn(*g, "DrawString", "26").empty());
    // The bar area keeps its grey, so no cell was painted over it.
    EXPECT_EQ(pixel(*g, calendar->mTitleHeight + 2, 3), "#CCCCCC");
}

// ---- The pointer ----

TEST_F(CalendarMouseTest, TheHoverHighlightsTheDayOrRunUnderThePointer) {
    // Each mode's steps, in order, end with the pointer leaving the view, which drops every highlight.
    struct Step {
        const char* what;
        int64_t x, y;
        std::vector<Cell> highlighted;
    };
    // A run of seven that starts on a Thursday goes on into the next row: columns 4 to 6, then 0
    // to 3.
    const std::vector<Cell> week = {{1, 4}, {1, 5}, {1, 6}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    struct Mode {
        bool single;
        std::vector<Step> steps;
    } modes[] = {
        {false,
         {
             {"a day", xOf({1, 4}), yOf({1, 4}), {{1, 4}}},
             {"the next day", xOf({1, 5}), yOf({1, 5}), {{1, 5}}},
             {"right of the grid clears it", 209, yOf({1, 5}), {}},
             {"and coming back puts it up again", xOf({1, 5}), yOf({1, 5}), {{1, 5}}},
             {"the title bar drops it", 100, 5, {}},
             {"back on a day", xOf({4, 0}), yOf({4, 0}), {{4, 0}}},
         }},
        {true,
         {
             {"a run of 7 from Thursday to Wednesday", xOf({1, 4}), yOf({1, 4}), week},
             {"right of the grid keeps the run", 209, yOf({1, 5}), week},
             {"the day bar drops the run", 100, 30, {}},
             {"a run stops at the grid's end", xOf({4, 5}), yOf({4, 5}), {{4, 5}, {4, 6}}},
         }},
    };
    for (const Mode& mode : modes) {
        calendar->SingleSelection = mode.single;
        // With seven, a hover or click in single-selection mode covers a week-long run.
        calendar->SingleSelectionCount = 7;
        for (const Step& step : mode.steps) {
            SCOPED_TRACE(step.what);
            move(step.x, step.y);
            EXPECT_EQ(calendar->highlightedCells(), step.highlighted);
        }
        // Leaving the view drops every highlight in both modes.
        calendar->DoMouseExit();
        EXPECT_TRUE(calendar->highlightedCells().empty());
    }

    // An inactive calendar does not highlight on hover.
    calendar->setActive(false);
    move(xOf({1, 4}), yOf({1, 4}));
    EXPECT_TRUE(calendar->highlightedCells().empty());
}

TEST_F(CalendarMouseTest, AReleaseAfterADayPressCommitsThenFiresTheAction) {
    struct Case {
        const char* what;
        Cell pressed;
        std::vector<std::pair<int64_t, int64_t>> dragsThenRelease;
        bool single = false;
        bool arbitraryWithCommand = false;
        bool inactive = false;
        // In March 2015 the 1st falls on a Sunday, so 3 March is (0, 2) and (1, 4) is 12 March.
        std::vector<Cell> selected;  // 3 March, (0, 2), was selected before
    } cases[] = {
        {"a click", {1, 4}, {}, false, false, false, {{1, 4}}},
        {"a drag forwards",
         {1, 4},
         {{xOf({2, 1}), yOf({2, 1})}},
         false,
         false,
         false,
         {{1, 4}, {1, 5}, {1, 6}, {2, 0}, {2, 1}}},
        {"a drag backwards",
         {2, 1},
         {{xOf({1, 6}), yOf({1, 6})}, {xOf({1, 4}), yOf({1, 4})}},
         false,
         false,
         false,
         {{1, 4}, {1, 5}, {1, 6}, {2, 0}, {2, 1}}},
        {"dragged out and released over the title bar",
         {1, 4},
         {{xOf({2, 1}), yOf({2, 1})}, {100, 5}},
         false,
         false,
         false,
         {{1, 4}}},
        {"a click in single-selection mode takes the run",
         {1, 4},
         {},
         true,
         false,
         false,
         {{1, 4}, {1, 5}, {1, 6}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"a Command drag adds the span",
         {1, 4},
         {{xOf({1, 6}), yOf({1, 6})}},
         false,
         true,
         false,
         {{0, 2}, {1, 4}, {1, 5}, {1, 6}}},
        {"a click in an inactive window (no hover) takes the pressed day", {1, 4}, {}, false, false, true, {{1, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp();
        calendar->setSelectedDate(Date(2015, 3, 3));
        calendar->SingleSelection = c.single;
        calendar->SingleSelectionCount = 7;
        // ArbitrarySelectionMode is on only in the Command case, so it alone keeps 3 March while
        // adding the span.
        calendar->ArbitrarySelectionMode = c.arbitraryWithCommand;
        setCommandKey(c.arbitraryWithCommand);
        calendar->setActive(!c.inactive);
        press(xOf(c.pressed), yOf(c.pressed), c.dragsThenRelease);
        // A backward drag gives the same span as a forward one, and a release over the title bar
        // keeps only the pressed day.
        EXPECT_EQ(calendar->selectedCells(), c.selected);
        EXPECT_EQ(calendar->GetSelectionRunLength(), int64_t(c.selected.size()));
        EXPECT_TRUE(calendar->highlightedCells().empty());
        // On every commit the calendar's change event comes before the action.
        EXPECT_EQ(calendar->events, (std::vector<std::string>{"Changed", "actn"}));
        // The run date is the first day selected: 12 March, except when Command keeps the earlier
        // 3 March.
        EXPECT_EQ(calendar->GetSelectionRunDate().sqlDate(), c.arbitraryWithCommand ? "2015-03-03" : "2015-03-12");
    }
}

TEST_F(CalendarMouseTest, ACommandClickTogglesOneDayWithoutEvents) {
    calendar->ArbitrarySelectionMode = true;
    calendar->setSelectedDate(Date(2015, 3, 3));
    setCommandKey(true);
    // A Command click with ArbitrarySelectionMode adds just the one day to the selection and
    // leaves no highlight.
    click({1, 4});
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{0, 2}, {1, 4}}));
    EXPECT_TRUE(calendar->SelectedDatesFound(Date(2015, 3, 12)));
    EXPECT_TRUE(calendar->highlightedCells().empty());
    move(xOf({1, 5}), yOf({1, 5}));
    // A second Command click on the same day takes it off again, with the pointer last moved to
    // another cell.
    click({1, 4});
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{0, 2}}));
    EXPECT_FALSE(calendar->SelectedDatesFound(Date(2015, 3, 12)));
    // Toggling logs no change or action event.
    EXPECT_TRUE(calendar->events.empty());
}

TEST_F(CalendarMouseTest, TheNavigationSquaresStepTheMonthOnRelease) {
    struct Case {
        const char* what;
        int64_t month, year;
        int64_t pressX, pressY, releaseX, releaseY;
        int64_t shownMonth, shownYear;
        std::vector<std::string> events;
    } cases[] = {
        {"next after December", 12, 2015, 200, 10, 200, 10, 1, 2016, {"MonthChanged"}},
        {"previous before January", 1, 2015, 5, 10, 5, 10, 12, 2014, {"MonthChanged"}},
        {"the release decides", 6, 2015, 5, 10, 205, 10, 7, 2015, {"MonthChanged"}},
        {"released beside the squares", 6, 2015, 5, 10, 100, 10, 6, 2015, {}},
        {"released on the days", 6, 2015, 5, 10, 5, 60, 6, 2015, {}},
        {"pressed on the label, released on a square", 6, 2015, 100, 10, 205, 10, 7, 2015, {"MonthChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp();
        calendar->setSelectedDate(Date(2015, 7, 14));
        calendar->ShowMonth(c.month, c.year);
        // A press in the title bar is taken even though nothing happens until the release.
        EXPECT_EQ(calendar->DoMouseDown(c.pressX, c.pressY), true);
        calendar->DoMouseUp(c.releaseX, c.releaseY);
        EXPECT_EQ(calendar->GetMonth(), c.shownMonth);
        EXPECT_EQ(calendar->GetYear(), c.shownYear);
        EXPECT_EQ(calendar->events, c.events);
        EXPECT_EQ(calendar->GetSelectionRunLength(), 1);
        // The 14 July selection stays a run of one, and it shows as a cell only while July is on
        // screen.
        EXPECT_EQ(calendar->selectedCells().size(), c.shownMonth == 7 ? 1u : 0u);
    }
}

TEST_F(CalendarMouseTest, ClicksOnTheBarsAfterADayClickCommitNothing) {
    click({1, 4});
    ASSERT_EQ(calendar->events, (std::vector<std::string>{"Changed", "actn"}));
    // A press on the title bar (y 5) and on the day bar (y 30) is taken but commits nothing.
    for (const auto& [x, y] : std::vector<std::pair<int64_t, int64_t>>{{100, 5}, {100, 30}}) {
        move(x, y);
        EXPECT_TRUE(calendar->DoMouseDown(x, y));
        calendar->DoMouseUp(x, y);
    }
    // Below the last row no cell takes the press.
    EXPECT_FALSE(calendar->DoMouseDown(xOf({1, 4}), 140));
    EXPECT_EQ(calendar->events, (std::vector<std::string>{"Changed", "actn"}));
    EXPECT_EQ(calendar->selectedCells(), (std::vector<Cell>{{1, 4}}));
}
