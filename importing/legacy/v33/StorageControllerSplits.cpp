// The version-3.3 controller's splits: the list of a transaction's stored splits, the write and the delete.

#include "importing/legacy/v33/StorageController.h"

#include "importing/legacy/v33/WriteTransaction.h"
#include "platform/Text.h"

namespace FileFormatV33 {

using LegacyDocument::RowReader;
using LegacyDocument::ScopedConnection;
using platform::Variant;

namespace {

// The split column list is joined once and reused by the list query and the update lookup.
const std::string& splitColumns() {
    static const std::string columns = platform::text::join(SplitInfo::db_fields(), ", ");
    return columns;
}

}  // namespace

// Opens its own connection. Any failure gives an empty list instead of a raise, including an error
// found after the loop, which drops the rows already read. The splits come ordered by description.
std::vector<std::shared_ptr<SplitInfo>> StorageController::splitInfoForTransaction(
    const std::shared_ptr<Transaction>& transaction) {
    platform::require(transaction, "No transaction was given for its splits.");
    std::vector<std::shared_ptr<SplitInfo>> splits;
    ScopedConnection database(*this, nullptr);
    if (!database) return splits;
    auto rows = database->selectSQL("SELECT " + splitColumns() + " FROM split WHERE transaction_id=? ORDER BY "
                                        "description ASC",
                                    {Variant(transaction->id)});
    if (!rows || database->error()) return splits;
    RowReader reader(*rows, std::string(SplitInfo::kTable), readProblems());
    for (; !rows->eof(); rows->moveNext()) {
        auto split = platform::make<SplitInfo>();
        // Each split's transaction is looked up by id, so a transaction already held in the cache
        // is the object returned.
        split->transaction = transactionWithTransactionID(reader.int64("transaction_id"), database.get());
        split->category = categoryWithCategoryID(reader.int64("category_id"), database.get());
        split->initWithDatabaseRecord(reader);
        splits.push_back(std::move(split));
    }
    if (database->error()) return {};
    return splits;
}

// Category and transaction are required before any write. A split with id -1 is inserted;
// afterStore calls this method for the waiting splits once their transaction has an id.
void StorageController::UpdateSplitInfo(const std::shared_ptr<SplitInfo>& split, const Connection& db) {
    platform::require(split, "No split was given to write.");
    WriteTransaction write(*this, db, writeLog(), "a split");
    const int64_t categoryId = platform::require(split->category, "The split has no category.")->id;
    const int64_t transactionId = platform::require(split->transaction, "The split has no transaction.")->id;
    const platform::Date now = platform::Date::now();

    if (split->id == -1) {
        platform::DatabaseRecord record;
        record.setDate("date_created", now);
        record.setDate("date_modified", now);
        LegacyDocument::setStoredText(record, "sync_id", split->syncid);
        record.setCurrency("amount", split->amount);
        record.setInt64("category_id", categoryId);
        LegacyDocument::setStoredText(record, "description", split->description);
        record.setInt64("transaction_id", transactionId);
        if (!write->insertRecord(SplitInfo::kTable, record)) write.fail("the insert");
        // The new id is read before the commit but set on the split only after it.
        const int64_t newId = write->lastRowID();
        write.commit();
        split->id = newId;
        split->dateCreated = now;
        split->dateModified = now;
        return;
    }

    auto rows = write->selectSQL("SELECT " + splitColumns() + " FROM split WHERE id = ? LIMIT 1", {Variant(split->id)});
    if (!rows || write->error()) write.fail("the lookup");
    // A missing row throws NilObjectException rather than inserting a new one.
    if (rows->eof()) throw platform::NilObjectException("The split's row is missing.");
    split->dateModified = now;
    if (!rows->edit()) write.fail("the edit");
    rows->field("date_modified").setDate(now);
    LegacyDocument::setStoredText(rows->field("sync_id"), split->syncid);
    rows->field("amount").setCurrency(split->amount);
    rows->field("category_id").setInt64(categoryId);
    LegacyDocument::setStoredText(rows->field("description"), split->description);
    rows->field("transaction_id").setInt64(transactionId);
    if (!rows->update()) write.fail("the update");
    write.commit();
}

// A split that was never stored (id below 1) gives false. Its metadata is cleared before its row
// is deleted; a failed step or a NilObjectException gives false without the commit.
bool StorageController::DeleteSplitInfo(const std::shared_ptr<SplitInfo>& split) {
    platform::require(split, "No split was given to delete.");
    if (split->id < 1) return false;
    try {
        WriteTransaction write(*this, nullptr, writeLog(), "a split's deletion");
        if (!clearObjectMetaPropreties(SplitInfo::kMetaKind, split->id, write.get())) return false;
        if (!write->executeSQL("DELETE FROM split WHERE id=?", {Variant(split->id)})) return false;
        write.commit();
    } catch (const platform::NilObjectException&) {
        return false;
    }
    return true;
}

}  // namespace FileFormatV33
