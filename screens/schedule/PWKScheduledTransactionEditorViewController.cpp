/*
 * Edits one scheduled transaction in a modal sheet. presentOn creates the controller, sets its
 * mode, schedule and delegate, and presents it; loadView builds the layout for that mode and calls
 * showCurrentTransaction to copy the schedule into the views. The rule views report toggles
 * through findAction to repeatRuleDidToggle, which keeps the stop rule tied to the repeat rule.
 * The default and cancel buttons arrive as messages in VL2Object_Action. "Done" validates the
 * date, the amount and the transfer account before writing anything back, then tells the delegate.
 * The closing_ flag, set on disappearing, stops the description and suggestion callbacks from
 * passing the account on.
 */
#include "screens/schedule/PWKScheduledTransactionEditorViewController.h"

#include <algorithm>

#include "domain/Entry.h"
#include "domain/Model.h"
#include "domain/Register.h"
#include "domain/Suggestions.h"
#include "platform/Exceptions.h"
#include "platform/LocaleDates.h"
#include "screens/entry/PWKEntrySheet.h"
#include "screens/schedule/PWKScheduledRuleView.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace {

using platform::Variant;
using platform::VariantArray;
using Schedule = Storage::ScheduledTransaction;

// The stop rule's value for "no limit".
constexpr int64_t kUnlimited = -1;

// Days through Years are the only units the repeat rule may carry. A stored repeat type outside
// that range shows as unit -1, and unit -1 is never written back.
bool isRepeatUnit(int64_t unit) { return unit >= Schedule::Days && unit <= Schedule::Years; }

// The rule's value made at least 1.
void atLeastOne(PWKScheduledRuleView& rule) { rule.setValue(std::max<int64_t>(rule.value(), 1)); }

}  // namespace

// The mode is set before anything else because loadView picks the layout from it. The schedule and
// the presenter are required, and a null one throws. The delegate is held weakly, so the caller
// has to keep it alive.
std::shared_ptr<PWKScheduledTransactionEditorViewController> PWKScheduledTransactionEditorViewController::presentOn(
    const std::shared_ptr<VL2ViewController>& presenter, const std::shared_ptr<Storage::ScheduledTransaction>& schedule,
    int64_t mode, const std::shared_ptr<PWKScheduledTransactionEditorViewDelegate>& delegate) {
    auto editor = platform::make<PWKScheduledTransactionEditorViewController>();
    editor->transactionMode = mode;
    editor->setTransaction(platform::require(schedule, "There is no schedule to edit."));
    editor->setViewDelegate(delegate);
    platform::require(presenter, "There is no screen to show the schedule editor over.")
        ->presentModalViewController(editor, /*animated=*/true);
    return editor;
}

void PWKScheduledTransactionEditorViewController::setTransaction(
    const std::shared_ptr<Storage::ScheduledTransaction>& schedule) {
    transaction_ = schedule;
    // Before the view is loaded nothing is shown here, because loadView calls
    // showCurrentTransaction itself once the views exist.
    if (isViewLoaded()) showCurrentTransaction();
}

// ---- Showing the schedule ----

void PWKScheduledTransactionEditorViewController::showCurrentTransaction() {
    auto schedule = platform::require(transaction_, "The schedule editor has no schedule.");
    // A schedule with a temporary ID only gets default rule values (no advance run, repeat
    // interval 1, stop 0). Its amount, description, memo and check boxes stay as the views hold
    // them.
    if (schedule->hasTemporaryID()) {
        dateField->setDateValue(platform::Date::now());
        defaultButton->Text = "Update";
        autoRunRuleView->setValue(0);
        repeatRuleView->setValue(1);
        stopRuleView->setValue(0);
    } else {
        amountField->setText(PWKEntrySheet::amountText(schedule->amount()));
        dateField->setDateValue(schedule->eventDate());
        if (descriptionField) descriptionField->setText(schedule->description());
        memoField->setText(schedule->memo());
        postedButton->setValue(schedule->posted());
        if (typeField) typeField->setText(schedule->type());
        confirmButton->setValue(schedule->autoConfirm());
        defaultButton->Text = "Update";
        if (transferAccountMenu) transferAccountMenu->selectRowWithTag(Variant(schedule->transferAccount()));
        if (transferDirectionSelector) {
            // The sign picks the direction. A stored 50 selects From, while -50 or 0 selects To.
            // This matches didFinishTransactionEditor, which negates the typed amount for To.
            transferDirectionSelector->selectedIndex =
                schedule->amount() > platform::Currency() ? FromSegment : ToSegment;
        }
        autoRunRuleView->setValue(schedule->advanceRun());
        // Each rule's tick follows whether its stored value is non-zero. A repeat count of -1
        // ticks repeat but leaves stop unticked.
        autoRunRuleView->setOptionValue(schedule->advanceRun() != 0);
        repeatRuleView->setValue(schedule->repeatInterval());
        // A stored repeat type outside Days..Years, such as 7, leaves no unit selected (-1).
        repeatRuleView->selectedUnit = isRepeatUnit(schedule->repeatType()) ? schedule->repeatType() : -1;
        repeatRuleView->setOptionValue(schedule->repeatCount() != 0);
        stopRuleView->setValue(schedule->repeatCount());
        stopRuleView->setOptionValue(schedule->repeatCount() != kUnlimited && schedule->repeatCount() != 0);
        // The rules are laid out again after their values and ticks change. The stop rule's
        // enabled and visible state then copies the repeat tick, just as repeatRuleDidToggle does.
        for (const auto& rule : {autoRunRuleView, repeatRuleView, stopRuleView}) rule->LayoutSubviews();
        stopRuleView->Enabled = repeatRuleView->optionValue();
        stopRuleView->setVisible(stopRuleView->Enabled);
    }
    // Any other mode leaves the title that loadView gave it.
    switch (transactionMode) {
        case Storage::Transaction::Deposit:
            editorLabel->setText("Scheduled Deposit Information");
            break;
        case Storage::Transaction::Withdrawal:
            editorLabel->setText("Scheduled Withdrawal Information");
            break;
        case Storage::Transaction::Transfer:
            editorLabel->setText("Scheduled Transfer Information");
            break;
        default:
            break;
    }
    view()->Refresh();
}

