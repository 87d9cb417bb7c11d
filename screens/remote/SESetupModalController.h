#pragma once

#include <memory>
#include <string>

#include "domain/PWKStorageController.h"
#include "screens/PWKActionNames.h"
#include "viewkit/views/VL2NavigationViewController.h"

class SyncEntryService;

// The remote-entry set-up sheet: a navigation controller whose steps are pushed one after the other, carrying what
// they share, the service client of this set-up and the program's storage controller (assigned by the creator
// after the initialiser, before the sheet is presented). Two forms:
// - initWithSetupDelegate: the whole set-up, from the account check step (SECheckAccountViewController) through
//   device registration and PIN entry to account registration;
// - initWithSetupDelegateForRegisterAccounts: only the accounts without a remote id, from the confirmation step
//   (SECheckRegisterAccountsViewController) to account registration.
// Steps leave the sheet by sending kCancelSetup or kDidFinishSetup to it by name.
//
// didFinishSetup tells the delegate DidFinishMessage and nothing else. cancelSetup forgets the set-up: it throws
// away the store's unsaved changes first, then clears the remote-entry settings and every account's remote and
// local id (Storage::forgetRemoteEntry), and saves, so that ids already saved by the account registration step are
// gone from the store too; then it tells the delegate DidCancelMessage. Neither stops a request under way.
//
// The delegate is held weakly and told, with the sheet as the one argument, only while it lives. Failures:
// cancelSetup without a storage controller raises NilObjectException before anything changes; failures of the
// store reach the caller.
class SESetupModalController : public VL2NavigationViewController {
public:
    static constexpr const char* kCancelSetup = "cancelSetup";
    static constexpr const char* kDidFinishSetup = "didFinishSetup";
    static constexpr const char* DidFinishMessage = PWKActionNames::SetupModalControllerDidFinish;
    static constexpr const char* DidCancelMessage = PWKActionNames::SetupModalControllerDidCancel;

    virtual void initWithSetupDelegate(const std::shared_ptr<VL2Object>& delegate);
    virtual void initWithSetupDelegateForRegisterAccounts(const std::shared_ptr<VL2Object>& delegate);

    virtual void didFinishSetup();
    virtual void cancelSetup();

    std::shared_ptr<SyncEntryService> service;
    std::shared_ptr<PWKStorageController> storageController;

    // The two as a step uses them: NilObjectException when the sheet has none.
    std::shared_ptr<SyncEntryService> requiredService() const;
    std::shared_ptr<PWKStorageController> requiredStorageController() const;

    // The sheet a step is shown on: the step's navigation controller as a set-up sheet. IllegalCastException when
    // it is another kind of controller, NilObjectException when the step is on none.
    static std::shared_ptr<SESetupModalController> of(const VL2ViewController& step);
    // Sends the name to the step's navigation controller when it answers it; otherwise nothing.
    static void sendToSheet(const VL2ViewController& step, const std::string& name);

protected:
    VL2Action findAction(const std::string& name) override;

private:
    void tellDelegate(const char* name);

    std::weak_ptr<VL2Object> setupDelegate_;
};
