#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "importing/legacy/common/AccountRecord.h"
#include "importing/legacy/common/ControllerBase.h"
#include "importing/legacy/common/ObjectCache.h"
#include "importing/legacy/common/TransactionRecord.h"
#include "platform/Currency.h"
#include "platform/Exceptions.h"
#include "platform/Sqlite.h"

// The register chain of an older document and the write side that keeps it, for both versions.
//
// The transactions of an account form a doubly linked chain in trans_entry (previous_id, next_id; 0 ends it),
// ordered by day, with sort_order counted from 0 and the running balance after each row: the initial balance
// plus the amounts, up to and including the row, of the transactions that count (confirmed and not void). A day
// is the first ten characters of the SQL date text, compared as text; a transaction placed on a day goes behind
// the ones already there.
//
// Every walk along the links is bounded: it stops at an id it has met before or after as many steps as the
// account has rows, so a damaged (cyclic) chain ends the walk instead of looping.
//
// Connections and transactions. A top-level call that is given no connection opens its own (WriteScope), runs
// every statement of the call, nested calls included, inside one SQLite transaction and commits once at the end.
// Any failure rolls that transaction back; the records the call had reached are dropped from the controller's
// caches (their objects may hold values the document never kept), so the next load reads the rows again, and the
// records it had inserted are new again (WriteLog). A call given a connection never commits: its caller does.
//
// Failures: a database error after a select, insert, update or commit raises platform::NilObjectException; a
// transaction of another controller raises platform::OutOfBoundsException before anything is written. A
// transaction without an account or without an event date where one is compared raises NilObjectException.
namespace LegacyDocument {

// What the chain needs of a version's controller (the version's records and caches). The controller answers
// with its own record classes behind the shared bases.
class WriteLog;

class ChainHost {
public:
    virtual ~ChainHost() = default;

    // The record of a row by id through the version's loader and cache; none without a row.
    virtual std::shared_ptr<TransactionRecord> chainTransaction(int64_t id, const Connection& db) = 0;
    // The account's row with next_id 0, or none.
    virtual std::shared_ptr<TransactionRecord> chainLastTransaction(const std::shared_ptr<AccountRecord>& account,
                                                                    const Connection& db) = 0;
    virtual std::shared_ptr<AccountRecord> chainAccount(const TransactionRecord& transaction) = 0;
    virtual void setChainAccount(TransactionRecord& transaction, const std::shared_ptr<AccountRecord>& account) = 0;
    // Raises platform::OutOfBoundsException for a transaction of another controller; takes over one of none.
    virtual void adoptTransaction(TransactionRecord& transaction) = 0;
    // The transaction's stored row, selected for editing; none without a row or on a query error.
    virtual std::shared_ptr<platform::RecordSet> storedRow(TransactionRecord& transaction, const Connection& db) = 0;
    // Writes every column of the record into the row in edit mode (updateDatabaseRecord).
    virtual void fillRow(TransactionRecord& transaction, platform::RecordSet& row) = 0;
    // Inserts a new transaction's row (databaseRecordForInsert), sets its id and caches it. Raises
    // platform::NilObjectException when the database refuses it.
    virtual void insertRow(TransactionRecord& transaction, platform::Database& database) = 0;
    // Deletes the transaction's row and what belongs to it; false on a database error.
    virtual bool deleteRows(const TransactionRecord& transaction, platform::Database& database) = 0;
    // Called after a transaction was stored by UpdateTransaction (3.3 writes its pending splits here).
    virtual void afterStore(TransactionRecord&, const Connection&) {}
    // The controller (connections, meta properties) and the log of its top-level writes.
    virtual ControllerBase& controller() = 0;
    virtual WriteLog* writeLog() = 0;
};

// Keeps a walk along the links finite: met ids and a step limit (the account's row count).
class ChainWalk {
public:
    explicit ChainWalk(int64_t limit) : limit_(limit) {}
    // The limit counted only once the walk gets long: a short walk ends by its met ids alone, without a count.
    explicit ChainWalk(std::function<int64_t()> countLimit) : countLimit_(std::move(countLimit)) {}
    // True when the walk may go on to the id: not met before and within the limit.
    bool enter(int64_t id);

private:
    static constexpr int64_t kStepsBeforeCounting = 64;

    std::optional<int64_t> limit_;
    std::function<int64_t()> countLimit_;
    int64_t steps_ = 0;
    std::unordered_set<int64_t> met_;
};

// The kinds of record a write notes.
enum class WrittenTable { Account, Transaction, Schedule };

// What a controller's top-level write touched: begun when a write opens its own connection, ended by its commit
// or by its roll-back. After a roll-back every record the write noted leaves the controller's caches (it may hold
// links, a balance or a date the document never kept), so that the next load reads the row again; and a record
// whose row the write inserted is new again (id -1), so that a second attempt inserts it instead of rewriting a row
// that is gone. The undo actions of the write run then as well, in the order they were given, after the caches
// forgot. Outside a top-level write nothing is noted: a caller that hands its own connection keeps the records in
// step with its own commit or roll-back.
class WriteLog {
public:
    // Drops the record of the id from the controller's cache of that kind.
    using Forget = std::function<void(WrittenTable table, int64_t id)>;

