#pragma once

#include <memory>
#include <string>

#include "viewkit/views/VL2ViewController.h"

class VL2PushButtonView;
class VL2StaticTextView;

// The first step of the whole set-up (400 x 400): the title "Setup Penwick Remote", the explanation, the centred
// buttons "Login to Penwick Remote" (kRegisterThisComputer: pushes the device registration step) and "Sign Up For
// Account..." (kGoToSignUpPage: opens the service's registration page; the step stays), and "Cancel" at the bottom
// right (kCancelSetup: sends it to the sheet when the sheet answers it). No button is a default or cancel button.
// Talks to no service. Failures: "Login to Penwick Remote" off a sheet raises NilObjectException.
class SECheckAccountViewController : public VL2ViewController {
public:
    static constexpr const char* kRegisterThisComputer = "registerThisComputer";
    static constexpr const char* kGoToSignUpPage = "goToSignUpPage";

    void loadView() override;

    virtual void registerThisComputer();
    virtual void goToSignUpPage();
    virtual void cancelSetup();

    std::shared_ptr<VL2StaticTextView> headingLabel;
    std::shared_ptr<VL2StaticTextView> explanationLabel;
    std::shared_ptr<VL2PushButtonView> loginButton;
    std::shared_ptr<VL2PushButtonView> signUpButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;

protected:
    VL2Action findAction(const std::string& name) override;
};
