/*
 * Gives the printed report frame what it asks of a quick report: the refusal check, titles, summed
 * figures, rows and column widths. All of these come from the account title, items and range it
 * was built with. Nothing is cached: figures and addRows walk the items afresh on each call.
 */
#include "reports/PWKQuickReport.h"

#include "platform/LocaleDates.h"
#include "platform/NumberFormat.h"
#include "platform/Threads.h"

PWKQuickReport::PWKQuickReport(std::string accountTitle, std::vector<PWKQuickReportItem> items,
                               std::optional<PWKQuickReportRange> range)
    : accountTitle_(std::move(accountTitle)), items_(std::move(items)), range_(std::move(range)) {}

std::optional<std::string> PWKQuickReport::refusal() {
    if (!range_) return kNoRangeMessage;
    // Any type other than the two special ones reads as a from-to range.
    const bool fromTo =
        range_->specialType != PWKQuickReportRange::NoDates && range_->specialType != PWKQuickReportRange::AllDates;
    // The from date is checked before the to date, so a from-to range missing both dates gets the
    // from-date message.
    if (fromTo && !range_->fromDate) return kNoFromDateMessage;
    if (fromTo && !range_->toDate) return kNoToDateMessage;
    return std::nullopt;
}

std::string PWKQuickReport::title() { return "Quick Report - " + accountTitle_; }

std::optional<std::string> PWKQuickReport::subtitle() {
    // Depends only on both dates being present, not on the type, so a no-dates range that carries
    // dates still gets a subtitle.
    if (!range_ || !range_->fromDate || !range_->toDate) return std::nullopt;
    return "Report from " + platform::abbreviatedDateText(*range_->fromDate) + " to " +
           platform::abbreviatedDateText(*range_->toDate);
}

std::vector<PWKReportFigure> PWKQuickReport::figures() {
    platform::Currency balance;
    platform::Currency deposits;
    platform::Currency withdrawals;
    for (const PWKQuickReportItem& item : items_) {
        deposits += item.deposits;
        withdrawals += item.withdrawals;
        balance += item.amount;
        // Hands control to other work between items of a long list.
        platform::yieldToOthers();
    }
    return {{"Report Balance: ", balance}, {"Total Deposits: ", deposits}, {"Total Withdrawals: ", withdrawals}};
}

std::vector<std::string> PWKQuickReport::columnTitles() { return {"Description", "Count", "Amount"}; }

void PWKQuickReport::addRows(KRVTable& table, const PWKReportRowStyles& styles) {
    bool shaded = false;
    for (const PWKQuickReportItem& item : items_) {
        table.AddRowData(
            {item.description, platform::formatInteger(item.count, "#"), platform::formatCurrency(item.amount)},
            shaded ? styles.shadedRowStyle : styles.plainRowStyle);
        // Toggled after each row, so rows alternate starting with the plain style.
        shaded = !shaded;
        platform::yieldToOthers();
    }
}

std::vector<PWKReportColumnWidth> PWKQuickReport::fixedColumns() {
    // Column 0 is left out here; flexibleColumn names it to take the remaining width.
    return {{1, kCountColumnWidth}, {2, kAmountColumnWidth}};
}
