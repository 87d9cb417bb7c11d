// The schedule editor's sheet: its views in the two layouts, their rows and columns, the rules and the focus chain.
#include "domain/Model.h"
#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/entry/PWKEntrySheet.h"
#include "screens/schedule/PWKScheduledRuleView.h"
#include "screens/schedule/PWKScheduledTransactionEditorViewController.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2Stack.h"

namespace {

using platform::Variant;

// Fixed sizes for the date field and its caption. The field is resized to these before
// fitShortDates runs.
constexpr int64_t kDateFieldWidth = 123;
constexpr int64_t kDateFieldHeight = 22;
constexpr int64_t kDateLabelWidth = 90;
constexpr int64_t kDateLabelHeight = 20;
// The repeat rule starts on months.
constexpr int64_t kMonthsUnit = 2;

// The texts of one rule view: the caption with the option ticked, the caption unticked, the unit
// captions, and one tag per unit matched by index.
struct RuleTexts {
    const char* onText;
    const char* offText;
    std::vector<std::string> units;
    std::vector<std::string> tags;
};

// The rule's ActionEvent goes to kRepeatRuleDidToggle, which findAction maps to
// repeatRuleDidToggle. The caller still sets any starting unit or state and must call Setup
// afterwards.
std::shared_ptr<PWKScheduledRuleView> makeRule(const RuleTexts& texts, const Variant& owner) {
    auto rule = platform::make<PWKScheduledRuleView>();
    rule->onText = texts.onText;
    rule->offText = texts.offText;
    rule->unitText = texts.units;
    for (const auto& tag : texts.tags) rule->unitTag.push_back(Variant(tag));
    rule->addTarget(owner, PWKScheduledRuleView::ActionEvent,
                    PWKScheduledTransactionEditorViewController::kRepeatRuleDidToggle);
    return rule;
}

// A label that sizes itself to its text, used for every column caption.
std::shared_ptr<VL2StaticTextView> caption(const std::string& text) {
    return VL2StaticTextView::Label(text, /*dynamicSize=*/true);
}

}  // namespace

