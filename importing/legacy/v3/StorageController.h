#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importing/legacy/common/ControllerBase.h"
#include "importing/legacy/common/ObjectCache.h"
#include "importing/legacy/common/Requests.h"
#include "importing/legacy/common/TransactionChain.h"
#include "importing/legacy/v3/Account.h"
#include "importing/legacy/v3/DescriptionRequest.h"
#include "importing/legacy/v3/Preferences.h"
#include "importing/legacy/v3/RemoteSettings.h"
#include "importing/legacy/v3/ScheduledTransaction.h"
#include "importing/legacy/v3/Transaction.h"

// The controller of a version-3 document (".pwkd", SQLite; settings "version" 2): its schema, the version check,
// and its rows handed out as records through identity caches.
//
// Use: make<StorageController>(), initWithFile, then checkOrUpdateVersion (the import) or straight to the lists
// (the migration). Opening, connections and options are LegacyDocument::ControllerBase's: a missing file is
// never created here (only createDocument writes a schema), so it reads as version 0 and classifies as
// InvalidVersion.
//
// Loading. Every record is made by its kind's loader by id, which answers the live object of its cache for the
// id without reading the document, or reads the row, makes the record and caches it. A list runs one statement
// on one connection and makes the records of the ids that are not cached from the list's own rows, so a list of
// n rows costs one statement, not n connections. The account lookups of transactions and schedules go through
// the account cache: while the caller holds the accounts, every record refers to those very account objects.
// Lists give other cooperative threads a turn after each row.
//
// Failures. A document that cannot be opened or is damaged (a table or a column missing, malformed pages, a row
// gone while a list read it) raises LegacyDocument::DocumentException naming the file and what failed; a row that
// is simply absent gives none. Dates and amounts present in no readable form are listed in readProblems() and
// read as none and 0. The version check never raises for a bad file: it classifies it.
namespace FileFormatV3 {

// The paths of one document update: the private copy the new version is written into, and the document.
class BackupInfo {
public:
    std::string backupPath;
    std::string documentPath;

    std::optional<std::filesystem::path> getBackupReference() const;
    std::optional<std::filesystem::path> getDocumentReference() const;
};

class StorageController : public LegacyDocument::ControllerBase {
public:
    // Results of checkOrUpdateVersion.
    enum CheckVersionResult : int64_t {
        Current = 0,             // stored version 2: this controller reads it
        NewerVersion = 1,        // stored version above 3
        OlderVersion = 2,        // stored version 1
        InvalidVersion = 3,      // below 1, missing, unreadable, or no document
        UpdateCancelled = 4,     // the user declined the update
        BackupFailed = 5,        // the private copy could not be made
        OpenFailed = 6,          // the private copy could not be opened
        VersionNotWritten = 7,   // the new version did not read back as 2
        CommitFailed = 8,        // committing the new version failed
        SwapFailed = 9,          // swapping the updated copy in failed
        Updated = 10,            // the document was updated to version 2
        Version33Document = 11,  // stored version 3: the version-3.3 controller reads it
    };

    static constexpr int64_t kDocumentVersion = 2;
    static constexpr int64_t kVersion33Document = 3;
    static constexpr std::string_view kVersionKey = "version";
    static constexpr std::string_view kLastValidateIndexKey = "last_validate_index";

    // Asks whether the document may be updated: a modal box with these texts, the action button the default,
    // answering true for the action button. The program sets it (a dialog), tests script it. Without one the
    // update is declined.
    static constexpr std::string_view kUpdateMessage = "This database must be updated to use this version.";
    static constexpr std::string_view kUpdateExplanation =
        "The document will be updated and will no longer work with earlier versions.  Are you sure you want to "
        "proceed?";
    static constexpr std::string_view kUpdateAction = "Update";
    static constexpr std::string_view kUpdateCancel = "Cancel";
    using UpdateConfirmation = std::function<bool()>;
    static void setUpdateConfirmation(UpdateConfirmation confirmation);

    StorageController();

    // ---- version ----

    // The stored version: the leading number of the "version" option truncated toward zero; -1 without the
    // row, 0 when the document cannot be opened or the text has no leading number.
    int64_t version(const LegacyDocument::Connection& db = nullptr);
    // Classifies the document by its version (CheckVersionResult); never raises for a bad or missing file.
    int64_t checkOrUpdateVersion(const LegacyDocument::Connection& db = nullptr);
    // The document update: confirmation, private copy, version 2 written and read back, swap. Reached only for a
    // version outside the classification's rows, so in practice never by checkOrUpdateVersion.
    int64_t updateDocumentVersion(const LegacyDocument::Connection& db = nullptr);

