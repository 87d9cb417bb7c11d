/*
 * Collects a user name and a computer name, registers the computer with the remote service and, on
 * success, stores the results and moves the sheet on to PIN entry. loadView widens both labels to
 * the larger width so the fields line up, and links the two fields as each other's next and
 * previous focus. registerThisComputer validates, disables the form and sends the request;
 * serviceDidFinishRequestRegisterDevice either re-enables the form on refusal or writes the user
 * name, device id and computer name to the service client and the settings. The service client is
 * fetched from the sheet each time rather than kept.
 */
#include "screens/remote/SERegisterDeviceViewController.h"

#include <algorithm>

#include "remote/SyncEntryService.h"
#include "remote/answers/SEResponse.h"
#include "screens/remote/RemoteScreenParts.h"
#include "screens/remote/SEPinEntryViewController.h"
#include "screens/remote/SESetupModalController.h"
#include "viewkit/controls/VL2TextField.h"

using namespace RemoteScreenParts;

std::string SERegisterDeviceViewController::refusalMessage(int64_t status) {
    // Example: status 404 gives a text starting "An error (404) prevented registration of the
    // computer."; registerThisComputer passes 0 when no request went out.
    return "An error (" + std::to_string(status) +
           ") prevented registration of the computer.  Make sure your username is correct and that you are connected "
           "to the internet.  Also, be sure you are using a computer name that you do not already have registered, or "
           "you will not be able to tell them apart.";
}

void SERegisterDeviceViewController::loadView() {
    Panel panel = makePanel(400, 400);
    headingLabel = addText(panel, "Penwick Remote Account Login", VL2StaticTextView::TitleStyle, kGap, kGap);
    explanationLabel = addWrappedText(
        panel, "Enter your Penwick Remote Username, and a name for this computer that you will recognize online.",
        panel.width() - 2 * kGap, 60, kGap, bottomOf(headingLabel) + kGap);
    userNameLabel = addText(panel, "Username:", VL2StaticTextView::LabelStyle, kGap, bottomOf(explanationLabel) + kGap);
    deviceNameLabel =
        addText(panel, "Computer Name:", VL2StaticTextView::LabelStyle, kGap, bottomOf(userNameLabel) + kGap);
    // Both labels take the wider width, so the fields placed at their right edges start at the
    // same x; widths 70 and 105 give both 105.
    const int64_t labelWidth = std::max(userNameLabel->Width(), deviceNameLabel->Width());
    userNameLabel->Resize(labelWidth, userNameLabel->Height(), /*refresh=*/false);
    deviceNameLabel->Resize(labelWidth, deviceNameLabel->Height(), /*refresh=*/false);

    userNameField = platform::make<VL2TextField>();
    userNameField->Resize(200, 22, /*refresh=*/false);
    place(panel, userNameField, rightOf(userNameLabel) + kGap, userNameLabel->Top());
    deviceNameField = platform::make<VL2TextField>();
    deviceNameField->EmptyMessage = kEmptyDeviceNameMessage;
    deviceNameField->Resize(200, 22, /*refresh=*/false);
    place(panel, deviceNameField, rightOf(deviceNameLabel) + kGap, deviceNameLabel->Top());
    // With only two fields, each is both the next and the previous focus of the other, so moving
    // either way alternates between them.
    userNameField->setNextFocusView(deviceNameField);
    userNameField->setPreviousFocusView(deviceNameField);
    deviceNameField->setNextFocusView(userNameField);
    deviceNameField->setPreviousFocusView(userNameField);

    auto self = selfAs<SERegisterDeviceViewController>();
    registerButton = makeButton("Register Computer", self, kRegisterThisComputer);
    registerButton->IsDefault = true;
    place(panel, registerButton, rightOf(deviceNameField) - registerButton->Width(), bottomOf(deviceNameField) + kGap);
    cancelButton = makeButton("Cancel", self, SESetupModalController::kCancelSetup);
    cancelButton->IsCancel = true;
    placeBottomRight(panel, cancelButton);
    setView(panel.root);
}

void SERegisterDeviceViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    userNameField->ChangeFocus(VL2Surface::TakeFocus);
}

void SERegisterDeviceViewController::registerThisComputer() {
    // Either entry blank stops here with the form unchanged and no request sent; otherwise the
    // texts are used as typed, not trimmed.
    if (isBlank(deviceNameField->Text()) || isBlank(userNameField->Text())) {
        showMessage(kIncompleteMessage);
        return;
    }
    // Focus is released before the fields are disabled, so no field is left holding focus while
    // the request is out.
    for (const auto& field : {userNameField, deviceNameField}) field->ChangeFocus(VL2Surface::ReleaseFocus);
    setEntriesEnabled(false);
    auto sheet = SESetupModalController::of(*this);
    auto service = sheet->requiredService();
    // The user name is set on the sheet's shared client, where the answer handler reads it back to
    // store it; the computer name goes to the request directly.
    service->username = userNameField->Text();
    requestToken = service->requestRegisterDevice(deviceNameField->Text(), selfAs<SERegisterDeviceViewController>(),
                                                  kServiceDidFinish);
    // No request went out (an address the client refuses): a refusal without an answer, which the user can retry.
    if (!requestToken) {
        showMessage(refusalMessage(0));
        setEntriesEnabled(true);
    }
}

void SERegisterDeviceViewController::serviceDidFinishRequestRegisterDevice(
    const std::shared_ptr<SERegisterDeviceResponse>& response) {
    requestToken.reset();
    // The form is re-enabled so the user can change the entries and retry; nothing is stored on a
    // refusal.
    if (response->responseCode != kAccepted) {
        showMessage(refusalMessage(response->responseCode));
        setEntriesEnabled(true);
        return;
    }
    auto sheet = SESetupModalController::of(*this);
    auto service = sheet->requiredService();
    // The device id is kept as answered, even when empty; the computer name is read again from the
    // field, which stayed disabled while the request was out, so it matches what was sent.
    service->deviceId = response->deviceId;
    auto settings = sheet->requiredStorageController()->syncEntrySettings();
    settings->setUsername(service->username);
    settings->setDeviceId(service->deviceId);
    settings->setDeviceName(deviceNameField->Text());
    sheet->pushViewController(platform::make<SEPinEntryViewController>(), /*animated=*/true);
}

void SERegisterDeviceViewController::cancelSetup() {
    SESetupModalController::sendToSheet(*this, SESetupModalController::kCancelSetup);
}

void SERegisterDeviceViewController::setEntriesEnabled(bool enabled) {
    // The register button and both fields are toggled together; Cancel is never disabled, so the
    // user can leave while a request is out.
    for (const std::shared_ptr<VL2View>& view :
         {std::shared_ptr<VL2View>(registerButton), std::shared_ptr<VL2View>(userNameField),
          std::shared_ptr<VL2View>(deviceNameField)}) {
        view->Enabled = enabled;
        view->Refresh();
    }
}

VL2Action SERegisterDeviceViewController::findAction(const std::string& name) {
    using Self = SERegisterDeviceViewController;
    static const VL2ActionTable<Self> actions{
        {kRegisterThisComputer,
         [](Self& self, const platform::VariantArray&) {
             self.registerThisComputer();
             return platform::Variant();
         }},
        {kServiceDidFinish,
         [](Self& self, const platform::VariantArray& args) {
             self.serviceDidFinishRequestRegisterDevice(
                 answerArgument<SERegisterDeviceResponse>(args, kServiceDidFinish));
             return platform::Variant();
         }},
        {SESetupModalController::kCancelSetup, [](Self& self, const platform::VariantArray&) {
             self.cancelSetup();
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
