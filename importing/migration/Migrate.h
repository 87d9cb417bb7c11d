#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/PWKStorageController.h"
#include "persistence/VL2PropertyTable.h"
#include "platform/Exceptions.h"

namespace platform {
class PlatformDialogs;
}

// The first-start migration: an earlier installation of the program carried into the settings table and the store.
//
// Sources, looked up by fixed names (detection tests only that both items exist, the preference file first):
//   version 3: "com.quenlo.penwick.preferences" in the preferences folder (an SQLite key/value table
//              "properties") and the document "Penwick Accounts.pwkd" in the documents folder;
//   version 2: "Penwick Preferences" in the preferences folder (tag records, importing/version2/RPreferences.h)
//              and the folder "Penwick Accounts" of ".pwk" documents in the documents folder.
// A version-3 installation wins over a version-2 one.
//
// When it runs (isMigrationDue): on a start that created the store, which first sets the setting
// "migration_finished" false, and on a start whose store has no account while that setting is false, so that a
// migration that failed or was killed is tried again; a store that has no such setting (made before it existed) is
// never migrated into. A start with nothing to migrate sets it true.
//
// The sequence (Migrator::start), on the main thread, synchronously:
//   1. read every source (the migrator's readSources): nothing is written yet;
//   2. convert what was read into the store's object context with the import's conversions, unsaved (convert);
//   3. write the settings the sources give (each key's old value kept);
//   4. save the object context: the commit point;
//   5. set "migration_finished" true and raise finished.
// Preferences never stop a migration: a preference source that cannot be read leaves its preferences behind and the
// accounts are carried over all the same; runMigrator then tells the user once which preferences were left and why
// (PreferencesLeftBehind::message).
// Sources are only read: preference databases are opened read-only on a private copy, documents through the
// import's readers, which never write; the sources stay byte-identical and their folders gain no file.
//
// Failures:
// - an expected problem with the accounts' sources (a document or folder that cannot be read, is no document of its
//   kind or holds a value the import's readers do not read) is a SourceProblem: the object context is rolled back, no setting is written,
//   and start raises MigrationRefused, whose message tells the user once what failed, naming the file and, where
//   known, the record. runMigrator shows it and the start-up goes on with the empty store; the next start tries
//   again;
// - anything else is unexpected: the context is rolled back, settings already written get their old values back
//   (also when the save fails), and the exception leaves start for the start-up's crash path, which removes a
//   store made in this run.
// No setting value (the remote-entry PIN included) appears in a message or an exception text.
namespace Migrate {

// The setting that tells whether the first start's migration is over (see "When it runs").
inline constexpr const char* kMigrationFinishedKey = "migration_finished";

// What a migrator writes into.
struct SetupContext {
    std::shared_ptr<VL2PropertyTable> settings;
    std::shared_ptr<PWKStorageController> storageController;
};

// An expected problem with a source. Its message names the file and, where known, the record; it is the part of the
// user's message after "could not be carried over: " ("\"Savings.pwk\", line 7: Amount in unexpected format: 1,5").
class SourceProblem : public platform::RuntimeException {
public:
    explicit SourceProblem(const std::string& what) : RuntimeException(what) {}

    // "<name>" is not a readable <kind>.
    static SourceProblem unreadable(const std::filesystem::path& file, const std::string& kind);
    // "<name>", line 7: Amount in unexpected format: 1,5 (a reader's "Line 7: ..." text), or "<name>": <text>.
    static SourceProblem inFile(const std::filesystem::path& file, const std::string& readerText);
};

// The migration did not take place; the message is the user's.
class MigrationRefused : public platform::RuntimeException {
public:
    static constexpr const char* kPrefix = "Your accounts from an earlier version could not be carried over: ";
    static constexpr const char* kSuffix =
        ". Nothing was changed; Penwick will try again at the next start, or use File \u25B8 Import.";

    explicit MigrationRefused(const SourceProblem& problem)
        : RuntimeException(kPrefix + withoutFinalPeriod(problem.message()) + kSuffix) {}

private:
    static std::string withoutFinalPeriod(std::string text);
};

// Preferences a migration that succeeded did not carry over, and why: "the window position and print options" and
// "\"com.quenlo.penwick.preferences\" is not a readable preference file".
struct PreferencesLeftBehind {
    std::string preferences;
    std::string reason;

    static constexpr const char* kPrefix = "Your accounts from an earlier version were carried over, but not its ";
    // "Your accounts ... but not its <preferences>: <reason>."
    std::string message() const;
};

// One setting the migration writes: apply keeps the old value, restore puts it back.
struct SettingWrite {
    std::function<void()> apply;
    std::function<void()> restore;
};

class Migrator {
public:
    using Handler = std::function<void(Migrator&)>;

    virtual ~Migrator() = default;

    // Set by the caller before start.
    SetupContext context;

    // The whole migration (see the module's sequence). Called once.
    void start();
    // Raises finished; the last step of a migration that succeeded.
    void finish();
    void setFinishedHandler(Handler handler) { finished_ = std::move(handler); }
    // What the sources' reading left behind (filled by readSources; read after start).
    const std::vector<PreferencesLeftBehind>& preferencesLeftBehind() const { return leftBehind_; }

protected:
    // Step 1: reads every source, raising SourceProblem for one that cannot be read.
    virtual void readSources() = 0;
    // Step 2: inserts what was read into the context's object context; SourceProblem for a value no reader reads.
    virtual void convert() = 0;
    // Step 3: the settings to write, in order (after convert).
    virtual std::vector<SettingWrite> settingWrites() { return {}; }

    // Helpers for settingWrites. Each restore puts the key's old value back and then removes the key's row when the
    // table had none before the write.
    // A write of the key through apply (a setter of its own, such as the remote-entry settings'), undone by restore.
    SettingWrite settingWrite(const std::string& key, std::function<void()> apply,
                              std::function<void()> restore) const;
    // Writes straight into the settings table; restore puts the stored bytes back.
    SettingWrite stringSetting(const std::string& key, const std::string& value) const;
    SettingWrite booleanSetting(const std::string& key, bool value) const;

    std::shared_ptr<OskeraStorage::ObjectContext> objectContext() const;
    // For readSources: preferences that cannot be read are left behind instead of refusing the migration.
    void leaveBehind(PreferencesLeftBehind leftBehind) { leftBehind_.push_back(std::move(leftBehind)); }

private:
    SettingWrite rawSetting(const std::string& key, std::function<void(VL2PropertyTable&)> write) const;
    void saveStore();

    Handler finished_;
    std::vector<PreferencesLeftBehind> leftBehind_;
};

// The version-3 and version-2 migrators for the installation in the user's folders, or none.
std::shared_ptr<Migrator> version3Migrator();
std::shared_ptr<Migrator> version2Migrator();

// Whether this start migrates (see the module comment); a new store sets kMigrationFinishedKey false here.
bool isMigrationDue(VL2PropertyTable& settings, bool storeIsNew, PWKStorageController& storageController);
// A start with nothing to carry over: the first start is complete.
void markMigrationFinished(VL2PropertyTable& settings);

// Starts the migrator; a refusal is shown in one message box and answers false, preferences left behind by a
// migration that succeeded are told of in one message box each. Unexpected failures leave.
bool runMigrator(Migrator& migrator, platform::PlatformDialogs& dialogs);

}  // namespace Migrate
