/*
 * Fills the register's balance panel. loadView builds the bar and two columns of placeholder
 * lines. reloadBalances reads the outstanding, reconciled and scheduled sums from the storage
 * controller and stamps them with the last save's number. applySavedChange adds a save's amounts
 * to the kept sums, but only when they are exactly one save behind. Both end in showBalances,
 * which keeps the sums and writes the lines from them plus the current and today's balances read
 * fresh.
 */
#include "screens/register/PWKAccountInformationViewController.h"

#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "platform/LocaleDates.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2SpaceView.h"
#include "viewkit/views/VL2Stack.h"

using platform::Currency;

namespace {

std::shared_ptr<VL2StaticTextView> balanceLine(const std::string& placeholder, const std::string& help,
                                               const std::shared_ptr<VL2Stack>& column) {
    // Each line is a self-sizing caption attached to the given column, starting from its
    // placeholder text.
    auto label = VL2StaticTextView::Caption(placeholder, /*dynamicSize=*/true);
    label->AutoSize();
    label->HelpMessage = help;
    label->Attach(column);
    return label;
}

platform::Color colorOf(Currency balance) {
    // Zero counts as normal; only a balance strictly below zero takes NegativeColor.
    return platform::Color(balance < Currency() ? PWKAccountInformationViewController::NegativeColor
                                                : PWKAccountInformationViewController::NormalColor);
}

}  // namespace

std::shared_ptr<PWKStorageController> PWKAccountInformationViewController::storageController() const {
    // Both the account and its storage controller must exist; if either is missing, this raises.
    return platform::require(platform::require(account, "The information panel has no account.")->storageController(),
                             "The panel's account has no storage controller.");
}

void PWKAccountInformationViewController::loadView() {
    platform::require(account, "The information panel has no account.");
    auto root = VL2Stack::Vertical(0, 0, VL2Stack::LayoutDefault);

    viewBar = platform::make<PWKViewOptionsBar>();
    viewBar->Pinning->lockTopWidth();
    viewBar->Attach(root);
    viewBar->setViewScope(account->viewScope());
    // Left empty until showBalances writes the balance into it.
    viewBar->TitleLabel->setText("");
    viewBar->TitleLabel->HelpMessage = "Sum of all confirmed items";
    viewBar->Setup();

    auto columns = VL2Stack::Horizontal(0, 0, VL2Stack::LayoutDefault);
    auto left = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    left->Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignLeading;
    todaysBalanceLabel = balanceLine("Today's Balance: $0.00", "", left);
    balanceOnLabel = balanceLine("Balance On 00-00-00: $0.00", "", left);
    // The flexible spacer pushes the lines after it to the bottom of the column.
    VL2SpaceView::Flexible()->Attach(left);
    visibleItemBalanceLabel = balanceLine("Balance of visible items: $0.00", "", left);

    auto right = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    right->Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignTrailing;
    scheduledBalanceLabel = balanceLine("Scheduled Balance: $0.00", "Sum of unconfirmed items", right);
    VL2SpaceView::Flexible()->Attach(right);
    reconciledBalanceLabel = balanceLine("Reconciled Balance: $0.00", "Sum of posted items", right);
    outstandingBalanceLabel = balanceLine("Outstanding Balance: $0.00", "Sum of items not posted", right);

    left->Attach(columns);
    right->Attach(columns);
    columns->Attach(root);
    setView(root);
}

void PWKAccountInformationViewController::reloadBalances() {
    auto controller = storageController();
    PWKSavedChanges::Sums sums;
    sums.outstanding = controller->accountBalance(account, PWKStorageController::Outstanding);
    // The reconciled sum is kept without the initial balance, so a save's reconciled amount adds
    // to it directly. Example: with an initial balance of 1,000, a reconciled balance of 1,150 is
    // kept as 150.
    sums.reconciled = controller->accountBalance(account, PWKStorageController::Reconciled) - account->initialBalance();
    sums.scheduled = controller->accountBalance(account, PWKStorageController::Scheduled);
    // The stamp records which save the sums include; applySavedChange compares later saves against
    // it.
    sumsAsOf_ = controller->lastSave();
    showBalances(sums);
}

void PWKAccountInformationViewController::applySavedChange(int64_t save, const PWKSavedChanges::AccountChange& change) {
    // A save the sums already include, of the same or an earlier number, is ignored, so a repeated
    // notice is not added twice.
    if (sumsAsOf_ && *sumsAsOf_ >= save) return;
    // Amounts apply only onto the save just before. Sums as of save 7 take save 8's change. Save 9
    // after 7, no stamp yet, or a change that is too large all read again from storage.
    if (change.tooLarge || !sumsAsOf_ || *sumsAsOf_ != save - 1) return reloadBalances();
    PWKSavedChanges::Sums sums = sums_;
    sums += change.sums;
    sumsAsOf_ = save;
    showBalances(sums);
}

void PWKAccountInformationViewController::showBalances(const PWKSavedChanges::Sums& sums) {
    sums_ = sums;
    auto controller = storageController();
    const Currency today = controller->accountBalance(account, PWKStorageController::AsOfToday);
    const Currency current = controller->accountBalance(account, PWKStorageController::Current);
    viewBar->TitleLabel->setText("Balance: " + Storage::FormattedString(current));
    if (today == current) {
        todaysBalanceLabel->setText("");
        balanceOnLabel->setText("");
    } else {
        todaysBalanceLabel->setText("Today: " + Storage::FormattedString(today));
        auto counted = Storage::lastInChainWhere(account, Storage::affectsBalance);
        // The days are compared in their SQL date form.
        if (counted && counted->eventDate() && counted->eventDate()->sqlDate() != platform::Date::now().sqlDate()) {
            balanceOnLabel->setText("On " + platform::shortDateText(*counted->eventDate()) + ": " +
                                    Storage::FormattedString(counted->balance()));
        }
    }
    const Currency outstanding = sums.outstanding;
    // Example: an initial balance of 1,000 plus a kept 150 shows 1,150. If the current balance is
    // also 1,150, both lines are blank.
    const Currency reconciled = account->initialBalance() + sums.reconciled;
    const Currency scheduled = sums.scheduled;
    if (reconciled == current) {
        outstandingBalanceLabel->setText("");
        reconciledBalanceLabel->setText("");
    } else {
        outstandingBalanceLabel->setText("Outstanding: " + Storage::FormattedString(outstanding));
        reconciledBalanceLabel->setText("Reconciled: " + Storage::FormattedString(reconciled));
    }
    // Exactly zero blanks the line; any other amount, negative included, is shown.
    scheduledBalanceLabel->setText(scheduled == Currency() ? "" : "Scheduled: " + Storage::FormattedString(scheduled));
    // Colours follow the amounts even for lines left blank.
    todaysBalanceLabel->TextColor = colorOf(today);
    outstandingBalanceLabel->TextColor = colorOf(outstanding);
    reconciledBalanceLabel->TextColor = colorOf(reconciled);
    scheduledBalanceLabel->TextColor = colorOf(scheduled);
}