    explicit WriteLog(Forget forget) : forget_(std::move(forget)) {}
    // The log of a controller whose records of the three kinds live in these caches (which outlive the log).
    template <class Account, class Transaction, class Schedule>
    WriteLog(ObjectCache<Account>& accounts, ObjectCache<Transaction>& transactions, ObjectCache<Schedule>& schedules)
        : WriteLog([&accounts, &transactions, &schedules](WrittenTable table, int64_t id) {
              switch (table) {
                  case WrittenTable::Account:
                      accounts.removeObject(id);
                      break;
                  case WrittenTable::Transaction:
                      transactions.removeObject(id);
                      break;
                  case WrittenTable::Schedule:
                      schedules.removeObject(id);
                      break;
              }
          }) {}

    void beginWrites();
    void endWrites(bool rolledBack);

    // A record the write reached: written, deleted, or changed in memory on the way.
    void note(WrittenTable table, int64_t id);
    // A record whose row the write inserted (noted as reached as well).
    template <class Record>
    void noteInserted(WrittenTable table, const std::shared_ptr<Record>& record) {
        if (depth_ == 0 || !record) return;
        note(table, record->id);
        onRollBack([weak = std::weak_ptr<Record>(record)] {
            if (auto held = weak.lock()) held->id = -1;
        });
    }
    // Puts back, should the write be rolled back, what the write changed in memory beyond a row's id: a record
    // that is no cache's (a 3.3 split) or a list that a stored row emptied. Nothing outside a top-level write.
    void onRollBack(std::function<void()> undo);

private:
    void clear();

    Forget forget_;
    int depth_ = 0;
    std::set<std::pair<WrittenTable, int64_t>> reached_;
    std::vector<std::function<void()>> undo_;
};

// The chain host of a version's controller, the part both versions share: the controller loads, finds and caches
// the Transaction records and hands out a stored row for editing (transactionWithTransactionID,
// lastTransactionInAccount, transactionCache, databaseRecordForTransaction), and a record writes its trans_entry
// row (databaseRecordForInsert, updateDatabaseRecord).
// A version's adapter adds how a transaction names its controller (adoptTransaction) and, where other rows hang on
// a transaction, deleteRows and afterStore.
template <class Controller, class Transaction, class Account>
class ControllerChainHost : public ChainHost {
public:
    ControllerChainHost(Controller& controller, WriteLog& log) : controller_(controller), log_(log) {}

    std::shared_ptr<TransactionRecord> chainTransaction(int64_t id, const Connection& db) override {
        return controller_.transactionWithTransactionID(id, db);
    }
    std::shared_ptr<TransactionRecord> chainLastTransaction(const std::shared_ptr<AccountRecord>& account,
                                                            const Connection& db) override {
        return controller_.lastTransactionInAccount(std::dynamic_pointer_cast<Account>(account), db);
    }
    std::shared_ptr<AccountRecord> chainAccount(const TransactionRecord& transaction) override {
        return static_cast<const Transaction&>(transaction).account;
    }
    void setChainAccount(TransactionRecord& transaction, const std::shared_ptr<AccountRecord>& account) override {
        static_cast<Transaction&>(transaction).account = std::dynamic_pointer_cast<Account>(account);
    }
    std::shared_ptr<platform::RecordSet> storedRow(TransactionRecord& transaction, const Connection& db) override {
        return controller_.databaseRecordForTransaction(transaction.template selfAs<Transaction>(), db);
    }
    void fillRow(TransactionRecord& transaction, platform::RecordSet& row) override {
        static_cast<Transaction&>(transaction).updateDatabaseRecord(row);
    }
    void insertRow(TransactionRecord& transaction, platform::Database& database) override {
        auto& record = static_cast<Transaction&>(transaction);
        auto values = record.databaseRecordForInsert();
        if (!database.insertRecord("trans_entry", *values) || database.error()) {
            throw platform::NilObjectException("The document refused a new transaction's row (" +
                                               database.errorMessage() + ").");
        }
        record.id = database.lastRowID();
        controller_.transactionCache().putObject(record.template selfAs<Transaction>(), record.id);
    }
    bool deleteRows(const TransactionRecord& transaction, platform::Database& database) override {
        return database.executeSQL("DELETE FROM trans_entry WHERE id=?", {platform::Variant(transaction.id)});
    }
    ControllerBase& controller() override { return controller_; }
    WriteLog* writeLog() override { return &log_; }

protected:
    // Raises platform::OutOfBoundsException for a transaction that names another controller; gives one that
    // names none this controller.
    template <class Owner, class Adopt>
    void adoptUnlessOwned(const std::shared_ptr<Owner>& owner, Adopt adopt) {
        if (owner && owner.get() != &controller_)
            throw platform::OutOfBoundsException("The transaction belongs to another document's controller.");
        if (!owner) adopt(controller_.template selfAs<Controller>());
    }

