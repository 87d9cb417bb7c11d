#pragma once

#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/common/TransactionRecord.h"
#include "importing/legacy/v3/Account.h"

// A trans_entry row of a version-3 document (see LegacyDocument::TransactionRecord). The controller sets its
// controller and account, then fills it from the row; the chain neighbours are held as ids only.
namespace FileFormatV3 {

class StorageController;

class Transaction : public LegacyDocument::TransactionRecord {
public:
    Transaction() : TransactionRecord(LegacyDocument::DateReading::Safe) {}

    // The 19 columns of table trans_entry that the record reads and writes.
    static const std::vector<std::string>& db_fields();
    static std::string id_to_s(int64_t id) { return LegacyDocument::idToString(id); }
    using TransactionRecord::id_to_s;

    std::shared_ptr<Account> account;

    std::shared_ptr<StorageController> storageController() const;
    void setStorageController(const std::shared_ptr<StorageController>& controller);

    // The row to insert (stamps dateCreated and dateModified now). Raises platform::NilObjectException when
    // the transaction has no account.
    std::shared_ptr<platform::DatabaseRecord> databaseRecordForInsert();
    // Writes the record into the current row of a record set in edit mode (account_id 0 without an account);
    // stamps dateModified now. Starting the edit and saving the row are the caller's.
    void updateDatabaseRecord(platform::RecordSet& row);

private:
    std::shared_ptr<StorageController> storageController_;
};

}  // namespace FileFormatV3
