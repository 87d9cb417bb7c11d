#pragma once

#include <filesystem>
#include <memory>

#include "persistence/ObjectContext.h"
#include "persistence/VL2PropertyTable.h"

// The part of the application object that the domain uses, reached through the global accessor App():
// the application's one settings table.
//
// The application shell will own this object: at start-up, before it creates the storage controller, it calls
// openSettingsInFolder with the data folder; the table is never replaced or closed afterwards. Until the shell
// exists, tests set the table directly. When the shell's application object arrives it can keep this object
// (or take over App() and the settings table with the same names).
class PWKApplicationState {
public:
    // The settings table ("properties"). Before anything was set or opened it is an unbound table, so reads
    // answer their defaults and writes are dropped.
    std::shared_ptr<VL2PropertyTable> settings();
    void setSettings(std::shared_ptr<VL2PropertyTable> table);

    // The start-up step: a new settings table becomes settings(); "Settings.sqlite" in the folder is connected
    // when it exists and created otherwise, and the table opened or created over it. Neither outcome is
    // checked: a failure leaves the table unbound for the run. The file is made readable by its owner only,
    // since it holds the remote-entry service's security PIN.
    void openSettingsInFolder(const std::filesystem::path& dataFolder);

    // What the start-up says, before it ends with exit status 1, when openStoreInFolder finds the store in use.
    static constexpr const char* kAlreadyRunningMessage = "Penwick is already running.";
    static constexpr const char* kStoreFileName = "Accounts.sqlite";

    // The start-up step that opens the checkbook: the data folder is created private (0700) when missing and
    // "Accounts.sqlite" in it attached with the storage model (see StoreCoordinator::addDatabase); the answer
    // is a new object context over it, and the store stays attached for as long as the context lives. A store
    // that another running copy of the program has attached raises OskeraStorage::StoreInUseException before
    // anything is written (the start-up says kAlreadyRunningMessage); a store that cannot be opened or used
    // raises OskeraStorage::StorageException and a folder that cannot be made platform::IOException.
    std::shared_ptr<OskeraStorage::ObjectContext> openStoreInFolder(const std::filesystem::path& dataFolder);

private:
    std::shared_ptr<VL2PropertyTable> settings_;
};

// The running application's state; one per process.
PWKApplicationState& App();
