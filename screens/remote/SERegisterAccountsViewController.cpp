/*
 * Registers, one request at a time, every stored account without a remote id, reporting progress
 * in one text line. loadView takes the service client and storage controller from the sheet, so it
 * must run while the step is on it; viewDidAppear snapshots the account list and starts the chain.
 * Each accepted answer saves the new id and calls registerNextAccount again, which picks the next
 * account still lacking an id until none is left. registerAccountsDone ends the chain, on success
 * or failure, by adding the Done button.
 */
#include "screens/remote/SERegisterAccountsViewController.h"

#include <algorithm>

#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "remote/SyncEntryService.h"
#include "remote/answers/SEResponse.h"
#include "screens/remote/RemoteScreenParts.h"
#include "screens/remote/SESetupModalController.h"

using namespace RemoteScreenParts;

void SERegisterAccountsViewController::loadView() {
    auto sheet = SESetupModalController::of(*this);
    service = sheet->requiredService();
    storageController = sheet->requiredStorageController();
    panel_ = makePanel(400, 400);
    messageLabel = VL2StaticTextView::Label(kWorkingText);
    messageLabel->Resize(380, 22, /*refresh=*/false);
    place(panel_, messageLabel, kGap, kGap);
    setView(panel_.root);
}

void SERegisterAccountsViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    accounts = storageController->accounts();
    registerNextAccount();
}

std::shared_ptr<Storage::Account> SERegisterAccountsViewController::nextAccountToRegister() {
    auto found = std::find_if(accounts.begin(), accounts.end(), [](const std::shared_ptr<Storage::Account>& account) {
        // Each success sets the id before the next search, so the same list yields a new account
        // each time; every failure path stops the chain, so a failed account is not retried in a
        // loop.
        return account->remoteID().empty();
    });
    return found == accounts.end() ? nullptr : *found;
}

void SERegisterAccountsViewController::registerNextAccount() {
    currentAccount = nextAccountToRegister();
    if (!currentAccount) {
        registerAccountsDone(/*registered=*/true);
        return;
    }
    const std::string title = currentAccount->title();
    messageLabel->setText("Register " + title + "...");
    requestToken =
        service->requestCreatePWKAccount(title, "", selfAs<SERegisterAccountsViewController>(), kServiceDidFinish);
    // A null token means the client sent nothing, so no answer will come and the chain has to end
    // here.
    if (!requestToken) {
        showMessage(kNotStartedMessage + title);
        registerAccountsDone(/*registered=*/false);
    }
}

void SERegisterAccountsViewController::serviceDidFinishCreatePWKAccountRequest(
    const std::shared_ptr<SECreatePWKAccountResponse>& response) {
    requestToken.reset();
    // Leaving through the navigation controller shows the previous step again; ids already saved
    // for earlier accounts are not undone here.
    if (response->responseCode != kAccepted) {
        showMessage(kPinRefusedMessage);
        platform::require(navigationController(), "The set-up step is on no sheet.")
            ->popViewController(/*animated=*/true);
        return;
    }
    const std::string& id = response->accountID;
    if (isBlank(id)) {
        showMessage(kNoIdentifierMessage);
        registerAccountsDone(/*registered=*/false);
        return;
    }
    auto account = platform::require(currentAccount, "No account registration was under way.");
    account->setRemoteID(id);
    // The id is stored and the context saved before the next request starts, so a later refusal or
    // failure leaves it in the store.
    Storage::UpdateAccount(account);
    platform::require(account->context(), "The account is in no object context.")->save();
    registerNextAccount();
}

void SERegisterAccountsViewController::registerAccountsDone(bool registered) {
    if (registered) {
        messageLabel->setText(kDoneText);
        storageController->syncEntrySettings()->setEnabled(true);
    }
    // The button is created only once; a repeated call only updates the text and the settings.
    if (doneButton) return;
    doneButton = makeButton("Done", selfAs<SERegisterAccountsViewController>(), kFinishSetup);
    placeBottomRight(panel_, doneButton);
}

void SERegisterAccountsViewController::finishSetup() {
    SESetupModalController::sendToSheet(*this, SESetupModalController::kDidFinishSetup);
}

VL2Action SERegisterAccountsViewController::findAction(const std::string& name) {
    using Self = SERegisterAccountsViewController;
    static const VL2ActionTable<Self> actions{
        {kServiceDidFinish,
         [](Self& self, const platform::VariantArray& args) {
             self.serviceDidFinishCreatePWKAccountRequest(
                 answerArgument<SECreatePWKAccountResponse>(args, kServiceDidFinish));
             return platform::Variant();
         }},
        {kFinishSetup, [](Self& self, const platform::VariantArray&) {
             self.finishSetup();
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
