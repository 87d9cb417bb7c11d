/*
 * Builds the opening step of the set-up sheet as a fixed panel of labels and buttons and routes
 * their action names to three handlers. Each element is placed below the one before it. Login
 * pushes the device registration step onto the enclosing navigation controller, sign-up opens the
 * browser page, and cancel is forwarded to the sheet.
 */
#include "screens/remote/SECheckAccountViewController.h"

#include "platform/Exceptions.h"
#include "screens/remote/RemoteScreenParts.h"
#include "screens/remote/SERegisterDeviceViewController.h"
#include "screens/remote/SESetupModalController.h"
#include "screens/remote/SyncEntrySettingsViewController.h"

using namespace RemoteScreenParts;

void SECheckAccountViewController::loadView() {
    Panel panel = makePanel(400, 400);
    headingLabel = addText(panel, "Setup Penwick Remote", VL2StaticTextView::TitleStyle, kGap, kGap);
    // Spans the board minus a gap on each side (400 - 2 * 10 = 380) and sits one gap below the
    // heading.
    explanationLabel =
        addWrappedText(panel, "You will need to login with an existing Penwick Remote account, or create a new one.",
                       panel.width() - 2 * kGap, 40, kGap, bottomOf(headingLabel) + kGap);
    auto self = selfAs<SECheckAccountViewController>();
    loginButton = makeButton("Login to Penwick Remote", self, kRegisterThisComputer);
    // Centred by integer halves: a 151-wide button on the 400-wide board gets x = 200 - 75 = 125.
    place(panel, loginButton, panel.width() / 2 - loginButton->Width() / 2, bottomOf(explanationLabel) + 30);
    signUpButton = makeButton("Sign Up For Account...", self, kGoToSignUpPage);
    place(panel, signUpButton, panel.width() / 2 - signUpButton->Width() / 2, bottomOf(loginButton) + 20);
    cancelButton = makeButton("Cancel", self, SESetupModalController::kCancelSetup);
    placeBottomRight(panel, cancelButton);
    setView(panel.root);
}

void SECheckAccountViewController::registerThisComputer() {
    // Throws through platform::require when the step has no navigation controller.
    platform::require(navigationController(), "The set-up step is on no sheet.")
        ->pushViewController(platform::make<SERegisterDeviceViewController>(), /*animated=*/true);
}

void SECheckAccountViewController::goToSignUpPage() { SyncEntrySettingsViewController::registerUsingBrowser(); }

void SECheckAccountViewController::cancelSetup() {
    SESetupModalController::sendToSheet(*this, SESetupModalController::kCancelSetup);
}

VL2Action SECheckAccountViewController::findAction(const std::string& name) {
    using Self = SECheckAccountViewController;
    // Built once for all instances; bind ties an entry to this controller, and any other name
    // falls through to VL2ViewController.
    static const VL2ActionTable<Self> actions{
        {kRegisterThisComputer,
         [](Self& self, const platform::VariantArray&) {
             self.registerThisComputer();
             return platform::Variant();
         }},
        {kGoToSignUpPage,
         [](Self& self, const platform::VariantArray&) {
             self.goToSignUpPage();
             return platform::Variant();
         }},
        {SESetupModalController::kCancelSetup, [](Self& self, const platform::VariantArray&) {
             self.cancelSetup();
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
