/*
 * Checks the bar that picks which dates the register shows: its scope, its label, the date range
 * it reports and its stepping buttons. A new bar carries a placeholder label until Setup reads the
 * fixed clock. Stepping moves one cursor date that all scopes share. A change of scope, a step or
 * a return to now each raise one ChangedEvent, which the fixture counts.
 */
#include "screens/register/PWKViewOptionsBar.h"

#include "platform/Date.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/VL2EventHandlerTable.h"

namespace registertest {
namespace {

using platform::Date;
using Storage::Account;

// A bar made on 15 March 2024, counting its 'chgd' events.
class BarTest : public RegisterTest {
protected:
    BarTest() {
        bar = platform::make<PWKViewOptionsBar>();
        bar->Resize(800, 30, /*refresh=*/false);
        // Counts each ChangedEvent the bar raises.
        bar->addTarget([this] { ++changes; }, PWKViewOptionsBar::ChangedEvent);
    }
    // What a click on the button raises.
    static void push(const std::shared_ptr<VL2PictureButtonView>& button) {
        // Raises the button's ActionEvent directly instead of clicking it.
        button->eventHandlerTable()->triggerEventHandler(VL2ButtonView::ActionEvent, button);
    }
    std::string label() const { return bar->showingLabel->Text(); }
    // The range as "from..to" SQL days, "all", "none" or "-" for no range.
    std::string range() const {
        // A null range means the scope has none. The special AllDates and NoDates ranges are
        // reported by name before any dates are read.
        auto range = bar->dateRange();
        if (!range) return "-";
        if (range->specialType == PWKDateRange::AllDates) return "all";
        if (range->specialType == PWKDateRange::NoDates) return "none";
        return range->fromDate->sqlDate() + ".." + range->toDate->sqlDate();
    }

    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    std::shared_ptr<PWKViewOptionsBar> bar;
    int changes = 0;
};

TEST_F(BarTest, NewBarShowsPlaceholderUntilSetup) {
    // Before Setup the label holds a fixed placeholder, not a date from the clock.
    EXPECT_EQ(label(), "Showing: November, 2010");
    EXPECT_EQ(bar->viewScope(), Account::CurrentMonth);
    EXPECT_EQ(bar->viewByMenu->text(), "Monthly");
    // Setting the scope the bar already has raises no change and leaves the placeholder.
    bar->setViewScope(Account::CurrentMonth);
    EXPECT_EQ(label(), "Showing: November, 2010");
    EXPECT_EQ(changes, 0);
    bar->Setup();
    // Setup takes the month from the clock: 15 March 2024 gives March 2024, days 1 to 31.
    EXPECT_EQ(label(), "March, 2024");
    EXPECT_EQ(range(), "2024-03-01..2024-03-31");
}

TEST_F(BarTest, EachScopeGivesItsLabelRangeAndButtons) {
    struct Case {
        int64_t scope;
        std::string label;
        std::string range;
        bool buttons;
        std::string nextHelp;
    };
    // The week scope has neither label nor range. Scope 9 keeps the month label and buttons but
    // gives no range. Only AllDates and NoDates hide the stepping buttons.
    const Case cases[] = {
        {Account::AllDates, "", "all", false, ""},
        {Account::NoDates, "", "none", false, ""},
        {Account::CurrentDay, "Friday, March 15, 2024", "2024-03-15..2024-03-15", true, "Show next day"},
        {Account::CurrentWeek, "", "-", true, "Show next week"},
        {Account::CurrentYear, "2024", "2024-01-01..2024-12-31", true, "Show next year"},
        {Account::CurrentMonth, "March, 2024", "2024-03-01..2024-03-31", true, "Show next month"},
        {9, "March, 2024", "-", true, "Show next month"},
    };
    int expectedChanges = 0;
    // Each case differs from the scope before it, and the first differs from the default
    // CurrentMonth, so each raises exactly one change.
    for (const auto& c : cases) {
        bar->setViewScope(c.scope);
        EXPECT_EQ(changes, ++expectedChanges) << c.scope;
        EXPECT_EQ(label(), c.label) << c.scope;
        EXPECT_EQ(range(), c.range) << c.scope;
        EXPECT_EQ(bar->nextButton->Visible(), c.buttons) << c.scope;
        EXPECT_EQ(bar->previousButton->Visible(), c.buttons) << c.scope;
        // AllDates and NoDates have no help text to check.
        if (!c.nextHelp.empty()) {
            EXPECT_EQ(bar->nextButton->HelpMessage, c.nextHelp) << c.scope;
        }
    }
}

// Stepping carries over month and year ends; a day the target month lacks becomes its last day.
TEST_F(BarTest, SteppingCrossesMonthAndYearEnds) {
    struct Case {
        int64_t scope;
        Date from;
        int direction;
        std::string label;
        std::string range;
    };
    // 31 January plus a month lands on 29 February 2024, a leap year. 31 March 2023 back a month
    // lands on 28 February.
    const Case cases[] = {
        {Account::CurrentMonth, Date(2024, 12, 10), 1, "January, 2025", "2025-01-01..2025-01-31"},
        {Account::CurrentMonth, Date(2025, 1, 10), -1, "December, 2024", "2024-12-01..2024-12-31"},
        {Account::CurrentMonth, Date(2024, 1, 31), 1, "February, 2024", "2024-02-01..2024-02-29"},
        {Account::CurrentMonth, Date(2023, 3, 31), -1, "February, 2023", "2023-02-01..2023-02-28"},
        {Account::CurrentDay, Date(2024, 12, 31), 1, "Wednesday, January 1, 2025", "2025-01-01..2025-01-01"},
        {Account::CurrentDay, Date(2024, 2, 28), 1, "Thursday, February 29, 2024", "2024-02-29..2024-02-29"},
        {Account::CurrentYear, Date(2024, 2, 29), 1, "2025", "2025-01-01..2025-12-31"},
    };
    for (const auto& c : cases) {
        // Each case runs under its own clock with a new bar, so the cursor starts at that case's
        // date.
        platform::ScopedNow then(c.from);
        bar = platform::make<PWKViewOptionsBar>();
        bar->setViewScope(c.scope);
        bar->Setup();
        // Steps once: forward for a positive direction, back otherwise.
        c.direction > 0 ? bar->moveNext() : bar->movePrevious();
        EXPECT_EQ(label(), c.label) << c.from.sqlDate();
        EXPECT_EQ(range(), c.range) << c.from.sqlDate();
    }
}

// The buttons send their messages to the bar: each moves and raises one 'chgd'; "now" returns to today. The
// cursor is shared by the scopes: the yearly view of a month stepped back to 2023 shows 2023.
TEST_F(BarTest, ButtonsMoveAndReportAndScopesShareTheCursor) {
    bar->Setup();
    // Twelve steps back from March 2024 reach March 2023, one change each.
    for (int i = 0; i < 12; ++i) push(bar->previousButton);
    EXPECT_EQ(label(), "March, 2023");
    EXPECT_EQ(changes, 12);
    // The switch to the yearly scope is the thirteenth change and shows the cursor's year.
    bar->setViewScope(Account::CurrentYear);
    EXPECT_EQ(label(), "2023");
    // Returning to now is the fourteenth change and goes back to 2024.
    push(bar->nowButton);
    EXPECT_EQ(label(), "2024");
    EXPECT_EQ(changes, 14);
}

TEST_F(BarTest, PopupChoiceSetsScopeByTag) {
    bar->Setup();
    // The menu row is chosen by its tag, and the action then reads the scope from the menu passed
    // as its sender.
    bar->viewByMenu->selectRowWithTag(platform::Variant(int64_t(Account::CurrentYear)));
    bar->performMethod(PWKViewOptionsBar::ChangeViewByTypeAction, {platform::Variant(bar->viewByMenu)});
    EXPECT_EQ(bar->viewScope(), Account::CurrentYear);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(bar->respondsToMethod(PWKViewOptionsBar::ChangeViewByTypeAction));
    // moveNext, though called directly in other tests, is not an answerable method name.
    EXPECT_FALSE(bar->respondsToMethod("moveNext"));
    // Month numbers start at 1: 9 is September and 13 is out of range.
    EXPECT_THROW(PWKViewOptionsBar::getMonthName(13), platform::OutOfBoundsException);
    EXPECT_EQ(PWKViewOptionsBar::getMonthName(9), "September");
}

}  // namespace
}  // namespace registertest
