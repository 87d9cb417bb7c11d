#pragma once

// An earlier installation in a private home folder, the settings table and the store a migration writes into, and
// a record of everything the installation holds, so that a test can tell that migrating changed nothing of it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/App.h"
#include "importing/migration/Migrate.h"
#include "persistence/VL2PropertyTable.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"
#include "platform/headless/Headless.h"
#include "tests/importing/ImportingTestSupport.h"
#include "tests/support/TempDir.h"

namespace migrationtest {

namespace fs = std::filesystem;

// Sets an environment variable for the object's life.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A version-2 account document: the nickname and one row per "type, day, description, amount".
inline std::string versionTwoDocument(const std::string& nickname, const std::vector<std::string>& rows) {
    std::string text = "versiononepasswordblocker\r\x01VERS17106176\r\x01KEYVnickname=" + nickname +
                       "\r\x01SIGNpenwickData\r";
    for (const std::string& row : rows) text += row + "\r";
    return text;
}
inline std::string row(const std::string& day, const std::string& description, const std::string& amount) {
    return "DEP\t" + day + "\t" + description + "\t" + amount + "\t1\t\t1\t0\t0\t0";
}

// The user's folders in a temporary home ($HOME, $XDG_CONFIG_HOME), the settings table and the store.
class OlderInstallation : public testing::Test {
protected:
    OlderInstallation()
        : home_("HOME", home.path().string()), config_("XDG_CONFIG_HOME", (home.path() / ".config").string()) {
        fs::create_directories(preferencesFolder());
        fs::create_directories(documentsFolder());
        auto database = platform::make<platform::Database>(settingsFolder.path() / "Settings.sqlite");
        database->connectOrCreate();
        settings = std::make_shared<VL2PropertyTable>();
        settings->openOrCreateTable(database);
        App().setSettings(settings);
    }
    ~OlderInstallation() override { App().setSettings(nullptr); }

    fs::path preferencesFolder() const { return platform::files::preferencesFolder(); }
    fs::path documentsFolder() const { return platform::files::documentsFolder(); }

    void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        platform::files::writeBytes(file, bytes);
    }

    // Every file and folder of the home folder with its bytes (folders as "<folder>").
    std::map<std::string, std::string> installation() const {
        std::map<std::string, std::string> items;
        for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
            std::string name = fs::relative(entry.path(), home.path()).string();
            items[name] = entry.is_directory() ? "<folder>" : platform::files::readBytes(entry.path());
        }
        return items;
    }

    // A migrator for the store; start() through runMigrator, which shows a refusal in `dialogs`.
    bool migrate(Migrate::Migrator& migrator) {
        migrator.context = Migrate::SetupContext{settings, store.controller};
        return Migrate::runMigrator(migrator, dialogs);
    }

    std::vector<std::string> storedAccounts() const { return store.rows("SELECT z_title FROM z_account ORDER BY 1"); }

    testsupport::TempDir home;
    testsupport::TempDir settingsFolder;
    std::shared_ptr<VL2PropertyTable> settings;
    importingtest::ImportStore store;
    platform::HeadlessDialogs dialogs;

private:
    ScopedEnvironment home_;
    ScopedEnvironment config_;
};

}  // namespace migrationtest
