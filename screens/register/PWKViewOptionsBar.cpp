/*
 * Drives the "Showing:" bar that picks which period of dates is in view. Created builds the
 * caption, the period label, three picture buttons and the view-by popup. The popup reaches
 * changeViewByType through findAction's table, and the buttons send messages that
 * Event_HandleMessage turns into moves. The shared state is the scope plus a cursor kept as
 * separate year, month, day and week fields. Every move rewrites the cursor, Setup redraws from
 * scope and cursor, dateRange reads both, and each user change ends with one ChangedEvent.
 */
#include "screens/register/PWKViewOptionsBar.h"

#include <algorithm>

#include "platform/LocaleDates.h"
#include "platform/NumberFormat.h"
#include "screens/PWKPictures.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/VL2EventHandlerTable.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

using platform::Variant;
using platform::VariantArray;
using Storage::Account;

namespace {

std::shared_ptr<VL2PictureButtonView> navigationButton(const std::shared_ptr<platform::Picture>& picture) {
    auto button = platform::make<VL2PictureButtonView>();
    button->Image = picture;
    button->AutoSize();
    return button;
}

}  // namespace

void PWKViewOptionsBar::Created() {
    Arrangement->Orientation = VL2ViewArrangement::Horizontal;
    Arrangement->Padding = 10;
    Arrangement->Spacing = 5;
    Arrangement->VerticalAlignment = VL2ViewArrangement::AlignCenter;
    // Seeds the cursor with today, so dateRange already covers the current month before any
    // redraw; the label keeps its placeholder text until Setup runs.
    setCursor(platform::Date::now());
    // Kept equal to the popup row selected below (Monthly), so the bar and the menu agree before
    // the user chooses anything.
    activeViewScope = Account::CurrentMonth;

    auto theme = Vorlen2Theme::CurrentTheme();
    const platform::Color textColor = theme->StandardTextColor(theme->SecondaryBarColor);
    auto self = selfAs<PWKViewOptionsBar>();
    TitleLabel = VL2StaticTextView::Title("Title", /*dynamicSize=*/true);
    TitleLabel->FontSizeOffset = 2;
    TitleLabel->AutoSize();
    TitleLabel->Pinning->MakeFlexibleWidth();
    TitleLabel->TextColor = textColor;
    TitleLabel->Attach(self);
    showingLabel = VL2StaticTextView::Label("Showing: November, 2010", /*dynamicSize=*/true);
    showingLabel->TextColor = textColor;
    showingLabel->Attach(self);

    previousButton = navigationButton(prevNavPic());
    // Each button targets the bar itself with its own message category, which Event_HandleMessage
    // maps to a move.
    previousButton->addTarget(self, VL2ButtonView::ActionEvent, PreviousMessage, 0);
    previousButton->Attach(self);
    nowButton = navigationButton(currentNavPic());
    nowButton->addTarget(self, VL2ButtonView::ActionEvent, NowMessage, 0);
    nowButton->Attach(self);
    nextButton = navigationButton(nextNavPic());
    nextButton->addTarget(self, VL2ButtonView::ActionEvent, NextMessage, 0);
    nextButton->Attach(self);

    viewByMenu = platform::make<VL2PopupMenuView>();
    // Row tags are scope values wrapped as int64 Variants: changeViewByType reads them back with
    // toInt64, and setViewScope selects rows by the same tag. No row carries the week scope.
    viewByMenu->AddRow("All", Variant(int64_t(Account::AllDates)));
    viewByMenu->AddRow("None", Variant(int64_t(Account::NoDates)));
    viewByMenu->AddRow("Daily", Variant(int64_t(Account::CurrentDay)));
    viewByMenu->AddRow("Monthly", Variant(int64_t(Account::CurrentMonth)));
    viewByMenu->AddRow("Yearly", Variant(int64_t(Account::CurrentYear)));
    viewByMenu->selectRowWithTag(Variant(int64_t(Account::CurrentMonth)));
    viewByMenu->AutoSize();
    // The popup invokes the action by name on the bar; the handler in findAction expects the popup
    // as argument 0.
    viewByMenu->addTarget(Variant(std::static_pointer_cast<platform::Object>(self)), VL2PopupMenuView::MenuActionEvent,
                          ChangeViewByTypeAction);
    viewByMenu->Attach(self);
}

