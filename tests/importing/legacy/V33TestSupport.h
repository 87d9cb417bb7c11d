#pragma once

// Version-3.3 documents written by the tests through the controller's own write side (on V33DocumentSupport.h's
// Document), and an independent reader of an account's stored chain that checks its invariants.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "importing/legacy/v33/StorageController.h"
#include "platform/Sqlite.h"
#include "tests/importing/legacy/V33DocumentSupport.h"

namespace v33test {

using FileFormatV33::Account;
using FileFormatV33::ScheduledTransaction;
using FileFormatV33::StorageController;
using FileFormatV33::Transaction;
using platform::Currency;
using platform::Date;

inline Currency money(const char* text) { return *Currency::parse(text); }

// One stored transaction as the file holds it.
struct StoredEntry {
    int64_t id = 0;
    std::string description;
    Currency amount;
    Currency balance;
    int64_t sortOrder = 0;
};

// A new document in a temporary folder and a controller of it with write access.
class V33Document : public Document {
public:
    std::filesystem::path path() const { return file; }

    std::shared_ptr<Account> account(const std::string& label, const char* initialBalance = "0") {
        auto account = platform::make<Account>();
        account->label = label;
        account->initialBalance = money(initialBalance);
        account->rootCategory = controller->noCategory();
        controller->UpdateAccount(account);
        return account;
    }

    // A new transaction of the account (not stored): confirmed unless told otherwise.
    std::shared_ptr<Transaction> transaction(const std::shared_ptr<Account>& account, const Date& day,
                                             const char* amount, const std::string& description,
                                             bool confirmed = true) {
        auto transaction = platform::make<Transaction>();
        transaction->account = account;
        transaction->category = controller->noCategory();
        transaction->eventDate = day;
        transaction->amount = money(amount);
        transaction->description = description;
        if (confirmed) transaction->confirmDate = day;
        return transaction;
    }

    std::shared_ptr<Transaction> enter(const std::shared_ptr<Account>& account, const Date& day, const char* amount,
                                       const std::string& description, bool confirmed = true) {
        auto t = transaction(account, day, amount, description, confirmed);
        controller->UpdateTransaction(t);
        return t;
    }

    // A connection of the test's own, independent of the controller.
    std::shared_ptr<platform::Database> plainConnection() const {
        auto db = platform::make<platform::Database>(path());
        EXPECT_TRUE(db->connect());
        return db;
    }

    // The account's stored chain followed from its first row, after checking every invariant of it: one first and
    // one last row, next and previous links that name each other and visit every row once, days that never
    // decrease, positions 0, 1, 2, ... and the running balances from the account's stored initial balance.
    std::vector<StoredEntry> chain(int64_t accountId) const {
        auto db = plainConnection();
        struct Row {
            StoredEntry entry;
            int64_t previous, next;
            std::string day;
            bool counts;
        };
        std::map<int64_t, Row> rows;
        auto set = db->selectSQL(
            "SELECT id, description, amount, balance, sort_order, previous_id, next_id, event_date, confirm_date, "
            "void_date FROM trans_entry WHERE account_id=?",
            {accountId});
        for (; set && !set->eof(); set->moveNext()) {
            Row row;
            row.entry.id = set->field("id").int64Value();
            row.entry.description = set->field("description").textValue();
            row.entry.amount = set->field("amount").currencyValue();
            row.entry.balance = set->field("balance").currencyValue();
            row.entry.sortOrder = set->field("sort_order").int64Value();
            row.previous = set->field("previous_id").int64Value();
            row.next = set->field("next_id").int64Value();
            row.day = set->field("event_date").textValue().substr(0, 10);
            row.counts = !set->field("confirm_date").textValue().empty() && set->field("void_date").textValue().empty();
            rows[row.entry.id] = row;
        }
        auto initial = db->selectSQL("SELECT init_balance FROM account WHERE id=?", {accountId});
        Currency balance = initial && !initial->eof() ? initial->field("init_balance").currencyValue() : Currency();
        std::vector<StoredEntry> chain;
        int firsts = 0, lasts = 0;
        int64_t first = 0;
        for (const auto& [id, row] : rows) {
            if (row.previous == 0) ++firsts, first = id;
            if (row.next == 0) ++lasts;
        }
        if (rows.empty()) return chain;
        EXPECT_EQ(firsts, 1) << "rows without a previous one";
        EXPECT_EQ(lasts, 1) << "rows without a next one";
        int64_t before = 0;
        std::string day;
        for (int64_t id = first; id != 0 && chain.size() <= rows.size();) {
            auto found = rows.find(id);
            if (found == rows.end()) {
                ADD_FAILURE() << "the chain leads to " << id << ", no row of the account";
                break;
            }
            const Row& row = found->second;
            EXPECT_EQ(row.previous, before) << "row " << id;
            EXPECT_GE(row.day, day) << "row " << id;
            EXPECT_EQ(row.entry.sortOrder, int64_t(chain.size())) << "row " << id;
            if (row.counts) balance = balance + row.entry.amount;
            EXPECT_EQ(row.entry.balance, balance) << "row " << id;
            chain.push_back(row.entry);
            before = id;
            day = row.day;
            id = row.next;
        }
        EXPECT_EQ(chain.size(), rows.size()) << "rows the chain does not reach";
        return chain;
    }

    // The descriptions along the chain, after its invariants were checked.
    std::vector<std::string> order(int64_t accountId) const {
        std::vector<std::string> names;
        for (const auto& entry : chain(accountId)) names.push_back(entry.description);
        return names;
    }
    std::vector<std::string> balances(int64_t accountId) const {
        std::vector<std::string> texts;
        for (const auto& entry : chain(accountId)) texts.push_back(entry.balance.toString());
        return texts;
    }

    // Rows of the table, counted on a connection of the test's own.
    int64_t count(const std::string& table, const std::string& where = "1") const {
        auto db = plainConnection();
        auto rows = db->selectSQL("SELECT COUNT(*) FROM " + table + " WHERE " + where);
        return rows && !rows->eof() ? rows->valueAt(1).toInt64() : -1;
    }

    std::shared_ptr<StorageController> controller = writer();
};

}  // namespace v33test
