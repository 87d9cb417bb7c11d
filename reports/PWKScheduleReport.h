#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "reports/PWKReportFrame.h"

// The printed schedule of one account: its scheduled transactions as the schedule screen lists them, one row each
// (description, next due date, amount), under the totals of their deposits and withdrawals.
//
// Rules:
// - the rows are the screen's list as given, in its order: nothing is fetched again, filtered or sorted;
// - the title is "Schedule for " and the account's title; the subtitle is the moment the document is built (after
//   the print dialog), in the long date and short time forms;
// - "Total Deposits: " adds every amount of 0 or more, "Total Withdrawals: " every amount below 0 (so it is 0 or
//   negative and prints as the locale writes a negative amount); enabled flag and dates play no part in them;
// - "Next Due" holds the short date only for an enabled schedule with a next due date set; otherwise the cell is
//   empty;
// - rows alternate white and light grey, the first white, whatever the list preferences; "Next Due" and "Amount"
//   are 0.75 inch wide and "Description" takes the rest; every cell is aligned left.
// Failures: totals beyond the currency range raise OutOfBoundsException from the sum, which ends the print.

// What the printed schedule needs of one scheduled transaction.
struct PWKScheduleReportItem {
    std::string description;
    bool enabled = true;
    std::optional<platform::Date> nextDue;
    platform::Currency amount;
};

class PWKScheduleReport : public PWKPrintedReport {
public:
    static constexpr double kDateColumnWidth = 0.75;
    static constexpr double kAmountColumnWidth = 0.75;

    PWKScheduleReport(std::string accountTitle, std::vector<PWKScheduleReportItem> items);

    bool isEmpty() const override { return items_.empty(); }
    std::string title() override;
    std::optional<std::string> subtitle() override;
    std::vector<PWKReportFigure> figures() override;
    std::vector<std::string> columnTitles() override;
    void addRows(KRVTable& table, const PWKReportRowStyles& styles) override;
    std::vector<PWKReportColumnWidth> fixedColumns() override;
    int64_t flexibleColumn() override { return 0; }

private:
    std::string accountTitle_;
    std::vector<PWKScheduleReportItem> items_;
};
