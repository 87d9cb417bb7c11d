// The account writes of a version-3.3 document: writing an account (a changed initial balance runs down its
// chain), deleting one with everything that belongs to it, and clearing its transactions' remote-entry ids.
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using LegacyDocument::WriteScope;
using platform::Currency;

namespace {
// Throws a NilObjectException that names what the document refused and appends the database's
// current error message, so the failure carries the reason the last statement reported.
[[noreturn]] void refused(std::string_view what, const platform::Database& database) {
    throw platform::NilObjectException("The document refused " + std::string(what) + " (" + database.errorMessage() +
                                       ").");
}
}  // namespace

// Inserts the account when it was never stored and otherwise edits its existing row; all of it
// happens in one write scope that is committed only at the end, so an exception thrown before the
// commit leaves nothing committed.
void StorageController::UpdateAccount(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to write.");
    // The root category is checked before the write scope opens, so an account without one throws
    // without touching the document.
    const int64_t rootCategory = platform::require(account->rootCategory, "The account has no root category.")->id;
    WriteScope write(*this, nullptr, writeLog());
    if (!write) platform::raiseNilObject("The document \"" + documentName() + "\" could not be opened for writing.");
    const Connection& db = write.get();
    const platform::Date now = platform::Date::now();

    // An id of -1 marks an account that has no row yet.
    if (account->id == -1) {
        platform::DatabaseRecord record;
        record.setDate("date_created", now);
        record.setDate("date_modified", now);
        LegacyDocument::setStoredText(record, "sync_id", account->syncid);
        record.setInt64("sort_order", account->sortOrder);
        LegacyDocument::setStoredText(record, "label", account->label);
        record.setCurrency("init_balance", account->initialBalance);
        record.setInt64("root_category", rootCategory);
        if (!db->insertRecord("account", record)) refused("a new account's row", *db);
        // The new id is read from the same connection right after the insert, before any other
        // statement can change the last row id.
        account->id = db->lastRowID();
        noteWritten(Written::Account, account->id);
        noteInserted(account);
        // The dates and the cache entry are set only after the insert succeeded, so a refused
        // insert leaves the object as it was.
        account->dateCreated = now;
        account->dateModified = now;
        accountCache_.putObject(account, account->id);
    } else {
        // Built once on first use and shared by every later call.
        static const std::string statement = selectByIdStatement(Account::db_fields(), Account::kTable);
        auto row = db->selectSQL(statement, {account->id});
        if (!row || db->error()) refused("to read an account's row", *db);
        if (row->eof()) platform::raiseNilObject("Account " + account->id_to_s() + " has no row to write.");
        // The stored balance is read before the edit overwrites it. A stored value that
        // readCurrency cannot read counts as a zero Currency, so any nonzero new balance then
        // counts as changed.
        const bool balanceChanged =
            LegacyDocument::readCurrency(row->field("init_balance").storedValue()).value_or(Currency()) !=
            account->initialBalance;
        noteWritten(Written::Account, account->id);
        account->dateModified = now;
        if (!row->edit()) refused("to edit an account's row", *db);
        row->field("date_modified").setDate(now);
        LegacyDocument::setStoredText(row->field("sync_id"), account->syncid);
        row->field("sort_order").setInt64(account->sortOrder);
        LegacyDocument::setStoredText(row->field("label"), account->label);
        row->field("init_balance").setCurrency(account->initialBalance);
        row->field("root_category").setInt64(rootCategory);
        if (!row->update()) refused("an account's row", *db);
        // Only a changed initial balance reruns the chain. The first transaction's running balance
        // becomes the initial balance plus its own amount when it affects the balance: for
        // example, an initial 100 and a first amount of -30 give 70. The recalculation then
        // continues from that transaction.
        if (balanceChanged) {
            if (auto first = firstTransactionInAccount(account, db)) {
                first->balance = account->initialBalance + (first->affectsBalance() ? first->amount : Currency());
                WriteExistingTransactionChanges(first, db);
                recalculateBalanceAndSortFromTransaction(first, db);
            }
        }
    }
    write.commit();
}

