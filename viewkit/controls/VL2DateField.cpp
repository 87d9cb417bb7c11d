/*
 * Parses, steps and writes the date that a date-field combo holds as text, sizes the field to the
 * locale's widest short date, and opens and answers the calendar popup. Every reading goes through
 * dateValue, which parses the current text again. Stepping, focus loss and the popup's choice
 * write a short date back through the text field. The popup's choice arrives either by a direct
 * call or as a message resolved by findAction.
 */
#include "viewkit/controls/VL2DateField.h"

#include <cmath>
#include <string>

#include "platform/LocaleDates.h"
#include "platform/NumberParse.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/controls/VL2CalendarPopupViewController.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2OverlayView.h"

namespace {

using platform::Date;
using platform::Variant;
using platform::VariantArray;

// A text's number as a whole number, truncated toward zero (0 for a text that does not start with one).
double truncatedNumber(std::string_view text) { return std::trunc(platform::parseLeadingNumber(text)); }

// Beeps only when an application is current; with none, stepping an unparsable text does nothing
// at all.
void beep() {
    if (platform::PlatformApplication::hasCurrent()) platform::PlatformApplication::current().services().beep();
}

}  // namespace

void VL2DateField::Created() {
    setViewDelegate(selfAs<VL2DateField>());
    auto self = selfAs<VL2Object>();
    TextField->addKeyTarget(self, "+", IncrementDateMethod);
    TextField->addKeyTarget(self, "=", IncrementDateMethod);
    TextField->addKeyTarget(self, "-", DecrementDateMethod);
    TextField->MeasuringText = platform::shortDateText(Date(2000, 10, 30));
}

// ---- Width ----

std::string VL2DateField::widestShortDateText(const std::shared_ptr<VL2Font>& font) {
    VL2Graphics g;
    g.setFont(font);
    std::string widest;
    int64_t widestWidth = -1;
    Date widestDate;
    auto measure = [&](const Date& date) {
        std::string text = platform::shortDateText(date);
        const int64_t width = g.StringWidth(text);
        if (width <= widestWidth) return;
        widestWidth = width;
        widest = std::move(text);
        widestDate = date;
    };
    // 2028 is a leap year, so 29 February is measured too; the loop ends once a day's carry moves
    // the date into 2029.
    for (Date date(2028, 1, 1, 12, 0, 0); date.year() == 2028; date.setDay(date.day() + 1)) measure(date);
    const int month = widestDate.month(), day = widestDate.day();
    // The widest date's month and day are then measured in each year from 2000 to 2099, so the
    // year's digits are weighed as well.
    for (int year = 2000; year < 2100; ++year) {
        // A day that a year lacks, such as 29 February 2001, carries into March, so the month
        // check skips it.
        if (Date(year, month, day, 12, 0, 0).month() == month) measure(Date(year, month, day, 12, 0, 0));
    }
    return widest;
}

void VL2DateField::fitShortDates() {
    TextField->MeasuringText = widestShortDateText(Vorlen2Theme::CurrentTheme()->ControlFont);
    // What the field spends beside its text field's text area: the calendar button and the margins.
    const double needed = TextField->IntrinsicSize().Width + (Width() - TextField->Width());
    if (needed > Width()) Resize(static_cast<int64_t>(std::ceil(needed)), Height(), /*refresh=*/false);
}

// ---- The date in the text ----

