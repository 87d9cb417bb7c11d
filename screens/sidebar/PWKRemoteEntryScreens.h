#pragma once

#include <memory>

#include "domain/PWKStorageController.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/views/VL2ViewController.h"

// The remote-entry screens as the account list opens them. They talk to the remote-entry service, which this
// library never links: they live in a library above it (screens/remote/), and the shell installs their maker at
// start-up. Until one is installed the account list has no remote entry (its items are disabled and beep).
//
// Each screen reports its end by name to the delegate it is made with (held weakly), with itself as the one
// argument: the set-up sheet "setupModalControllerDidFinish" or "setupModalControllerDidCancel", the settings view
// "syncEntrySettingsDidFinish", the download view "syncEntryDownloadDidFinish" (spelt in PWKActionNames.h). Main
// thread only.
class PWKRemoteEntryScreens {
public:
    virtual ~PWKRemoteEntryScreens() = default;

    // The set-up sheet: the whole set-up (this computer, its PIN and every account), or, with registerAccountsOnly,
    // only the registration of the accounts that have no remote id yet.
    virtual std::shared_ptr<VL2ViewController> makeSetupSheet(const std::shared_ptr<PWKStorageController>& storage,
                                                              const std::shared_ptr<VL2Object>& delegate,
                                                              bool registerAccountsOnly) = 0;
    // The view that changes the PIN and the enabled state of a computer set up already, or unlinks it.
    virtual std::shared_ptr<VL2ViewController> makeSettingsView(const std::shared_ptr<PWKStorageController>& storage,
                                                                const std::shared_ptr<VL2Object>& delegate) = 0;
    // The view that downloads the remotely entered transactions of every registered account.
    virtual std::shared_ptr<VL2ViewController> makeDownloadView(const std::shared_ptr<PWKStorageController>& storage,
                                                                const std::shared_ptr<VL2Object>& delegate) = 0;
    // Opens the service's login page in the browser.
    virtual void openLoginPage() = 0;

    // The installed maker; null until the shell installs one.
    static std::shared_ptr<PWKRemoteEntryScreens> installed();
    // Replaces the maker (null removes it).
    static void install(std::shared_ptr<PWKRemoteEntryScreens> screens);
};
