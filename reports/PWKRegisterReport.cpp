/*
 * Gives the printed report frame the register's subtitle, balance figures, seven column titles,
 * rows and widths, shaped by the print options. Only counted items enter the figures and rows, and
 * each may add a memo row right after its own. alignColumns sets columns 3 to 6 through the table
 * and, separately, on the header row it is passed.
 */
#include "reports/PWKRegisterReport.h"

#include <array>

#include "platform/LocaleDates.h"
#include "platform/NumberFormat.h"
#include "platform/Threads.h"

namespace {

// Columns 3 to 6 and their alignment codes; 0 to 2 stay left.
constexpr std::array<std::pair<int64_t, int64_t>, 4> kColumnAlignments{{
    {3, KRVTableCell::AlignRight},
    {4, KRVTableCell::AlignRight},
    {5, KRVTableCell::AlignRight},
    {6, KRVTableCell::AlignCenter},
}};

}  // namespace

PWKRegisterReport::PWKRegisterReport(PWKPrintOptions options, std::vector<PWKRegisterReportItem> items)
    : options_(std::move(options)), items_(std::move(items)) {}

std::optional<std::string> PWKRegisterReport::subtitle() {
    // Only a date range has a subtitle; a missing date leaves its place empty.
    if (options_.rangeType != PWKPrintOptions::DateRange) return std::nullopt;
    auto text = [](const std::optional<platform::Date>& date) {
        return date ? platform::abbreviatedDateText(*date) : std::string();
    };
    return "Report from " + text(options_.fromDate) + " to " + text(options_.toDate);
}

std::vector<PWKReportFigure> PWKRegisterReport::figures() {
    const PWKRegisterReportItem* opening = nullptr;
    const PWKRegisterReportItem* closing = nullptr;
    platform::Currency deposits;
    platform::Currency withdrawals;
    for (const PWKRegisterReportItem& item : items_) {
        platform::yieldToOthers();
        if (!item.counted) continue;
        // Strict comparisons pick by sortOrder, not list position, and a tie keeps the item found
        // first.
        if (!opening || item.sortOrder < opening->sortOrder) opening = &item;
        if (!closing || item.sortOrder > closing->sortOrder) closing = &item;
        // A zero amount counts as a withdrawal, adding nothing; withdrawals sum as negatives.
        if (item.amount > platform::Currency()) {
            deposits += item.amount;
        } else {
            withdrawals += item.amount;
        }
    }
    // The balance before the first counted item: a balance of 100 after an amount of 30 gives 70;
    // with no counted item it is 0.
    const platform::Currency starting = opening ? opening->balance - opening->amount : platform::Currency();
    const platform::Currency ending = closing ? closing->balance : platform::Currency();
    return {{"Starting Balance: ", starting},
            {"Total Deposits: ", deposits},
            {"Total Withdrawals: ", withdrawals},
            {"Ending Balance: ", ending}};
}

std::vector<std::string> PWKRegisterReport::columnTitles() {
    // The balance title is blank when hidden, but the column stays so every row has seven cells.
    return {"Date", "Type", "Description", "Deposit", "Withdrawal", options_.showBalance ? "Balance" : "", "Posted"};
}

void PWKRegisterReport::addRows(KRVTable& table, const PWKReportRowStyles& styles) {
    bool shaded = false;
    for (const PWKRegisterReportItem& item : items_) {
        platform::yieldToOthers();
        if (!item.counted) continue;
        // shaded flips for every counted item, so turning stripes off does not change which rows
        // would be shaded.
        const bool stripe = shaded && options_.alternateRowColor;
        const bool deposit = item.amount > platform::Currency();
        // Withdrawals print as positive, so -25 shows as 25; a zero amount lands in the withdrawal
        // column.
        const platform::Currency magnitude = item.amount.isNegative() ? -item.amount : item.amount;
        table.AddRowData(
            {item.eventDate ? platform::shortDateText(*item.eventDate) : std::string(), item.type, item.description,
             deposit ? platform::formatCurrency(item.amount) : std::string(),
             deposit ? std::string() : platform::formatCurrency(magnitude),
             options_.showBalance ? platform::formatCurrency(item.balance) : std::string(), item.posted ? "Yes" : "No"},
            stripe ? styles.shadedRowStyle : styles.plainRowStyle);
        if (options_.memoVisible && !item.memo.empty()) {
            // The memo row takes its transaction's stripe in the small style and does not flip
            // shaded.
            table.AddRowData({"", "", item.memo, "", "", "", ""},
                             stripe ? styles.shadedSmallRowStyle : styles.plainSmallRowStyle);
        }
        shaded = !shaded;
    }
}

std::vector<PWKReportColumnWidth> PWKRegisterReport::fixedColumns() {
    // A hidden balance column gets no width; column 2 is absent from the list.
    return {{0, kNarrowColumnWidth},
            {1, kNarrowColumnWidth},
            {3, kAmountColumnWidth},
            {4, kAmountColumnWidth},
            {kBalanceColumn, options_.showBalance ? kAmountColumnWidth : 0.0},
            {6, kNarrowColumnWidth}};
}

void PWKRegisterReport::alignColumns(KRVTable& table, KRVTableRow& headerRow) {
    for (const auto& [column, alignment] : kColumnAlignments) {
        table.setColumnAlignment(column, alignment);
        // at throws std::out_of_range when the header row has fewer cells than the column number.
        headerRow.cell.at(size_t(column)).alignment = alignment;
    }
}
