/*
 * Builds the modal sheet that moves money between the opening account and one other account chosen
 * in a popup, and turns the entered values into a transfer. presentOn sets account and the
 * delegate before presenting, and loadView reads account to fill the popup. The Transfer and
 * Cancel buttons name their actions as strings, and findAction resolves those strings to
 * performEntry and cancelEntry. performEntry checks the date, the amount and the other account in
 * that order, builds a Storage::TransferEntry, hands it to Storage::enterTransfer and keeps both
 * returned sides. Only a live weakly held delegate is told the outcome.
 */
#include "screens/entry/PWKTransferEntryViewController.h"

#include "domain/Entry.h"
#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/entry/PWKEntrySheet.h"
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
using platform::VariantArray;

// These names are given to the buttons in loadView and are also the keys of the findAction table,
// so the two uses must stay equal.
constexpr const char* kCancelEntry = "cancelEntry";
constexpr const char* kPerformEntry = "performEntry";
constexpr int64_t kDateFieldWidth = 100;
constexpr int64_t kDateFieldHeight = 22;
// This width is applied after AutoSize, so the popup keeps the height AutoSize chose but always
// has this width.
constexpr int64_t kAccountMenuWidth = 230;

// Makes a label sized to its own text, used as the caption above each control.
std::shared_ptr<VL2StaticTextView> caption(const std::string& text) {
    auto label = VL2StaticTextView::Label(text);
    label->AutoSize();
    return label;
}

}  // namespace

std::shared_ptr<PWKTransferEntryViewController> PWKTransferEntryViewController::presentOn(
    const std::shared_ptr<VL2ViewController>& presenter, const std::shared_ptr<Storage::Account>& account,
    const std::shared_ptr<PWKTransferEntryViewDelegate>& delegate) {
    // A transfer needs a second account. For example, a store with only the opening account gives
    // size 1, so the message is shown, nothing is presented and null is returned.
    if (PWKEntrySheet::storeAccounts(account).size() < 2) {
        PWKEntrySheet::showMessage(kOneAccountMessage);
        return nullptr;
    }
    // The account is set before presentation because loadView fills the account popup from it.
    auto editor = platform::make<PWKTransferEntryViewController>();
    editor->account = account;
    editor->viewDelegate = delegate;
    // A null presenter fails through require with this message, so nothing is shown.
    platform::require(presenter, "There is no screen to show the transfer editor over.")
        ->presentModalViewController(editor, /*animated=*/true);
    return editor;
}

void PWKTransferEntryViewController::loadView() {
    dateField = platform::make<VL2DateField>();
    dateField->Resize(kDateFieldWidth, kDateFieldHeight, /*refresh=*/false);
    dateField->fitShortDates();
    dateField->setDateValue(platform::Date::now());
    typeField = VL2TextField::Field("Transfer", "", "TRANSFER");
    toFromSelector = platform::make<VL2SegmentedView>(std::vector<std::string>{"To", "From"});
    toFromSelector->AutoSize();
    toAccountMenu = platform::make<VL2PopupMenuView>();
    PWKEntrySheet::fillAccountMenu(*toAccountMenu, account);
    // AutoSize measures this text, so the popup height does not depend on the account titles.
    toAccountMenu->MeasuringText = "Some Long Description Text Value";
    toAccountMenu->AutoSize();
    toAccountMenu->Resize(kAccountMenuWidth, toAccountMenu->Height(), /*refresh=*/false);
    amountField = VL2TextField::Field("", "", "$10,000.00");
    postedView = PWKEntrySheet::checkbox("Posted");
    memoField = VL2TextField::Field("", "", "Some Long Description Text Value Some Long");
    // The buttons send the action names to this object, and findAction turns those names into
    // calls.
    const auto buttons = PWKEntrySheet::actionButtons("Transfer", selfAs<VL2Object>(), kPerformEntry, kCancelEntry);
    defaultButton = buttons.defaultButton;
    cancelButton = buttons.cancelButton;
    // This order is the Tab order, wrapping from Posted back to the date field.
    PWKEntrySheet::linkFocusRing(
        {dateField, typeField, toFromSelector, toAccountMenu, amountField, memoField, postedView});

    using namespace PWKEntrySheet;
    constexpr int64_t left = VL2ViewArrangement::AlignLeading;
    // From top to bottom: a title row, a captioned row of date, type, direction, account and
    // amount, then memo with Posted, then the buttons.
    setView(panel({
        fill(row(/*fullWidth=*/true), {VL2StaticTextView::Title("Transfer Information", /*dynamicSize=*/true)}),
        fill(captionRow(/*fullWidth=*/false),
             {column(caption("Date: "), dateField, left), column(caption("Type / Check"), typeField, left),
              column(caption("Account"), toFromSelector, left), column(caption(" "), toAccountMenu, left),
              column(caption("Amount"), amountField, left)}),
        fill(captionRow(/*fullWidth=*/true),
             {column(caption("Memo: "), memoField, left), column(caption(" "), postedView)}),
        buttons.row(),
    }));
}

