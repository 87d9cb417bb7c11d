#include "domain/App.h"

#include <system_error>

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

PWKApplicationState& App() {
    static PWKApplicationState state;
    return state;
}