// Deleting the account reports failure as false rather than throwing; only a null account throws,
// from the check below.
bool StorageController::DeleteAccount(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to delete.");
    // Ids below 1 have no row, so there is nothing to delete.
    if (account->id < 1) return false;
    // One connection and one transaction for everything: an account is deleted whole or not at all.
    WriteScope write(*this, nullptr, writeLog());
    if (!write) return false;
    const Connection& db = write.get();
    noteWritten(Written::Account, account->id);
    const platform::Variant id(account->id);
    try {
        // The account's schedules go first, each through its own delete, and the first one that
        // fails stops the whole delete.
        for (const auto& schedule : scheduledTransactions(account, db)) {
            if (schedule && !DeleteScheduledTransaction(schedule, db)) return false;
        }
        if (!clearObjectMetaPropreties(Account::kMetaKind, account->id, db)) return false;
        // From the end of the register. A chain that no longer ends (damaged links) stops the loop after as many
        // deletions as the account had rows; the rows it did not reach go below, with their splits and properties.
        int64_t left = LegacyDocument::TransactionChain::accountRowCount(account->id, *db);
        // The count bounds the loop: an account with 5 rows allows at most 5 deletions, even if
        // the last transaction keeps resolving to a row.
        for (auto last = lastTransactionInAccount(account, db); last && left-- > 0;
             last = lastTransactionInAccount(account, db)) {
            if (!DeleteTransaction(last, db)) return false;
        }
        // The ids are all read and the result is released before any further statement runs on the
        // same connection.
        std::vector<int64_t> stranded;
        auto rows = db->selectSQL("SELECT id FROM trans_entry WHERE account_id=?", {id});
        if (!rows || db->error()) return false;
        for (; !rows->eof(); rows->moveNext()) stranded.push_back(rows->valueAt(1).toInt64());
        rows.reset();
        for (int64_t strandedId : stranded) {
            noteWritten(Written::Transaction, strandedId);
            // For each row the chain did not reach, its properties are cleared, other rows'
            // transfer links to it are set to 0, and its splits are deleted.
            if (!clearObjectMetaPropreties(Transaction::kMetaKind, strandedId, db) ||
                !db->executeSQL("UPDATE trans_entry SET transfer_id=0 WHERE transfer_id=?", {strandedId}) ||
                !db->executeSQL("DELETE FROM split WHERE transaction_id=?", {strandedId})) {
                return false;
            }
        }
        // The account row is deleted last, after its transaction rows and after schedules that
        // transfer into it have their link set to 0.
        if (!db->executeSQL("DELETE FROM trans_entry WHERE account_id=?", {id}) ||
            !db->executeSQL("UPDATE schedule SET transfer_account_id=0 WHERE transfer_account_id=?", {id}) ||
            !db->executeSQL("DELETE FROM account WHERE id=?", {id})) {
            return false;
        }
        write.commit();
    } catch (const platform::RuntimeException&) {
        // Every failing step reads as false; the transaction rolls back with the scope.
        return false;
    }
    // Schedules still held elsewhere no longer transfer into the deleted account.
    for (const auto& schedule : scheduledTransactionCache_.objects()) {
        if (schedule->transferAccount == account) schedule->transferAccount = nullptr;
    }
    return true;
}

// Empties every stored sync_id of the account with one statement, then clears the same field on
// each cached transaction and writes it back. This runs on the given connection or on a new one,
// and any failure returns without committing.
void StorageController::removeRemoteIdFromTransactionsForAccount(const std::shared_ptr<Account>& account,
                                                                 const Connection& given) {
    platform::require(account, "No account to clear.");
    WriteScope write(*this, given, writeLog());
    if (!write) return;
    if (!write->executeSQL("UPDATE trans_entry SET sync_id='' WHERE account_id=?", {account->id})) return;
    for (const auto& transaction : transactionCache_.objects()) {
        // The match is by object identity, so it only reaches cached transactions that hold this
        // same account object.
        if (transaction->account != account) continue;
        transaction->syncid.clear();
        UpdateTransaction(transaction, write.get());
    }
    write.commit();
}

}  // namespace FileFormatV33
