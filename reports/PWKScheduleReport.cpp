/*
 * Supplies the schedule's parts to the report frame: a title from the account title, the current
 * date and time as subtitle, two totals, three column titles, and one row per item in the given
 * order. The frame calls these after the print dialog is confirmed. Column 0 is flexible, and
 * columns 1 and 2 are fixed.
 */
#include "reports/PWKScheduleReport.h"

#include "platform/LocaleDates.h"
#include "platform/NumberFormat.h"
#include "platform/Threads.h"

PWKScheduleReport::PWKScheduleReport(std::string accountTitle, std::vector<PWKScheduleReportItem> items)
    : accountTitle_(std::move(accountTitle)), items_(std::move(items)) {}

std::string PWKScheduleReport::title() { return "Schedule for " + accountTitle_; }

std::optional<std::string> PWKScheduleReport::subtitle() {
    // One moment feeds both texts, so the date and the time always agree.
    const platform::Date now = platform::Date::now();
    return platform::longDateText(now) + " " + platform::shortTimeText(now);
}

std::vector<PWKReportFigure> PWKScheduleReport::figures() {
    platform::Currency deposits;
    platform::Currency withdrawals;
    for (const PWKScheduleReportItem& item : items_) {
        // Zero is not negative, so it adds to deposits.
        if (item.amount.isNegative()) {
            withdrawals += item.amount;
        } else {
            deposits += item.amount;
        }
        platform::yieldToOthers();
    }
    return {{"Total Deposits: ", deposits}, {"Total Withdrawals: ", withdrawals}};
}

std::vector<std::string> PWKScheduleReport::columnTitles() { return {"Description", "Next Due", "Amount"}; }

void PWKScheduleReport::addRows(KRVTable& table, const PWKReportRowStyles& styles) {
    bool shaded = false;
    for (const PWKScheduleReportItem& item : items_) {
        // A disabled schedule shows an empty cell even when it has a date.
        const bool due = item.enabled && item.nextDue;
        table.AddRowData({item.description, due ? platform::shortDateText(*item.nextDue) : std::string(),
                          platform::formatCurrency(item.amount)},
                         shaded ? styles.shadedRowStyle : styles.plainRowStyle);
        // Toggled after each row, so the first row is plain and the stripes alternate from there.
        shaded = !shaded;
        platform::yieldToOthers();
    }
}

std::vector<PWKReportColumnWidth> PWKScheduleReport::fixedColumns() {
    return {{1, kDateColumnWidth}, {2, kAmountColumnWidth}};
}