std::optional<Date> VL2DateField::dateValue() const {
    const std::string& text = Text();
    // Only a text that is wholly a number takes this path: "15.7" becomes day 15 of the current
    // month at the current time.
    if (auto number = platform::parseNumberStrict(text)) {
        const double day = std::trunc(*number);
        if (day >= 1 && day <= 31) {
            Date date = Date::now();
            date.setDay(static_cast<int>(day));
            return date;
        }
    }
    const size_t slash = text.find('/');
    // Exactly one slash is required; "1/2/2024" goes on to the locale parser.
    if (slash != std::string::npos && text.find('/', slash + 1) == std::string::npos) {
        const double month = truncatedNumber(std::string_view(text).substr(0, slash));
        const double day = truncatedNumber(std::string_view(text).substr(slash + 1));
        // Out-of-range parts fall through to the locale parser rather than giving no date; "4/31"
        // passes and becomes 1 May once the day carries.
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            // From the first of the month, so today's day cannot carry the month before the day is set.
            const Date now = Date::now();
            Date date(now.year(), static_cast<int>(month), 1, now.hour(), now.minute(), now.second());
            date.setDay(static_cast<int>(day));
            return date;
        }
    }
    return platform::parseLocaleDate(text);
}

void VL2DateField::setDateValue(const std::optional<Date>& date) {
    setText(date ? platform::shortDateText(*date) : std::string());
}

void VL2DateField::stepDate(int days) {
    std::optional<Date> date = dateValue();
    if (!date) {
        beep();
        return;
    }
    // A day past the month's end carries over, so 31 January stepped forward becomes 1 February.
    date->setDay(date->day() + days);
    TextField->setText(platform::shortDateText(*date));
}

void VL2DateField::incrementDate() { stepDate(1); }

void VL2DateField::decrementDate() { stepDate(-1); }

void VL2DateField::textFieldDidLoseFocus(const std::shared_ptr<VL2TextField>& field) {
    // Rewriting before the base call lets listeners of 'lfcs' see the short-date text; an
    // unparsable text is left as typed.
    if (std::optional<Date> date = dateValue()) setText(platform::shortDateText(*date));
    VL2ComboField::textFieldDidLoseFocus(field);
}

// ---- The calendar popup ----

bool VL2DateField::comboFieldActionForRightAccessoryView(VL2ComboField&, const std::shared_ptr<VL2View>& view) {
    auto popup = platform::make<VL2CalendarPopupViewController>();
    popup->setPickerDelegate(selfAs<VL2Object>());
    popup->setSelectedDate(dateValue().value_or(Date::now()));
    // Each press makes a new popup and overlay and replaces the one recorded here.
    datePopover = platform::make<VL2OverlayView>();
    datePopover->presentMenuViewControllerFromView(popup, view);
    // True stops the combo from showing its suggestion menu.
    return true;
}

void VL2DateField::calendarPickerDidChooseDate(const std::shared_ptr<VL2CalendarPopupViewController>&,
                                               const Date& date) {
    setText(platform::shortDateText(date));
    if (!datePopover) return;
    datePopover->dismissModalViewController();
    // Clearing the record after dismissing makes any later choice skip the dismissal.
    datePopover = nullptr;
}

VL2Action VL2DateField::findAction(const std::string& name) {
    // Built once and shared by every field; bind ties an entry to this field, and names it does
    // not hold go to the combo's table.
    static const VL2ActionTable<VL2DateField> table{
        {VL2CalendarPopupViewController::ChooseDateMessage,
         [](VL2DateField& self, const VariantArray& args) {
             // A first argument that is missing or not a calendar popup gives a null popup, which
             // calendarPickerDidChooseDate does not read.
             auto popup = args.empty() ? nullptr
                                       : std::dynamic_pointer_cast<VL2CalendarPopupViewController>(
                                             Vorlen2Engine::VL2ObjectFromVariant(args[0]));
             if (args.size() < 2 || !args[1].isDate()) {
                 throw platform::TypeMismatchException("The chosen date is missing or not a date.");
             }
             self.calendarPickerDidChooseDate(popup, args[1].toDate());
             return Variant();
         }},
        {IncrementDateMethod,
         [](VL2DateField& self, const VariantArray&) {
             self.incrementDate();
             return Variant();
         }},
        {DecrementDateMethod,
         [](VL2DateField& self, const VariantArray&) {
             self.decrementDate();
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    return VL2ComboField::findAction(name);
}
