/*
 * Supplies the account list with its remote-entry screens through the PWKRemoteEntryScreens
 * interface. Each maker builds one controller, initialises it for the delegate and hands it the
 * storage controller; install registers a fresh instance.
 */
#include "screens/remote/RemoteEntryScreens.h"

#include "screens/remote/SESetupModalController.h"
#include "screens/remote/SyncEntryDownloadViewController.h"
#include "screens/remote/SyncEntrySettingsViewController.h"

std::shared_ptr<VL2ViewController> RemoteEntryScreens::makeSetupSheet(
    const std::shared_ptr<PWKStorageController>& storage, const std::shared_ptr<VL2Object>& delegate,
    bool registerAccountsOnly) {
    auto sheet = platform::make<SESetupModalController>();
    // The flag picks the sheet's initialiser; the storage controller is assigned only after that
    // initialiser has run.
    if (registerAccountsOnly) {
        sheet->initWithSetupDelegateForRegisterAccounts(delegate);
    } else {
        sheet->initWithSetupDelegate(delegate);
    }
    sheet->storageController = storage;
    return sheet;
}

std::shared_ptr<VL2ViewController> RemoteEntryScreens::makeSettingsView(
    const std::shared_ptr<PWKStorageController>& storage, const std::shared_ptr<VL2Object>& delegate) {
    auto view = platform::make<SyncEntrySettingsViewController>();
    view->initWithStorageController(storage, delegate);
    return view;
}

std::shared_ptr<VL2ViewController> RemoteEntryScreens::makeDownloadView(
    const std::shared_ptr<PWKStorageController>& storage, const std::shared_ptr<VL2Object>& delegate) {
    auto view = platform::make<SyncEntryDownloadViewController>();
    view->initWithStorageController(storage, delegate);
    return view;
}

// Delegates to the settings controller's static browser login.
void RemoteEntryScreens::openLoginPage() { SyncEntrySettingsViewController::loginUsingBrowser(); }

void RemoteEntryScreens::install() { PWKRemoteEntryScreens::install(std::make_shared<RemoteEntryScreens>()); }