// ---- Actions ----

void PWKScheduledTransactionEditorViewController::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                                                   const std::shared_ptr<VL2Message>& message) {
    // The done category calls the finish callback and the cancel category calls the cancel
    // callback.
    PWKEntrySheet::answerButtonMessage(
        message, [this] { didFinishTransactionEditor(); }, [this] { didCancelTransactionEditor(); });
}

// All checks come before any write, so each early return leaves the schedule untouched. An empty
// date field passes and stores no date.
void PWKScheduledTransactionEditorViewController::didFinishTransactionEditor() {
    auto schedule = platform::require(transaction_, "The schedule editor has no schedule.");
    std::optional<platform::Date> date;
    if (!dateField->Text().empty()) {
        date = platform::parseLocaleDate(dateField->Text());
        if (!date) return PWKEntrySheet::showMessage(kBadDateMessage);
    }
    auto amount = PWKEntrySheet::readAmount(amountField->Text());
    if (!amount) return PWKEntrySheet::showMessage(amount.problem);
    std::shared_ptr<Storage::Account> other;
    if (transactionMode == Storage::Transaction::Transfer) {
        const Variant tag = transferAccountMenu->selectedTag();
        // A nil tag means no account is chosen in the menu.
        other = tag.isNil() ? nullptr : tag.toObjectOf<Storage::Account>();
        if (!other) return PWKEntrySheet::showMessage(kNoOtherAccountMessage);
    }

    // The event type always becomes Dated here, whatever it was before.
    schedule->setMode(transactionMode);
    schedule->setEventType(Schedule::Dated);
    switch (transactionMode) {
        case Storage::Transaction::Deposit:
            schedule->setAmount(*amount);
            break;
        case Storage::Transaction::Withdrawal:
            schedule->setAmount(-*amount);
            break;
        case Storage::Transaction::Transfer: {
            schedule->setTransferAccount(other);
            // With To selected, a typed 50 is stored as -50; with From it is stored as 50. The
            // description comes from the direction and the other account's title. The type is
            // fixed to "Transfer", and since typeField is null in this layout nothing below
            // overwrites it.
            const bool to = transferDirectionSelector->selectedIndex == ToSegment;
            schedule->setAmount(to ? -*amount : *amount);
            schedule->setDescription(Storage::transferDescription(Storage::TransferWording::Title, to, other->title()));
            schedule->setType("Transfer");
            break;
        }
        default:
            break;
    }
    // Only the deposit/withdrawal layout has these fields, so in that layout they replace the
    // description and type.
    if (descriptionField) schedule->setDescription(descriptionField->Text());
    schedule->setEventDate(date ? std::optional<platform::Date>(Storage::atNoon(*date)) : std::nullopt);
    if (typeField) schedule->setType(typeField->Text());
    schedule->setMemo(memoField->Text());
    schedule->setPosted(postedButton->Value());
    schedule->setAutoConfirm(confirmButton->Value());
    schedule->setAdvanceRun(autoRunRuleView->optionValue() ? autoRunRuleView->value() : 0);
    // Repeat off stores 0. Repeat on with stop off stores -1. Otherwise the stop value is stored,
    // for example 5.
    if (!repeatRuleView->optionValue()) {
        schedule->setRepeatCount(0);
    } else {
        schedule->setRepeatCount(stopRuleView->optionValue() ? stopRuleView->value() : kUnlimited);
    }
    // The unit and interval are written even when repeat is off. Unit -1 leaves the stored repeat
    // type unchanged.
    if (isRepeatUnit(repeatRuleView->selectedUnit)) schedule->setRepeatType(repeatRuleView->selectedUnit);
    schedule->setRepeatInterval(repeatRuleView->value());
    // The schedule is fully written before the delegate hears of it. The editor itself does not
    // dismiss the sheet.
    if (auto delegate = viewDelegate()) delegate->didFinishTransactionEditor(*this);
}

