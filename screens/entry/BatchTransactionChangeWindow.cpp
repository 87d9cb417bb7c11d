/*
 * Runs the batch change dialog. window() builds the platform form on first use through Layout and
 * then CreateControls, whose order of creation fixes the indexes the accessors use. DoBatchChange
 * keeps a pointer to the caller's list, fills the controls with Ready false so no option box is
 * ticked, then runs the form modally. While it shows, each edit ticks its option box; OK reads
 * only ticked fields into a Storage::BatchChange, rejects a bad date or amount with a message box
 * and keeps the window open, or else applies the change and closes. mResult tells the caller which
 * button ended it.
 */
#include "screens/entry/BatchTransactionChangeWindow.h"

#include <optional>
#include <string>

#include "domain/Entry.h"
#include "domain/Register.h"
#include "domain/Suggestions.h"
#include "platform/Exceptions.h"
#include "platform/LocaleDates.h"
#include "platform/Text.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/entry/PWKEntrySheet.h"

using platform::FormControl;

namespace {

void showMessage(const char* text) { platform::PlatformApplication::current().dialogs().showMessageBox(text); }

}  // namespace

BatchTransactionChangeWindow::~BatchTransactionChangeWindow() {
    // Only a window actually made is closed; an object whose window was never built touches no
    // platform.
    if (window_) window_->close();
}

// ---- the window's parts ----

platform::FormWindow& BatchTransactionChangeWindow::window() {
    if (!window_) {
        // Layout is virtual, so a subclass may build the window; the require catches one that
        // leaves window_ null.
        Layout();
        platform::require(window_, "The batch change window's Layout made no window.");
        // Must follow Layout, since CreateControls0 dereferences window_.
        CreateControls();
    }
    return *window_;
}

void BatchTransactionChangeWindow::Layout() {
    window_ = platform::PlatformApplication::current().createFormWindow(
        platform::FormWindowOptions{.title = kTitle, .width = kWidth, .height = kHeight});
}

void BatchTransactionChangeWindow::CreateControls() { CreateControls0(); }

void BatchTransactionChangeWindow::CreateControls0() {
    platform::FormWindow& form = *window_;
    // The option boxes, 32 apart; the row between "Posted:" and "Memo:" stays empty.
    form.addCheckBox("Date:", {20, 14, 125, 20});
    form.addCheckBox("Type / Check:", {20, 46, 125, 20});
    form.addCheckBox("Description:", {20, 78, 125, 20});
    form.addCheckBox("Amount:", {20, 110, 125, 20});
    form.addCheckBox("Posted:", {20, 142, 125, 20});
    form.addCheckBox("Memo:", {20, 206, 125, 20});
    // The edit controls follow the six option boxes, so their indexes are 6 to 11, as ControlIndex
    // expects.
    form.addTextField({157, 13, 90, 22}).setChangedHandler([this] { EditDate_TextChanged(); });
    form.addComboBox({157, 45, 90, 20}).setChangedHandler([this] { EditType_TextChanged(); });
    form.addComboBox({157, 77, 229, 20}).setChangedHandler([this] { EditDescription_TextChanged(); });
    form.addTextField({157, 109, 85, 22}).setChangedHandler([this] { EditAmount_TextChanged(); });
    // The posted mark is an uncaptioned check box; its value change ticks "Posted:".
    form.addCheckBox("", {157, 142, 229, 20}).setChangedHandler([this] { EditPosted_ValueChanged(); });
    form.addTextField({157, 205, 229, 22}).setChangedHandler([this] { EditMemo_TextChanged(); });
    // By this order OK takes index 12 and Cancel 13, although Cancel sits to the left of OK.
    form.addPushButton("OK", {306, 255, 80, 20}, FormControl::Role::Default).setPressedHandler([this] {
        DefaultBtn_Pressed();
    });
    form.addPushButton("Cancel", {214, 255, 80, 20}, FormControl::Role::Cancel).setPressedHandler([this] {
        CancelBtn_Pressed();
    });
    form.setOpeningHandler([this] { Event_Opening(); });
}

// Goes through window(), so any accessor builds the form first.
FormControl& BatchTransactionChangeWindow::control(ControlIndex index) { return *window().controls().at(index); }

FormControl& BatchTransactionChangeWindow::OptionDate() { return control(kOptionDate); }
FormControl& BatchTransactionChangeWindow::OptionType() { return control(kOptionType); }
FormControl& BatchTransactionChangeWindow::OptionDescription() { return control(kOptionDescription); }
FormControl& BatchTransactionChangeWindow::OptionAmount() { return control(kOptionAmount); }
FormControl& BatchTransactionChangeWindow::OptionPosted() { return control(kOptionPosted); }
FormControl& BatchTransactionChangeWindow::OptionMemo() { return control(kOptionMemo); }
FormControl& BatchTransactionChangeWindow::EditDate() { return control(kEditDate); }
FormControl& BatchTransactionChangeWindow::EditType() { return control(kEditType); }
FormControl& BatchTransactionChangeWindow::EditDescription() { return control(kEditDescription); }
FormControl& BatchTransactionChangeWindow::EditAmount() { return control(kEditAmount); }
FormControl& BatchTransactionChangeWindow::EditPosted() { return control(kEditPosted); }
FormControl& BatchTransactionChangeWindow::EditMemo() { return control(kEditMemo); }
FormControl& BatchTransactionChangeWindow::DefaultBtn() { return control(kDefaultBtn); }
FormControl& BatchTransactionChangeWindow::CancelBtn() { return control(kCancelBtn); }