    // ---- records ----

    std::vector<std::shared_ptr<Account>> accounts(const LegacyDocument::Connection& db = nullptr);
    std::shared_ptr<Account> accountWithAccountID(int64_t id, const LegacyDocument::Connection& db = nullptr);
    // The account's transactions by sort_order.
    std::vector<std::shared_ptr<Transaction>> transactions(const std::shared_ptr<Account>& account,
                                                           const LegacyDocument::Connection& db = nullptr);
    std::shared_ptr<Transaction> transactionWithTransactionID(int64_t id,
                                                              const LegacyDocument::Connection& db = nullptr);
    // The account's schedules by event_type, event_date, nickname and description.
    std::vector<std::shared_ptr<ScheduledTransaction>> scheduledTransactions(
        const std::shared_ptr<Account>& account, const LegacyDocument::Connection& db = nullptr);
    std::shared_ptr<ScheduledTransaction> scheduledTransactionWithScheduledTransactionID(
        int64_t id, const LegacyDocument::Connection& db = nullptr);
    // The transaction's row for editing (its id selected, so the record set can update it); none without a row.
    // Raises platform::NilObjectException without a connection.
    std::shared_ptr<platform::RecordSet> databaseRecordForTransaction(const std::shared_ptr<Transaction>& transaction,
                                                                      const LegacyDocument::Connection& db);
    // The account's chain ends (previous_id 0, next_id 0); none for an account without transactions.
    std::shared_ptr<Transaction> firstTransactionInAccount(const std::shared_ptr<Account>& account,
                                                           const LegacyDocument::Connection& db = nullptr);
    std::shared_ptr<Transaction> lastTransactionInAccount(const std::shared_ptr<Account>& account,
                                                          const LegacyDocument::Connection& db = nullptr);

    // The same object on every call.
    std::shared_ptr<Preferences> preferences();
    // A new object on every call.
    std::shared_ptr<RemoteSettings> syncEntrySettings();

    LegacyDocument::ObjectCache<Account>& accountCache() { return accountCache_; }
    LegacyDocument::ObjectCache<Transaction>& transactionCache() { return transactionCache_; }
    LegacyDocument::ObjectCache<ScheduledTransaction>& scheduledTransactionCache() {
        return scheduledTransactionCache_;
    }

    // ---- the write side of the older store ----
    // A controller that writes is set up with initWithFile(file, Access::ReadWrite). The chain's rules, the
    // connections and the roll-back of a failed write: LegacyDocument::TransactionChain.

    // The register chain (StorageControllerChain.cpp).
    void UpdateTransaction(const std::shared_ptr<Transaction>& transaction,
                           const LegacyDocument::Connection& db = nullptr);
    bool DeleteTransaction(const std::shared_ptr<Transaction>& transaction,
                           const LegacyDocument::Connection& db = nullptr);
    void recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& transaction,
                                                  const LegacyDocument::Connection& db = nullptr);
    void WriteExistingTransactionChanges(const std::shared_ptr<Transaction>& transaction,
                                         const LegacyDocument::Connection& db);
    void WriteExistingTransactionsWithoutProcessing(const std::vector<std::shared_ptr<Transaction>>& list);
    // The account's chain checked as a whole (true for no transactions), and rebuilt by day.
    bool validateSortOrderForAccount(const std::shared_ptr<Account>& account);
    bool repairAccountSortOrder(const std::shared_ptr<Account>& account);
    // Validates every account's chain once, repairing those that fail, and records it ("last_validate_index").
    bool checkValidateIndexAndFix();
    // Empties sync_id of the account's rows and of the cached transaction objects of that very account object.
    void removeSyncEntryIdFromTransactionsForAccount(const std::shared_ptr<Account>& account,
                                                     const LegacyDocument::Connection& db = nullptr);

