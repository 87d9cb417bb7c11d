/*
 * Builds and runs the quick report screen of one account. Each refresh works the same way: it
 * reads the bar's date range, asks Storage::quickSummaryItems for the items, measures one amount
 * column width over them, reloads the list and writes the three totals. The list asks this
 * controller for its rows; each reused row is given the stored width before it shows its item.
 * Printing and export work from the same stored items, and findAction maps the bar's change event
 * and the menu actions to methods.
 */
#include "screens/reports/PWKQuickReportViewController.h"

#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "reports/KRVContent.h"
#include "reports/PWKQuickReport.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKAmountWidth.h"
#include "screens/PWKScreenParts.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "screens/reports/PWKAmountTextView.h"
#include "screens/reports/PWKQuickSummaryExport.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/views/VL2SeparatorView.h"
#include "viewkit/views/VL2Stack.h"
#include "viewkit/views/VL2ViewArrangement.h"

using platform::Variant;
using platform::VariantArray;

namespace {

// The placeholder shows until the first refresh; labels join the stack in call order, which sets
// their order from top to bottom.
std::shared_ptr<VL2StaticTextView> totalLabel(const std::string& placeholder, const std::shared_ptr<VL2Stack>& stack) {
    auto label = VL2StaticTextView::Label(placeholder, /*dynamicSize=*/true);
    label->Attach(stack);
    return label;
}

void showTotal(VL2StaticTextView& label, const std::string& prefix, const platform::Currency& amount) {
    // The label's text is changed, then it is redrawn.
    label.setText(prefix + Storage::FormattedString(amount));
    label.Refresh();
}

// The period the bar shows, in the printed report's terms; none when the bar has no range.
std::optional<PWKQuickReportRange> printedRange(const std::shared_ptr<PWKDateRange>& range) {
    // With no range the printed report carries no period.
    if (!range) return std::nullopt;
    return PWKQuickReportRange{range->fromDate, range->toDate, range->specialType};
}

}  // namespace

// ---- Rows ----

PWKQuickSummaryRowView::PWKQuickSummaryRowView(const std::string& reuseIdentifier)
    : VL2ListViewDetailCell(LabelWithDetail, reuseIdentifier) {}

void PWKQuickSummaryRowView::Event_Created() {
    // The base cell builds its standard views first; the stack is then emptied and refilled with
    // the label and the amount.
    VL2ListViewDetailCell::Event_Created();
    // The label stretches over what the amount leaves (a longer description ends in an ellipsis), so the amount
    // never runs past the row's right edge; its own width comes from the flow, not from its text.
    auto stack = std::static_pointer_cast<VL2Stack>(ContentView);
    stack->removeAllSubviews();
    LabelView->DynamicSize = false;
    LabelView->Pinning->MakeFlexibleWidth();
    LabelView->Attach(stack);
    AmountView = PWKAmountTextView::make();
    AmountView->Attach(stack);
    // DetailView is aliased to the amount view, so code written for the detail cell fills the
    // amount column.
    DetailView = AmountView;
}

void PWKQuickSummaryRowView::setupForObject(const std::shared_ptr<PWKQuickSummaryItem>& item) {
    // The row holds the item, and a null item raises before any text is set.
    summaryItem = platform::require(item, "No summary item was given to the quick report's row.");
    LabelView->setText(KRVOneLineText(item->description));
    DetailView->setText(Storage::FormattedString(item->amount()));
}

void PWKQuickSummaryRowView::setAmountColumnWidth(int64_t width) {
    // Reused rows that already have this width skip the relayout.
    if (AmountView->ColumnWidth == width) return;
    AmountView->ColumnWidth = width;
    std::static_pointer_cast<VL2Stack>(ContentView)->LayoutSubviews();
}

// ---- The view ----

PWKQuickReportViewController::PWKQuickReportViewController(std::shared_ptr<Storage::Account> account)
    : account(std::move(account)) {}

void PWKQuickReportViewController::loadView() {
    auto self = selfAs<PWKQuickReportViewController>();
    auto root = VL2Stack::Vertical(0, 0, VL2Stack::LayoutLeading);

    viewBar = platform::make<PWKViewOptionsBar>();
    viewBar->Pinning->MakeFlexibleWidth();
    // The bar sends its change event to this controller under ViewBarDidChangeAction, which
    // findAction turns into viewBarDidChange.
    viewBar->addTarget(Variant(std::static_pointer_cast<platform::Object>(self)), PWKViewOptionsBar::ChangedEvent,
                       ViewBarDidChangeAction);
    viewBar->TitleLabel->setText("");
    viewBar->Setup();
    viewBar->Attach(root);

    auto totals = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    // Trailing alignment keeps the totals against the right edge while the stack stretches to full
    // width.
    totals->Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignTrailing;
    totals->Pinning->UnlockAll();
    totals->Pinning->MakeFlexibleWidth();
    totalDepositsLabel = totalLabel("Total Deposits: $0.00", totals);
    totalWithdrawalsLabel = totalLabel("Total Withdrawal: $0.00", totals);
    visibleItemBalanceLabel = totalLabel("Total Balance: $0.00", totals);
    totals->Attach(root);

    auto separator = VL2SeparatorView::Horizontal();
    separator->Pinning->MakeFlexibleWidth();
    separator->Attach(root);

    // Raises when the account or its storage controller is missing; the stripe preference is read
    // only here.
    const bool stripes =
        platform::require(platform::require(account, "The quick report has no account.")->storageController(),
                          "The quick report's account has no storage controller.")
            ->preferences()
            ->alternateRowColorInLists();
    mainList = PWKScreenParts::rowList(stripes);
    mainList->Attach(root);
    // This controller answers both the list's delegate calls and its data-source calls.
    mainList->setListDelegate(self);
    mainList->setDataSource(self);
    setView(root);
}

