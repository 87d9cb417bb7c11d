/*
 * Runs the transaction sheet. presentOn makes the editor, gives it the transaction, the deposit
 * flag and the delegate, and presents it; loadView builds the fields through PWKEntrySheet and
 * fills them with showCurrentTransaction. Button messages reach VL2Object_Action, and named
 * actions reach findAction's table: one from the description field losing the focus, one from "+"
 * and "=" in the type field. The controller is also the combo fields' data source, answering
 * through SuggestionFields with descriptions from its own descriptionLookup_, filtered by the
 * storage controller. closing_, set in viewWillDisappear, stops suggestions and last-amount
 * look-ups.
 */
#include "screens/entry/PWKTransactionEditorViewController.h"

#include <algorithm>
#include <cmath>

#include "domain/Entry.h"
#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "domain/Suggestions.h"
#include "platform/Exceptions.h"
#include "platform/LocaleDates.h"
#include "platform/NumberFormat.h"
#include "platform/Text.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/entry/PWKEntrySheet.h"
#include "viewkit/controls/VL2AutoCompleteList.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2Stack.h"

namespace {

using platform::Variant;
using platform::VariantArray;

constexpr const char* kDidChangeDescriptionField = "didChangeDescriptionField";
constexpr const char* kIncrementCheckNumber = "incrementCheckNumber";
constexpr int64_t kDateFieldWidth = 123;
constexpr int64_t kDateFieldHeight = 22;

}  // namespace

std::shared_ptr<PWKTransactionEditorViewController> PWKTransactionEditorViewController::presentOn(
    const std::shared_ptr<VL2ViewController>& presenter, const std::shared_ptr<Storage::Transaction>& transaction,
    bool isDeposit, const std::shared_ptr<PWKTransactionEditorViewDelegate>& delegate) {
    auto editor = platform::make<PWKTransactionEditorViewController>();
    // Every setting is made before presenting, since loadView and showCurrentTransaction read the
    // transaction and isDeposit.
    editor->setTransaction(platform::require(transaction, "There is no transaction to edit."));
    editor->isDeposit = isDeposit;
    editor->setViewDelegate(delegate);
    platform::require(presenter, "There is no screen to show the transaction editor over.")
        ->presentModalViewController(editor, /*animated=*/true);
    return editor;
}

void PWKTransactionEditorViewController::setTransaction(const std::shared_ptr<Storage::Transaction>& transaction) {
    transaction_ = transaction;
    // Before the view is loaded nothing is shown here; loadView calls showCurrentTransaction
    // itself.
    if (isViewLoaded()) showCurrentTransaction();
}

// ---- The view ----

void PWKTransactionEditorViewController::loadView() {
    // A shared pointer to this editor, which the fields take as their data source and as the
    // target of their actions.
    auto self = selfAs<PWKTransactionEditorViewController>();
    dateField = platform::make<VL2DateField>();
    dateField->setDataSource(self);
    dateField->Resize(kDateFieldWidth, kDateFieldHeight, /*refresh=*/false);
    dateField->fitShortDates();
    typeField = platform::make<VL2ComboField>();
    typeField->setDataSource(self);
    typeField->setMeasuringText("TRANSFER");
    // Both keys reach incrementCheckNumber by name, through findAction.
    typeField->addKeyTarget(self, "+", kIncrementCheckNumber);
    typeField->addKeyTarget(self, "=", kIncrementCheckNumber);
    descriptionField = platform::make<VL2ComboField>();
    descriptionField->setDataSource(self);
    descriptionField->setMeasuringText("Some Long Description Text Value Little Longer");
    // The field's focus loss calls the action by name; findAction takes the field from argument 0.
    descriptionField->addTarget(Vorlen2Engine::VL2ObjectVariant(self), VL2View::LostFocusEvent,
                                kDidChangeDescriptionField);
    amountField = VL2TextField::Field("", "", "$10,000.00");
    memoField = VL2TextField::Field("", "", "Some Long Description Text Value Some Long");
    postedButton = PWKEntrySheet::checkbox("Posted");
    // The button is sized to this text when it is made; showCurrentTransaction then sets the real
    // caption.
    const auto buttons = PWKEntrySheet::messageButtons(" Withdrawal ", self);
    defaultButton = buttons.defaultButton;
    cancelButton = buttons.cancelButton;

    editorLabel = VL2StaticTextView::Title("Information", /*dynamicSize=*/true);
    auto caption = [](const std::string& text) { return VL2StaticTextView::Label(text, /*dynamicSize=*/true); };
    // Only the five text fields are in the ring, so Tab from the memo wraps to the date and skips
    // the check box and the buttons.
    PWKEntrySheet::linkFocusRing({dateField, typeField, descriptionField, amountField, memoField});

    using namespace PWKEntrySheet;
    // Four rows: the title, the four captioned fields, the memo with "Posted" under a blank
    // caption so the box lines up with the memo field, and the buttons.
    auto sheet = panel({
        fill(row(/*fullWidth=*/true), {editorLabel}),
        fill(row(/*fullWidth=*/false),
             {column(caption("Date"), dateField), column(caption("Type / Check"), typeField),
              column(caption("Description"), descriptionField), column(caption("Amount"), amountField)}),
        fill(row(/*fullWidth=*/true), {column(caption("Memo"), memoField), column(caption(" "), postedButton)}),
        buttons.row(),
    });
    setView(sheet);
    // This runs after setView, because showCurrentTransaction ends with view()->Refresh().
    showCurrentTransaction();
}

void PWKTransactionEditorViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    // dateField is null until loadView has run, so this focuses nothing before then.
    if (dateField) dateField->ChangeFocus(VL2Surface::TakeFocus);
}

void PWKTransactionEditorViewController::showCurrentTransaction() {
    auto transaction = platform::require(transaction_, "The transaction editor has no transaction.");
    // A temporary ID marks a transaction never stored. Only its date, or today, and the button
    // caption are set; the other fields keep their empty state.
    if (transaction->hasTemporaryID()) {
        dateField->setDateValue(transaction->eventDate().value_or(platform::Date::now()));
        defaultButton->Text = isDeposit ? "Deposit" : "Withdrawal";
    } else {
        amountField->setText(PWKEntrySheet::amountText(transaction->amount()));
        // The optional date is passed on as it is, so no date leaves the field empty.
        dateField->setDateValue(transaction->eventDate());
        descriptionField->setText(transaction->description());
        memoField->setText(transaction->memo());
        postedButton->setValue(Storage::isPosted(transaction));
        typeField->setText(transaction->type());
        defaultButton->Text = Storage::isConfirmed(transaction) ? "Update" : "Confirm";
    }
    editorLabel->setText(isDeposit ? "Deposit Information" : "Withdrawal Information");
    // A transfer disables the description and replaces the title set just above.
    if (Storage::isTransfer(transaction)) {
        descriptionField->Enabled = false;
        editorLabel->setText(isDeposit ? "Transfer Deposit Information" : "Transfer Withdrawal Information");
    }
    view()->Refresh();
}

// ---- Actions ----

void PWKTransactionEditorViewController::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                                          const std::shared_ptr<VL2Message>& message) {
    // Both callbacks run inside this call, so capturing this is enough.
    PWKEntrySheet::answerButtonMessage(
        message, [this] { didFinishTransactionEditor(); }, [this] { didCancelTransactionEditor(); });
}

void PWKTransactionEditorViewController::didFinishTransactionEditor() {
    auto transaction = platform::require(transaction_, "The transaction editor has no transaction.");
    // The date is checked before the amount, and each failure returns before any field is written:
    // "abc" as the amount shows kAmountNotANumber.
    auto date = platform::parseLocaleDate(dateField->Text());
    if (!date) return PWKEntrySheet::showMessage(kBadDateMessage);
    auto amount = PWKEntrySheet::readAmount(amountField->Text());
    if (!amount) return PWKEntrySheet::showMessage(amount.problem);

    // One instant serves both the posted and the confirmed marks, so they match.
    const platform::Date now = platform::Date::now();
    // For a withdrawal "25.00" is stored as -25.00, and a typed "-25" as +25.
    transaction->setAmount(isDeposit ? *amount : -*amount);
    transaction->setDescription(descriptionField->Text());
    transaction->setEventDate(Storage::atNoon(*date));
    transaction->setType(typeField->Text());
    transaction->setMemo(memoField->Text());
    Storage::setPosted(transaction, postedButton->Value(), now);
    // Finishing confirms; a transfer's other side takes the confirm date along (the register places both).
    Storage::setConfirmed(transaction, /*confirmed=*/true, Storage::OtherSide::Follows, now);
    // The delegate is held weakly. If it is gone, the transaction is still written, but no one is
    // told.
    if (auto delegate = viewDelegate()) delegate->didFinishTransactionEditor(*this);
}