// ---- filling and showing ----

bool BatchTransactionChangeWindow::DoBatchChange(TransactionList& transactions,
                                                 const std::shared_ptr<Storage::Account>& account) {
    // The caller's list itself, not a copy; it must outlive the modal run, since OK writes through
    // it.
    mTransList = &transactions;
    // Ready stays false through window() and fill, so change handlers fired while filling tick
    // nothing.
    Ready = false;
    platform::FormWindow& form = window();
    fill(account);
    Ready = true;
    // Returns once a button handler has closed the window and set mResult.
    form.runModal();
    return mResult;
}

void BatchTransactionChangeWindow::fill(const std::shared_ptr<Storage::Account>& account) {
    // The suggestion lists are appended to the combo boxes' items.
    EditDescription().appendItems(Storage::transactionDescriptions(account));
    EditType().appendItems(Storage::transactionTypes(account));

    // The reference values come from the first transaction with a date; until then they are the empty ones.
    std::optional<platform::Date> date;
    platform::Currency amount;
    std::string description, memo, type;
    bool posted = false;
    bool sameAmount = true, sameDate = true, sameDescription = true, sameMemo = true, samePosted = true,
         sameType = true;
    using platform::text::equalsIgnoringCase;
    // The first dated transaction only sets the references and is not compared; every other one is
    // compared field by field.
    for (const auto& transaction : *mTransList) {
        std::optional<platform::Date> eventDate = transaction->eventDate();
        if (!date && eventDate) {
            date = eventDate;
            amount = transaction->amount();
            description = transaction->description();
            memo = transaction->memo();
            posted = Storage::isPosted(transaction);
            type = transaction->type();
            continue;
        }
        if (sameAmount && transaction->amount() != amount) sameAmount = false;
        // Dates compare through sqlDate(); an undated transaction leaves sameDate as it is.
        if (sameDate && eventDate && eventDate->sqlDate() != date->sqlDate()) sameDate = false;
        if (sameDescription && !equalsIgnoringCase(transaction->description(), description)) sameDescription = false;
        if (sameMemo && !equalsIgnoringCase(transaction->memo(), memo)) sameMemo = false;
        if (sameType && !equalsIgnoringCase(transaction->type(), type)) sameType = false;
        if (samePosted && Storage::isPosted(transaction) != posted) samePosted = false;
        // Stops early once no field can still be shared.
        if (!sameAmount && !sameDate && !sameDescription && !sameMemo && !samePosted && !sameType) break;
    }

    if (sameAmount) EditAmount().setText(Storage::FormattedString(amount));
    // Also needs a date: with no dated transaction sameDate stays true but there is no date to
    // show.
    if (sameDate && date) EditDate().setText(platform::shortDateText(*date));
    if (sameDescription) EditDescription().setText(description);
    if (sameMemo) EditMemo().setText(memo);
    if (samePosted) EditPosted().setChecked(posted);
    if (sameType) EditType().setText(type);
}

// ---- handlers ----

void BatchTransactionChangeWindow::tick(FormControl& option) {
    // Only ever ticks, so editing a field back to its old text leaves the box ticked.
    if (Ready) option.setChecked(true);
}

void BatchTransactionChangeWindow::EditDate_TextChanged() { tick(OptionDate()); }
void BatchTransactionChangeWindow::EditType_TextChanged() { tick(OptionType()); }
void BatchTransactionChangeWindow::EditDescription_TextChanged() { tick(OptionDescription()); }
void BatchTransactionChangeWindow::EditAmount_TextChanged() { tick(OptionAmount()); }
void BatchTransactionChangeWindow::EditPosted_ValueChanged() { tick(OptionPosted()); }
void BatchTransactionChangeWindow::EditMemo_TextChanged() { tick(OptionMemo()); }

void BatchTransactionChangeWindow::DefaultBtn_Pressed() {
    // A field is written only when its box is ticked, whatever its entry shows.
    const bool changeDate = OptionDate().isChecked();
    const bool changeType = OptionType().isChecked();
    const bool changeDescription = OptionDescription().isChecked();
    const bool changeAmount = OptionAmount().isChecked();
    const bool changePosted = OptionPosted().isChecked();
    const bool changeMemo = OptionMemo().isChecked();

    Storage::BatchChange change;
    if (changeDate) {
        // An empty optional from the parser means the locale rejected the text.
        change.eventDate = platform::parseLocaleDate(EditDate().text());
        // Returns before anything is written, leaving the window open for correction.
        if (!change.eventDate) return showMessage(kInvalidDate);
    }
    if (changeAmount) {
        const auto amount = PWKEntrySheet::readAmount(EditAmount().text());
        // The failed amount carries its own message text, which is shown as given.
        if (!amount) return showMessage(amount.problem);
        change.amount = amount.amount;
    }
    // Ticked texts go in as typed, even when empty.
    if (changeDescription) change.description = EditDescription().text();
    if (changeMemo) change.memo = EditMemo().text();
    if (changeType) change.type = EditType().text();
    if (changePosted) change.posted = EditPosted().isChecked();
    // mTransList is null only if OK is pressed before DoBatchChange; require raises then.
    Storage::applyBatchChange(*platform::require(mTransList, "The batch change has no transactions."), change);
    mResult = true;
    // Closing ends runModal, so DoBatchChange then returns true.
    window().close();
}

void BatchTransactionChangeWindow::CancelBtn_Pressed() {
    // Nothing is written; the caller gets false.
    mResult = false;
    window().close();
}
