#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/PWKStorageController.h"
#include "domain/StorageEntities.h"
#include "screens/remote/RemoteScreenParts.h"
#include "viewkit/views/VL2ViewController.h"

class SEConnection;
class SECreatePWKAccountResponse;
class SyncEntryService;
class VL2PushButtonView;
class VL2StaticTextView;

// The account registration step, last of either form of the set-up sheet (400 x 400): one progress text (380 x 22
// at 10, 10), no button while it works and never a "Cancel". When it appears it registers, in title order and one
// request at a time, every account whose remote id is empty (a remote id of blanks counts as set), each under its
// title with an empty description, through the sheet's service client; the text reads "Register TITLE..." while
// the request is out.
//
// An answer (kServiceDidFinish) with status 200 and an account id that is not blank stores the id as received,
// stamps the account (Storage::UpdateAccount) and saves its context before the next request. Then:
// - no account left: kDoneText, remote entry enabled, and the button "Done" (bottom right, kFinishSetup: sends
//   kDidFinishSetup to the sheet when it answers it);
// - a status other than 200 (0 when no answer came): kPinRefusedMessage and the step leaves the sheet, showing the
//   step before it again (PIN entry, or the confirmation); ids saved before stay;
// - a blank account id: kNoIdentifierMessage, and "Done" without enabling remote entry;
// - a request the service client did not start: kNotStartedMessage + the title, and "Done" without enabling remote
//   entry.
//
// Failures: building the view off a set-up sheet raises NilObjectException or IllegalCastException; an answer of
// another class raises IllegalCastException; failures of the store reach the caller.
class SERegisterAccountsViewController : public VL2ViewController {
public:
    static constexpr const char* kServiceDidFinish = "serviceDidFinishCreatePWKAccountRequest";
    static constexpr const char* kFinishSetup = "finishSetup";
    static constexpr const char* kWorkingText = "Registering accounts...";
    static constexpr const char* kDoneText = "Your accounts have been registered with the server.";
    static constexpr const char* kPinRefusedMessage =
        "An error occurred during account registration.  Make sure your security pin is accurate.";
    static constexpr const char* kNoIdentifierMessage = "Could not establish account identifier with server.";
    static constexpr const char* kNotStartedMessage = "Could not register account with server: ";

    void loadView() override;
    // Takes the accounts and starts the registrations.
    void viewDidAppear(bool animated) override;

    // The first listed account whose remote id is empty; null when none is.
    virtual std::shared_ptr<Storage::Account> nextAccountToRegister();
    virtual void registerNextAccount();
    virtual void serviceDidFinishCreatePWKAccountRequest(const std::shared_ptr<SECreatePWKAccountResponse>& response);
    virtual void finishSetup();

    std::vector<std::shared_ptr<Storage::Account>> accounts;
    std::shared_ptr<Storage::Account> currentAccount;
    std::shared_ptr<VL2StaticTextView> messageLabel;
    // Shown once the work has ended; null before.
    std::shared_ptr<VL2PushButtonView> doneButton;
    std::shared_ptr<SEConnection> requestToken;
    std::shared_ptr<SyncEntryService> service;
    std::shared_ptr<PWKStorageController> storageController;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    // Ends the work with the "Done" button; registered tells whether every account was, which enables remote entry.
    void registerAccountsDone(bool registered);

    RemoteScreenParts::Panel panel_;
};