void PWKViewOptionsBar::setViewScope(int64_t value) {
    // Choosing the current scope again returns here: no row selection, no redraw and no
    // ChangedEvent.
    if (value == activeViewScope) return;
    activeViewScope = value;
    viewByMenu->selectRowWithTag(Variant(value));
    // Redraws before ChangedEvent fires, so handlers already see the bar in the new scope.
    Setup();
    EventHandlerTable->triggerEventHandler(ChangedEvent, selfAs<VL2Object>());
}

void PWKViewOptionsBar::Setup() {
    struct Texts {
        const char* next;
        const char* previous;
        const char* now;
    };
    // Only scopes that show the buttons set help texts; All and None hide the buttons and leave
    // the old help in place.
    auto setHelp = [this](const Texts& texts) {
        nextButton->HelpMessage = texts.next;
        previousButton->HelpMessage = texts.previous;
        nowButton->HelpMessage = texts.now;
    };
    bool buttonsShown = true;
    switch (activeViewScope) {
        case Account::AllDates:
        case Account::NoDates:
            showingLabel->setText("");
            buttonsShown = false;
            break;
        case Account::CurrentDay:
            showingLabel->setText(platform::longDateText(cursor()));
            setHelp({"Show next day", "Show previous day", "Show today"});
            break;
        case Account::CurrentWeek:
            showingLabel->setText("");
            setHelp({"Show next week", "Show previous week", "Show this week"});
            break;
        case Account::CurrentMonth:
            // With monthValue 3 and yearValue 2024 the label reads "March, 2024"; getMonthName
            // throws if monthValue leaves 1 to 12.
            showingLabel->setText(getMonthName(monthValue) + ", " + platform::formatNumber(yearValue, "#"));
            setHelp({"Show next month", "Show previous month", "Show this month"});
            break;
        case Account::CurrentYear:
            showingLabel->setText(platform::formatNumber(yearValue, "#"));
            setHelp({"Show next year", "Show previous year", "Show this year"});
            break;
        default:
            break;
    }
    previousButton->setVisible(buttonsShown);
    nowButton->setVisible(buttonsShown);
    nextButton->setVisible(buttonsShown);
    // Hiding buttons or changing the label changes the row, so it is laid out again at the end of
    // every Setup.
    LayoutSubviews();
}

// Both ends come from the cursor fields. A day scope is the single cursor date, a month runs from
// day 1 to daysInMonth (month 4 gives 1 to 30), and a year runs from 1 January to 31 December.
std::shared_ptr<PWKDateRange> PWKViewOptionsBar::dateRange() const {
    const int year = int(yearValue);
    const int month = int(monthValue);
    switch (activeViewScope) {
        case Account::AllDates:
            return PWKDateRange::dateRangeWithSpecialType(PWKDateRange::AllDates);
        case Account::NoDates:
            return PWKDateRange::dateRangeWithSpecialType(PWKDateRange::NoDates);
        case Account::CurrentDay:
            return PWKDateRange::dateRangeFromTo(cursor(), cursor());
        case Account::CurrentMonth:
            return PWKDateRange::dateRangeFromTo(platform::Date(year, month, 1),
                                                 platform::Date(year, month, platform::Date::daysInMonth(year, month)));
        case Account::CurrentYear:
            return PWKDateRange::dateRangeFromTo(platform::Date(year, 1, 1), platform::Date(year, 12, 31));
        default:
            // The week scope also ends here, so callers get null for it.
            return nullptr;
    }
}

