#pragma once

// PWKScheduledTransactionEditorViewController: the sheet in which one repeating transaction of an account is
// defined or changed: a deposit or withdrawal (type and description fields) or a transfer ("To"/"From" and the
// other account), its next due date, amount, memo, "Posted", the three rules (repeat every N days, weeks, months or
// years; stop after N entries; enter N days before due) and "Automatically mark as confirmed".
//
// Rules:
// - the layout is chosen once, when the view is built, from transactionMode (3 transfer, else deposit/withdrawal);
// - the schedule is written only on the default button ("done"), right before the delegate's finish call; the
//   editor never saves, rolls back or dismisses;
// - stored: mode, eventType 0, the date at noon (none for an empty date field), the amount as typed for a deposit,
//   negated for a withdrawal, by direction for a transfer ("Transfer To/From <account>", type "Transfer");
//   repeatCount 0 with repeat off, -1 with repeat on and stop off, else the stop value; repeatType (when 0 to 3)
//   and repeatInterval from the repeat rule whether it is on or not; advanceRun the auto-run value when ticked,
//   else 0;
// - the rules stay consistent while edited: the stop rule is shown and enabled only with repeat on; ticking stop or
//   auto-run makes its value at least 1; unticking stop makes it -1;
// - the schedule is held strongly, the delegate weakly; descriptions are suggested unfiltered by the phrase list.
// Failures: a date that does not parse shows "Bad Date Format.", an amount that is no number "Amount is not a
// number." (past the largest amount "The amount is too large."), a transfer with no other account chosen "Choose the other account of the transfer."; each writes
// nothing and the sheet stays. "repeatRuleDidToggle" from a view other than the three rules raises
// OutOfBoundsException; other names VL2MethodNotFoundException. Building the view needs the schedule and its
// account.

#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "screens/entry/PWKEntrySheet.h"
#include "viewkit/controls/VL2ComboField.h"
#include "viewkit/views/VL2ViewController.h"

class PWKScheduledRuleView;
class PWKScheduledTransactionEditorViewController;
class VL2DateField;
class VL2PopupMenuView;
class VL2PushButtonView;
class VL2SegmentedView;
class VL2StateButtonView;
class VL2StaticTextView;
class VL2TextField;

// Told how the schedule editor ended; implemented by the schedule screen.
class PWKScheduledTransactionEditorViewDelegate {
public:
    virtual ~PWKScheduledTransactionEditorViewDelegate() = default;
    virtual void didCancelTransactionEditor(PWKScheduledTransactionEditorViewController& editor) = 0;
    virtual void didFinishTransactionEditor(PWKScheduledTransactionEditorViewController& editor) = 0;
};

