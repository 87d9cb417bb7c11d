#pragma once

// PWKQuickReportViewController: the quick report screen of one account: the "Showing:" bar, the totals of deposits,
// withdrawals and balance at the right, a separator and a list with one row per description and its net amount
// (PWKQuickSummaryRowView). It prints the summary (PWKQuickReport) and exports it as tab-separated text.
//
// Rules:
// - the account is given at construction; the sidebar makes a new controller for every visit; the bar starts on the
//   current month, not on the account's stored scope, and the screen stores nothing;
// - the summary (Storage::quickSummaryItems) is computed when the view loads and whenever the bar changes, never on
//   the store's notifications; the rows, the export and the print all read the items of the last refresh;
// - the labels read "Total Deposits: ", "Total Withdrawals: " and "Total Balance: " with the locale's currency text
//   of the sums over the items;
// - rows cannot be selected, have no menu and ignore double clicks; their stripes follow the alternate-row
//   preference read once when the view is built; the row height follows the theme;
// - a row shows its description on one line (line ends as blanks) in what the amount column leaves, cut with an
//   ellipsis when it is longer; the amount column is as wide as the widest amount listed, measured again at every
//   refresh and theme change (font size), so every amount shows whole at the right (PWKAmountTextView);
// - actions answered by name: viewBarDidChange, print, exportTabSeparated; both menu items stay enabled.
// Failures: building the view with an account that has no storage controller raises NilObjectException; store
// errors of the refresh propagate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/QuickSummary.h"
#include "platform/Variant.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/views/VL2ViewController.h"

class PWKAmountTextView;
class PWKViewOptionsBar;
class VL2StaticTextView;

// One row of the quick report: the item's description at the left, taking the width the amount leaves, and its net
// amount at the right in a column of the list's amount width. DetailView is the AmountView.
class PWKQuickSummaryRowView : public VL2ListViewDetailCell {
public:
    static constexpr const char* ReuseIdentifier = "quick_summary_row";

    explicit PWKQuickSummaryRowView(const std::string& reuseIdentifier);
    // Replaces the detail cell's label, space and caption with the flexible label and the amount column.
    void Event_Created() override;
    // Shows the item and holds it while the row shows it. Failures: no item raises platform::NilObjectException.
    void setupForObject(const std::shared_ptr<PWKQuickSummaryItem>& item);
    // The amount column's width in pixels; a change lays the row out again.
    void setAmountColumnWidth(int64_t width);

    std::shared_ptr<PWKQuickSummaryItem> summaryItem;
    std::shared_ptr<PWKAmountTextView> AmountView;
};

class PWKQuickReportViewController : public VL2ViewController,
                                     public VL2ListViewDataSource,
                                     public VL2ListViewDelegate {
public:
    static constexpr const char* ViewBarDidChangeAction = "viewBarDidChange";

    explicit PWKQuickReportViewController(std::shared_ptr<Storage::Account> account);

    void loadView() override;
    void viewDidLoad() override;

    // Computes the summary of the bar's period again, reloads the list with no row selected and sets the totals.
    void refreshTransactionTable();
    void viewBarDidChange();
    // Prints the listed items under the account's title; "Nothing to print." when there are none.
    void print(const platform::Variant& sender);
    void exportTabSeparated(const platform::Variant& sender);

    // ---- List data source and delegate ----
    int64_t listViewNumberOfSections(VL2ListView& list) override { return 1; }
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override;
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    const std::shared_ptr<Storage::Account> account;
    std::shared_ptr<VL2ListView> mainList;
    std::shared_ptr<VL2StaticTextView> totalDepositsLabel;
    std::shared_ptr<VL2StaticTextView> totalWithdrawalsLabel;
    std::shared_ptr<VL2StaticTextView> visibleItemBalanceLabel;
    std::shared_ptr<PWKViewOptionsBar> viewBar;
    // The items of the last refresh, in list order: row i shows element i.
    std::vector<std::shared_ptr<PWKQuickSummaryItem>> summaryItems;
    // The width of the rows' amount column for the items and the theme's current font, in pixels.
    int64_t amountColumnWidth = 0;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    // Measures amountColumnWidth for the items at the current font.
    void measureAmountColumn();
};
