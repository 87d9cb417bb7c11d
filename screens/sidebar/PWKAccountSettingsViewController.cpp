/*
 * Builds the account settings sheet's view and carries out its two buttons. loadView stacks a
 * title, two label-and-field rows and a trailing button row in a vertical column inside a popover
 * container. Each button sends "action" or "cancel" to the sheet through the engine, and
 * findAction maps those names back to action() and cancel(). action reads the balance before
 * writing anything, then stores both values and updates storage. tellDelegate is the only path by
 * which either outcome reaches the delegate.
 */
#include "screens/sidebar/PWKAccountSettingsViewController.h"

#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/NumberFormat.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/entry/PWKEntrySheet.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace {

// The names the sheet's own buttons send to it.
constexpr const char* kAction = "action";
constexpr const char* kCancel = "cancel";

// A row of the sheet: a label and its field.
std::shared_ptr<VL2TextField> fieldRow(const std::shared_ptr<VL2Stack>& column, const std::string& label,
                                       const std::string& text, const std::string& measuringText,
                                       std::shared_ptr<VL2StaticTextView>& labelView) {
    // The row is a horizontal stack with spacing and padding of 10. The label goes out through
    // labelView so the controller keeps its own reference to it.
    auto row = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutDefault);
    labelView = VL2StaticTextView::Label(label, /*dynamicSize=*/true);
    labelView->AutoSize();
    labelView->Attach(row);
    auto field = platform::make<VL2TextField>();
    field->setText(text);
    // The sample text is set before AutoSize so that the sizing sees it rather than the current
    // text.
    field->MeasuringText = measuringText;
    field->AutoSize();
    field->Attach(row);
    row->Attach(column);
    return field;
}

}  // namespace

void PWKAccountSettingsViewController::loadView() {
    // require raises when the sheet has no account. edited is the non-null account whose values
    // fill the fields.
    auto edited = platform::require(account, "The account settings sheet has no account.");
    auto root = platform::make<PWKPopoverContainerView>();
    root->Resize(400, 300, /*refresh=*/false);
    auto column = VL2Stack::Vertical(0, 10, VL2Stack::LayoutDefault);
    titleLabel = VL2StaticTextView::Title("Account Information", /*dynamicSize=*/true);
    titleLabel->AutoSize();
    titleLabel->Attach(column);
    accountNicknameField =
        fieldRow(column, "Account Name: ", edited->title(), "Account Name Spacing", accountNicknameLabel);
    // The balance is shown with two decimals, so 12.5 appears as "12.50". "$1,000,000.00" is the
    // sample that gives the field its width.
    initialAmountField = fieldRow(column, "Initial Balance: ", platform::formatNumber(edited->initialBalance(), "0.00"),
                                  "$1,000,000.00", initialAmountLabel);
    // With only two fields, next and previous both point to the other field, so Tab and Shift-Tab
    // each move to the other one.
    accountNicknameField->setNextFocusView(initialAmountField);
    accountNicknameField->setPreviousFocusView(initialAmountField);
    initialAmountField->setNextFocusView(accountNicknameField);
    initialAmountField->setPreviousFocusView(accountNicknameField);

    auto buttons = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutTrailing);
    // The button closures hold the sheet weakly so that buttons living in its view do not keep it
    // alive. A click after the sheet is gone does nothing.
    std::weak_ptr<PWKAccountSettingsViewController> weak = selfAs<PWKAccountSettingsViewController>();
    cancelButton = VL2PushButtonView::CancelButton("Cancel", [weak] {
        // The name goes through the engine and is resolved by findAction rather than calling
        // cancel() directly.
        if (auto self = weak.lock()) Vorlen2Engine::VL2MessageSend(self, kCancel, self);
    });
    cancelButton->Attach(buttons);
    actionButton = VL2PushButtonView::DefaultButton("OK", [weak] {
        if (auto self = weak.lock()) Vorlen2Engine::VL2MessageSend(self, kAction, self);
    });
    actionButton->Attach(buttons);
    buttons->Attach(column);
    // The column is given the container's 400 x 300 size before it is attached to it.
    column->Resize(400, 300, /*refresh=*/false);
    column->Attach(root);
    setView(root);
}

// The name field takes the focus only once the sheet is on screen, not while loadView builds it.
void PWKAccountSettingsViewController::viewDidAppear(bool) { accountNicknameField->ChangeFocus(VL2Surface::TakeFocus); }

void PWKAccountSettingsViewController::action() {
    const auto balance = PWKEntrySheet::readAmount(initialAmountField->Text());
    // A failed read shows its problem text and returns before either setter runs, so the account
    // keeps its old title and balance.
    if (!balance) {
        platform::PlatformApplication::current().dialogs().showMessageBox(balance.problem);
        return;
    }
    account->setTitle(accountNicknameField->Text());
    account->setInitialBalance(*balance);
    // UpdateAccount runs after both setters, so it sees the new title and balance together.
    Storage::UpdateAccount(account);
    tellDelegate(DidFinishMessage);
}

void PWKAccountSettingsViewController::cancel() { tellDelegate(DidCancelMessage); }

void PWKAccountSettingsViewController::tellDelegate(const char* name) {
    auto delegate = viewDelegate();
    // With no delegate, or a delegate that has no handler for the name, nothing is sent and the
    // call just returns.
    if (!delegate || !Vorlen2Engine::VL2MessageFound(delegate, name)) return;
    Vorlen2Engine::VL2MessageSend(delegate, name,
                                  Vorlen2Engine::VL2ObjectVariant(selfAs<PWKAccountSettingsViewController>()));
}

VL2Action PWKAccountSettingsViewController::findAction(const std::string& name) {
    using Self = PWKAccountSettingsViewController;
    // The table is built once and bound to this instance on each lookup. Each entry fetches
    // argument 0, so a message sent with no argument raises before the method runs.
    static const VL2ActionTable<Self> actions{{kAction,
                                               [](Self& self, const platform::VariantArray& args) {
                                                   Vorlen2Engine::VL2Argument(args, 0);
                                                   self.action();
                                                   return platform::Variant();
                                               }},
                                              {kCancel, [](Self& self, const platform::VariantArray& args) {
                                                   Vorlen2Engine::VL2Argument(args, 0);
                                                   self.cancel();
                                                   return platform::Variant();
                                               }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    // Names the sheet does not know fall back to the base controller's lookup.
    return VL2ViewController::findAction(name);
}
