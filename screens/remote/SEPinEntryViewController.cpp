/*
 * Builds the PIN entry step of the set-up sheet and routes its three buttons by action name.
 * loadView lays the controls out top to bottom, each placed from the bottom or right edge of one
 * built before it, so a label must exist before the field placed beside it. validatePin writes the
 * typed PIN into both the sheet's service client and the stored settings, then pushes the account
 * registration step, which uses that same client. findAction maps the names the buttons carry to
 * the methods.
 */
#include "screens/remote/SEPinEntryViewController.h"

#include "remote/SyncEntryService.h"
#include "screens/remote/RemoteScreenParts.h"
#include "screens/remote/SERegisterAccountsViewController.h"
#include "screens/remote/SESetupModalController.h"
#include "screens/remote/SyncEntrySettingsViewController.h"
#include "viewkit/controls/VL2TextField.h"

using namespace RemoteScreenParts;

void SEPinEntryViewController::loadView() {
    Panel panel = makePanel(400, 400);
    headingLabel = addText(panel, "Validate Your Device", VL2StaticTextView::TitleStyle, kGap, kGap);
    explanationLabel = addWrappedText(panel,
                                      "This computer has now been registered.  You must login to the website to "
                                      "access the security pin that was created for this computer.",
                                      panel.width() - 2 * kGap, 60, kGap, bottomOf(headingLabel) + kGap);
    pinLabel = addText(panel, "Security Pin:", VL2StaticTextView::LabelStyle, kGap, bottomOf(explanationLabel) + kGap);
    pinField = platform::make<VL2TextField>();
    // The PIN is a secret: drawn, measured and copied as bullets only.
    pinField->secure = true;
    pinField->Resize(200, 22, /*refresh=*/false);
    place(panel, pinField, rightOf(pinLabel) + kGap, pinLabel->Top());
    // The buttons target this controller; the names they carry are resolved through findAction
    // below.
    auto self = selfAs<SEPinEntryViewController>();
    validateButton = makeButton("Validate Pin", self, kValidatePin);
    place(panel, validateButton, rightOf(pinField) - validateButton->Width(), bottomOf(pinField) + kGap);
    cancelButton = makeButton("Cancel", self, SESetupModalController::kCancelSetup);
    placeBottomRight(panel, cancelButton);
    websiteButton = makeButton("Show Website...", self, kShowLoginPage);
    placeBottomLeft(panel, websiteButton);
    setView(panel.root);
}

void SEPinEntryViewController::validatePin() {
    auto sheet = SESetupModalController::of(*this);
    auto service = sheet->requiredService();
    // The PIN goes on the shared service client first, so the registration step pushed next sends
    // with it; the settings receive the same string.
    service->securityPin = pinField->Text();
    sheet->requiredStorageController()->syncEntrySettings()->setSecurityPin(service->securityPin);
    // Pushed on top of this step rather than replacing it, so the registration step can pop back
    // here with the field as it was.
    sheet->pushViewController(platform::make<SERegisterAccountsViewController>(), /*animated=*/true);
}

void SEPinEntryViewController::showLoginPage() { SyncEntrySettingsViewController::loginUsingBrowser(); }

void SEPinEntryViewController::cancelSetup() {
    SESetupModalController::sendToSheet(*this, SESetupModalController::kCancelSetup);
}

VL2Action SEPinEntryViewController::findAction(const std::string& name) {
    using Self = SEPinEntryViewController;
    // Built once, on first use, and shared by every instance; bind ties a matching entry to this
    // object. Names not in the table fall through to the base controller.
    static const VL2ActionTable<Self> actions{
        {kValidatePin,
         [](Self& self, const platform::VariantArray&) {
             self.validatePin();
             return platform::Variant();
         }},
        {kShowLoginPage,
         [](Self& self, const platform::VariantArray&) {
             self.showLoginPage();
             return platform::Variant();
         }},
        {SESetupModalController::kCancelSetup, [](Self& self, const platform::VariantArray&) {
             self.cancelSetup();
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
