#pragma once

// VL2DateField: a combo field for one date. The user types a date in a short form, steps it a day with "+", "="
// and "-", or picks it in the calendar popup that the accessory button opens below itself. The text is the only
// state: every reading parses it again.
//
// Rules:
// - The parser (dateValue): a number from 1 to 31 (truncated) is that day of the current month; "m/d" with m from
//   1 to 12 and d from 1 to 31 (each read as a leading number, truncated; month first in every locale) is that day
//   of the current year; both keep the current time of day and let a day past the month's end carry into the next
//   month ("31" in April is 1 May). Anything else goes to the locale's date parser; what it refuses is no date.
// - Dates the field writes are the locale's short date. Writing the text (dateValue, stepping, the popup's choice,
//   the rewrite on focus loss) raises no event and leaves the caret and selection to the text field's clamping.
// - Losing the focus rewrites a parsable text as a short date before the combo's 'lfcs' is raised.
// - The field is its own delegate: the accessory opens a new popup on the field's date (today when it holds none)
//   as an anchored menu over the window; a chosen day is written and the popup closed. A choice arriving with no
//   popup recorded still writes the day.
//
// Failures: stepping a text that holds no date only beeps. Nothing is reported for a text that is not a date.

#include <memory>
#include <optional>
#include <string>

#include "platform/Date.h"
#include "viewkit/controls/VL2ComboField.h"

class VL2CalendarPopupViewController;
class VL2Font;
class VL2OverlayView;

class VL2DateField : public VL2ComboField, public VL2ComboFieldDelegate {
public:
    // The steps of the keys "+", "=" and "-".
    static constexpr const char* IncrementDateMethod = "incrementDate";
    static constexpr const char* DecrementDateMethod = "decrementDate";

    // The date the text holds (the parser above); the text is not changed.
    std::optional<platform::Date> dateValue() const;
    // No date empties the text; a date writes its short date. No event.
    void setDateValue(const std::optional<platform::Date>& date);
    // The parsed date a day later or earlier, written back; a beep when the text holds no date.
    virtual void incrementDate();
    virtual void decrementDate();
    // The locale's widest short date in the font: every day of a leap year is measured, then the widest one's
    // month and day in every year from 2000 to 2099.
    static std::string widestShortDateText(const std::shared_ptr<VL2Font>& font);
    // Widens the field, never narrowing it, so that the locale's widest short date in the control font fits the
    // text area before the calendar button; the text field then measures on that date.
    void fitShortDates();
    // Writes the chosen date and closes the popup the field opened.
    virtual void calendarPickerDidChooseDate(const std::shared_ptr<VL2CalendarPopupViewController>& popup,
                                             const platform::Date& date);
    // Opens the calendar popup below the accessory; always true.
    bool comboFieldActionForRightAccessoryView(VL2ComboField& combo, const std::shared_ptr<VL2View>& view) override;
    // Rewrites a parsable text as a short date, then raises the combo's 'lfcs'.
    void textFieldDidLoseFocus(const std::shared_ptr<VL2TextField>& field) override;

    // The overlay showing the popup: set at each press of the accessory, cleared when a day is chosen.
    std::shared_ptr<VL2OverlayView> datePopover;

protected:
    // Makes the field its own delegate, binds "+", "=" and "-" on its text field, and measures it on a short date
    // with two-digit month and day.
    void Created() override;
    // "calendarPickerDidChooseDate" (the popup, the date), "incrementDate" and "decrementDate", then the combo's.
    VL2Action findAction(const std::string& name) override;

private:
    void stepDate(int days);
};
