/*
 * Shows one scheduled transaction as a list row of three labels: description, due date and amount.
 * Event_Created adds the labels to the content view before the base handler runs. setupForObject
 * fills them from a schedule, and each resize lays them out again, the description taking the
 * width the fixed date and amount columns leave.
 */
#include "screens/schedule/PWKScheduledTransactionRowView.h"

#include <algorithm>

#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/LocaleDates.h"
#include "screens/PWKScreenParts.h"
#include "viewkit/controls/VL2StaticTextView.h"

using Schedule = Storage::ScheduledTransaction;

PWKScheduledTransactionRowView::PWKScheduledTransactionRowView(const std::string& reuseIdentifier)
    : VL2ListViewCell(platform::make<VL2ContainerView>(), reuseIdentifier) {}

void PWKScheduledTransactionRowView::Event_Created() {
    auto content = std::static_pointer_cast<VL2ContainerView>(ContentView);
    dateView = PWKScreenParts::addRowLabel(content, Vorlen2Engine::AlignLeft);
    descriptionView = PWKScreenParts::addRowLabel(content, Vorlen2Engine::AlignLeft);
    amountView = PWKScreenParts::addRowLabel(content, Vorlen2Engine::AlignRight);
    VL2ListViewCell::Event_Created();
}

// A Dated schedule shows its date only when it is enabled and has one; otherwise it shows
// NotSetText, as does an unknown event type.
std::string PWKScheduledTransactionRowView::dueText(Schedule& schedule) {
    switch (schedule.eventType()) {
        case Schedule::Soon:
            return SoonText;
        case Schedule::Someday:
            return SomedayText;
        case Schedule::Dated:
            if (auto date = schedule.eventDate(); date && schedule.enabled()) return platform::shortDateText(*date);
            return NotSetText;
        default:
            return NotSetText;
    }
}

void PWKScheduledTransactionRowView::setupForObject(const std::shared_ptr<Schedule>& schedule) {
    platform::require(schedule, "The schedule row was given no schedule.");
    descriptionView->setText(schedule->description());
    amountView->setText(Storage::FormattedString(schedule->amount()));
    dateView->setText(dueText(*schedule));
}

// Columns run left to right: description, date, amount. With width 400, DateWidth 80, amountWidth
// 90 and Margin 5, the description is 215 wide, the date starts at 225 and the amount at 305.
void PWKScheduledTransactionRowView::LayoutLabels() {
    const auto width = int64_t(ContentView->Width());
    const auto height = int64_t(ContentView->Height());
    // A row narrower than the fixed columns gives the description no room rather than a negative width.
    descriptionView->Resize(std::max<int64_t>(0, width - DateWidth - amountWidth - 3 * Margin), height,
                            /*refresh=*/false);
    dateView->Resize(DateWidth, height, /*refresh=*/false);
    amountView->Resize(amountWidth, height, /*refresh=*/false);
    int64_t x = Margin;
    descriptionView->Move(x, 0, /*refresh=*/false);
    x += int64_t(descriptionView->Width()) + Margin;
    dateView->Move(x, 0, /*refresh=*/false);
    x += int64_t(dateView->Width());
    amountView->Move(x, 0, /*refresh=*/false);
}

void PWKScheduledTransactionRowView::Resized(const platform::Rect& oldFrame) {
    VL2ListViewCell::Resized(oldFrame);
    // The labels are laid out after the base class has handled the resize.
    LayoutLabels();
}
