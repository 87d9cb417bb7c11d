#pragma once

#include <memory>

#include "screens/sidebar/PWKRemoteEntryScreens.h"

// The remote-entry screens as the account list opens them (see PWKRemoteEntryScreens): the set-up sheet
// (SESetupModalController), the settings view (SyncEntrySettingsViewController) and the download view
// (SyncEntryDownloadViewController), each made over the storage controller and initialised for the delegate; the
// shell installs one maker at start-up with install().
class RemoteEntryScreens : public PWKRemoteEntryScreens {
public:
    std::shared_ptr<VL2ViewController> makeSetupSheet(const std::shared_ptr<PWKStorageController>& storage,
                                                      const std::shared_ptr<VL2Object>& delegate,
                                                      bool registerAccountsOnly) override;
    std::shared_ptr<VL2ViewController> makeSettingsView(const std::shared_ptr<PWKStorageController>& storage,
                                                        const std::shared_ptr<VL2Object>& delegate) override;
    std::shared_ptr<VL2ViewController> makeDownloadView(const std::shared_ptr<PWKStorageController>& storage,
                                                        const std::shared_ptr<VL2Object>& delegate) override;
    void openLoginPage() override;

    // Installs a maker of these screens for the account list.
    static void install();
};
