#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "domain/StorageEntities.h"
#include "viewkit/controls/VL2ListViewCell.h"

class VL2StateButtonView;
class VL2StaticTextView;

// One row of the register: date, type, description, deposit, withdrawal, running balance and the posted check box
// of one transaction, each label 5 pixels inside its header column and 10 narrower (date and type 100 wide, the
// amounts amountWidth, 90 unless the register widens them for its widest amount, the description what is left:
// content width - 276 - 3 x amountWidth with a 16-pixel box, never below 0).
//
// Rules: setupForObject writes the texts (UpdateLabels), setReconcileMode lays out and colours (LayoutLabels); the
// register calls both for every row it hands out. Texts: the locale's short date (empty without a date), type,
// description, the signed amount in the deposit column when Storage::IsDeposit, else in the withdrawal column, and
// the running balance of every row. Colours: &h808080 for an unconfirmed row, &h4C9603 for a posted row in
// reconcile mode, else &h191919; then the balance &h800000 when the row counts in balances and its balance is below
// zero. The check box is editable only in reconcile mode; ticking or clearing it sets or clears the posted date
// (today, kept at noon by the domain), re-links the chain and saves the object context at once.
//
// Failures: the chain update and the save raise what the domain and the store raise; the row's remaining steps
// then do not run.
class PWKTransactionRowView : public VL2ListViewCell {
public:
    static constexpr const char* ReuseIdentifier = "account_register";
    static constexpr const char* DidChangePostedButtonAction = "didChangePostedButton";
    static constexpr uint32_t UnconfirmedColor = 0x808080;
    static constexpr uint32_t ReconciledColor = 0x4C9603;
    static constexpr uint32_t NormalColor = 0x191919;
    static constexpr uint32_t NegativeBalanceColor = 0x800000;
    static constexpr int64_t DateWidth = 100;
    static constexpr int64_t AmountWidth = 90;

    explicit PWKTransactionRowView(const std::string& reuseIdentifier);
    void Event_Created() override;

    void setupForObject(const std::shared_ptr<Storage::Transaction>& object);
    void setReconcileMode(bool mode);
    void UpdateLabels();
    void LayoutLabels();
    void didChangePostedButton(const std::shared_ptr<VL2StateButtonView>& button);

    // The width of the deposit, withdrawal and balance labels; LayoutLabels applies it.
    int64_t amountWidth = AmountWidth;
    std::shared_ptr<VL2StaticTextView> balanceView;
    std::shared_ptr<VL2StaticTextView> dateView;
    std::shared_ptr<VL2StaticTextView> depositView;
    std::shared_ptr<VL2StaticTextView> descriptionView;
    std::shared_ptr<VL2StateButtonView> postedView;
    std::shared_ptr<Storage::Transaction> transaction;
    std::shared_ptr<VL2StaticTextView> typeView;
    std::shared_ptr<VL2StaticTextView> withdrawalView;

protected:
    VL2Action findAction(const std::string& name) override;
    void Resized(const platform::Rect& oldFrame) override;
    // The cell takes every press for the row's selection; in reconcile mode a press on the check box goes to the
    // box instead, through the container's routing.
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseUp(int64_t x, int64_t y) override;

private:
    bool reconcileMode_ = false;
    // The running press went to the check box.
    bool pressOnBox_ = false;
};
