#include "domain/App.h"

#include <system_error>

#include "domain/Model.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "persistence/StorageException.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"

std::shared_ptr<VL2PropertyTable> PWKApplicationState::settings() {
    if (!settings_) settings_ = std::make_shared<VL2PropertyTable>();
    return settings_;
}

void PWKApplicationState::setSettings(std::shared_ptr<VL2PropertyTable> table) { settings_ = std::move(table); }

void PWKApplicationState::openSettingsInFolder(const std::filesystem::path& dataFolder) {
    auto table = std::make_shared<VL2PropertyTable>();
    settings_ = table;
    std::filesystem::path file = dataFolder / VL2PropertyTable::kSettingsFileName;
    auto database = platform::make<platform::Database>(file);
    database->connectOrCreate();
    std::error_code ignored;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ignored);
    table->openOrCreateTable(database);
}

std::shared_ptr<OskeraStorage::ObjectContext> PWKApplicationState::openStoreInFolder(
    const std::filesystem::path& dataFolder) {
    platform::files::createFolders(dataFolder);
    auto coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
    coordinator->model = Storage::model();
    std::filesystem::path file = dataFolder / kStoreFileName;
    if (!coordinator->addDatabase(platform::make<platform::Database>(file))) {
        throw OskeraStorage::StorageException("The store " + file.string() + " cannot be opened.");
    }
    auto context = platform::make<OskeraStorage::ObjectContext>();
    context->coordinator = coordinator;
    return context;
}

PWKApplicationState& App() {
    static PWKApplicationState state;
    return state;
}
