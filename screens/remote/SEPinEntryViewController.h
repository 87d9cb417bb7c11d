#pragma once

#include <memory>
#include <string>

#include "viewkit/views/VL2ViewController.h"

class VL2PushButtonView;
class VL2StaticTextView;
class VL2TextField;

// The PIN entry step of the whole set-up (400 x 400): the title "Validate Your Device", the explanation, "Security
// Pin:" with its field (200 x 22, secure: only bullets are drawn, measured or copied), "Validate Pin"
// right-aligned under the field, "Cancel" at the bottom right and "Show Website..." at the bottom left; no default
// or cancel button.
//
// "Validate Pin" (kValidatePin) hands the PIN as typed (untrimmed, also empty) to the sheet's service client and
// the remote-entry settings, and shows the account registration step, which tells whether the PIN was right (a
// refusal returns here with the field as it was). "Show Website..." (kShowLoginPage) opens the service's login page,
// where the PIN is read; "Cancel" sends kCancelSetup to the sheet. Talks to no service itself.
//
// Failures: "Validate Pin" off a set-up sheet raises NilObjectException or IllegalCastException.
class SEPinEntryViewController : public VL2ViewController {
public:
    static constexpr const char* kValidatePin = "validatePin";
    static constexpr const char* kShowLoginPage = "showLoginPage";

    void loadView() override;

    virtual void validatePin();
    virtual void showLoginPage();
    virtual void cancelSetup();

    std::shared_ptr<VL2StaticTextView> headingLabel;
    std::shared_ptr<VL2StaticTextView> explanationLabel;
    std::shared_ptr<VL2StaticTextView> pinLabel;
    std::shared_ptr<VL2TextField> pinField;
    std::shared_ptr<VL2PushButtonView> validateButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2PushButtonView> websiteButton;

protected:
    VL2Action findAction(const std::string& name) override;
};
