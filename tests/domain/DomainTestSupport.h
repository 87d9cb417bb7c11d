#pragma once

// A checkbook store in a temporary folder, opened the way the application opens it: the storage model,
// the SQLite store coordinator on "Accounts.sqlite" and one object context. Helpers make accounts,
// transactions and schedules with short calls, build the worked register example, and read a register back in
// chain order.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "domain/Storage.h"
#include "persistence/ObjectContext.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

// Readable values in failure messages.
namespace platform {
inline void PrintTo(const Currency& value, std::ostream* out) { *out << value.toString(); }
inline void PrintTo(const Date& value, std::ostream* out) { *out << value.sqlDateTime(); }
}  // namespace platform

namespace domaintest {

using platform::Currency;
using platform::Date;
using Storage::Account;
using Storage::ScheduledTransaction;
using Storage::Transaction;
using TransactionPtr = std::shared_ptr<Transaction>;
using AccountPtr = std::shared_ptr<Account>;
using SchedulePtr = std::shared_ptr<ScheduledTransaction>;

// An amount in whole units and hundredths: money("-12.50").
inline Currency money(const char* text) { return *Currency::parse(text); }

// A list of amounts: amounts({"80", "-12.50"}).
inline std::vector<Currency> amounts(std::initializer_list<const char*> texts) {
    std::vector<Currency> result;
    for (const char* text : texts) result.push_back(money(text));
    return result;
}

inline Date day(int year, int month, int dayOfMonth, int hour = 12) { return Date(year, month, dayOfMonth, hour); }

class DomainTest : public ::testing::Test {
protected:
    void SetUp() override { openStore(); }

    std::filesystem::path storePath() const { return dir.path() / "Accounts.sqlite"; }

    // Opens (or creates) the store file with a fresh model, coordinator and context, as a new start would.
    void openStore() {
        // A new start follows the end of the earlier one, which releases the store.
        if (coordinator) coordinator->removeDatabase();
        coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
        coordinator->model = Storage::model();
        ASSERT_TRUE(coordinator->addDatabase(platform::make<platform::Database>(storePath())));
        context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;
    }

    // A new object of the entity class T in the context, with no values set.
    template <class T>
    std::shared_ptr<T> insert() {
        auto object = std::dynamic_pointer_cast<T>(context->insertNewObjectWithEntityName(T::kEntityName));
        EXPECT_TRUE(object) << T::kEntityName;
        return object;
    }

    AccountPtr makeAccount(const std::string& title, Currency initialBalance = Currency()) {
        auto account = insert<Account>();
        account->setTitle(title);
        account->setInitialBalance(initialBalance);
        account->setViewScope(Account::CurrentMonth);
        Storage::UpdateAccount(account);
        return account;
    }

    enum Confirmation { Confirmed, Unconfirmed };

    // A transaction entered the way the register's editor enters it: fields first, then the chain update. A
    // confirmed one is confirmed on its own date.
    TransactionPtr enter(const AccountPtr& account, const Date& date, const char* amount,
                         const std::string& description = "", Confirmation confirmation = Confirmed) {
        auto transaction = insert<Transaction>();
        transaction->setAccount(account);
        transaction->setEventDate(date);
        transaction->setAmount(money(amount));
        transaction->setDescription(description);
        if (confirmation == Confirmed) transaction->setConfirmDate(date);
        Storage::UpdateTransaction(transaction);
        return transaction;
    }
    TransactionPtr enter(const AccountPtr& account, const Date& date, const char* amount, Confirmation confirmation) {
        return enter(account, date, amount, "", confirmation);
    }

    // One confirmed transaction a day from the first day on, described "a", "b", "c" and so on.
    template <size_t N>
    std::array<TransactionPtr, N> enterOnePerDay(const AccountPtr& account, const Date& first,
                                                 const char* const (&amounts)[N]) {
        std::array<TransactionPtr, N> entered;
        for (size_t i = 0; i < N; ++i) {
            entered[i] = enter(account, first.addingDays(int64_t(i)), amounts[i], std::string(1, char('a' + i)));
        }
        return entered;
    }

