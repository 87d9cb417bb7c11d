#pragma once

#include <memory>
#include <string>

#include "domain/PWKStorageController.h"
#include "domain/Settings.h"
#include "screens/PWKActionNames.h"
#include "viewkit/views/VL2ViewController.h"

class VL2PushButtonView;
class VL2StateButtonView;
class VL2StaticTextView;
class VL2TextField;

// The remote-entry settings of a computer that is set up (400 x 200): the heading "Penwick Remote Setup", "Device
// Name: " with the stored name, "Security Pin: " with the PIN in a secure field (bullets), the checkbox "Enabled",
// and "Unlink This Computer" (bottom left) and "Done" (bottom right), neither a default or cancel button. The fields
// show the settings as they are when the view is built.
//
// "Done" (kFinishedEditingSettings) first tells the delegate DidFinishMessage, then writes the PIN as typed (also
// empty) when it differs from the stored one and the checkbox when it differs from the stored state. "Unlink This
// Computer" (kUnregisterComputer) asks first (kUnlinkMessage, "Unlink" the default, or "Cancel", which changes
// nothing); on "Unlink" it forgets the link (Storage::forgetRemoteEntry, transactions too) and tells the delegate,
// which saves. The service is never told.
//
// The web site's pages open in the browser through loginUsingBrowser ("/login") and registerUsingBrowser
// ("/registration"), on the site the settings name (SyncEntryWebsite::pageAddress); a site that is not reached over
// https (or on a loopback host) opens nothing and beeps.
//
// The delegate is held weakly and told only while it lives. Failures: building or either action without a storage
// controller raises NilObjectException; failures of the settings table and the store reach the caller.
class SyncEntrySettingsViewController : public VL2ViewController {
public:
    static constexpr int64_t kWidth = 400;
    static constexpr int64_t kHeight = 200;
    static constexpr const char* DidFinishMessage = PWKActionNames::SyncEntrySettingsDidFinish;
    static constexpr const char* kFinishedEditingSettings = "finishedEditingSettings";
    static constexpr const char* kUnregisterComputer = "unregisterComputer";
    static constexpr const char* kUnlinkMessage =
        "The settings on this computer will be unlinked, but you will need to manually delete this device and any "
        "associated accounts from your online profile.";

    virtual void initWithStorageController(const std::shared_ptr<PWKStorageController>& storage,
                                           const std::shared_ptr<VL2Object>& delegate);
    void loadView() override;

    virtual void finishedEditingSettings();
    virtual void unregisterComputer();

    static void loginUsingBrowser();
    static void registerUsingBrowser();

    std::shared_ptr<VL2StaticTextView> headingLabel;
    std::shared_ptr<VL2StaticTextView> deviceNameLabel;
    std::shared_ptr<VL2PushButtonView> doneButton;
    std::shared_ptr<VL2StateButtonView> enabledOption;
    std::shared_ptr<VL2TextField> securityPinField;
    std::shared_ptr<VL2StaticTextView> securityPinLabel;
    std::shared_ptr<PWKSyncEntrySettings> settings;
    std::shared_ptr<PWKStorageController> storageController;
    std::shared_ptr<VL2PushButtonView> unlinkButton;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    void tellDelegate();

    std::weak_ptr<VL2Object> settingsDelegate_;
};
