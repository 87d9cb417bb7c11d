#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/StorageObject.h"
#include "platform/Currency.h"
#include "platform/Date.h"

class PWKStorageController;

// The stored objects of the checkbook: accounts, their transactions and their scheduled transactions.
//
// Every attribute and relationship of the model has a typed getter named like it and a setter "set" + name;
// these accessors are the only code outside the persistence library that reads or writes a stored object's
// values by key. They hold no logic: no validation, no time stamps, no balance work (that is the Storage
// module's, in Register.h). Getters of missing values answer empty text, 0, false or none; text setters
// store empty text as empty text, never as no value. The to-one setters rely on the persistence library to
// keep the inverse end in step; to-many relationships change only through their inverse to-one setter.
namespace Storage {

class Transaction;
class ScheduledTransaction;

class Account : public OskeraStorage::StorageObject {
public:
    // The model's name of the entity whose stored objects are instances of this class.
    static constexpr const char* kEntityName = "Account";

    // viewScope: the register's date scope.
    enum ViewScope : int64_t {
        AllDates = 0,
        NoDates = 1,
        CurrentDay = 2,
        CurrentWeek = 3,
        CurrentMonth = 4,
        CurrentYear = 5,
    };
    // viewFilter: the register's reconciliation filter.
    enum FilterMode : int64_t {
        ReconciledAndOutstanding = 0,
        ReconciledOnly = 1,
        OutstandingOnly = 2,
    };

    // The allocator the model registers for the entity: a new, empty instance.
    static std::shared_ptr<OskeraStorage::StorageObject> allocate();

    std::string title();
    void setTitle(const std::string& value);
    std::string reportTitle();
    void setReportTitle(const std::string& value);
    std::string localID();
    void setLocalID(const std::string& value);
    std::string remoteID();
    void setRemoteID(const std::string& value);
    platform::Currency initialBalance();
    void setInitialBalance(platform::Currency value);
    int64_t viewScope();
    void setViewScope(int64_t value);
    int64_t viewFilter();
    void setViewFilter(int64_t value);
    std::optional<platform::Date> dateCreated();
    void setDateCreated(const std::optional<platform::Date>& value);
    std::optional<platform::Date> dateModified();
    void setDateModified(const std::optional<platform::Date>& value);

    std::shared_ptr<Transaction> firstTransaction();
    void setFirstTransaction(const std::shared_ptr<Transaction>& value);
    std::shared_ptr<Transaction> lastTransaction();
    void setLastTransaction(const std::shared_ptr<Transaction>& value);

    virtual std::vector<std::shared_ptr<ScheduledTransaction>> scheduledTransactions();
    virtual std::vector<std::shared_ptr<ScheduledTransaction>> scheduledTransfers();
    virtual std::vector<std::shared_ptr<Transaction>> transactions();

    // The controller that handed the account out (PWKStorageController::accounts sets it). Not stored and
    // not owned: the controller outlives every screen that holds an account.
    std::shared_ptr<PWKStorageController> storageController() const { return storageController_.lock(); }
    void setStorageController(const std::shared_ptr<PWKStorageController>& controller) {
        storageController_ = controller;
    }

private:
    std::weak_ptr<PWKStorageController> storageController_;
};

class Transaction : public OskeraStorage::StorageObject {
public:
    static constexpr const char* kEntityName = "Transaction";

    // mode. Only the importers and the posting of schedules set one; other transactions read 0.
    enum Mode : int64_t {
        Deposit = 1,
        Withdrawal = 2,
        Transfer = 3,
    };

    static std::shared_ptr<OskeraStorage::StorageObject> allocate();

    std::string description();
    void setDescription(const std::string& value);
    std::string memo();
    void setMemo(const std::string& value);
    std::string type();
    void setType(const std::string& value);
    std::string localID();
    void setLocalID(const std::string& value);
    std::string remoteID();
    void setRemoteID(const std::string& value);
    platform::Currency amount();
    void setAmount(platform::Currency value);
    platform::Currency balance();
    void setBalance(platform::Currency value);
    int64_t mode();
    void setMode(int64_t value);
    int64_t sortOrder();
    void setSortOrder(int64_t value);
    std::optional<platform::Date> dateCreated();
    void setDateCreated(const std::optional<platform::Date>& value);
    std::optional<platform::Date> dateModified();
    void setDateModified(const std::optional<platform::Date>& value);

