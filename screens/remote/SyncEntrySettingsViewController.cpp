/*
 * Builds the remote-entry settings panel and carries out its two buttons, reading and writing the
 * settings object taken from the storage controller. initWithStorageController must run before
 * loadView, which needs the settings it stores; the buttons send action names that findAction maps
 * back to finishedEditingSettings and unregisterComputer. Both actions end in tellDelegate, which
 * reaches the delegate through a weak reference. The two browser helpers are static and share
 * openPage, which builds the page address from the application's service settings rather than from
 * this controller's state.
 */
#include "screens/remote/SyncEntrySettingsViewController.h"

#include "domain/App.h"
#include "domain/RemoteEntryLink.h"
#include "domain/ServiceSettings.h"
#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "remote/SyncEntryWebsite.h"
#include "screens/PWKScreenParts.h"
#include "screens/remote/RemoteScreenParts.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/Vorlen2Engine.h"

using namespace RemoteScreenParts;

namespace {

// Beeps in two cases: pageAddress yields an empty address, or the platform refuses to open the one
// it yields.
void openPage(const char* path) {
    auto& services = platform::PlatformApplication::current().services();
    const std::string page = SyncEntryWebsite::pageAddress(PWKServiceSettings(App().settings()), path);
    if (page.empty() || !services.openUrl(page)) services.beep();
}

}  // namespace

void SyncEntrySettingsViewController::initWithStorageController(const std::shared_ptr<PWKStorageController>& storage,
                                                                const std::shared_ptr<VL2Object>& delegate) {
    // The storage controller must be non-null before its sync settings are read; the delegate is
    // kept weak, so this view never keeps it alive.
    storageController = storage;
    settings = platform::require(storage, "The remote-entry settings have no storage controller.")->syncEntrySettings();
    settingsDelegate_ = delegate;
}

void SyncEntrySettingsViewController::loadView() {
    // Fails early when initWithStorageController was skipped, before any control is made.
    auto stored = platform::require(settings, "The remote-entry settings view was not given its storage controller.");
    Panel panel = makePanel(kWidth, kHeight);
    headingLabel = addText(panel, "Penwick Remote Setup", VL2StaticTextView::LabelStyle, kGap, kGap);
    // Each row sits kGap below the bottom of the one above it, so the labels' heights set the
    // panel's vertical layout.
    deviceNameLabel = addText(panel, "Device Name: " + stored->deviceName(), VL2StaticTextView::LabelStyle, kGap,
                              bottomOf(headingLabel) + kGap);
    securityPinLabel =
        addText(panel, "Security Pin: ", VL2StaticTextView::LabelStyle, kGap, bottomOf(deviceNameLabel) + kGap);
    securityPinField = platform::make<VL2TextField>();
    // The PIN is a secret: drawn, measured and copied as bullets only.
    securityPinField->secure = true;
    // The field starts with the stored PIN; later edits stay in the field until Done reads them.
    securityPinField->setText(stored->securityPin());
    securityPinField->Resize(100, 22, /*refresh=*/false);
    // The PIN field shares the PIN label's top and starts kGap past its right edge.
    place(panel, securityPinField, rightOf(securityPinLabel) + kGap, bottomOf(deviceNameLabel) + kGap);
    enabledOption = platform::make<VL2StateButtonView>();
    enabledOption->SetupCheckbox("Enabled");
    enabledOption->setValue(stored->enabled());
    enabledOption->AutoSize();
    place(panel, enabledOption, kGap, bottomOf(securityPinField) + kGap);
    // Both buttons target this controller by action name, and findAction resolves those names when
    // they are pressed.
    auto self = selfAs<SyncEntrySettingsViewController>();
    unlinkButton = makeButton("Unlink This Computer", self, kUnregisterComputer);
    placeBottomLeft(panel, unlinkButton);
    doneButton = makeButton("Done", self, kFinishedEditingSettings);
    placeBottomRight(panel, doneButton);
    setView(panel.root);
}

void SyncEntrySettingsViewController::finishedEditingSettings() {
    auto stored = platform::require(settings, "The remote-entry settings view was not given its storage controller.");
    // The delegate is told before the PIN and the Enabled state are written.
    tellDelegate();
    const std::string pin = securityPinField->Text();
    // Only a changed value is written, so pressing Done with nothing edited writes nothing; a PIN
    // cleared in the field is written as empty.
    if (stored->securityPin() != pin) stored->setSecurityPin(pin);
    const bool enabled = enabledOption->Value();
    if (stored->enabled() != enabled) stored->setEnabled(enabled);
}

void SyncEntrySettingsViewController::unregisterComputer() {
    // Checked only so that a missing storage controller fails before the question is asked.
    platform::require(settings, "The remote-entry settings view was not given its storage controller.");
    // Declining the confirmation returns here, leaving the link and the delegate untouched.
    if (!PWKScreenParts::confirm("", kUnlinkMessage, "Unlink")) return;
    Storage::forgetRemoteEntry(storageController, /*transactions=*/true);
    tellDelegate();
}

void SyncEntrySettingsViewController::loginUsingBrowser() { openPage(SyncEntryWebsite::kLoginPage); }

void SyncEntrySettingsViewController::registerUsingBrowser() { openPage(SyncEntryWebsite::kRegistrationPage); }

void SyncEntrySettingsViewController::tellDelegate() {
    // A delegate that has already been released is simply skipped; otherwise it gets this
    // controller as the message's argument.
    if (auto delegate = settingsDelegate_.lock()) {
        Vorlen2Engine::VL2MessageSend(delegate, DidFinishMessage,
                                      Vorlen2Engine::VL2ObjectVariant(selfAs<SyncEntrySettingsViewController>()));
    }
}

VL2Action SyncEntrySettingsViewController::findAction(const std::string& name) {
    using Self = SyncEntrySettingsViewController;
    // The table is static, so it is built once and shared by every instance; bind ties an entry to
    // this object.
    static const VL2ActionTable<Self> actions{{kFinishedEditingSettings,
                                               [](Self& self, const platform::VariantArray&) {
                                                   self.finishedEditingSettings();
                                                   return platform::Variant();
                                               }},
                                              {kUnregisterComputer, [](Self& self, const platform::VariantArray&) {
                                                   self.unregisterComputer();
                                                   return platform::Variant();
                                               }}};
    // Names not in the table go to the base controller.
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
