#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/Entry.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// What a conversion makes of an opened file: plain values of one new account with its transactions and
// schedules, in the order the file gave them. Converters fill these on their worker thread and never touch an
// object context; the bulk writer (importing/convert/BulkWriter.h) turns them into the rows of the context's
// import batch through the domain's rules, and the save writes them.
//
// Rules:
// - a field is written as given; the optional ones that are empty stay empty in the store, as an attribute a
//   conversion never sets does (dates, remoteID, the initial balance). A transaction's values are the domain's
//   Storage::TransactionValues, stored under the attributes the domain's field map gives them;
// - dates are stored at noon of their day where the entity's setter does so (event, confirm, posted and void
//   dates, a schedule's event date); dateCreated and dateModified keep their time of day;
// - a transaction without an event date gets the day of the import, as the register's repair gives it;
// - the order of `transactions` matters: transactions of one day keep it in the register;
// - position, running balance and the chain's links are never given here: the writer computes them for the whole
//   account. The links a document itself holds are given by place: a transaction's schedule by its place in the
//   account's schedules, a transfer's halves by their accounts' and their own places (ImportedTransfer).
namespace ImportSupport {

// One imported transaction: the values a transaction is entered with, written through the domain's field map
// (Storage::forEachGivenValue) as Storage::newTransaction writes them, and what only an import gives. The amount,
// description, memo, type and mode are given from the start (0, empty texts, a withdrawal), so every imported row
// holds them; the amount is signed, deposits above 0. The schedule is given by place; the inherited
// scheduledTransaction, an object, is never read here.
struct ImportedTransaction : Storage::TransactionValues {
    ImportedTransaction() {
        amount = platform::Currency();
        description = std::string();
        memo = std::string();
        type = std::string();
        mode = Storage::Transaction::Withdrawal;
    }

    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    // The schedule of the same account that posted the row (its place in ImportedAccount::schedules); none: none.
    std::optional<size_t> schedule;
};

// One imported scheduled transaction.
struct ImportedSchedule {
    int64_t advanceRun = 0;
    platform::Currency amount;
    bool autoConfirm = false;
    bool enabled = true;
    bool posted = false;
    // The next due date; none: the schedule is never posted.
    std::optional<platform::Date> eventDate;
    // A Storage::ScheduledTransaction::EventType: 0 dated, 1 soon, 2 someday.
    int64_t eventType = 0;
    std::string description;
    std::string memo;
    std::string title;
    std::string type;
    // 1 deposit, 2 withdrawal.
    int64_t mode = 2;
    // -1 without limit.
    int64_t repeatCount = -1;
    int64_t repeatInterval = 1;
    // A Storage::ScheduledTransaction::RepeatType: 0 days, 1 weeks, 2 months, 3 years.
    int64_t repeatType = 2;
    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
};

// One imported account with everything it holds.
struct ImportedAccount {
    std::string title;
    std::optional<platform::Currency> initialBalance;
    // Every imported account opens on the current month (scope 4) with all transactions shown (filter 0).
    int64_t viewScope = 4;
    int64_t viewFilter = 0;
    std::vector<ImportedTransaction> transactions;
    std::vector<ImportedSchedule> schedules;
    // How the account is finished. The conversions of the program's own older documents stamp the account and
    // each schedule with the moment of the import (dateCreated and dateModified, as for objects made in the
    // program) and post the occurrences of the schedules that are due as of that day into the register; the
    // QIF and CSV conversions do neither.
    bool stampDates = false;
    bool postDueSchedules = false;
};

// Where an imported transaction is: its account's place in the list of accounts and its own place in the account's
// transactions.
struct ImportedTransactionPlace {
    size_t account = 0;
    size_t transaction = 0;
    bool operator==(const ImportedTransactionPlace&) const = default;
};

// The two halves of a transfer linked: `to`'s transferSource is `from`, and so `from`'s transferDestination is
// `to` (the store keeps the two links each other's inverse). A half is in one such link on either side at most.
struct ImportedTransfer {
    ImportedTransactionPlace to;
    ImportedTransactionPlace from;
};

}  // namespace ImportSupport