void PWKScheduledTransactionEditorViewController::didCancelTransactionEditor() {
    if (auto delegate = viewDelegate()) delegate->didCancelTransactionEditor(*this);
}

void PWKScheduledTransactionEditorViewController::didChangeDescriptionField(
    const std::shared_ptr<VL2ComboField>& field) {
    // Skipped once closing, so the focus lost while the sheet goes away does not look up a last
    // amount.
    if (field && !closing_)
        PWKEntrySheet::fillLastAmount(*amountField, transaction_ ? transaction_->account() : nullptr, field->Text());
}

void PWKScheduledTransactionEditorViewController::viewWillDisappear(bool animated) {
    // Set before the base call, so any focus change during the disappearance already sees it.
    closing_ = true;
    VL2ViewController::viewWillDisappear(animated);
}

void PWKScheduledTransactionEditorViewController::repeatRuleDidToggle(
    const std::shared_ptr<PWKScheduledRuleView>& rule) {
    // Which branch runs depends on the identity of the switched view.
    if (rule && rule == autoRunRuleView) {
        if (rule->optionValue()) atLeastOne(*rule);
    } else if (rule && rule == repeatRuleView) {
        const bool repeating = repeatRuleView->optionValue();
        stopRuleView->Enabled = repeating;
        stopRuleView->setVisible(repeating);
        const int64_t stop = stopRuleView->value();
        // Turning repeat back on re-ticks stop only for a real limit. A stop value of 3 re-ticks
        // it; -1 or 0 leave it unticked.
        stopRuleView->setOptionValue(repeating && stop != kUnlimited && stop != 0);
        stopRuleView->LayoutSubviews();
        stopRuleView->Refresh();
    } else if (rule && rule == stopRuleView) {
        if (rule->optionValue()) {
            atLeastOne(*rule);
        } else {
            // Storing -1 means a later repeat toggle or reload leaves stop unticked.
            rule->setValue(kUnlimited);
        }
    } else {
        // A null rule, or a view that is none of the three rules, ends up here.
        throw platform::OutOfBoundsException("The switched view is none of the schedule editor's rules.");
    }
}

// ---- Suggestions ----

std::string PWKScheduledTransactionEditorViewController::comboFieldSuggestionForString(VL2ComboField& combo,
                                                                                       const std::string& text) {
    return suggestionFields().hint(combo, text);
}

std::vector<std::string> PWKScheduledTransactionEditorViewController::comboFieldSuggestionListForString(
    VL2ComboField& combo, const std::string& text) {
    return suggestionFields().list(combo, text);
}

PWKEntrySheet::SuggestionFields PWKScheduledTransactionEditorViewController::suggestionFields() {
    // While closing, or with no schedule, the bundle carries no account.
    return {typeField.get(), descriptionField.get(), transaction_ && !closing_ ? transaction_->account() : nullptr,
            [this](const std::string& typed, int64_t limit) { return descriptionSuggestions(typed, limit); }};
}

std::vector<std::string> PWKScheduledTransactionEditorViewController::descriptionSuggestions(const std::string& text,
                                                                                             int64_t limit) {
    // With no type field (the transfer layout) the type filter is empty text.
    auto request = PWKEntrySheet::descriptionRequest(typeField ? typeField->Text() : "", text, limit);
    // Exactly one flag is set for each of the three modes, and none for any other mode.
    request->depositFlag = transactionMode == Storage::Transaction::Deposit;
    request->withdrawalFlag = transactionMode == Storage::Transaction::Withdrawal;
    request->transferFlag = transactionMode == Storage::Transaction::Transfer;
    return descriptionLookup_->descriptionsWithRequest(transaction_->account(), request);
}

bool PWKScheduledTransactionEditorViewController::comboFieldActionForRightAccessoryView(
    VL2ComboField& combo, const std::shared_ptr<VL2View>& view) {
    return false;
}

VL2Action PWKScheduledTransactionEditorViewController::findAction(const std::string& name) {
    // The table is static and shared by every editor; bind attaches it to this instance. Each
    // entry takes argument 0 as the sending view. If that argument has the wrong type,
    // dynamic_pointer_cast makes it null: repeatRuleDidToggle then throws, and
    // didChangeDescriptionField ignores it.
    static const VL2ActionTable<PWKScheduledTransactionEditorViewController> table{
        {kRepeatRuleDidToggle,
         [](PWKScheduledTransactionEditorViewController& self, const VariantArray& args) {
             self.repeatRuleDidToggle(std::dynamic_pointer_cast<PWKScheduledRuleView>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0))));
             return Variant();
         }},
        {kDidChangeDescriptionField,
         [](PWKScheduledTransactionEditorViewController& self, const VariantArray& args) {
             self.didChangeDescriptionField(std::dynamic_pointer_cast<VL2ComboField>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0))));
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    // Names not in the table are looked up in the base class.
    return VL2ViewController::findAction(name);
}
