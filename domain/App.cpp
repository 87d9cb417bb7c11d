/*
 * Holds the application's process-wide state: a settings table kept in its own SQLite file in the
 * data folder, and object contexts over the checkbook store. openStoreInFolder creates the folder,
 * then hands off to contextOverStore, which attaches the store file to a new coordinator carrying
 * the storage model and wraps it in a fresh context. App() returns the one instance, which is
 * built on its first call.
 */
#include "domain/App.h"

#include <system_error>

#include "domain/Model.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "persistence/StorageException.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"

std::shared_ptr<VL2PropertyTable> PWKApplicationState::settings() {
    // A table is made only by the first call that finds none; later calls return that same object
    // until setSettings or openSettingsInFolder replaces it.
    if (!settings_) settings_ = std::make_shared<VL2PropertyTable>();
    return settings_;
}

void PWKApplicationState::setSettings(std::shared_ptr<VL2PropertyTable> table) { settings_ = std::move(table); }

void PWKApplicationState::openSettingsInFolder(const std::filesystem::path& dataFolder) {
    auto table = std::make_shared<VL2PropertyTable>();
    // The new table becomes settings() before the file is touched, so if the open fails, the
    // previous table is still replaced, by an unbound one.
    settings_ = table;
    std::filesystem::path file = dataFolder / VL2PropertyTable::kSettingsFileName;
    auto database = platform::make<platform::Database>(file);
    database->connectOrCreate();
    // A secret that leaves the table (the remote-entry PIN moving into the keyring) leaves the file's bytes too.
    database->executeSQL("PRAGMA secure_delete = ON");
    // A failure to change the permissions is kept in this code and otherwise ignored; opening goes
    // on with the file's existing mode.
    std::error_code ignored;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ignored);
    table->openOrCreateTable(database);
}

std::shared_ptr<OskeraStorage::ObjectContext> PWKApplicationState::openStoreInFolder(
    const std::filesystem::path& dataFolder) {
    platform::files::createFolders(dataFolder);
    std::filesystem::path file = dataFolder / kStoreFileName;
    auto context = contextOverStore(file);
    // A null result from contextOverStore becomes an exception here, with the file's path in its
    // message.
    if (!context) throw OskeraStorage::StorageException("The store " + file.string() + " cannot be opened.");
    return context;
}

std::shared_ptr<OskeraStorage::ObjectContext> PWKApplicationState::contextOverStore(
    const std::filesystem::path& storeFile) {
    auto coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
    coordinator->model = Storage::model();
    // The model is set before addDatabase, which attaches the store with it; false means no
    // context is made.
    if (!coordinator->addDatabase(platform::make<platform::Database>(storeFile))) return nullptr;
    auto context = platform::make<OskeraStorage::ObjectContext>();
    context->coordinator = coordinator;
    return context;
}

std::filesystem::path PWKApplicationState::defaultStorageFolder() {
    return platform::files::applicationDataFolder() / kDataFolderName;
}

std::filesystem::path PWKApplicationState::crashesFolder() {
    std::filesystem::path folder = defaultStorageFolder() / kCrashesFolderName;
    // Runs on every call, so a folder deleted during the run is made again.
    platform::files::createFolders(folder);
    return folder;
}

PWKApplicationState& App() {
    // A function-local static: built on the first call (initialisation the language makes
    // thread-safe) and kept until the process exits.
    static PWKApplicationState state;
    return state;
}
