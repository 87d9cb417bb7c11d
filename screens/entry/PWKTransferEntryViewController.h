#pragma once

// PWKTransferEntryViewController: the sheet in which money moves between the account of the register that opened
// it and another account. On "Transfer" it makes the two sides of the transfer as new transactions in the object
// context, links them and places each in its account's register (Storage::enterTransfer); the delegate saves and
// dismisses.
//
// Rules:
// - "To" makes the opening account the paying (outgoing) side, "From" the other account; the outgoing side holds
//   the negated amount and "Transfer to <incoming account>", the incoming side the amount as typed and "Transfer
//   from <outgoing account>"; both get the type, the memo, the date at noon, today's confirm date and, with
//   "Posted" ticked, today's posted date; the outgoing side's transferDestination is the incoming side;
// - the account popup lists every other account in title order and starts on the first one with a title;
// - every control works from the keyboard: Tab (Shift-Tab) runs date, type, the To/From switch, the account popup,
//   amount, memo and "Posted", wrapping; Space or the arrows switch To/From, the arrows step the account popup and
//   Space opens it, Space ticks "Posted"; Return performs the transfer and Escape cancels from any of them;
// - the captions of a row stand on one line, each over the left edge of its control;
// - the editor holds its delegate strongly and never saves, rolls back or dismisses.
// Failures: a date the date field cannot read shows "Date field is not properly formatted.", an amount that is no
// number "Amount is not a number." (past the largest amount "The amount is too large."), no other account chosen "Choose the other account of the transfer."; each
// creates nothing and the sheet stays. presentOn refuses a store of fewer than two accounts with "You must have
// more than one account to create a transfer." and answers null. A name the editor does not answer raises
// VL2MethodNotFoundException.

#include <memory>
#include <string>

#include "domain/StorageEntities.h"
#include "viewkit/views/VL2ViewController.h"

class PWKTransferEntryViewController;
class VL2DateField;
class VL2PopupMenuView;
class VL2PushButtonView;
class VL2SegmentedView;
class VL2StateButtonView;
class VL2StaticTextView;
class VL2TextField;

// Told how the transfer editor ended; implemented by the register.
class PWKTransferEntryViewDelegate {
public:
    virtual ~PWKTransferEntryViewDelegate() = default;
    // Nothing was created.
    virtual void transferEntryViewDidCancel(PWKTransferEntryViewController& editor) = 0;
    // Both sides exist, unsaved, in the account's object context.
    virtual void transferEntryViewDidFinish(PWKTransferEntryViewController& editor) = 0;
};

class PWKTransferEntryViewController : public VL2ViewController {
public:
    static constexpr const char* kBadDateMessage = "Date field is not properly formatted.";
    static constexpr const char* kOneAccountMessage = "You must have more than one account to create a transfer.";
    static constexpr const char* kNoOtherAccountMessage = "Choose the other account of the transfer.";
    // The segments of the direction selector.
    static constexpr int64_t ToSegment = 0;
    static constexpr int64_t FromSegment = 1;

    // A new editor for the account presented as a modal sheet over the presenter; with fewer than two accounts
    // in the store, the message kOneAccountMessage instead, and null.
    static std::shared_ptr<PWKTransferEntryViewController> presentOn(
        const std::shared_ptr<VL2ViewController>& presenter, const std::shared_ptr<Storage::Account>& account,
        const std::shared_ptr<PWKTransferEntryViewDelegate>& delegate);

    // Set by the opener before the sheet is presented.
    std::shared_ptr<Storage::Account> account;
    // Held weakly: the register that opens the editor owns the sheet through its window.
    std::weak_ptr<PWKTransferEntryViewDelegate> viewDelegate;

    // Builds the sheet: today's date, type "Transfer", "To", the first other account, empty amount and memo.
    void loadView() override;
    // Gives the amount field the keyboard focus.
    void viewDidAppear(bool animated) override;

    // Tells the delegate; the sender is ignored.
    virtual void cancelEntry(const std::shared_ptr<VL2Object>& sender);
    // Checks the date, the amount and the other account, makes both sides and tells the delegate.
    virtual void performEntry(const std::shared_ptr<VL2Object>& sender);

    // The two sides made by the last performEntry; null before.
    std::shared_ptr<Storage::Transaction> outgoingTransaction;
    std::shared_ptr<Storage::Transaction> incomingTransaction;

    // ---- Views, made by loadView ----
    std::shared_ptr<VL2DateField> dateField;
    std::shared_ptr<VL2TextField> typeField;
    std::shared_ptr<VL2SegmentedView> toFromSelector;
    std::shared_ptr<VL2PopupMenuView> toAccountMenu;
    std::shared_ptr<VL2TextField> amountField;
    std::shared_ptr<VL2TextField> memoField;
    std::shared_ptr<VL2StateButtonView> postedView;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2PushButtonView> defaultButton;

protected:
    // "cancelEntry" and "performEntry", each with the sender.
    VL2Action findAction(const std::string& name) override;
};
