/*
 * Shows the first step of registering accounts: a fixed message with Continue and Cancel buttons
 * routed by action name. Continue looks up the enclosing set-up sheet, copies the stored
 * credentials from its storage controller's settings into the sheet's service client, keeps that
 * client in service, and pushes the account registration step. Cancel tells the sheet the set-up
 * is finished.
 */
#include "screens/remote/SECheckRegisterAccountsViewController.h"

#include "remote/SyncEntryService.h"
#include "screens/remote/RemoteScreenParts.h"
#include "screens/remote/SERegisterAccountsViewController.h"
#include "screens/remote/SESetupModalController.h"

using namespace RemoteScreenParts;

void SECheckRegisterAccountsViewController::loadView() {
    Panel panel = makePanel(400, 400);
    messageLabel = VL2StaticTextView::Label(kMessage);
    // Sized explicitly to 380 by 22, which fills the 400-wide board between the 10-point margins.
    messageLabel->Resize(380, 22, /*refresh=*/false);
    place(panel, messageLabel, kGap, kGap);
    auto self = selfAs<SECheckRegisterAccountsViewController>();
    continueButton = makeButton("Continue", self, kRegisterAccounts);
    placeBottomRight(panel, continueButton);
    cancelButton = makeButton("Cancel", self, kCancel);
    placeBottomLeft(panel, cancelButton);
    setView(panel.root);
}

void SECheckRegisterAccountsViewController::registerAccounts() {
    // Every later step depends on this lookup, so it comes first; the credentials are copied into
    // the client before the next step is pushed, so that step starts with them already set.
    auto sheet = SESetupModalController::of(*this);
    auto settings = sheet->requiredStorageController()->syncEntrySettings();
    service = sheet->requiredService();
    service->username = settings->username();
    service->deviceId = settings->deviceId();
    service->securityPin = settings->securityPin();
    sheet->pushViewController(platform::make<SERegisterAccountsViewController>(), /*animated=*/true);
}

void SECheckRegisterAccountsViewController::cancelRegisterAccounts() {
    // Sends kDidFinishSetup rather than the set-up's cancel message.
    SESetupModalController::sendToSheet(*this, SESetupModalController::kDidFinishSetup);
}

VL2Action SECheckRegisterAccountsViewController::findAction(const std::string& name) {
    using Self = SECheckRegisterAccountsViewController;
    static const VL2ActionTable<Self> actions{{kRegisterAccounts,
                                               [](Self& self, const platform::VariantArray&) {
                                                   self.registerAccounts();
                                                   return platform::Variant();
                                               }},
                                              {kCancel, [](Self& self, const platform::VariantArray&) {
                                                   self.cancelRegisterAccounts();
                                                   return platform::Variant();
                                               }}};
    // Names outside the table fall through to VL2ViewController.
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
