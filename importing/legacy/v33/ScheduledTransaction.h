#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/common/ScheduleRecord.h"

// A schedule row of a version-3.3 document (see LegacyDocument::ScheduleRecord): version 3.3 adds the category
// and the mode of the entries it posts. The loader sets the controller, the account, the transfer account (only
// for a transfer_account_id other than 0) and the category, then fills the rest from the row; event_date is read
// through SafeDateValue, the stamps with the field's own date conversion.
namespace FileFormatV33 {

class Account;
class Category;
class StorageController;

class ScheduledTransaction : public LegacyDocument::ScheduleRecord {
public:
    // The mode of a transfer schedule.
    static constexpr int64_t kTransferMode = 3;

    ScheduledTransaction() : ScheduleRecord(LegacyDocument::DateReading::Plain) {}

    // The 22 columns of table schedule, in the order of its definition.
    static const std::vector<std::string>& db_fields();

    std::shared_ptr<Account> account;
    std::shared_ptr<Account> transferAccount;
    std::shared_ptr<Category> category;
    int64_t mode = 0;

    std::shared_ptr<StorageController> storage() const { return storage_; }
    void setStorage(const std::shared_ptr<StorageController>& controller) { storage_ = controller; }

    // The shared columns, then mode.
    void initWithDatabaseRecord(LegacyDocument::RowReader& row);

private:
    std::shared_ptr<StorageController> storage_;
};

}  // namespace FileFormatV33
