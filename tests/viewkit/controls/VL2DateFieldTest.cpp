// Covers: viewkit/controls/VL2DateField.cpp, viewkit/controls/VL2CalendarPopupViewController.cpp.
#include "viewkit/controls/VL2DateField.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocaleDates.h"
#include "platform/Text.h"
#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"
#include "viewkit/controls/VL2CalendarPopupViewController.h"
#include "viewkit/views/VL2OverlayView.h"

using namespace controlstest;
using platform::Date;

namespace {

// "YYYY-MM-DD HH:MM:SS" of a parsed date, "none" for none.
std::string dateText(const std::optional<Date>& date) { return date ? date->sqlDateTime() : "none"; }

// Today is Friday 10 April 2015, 09:30:15 (April has 30 days). A date field at (10, 10) logs its 'chgd' and 'lfcs'
// with the text it has then; a plain field below takes the focus away.
class DateFields : public ControlsTest {
protected:
    DateFields() {
        field->Move(10, 10, /*refresh=*/false);
        field->Attach(window);
        // The logger records the field's text at the moment of each event. This lets the
        // focus-loss test see the text after it has been rewritten.
        logEvents(field, {VL2TextField::ChangedEvent, VL2View::LostFocusEvent}, [this] { return field->Text(); });
        // The plain field gets a frame below the date field, so Tab from the date field lands on
        // it.
        other->setFrame(Rect(10, 200, 100, 20));
        other->Attach(window);
    }

    // Fixing the clock makes lone day numbers and month/day pairs resolve in April 2015 and keep
    // the time 09:30:15.
    platform::ScopedNow today{Date(2015, 4, 10, 9, 30, 15)};
    std::shared_ptr<VL2DateField> field = platform::make<VL2DateField>();
    std::shared_ptr<VL2TextField> other = platform::make<VL2TextField>();
};

}  // namespace

TEST_F(DateFields, ReadsDayNumbersMonthDayPairsAndTheLocalesDates) {
    struct Case {
        const char* locale;
        std::string text, date;
    };
    // A lone day number takes the current month, year and time, and 31 carries to 1 May. A
    // month/day pair keeps the time too, and 2/29 rolls to 1 March because 2015 has no 29
    // February. A full date is read in the locale's own order and gets midnight. For example,
    // 1/2/2024 is 2 January in en_US and 1 February in de_DE.
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "5", "2015-04-05 09:30:15"},
        {"en_US.UTF-8", "30", "2015-04-30 09:30:15"},
        {"en_US.UTF-8", "31", "2015-05-01 09:30:15"},  // carries: April has 30 days
        {"en_US.UTF-8", "12.7", "2015-04-12 09:30:15"},
        {"en_US.UTF-8", "0", "none"},
        {"en_US.UTF-8", "32", "none"},
        {"en_US.UTF-8", "-3", "none"},
        {"en_US.UTF-8", "12/25", "2015-12-25 09:30:15"},
        {"en_US.UTF-8", "2/29", "2015-03-01 09:30:15"},
        {"en_US.UTF-8", "2/5", "2015-02-05 09:30:15"},
        {"en_US.UTF-8", "13/5", "none"},
        {"en_US.UTF-8", "0/5", "none"},
        {"en_US.UTF-8", "3/", "none"},
        {"en_US.UTF-8", "/5", "none"},
        {"en_US.UTF-8", "1/2/2024", "2024-01-02 00:00:00"},
        {"en_US.UTF-8", "", "none"},
        {"en_US.UTF-8", "abc", "none"},
        {"de_DE.UTF-8", "5", "2015-04-05 09:30:15"},
        {"de_DE.UTF-8", "12/25", "2015-12-25 09:30:15"},  // the month first in every locale
        {"de_DE.UTF-8", "1/2/2024", "2024-02-01 00:00:00"},
        {"de_DE.UTF-8", "24.12.2015", "2015-12-24 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        auto locale = platform::Locale::named(c.locale);
        ASSERT_TRUE(locale);
        // The locale applies only for the duration of this case.
        platform::ScopedLocale scoped(locale);
        field->setText(c.text);
        EXPECT_EQ(dateText(field->dateValue()), c.date);
        // Reading the date leaves the typed text unchanged.
        EXPECT_EQ(field->Text(), c.text);
    }
}

TEST_F(DateFields, ADayNumberLaterInTheMonthDoesNotMoveAMonthDayPair) {
    // Today is the 31st, and the pair still resolves to 5 February, with no carry from today's day
    // into the pair.
    platform::ScopedNow endOfJanuary(Date(2015, 1, 31, 12, 0, 0));
    field->setText("2/5");
    EXPECT_EQ(dateText(field->dateValue()), "2015-02-05 12:00:00");
}

