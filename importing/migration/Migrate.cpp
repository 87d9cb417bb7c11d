#include "importing/migration/Migrate.h"

#include <algorithm>

#include "importing/migration/V2Migrator.h"
#include "importing/migration/V3Migrator.h"
#include "platform/Files.h"
#include "platform/ui/PlatformDialogs.h"

namespace Migrate {

namespace {

bool hasKey(const VL2PropertyTable& settings, const std::string& key) {
    std::vector<std::string> keys = settings.keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

SourceProblem SourceProblem::unreadable(const std::filesystem::path& file, const std::string& kind) {
    return SourceProblem("\"" + platform::files::name(file) + "\" is not a readable " + kind);
}

SourceProblem SourceProblem::inFile(const std::filesystem::path& file, const std::string& readerText) {
    std::string name = "\"" + platform::files::name(file) + "\"";
    if (readerText.rfind("Line ", 0) == 0) return SourceProblem(name + ", line " + readerText.substr(5));
    return SourceProblem(name + ": " + readerText);
}

std::string MigrationRefused::withoutFinalPeriod(std::string text) {
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string PreferencesLeftBehind::message() const {
    std::string text = kPrefix + preferences + ": " + reason;
    if (text.empty() || text.back() != '.') text += ".";
    return text;
}

// ---- Migrator ----

std::shared_ptr<OskeraStorage::ObjectContext> Migrator::objectContext() const {
    const auto& controller = platform::require(context.storageController, "The migration has no storage controller.");
    return platform::require(controller->objectContext(), "The migration's storage controller has no object context.");
}

void Migrator::start() {
    auto& settings = platform::require(context.settings, "The migration has no settings table.");
    std::shared_ptr<OskeraStorage::ObjectContext> store = objectContext();
    std::vector<SettingWrite> written;
    try {
        try {
            readSources();
            convert();
        } catch (const SourceProblem& problem) {
            store->rollback();
            throw MigrationRefused(problem);
        }
        for (SettingWrite& write : settingWrites()) {
            write.apply();
            written.push_back(std::move(write));
        }
        saveStore();
    } catch (const MigrationRefused&) {
        throw;
    } catch (...) {
        store->rollback();
        for (auto write = written.rbegin(); write != written.rend(); ++write) {
            try {
                write->restore();
            } catch (...) {
                // The first failure is the one to report; the other keys are still put back.
            }
        }
        throw;
    }
    settings->setBooleanValue(kMigrationFinishedKey, true);
    finish();
}

void Migrator::finish() {
    if (finished_) finished_(*this);
}

void Migrator::saveStore() {
    // A refused save is no expected problem here: it must reach start, not the controller's message box.
    std::shared_ptr<OskeraStorage::ObjectContext> store = objectContext();
    auto handler = store->saveFailureHandler();
    store->setSaveFailureHandler(nullptr);
    try {
        store->save();
    } catch (...) {
        store->setSaveFailureHandler(handler);
        throw;
    }
    store->setSaveFailureHandler(handler);
}

SettingWrite Migrator::settingWrite(const std::string& key, std::function<void()> apply,
                                    std::function<void()> restore) const {
    auto settings = platform::require(context.settings, "The migration has no settings table.");
    auto hadRow = std::make_shared<bool>(false);
    return {[settings, key, hadRow, apply = std::move(apply)] {
                *hadRow = hasKey(*settings, key);
                apply();
            },
            [settings, key, hadRow, restore = std::move(restore)] {
                restore();
                // Storing no date removes the key's row.
                if (!*hadRow) settings->setDateValue(key, std::nullopt);
            }};
}

SettingWrite Migrator::rawSetting(const std::string& key, std::function<void(VL2PropertyTable&)> write) const {
    auto settings = platform::require(context.settings, "The migration has no settings table.");
    auto old = std::make_shared<std::string>();
    return settingWrite(
        key,
        [settings, key, old, write = std::move(write)] {
            *old = settings->blobValue(key, "");
            write(*settings);
        },
        [settings, key, old] { settings->setBlobValue(key, *old); });
}

SettingWrite Migrator::stringSetting(const std::string& key, const std::string& value) const {
    return rawSetting(key, [key, value](VL2PropertyTable& table) { table.setStringValue(key, value); });
}

SettingWrite Migrator::booleanSetting(const std::string& key, bool value) const {
    return rawSetting(key, [key, value](VL2PropertyTable& table) { table.setBooleanValue(key, value); });
}

// ---- Detection and the start-up's step ----

std::shared_ptr<Migrator> version3Migrator() {
    std::filesystem::path preferenceFile = platform::files::preferencesFolder() / V3Migrator::kPreferenceFileName;
    if (!platform::files::exists(preferenceFile)) return nullptr;
    std::filesystem::path accountFile = platform::files::documentsFolder() / V3Migrator::kAccountFileName;
    if (!platform::files::exists(accountFile)) return nullptr;
    return std::make_shared<V3Migrator>(preferenceFile, accountFile);
}

std::shared_ptr<Migrator> version2Migrator() {
    std::filesystem::path preferenceFile = platform::files::preferencesFolder() / V2Migrator::kPreferenceFileName;
    if (!platform::files::exists(preferenceFile)) return nullptr;
    std::filesystem::path accountsFolder = platform::files::documentsFolder() / V2Migrator::kAccountsFolderName;
    if (!platform::files::exists(accountsFolder)) return nullptr;
    return std::make_shared<V2Migrator>(preferenceFile, accountsFolder);
}

bool isMigrationDue(VL2PropertyTable& settings, bool storeIsNew, PWKStorageController& storageController) {
    if (storeIsNew) {
        settings.setBooleanValue(kMigrationFinishedKey, false);
        return true;
    }
    // A store made before the setting existed reads the default: finished.
    return !settings.booleanValue(kMigrationFinishedKey, true) && storageController.accounts().empty();
}

void markMigrationFinished(VL2PropertyTable& settings) { settings.setBooleanValue(kMigrationFinishedKey, true); }

bool runMigrator(Migrator& migrator, platform::PlatformDialogs& dialogs) {
    try {
        migrator.start();
        for (const PreferencesLeftBehind& leftBehind : migrator.preferencesLeftBehind()) {
            dialogs.showMessageBox(leftBehind.message());
        }
        return true;
    } catch (const MigrationRefused& refused) {
        dialogs.showMessageBox(refused.message());
        return false;
    }
}

}  // namespace Migrate
