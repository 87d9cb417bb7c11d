#pragma once

#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/common/AccountRecord.h"

// An account row of a version-3 document (see LegacyDocument::AccountRecord for the lock and the settings).
// Made by StorageController::accountWithAccountID only: constructed, filled from the row, given its controller.
namespace FileFormatV3 {

class StorageController;

class Account : public LegacyDocument::AccountRecord {
public:
    Account() : AccountRecord(LegacyDocument::DateReading::Safe) {}

    // The columns of table account, in the order of its definition.
    static const std::vector<std::string>& db_fields();

    std::shared_ptr<StorageController> storageController() const;
    void setStorageController(const std::shared_ptr<StorageController>& controller);

    // True for another version-3 account with the same id (two new records are equal).
    bool isEqual(const Account* other) const { return other && other->id == id; }
};

}  // namespace FileFormatV3