TEST_F(DateFields, PlusEqualsAndMinusStepTheDayAndAreNotTyped) {
    struct Case {
        std::string text, key, after;
        int beeps;
    };
    // "+" and "=" step a day forward and "-" a day back, across month and year ends and into a
    // leap day. The result is written in short date form. Empty or unreadable text beeps once and
    // stays as it was.
    const std::vector<Case> cases = {
        {"12/31", "+", "01/01/2016", 0}, {"12/31/2015", "=", "01/01/2016", 0}, {"3/1/2016", "-", "02/29/2016", 0},
        {"5", "+", "04/06/2015", 0},     {"1/1", "-", "12/31/2014", 0},        {"", "+", "", 1},
        {"abc", "-", "abc", 1},
    };
    field->ChangeFocus(VL2Surface::TakeFocus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.key);
        field->setText(c.text);
        events.clear();
        const int beeps = services().beepCount();
        // The key counts as handled even when it only beeps. No chgd event fires.
        EXPECT_TRUE(field->TextField->DoKeyDown(c.key));
        EXPECT_EQ(field->Text(), c.after);
        EXPECT_EQ(services().beepCount() - beeps, c.beeps);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(DateFields, WritesAndReadsItsDateAsAShortDate) {
    // The time of day is dropped from the text, and the value read back is the same day.
    field->setDateValue(Date(2015, 10, 30, 8, 0, 0));
    EXPECT_EQ(field->Text(), "10/30/2015");
    EXPECT_TRUE(field->dateValue()->sameDay(Date(2015, 10, 30)));
    field->setDateValue(std::nullopt);
    EXPECT_EQ(field->Text(), "");
    // MeasuringText stays this sample date even when the field is empty.
    EXPECT_EQ(field->MeasuringText(), "10/30/2000");
    // Setting the date in code fires no chgd event.
    EXPECT_TRUE(events.empty());
}

TEST_F(DateFields, LosingTheFocusRewritesADateBeforeTheFieldReportsIt) {
    struct Case {
        std::string typed, after;
    };
    for (const Case& c : {Case{"7", "04/07/2015"}, Case{"abc", "abc"}}) {
        SCOPED_TRACE(c.typed);
        field->setText("");
        field->ChangeFocus(VL2Surface::TakeFocus);
        for (char ch : c.typed) field->TextField->DoKeyDown(std::string(1, ch));
        events.clear();
        headless->pressKey(platform::keysym::kTab);
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(field->Text(), c.after);
        // The lfcs log holds "04/07/2015", which proves the text is rewritten before the event is
        // reported. Unreadable text is left as typed.
        EXPECT_EQ(events, std::vector<std::string>{"lfcs " + c.after});
    }
}

TEST_F(DateFields, TheAccessoryOpensTheCalendarOnTheFieldsDateAndAChosenDayIsWritten) {
    struct Case {
        std::string text;
        int month;
        std::string selected;
        Date chosen;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"", 4, "2015-04-10", Date(2015, 4, 22), "04/22/2015"},
        {"3/15", 3, "2015-03-15", Date(2015, 3, 3), "03/03/2015"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field->setText(c.text);
        events.clear();
        const Rect accessory = *field->rightAccessoryView->bounds(VL2View::WindowSpace);
        headless->click(static_cast<int>(accessory.Left + 5), static_cast<int>(accessory.Top + 5));

        // The overlay is kept so the test can check after the choice that it has left the window.
        auto overlay = field->datePopover;
        ASSERT_TRUE(overlay);
        EXPECT_EQ(field->datePopover->mSurface(), std::static_pointer_cast<VL2Surface>(window));
        auto popup = std::dynamic_pointer_cast<VL2CalendarPopupViewController>(field->datePopover->viewController());
        ASSERT_TRUE(popup);
        auto calendar = popup->calendarView;
        EXPECT_EQ(calendar->GetMonth(), c.month);
        // An empty field opens on today. "3/15" opens March with the 15th selected.
        EXPECT_EQ(popup->selectedDate()->sqlDate(), c.selected);
        const Rect shown = *calendar->bounds(VL2View::WindowSpace);
        // The calendar is 210 x 210, hung below the accessory's left edge. It is not shown as a
        // popup menu.
        EXPECT_EQ(rectText(shown), rectText(Rect(accessory.Left, accessory.Bottom(), 210, 210)));
        EXPECT_TRUE(desktop.headlessPopupMenus().shown().empty());

        // Click the middle of the chosen day's cell.
        headless->paint();
        std::optional<platform::Point> target;
        // Finds a point whose cell is the same as the cell 8 units right and down, and which holds
        // the chosen day. The click at +4, +4 then lands inside that cell. Matching by date finds
        // the right cell even if days of other months appear in the grid.
        for (int64_t y = 0; y < 210 && !target; ++y) {
            for (int64_t x = 0; x < 210 && !target; ++x) {
                auto cell = calendar->FindCellAtPoint(x, y);
                auto inside = calendar->FindCellAtPoint(x + 8, y + 8);
                if (cell && inside && inside->X == cell->X && inside->Y == cell->Y &&
                    calendar->FindDateForCell(cell).sameDay(c.chosen)) {
                    target = platform::Point{double(x + 4), double(y + 4)};
                }
            }
        }
        ASSERT_TRUE(target);
        headless->click(static_cast<int>(shown.Left + target->X), static_cast<int>(shown.Top + target->Y));

        EXPECT_EQ(field->Text(), c.after);
        // Choosing a day closes the popover. The field drops it, and the overlay no longer has a
        // surface.
        EXPECT_FALSE(field->datePopover);
        EXPECT_EQ(overlay->mSurface(), nullptr);
        EXPECT_TRUE(events.empty());
    }
}
