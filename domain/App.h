#pragma once

#include <filesystem>
#include <memory>

#include "persistence/ObjectContext.h"
#include "domain/Version.h"
#include "persistence/VL2PropertyTable.h"

// The part of the application object that the domain uses, reached through the global accessor App():
// the application's one settings table, its folders and the running program's version.
//
// The application shell (app/PenwickApplication) fills this object at start-up: it sets the data folder and,
// before it creates the storage controller, calls openSettingsInFolder with it; the table is never replaced or
// closed afterwards. Tests set the table directly. Nothing below app/ links the shell: they reach it here.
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
    // The same for the store file itself, whose folder must exist, except that a store the coordinator cannot
    // attach (addDatabase answers false: the file can be neither opened nor created) answers null.
    std::shared_ptr<OskeraStorage::ObjectContext> contextOverStore(const std::filesystem::path& storeFile);

    // ---- Folders, filled in by the application shell's start-up ----
    static constexpr const char* kDataFolderName = "Penwick";
    static constexpr const char* kCrashesFolderName = "Crash Logs";
    // "Penwick" in the user's application-data folder, computed afresh on every call and never created here.
    static std::filesystem::path defaultStorageFolder();
    // The data folder of this run (the default one or the developer's alternate); empty until the start-up
    // sets it.
    const std::filesystem::path& storageFolder() const { return storageFolder_; }
    void setStorageFolder(std::filesystem::path folder) { storageFolder_ = std::move(folder); }
    // "Crash Logs" in the default data folder, also in a run on the alternate folder; created (0700, with the
    // data folder when that is missing) on every call that finds it missing. A folder that cannot be made
    // raises platform::IOException.
    std::filesystem::path crashesFolder();

    // ---- The running program's version, which the application shell records when it is created ----
    // 0.0.0.0 until then. Version::Current() reads it.
    const Version& runningVersion() const { return runningVersion_; }
    void setRunningVersion(const Version& version) { runningVersion_ = version; }

private:
    std::shared_ptr<VL2PropertyTable> settings_;
    std::filesystem::path storageFolder_;
    Version runningVersion_;
};

// The running application's state; one per process.
PWKApplicationState& App();