// All and None keep their cursor, but Setup still refreshes the label and buttons.
void PWKViewOptionsBar::moveCurrent() {
    switch (activeViewScope) {
        case Account::CurrentDay:
        case Account::CurrentWeek:
        case Account::CurrentMonth:
        case Account::CurrentYear:
            setCursor(platform::Date::now());
            break;
        default:
            break;
    }
    Setup();
}

void PWKViewOptionsBar::moveNext() {
    step(1);
    Setup();
}

void PWKViewOptionsBar::movePrevious() {
    step(-1);
    Setup();
}

// Callers pass +1 or -1. The day scope moves the full date and returns; the month and year scopes
// only adjust the fields and rebuild the date at the end.
void PWKViewOptionsBar::step(int64_t direction) {
    int year = int(yearValue);
    int month = int(monthValue);
    switch (activeViewScope) {
        case Account::CurrentDay:
            setCursor(cursor().addingDays(direction));
            return;
        case Account::CurrentMonth:
            month += int(direction);
            // Wraps across years: month 12 plus 1 becomes month 1 of the next year, and month 1
            // minus 1 becomes month 12 of the year before.
            if (month > 12) month = 1, ++year;
            if (month < 1) month = 12, --year;
            break;
        case Account::CurrentYear:
            year += int(direction);
            break;
        default:
            return;
    }
    // Clamps the kept day to the target month's length, so day 31 moved into a 30-day month lands
    // on day 30. Because dayValue is overwritten, later steps start from day 30.
    setCursor(platform::Date(year, month, std::min(int(dayValue), platform::Date::daysInMonth(year, month))));
}

void PWKViewOptionsBar::changeViewByType(const std::shared_ptr<VL2PopupMenuView>& popup) {
    // Throws through platform::require when no popup arrived.
    setViewScope(platform::require(popup, "No view-by popup was given.")->selectedTag().toInt64());
}

std::string PWKViewOptionsBar::getMonthName(int64_t month) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        throw platform::OutOfBoundsException("There is no month " + std::to_string(month) + ".");
    return names[month - 1];
}

platform::Date PWKViewOptionsBar::cursor() const {
    return platform::Date(int(yearValue), int(monthValue), int(dayValue));
}

void PWKViewOptionsBar::setCursor(const platform::Date& date) {
    yearValue = date.year();
    monthValue = date.month();
    dayValue = date.day();
    // Counts weeks in blocks of seven from the year's first day: days 1 to 7 are week 1, and day
    // 15 gives 14 / 7 + 1 = 3.
    weekValue = (date.dayOfYear() - 1) / 7 + 1;
}

VL2Action PWKViewOptionsBar::findAction(const std::string& name) {
    static const VL2ActionTable<PWKViewOptionsBar> table{
        {ChangeViewByTypeAction,
         [](PWKViewOptionsBar& self, const VariantArray& args) {
             // Argument 0 is narrowed to a popup; anything else becomes null, which
             // changeViewByType then rejects.
             auto popup = std::dynamic_pointer_cast<VL2PopupMenuView>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             self.changeViewByType(popup);
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    return VL2Stack::findAction(name);
}

void PWKViewOptionsBar::Event_HandleMessage(const std::shared_ptr<VL2Object>&,
                                            const std::shared_ptr<VL2Message>& message) {
    void (PWKViewOptionsBar::*move)() = nullptr;
    if (message->category == PreviousMessage) move = &PWKViewOptionsBar::movePrevious;
    if (message->category == NextMessage) move = &PWKViewOptionsBar::moveNext;
    if (message->category == NowMessage) move = &PWKViewOptionsBar::moveCurrent;
    // An unrecognised category leaves move null, so the message is neither marked handled nor
    // followed by ChangedEvent.
    if (!move) return;
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
    (this->*move)();
    // Fires after the move and its Setup, so listeners read the new period. A Now press in All or
    // None still fires it, although the cursor stayed put.
    EventHandlerTable->triggerEventHandler(ChangedEvent, selfAs<VL2Object>());
}