void PWKTransferEntryViewController::viewDidAppear(bool animated) {
    // The check guards against the view never having been built, which would leave amountField
    // null.
    if (amountField) amountField->ChangeFocus(VL2Surface::TakeFocus);
}

void PWKTransferEntryViewController::cancelEntry(const std::shared_ptr<VL2Object>& sender) {
    // If the delegate is gone, cancelling does nothing and the sheet stays.
    if (auto delegate = viewDelegate.lock()) delegate->transferEntryViewDidCancel(*this);
}

void PWKTransferEntryViewController::performEntry(const std::shared_ptr<VL2Object>& sender) {
    auto date = dateField->dateValue();
    // Each failed check shows its message and returns before anything is created, so the user can
    // correct the entry and try again.
    if (!date) return PWKEntrySheet::showMessage(kBadDateMessage);
    auto amount = PWKEntrySheet::readAmount(amountField->Text());
    if (!amount) return PWKEntrySheet::showMessage(amount.problem);
    // A nil tag means no account is selected, and it maps to null so the next check catches it.
    auto other =
        toAccountMenu->selectedTag().isNil() ? nullptr : toAccountMenu->selectedTag().toObjectOf<Storage::Account>();
    if (!other) return PWKEntrySheet::showMessage(kNoOtherAccountMessage);

    // Index 0 is To. For example, with Checking open and Savings chosen, To pays from Checking
    // into Savings, and From pays from Savings into Checking.
    const bool to = toFromSelector->selectedIndex == ToSegment;
    // One timestamp is taken so that the confirm date and any posted date are equal.
    const platform::Date now = platform::Date::now();
    Storage::TransferEntry transfer;
    transfer.from = to ? account : other;
    transfer.to = to ? other : account;
    transfer.amount = *amount;
    // The event date is moved to noon of the chosen day. A posted date is set only when Posted is
    // ticked.
    transfer.shared = {.eventDate = Storage::atNoon(*date),
                       .confirmDate = now,
                       .postedDate = postedView->Value() ? std::optional<platform::Date>(now) : std::nullopt,
                       .memo = memoField->Text(),
                       .type = typeField->Text()};
    const Storage::TransferPair sides = Storage::enterTransfer(transfer);
    // The sides are kept so the delegate can read them when it is told of the finish.
    outgoingTransaction = sides.outgoing;
    incomingTransaction = sides.incoming;
    if (auto delegate = viewDelegate.lock()) delegate->transferEntryViewDidFinish(*this);
}

VL2Action PWKTransferEntryViewController::findAction(const std::string& name) {
    // The table is built once and shared, and bind ties an entry to this editor. Any name not in
    // the table goes to the base class.
    static const VL2ActionTable<PWKTransferEntryViewController> table{
        {kCancelEntry,
         [](PWKTransferEntryViewController& self, const VariantArray& args) {
             // The first argument is passed on as the sender, which the action ignores.
             self.cancelEntry(Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             return Variant();
         }},
        {kPerformEntry,
         [](PWKTransferEntryViewController& self, const VariantArray& args) {
             self.performEntry(Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
