#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "reports/PWKPrintOptions.h"
#include "reports/PWKReportFrame.h"

// The printed register of one account: the transactions the register chose for the print (the rows it shows, or
// those of a date range), one line each with an optional memo line below, under the title, the date range (range
// type 1 only), the starting balance, the two totals and the ending balance.
//
// Rules:
// - the items are printed in the order given; only counted items (confirmed and not void) get a row and go into
//   the figures, but the list counts as empty only when it holds no item at all;
// - the opening item is the counted item first in the account's chain (least sortOrder), the closing item the one
//   last in it, whatever order the list has (newest first, sorted by a column): starting balance is the opening
//   item's running balance less its amount, ending balance the closing item's running balance; without a counted
//   item both are 0 and no row is printed, so nothing is drawn;
// - "Total Deposits: " adds the amounts above 0, "Total Withdrawals: " the others, 0 included (so it is 0 or
//   negative and prints with its sign);
// - columns: Date 0.75, Type 0.75, Description the rest, Deposit 1.15 right, Withdrawal 1.15 right (the magnitude),
//   Balance 1.15 right (with the balance switch off: an empty title, empty cells and no width), Posted 0.75
//   centred ("Yes"/"No"); an item without a date has an empty Date cell; on paper too narrow for the fixed columns
//   the Description column is 0 wide (the frame never gives a negative width);
// - with alternate rows on, the first printed transaction is white, the next grey and so on; a memo line (memo
//   switch on, memo not empty) takes its transaction's colour in the small style and does not shift the stripes.
// Failures: figures beyond the currency range raise OutOfBoundsException from the sum, which ends the print.

// What the printed register needs of one transaction.
struct PWKRegisterReportItem {
    std::optional<platform::Date> eventDate;
    std::string type;
    std::string description;
    std::string memo;
    platform::Currency amount;
    // The running balance after this transaction.
    platform::Currency balance;
    // Its place in the account's chain.
    int64_t sortOrder = 0;
    // Confirmed and not void: it affects the balance.
    bool counted = true;
    bool posted = false;
};

class PWKRegisterReport : public PWKPrintedReport {
public:
    static constexpr int64_t kDateColumn = 0;
    static constexpr int64_t kDescriptionColumn = 2;
    static constexpr int64_t kBalanceColumn = 5;
    static constexpr double kNarrowColumnWidth = 0.75;
    static constexpr double kAmountColumnWidth = 1.15;

    PWKRegisterReport(PWKPrintOptions options, std::vector<PWKRegisterReportItem> items);

    bool isEmpty() const override { return items_.empty(); }
    std::string title() override { return options_.title; }
    std::optional<std::string> subtitle() override;
    std::vector<PWKReportFigure> figures() override;
    std::vector<std::string> columnTitles() override;
    void addRows(KRVTable& table, const PWKReportRowStyles& styles) override;
    std::vector<PWKReportColumnWidth> fixedColumns() override;
    int64_t flexibleColumn() override { return kDescriptionColumn; }
    void alignColumns(KRVTable& table, KRVTableRow& headerRow) override;

private:
    PWKPrintOptions options_;
    std::vector<PWKRegisterReportItem> items_;
};
