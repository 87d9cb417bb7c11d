#pragma once

#include <memory>
#include <string>

#include "viewkit/views/VL2ViewController.h"

class SEConnection;
class SERegisterDeviceResponse;
class VL2PushButtonView;
class VL2StaticTextView;
class VL2TextField;

// The device registration step of the whole set-up (400 x 400): the title "Penwick Remote Account Login", the
// explanation, "Username:" and "Computer Name:" (labels of one width) with their fields (200 x 22; Tab and Shift-Tab
// move between the two; the user name takes the focus when the step has appeared; the computer name shows
// "(example Home Computer)" while empty), "Register Computer" (the default button, right-aligned under the fields)
// and "Cancel" (the cancel button, bottom right, kCancelSetup to the sheet).
//
// "Register Computer" (kRegisterThisComputer): entries that are blank once trimmed say kIncompleteMessage; otherwise
// the focus leaves the fields, the button and both fields are disabled, the sheet's service client takes the user
// name as typed and is asked to register the computer name as typed. The answer (kServiceDidFinish): status 200
// keeps the user name, the device id answered (as received, also empty) and the computer name as typed in the
// service client and the remote-entry settings and shows the PIN entry step; any other status (0 when no answer
// came, and also when the request could not even start) says "An error (STATUS) prevented registration ..." and
// enables the button and the fields again.
//
// Failures: the button or the answer off a set-up sheet raise NilObjectException (no sheet) or IllegalCastException
// (another controller); an answer of another class raises IllegalCastException.
class SERegisterDeviceViewController : public VL2ViewController {
public:
    static constexpr const char* kRegisterThisComputer = "registerThisComputer";
    static constexpr const char* kServiceDidFinish = "serviceDidFinishRequestRegisterDevice";
    static constexpr const char* kIncompleteMessage = "You must provide both your username as well as a device name.";
    static constexpr const char* kEmptyDeviceNameMessage = "(example Home Computer)";

    // The refusal's message for that status.
    static std::string refusalMessage(int64_t status);

    void loadView() override;
    // Gives the user name field the focus.
    void viewDidAppear(bool animated) override;

    virtual void registerThisComputer();
    virtual void serviceDidFinishRequestRegisterDevice(const std::shared_ptr<SERegisterDeviceResponse>& response);
    virtual void cancelSetup();

    std::shared_ptr<VL2StaticTextView> headingLabel;
    std::shared_ptr<VL2StaticTextView> explanationLabel;
    std::shared_ptr<VL2StaticTextView> userNameLabel;
    std::shared_ptr<VL2StaticTextView> deviceNameLabel;
    std::shared_ptr<VL2TextField> userNameField;
    std::shared_ptr<VL2TextField> deviceNameField;
    std::shared_ptr<VL2PushButtonView> registerButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    // The request under way; null when none is.
    std::shared_ptr<SEConnection> requestToken;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    void setEntriesEnabled(bool enabled);
};
