#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "domain/PWKStorageController.h"
#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// A development aid that fills the store with a made-up account for screenshots: NewAccount makes one account (not
// saved), the entry operations append transactions to it on EntryDate, numbering checks through NextCheck, and
// Commit rebuilds the account's register (Storage::repairAccountSortOrder) and saves the object context. It holds
// no sample data of its own and shows nothing; the main window's "DEBUG_CreateScreenshotAccount" drives it.
//
// Order of use: construct, NewAccount once, any entries and date moves, Commit. Entries carry no mode, balance,
// sort order or links until Commit. A withdrawal stores its amount negated.
//
// Failures: calling an entry operation or Commit before NewAccount raises NilObjectException; a failing save
// raises the persistence failure of ObjectContext::save to the caller, and the new objects stay unsaved.
class ScreenshotAccountHelper {
public:
    explicit ScreenshotAccountHelper(std::shared_ptr<PWKStorageController> storageController);

    // The account NewAccount made; every later entry goes into it.
    std::shared_ptr<Storage::Account> Account;
    // The last check number handed out; callers set it to choose the first number.
    int64_t CheckNumber = 0;
    // The date of the next entry; NewAccount sets it to now.
    platform::Date EntryDate;
    std::shared_ptr<PWKStorageController> StorageController;

    // CheckNumber + 1, kept as the new CheckNumber: each call hands out the next number.
    int64_t NextCheck();

    // A new account in the storage controller's context: this month's scope, no filter, the title and the initial
    // balance. Nothing is saved.
    void NewAccount(const std::string& title, platform::Currency initialBalance);
    void Deposit(const std::string& type, const std::string& description, platform::Currency amount,
                 const std::string& memo, bool posted, bool confirmed);
    void Withdrawal(const std::string& type, const std::string& description, platform::Currency amount,
                    const std::string& memo, bool posted, bool confirmed);
    // The entry itself; its two flags stand in the opposite order from those of Deposit and Withdrawal. A posted
    // entry is posted on EntryDate, a confirmed one confirmed on it.
    void Transaction(const std::string& type, const std::string& description, platform::Currency amount,
                     const std::string& memo, bool confirmed, bool posted);
    // Moves EntryDate by that many days (back for a negative number), then to 12:00:00 of that day.
    void AdvanceEntryDate(int64_t days);
    // Rebuilds the account's register and saves the object context.
    void Commit();
};