class PWKScheduledTransactionEditorViewController : public VL2ViewController,
                                                    public VL2ComboFieldDataSource,
                                                    public VL2ComboFieldDelegate {
public:
    static constexpr const char* kBadDateMessage = "Bad Date Format.";
    static constexpr const char* kNoOtherAccountMessage = "Choose the other account of the transfer.";
    static constexpr const char* kDoneCategory = PWKEntrySheet::kDoneCategory;
    static constexpr const char* kCancelCategory = PWKEntrySheet::kCancelCategory;
    static constexpr const char* kRepeatRuleDidToggle = "repeatRuleDidToggle";
    static constexpr const char* kDidChangeDescriptionField = "didChangeDescriptionField";
    // The segments of the transfer direction.
    static constexpr int64_t ToSegment = 0;
    static constexpr int64_t FromSegment = 1;

    // A new editor of the schedule in the mode, its delegate set, presented as a modal sheet over the presenter.
    static std::shared_ptr<PWKScheduledTransactionEditorViewController> presentOn(
        const std::shared_ptr<VL2ViewController>& presenter,
        const std::shared_ptr<Storage::ScheduledTransaction>& schedule, int64_t mode,
        const std::shared_ptr<PWKScheduledTransactionEditorViewDelegate>& delegate);

    // ---- The schedule, its mode and the delegate ----
    std::shared_ptr<Storage::ScheduledTransaction> transaction() const { return transaction_; }
    // Stores the schedule and, once the view is loaded, shows it.
    void setTransaction(const std::shared_ptr<Storage::ScheduledTransaction>& schedule);
    std::shared_ptr<PWKScheduledTransactionEditorViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<PWKScheduledTransactionEditorViewDelegate>& delegate) {
        viewDelegate_ = delegate;
    }
    // A Storage::Transaction::Mode, set before the view is built.
    int64_t transactionMode = 0;

    // ---- The view (built in PWKScheduledTransactionEditorView.cpp) ----
    // Builds the sheet of the mode and shows the schedule.
    void loadView() override;
    // The sheet is going: its fields stop offering suggestions and the last amount, so the focus it loses on the
    // way asks the store nothing.
    void viewWillDisappear(bool animated) override;

    // ---- Behaviour ----
    // Fills the views from the schedule.
    virtual void showCurrentTransaction();
    // "done" finishes, "cancel" cancels; other categories are ignored.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;
    // Checks the date, the amount and the transfer account, writes every field and rule, tells the delegate.
    virtual void didFinishTransactionEditor();
    // Tells the delegate.
    virtual void didCancelTransactionEditor();
    // An empty amount field takes the amount last used with the field's description, without sign.
    virtual void didChangeDescriptionField(const std::shared_ptr<VL2ComboField>& field);
    // Keeps the rules consistent after the user switched one of them.
    virtual void repeatRuleDidToggle(const std::shared_ptr<PWKScheduledRuleView>& rule);

    // ---- VL2ComboFieldDataSource and VL2ComboFieldDelegate ----
    std::string comboFieldSuggestionForString(VL2ComboField& combo, const std::string& text) override;
    std::vector<std::string> comboFieldSuggestionListForString(VL2ComboField& combo, const std::string& text) override;
    // False: the type and description fields show their suggestion menus.
    bool comboFieldActionForRightAccessoryView(VL2ComboField& combo, const std::shared_ptr<VL2View>& view) override;

    // ---- Views, made by loadView; those of the other layout stay null ----
    std::shared_ptr<VL2StaticTextView> editorLabel;
    std::shared_ptr<VL2DateField> dateField;
    std::shared_ptr<VL2ComboField> typeField;
    std::shared_ptr<VL2ComboField> descriptionField;
    std::shared_ptr<VL2SegmentedView> transferDirectionSelector;
    std::shared_ptr<VL2PopupMenuView> transferAccountMenu;
    std::shared_ptr<VL2TextField> amountField;
    std::shared_ptr<VL2TextField> memoField;
    std::shared_ptr<VL2StateButtonView> postedButton;
    std::shared_ptr<PWKScheduledRuleView> repeatRuleView;
    std::shared_ptr<PWKScheduledRuleView> stopRuleView;
    std::shared_ptr<PWKScheduledRuleView> autoRunRuleView;
    std::shared_ptr<VL2StateButtonView> confirmButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2PushButtonView> defaultButton;

    // The description look-ups of this sheet, which answer a repeated question without asking the store again.
    const PWKDescriptionLookup& descriptionLookup() const { return *descriptionLookup_; }

protected:
    // kRepeatRuleDidToggle (the rule) and kDidChangeDescriptionField (the field).
    VL2Action findAction(const std::string& name) override;

private:
    // The type and description fields with the account and this editor's descriptions.
    PWKEntrySheet::SuggestionFields suggestionFields();
    // The descriptions suggested for the typed text, narrowed by the mode and the type field; limit 1 for the hint.
    std::vector<std::string> descriptionSuggestions(const std::string& text, int64_t limit);

    std::shared_ptr<PWKDescriptionLookup> descriptionLookup_ = platform::make<PWKDescriptionLookup>();
    bool closing_ = false;

    std::shared_ptr<Storage::ScheduledTransaction> transaction_;
    std::weak_ptr<PWKScheduledTransactionEditorViewDelegate> viewDelegate_;
};