    // Accounts and schedules (StorageControllerAccounts.cpp). The updates raise platform::NilObjectException on
    // failure; the deletes answer false.
    void UpdateAccount(const std::shared_ptr<Account>& account);
    bool DeleteAccount(const std::shared_ptr<Account>& account);
    void UpdateScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                    const LegacyDocument::Connection& db = nullptr);
    bool DeleteScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                    const LegacyDocument::Connection& db = nullptr);
    // Posts every due occurrence of the enabled schedules of event type 0 and moves them on; false only when
    // the document cannot be opened.
    bool processScheduledTransactions(const LegacyDocument::Connection& db = nullptr);

    // Balances (StorageControllerQueries.cpp).
    struct PWKBalanceType {
        static constexpr int64_t Current = 0;      // the running balance of the last transaction that counts
        static constexpr int64_t Today = 1;        // the running balance of the last transaction dated today or earlier
        static constexpr int64_t Outstanding = 2;  // confirmed, not void, not posted
        static constexpr int64_t Reconciled = 3;   // confirmed, not void, posted
        static constexpr int64_t Scheduled = 4;    // not confirmed, not void
    };
    // Raises platform::TypeMismatchException for a kind outside PWKBalanceType. A summed kind whose sum no amount
    // holds raises platform::OutOfBoundsException naming the account.
    platform::Currency accountBalance(const std::shared_ptr<Account>& account, int64_t kind);
    platform::Currency outstandingBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                     const LegacyDocument::Connection& db = nullptr);
    platform::Currency reconciledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                    const LegacyDocument::Connection& db = nullptr);
    platform::Currency scheduledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                   const LegacyDocument::Connection& db = nullptr);

    // Queries (StorageControllerQueries.cpp).
    std::vector<std::shared_ptr<Transaction>> transactionsForAccountWithRequest(
        const std::shared_ptr<Account>& account, const std::shared_ptr<LegacyDocument::TransactionRequest>& request);
    // None when the document cannot be opened (told apart from an empty list).
    std::optional<std::vector<std::string>> descriptionsWithRequest(
        const std::shared_ptr<DescriptionRequest>& request, bool widenIfEmpty,
        const LegacyDocument::Connection& db = nullptr);
    std::vector<std::string> transactionDescriptions(const std::shared_ptr<Account>& account);
    std::vector<std::string> transactionTypes(const std::shared_ptr<Account>& account);
    int64_t nextCheckNumberForAccount(const std::shared_ptr<Account>& account);
    platform::Currency lastAmountUsingDescription(const std::shared_ptr<Account>& account,
                                                  std::string_view description,
                                                  const LegacyDocument::Connection& db = nullptr);

protected:
    bool writeNewDocument(platform::Database& database) override;

private:
    // The record of the current row of a statement that selected db_fields: the cached object of the row's id,
    // or a new record filled from the row and cached.
    std::shared_ptr<Account> accountFromRow(LegacyDocument::RowReader& row, const LegacyDocument::Connection& db);
    std::shared_ptr<Transaction> transactionFromRow(LegacyDocument::RowReader& row,
                                                    const LegacyDocument::Connection& db);
    std::shared_ptr<ScheduledTransaction> scheduleFromRow(LegacyDocument::RowReader& row,
                                                          const LegacyDocument::Connection& db);
    std::shared_ptr<Transaction> chainEnd(const std::shared_ptr<Account>& account, std::string_view endColumn,
                                          const LegacyDocument::Connection& db);

    bool confirmOkayToUpdateDocumentVersion();
    std::optional<BackupInfo> prepareBackupSwap();
    bool completeBackupSwap(const BackupInfo& info);
    void abortBackupSwap(const BackupInfo& info);

    // The chain's view of this controller and the log of its top-level writes (StorageControllerChain.cpp).
    class ChainAdapter;
    LegacyDocument::TransactionChain chain();
    LegacyDocument::WriteLog* writeLog() { return &writes_; }
    // Notes a record a top-level write reached, for the caches to forget should the write roll back.
    using Written = LegacyDocument::WrittenTable;
    void noteWritten(Written table, int64_t id);
    // Notes a record whose row a top-level write inserted: should the write roll back, it is new again (id -1).
    void noteInserted(const std::shared_ptr<Account>& account);
    void noteInserted(const std::shared_ptr<ScheduledTransaction>& schedule);

    LegacyDocument::ObjectCache<Account> accountCache_;
    LegacyDocument::ObjectCache<Transaction> transactionCache_;
    LegacyDocument::ObjectCache<ScheduledTransaction> scheduledTransactionCache_;
    std::shared_ptr<Preferences> cachedPreferences_;
    // The private folder of a document update's copy, removed with the controller.
    std::filesystem::path updateFolder_;
    // Forgets from the caches above what a rolled-back write touched.
    LegacyDocument::WriteLog writes_{accountCache_, transactionCache_, scheduledTransactionCache_};
    std::shared_ptr<ChainAdapter> chainAdapter_;
};

}  // namespace FileFormatV3
