#pragma once

// The write side of an older document in the tests: a controller that writes, new records, and the chain's rules
// checked on the document's own rows (read on a connection of the test's), independent of the code under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Sqlite.h"
#include "tests/importing/legacy/LegacyDocuments.h"

namespace legacytest {

inline std::shared_ptr<FileFormatV3::StorageController> writer(const std::filesystem::path& file) {
    return reader(file, LegacyDocument::ControllerBase::Access::ReadWrite);
}

inline platform::Date day(const std::string& text) { return *platform::Date::fromSQL(text); }

// A new transaction of the account: confirmed on its day unless told otherwise.
inline std::shared_ptr<FileFormatV3::Transaction> newTransaction(const std::shared_ptr<FileFormatV3::Account>& account,
                                                                 const std::string& description,
                                                                 const std::string& date, const std::string& amount,
                                                                 bool confirmed = true) {
    auto transaction = platform::make<FileFormatV3::Transaction>();
    transaction->account = account;
    transaction->description = description;
    transaction->eventDate = day(date);
    transaction->amount = *platform::Currency::parse(amount);
    if (confirmed) transaction->confirmDate = day(date);
    return transaction;
}

// Rows of a query on the document, each row's columns joined by "|".
inline std::vector<std::string> rowsOf(const std::filesystem::path& file, const std::string& sql) {
    auto database = platform::make<platform::Database>(file);
    EXPECT_TRUE(database->connectReadOnly());
    std::vector<std::string> rows;
    auto records = database->selectSQL(sql);
    EXPECT_TRUE(records) << database->errorMessage() << "\n" << sql;
    if (!records) return rows;
    for (; !records->eof(); records->moveNext()) {
        std::string row;
        for (int column = 1; column <= records->columnCount(); ++column) {
            if (column > 1) row += "|";
            row += records->valueAt(column).toText();
        }
        rows.push_back(row);
    }
    return rows;
}

// The account's chain as the document holds it: the descriptions in link order, "" for no rows. Every rule of
// the chain is checked on the way (one first and one last row, links both ways reaching every row, days never
// falling, positions 0, 1, 2 ..., running balances from the initial balance over the counting rows), each
// breach a test failure.
inline std::string chainOf(const std::filesystem::path& file, int64_t accountId) {
    struct Row {
        int64_t previous, next, position;
        std::string day, description;
        platform::Currency amount, balance;
        bool counts;
    };
    auto database = platform::make<platform::Database>(file);
    EXPECT_TRUE(database->connectReadOnly());
    auto initialRows =
        database->selectSQL("SELECT init_balance FROM account WHERE id=?", {platform::Variant(accountId)});
    platform::Currency running =
        initialRows && !initialRows->eof() ? initialRows->valueAt(1).toCurrency() : platform::Currency();
    auto records = database->selectSQL(
        "SELECT id, previous_id, next_id, sort_order, substr(event_date, 1, 10), description, amount, balance, "
        "ifnull(confirm_date, '') <> '' AND ifnull(void_date, '') = '' FROM trans_entry WHERE account_id=?",
        {platform::Variant(accountId)});
    std::map<int64_t, Row> rows;
    std::vector<int64_t> firsts;
    for (; records && !records->eof(); records->moveNext()) {
        const int64_t id = records->valueAt(1).toInt64();
        rows[id] =
            Row{records->valueAt(2).toInt64(),    records->valueAt(3).toInt64(),  records->valueAt(4).toInt64(),
                records->valueAt(5).toText(),     records->valueAt(6).toText(),   records->valueAt(7).toCurrency(),
                records->valueAt(8).toCurrency(), records->valueAt(9).toBoolean()};
        if (rows[id].previous == 0) firsts.push_back(id);
    }
    if (rows.empty()) return "";
    EXPECT_EQ(firsts.size(), 1u) << "account " << accountId << " has " << firsts.size() << " first rows";
    if (firsts.empty()) return "(no first row)";
    std::string order;
    std::set<int64_t> met;
    int64_t previous = 0;
    std::string lastDay;
    for (int64_t id = firsts.front(); id != 0;) {
        auto found = rows.find(id);
        if (found == rows.end() || !met.insert(id).second) {
            ADD_FAILURE() << "account " << accountId << ": the link to " << id << " leads nowhere or back";
            break;
        }
        const Row& row = found->second;
        EXPECT_EQ(row.previous, previous) << "row " << id << " does not link back";
        EXPECT_EQ(row.position, static_cast<int64_t>(met.size()) - 1) << "row " << id << " position";
        EXPECT_LE(lastDay, row.day) << "row " << id << " comes before its predecessor's day";
        if (row.counts) running += row.amount;
        EXPECT_EQ(row.balance, running) << "row " << id << " balance";
        order += (order.empty() ? "" : " ") + row.description;
        lastDay = row.day;
        previous = id;
        id = row.next;
    }
    EXPECT_EQ(met.size(), rows.size()) << "account " << accountId << ": rows outside the chain";
    return order;
}

}  // namespace legacytest