    Controller& controller_;
    WriteLog& log_;
};

// The connection of one top-level write: the caller's, or the controller's own inside one SQLite transaction
// that commit() ends and the destructor rolls back when commit() was not reached (the log then makes the caches
// forget what the write touched). A controller whose document cannot be opened gives a scope that is false.
class WriteScope {
public:
    WriteScope(ControllerBase& controller, const Connection& given, WriteLog* log);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    explicit operator bool() const { return database_ != nullptr; }
    platform::Database* operator->() const { return database_.get(); }
    const Connection& get() const { return database_; }
    bool isOwn() const { return own_; }

    // Commits an own connection (platform::NilObjectException when that fails); nothing for a given one.
    void commit();

private:
    Connection database_;
    bool own_ = false;
    bool open_ = false;
    WriteLog* log_ = nullptr;
};

// The first ten characters of a stored date text: its day.
std::string dayText(std::string_view stored);
// The SQL date text of a date that must be there; raises platform::NilObjectException without one.
std::string requireDay(const std::optional<platform::Date>& date, std::string_view whose);

class TransactionChain {
public:
    explicit TransactionChain(ChainHost& host) : host_(host) {}

    // Writes one transaction and keeps its account's chain: a new one is inserted at its day's place; a stored
    // one whose day or links changed is moved; one whose amount or confirm or void state changed gets its balance
    // and the balances after it again; a move to another account leaves the old chain closed and recalculated
    // and places the transaction in the new one; anything else rewrites the one row.
    void UpdateTransaction(const std::shared_ptr<TransactionRecord>& transaction, const Connection& db);
    // Deletes a stored transaction (its meta properties, its row, a transfer partner's link) and closes the gap.
    // False for a transaction without a row or on a database error.
    bool DeleteTransaction(const std::shared_ptr<TransactionRecord>& transaction, const Connection& db);
    // Makes balance and position of every transaction after this one agree with their predecessors; a first
    // transaction is re-based on the initial balance first. Nothing when it has no follower.
    void recalculateBalanceAndSortFromTransaction(const std::shared_ptr<TransactionRecord>& transaction,
                                                  const Connection& db);
    // Rewrites every column of a stored row from the record; no chain work, no commit.
    void WriteExistingTransactionChanges(TransactionRecord& transaction, const Connection& db);
    // Rewrites the rows of the list as they are, on one connection of its own, in one commit.
    void WriteExistingTransactionsWithoutProcessing(const std::vector<std::shared_ptr<TransactionRecord>>& list);

    // The chain check of an account's transactions (in sort order) against its initial balance.
    static bool validateSortOrder(const std::vector<std::shared_ptr<TransactionRecord>>& list,
                                  platform::Currency initialBalance);
    // Rebuilds the list in place: undated transactions get now, sorted by day (stable), renumbered, relinked,
    // balanced from the initial balance.
    static void rebuildSortOrder(std::vector<std::shared_ptr<TransactionRecord>>& list,
                                 platform::Currency initialBalance);

    // Rows of the account in trans_entry: the limit of a walk along its chain.
    static int64_t accountRowCount(int64_t accountId, platform::Database& database);

private:
    // Every transaction the chain reaches is noted in the controller's write log before anything changes it, so
    // that a write failing half-way leaves none of them cached with values the document never kept.
    std::shared_ptr<TransactionRecord> reached(std::shared_ptr<TransactionRecord> transaction);
    std::shared_ptr<TransactionRecord> transactionWithId(int64_t id, const Connection& db);
    std::shared_ptr<TransactionRecord> next(const TransactionRecord& transaction, const Connection& db);
    std::shared_ptr<TransactionRecord> previous(const TransactionRecord& transaction, const Connection& db);
    platform::Currency initialBalanceOf(const TransactionRecord& transaction);
    void writeRow(TransactionRecord& transaction, platform::RecordSet& row, platform::Database& database);
    // Takes the transaction out of its chain (the row keeps account 0 and links 0); answers the start of the
    // recalculation of the chain it left, or none.
    std::shared_ptr<TransactionRecord> unlink(const std::shared_ptr<TransactionRecord>& transaction,
                                              const Connection& db);
    // Places the transaction in its account's chain and writes it (row loaded for a stored one).
    void place(const std::shared_ptr<TransactionRecord>& transaction, std::shared_ptr<TransactionRecord>& start,
               const std::shared_ptr<platform::RecordSet>& row, const Connection& db);

    ChainHost& host_;
};

}  // namespace LegacyDocument