    // The worked register example: an initial balance of 100.00 and four transactions entered in the order
    // T1, T2, T3, T4, of which T3 is unconfirmed and T4 void.
    AccountPtr workedExample() {
        auto account = makeAccount("Checking", money("100.00"));
        enter(account, day(2023, 1, 10), "50.00", "T1");
        enter(account, day(2023, 1, 5), "-20.00", "T2");
        enter(account, day(2023, 1, 10), "-5.00", "T3", Unconfirmed);
        auto t4 = enter(account, day(2023, 1, 7), "10.00", "T4");
        t4->setVoidDate(day(2023, 1, 8));
        Storage::UpdateTransaction(t4);
        return account;
    }

    SchedulePtr makeSchedule(const AccountPtr& account, const Date& due, const char* amount,
                             int64_t repeatType = ScheduledTransaction::Months, int64_t interval = 1,
                             int64_t count = -1) {
        auto schedule = insert<ScheduledTransaction>();
        schedule->setAccount(account);
        schedule->setTitle("Schedule");
        schedule->setDescription("Scheduled entry");
        schedule->setEnabled(true);
        schedule->setEventType(ScheduledTransaction::Dated);
        schedule->setEventDate(due);
        schedule->setAmount(money(amount));
        schedule->setRepeatType(repeatType);
        schedule->setRepeatInterval(interval);
        schedule->setRepeatCount(count);
        schedule->setMode(money(amount).isNegative() ? Transaction::Withdrawal : Transaction::Deposit);
        Storage::UpdateScheduledTransaction(schedule);
        return schedule;
    }

    // Every stored account, read through the current context.
    std::vector<AccountPtr> storedAccounts() {
        auto request = platform::make<OskeraStorage::FetchRequest>();
        request->entity = coordinator->model->entityDescriptionWithName(Account::kEntityName);
        request->sortDescriptors.push_back(
            OskeraStorage::SortDescriptor::sortDescriptorWithName("title", /*ascending=*/true));
        std::vector<AccountPtr> accounts;
        for (const auto& row : context->executeFetchRequest(request)) accounts.push_back(row.toObjectOf<Account>());
        return accounts;
    }

    // The account's register following the chain from firstTransaction.
    static std::vector<TransactionPtr> chain(const AccountPtr& account) {
        std::vector<TransactionPtr> result;
        for (auto t = account->firstTransaction(); t && result.size() < 100000; t = t->nextTransaction()) {
            result.push_back(t);
        }
        return result;
    }

    // Checks every invariant of the chain: ends, links both ways, day order, sortOrder 0..n-1 and the running
    // balances; and that the chain holds exactly the account's transactions.
    static void expectConsistentChain(const AccountPtr& account) {
        auto links = chain(account);
        ASSERT_EQ(links.size(), account->transactions().size());
        if (links.empty()) {
            EXPECT_FALSE(account->firstTransaction());
            EXPECT_FALSE(account->lastTransaction());
            return;
        }
        EXPECT_EQ(account->lastTransaction(), links.back());
        EXPECT_FALSE(links.front()->previousTransaction());
        Currency balance = account->initialBalance();
        for (size_t i = 0; i < links.size(); ++i) {
            const auto& t = links[i];
            if (i > 0) {
                EXPECT_EQ(t->previousTransaction(), links[i - 1]);
                EXPECT_LE(links[i - 1]->eventDate()->sqlDate(), t->eventDate()->sqlDate());
            }
            if (Storage::affectsBalance(t)) balance += t->amount();
            EXPECT_EQ(t->sortOrder(), int64_t(i)) << "at " << i;
            EXPECT_EQ(t->balance(), balance) << "at " << i;
        }
    }

    static std::vector<std::string> descriptions(const std::vector<TransactionPtr>& transactions) {
        std::vector<std::string> out;
        for (const auto& t : transactions) out.push_back(t->description());
        return out;
    }

    testsupport::TempDir dir;
    std::shared_ptr<OskeraStorage::SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
};

}  // namespace domaintest
