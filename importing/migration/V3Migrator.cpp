#include "importing/migration/V3Migrator.h"

#include "domain/Settings.h"
#include "importing/assistant/ProcessThread.h"
#include "importing/convert/LegacyImport.h"
#include "importing/legacy/common/DocumentException.h"
#include "importing/legacy/v3/StorageController.h"
#include "persistence/VL2PropertyTable.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"
#include "platform/Text.h"

namespace Migrate {

namespace {

// A private temporary folder, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder() : path(platform::files::makeTemporaryFolder("penwick-migration")) {}
    ~ScratchFolder() {
        try {
            platform::files::removeAll(path);
        } catch (...) {
            // A folder left behind in the temporary folder harms nothing.
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path path;
};

}  // namespace

V3Migrator::V3Migrator(std::filesystem::path preferenceFile, std::filesystem::path accountFile)
    : preferenceFile(std::move(preferenceFile)), accountFile(std::move(accountFile)) {}

V3Migrator::~V3Migrator() = default;

void V3Migrator::readSources() {
    readPreferenceDatabase();
    readDocumentSettings();
}

void V3Migrator::readPreferenceDatabase() {
    const SourceProblem unreadable = SourceProblem::unreadable(preferenceFile, "preference file");
    ScratchFolder scratch;
    const std::filesystem::path copy = scratch.path / "preferences.sqlite";
    try {
        platform::files::copyFile(preferenceFile, copy);
        // SQLite finishes what its journals hold on the copy, never on the original.
        for (const char* journal : {"-wal", "-journal"}) {
            std::filesystem::path beside = preferenceFile.string() + journal;
            if (platform::files::exists(beside)) platform::files::copyFile(beside, copy.string() + journal);
        }
    } catch (const platform::IOException&) {
        throw unreadable;
    }

    auto database = platform::make<platform::Database>(copy);
    if (!database->connect()) throw unreadable;
    std::vector<std::string> tables = database->tableNames();
    if (database->error()) throw unreadable;
    bool hasTable = false;
    for (const std::string& table : tables) hasTable = hasTable || table == VL2PropertyTable::kDefaultTableName;
    if (!hasTable) return;

    VL2PropertyTable old;
    if (!old.openOrCreateTable(database)) throw unreadable;
    std::vector<std::string> keys;
    try {
        keys = old.keys();
    } catch (const platform::NilObjectException&) {
        throw unreadable;
    }
    for (const CopiedSetting& setting : kCopiedSettings) {
        // The key as the old table spells it.
        const std::string* stored = nullptr;
        for (const std::string& key : keys) {
            if (platform::text::equalsIgnoringCase(key, setting.key)) {
                stored = &key;
                break;
            }
        }
        if (!stored) continue;
        OldSetting value{setting.key, setting.kind, {}, false};
        if (setting.kind == SettingKind::Text) {
            value.text = old.stringValue(*stored, "");
        } else {
            value.flag = old.booleanValue(*stored, false);
        }
        preferences_.push_back(std::move(value));
    }
    old.close();
    database->close();
}

void V3Migrator::readDocumentSettings() {
    using FileFormatV3::StorageController;
    document_ = platform::make<StorageController>();
    document_->initWithFile(accountFile);
    const int64_t check = document_->checkOrUpdateVersion();
    // A version-3.3 document keeps the version-3 columns the migration reads.
    if (check != StorageController::Current && check != StorageController::Version33Document) {
        throw SourceProblem::inFile(accountFile,
                                    ImportSupport::LegacyImport::kCannotVerifyVersion + std::to_string(check));
    }
    try {
        document_->openDBOrRaise();
    } catch (const LegacyDocument::DocumentException& e) {
        throw SourceProblem(e.what());
    }
    alternateRowColorInLists_ = document_->preferences()->alternateRowColorInLists();
    auto remote = document_->syncEntrySettings();
    remote_.deviceId = remote->deviceId();
    remote_.deviceName = remote->deviceName();
    remote_.enabled = remote->enabled();
    remote_.securityPin = remote->securityPin();
    remote_.username = remote->username();
}

void V3Migrator::convert() {
    auto session = platform::make<ImportSupport::ImportSession>();
    session->file = accountFile;
    session->provider = document_;
    session->objectContext = objectContext();
    platform::make<ImportSupport::ProcessThread>(session)->processFileFormatV3();
    if (session->failed()) {
        throw SourceProblem(session->errors.empty() ? std::string(ImportSupport::ImportSession::kNothingImported)
                                                    : session->errors.back());
    }
    // A missing date takes the day of the migration, as the import does; a value present in no form the reader
    // reads is not carried over empty.
    for (const std::string& text : session->errors) {
        if (text != ImportSupport::LegacyImport::kMissingDateReset) throw SourceProblem(text);
    }
}

std::vector<SettingWrite> V3Migrator::settingWrites() {
    std::vector<SettingWrite> writes;
    for (const OldSetting& setting : preferences_) {
        writes.push_back(setting.kind == SettingKind::Text ? stringSetting(setting.key, setting.text)
                                                           : booleanSetting(setting.key, setting.flag));
    }
    auto storageController = platform::require(context.storageController, "The migration has no storage controller.");
    // Stored outright, also when it equals the preference's default (the preferences' setter would write nothing
    // then); nothing observes the preferences before the main window opens.
    writes.push_back(booleanSetting(PWKPreferences::kAlternateRowColorInLists, alternateRowColorInLists_));

    // The remote-entry settings go through their setters, which keep the PIN where it belongs; the old values come
    // back through the same setters.
    auto remoteSetting = [this, storageController](const char* key, auto get, auto set, auto value) {
        auto old = std::make_shared<decltype(value)>();
        return settingWrite(
            key,
            [storageController, get, set, value, old] {
                auto settings = storageController->syncEntrySettings();
                *old = ((*settings).*get)();
                ((*settings).*set)(value);
            },
            [storageController, set, old] { ((*storageController->syncEntrySettings()).*set)(*old); });
    };
    using Remote = PWKSyncEntrySettings;
    writes.push_back(remoteSetting(Remote::kDeviceID, &Remote::deviceId, &Remote::setDeviceId, remote_.deviceId));
    writes.push_back(
        remoteSetting(Remote::kDeviceName, &Remote::deviceName, &Remote::setDeviceName, remote_.deviceName));
    writes.push_back(remoteSetting(Remote::kEnabled, &Remote::enabled, &Remote::setEnabled, remote_.enabled));
    writes.push_back(
        remoteSetting(Remote::kSecurityPin, &Remote::securityPin, &Remote::setSecurityPin, remote_.securityPin));
    writes.push_back(remoteSetting(Remote::kUsername, &Remote::username, &Remote::setUsername, remote_.username));
    return writes;
}

}  // namespace Migrate
