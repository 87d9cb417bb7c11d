#pragma once

#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/common/AccountRecord.h"
#include "platform/Currency.h"

// An account row of a version-3.3 document (see LegacyDocument::AccountRecord for the lock and the register
// settings). Version 3.3 adds the account's root category (column root_category). Made by
// StorageController::accountWithAccountID only: constructed, filled from the row, given its root category and its
// controller.
namespace FileFormatV33 {

class Category;
class StorageController;

class Account : public LegacyDocument::AccountRecord {
public:
    Account() : AccountRecord(LegacyDocument::DateReading::Plain) {}

    // The columns of table account: version 3's list followed by "root_category".
    static const std::vector<std::string>& db_fields();

    // The account's root category; none until the loader sets it (initWithDatabaseRecord does not).
    std::shared_ptr<Category> rootCategory;

    std::shared_ptr<StorageController> storage() const { return storage_; }
    void setStorage(const std::shared_ptr<StorageController>& controller);

    // The amount in the document's currency format. Raises platform::NilObjectException without a controller.
    std::string formattedStringWithCurrency(platform::Currency amount) const;

    // True for another version-3.3 account with the same id (two new records are equal); false for none and for
    // any other kind of object, a version-3 account included.
    bool isEqual(const platform::Object* other) const;

private:
    std::shared_ptr<StorageController> storage_;
};

}  // namespace FileFormatV33
