#pragma once

#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/common/ScheduleRecord.h"
#include "importing/legacy/v3/Account.h"

// A schedule row of a version-3 document (see LegacyDocument::ScheduleRecord). The loader sets its controller,
// its account and, for a transfer_account_id other than 0, its transfer account, then fills it from the row.
namespace FileFormatV3 {

class StorageController;

class ScheduledTransaction : public LegacyDocument::ScheduleRecord {
public:
    ScheduledTransaction() : ScheduleRecord(LegacyDocument::DateReading::Safe) {}

    // The 20 columns of table schedule, in the order of its definition.
    static const std::vector<std::string>& db_fields();

    std::shared_ptr<Account> account;
    std::shared_ptr<Account> transferAccount;

    std::shared_ptr<StorageController> storageController() const { return storageController_; }
    void setStorageController(const std::shared_ptr<StorageController>& controller) {
        storageController_ = controller;
    }

    platform::Currency estimateAnnual() const { return {}; }

private:
    std::shared_ptr<StorageController> storageController_;
};

}  // namespace FileFormatV3
