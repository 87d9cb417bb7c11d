// The version-3.3 controller's loaders and lists of accounts, transactions and scheduled transactions.

#include "importing/legacy/v33/StorageController.h"

#include "platform/Text.h"
#include "platform/Threads.h"

namespace FileFormatV33 {

using LegacyDocument::RowReader;
using LegacyDocument::ScopedConnection;
using platform::Variant;

// ---- accounts ----

std::shared_ptr<Account> StorageController::accountFromRow(RowReader& row, const Connection& db) {
    // Returns the cached account when its id is already held, so the rest of the row is not read
    // then; otherwise the account is built from the row, its root category is loaded by id on the
    // same connection, and it is stored in the cache.
    const int64_t id = row.int64("id");
    if (auto cached = accountCache_.objectForID(id)) return cached;
    auto account = platform::make<Account>();
    account->initWithDatabaseRecord(row);
    account->rootCategory = categoryWithCategoryID(row.int64("root_category"), db);
    account->setStorage(selfAs<StorageController>());
    return accountCache_.putObject(account, id);
}

// Uses the given connection, or opens one when none is given. The error is checked again after the
// loop, because a read can fail part way through the rows; either check raises the damaged-table
// error instead of returning a short list.
std::vector<std::shared_ptr<Account>> StorageController::accounts(const Connection& db) {
    const Connection database = db ? db : openDBOrRaise();
    auto rows = database->selectSQL("SELECT " + platform::text::join(Account::db_fields(), ",") +
                                    " FROM account ORDER BY label ASC");
    if (!rows || database->error()) raiseDamaged(Account::kTable, *database);
    std::vector<std::shared_ptr<Account>> list;
    // One reader serves every row: it reads whichever row the record set is on as the cursor
    // moves.
    RowReader reader(*rows, std::string(Account::kTable), readProblems());
    for (; !rows->eof(); rows->moveNext()) {
        list.push_back(accountFromRow(reader, database));
        platform::yieldToOthers();
    }
    if (database->error()) raiseDamaged(Account::kTable, *database);
    return list;
}

// A cache hit needs no connection. Without a connection the result is nullptr, and so is an id
// with no row, but a failed select raises. The statement text is built once, on the first call.
std::shared_ptr<Account> StorageController::accountWithAccountID(int64_t id, const Connection& db) {
    if (auto cached = accountCache_.objectForID(id)) return cached;
    ScopedConnection database(*this, db);
    if (!database) return nullptr;
    static const std::string statement = selectByIdStatement(Account::db_fields(), Account::kTable);
    auto rows = database->selectSQL(statement, {Variant(id)});
    if (!rows || database->error()) raiseDamaged(Account::kTable, *database);
    if (rows->eof()) return nullptr;
    RowReader reader(*rows, std::string(Account::kTable), readProblems());
    return accountFromRow(reader, database.get());
}

// ---- transactions ----

std::shared_ptr<Transaction> StorageController::transactionFromRow(RowReader& row, const Connection& db) {
    // The storage is set before the account and category are looked up by the row's id columns,
    // which may query the same connection; the row's own columns are read after those two.
    const int64_t id = row.int64("id");
    if (auto cached = transactionCache_.objectForID(id)) return cached;
    auto transaction = platform::make<Transaction>();
    transaction->setStorage(selfAs<StorageController>());
    transaction->account = accountWithAccountID(row.int64("account_id"), db);
    transaction->category = categoryWithCategoryID(row.int64("category_id"), db);
    transaction->initWithDatabaseRecord(row);
    return transactionCache_.putObject(transaction, id);
}

// The transactions come in sort_order, the account's chain order, each taken from the cache when
// already held.
std::vector<std::shared_ptr<Transaction>> StorageController::transactions(const std::shared_ptr<Account>& account,
                                                                          const Connection& db) {
    platform::require(account, "No account was given for its transactions.");
    const Connection database = db ? db : openDBOrRaise();
    auto rows = database->selectSQL("SELECT " + platform::text::join(Transaction::db_fields(), ", ") +
                                        " FROM trans_entry WHERE account_id=? ORDER BY sort_order ASC",
                                    {Variant(account->id)});
    if (!rows || database->error()) raiseDamaged(Transaction::kTable, *database);
    std::vector<std::shared_ptr<Transaction>> list;
    RowReader reader(*rows, std::string(Transaction::kTable), readProblems());
    for (; !rows->eof(); rows->moveNext()) {
        list.push_back(transactionFromRow(reader, database));
        platform::yieldToOthers();
    }
    if (database->error()) raiseDamaged(Transaction::kTable, *database);
    return list;
}

// Same pattern as the account lookup: a cache hit first, then nullptr for no connection or no row,
// and a raise when the select fails.
std::shared_ptr<Transaction> StorageController::transactionWithTransactionID(int64_t id, const Connection& db) {
    if (auto cached = transactionCache_.objectForID(id)) return cached;
    ScopedConnection database(*this, db);
    if (!database) return nullptr;
    static const std::string statement = selectByIdStatement(Transaction::db_fields(), Transaction::kTable);
    auto rows = database->selectSQL(statement, {Variant(id)});
    if (!rows || database->error()) raiseDamaged(Transaction::kTable, *database);
    if (rows->eof()) return nullptr;
    RowReader reader(*rows, std::string(Transaction::kTable), readProblems());
    return transactionFromRow(reader, database.get());
}

// Needs a connection and a transaction. A failed select or a missing row gives nullptr rather than
// a raise; on success the record set is returned on the transaction's row.
std::shared_ptr<platform::RecordSet> StorageController::databaseRecordForTransaction(
    const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    platform::require(db, "No connection was given for the transaction's row.");
    platform::require(transaction, "No transaction was given for its row.");
    static const std::string statement = selectByIdStatement(Transaction::db_fields(), Transaction::kTable);
    auto rows = db->selectSQL(statement, {Variant(transaction->id)});
    if (!rows || db->error() || rows->eof()) return nullptr;
    return rows;
}

// The column name is spliced into the SQL text, so endColumn must be a column name. The end is the
// row whose link column is 0. With LIMIT 1, when several rows hold 0, the one returned is
// whichever the database yields first. The id goes through transactionWithTransactionID, so a held
// transaction is returned as is.
std::shared_ptr<Transaction> StorageController::chainEnd(const std::shared_ptr<Account>& account,
                                                         std::string_view endColumn, const Connection& db) {
    platform::require(account, "No account was given for its chain.");
    ScopedConnection database(*this, db);
    if (!database) return nullptr;
    auto rows = database->selectSQL("SELECT id FROM trans_entry WHERE " + std::string(endColumn) +
                                        "=0 AND account_id=? LIMIT 1",
                                    {Variant(account->id)});
    if (!rows || database->error()) {
        // A failed select throws NilObjectException carrying the document's database message,
        // instead of the damaged-table error the lists raise.
        throw platform::NilObjectException(
            LegacyDocument::DocumentException::fromDatabase(documentName(), Transaction::kTable, *database).message());
    }
    if (rows->eof()) return nullptr;
    return transactionWithTransactionID(rows->valueAt(1).toInt64(), database.get());
}

std::shared_ptr<Transaction> StorageController::firstTransactionInAccount(const std::shared_ptr<Account>& account,
                                                                          const Connection& db) {
    // The first transaction is the one with no previous link.
    return chainEnd(account, "previous_id", db);
}

std::shared_ptr<Transaction> StorageController::lastTransactionInAccount(const std::shared_ptr<Account>& account,
                                                                         const Connection& db) {
    // The last transaction is the one with no next link.
    return chainEnd(account, "next_id", db);
}

// ---- scheduled transactions ----

std::shared_ptr<ScheduledTransaction> StorageController::scheduleFromRow(RowReader& row, const Connection& db) {
    const int64_t id = row.int64("id");
    if (auto cached = scheduledTransactionCache_.objectForID(id)) return cached;
    auto schedule = platform::make<ScheduledTransaction>();
    schedule->setStorage(selfAs<StorageController>());
    schedule->account = accountWithAccountID(row.int64("account_id"), db);
    // A transfer account id of 0 leaves transferAccount unset. isDue then holds back a
    // transfer-mode schedule with that value.
    if (const int64_t transferId = row.int64("transfer_account_id"); transferId != 0) {
        schedule->transferAccount = accountWithAccountID(transferId, db);
    }
    schedule->category = categoryWithCategoryID(row.int64("category_id"), db);
    schedule->initWithDatabaseRecord(row);
    return scheduledTransactionCache_.putObject(schedule, id);
}

// The schedules are ordered by event type, then date, nickname and description;
// processScheduledTransactions visits them in this order, account by account.
std::vector<std::shared_ptr<ScheduledTransaction>> StorageController::scheduledTransactions(
    const std::shared_ptr<Account>& account, const Connection& db) {
    platform::require(account, "No account was given for its schedules.");
    const Connection database = db ? db : openDBOrRaise();
    auto rows = database->selectSQL(
        "SELECT " + platform::text::join(ScheduledTransaction::db_fields(), ", ") +
            " FROM schedule WHERE account_id=? ORDER BY event_type ASC, event_date ASC, nickname, description ASC",
        {Variant(account->id)});
    if (!rows || database->error()) raiseDamaged(ScheduledTransaction::kTable, *database);
    std::vector<std::shared_ptr<ScheduledTransaction>> list;
    RowReader reader(*rows, std::string(ScheduledTransaction::kTable), readProblems());
    for (; !rows->eof(); rows->moveNext()) {
        list.push_back(scheduleFromRow(reader, database));
        platform::yieldToOthers();
    }
    if (database->error()) raiseDamaged(ScheduledTransaction::kTable, *database);
    return list;
}

// Same pattern as the other id lookups: cache, connection, statement built once, nullptr for a
// missing row.
std::shared_ptr<ScheduledTransaction> StorageController::scheduledTransactionWithScheduledTransactionID(
    int64_t id, const Connection& db) {
    if (auto cached = scheduledTransactionCache_.objectForID(id)) return cached;
    ScopedConnection database(*this, db);
    if (!database) return nullptr;
    static const std::string statement =
        selectByIdStatement(ScheduledTransaction::db_fields(), ScheduledTransaction::kTable);
    auto rows = database->selectSQL(statement, {Variant(id)});
    if (!rows || database->error()) raiseDamaged(ScheduledTransaction::kTable, *database);
    if (rows->eof()) return nullptr;
    RowReader reader(*rows, std::string(ScheduledTransaction::kTable), readProblems());
    return scheduleFromRow(reader, database.get());
}

}  // namespace FileFormatV33