    // The four day-only dates: the setters store 12:00:00 of the given day (Storage::atNoon) and leave the
    // caller's date alone.
    std::optional<platform::Date> eventDate();
    void setEventDate(const std::optional<platform::Date>& value);
    std::optional<platform::Date> postedDate();
    void setPostedDate(const std::optional<platform::Date>& value);
    std::optional<platform::Date> confirmDate();
    void setConfirmDate(const std::optional<platform::Date>& value);
    std::optional<platform::Date> voidDate();
    void setVoidDate(const std::optional<platform::Date>& value);

    std::shared_ptr<Account> account();
    void setAccount(const std::shared_ptr<Account>& value);
    std::shared_ptr<Transaction> nextTransaction();
    void setNextTransaction(const std::shared_ptr<Transaction>& value);
    std::shared_ptr<Transaction> previousTransaction();
    void setPreviousTransaction(const std::shared_ptr<Transaction>& value);
    std::shared_ptr<Transaction> transferSource();
    void setTransferSource(const std::shared_ptr<Transaction>& value);
    std::shared_ptr<Transaction> transferDestination();
    void setTransferDestination(const std::shared_ptr<Transaction>& value);
    std::shared_ptr<ScheduledTransaction> scheduledTransaction();
    void setScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& value);
    std::shared_ptr<Account> firstInAccount();
    void setFirstInAccount(const std::shared_ptr<Account>& value);
    std::shared_ptr<Account> lastInAccount();
    void setLastInAccount(const std::shared_ptr<Account>& value);

    // What the store holds of the transaction's account, amount, position and marks, before the unsaved
    // changes: the figures a save is about to replace. None for a transaction that was never stored and for one
    // whose row was never read (a fault), whose figures only the store knows.
    struct StoredFigures {
        // The account's object ID; 0 for none.
        int64_t accountID = 0;
        platform::Currency amount;
        int64_t sortOrder = 0;
        bool confirmed = false;
        bool posted = false;
        bool voided = false;
    };
    std::optional<StoredFigures> storedFigures() const;
};

class ScheduledTransaction : public OskeraStorage::StorageObject {
public:
    static constexpr const char* kEntityName = "ScheduledTransaction";

    // eventType: only Dated schedules are posted automatically.
    enum EventType : int64_t {
        Dated = 0,
        Soon = 1,
        Someday = 2,
    };
    // repeatType: the unit of repeatInterval.
    enum RepeatType : int64_t {
        Days = 0,
        Weeks = 1,
        Months = 2,
        Years = 3,
    };

    static std::shared_ptr<OskeraStorage::StorageObject> allocate();

    std::string title();
    void setTitle(const std::string& value);
    std::string description();
    void setDescription(const std::string& value);
    std::string memo();
    void setMemo(const std::string& value);
    std::string type();
    void setType(const std::string& value);
    std::string localID();
    void setLocalID(const std::string& value);
    std::string remoteID();
    void setRemoteID(const std::string& value);
    platform::Currency amount();
    void setAmount(platform::Currency value);
    int64_t advanceRun();
    void setAdvanceRun(int64_t value);
    // How many more postings are allowed; -1 without limit.
    int64_t repeatCount();
    void setRepeatCount(int64_t value);
    int64_t repeatInterval();
    void setRepeatInterval(int64_t value);
    int64_t eventType();
    void setEventType(int64_t value);
    int64_t repeatType();
    void setRepeatType(int64_t value);
    // A Transaction::Mode; Transfer posts into transferAccount as well.
    int64_t mode();
    void setMode(int64_t value);
    bool autoConfirm();
    void setAutoConfirm(bool value);
    bool enabled();
    void setEnabled(bool value);
    bool posted();
    void setPosted(bool value);
    std::optional<platform::Date> dateCreated();
    void setDateCreated(const std::optional<platform::Date>& value);
    std::optional<platform::Date> dateModified();
    void setDateModified(const std::optional<platform::Date>& value);
    // The next due date, stored at noon; none once the schedule has run out.
    std::optional<platform::Date> eventDate();
    void setEventDate(const std::optional<platform::Date>& value);

    std::shared_ptr<Account> account();
    void setAccount(const std::shared_ptr<Account>& value);
    std::shared_ptr<Account> transferAccount();
    void setTransferAccount(const std::shared_ptr<Account>& value);

    virtual std::vector<std::shared_ptr<Transaction>> transactions();
};

}  // namespace Storage