void PWKTransactionEditorViewController::didCancelTransactionEditor() {
    if (auto delegate = viewDelegate()) delegate->didCancelTransactionEditor(*this);
}

void PWKTransactionEditorViewController::didChangeDescriptionField(const std::shared_ptr<VL2ComboField>& field) {
    // Without an account fillLastAmount returns at once, and while closing the store is not asked
    // at all.
    if (field && !closing_)
        PWKEntrySheet::fillLastAmount(*amountField, transaction_ ? transaction_->account() : nullptr, field->Text());
}

void PWKTransactionEditorViewController::viewWillDisappear(bool animated) {
    // closing_ is set before the base call runs, so focus lost while the sheet goes finds it
    // already true.
    closing_ = true;
    VL2ViewController::viewWillDisappear(animated);
}

void PWKTransactionEditorViewController::incrementCheckNumber() {
    auto account = transaction_ ? transaction_->account() : nullptr;
    const std::string text = typeField->Text();
    // An empty field takes the account's next check number, selected so that typing replaces it.
    // Without an account it stays empty.
    if (text.empty()) {
        if (!account) return;
        typeField->setText(std::to_string(Storage::nextCheckNumberForAccount(account)));
        typeField->SelectAll();
    } else if (auto number = platform::parseLocaleNumber(text)) {
        // "1042.7" becomes "1043". Text that is no number, such as "ATM", is left alone.
        typeField->setText(std::to_string(static_cast<int64_t>(std::trunc(*number)) + 1));
    }
}

// ---- Suggestions ----

std::string PWKTransactionEditorViewController::comboFieldSuggestionForString(VL2ComboField& combo,
                                                                              const std::string& text) {
    return suggestionFields().hint(combo, text);
}

std::vector<std::string> PWKTransactionEditorViewController::comboFieldSuggestionListForString(
    VL2ComboField& combo, const std::string& text) {
    return suggestionFields().list(combo, text);
}

PWKEntrySheet::SuggestionFields PWKTransactionEditorViewController::suggestionFields() {
    // A null account, while closing or without a transaction, makes SuggestionFields answer
    // nothing, so descriptions is never called then.
    return {typeField.get(), descriptionField.get(), transaction_ && !closing_ ? transaction_->account() : nullptr,
            [this](const std::string& typed, int64_t limit) { return descriptionSuggestions(typed, limit); }};
}

std::vector<std::string> PWKTransactionEditorViewController::descriptionSuggestions(const std::string& text,
                                                                                    int64_t limit) {
    // transaction_ is not null here: this is reached only through suggestionFields, which passes
    // an account only when transaction_ is set.
    auto account = transaction_->account();
    auto request = PWKEntrySheet::descriptionRequest(typeField->Text(), text, limit);
    // Exactly one of the two flags is set, matching the sheet's side.
    request->depositFlag = isDeposit;
    request->withdrawalFlag = !isDeposit;
    // The same lookup object serves every question asked by this sheet.
    auto found = descriptionLookup_->descriptionsWithRequest(account, request);
    auto controller = account->storageController();
    // The storage controller's filter applies only when the controller and its filter both exist.
    if (controller && controller->DescriptionFilter) found = controller->DescriptionFilter->Filter(found);
    return found;
}

VL2Action PWKTransactionEditorViewController::findAction(const std::string& name) {
    // One static table serves every editor; bind ties the chosen entry to this instance.
    static const VL2ActionTable<PWKTransactionEditorViewController> table{
        {kDidChangeDescriptionField,
         [](PWKTransactionEditorViewController& self, const VariantArray& args) {
             // The cast gives null when argument 0 is not a combo field, and
             // didChangeDescriptionField ignores null.
             auto field = std::dynamic_pointer_cast<VL2ComboField>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             self.didChangeDescriptionField(field);
             return Variant();
         }},
        {kIncrementCheckNumber,
         [](PWKTransactionEditorViewController& self, const VariantArray&) {
             self.incrementCheckNumber();
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    // Names not in the table go to the base controller.
    return VL2ViewController::findAction(name);
}
