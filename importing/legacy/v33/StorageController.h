#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/legacy/common/ControllerBase.h"
#include "importing/legacy/common/ObjectCache.h"
#include "importing/legacy/common/RegisterQuery.h"
#include "importing/legacy/common/TransactionChain.h"
#include "importing/legacy/v33/Account.h"
#include "importing/legacy/v33/Category.h"
#include "importing/legacy/v33/Preferences.h"
#include "importing/legacy/v33/RemoteSettings.h"
#include "importing/legacy/v33/ScheduledTransaction.h"
#include "importing/legacy/v33/SplitInfo.h"
#include "importing/legacy/v33/Transaction.h"
#include "platform/Currency.h"
#include "platform/Sqlite.h"

// The controller of a version-3.3 document (".pwkd", SQLite; settings "version" 3): its schema, the version
// check, and its rows handed out as records through identity caches, with the writes of categories, schedules and
// splits.
//
// Use: make<StorageController>(), initWithFile, checkOrUpdateVersion, then accounts and for each account
// transactions and scheduledTransactions (the import road, read-only). The rest of the document API works on a
// controller given its file with Access::ReadWrite; createDocument writes a new document (13 tables, the
// "Default" root category and the settings "version" 3, "default_root_category" and "last_validate_index").
// Opening, connections, options and meta properties are LegacyDocument::ControllerBase's: a missing file is
// never created by a read, so it reads as version 0 and classifies as OlderVersion.
//
// Loading. Every record is made by its kind's loader by id, which answers the live object of its cache for the
// id without reading the document, or reads the row, resolves the rows it refers to through their own loaders on
// the same connection, and caches the new record. A list runs one statement on one connection and makes the
// records of the ids not cached from its own rows. Categories: id 0 is the one shared no-category object; a
// parent chain is read up to id 0, a cached category, or a parent without a row (no parent); a chain that comes
// back to a category already on it ends at the id-0 object, and a line in `errors` says so.
//
// Failures. On the import road (the lists accounts, transactions, scheduledTransactions and the loaders they use)
// a document that cannot be opened or is damaged (a table or a column missing, malformed pages) raises
// LegacyDocument::DocumentException naming the file and what failed; a loader given no connection answers none
// when the document cannot be opened, and an id without a row gives none. Dates and amounts present in no readable form are listed in readProblems() and read as none and 0.
// The other reads answer their empty results. A write (UpdateCategory, UpdateScheduledTransaction) raises
// platform::NilObjectException at its first failing step; a delete answers false. A write on a connection of its
// own is one transaction, rolled back on any failure, after which the cache forgets what it touched; on the
// caller's connection the caller commits or rolls back. The version check never raises for a bad file.
namespace FileFormatV33 {

using LegacyDocument::Connection;
using LegacyDocument::DateOrNil;
using LegacyDocument::DateRange;
using LegacyDocument::SafeDateValue;
using LegacyDocument::TransactionRequest;

class StorageController : public LegacyDocument::ControllerBase {
public:
    // Results of checkOrUpdateVersion.
    enum CheckVersionResult : int64_t {
        Current = 0,       // stored version 3: this controller reads it
        NewerVersion = 1,  // stored version above 3
        OlderVersion = 2,  // stored version below 3, missing, unreadable, or no document
    };

    static constexpr int64_t kDocumentVersion = 3;
    static constexpr std::string_view kVersionKey = "version";
    static constexpr std::string_view kDefaultRootCategoryKey = "default_root_category";
    static constexpr std::string_view kLastValidateIndexKey = "last_validate_index";
    static constexpr std::string_view kDefaultCategoryLabel = "Default";

    // The question of a document update; the program sets the answer (a dialog), tests script it. Without one the
    // update is declined.
    static constexpr std::string_view kUpdateQuestion = "This database must be updated to use this version.";
    static constexpr std::string_view kUpdateExplanation =
        "The document will be updated and will no longer work with earlier versions.  Are you sure you want to "
        "proceed?";
    using UpdateConfirmation = std::function<bool(std::string_view question, std::string_view explanation)>;
    static void setUpdateConfirmation(UpdateConfirmation confirmation);

    StorageController();

    // ---- version ----