void PWKQuickReportViewController::viewDidLoad() {
    VL2ViewController::viewDidLoad();
    // The first refresh runs only once the bar and the list exist, because it reads the bar and
    // reloads the list.
    refreshTransactionTable();
}

void PWKQuickReportViewController::refreshTransactionTable() {
    while (auto path = mainList->indexPathForSelectedRow()) mainList->deselectRowAtIndexPath(path);
    summaryItems = Storage::quickSummaryItems(account, viewBar->dateRange());
    // The width is measured before the reload, so every row built during the reload gets the new
    // width.
    measureAmountColumn();
    mainList->selectionStyle = VL2ListView::NoSelection;
    mainList->reload();
    mainList->Refresh();

    // The totals are summed over all the refreshed items, not only over the rows on screen.
    const PWKQuickSummaryTotals totals = Storage::quickSummaryTotals(summaryItems);
    showTotal(*visibleItemBalanceLabel, "Total Balance: ", totals.balance);
    showTotal(*totalDepositsLabel, "Total Deposits: ", totals.deposits);
    showTotal(*totalWithdrawalsLabel, "Total Withdrawals: ", totals.withdrawals);
}

void PWKQuickReportViewController::viewBarDidChange() { refreshTransactionTable(); }

void PWKQuickReportViewController::measureAmountColumn() {
    PWKAmountWidth widths;
    // Each item's amount is noted, and textWidth returns the widest of them in the amount views'
    // font.
    for (const auto& item : summaryItems) widths.note(item->amount());
    amountColumnWidth = widths.textWidth(PWKAmountTextView::font());
}

void PWKQuickReportViewController::print(const Variant&) {
    std::vector<PWKQuickReportItem> items;
    // One printed item per summary item, in list order.
    items.reserve(summaryItems.size());
    for (const auto& item : summaryItems) {
        items.push_back({.description = item->description,
                         .count = item->count(),
                         .amount = item->amount(),
                         .deposits = item->depositAmount(),
                         .withdrawals = item->withdrawalAmount()});
    }
    PWKQuickReport report(account->title(), std::move(items), printedRange(viewBar->dateRange()));
    // The sender argument is ignored; the printed report takes the account title and the bar's
    // current period.
    PWKReportFrame::print(report);
}

void PWKQuickReportViewController::exportTabSeparated(const Variant&) {
    // Exports the items of the last refresh, not a fresh query.
    PWKQuickSummaryExport::exportTabSeparated(summaryItems, account->title());
}

// ---- List data source and delegate ----

int64_t PWKQuickReportViewController::listViewNumberOfRowsInSection(VL2ListView&, int64_t) {
    // One row per stored item in the single section.
    return int64_t(summaryItems.size());
}

std::shared_ptr<VL2ListViewCell> PWKQuickReportViewController::listViewCellForRowAtIndexPath(
    VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {
    auto row = PWKScreenParts::reusableRow<PWKQuickSummaryRowView>(list);
    // The width is set before the item, so a row reused from an earlier refresh or theme is laid
    // out for the current column.
    row->setAmountColumnWidth(amountColumnWidth);
    // at() throws if the list asks for a row beyond the stored items.
    row->setupForObject(summaryItems.at(size_t(VL2ListViewIndexPathCategory::row(path))));
    return row;
}

void PWKQuickReportViewController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    // The list follows the new theme first; the width is then measured again in the theme's
    // current font.
    PWKScreenParts::followTheme(list, theme);
    // The list reloads after this, handing every row the new width.
    measureAmountColumn();
}

VL2Action PWKQuickReportViewController::findAction(const std::string& name) {
    using Self = PWKQuickReportViewController;
    // Wraps a method that takes a sender, passing it the first argument of the action.
    auto withSender = [](void (Self::*method)(const Variant&)) {
        return [method](Self& self, const VariantArray& args) {
            (self.*method)(Vorlen2Engine::VL2Argument(args, 0));
            return Variant();
        };
    };
    // Built once and shared by every instance; both menu actions go through withSender.
    static const VL2ActionTable<Self> table{
        {ViewBarDidChangeAction,
         [](Self& self, const VariantArray&) {
             self.viewBarDidChange();
             return Variant();
         }},
        {PWKActionNames::Print, withSender(&Self::print)},
        {PWKActionNames::ExportTabSeparated, withSender(&Self::exportTabSeparated)},
    };
    if (auto action = table.bind(*this, name)) return action;
    // Names not in the table go to the base controller.
    return VL2ViewController::findAction(name);
}
