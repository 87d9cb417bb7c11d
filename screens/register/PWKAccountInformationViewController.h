#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "domain/SavedChanges.h"
#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "viewkit/views/VL2ViewController.h"

class PWKViewOptionsBar;
class VL2StaticTextView;

// The account information panel of the register: the "Showing:" bar, whose caption shows the current balance,
// above two columns of balance lines (left: today's balance, the balance on the date of the last counted
// transaction, the balance of the rows shown; right: scheduled, reconciled, outstanding).
//
// Rules: the register sets `account` before asking for the view, binds the bar's ChangedEvent itself and writes
// visibleItemBalanceLabel; reloadBalances refills everything else from the account's storage controller, and
// applySavedChange after a save patches the three sums the store adds up (outstanding, reconciled, scheduled) by the
// save's amounts, reading only the current and today's balances from the chain again. Today's
// and the dated line are empty while today's balance equals the current one; the reconciled and outstanding lines
// are empty while the reconciled balance equals the current one; the scheduled line is empty for a zero balance.
// The four balance lines are &h800000 below zero, else &h191919; the caption and the dated line keep their
// colours. The panel paints no background of its own.
//
// Failures: loadView and reloadBalances without an account, or with one that has no storage controller, raise
// platform::NilObjectException.
class PWKAccountInformationViewController : public VL2ViewController {
public:
    static constexpr uint32_t NegativeColor = 0x800000;
    static constexpr uint32_t NormalColor = 0x191919;

    void loadView() override;
    void reloadBalances();
    // The balances after the save numbered `save` (PWKStorageController::lastSave) that made the account's change:
    // the sums shown plus the change's, when the panel was filled just before that save; reloadBalances when it
    // was not, or when the change is too large; nothing when it was filled after the save.
    void applySavedChange(int64_t save, const PWKSavedChanges::AccountChange& change);

    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<VL2StaticTextView> balanceOnLabel;
    std::shared_ptr<VL2StaticTextView> outstandingBalanceLabel;
    std::shared_ptr<VL2StaticTextView> reconciledBalanceLabel;
    std::shared_ptr<VL2StaticTextView> scheduledBalanceLabel;
    std::shared_ptr<VL2StaticTextView> todaysBalanceLabel;
    std::shared_ptr<PWKViewOptionsBar> viewBar;
    std::shared_ptr<VL2StaticTextView> visibleItemBalanceLabel;

private:
    std::shared_ptr<PWKStorageController> storageController() const;
    // Writes the lines from the sums and the chain's current and today's balances, and keeps the sums.
    void showBalances(const PWKSavedChanges::Sums& sums);

    // The sums shown, the reconciled one without the initial balance, and the save they include.
    PWKSavedChanges::Sums sums_;
    std::optional<int64_t> sumsAsOf_;
};
