#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/PWKStorageController.h"
#include "domain/Settings.h"
#include "domain/StorageEntities.h"
#include "screens/PWKActionNames.h"
#include "viewkit/views/VL2ViewController.h"

class SEConnection;
class SEGetTransactionListResponse;
class SyncEntryService;
class VL2PushButtonView;
class VL2StaticTextView;

// The download of remotely entered transactions (400 x 200): one progress text (380 x 20 at 10, 10) and a "Cancel"
// button at the bottom right (Escape presses it). When it appears it asks the service, one account after the other
// in title order, for the pending transactions of every account with a remote id ("Syncing TITLE..."), with the
// stored user name, device id and PIN; after the last account (at once when there is none) it tells the delegate
// DidFinishMessage, and the delegate saves and closes it.
//
// An answer (kServiceDidFinish):
// - status 200: the records of this account enter its register (SyncEntryDownload::enterAnswer: once each, dated
//   deposits and withdrawals with numbers only; records of other accounts wait for their own account's download),
//   and its context is saved before the next account is asked; when the body could not be read or records of the
//   account were not entered, a message box says so (SyncEntryDownload::notEnteredText), then the next account; a
//   download that entered everything says nothing;
// - 204: nothing to download;
// - any other status (0 when no answer came): "Error syncing account TITLE", then the next account.
// A request the service client did not start says "Could not sync account with server: TITLE" and ends the run.
//
// Cancel (cancelDownload) abandons the request in flight, whose answer is then never entered, asks no further
// account and tells the delegate DidFinishMessage: what earlier accounts brought was saved with each of them, and
// nothing of the abandoned account was entered. The delegate hears DidFinishMessage once; Cancel after the end does
// nothing.
//
// The delegate is held weakly and told only while it lives. Failures: an answer of another class raises
// IllegalCastException; failures of the store reach the caller.
class SyncEntryDownloadViewController : public VL2ViewController {
public:
    static constexpr int64_t kWidth = 400;
    static constexpr int64_t kHeight = 200;
    static constexpr const char* DidFinishMessage = PWKActionNames::SyncEntryDownloadDidFinish;
    static constexpr const char* kServiceDidFinish = "serviceDidFinishRequestTransactionList";
    static constexpr const char* kSyncingText = "Syncing...";
    static constexpr const char* kCancelDownload = "cancelDownload";

    virtual void initWithStorageController(const std::shared_ptr<PWKStorageController>& storage,
                                           const std::shared_ptr<VL2Object>& delegate);
    void loadView() override;
    // Starts the run.
    void viewDidAppear(bool animated) override;

    virtual void syncBegin();
    virtual void syncNextAccount();
    virtual void serviceDidFinishRequestTransactionList(const std::shared_ptr<SEGetTransactionListResponse>& response);
    virtual void syncFinish();
    virtual void cancelDownload();

    std::vector<std::shared_ptr<Storage::Account>> accounts;
    std::shared_ptr<Storage::Account> currentAccount;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2StaticTextView> messageLabel;
    std::shared_ptr<SEConnection> requestToken;
    std::shared_ptr<SyncEntryService> service;
    std::shared_ptr<PWKSyncEntrySettings> settings;
    std::shared_ptr<PWKStorageController> storageController;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    std::weak_ptr<VL2Object> viewDelegate_;
    bool cancelled_ = false;
    bool finished_ = false;
};
