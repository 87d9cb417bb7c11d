#pragma once

// The batch change window: chosen fields of several transactions of one account changed in one step. The
// program's one form of native controls (platform::FormWindow), "Batch Change", 406 x 295: six rows, each an
// option check box with the field's caption and an entry control (date, type or check number, description,
// amount, posted mark, memo), and the buttons "Cancel" and "OK".
//
// Rules:
// - an entry control starts filled only when every transaction shares its value (dates compare by day, texts
//   without regard to letter case, a transaction without a date leaves the date shared); the amount is shown
//   signed, in the locale's currency form; filling ticks nothing (Ready is false meanwhile);
// - once shown, any change of an entry control ticks its option box; on OK only ticked fields are written, each to
//   every transaction in order, and every transaction then goes through Storage::UpdateTransaction, ticked or not
//   (Storage::applyBatchChange writes them);
// - the amount is stored as typed, never signed by the transaction's mode;
// - a transaction that is one side of a transfer passes its ticked date, amount (negated) and type on to the other
//   side, which goes through Storage::UpdateTransaction too, so the two accounts stay in step;
// - the window never saves: DoBatchChange answers true after OK, false after Cancel or Escape, and the caller
//   saves or rolls back the context.
// Failures: with "Date:" ticked, a date the locale's parser rejects shows "Invalid Date."; with "Amount:" ticked,
// text that is no number shows "Amount is not a number." and a number past the largest amount "The amount is
// too large." (empty text is 0). Either way nothing is written and the
// window stays open. Failures of the domain operations are not caught.
//
// The window is made on first use (an accessor or DoBatchChange), on the running platform application, so a
// subclass that answers DoBatchChange itself needs no platform.

#include <memory>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/ui/FormWindow.h"

class BatchTransactionChangeWindow {
public:
    using TransactionList = std::vector<std::shared_ptr<Storage::Transaction>>;

    static constexpr const char* kTitle = "Batch Change";
    static constexpr int kWidth = 406;
    static constexpr int kHeight = 295;
    static constexpr const char* kInvalidDate = "Invalid Date.";

    BatchTransactionChangeWindow() = default;
    BatchTransactionChangeWindow(const BatchTransactionChangeWindow&) = delete;
    BatchTransactionChangeWindow& operator=(const BatchTransactionChangeWindow&) = delete;
    virtual ~BatchTransactionChangeWindow();

    // Fills the window from the transactions and the account, shows it modally and returns when it has closed:
    // true when OK changed the transactions, false when cancelled. Called once.
    virtual bool DoBatchChange(TransactionList& transactions, const std::shared_ptr<Storage::Account>& account);

    // ---- the window's parts ----
    // The window's title and size; then the controls in tab order, with their handlers (CreateControls runs
    // CreateControls0, the design's _CreateControls0, renamed since names beginning "_" and a capital are C++'s).
    virtual void Layout();
    virtual void CreateControls();
    virtual void CreateControls0();

    virtual platform::FormControl& OptionDate();
    virtual platform::FormControl& OptionType();
    virtual platform::FormControl& OptionDescription();
    virtual platform::FormControl& OptionAmount();
    virtual platform::FormControl& OptionPosted();
    virtual platform::FormControl& OptionMemo();
    virtual platform::FormControl& EditDate();
    virtual platform::FormControl& EditType();
    virtual platform::FormControl& EditDescription();
    virtual platform::FormControl& EditAmount();
    virtual platform::FormControl& EditPosted();
    virtual platform::FormControl& EditMemo();
    virtual platform::FormControl& DefaultBtn();
    virtual platform::FormControl& CancelBtn();

    // ---- handlers ----
    // Each change handler ticks its own row's option box while Ready.
    virtual void EditDate_TextChanged();
    virtual void EditType_TextChanged();
    virtual void EditDescription_TextChanged();
    virtual void EditAmount_TextChanged();
    virtual void EditPosted_ValueChanged();
    virtual void EditMemo_TextChanged();
    virtual void DefaultBtn_Pressed();
    virtual void CancelBtn_Pressed();
    // The window is opening; nothing to do.
    virtual void Event_Opening() {}

    // The platform window, made on first use.
    platform::FormWindow& window();

    // The transactions being changed: the very list given to DoBatchChange (null before).
    TransactionList* mTransList = nullptr;
    // True once OK has applied the change.
    bool mResult = false;
    // False while DoBatchChange fills the controls; the change handlers tick option boxes only while true.
    bool Ready = false;

private:
    // The controls in the order made; the accessors index it.
    enum ControlIndex : size_t {
        kOptionDate,
        kOptionType,
        kOptionDescription,
        kOptionAmount,
        kOptionPosted,
        kOptionMemo,
        kEditDate,
        kEditType,
        kEditDescription,
        kEditAmount,
        kEditPosted,
        kEditMemo,
        kDefaultBtn,
        kCancelBtn,
    };
    platform::FormControl& control(ControlIndex index);
    void fill(const std::shared_ptr<Storage::Account>& account);
    void tick(platform::FormControl& option);

    std::shared_ptr<platform::FormWindow> window_;
};
