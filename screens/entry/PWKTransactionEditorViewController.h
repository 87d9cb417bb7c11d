#pragma once

// PWKTransactionEditorViewController: the sheet in which a deposit or withdrawal is entered, or an existing
// transaction (either side of a transfer too) is changed: date, type or check number, description, amount, memo
// and "Posted". The type and description fields complete the typing from the account's history; "+" or "=" in the
// type field puts in the next check number; the description losing the focus fills an empty amount with the
// amount last used with that description.
//
// Rules:
// - the transaction is written only on the default button ("done"), right before the delegate's finish call; the
//   editor never saves, rolls back or dismisses: the delegate does;
// - the amount is shown without sign and stored as typed for a deposit, negated for a withdrawal (a typed sign is
//   kept, not normalised); the date at noon; "Posted" ticked on an unposted transaction posts it today, unticked
//   clears the posted date; an unconfirmed transaction is confirmed today, and the other side of a transfer takes
//   its confirm date (the marks of domain/Entry.h); mode is never touched;
// - a new transaction (never stored) shows its date, or today without one, and empty fields; a stored one shows
//   every field, an empty date field when it has no date;
// - the transaction is held strongly, the delegate weakly.
// Failures: a date the locale's parser refuses shows "Bad Date Format." and an amount that is no number shows
// "Amount is not a number." (one past the largest amount "The amount is too large."); either way nothing is written and the sheet stays. A transaction without an account
// gives no suggestions, no check number and no last amount. A name the editor does not answer raises
// VL2MethodNotFoundException.

#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "screens/entry/PWKEntrySheet.h"
#include "viewkit/controls/VL2ComboField.h"
#include "viewkit/views/VL2ViewController.h"

class PWKTransactionEditorViewController;
class VL2DateField;
class VL2PushButtonView;
class VL2StateButtonView;
class VL2StaticTextView;
class VL2TextField;

// Told how the editor ended; implemented by the register.
class PWKTransactionEditorViewDelegate {
public:
    virtual ~PWKTransactionEditorViewDelegate() = default;
    // The user cancelled; nothing was written.
    virtual void didCancelTransactionEditor(PWKTransactionEditorViewController& editor) = 0;
    // Every field was written into the editor's transaction; nothing is saved.
    virtual void didFinishTransactionEditor(PWKTransactionEditorViewController& editor) = 0;
};

class PWKTransactionEditorViewController : public VL2ViewController, public VL2ComboFieldDataSource {
public:
    static constexpr const char* kBadDateMessage = "Bad Date Format.";
    // The message categories of the default and cancel buttons.
    static constexpr const char* kDoneCategory = PWKEntrySheet::kDoneCategory;
    static constexpr const char* kCancelCategory = PWKEntrySheet::kCancelCategory;

    // A new editor of the transaction, its delegate set, presented as a modal sheet over the presenter.
    static std::shared_ptr<PWKTransactionEditorViewController> presentOn(
        const std::shared_ptr<VL2ViewController>& presenter, const std::shared_ptr<Storage::Transaction>& transaction,
        bool isDeposit, const std::shared_ptr<PWKTransactionEditorViewDelegate>& delegate);

    // ---- The transaction and the delegate ----
    std::shared_ptr<Storage::Transaction> transaction() const { return transaction_; }
    // Stores the transaction and, once the view is loaded, shows it.
    void setTransaction(const std::shared_ptr<Storage::Transaction>& transaction);
    std::shared_ptr<PWKTransactionEditorViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<PWKTransactionEditorViewDelegate>& delegate) {
        viewDelegate_ = delegate;
    }
    // Set before the view loads: a deposit (true) or a withdrawal.
    bool isDeposit = false;

    // ---- The view ----
    // Builds the sheet and shows the transaction.
    void loadView() override;
    // Gives the date field the keyboard focus.
    void viewDidAppear(bool animated) override;
    // The sheet is going: its fields stop offering suggestions and the last amount, so the focus it loses on the
    // way asks the store nothing.
    void viewWillDisappear(bool animated) override;
    // Fills the views from the transaction.
    virtual void showCurrentTransaction();

    // ---- Actions ----
    // "done" finishes, "cancel" cancels; other categories are ignored.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;
    // Checks the date and the amount, writes every field and tells the delegate.
    virtual void didFinishTransactionEditor();
    // Tells the delegate.
    virtual void didCancelTransactionEditor();
    // An empty amount field takes the amount last used with the field's description, without sign.
    virtual void didChangeDescriptionField(const std::shared_ptr<VL2ComboField>& field);
    // Empty type field: the account's next check number, selected; a number: its integer part plus one.
    virtual void incrementCheckNumber();

    // ---- VL2ComboFieldDataSource: the type codes and the descriptions of the account ----
    std::string comboFieldSuggestionForString(VL2ComboField& combo, const std::string& text) override;
    std::vector<std::string> comboFieldSuggestionListForString(VL2ComboField& combo, const std::string& text) override;

    // ---- Views, made by loadView ----
    std::shared_ptr<VL2StaticTextView> editorLabel;
    std::shared_ptr<VL2DateField> dateField;
    std::shared_ptr<VL2ComboField> typeField;
    std::shared_ptr<VL2ComboField> descriptionField;
    std::shared_ptr<VL2TextField> amountField;
    std::shared_ptr<VL2TextField> memoField;
    std::shared_ptr<VL2StateButtonView> postedButton;
    std::shared_ptr<VL2PushButtonView> defaultButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;

    // The description look-ups of this sheet, which answer a repeated question without asking the store again.
    const PWKDescriptionLookup& descriptionLookup() const { return *descriptionLookup_; }

protected:
    // "didChangeDescriptionField" (the field) and "incrementCheckNumber".
    VL2Action findAction(const std::string& name) override;

private:
    // The type and description fields with the account and this editor's descriptions.
    PWKEntrySheet::SuggestionFields suggestionFields();
    // The descriptions suggested for the typed text; limit 1 for the hint.
    std::vector<std::string> descriptionSuggestions(const std::string& text, int64_t limit);

    std::shared_ptr<PWKDescriptionLookup> descriptionLookup_ = platform::make<PWKDescriptionLookup>();
    bool closing_ = false;

    std::shared_ptr<Storage::Transaction> transaction_;
    std::weak_ptr<PWKTransactionEditorViewDelegate> viewDelegate_;
};