    // The stored version: the leading number of the "version" option truncated toward zero; -1 without the row or
    // the settings table, 0 when the document cannot be opened or the text has no leading number.
    int64_t version(const Connection& db = nullptr);
    // Classifies the document by its version; never changes the document and never raises for a bad file.
    int64_t checkOrUpdateVersion(const Connection& db = nullptr);

    // ---- settings ----

    // The same object on every call.
    std::shared_ptr<Preferences> preferences();
    // A new object on every call.
    std::shared_ptr<RemoteSettings> remoteSettings();
    // The amount in the document's currency format (the preferences' currencyFormatString).
    std::string formattedStringWithCurrency(platform::Currency amount);

    // ---- categories ----

    // The shared no-category object of the process (id 0, no parent); its controller is the first that asked while
    // that one lives.
    std::shared_ptr<Category> noCategory();
    // The category of the id with its parent chain; the no-category object for 0; none without a row.
    std::shared_ptr<Category> categoryWithCategoryID(int64_t id, const Connection& db = nullptr);
    // The categories whose parent_id is the id (0 included), by label; empty when the document cannot be read.
    std::vector<std::shared_ptr<Category>> categoryChildrenForParentCategoryID(int64_t parentId,
                                                                               const Connection& db = nullptr);
    // The categories of type 0, by label.
    std::vector<std::shared_ptr<Category>> rootCategories();
    // The category the setting "default_root_category" names; none without the setting.
    std::shared_ptr<Category> defaultRootCategory(const Connection& db = nullptr);
    // Inserts the category (id -1: it gets its row id and is cached) or rewrites its row. Raises
    // platform::NilObjectException without a parent, without the row to rewrite, or when the document refuses.
    void UpdateCategory(const std::shared_ptr<Category>& category);
    // Categories are never deleted through the controller.
    void DeleteCategory() {}

    // ---- accounts ----

    // Every account, by label.
    std::vector<std::shared_ptr<Account>> accounts(const Connection& db = nullptr);
    std::shared_ptr<Account> accountWithAccountID(int64_t id, const Connection& db = nullptr);

    // ---- transactions ----

    // The account's transactions by sort_order. Raises platform::NilObjectException for none.
    std::vector<std::shared_ptr<Transaction>> transactions(const std::shared_ptr<Account>& account,
                                                           const Connection& db = nullptr);
    // The transaction with its account and category.
    std::shared_ptr<Transaction> transactionWithTransactionID(int64_t id, const Connection& db = nullptr);
    // The account's chain ends (previous_id 0, next_id 0); none for an account without transactions.
    std::shared_ptr<Transaction> firstTransactionInAccount(const std::shared_ptr<Account>& account,
                                                           const Connection& db = nullptr);
    std::shared_ptr<Transaction> lastTransactionInAccount(const std::shared_ptr<Account>& account,
                                                          const Connection& db = nullptr);
    // The transaction's row for editing (its id selected, so the record set can update it); none without a row.
    // Raises platform::NilObjectException without a connection or a transaction.
    std::shared_ptr<platform::RecordSet> databaseRecordForTransaction(const std::shared_ptr<Transaction>& transaction,
                                                                      const Connection& db);

    // ---- scheduled transactions ----

