#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "reports/PWKReportFrame.h"

// The printed quick report of one account: the summary the quick report screen shows, one row per description
// (description, count of its transactions, net amount), under the report balance and the totals of deposits and
// withdrawals.
//
// Rules:
// - the rows and all three figures come from the screen's items as given, in their order: nothing is fetched again;
//   the figures are the sums of the items' net amounts, deposits and withdrawals;
// - the title is "Quick Report - " and the account's title; the subtitle "Report from " and " to " with both dates
//   in the abbreviated form is printed only when the range has both dates, otherwise there is none;
// - after the print dialog the range is checked, in this order: no range at all gives "Error: Invalid date range for
//   report."; a from-to range without its from date "Error: Invalid 'from date' for report."; one without its to
//   date "Error: Invalid 'to date' for report."; ranges of no dates or all dates pass. A refused print draws nothing;
// - the count is a whole number without grouping; "Count" and "Amount" are 0.75 inch wide, "Description" takes the
//   rest; every cell is aligned left; rows alternate white and light grey, the first white.
// Failures: totals beyond the currency range raise OutOfBoundsException from the sum, which ends the print.

// What the printed quick report needs of one summary item.
struct PWKQuickReportItem {
    std::string description;
    int64_t count = 0;
    platform::Currency amount;
    platform::Currency deposits;
    platform::Currency withdrawals;
};

// The period of the report as the "Showing:" bar gives it.
struct PWKQuickReportRange {
    enum SpecialType : int64_t { FromTo = 0, NoDates = 1, AllDates = 2 };

    std::optional<platform::Date> fromDate;
    std::optional<platform::Date> toDate;
    int64_t specialType = FromTo;
};

class PWKQuickReport : public PWKPrintedReport {
public:
    static constexpr double kCountColumnWidth = 0.75;
    static constexpr double kAmountColumnWidth = 0.75;
    static constexpr const char* kNoRangeMessage = "Error: Invalid date range for report.";
    static constexpr const char* kNoFromDateMessage = "Error: Invalid 'from date' for report.";
    static constexpr const char* kNoToDateMessage = "Error: Invalid 'to date' for report.";

    // range: none when the bar shows a period without a range.
    PWKQuickReport(std::string accountTitle, std::vector<PWKQuickReportItem> items,
                   std::optional<PWKQuickReportRange> range);

    bool isEmpty() const override { return items_.empty(); }
    std::optional<std::string> refusal() override;
    std::string title() override;
    std::optional<std::string> subtitle() override;
    std::vector<PWKReportFigure> figures() override;
    std::vector<std::string> columnTitles() override;
    void addRows(KRVTable& table, const PWKReportRowStyles& styles) override;
    std::vector<PWKReportColumnWidth> fixedColumns() override;
    int64_t flexibleColumn() override { return 0; }

private:
    std::string accountTitle_;
    std::vector<PWKQuickReportItem> items_;
    std::optional<PWKQuickReportRange> range_;
};
