#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/common/ControllerBase.h"
#include "importing/legacy/common/TransactionRecord.h"
#include "platform/Sqlite.h"

// A trans_entry row of a version-3.3 document (see LegacyDocument::TransactionRecord). Version 3.3 adds the
// category, the stored mode and the two import ids, and a list of splits not stored yet. The controller sets its
// controller, account and category, then fills it from the row; the chain neighbours are held as ids only.
//
// Splits. While the transaction is new (id -1) every added split waits in the transaction; once it is stored, an
// added split is written at once and a deleted one removed at once through the controller. When the controller
// stores a new transaction it writes the waiting splits and empties the list (clearSavedSplitsCache); when that
// write is rolled back, the splits wait again, new, in the list as it was.
namespace FileFormatV33 {

class Account;
class Category;
class SplitInfo;
class StorageController;

class Transaction : public LegacyDocument::TransactionRecord {
public:
    Transaction() : TransactionRecord(LegacyDocument::DateReading::Plain) {}

    // The 23 columns of table trans_entry that the record reads and writes.
    static const std::vector<std::string>& db_fields();
    static std::string id_to_s(int64_t id) { return LegacyDocument::idToString(id); }
    using TransactionRecord::id_to_s;

    std::shared_ptr<Account> account;
    std::shared_ptr<Category> category;
    int64_t importId = 0;
    int64_t importItemId = 0;
    int64_t mode = 0;

    std::shared_ptr<StorageController> storage() const { return storage_; }
    void setStorage(const std::shared_ptr<StorageController>& controller) { storage_ = controller; }

    // The shared columns, then import_id, import_item_id and mode.
    void initWithDatabaseRecord(LegacyDocument::RowReader& row);

    // The chain neighbours through the controller's loader (the one live object of that row); none for an id of 0
    // or below, without asking the controller. Raises platform::NilObjectException without a controller.
    std::shared_ptr<Transaction> nextTransaction(const LegacyDocument::Connection& db = nullptr);
    std::shared_ptr<Transaction> previousTransaction(const LegacyDocument::Connection& db = nullptr);
    // Keeps the neighbour's id (0 for none); a transaction not stored yet gives -1, read as no neighbour.
    void setNextTransaction(const Transaction* next) { _forceNextId(next ? next->id : 0); }
    void setPreviousTransaction(const Transaction* previous) { _forcePreviousId(previous ? previous->id : 0); }

    // The row to insert (stamps dateCreated and dateModified now). Raises platform::NilObjectException when the
    // transaction has no account or no category.
    std::shared_ptr<platform::DatabaseRecord> databaseRecordForInsert();
    // Writes the record into the current row of a record set in edit mode (account_id 0 without an account);
    // stamps dateModified now. Raises platform::NilObjectException without a category. Starting the edit and
    // saving the row are the caller's.
    void updateDatabaseRecord(platform::RecordSet& row);

    // ---- splits ----

    // Gives the split this transaction; a new transaction keeps it in its list, a stored one has the controller
    // write it now. Raises platform::NilObjectException for none.
    void addSplit(const std::shared_ptr<SplitInfo>& split);
    void updateSplit(const std::shared_ptr<SplitInfo>& split) { addSplit(split); }
    // Drops the split from the list and, when it is stored, has the controller delete its row.
    void deleteSplit(const std::shared_ptr<SplitInfo>& split);
    void removeSplit(const std::shared_ptr<SplitInfo>& split) { deleteSplit(split); }
    // A new transaction: the waiting splits. A stored one: the waiting splits (only those not stored, with
    // unsavedOnly), followed, without unsavedOnly, by the stored splits the controller lists (new objects).
    std::vector<std::shared_ptr<SplitInfo>> splits(bool unsavedOnly);
    // Keeps only the waiting splits that are not stored yet.
    void clearSavedSplitsCache();
    // The waiting list as it was before a store that was rolled back (the controller's undo of that store).
    void restoreWaitingSplits(std::vector<std::shared_ptr<SplitInfo>> splits) { splits_ = std::move(splits); }

private:
    StorageController& requireStorage() const;

    std::shared_ptr<StorageController> storage_;
    std::vector<std::shared_ptr<SplitInfo>> splits_;
};

}  // namespace FileFormatV33