    // The account's schedules by event_type, event_date, nickname and description.
    std::vector<std::shared_ptr<ScheduledTransaction>> scheduledTransactions(const std::shared_ptr<Account>& account,
                                                                             const Connection& db = nullptr);
    std::shared_ptr<ScheduledTransaction> scheduledTransactionWithScheduledTransactionID(
        int64_t id, const Connection& db = nullptr);
    // Inserts the schedule (id -1: it gets its row id and is cached) or rewrites its row. Raises
    // platform::NilObjectException without an account or a category, without the row to rewrite, or when the
    // document refuses.
    void UpdateScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                    const Connection& db = nullptr);
    // Deletes the schedule's row and meta properties and unlinks its transactions (scheduled_id 0). False for a
    // schedule never stored, or at the first failing step.
    bool DeleteScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                    const Connection& db = nullptr);

    // ---- splits ----

    // The transaction's stored splits by description (new objects on every call).
    std::vector<std::shared_ptr<SplitInfo>> splitInfoForTransaction(const std::shared_ptr<Transaction>& transaction);
    // Inserts the split (id -1) or rewrites its row. Raises platform::NilObjectException on a failure.
    void UpdateSplitInfo(const std::shared_ptr<SplitInfo>& split, const Connection& db = nullptr);
    // Deletes the split's row and meta properties; false for a split never stored or on a failure.
    bool DeleteSplitInfo(const std::shared_ptr<SplitInfo>& split);

    // ---- transaction writes and the chain ----
    //
    // The transactions of an account form a chain in date order: previous_id and next_id link it (0 at the ends),
    // sort_order numbers it from 0 and balance is the running balance from the account's initial balance, counting
    // the amounts of the confirmed, unvoided transactions. A transaction entered or re-dated goes behind every
    // transaction of its day already there. Every walk along a chain ends at a transaction it has met, so a damaged
    // chain that loops is not followed round again; a place that cannot be found in one raises.

    // Inserts the transaction (id -1: it gets its row id and is cached) or writes its changes: a new date or new
    // links re-place it, a new amount or confirm or void state recomputes its balance, a new account moves it
    // from the old chain into the new one; the chains are recalculated behind the change, and the splits still
    // waiting in a new transaction are stored. A stored transaction whose row is gone is left alone. Raises
    // platform::OutOfBoundsException for a transaction of another controller, platform::NilObjectException
    // without an account, category or date, or when the document refuses.
    void UpdateTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& db = nullptr);
    // Deletes the transaction, its splits and its meta properties, releases the other side of a transfer and
    // closes the chain behind it. False for a transaction never stored or when a step fails.
    bool DeleteTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& db = nullptr);
    // Recomputes the positions and balances of the transactions after the given one (and of the given one when
    // it is the first of its chain).
    void recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& start,
                                                  const Connection& db = nullptr);
    // Writes each transaction's row as the object holds it, without any chain work, committed at once.
    void WriteExistingTransactionsWithoutProcessing(const std::vector<std::shared_ptr<Transaction>>& transactions);

    // ---- account writes and check numbers ----

    // Inserts the account (id -1: it gets its row id and is cached) or rewrites its row; a changed initial
    // balance runs down the account's chain. Raises platform::NilObjectException without a root category, without
    // the row to rewrite, or when the document refuses.
    void UpdateAccount(const std::shared_ptr<Account>& account);
    // Deletes the account with its schedules, meta properties and transactions, all at once or nothing; schedules
    // transferring into it keep existing without a transfer account. False for an account never stored.
    bool DeleteAccount(const std::shared_ptr<Account>& account);
    // Clears the remote-entry ids of the account's transactions, stored and held.
    void removeRemoteIdFromTransactionsForAccount(const std::shared_ptr<Account>& account,
                                                  const Connection& db = nullptr);
    // One above the highest numeric type (a check number) of the account's transactions that are no transfers,
    // truncated: 1 without one; 0 when the document cannot be read.
    int64_t nextCheckNumberForAccount(const std::shared_ptr<Account>& account);

    // ---- chain check and repair ----

    // True when the account's stored chain (by sort_order) has consecutive positions, days that never decrease,
    // the running balances and links that name the neighbours.
    bool validateSortOrderForAccount(const std::shared_ptr<Account>& account);
    // Rebuilds the account's chain by day (a transaction without a date gets today's), keeping the stored order
    // within a day, and writes it at once. False when the document cannot be opened.
    bool repairAccountSortOrder(const std::shared_ptr<Account>& account);
    // Checks every account once per document (setting "last_validate_index") and repairs the broken ones.
    bool checkValidateIndexAndFix();

    // ---- balances ----

    enum PWKBalanceType : int64_t {
        CurrentBalance = 0,      // the running balance of the last transaction that counts
        BalanceAsOfToday = 1,    // the running balance of the last transaction dated today or earlier
        OutstandingBalance = 2,  // confirmed, not void, not posted
        ReconciledBalance = 3,   // confirmed, not void, posted
        ScheduledBalance = 4,    // not void, not confirmed
    };
    // The account's balance of the kind; the summed kinds do not include the initial balance. Raises
    // platform::TypeMismatchException for another kind, platform::OutOfBoundsException naming the account for a
    // sum no amount holds.
    platform::Currency accountBalance(const std::shared_ptr<Account>& account, int64_t type);

    // ---- register query ----

    // The account's transactions the request selects, in its order; empty for a sort key that is no column of
    // trans_entry.
    std::vector<std::shared_ptr<Transaction>> transactionsForAccountWithRequest(
        const std::shared_ptr<Account>& account, const std::shared_ptr<TransactionRequest>& request);

    // ---- posting of due schedules ----

    // Enters every due occurrence of every schedule of the document (both sides of a transfer), in passes of one
    // occurrence per schedule until a pass enters nothing, and moves each schedule on to its next date or ends it.
    // A schedule whose step does not move its date forward is posted once and ends; a transfer schedule without
    // its transfer account waits. False when the document cannot be opened.
    bool processScheduledTransactions(const Connection& db = nullptr);

    // ---- suggestions ----

    // The descriptions of the account's transactions of the last 360 days and of its schedules, transfers left
    // out, sorted.
    std::vector<std::string> transactionDescriptions(const std::shared_ptr<Account>& account);
    // "ATM", "BANK", "FEE", "POS" and the other types of the account's transactions that are no transfers, check
    // numbers and blank types left out, sorted.
    std::vector<std::string> transactionTypes(const std::shared_ptr<Account>& account);
    // The amount of the account's latest transaction whose description is this one (ASCII letter case ignored,
    // "%" and "_" plain characters); 0 without one.
    platform::Currency lastAmountUsingDescription(const std::shared_ptr<Account>& account,
                                                  std::string_view description, const Connection& db = nullptr);

    // ---- caches ----

    LegacyDocument::ObjectCache<Account>& accountCache() { return accountCache_; }
    LegacyDocument::ObjectCache<Category>& categoryCache() { return categoryCache_; }
    LegacyDocument::ObjectCache<Transaction>& transactionCache() { return transactionCache_; }
    LegacyDocument::ObjectCache<ScheduledTransaction>& scheduledTransactionCache() {
        return scheduledTransactionCache_;
    }

