#include "importing/legacy/v33/Transaction.h"

#include <algorithm>

#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

const std::vector<std::string>& Transaction::db_fields() {
    static const std::vector<std::string> fields = {
        "account_id",  "amount",       "balance",        "category_id", "confirm_date", "date_created",
        "date_modified", "description", "event_date",    "id",          "sync_id",      "import_id",
        "import_item_id", "mode",       "memo",          "next_id",     "posted_date",  "previous_id",
        "scheduled_id", "sort_order",   "transfer_id",   "trans_type",  "void_date"};
    return fields;
}

void Transaction::initWithDatabaseRecord(LegacyDocument::RowReader& row) {
    TransactionRecord::initWithDatabaseRecord(row);
    importId = row.int64("import_id");
    importItemId = row.int64("import_item_id");
    mode = row.int64("mode");
}

StorageController& Transaction::requireStorage() const {
    return *platform::require(storage_, "The transaction has no document controller.");
}

std::shared_ptr<Transaction> Transaction::nextTransaction(const LegacyDocument::Connection& db) {
    if (_nextTransactionId() <= 0) return nullptr;
    return requireStorage().transactionWithTransactionID(_nextTransactionId(), db);
}

std::shared_ptr<Transaction> Transaction::previousTransaction(const LegacyDocument::Connection& db) {
    if (_previousTransactionId() <= 0) return nullptr;
    return requireStorage().transactionWithTransactionID(_previousTransactionId(), db);
}

std::shared_ptr<platform::DatabaseRecord> Transaction::databaseRecordForInsert() {
    const auto& owner = platform::require(account, "The transaction has no account.");
    const auto& kind = platform::require(category, "The transaction has no category.");
    auto record = platform::make<platform::DatabaseRecord>();
    fillInsertRecord(*record, owner->id);
    record->setInt64("import_id", importId);
    record->setInt64("import_item_id", importItemId);
    record->setInt64("mode", mode);
    record->setInt64("category_id", kind->id);
    return record;
}

void Transaction::updateDatabaseRecord(platform::RecordSet& row) {
    const auto& kind = platform::require(category, "The transaction has no category.");
    writeIntoRow(row, account ? account->id : 0);
    row.field("import_id").setInt64(importId);
    row.field("import_item_id").setInt64(importItemId);
    row.field("mode").setInt64(mode);
    row.field("category_id").setInt64(kind->id);
}

// ---- splits ----

void Transaction::addSplit(const std::shared_ptr<SplitInfo>& split) {
    platform::require(split, "No split was given to the transaction.");
    auto self = std::static_pointer_cast<Transaction>(shared_from_this());
    if (isNewTransaction()) {
        split->transaction = SplitInfo::TransactionLink::weak(self);
        splits_.push_back(split);
    } else {
        split->transaction = self;
        requireStorage().UpdateSplitInfo(split);
    }
}

void Transaction::deleteSplit(const std::shared_ptr<SplitInfo>& split) {
    auto found = std::find(splits_.begin(), splits_.end(), split);
    if (found != splits_.end()) splits_.erase(found);
    platform::require(split, "No split was given to the transaction.");
    if (split->id != -1) requireStorage().DeleteSplitInfo(split);
}

std::vector<std::shared_ptr<SplitInfo>> Transaction::splits(bool unsavedOnly) {
    if (isNewTransaction()) return splits_;
    std::vector<std::shared_ptr<SplitInfo>> list;
    for (const auto& split : splits_) {
        if (!unsavedOnly || split->id == -1) list.push_back(split);
    }
    if (!unsavedOnly) {
        auto stored = requireStorage().splitInfoForTransaction(std::static_pointer_cast<Transaction>(shared_from_this()));
        list.insert(list.end(), stored.begin(), stored.end());
    }
    return list;
}

void Transaction::clearSavedSplitsCache() {
    std::erase_if(splits_, [](const std::shared_ptr<SplitInfo>& split) { return split->id != -1; });
}

}  // namespace FileFormatV33