// Builds the views of one of two layouts, chosen by transactionMode. A transfer gets the direction
// selector and the account menu; any other mode gets the type and description combo fields. The
// other layout's views stay null, and showCurrentTransaction and didFinishTransactionEditor check
// for that. Throws when no schedule is set.
void PWKScheduledTransactionEditorViewController::loadView() {
    auto schedule = platform::require(transaction_, "The schedule editor has no schedule.");
    auto self = selfAs<PWKScheduledTransactionEditorViewController>();
    // The controller as a Variant is the target of every rule's action and of the description
    // field's lost-focus event.
    auto selfVariant = Vorlen2Engine::VL2ObjectVariant(self);
    const bool transfer = transactionMode == Storage::Transaction::Transfer;

    dateField = platform::make<VL2DateField>();
    dateField->setDataSource(self);
    dateField->Resize(kDateFieldWidth, kDateFieldHeight, /*refresh=*/false);
    dateField->fitShortDates();
    // A schedule with no event date starts the field at today.
    dateField->setDateValue(schedule->eventDate().value_or(platform::Date::now()));
    if (transfer) {
        transferDirectionSelector = platform::make<VL2SegmentedView>(std::vector<std::string>{"To", "From"});
        transferDirectionSelector->AutoSize();
        transferAccountMenu = platform::make<VL2PopupMenuView>();
        // The menu is filled from the schedule's account, and require throws if the schedule has
        // none.
        PWKEntrySheet::fillAccountMenu(*transferAccountMenu,
                                       platform::require(schedule->account(), "The schedule has no account."));
        transferAccountMenu->MeasuringText = "Some Long Description Text Value";
        transferAccountMenu->AutoSize();
    } else {
        typeField = platform::make<VL2ComboField>();
        typeField->setViewDelegate(self);
        typeField->setDataSource(self);
        typeField->setMeasuringText("TRANSFER");
        descriptionField = platform::make<VL2ComboField>();
        descriptionField->setViewDelegate(self);
        descriptionField->setDataSource(self);
        descriptionField->setMeasuringText("Some Long Description Text Value Little Longer");
        // Losing focus on the description runs didChangeDescriptionField.
        descriptionField->addTarget(selfVariant, VL2View::LostFocusEvent,
                                    PWKScheduledTransactionEditorViewController::kDidChangeDescriptionField);
    }
    amountField = VL2TextField::Field("", "", "$10,000.00");
    memoField = VL2TextField::Field("", "", "Some Long Description Text Value Some Long");

    repeatRuleView = makeRule({"Repeat this entry every ",
                               "Repeat this entry...",
                               {"Days", "Weeks", "Months", "Years"},
                               {"day", "week", "month", "year"}},
                              selfVariant);
    // Index 2 is "Months" in the unit list above. It is selected before Setup, and
    // showCurrentTransaction replaces it for a schedule that has no temporary ID.
    repeatRuleView->selectedUnit = kMonthsUnit;
    repeatRuleView->Setup();
    stopRuleView = makeRule({"Stop after  ", "Stops...", {"Entry"}, {"entry"}}, selfVariant);
    // The stop rule starts disabled and hidden. It appears only once showCurrentTransaction or
    // repeatRuleDidToggle sees the repeat rule ticked.
    stopRuleView->Enabled = false;
    stopRuleView->setVisible(false);
    stopRuleView->Setup();
    autoRunRuleView = makeRule({"Enter  ", "Enter before due...", {"day before due"}, {"day"}}, selfVariant);
    autoRunRuleView->Setup();

    confirmButton = PWKEntrySheet::checkbox("Automatically mark as confirmed");
    postedButton = PWKEntrySheet::checkbox("Posted");
    // This is only the starting caption, which showCurrentTransaction replaces with "Update".
    // Button presses reach VL2Object_Action.
    const auto buttons = PWKEntrySheet::messageButtons(" Withdrawal ", self);
    defaultButton = buttons.defaultButton;
    cancelButton = buttons.cancelButton;

    editorLabel = VL2StaticTextView::Title("Information", /*dynamicSize=*/true);
    auto dateLabel = caption("Date");
    dateLabel->Resize(kDateLabelWidth, kDateLabelHeight, /*refresh=*/false);
    // The focus ring follows the field order of the rows and leaves out the rules and check boxes.
    if (transfer) {
        PWKEntrySheet::linkFocusRing(
            {dateField, transferDirectionSelector, transferAccountMenu, amountField, memoField});
    } else {
        PWKEntrySheet::linkFocusRing({dateField, typeField, descriptionField, amountField, memoField});
    }

    using namespace PWKEntrySheet;
    constexpr int64_t left = VL2ViewArrangement::AlignLeading;
    // The fields row holds the date column, then the layout's own columns, then the amount. It is
    // the only row not set to full width.
    auto fields = fill(row(/*fullWidth=*/false), {column(dateLabel, dateField)});
    if (transfer) {
        fill(fields, {column(caption("Account"), transferDirectionSelector, left),
                      column(caption(" "), transferAccountMenu, left)});
    } else {
        fill(fields,
             {column(caption("Type / Check"), typeField, left), column(caption("Description"), descriptionField)});
    }
    fill(fields, {column(caption("Amount"), amountField)});
    setView(panel({
        fill(row(/*fullWidth=*/true), {editorLabel}),
        fields,
        fill(row(/*fullWidth=*/true), {column(caption("Memo"), memoField), column(caption(" "), postedButton)}),
        fill(row(/*fullWidth=*/true), {repeatRuleView}),
        fill(row(/*fullWidth=*/true), {stopRuleView}),
        fill(row(/*fullWidth=*/true), {autoRunRuleView}),
        fill(row(/*fullWidth=*/true), {column(confirmButton, nullptr)}),
        buttons.row(),
    }));
    // Every view has to exist by now, since showCurrentTransaction writes into all of them except
    // the layout-specific ones.
    showCurrentTransaction();
}
