/*
 * Reads a version-3 installation in two steps, and readSources must run before the other steps. It
 * copies chosen keys from the SQLite preference database and reads the alternate-row and
 * remote-entry settings from the account document. convert then runs the version-3 import on that
 * same opened StorageController, which is held in document_. settingWrites turns what was read
 * into SettingWrite entries. A preference problem only empties preferences_ and is reported
 * through leaveBehind, while any document problem throws SourceProblem.
 */
#include "importing/migration/V3Migrator.h"

#include <iterator>
#include <optional>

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
    // Errors from the removal are swallowed. A throwing destructor that runs during unwinding
    // would terminate the program.
    ~ScratchFolder() {
        try {
            platform::files::removeAll(path);
        } catch (...) {
            // A folder left behind in the temporary folder harms nothing.
        }
    }
    // A copy would remove the same folder a second time when it is destroyed.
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

// Any reported problem drops whatever was read and names the copied preferences with that reason.
// A database without the table returns no problem, so nothing is reported for it.
void V3Migrator::readPreferenceDatabase() {
    if (std::optional<std::string> problem = readPreferenceTable()) {
        preferences_.clear();
        leaveBehind({kCopiedPreferencesName, *problem});
    }
}

std::optional<std::string> V3Migrator::readPreferenceTable() {
    const std::string unreadable =
        "\"" + platform::files::name(preferenceFile) + "\" is not a readable preference file";
    // The scratch folder is declared before database, so on every early return the database object
    // is destroyed before the folder holding its file is removed.
    ScratchFolder scratch;
    const std::filesystem::path copy = scratch.path / "preferences.sqlite";
    try {
        platform::files::copyFile(preferenceFile, copy);
        // SQLite finishes what its journals hold on the copy, never on the original.
        for (const char* journal : {"-wal", "-journal"}) {
            // Each journal keeps its suffix beside the copy. For example, "-wal" beside the
            // original becomes "preferences.sqlite-wal", where SQLite looks for it.
            std::filesystem::path beside = preferenceFile.string() + journal;
            if (platform::files::exists(beside)) platform::files::copyFile(beside, copy.string() + journal);
        }
    } catch (const platform::IOException&) {
        return unreadable;
    }

    auto database = platform::make<platform::Database>(copy);
    if (!database->connect()) return unreadable;
    std::vector<std::string> tables = database->tableNames();
    if (database->error()) return unreadable;
    bool hasTable = false;
    // The table name must match exactly, whereas column names and keys ignore letter case.
    for (const std::string& table : tables) hasTable = hasTable || table == VL2PropertyTable::kDefaultTableName;
    if (!hasTable) return std::nullopt;

    // By the two columns the migration knows; any others the table has are passed over.
    const std::vector<std::string> columns = database->columnNames(VL2PropertyTable::kDefaultTableName);
    for (const char* known : {kKeyColumn, kValueColumn}) {
        bool found = false;
        for (const std::string& column : columns) found = found || platform::text::equalsIgnoringCase(column, known);
        if (!found) {
            return "\"" + platform::files::name(preferenceFile) + "\" has no column \"" + known + "\" in its table \"" +
                   VL2PropertyTable::kDefaultTableName + "\"";
        }
    }
    // The query selects key and then value, which is why the rows below are read with valueAt(1)
    // for the key and valueAt(2) for the value.
    auto rows = database->selectSQL(std::string("SELECT ") + kKeyColumn + ", " + kValueColumn + " FROM " +
                                    platform::quoteIdentifier(VL2PropertyTable::kDefaultTableName));
    if (!rows || database->error()) return unreadable;
    // The first row of each copied key, the key compared ignoring letter case.
    std::vector<std::optional<platform::SqlValue>> found(std::size(kCopiedSettings));
    for (; !rows->eof(); rows->moveNext()) {
        const std::string key = rows->valueAt(1).toText();
        for (size_t i = 0; i < found.size(); ++i) {
            if (!found[i] && platform::text::equalsIgnoringCase(key, kCopiedSettings[i].key)) {
                found[i] = rows->valueAt(2);
            }
        }
    }
    if (database->error()) return unreadable;
    database->close();
    // Settings are queued in kCopiedSettings order, not table order. A key the table lacks is
    // skipped rather than written with its default.
    for (size_t i = 0; i < found.size(); ++i) {
        if (!found[i]) continue;
        const CopiedSetting& setting = kCopiedSettings[i];
        OldSetting value{setting.key, setting.kind, {}, false};
        if (setting.kind == SettingKind::Text) {
            value.text = found[i]->toText();
        } else {
            value.flag = found[i]->toBoolean();
        }
        preferences_.push_back(std::move(value));
    }
    return std::nullopt;
}

void V3Migrator::readDocumentSettings() {
    using FileFormatV3::StorageController;
    document_ = platform::make<StorageController>();
    document_->initWithFile(accountFile);
    // Any other result refuses the document, and the result is appended to the message, e.g.
    // kCannotVerifyVersion followed by "-2".
    const int64_t check = document_->checkOrUpdateVersion();
    // A version-3.3 document keeps the version-3 columns the migration reads.
    if (check != StorageController::Current && check != StorageController::Version33Document) {
        throw SourceProblem::inFile(accountFile,
                                    ImportSupport::LegacyImport::kCannotVerifyVersion + std::to_string(check));
    }
    try {
        document_->openDBOrRaise();
    } catch (const LegacyDocument::DocumentException& e) {
        // The exception's text becomes the problem as it stands, without naming the file.
        throw SourceProblem(e.what());
    }
    alternateRowColorInLists_ = document_->preferences()->alternateRowColorInLists();
    // Each value is copied into remote_, so settingWrites builds its writes from these copies and
    // the storage controller, not from the old document.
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
    // This is the controller readDocumentSettings opened, so convert depends on readSources having
    // run.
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
        // A session whose only errors are missing-date resets is accepted; any other kept error
        // refuses the migration.
        if (text != ImportSupport::LegacyImport::kMissingDateReset) throw SourceProblem(text);
    }
}

// Writes are queued in this order: copied preferences, then the alternate-row setting, then the
// five remote-entry settings.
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
        // The apply and undo closures share this slot, so undo restores the value apply saw when
        // it ran. Its type follows the value, giving std::string or bool.
        auto old = std::make_shared<decltype(value)>();
        return settingWrite(
            key,
            [storageController, get, set, value, old] {
                // Settings are fetched when the write runs, not when it is built.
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