protected:
    bool writeNewDocument(platform::Database& database) override;

    // The summed balances (accountBalance's kinds 2 to 4); 0 when the document cannot be opened.
    platform::Currency outstandingBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                     const Connection& db = nullptr);
    platform::Currency reconciledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                    const Connection& db = nullptr);
    platform::Currency scheduledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                   const Connection& db = nullptr);

private:
    // ---- the write side's own steps, on the connection of the write in progress ----

    // Rewrites the transaction's stored row from the object; raises without the row.
    void WriteExistingTransactionChanges(const std::shared_ptr<Transaction>& transaction, const Connection& db);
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

    platform::Currency summedAmount(const std::shared_ptr<Account>& account,
                                    std::initializer_list<std::string_view> conditions, const Connection& db);
    // A new transaction of the schedule's occurrence in the account.
    std::shared_ptr<Transaction> occurrence(const std::shared_ptr<ScheduledTransaction>& schedule,
                                            const std::shared_ptr<Account>& account, platform::Currency amount,
                                            const platform::Date& entry);
    void postOccurrence(const std::shared_ptr<ScheduledTransaction>& schedule, const platform::Date& entry,
                        const Connection& db);

    // The record of the current row of a statement that selected the kind's db_fields: the cached object of the
    // row's id, or a new record filled from the row and cached.
    std::shared_ptr<Account> accountFromRow(LegacyDocument::RowReader& row, const Connection& db);
    std::shared_ptr<Transaction> transactionFromRow(LegacyDocument::RowReader& row, const Connection& db);
    std::shared_ptr<ScheduledTransaction> scheduleFromRow(LegacyDocument::RowReader& row, const Connection& db);
    std::shared_ptr<Transaction> chainEnd(const std::shared_ptr<Account>& account, std::string_view endColumn,
                                          const Connection& db);
    // Raises the document's failure for a statement on the table that the connection reports as failed.
    [[noreturn]] void raiseDamaged(std::string_view table, const platform::Database& database) const;

    bool confirmOkayToUpdateDocumentVersion();

    LegacyDocument::ObjectCache<Category> categoryCache_;
    LegacyDocument::ObjectCache<Account> accountCache_;
    LegacyDocument::ObjectCache<Transaction> transactionCache_;
    LegacyDocument::ObjectCache<ScheduledTransaction> scheduledTransactionCache_;
    std::shared_ptr<Preferences> preferenceStorage_;
    // Forgets from the caches above what a rolled-back write touched.
    LegacyDocument::WriteLog writes_{accountCache_, transactionCache_, scheduledTransactionCache_};
    std::shared_ptr<ChainAdapter> chainAdapter_;
};

}  // namespace FileFormatV33
