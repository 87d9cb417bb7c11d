#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importing/migration/Migrate.h"

namespace FileFormatV3 {
class StorageController;
}

// The version-3 installation: a fixed set of settings from the old preference database, the alternate-row
// preference and the remote-entry settings from the old document, and every account of the document with its
// transactions and schedules (the import's version-3 conversion) into the store.
//
// The preference database is read from a private copy (so that neither SQLite's journals nor a missing table
// change the original). Of its table "properties" only the keys of kCopiedSettings are copied, each under the same
// key, and only when the old table has the key (letter case ignored; the first row of it); the table is read by its
// columns key and value, whatever others it has; a database without that table copies nothing. A preference file
// that cannot be read (no SQLite database, a table without those two columns, damaged) copies nothing and does not
// stop the migration: the accounts are carried over and the user is told that the window position, sort order and
// print preferences were not, and why (Migrate::PreferencesLeftBehind). The document must pass the import's version check (a version-3 document, or a version-3.3 one, whose
// shared columns the version-3 reader reads); its settings are read before its accounts are converted. The
// remote-entry settings, PIN included, are written through PWKSyncEntrySettings, which decides where the PIN is
// kept; no value read here goes into a message.
//
// Refused (Migrate::SourceProblem): a document the version check refuses ("Cannot verify version: error N"), that cannot be opened or
// is damaged, or that holds a value the import's reader does not read (named by table and row id). Each migrator
// runs once (Migrate::Migrator::start).
namespace Migrate {

class V3Migrator : public Migrator {
public:
    static constexpr const char* kPreferenceFileName = "com.quenlo.penwick.preferences";
    static constexpr const char* kAccountFileName = "Penwick Accounts.pwkd";

    enum class SettingKind { Text, Boolean };
    struct CopiedSetting {
        const char* key;
        SettingKind kind;
    };
    // In the order they are written; read with the empty text or false as default.
    static constexpr CopiedSetting kCopiedSettings[] = {
        {"default_window_position", SettingKind::Text}, {"default_sort_ascending", SettingKind::Boolean},
        {"print_memo", SettingKind::Boolean},           {"print_range_type", SettingKind::Text},
        {"print_range_to", SettingKind::Text},          {"print_range_from", SettingKind::Text},
        {"print_balance_column", SettingKind::Boolean}, {"print_alternate_row_color", SettingKind::Boolean},
    };

    // The columns of the old table that are read; the table may have others.
    static constexpr const char* kKeyColumn = "key";
    static constexpr const char* kValueColumn = "value";
    // The copied settings as the user is told of them when they are left behind.
    static constexpr const char* kCopiedPreferencesName = "window position, sort order and print preferences";

    V3Migrator(std::filesystem::path preferenceFile, std::filesystem::path accountFile);
    ~V3Migrator() override;

    const std::filesystem::path preferenceFile;
    const std::filesystem::path accountFile;

protected:
    void readSources() override;
    void convert() override;
    std::vector<SettingWrite> settingWrites() override;

private:
    struct OldSetting {
        std::string key;
        SettingKind kind;
        std::string text;
        bool flag = false;
    };
    struct OldRemoteSettings {
        std::string deviceId;
        std::string deviceName;
        bool enabled = false;
        std::string securityPin;
        std::string username;
    };

    void readPreferenceDatabase();
    // Fills preferences_; the reason the file or its table cannot be read, else none.
    std::optional<std::string> readPreferenceTable();
    void readDocumentSettings();

    std::vector<OldSetting> preferences_;
    bool alternateRowColorInLists_ = true;
    OldRemoteSettings remote_;
    std::shared_ptr<FileFormatV3::StorageController> document_;
};

}  // namespace Migrate
