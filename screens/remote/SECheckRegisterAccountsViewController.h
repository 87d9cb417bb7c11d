#pragma once

#include <memory>
#include <string>

#include "viewkit/views/VL2ViewController.h"

class SyncEntryService;
class VL2PushButtonView;
class VL2StaticTextView;

// The first step of the register-accounts form of the set-up sheet (400 x 400): kMessage (380 x 22 at 10, 10),
// "Cancel" at the bottom left and "Continue" at the bottom right, neither a default or cancel button.
//
// "Continue" (kRegisterAccounts) loads the stored user name, device id and PIN, as stored, into the sheet's service
// client and shows the account registration step; a refusal there returns here, and "Continue" starts again.
// "Cancel" finishes the sheet (kDidFinishSetup, when the sheet answers it): the computer stays set up and the
// accounts not registered yet stay so; it never forgets the set-up as the whole set-up's Cancel does.
//
// Failures: "Continue" off a set-up sheet raises NilObjectException or IllegalCastException.
class SECheckRegisterAccountsViewController : public VL2ViewController {
public:
    static constexpr const char* kRegisterAccounts = "registerAccounts";
    static constexpr const char* kCancel = "cancelRegisterAccounts";
    static constexpr const char* kMessage = "Unregistered accounts will now be registered with your online profile.";

    void loadView() override;

    virtual void registerAccounts();
    // Leaves the sheet as finished.
    virtual void cancelRegisterAccounts();

    std::shared_ptr<VL2StaticTextView> messageLabel;
    std::shared_ptr<VL2PushButtonView> continueButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    // The sheet's service client, once "Continue" was pressed.
    std::shared_ptr<SyncEntryService> service;

protected:
    VL2Action findAction(const std::string& name) override;
};
