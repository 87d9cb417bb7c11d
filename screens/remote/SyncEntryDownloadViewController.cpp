/*
 * Downloads pending transactions for each registered account in turn and enters them, showing
 * progress and a Cancel button. initWithStorageController must run first: it fills a fresh service
 * client with the stored user name, device id and PIN. viewDidAppear calls syncBegin, which takes
 * the registered accounts; each answer is entered and leads to syncNextAccount until the list
 * ends. cancelled_ and finished_ make cancel and finish take effect once, and syncFinish tells the
 * weakly held delegate a single time.
 */
#include "screens/remote/SyncEntryDownloadViewController.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "remote/SyncEntryDownload.h"
#include "remote/SyncEntryService.h"
#include "remote/answers/SEResponse.h"
#include "screens/remote/RemoteScreenParts.h"
#include "viewkit/core/Vorlen2Engine.h"

using namespace RemoteScreenParts;

void SyncEntryDownloadViewController::initWithStorageController(const std::shared_ptr<PWKStorageController>& storage,
                                                                const std::shared_ptr<VL2Object>& delegate) {
    viewDelegate_ = delegate;
    // A null storage controller fails here, before any settings are read.
    storageController = platform::require(storage, "The download has no storage controller.");
    settings = storageController->syncEntrySettings();
    service = platform::make<SyncEntryService>();
    service->username = settings->username();
    service->deviceId = settings->deviceId();
    service->securityPin = settings->securityPin();
}

void SyncEntryDownloadViewController::loadView() {
    Panel panel = makePanel(kWidth, kHeight);
    messageLabel = VL2StaticTextView::Label("");
    messageLabel->Resize(380, 20, /*refresh=*/false);
    place(panel, messageLabel, kGap, kGap);
    cancelButton = makeButton("Cancel", selfAs<SyncEntryDownloadViewController>(), kCancelDownload);
    cancelButton->IsCancel = true;
    placeBottomRight(panel, cancelButton);
    setView(panel.root);
}

void SyncEntryDownloadViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    syncBegin();
}

void SyncEntryDownloadViewController::syncBegin() {
    messageLabel->setText(kSyncingText);
    accounts = SyncEntryDownload::registeredAccounts(
        *platform::require(storageController, "The download has no storage controller."));
    syncNextAccount();
}

void SyncEntryDownloadViewController::syncNextAccount() {
    if (cancelled_) return;
    std::shared_ptr<Storage::Account> next;
    // The next account is found by locating the current one in the list rather than keeping an
    // index: with [A, B, C] and current B the next is C; with current C there is none and the sync
    // finishes.
    if (!currentAccount) {
        if (!accounts.empty()) next = accounts.front();
    } else {
        auto at = std::find(accounts.begin(), accounts.end(), currentAccount);
        // A current account no longer found in the list also ends the sync.
        if (at != accounts.end() && at + 1 != accounts.end()) next = *(at + 1);
    }
    if (!next) {
        syncFinish();
        return;
    }
    currentAccount = next;
    const std::string title = next->title();
    messageLabel->setText("Syncing " + title + "...");
    // The answer comes back by name through kServiceDidFinish and is matched to currentAccount,
    // which is why only one request is out at a time.
    requestToken = service->requestTransactionList(next->remoteID(), /*pendingItems=*/true, /*shouldDownload=*/true,
                                                   selfAs<SyncEntryDownloadViewController>(), kServiceDidFinish);
    // With no request started the sync ends here rather than skipping to the next account.
    if (!requestToken) {
        showMessage("Could not sync account with server: " + title);
        syncFinish();
    }
}

void SyncEntryDownloadViewController::serviceDidFinishRequestTransactionList(
    const std::shared_ptr<SEGetTransactionListResponse>& response) {
    requestToken.reset();
    // An answer that slipped past a cancel is not entered.
    if (cancelled_) return;
    auto account = platform::require(currentAccount, "No account was being synced.");
    // An OK answer is entered and any entries left out are reported; a nothing-new status is
    // silent; any other status reports an error but moves on, so one failing account does not stop
    // the rest.
    if (response->responseCode == SEGetTransactionListResponse::kStatusOK) {
        const std::string notEntered =
            SyncEntryDownload::notEnteredText(account->title(), SyncEntryDownload::enterAnswer(account, *response));
        if (!notEntered.empty()) showMessage(notEntered);
    } else if (response->responseCode != SEGetTransactionListResponse::kStatusNothingNew) {
        showMessage("Error syncing account " + account->title());
    }
    syncNextAccount();
}

void SyncEntryDownloadViewController::syncFinish() {
    // The delegate closes the view: it hears of the end once, also when Cancel comes while the view goes away.
    if (finished_) return;
    finished_ = true;
    if (auto delegate = viewDelegate_.lock()) {
        Vorlen2Engine::VL2MessageSend(delegate, DidFinishMessage,
                                      Vorlen2Engine::VL2ObjectVariant(selfAs<SyncEntryDownloadViewController>()));
    }
}

void SyncEntryDownloadViewController::cancelDownload() {
    // A second cancel, or a cancel after the end, does nothing.
    if (cancelled_ || finished_) return;
    cancelled_ = true;
    // The token is dropped whether or not a request was out, so the state shows no request under
    // way before syncFinish runs.
    if (requestToken) service->cancelRequest(requestToken);
    requestToken.reset();
    syncFinish();
}

VL2Action SyncEntryDownloadViewController::findAction(const std::string& name) {
    using Self = SyncEntryDownloadViewController;
    static const VL2ActionTable<Self> actions{
        {kCancelDownload,
         [](Self& self, const platform::VariantArray&) {
             self.cancelDownload();
             return platform::Variant();
         }},
        {kServiceDidFinish, [](Self& self, const platform::VariantArray& args) {
             self.serviceDidFinishRequestTransactionList(
                 answerArgument<SEGetTransactionListResponse>(args, kServiceDidFinish));
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
