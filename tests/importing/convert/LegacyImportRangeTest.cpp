// Covers: amounts and running balances beyond the range of amounts in the import of version-3 and version-3.3
// documents (importing/legacy/common/Values.cpp, importing/convert/LegacyImport.cpp, importing/convert/BulkWriter.cpp):
// documents written from SQL text in a temporary folder, the check and conversion threads, the commit, and the rows
// the store holds; today is 2014-03-20 throughout.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/importing/ImportingTestSupport.h"
#include "tests/importing/convert/LegacyImportDocuments.h"

using namespace ImportSupport;
using namespace importingtest;
using Texts = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

// How each version writes its rows (the 3.3 tables add columns among the version-3 ones).
struct DocumentVersion {
    const char* name;
    std::function<void(const fs::path&, const std::string&)> write;
    std::function<std::string(int, const std::string&, const std::string&)> account;
    std::function<std::string(int, int, const std::string&, const std::string&)> confirmedTransaction;
    std::function<std::string(int, int, const std::string&, const std::string&)> schedule;
};

const DocumentVersion kVersions[] = {
    {"version 3", writeVersion3Document,
     [](int id, const std::string& label, const std::string& balance) { return accountRow(id, label, balance); },
     [](int id, int account, const std::string& amount, const std::string& day) {
         return transactionRow(id, account, amount, day, 0, "Row " + std::to_string(id), day);
     },
     [](int id, int account, const std::string& amount, const std::string& day) {
         return scheduleRow(id, account, amount, day);
     }},
    {"version 3.3", writeVersion33Document,
     [](int id, const std::string& label, const std::string& balance) { return account33Row(id, label, balance); },
     [](int id, int account, const std::string& amount, const std::string& day) {
         return transaction33Row(id, account, amount, day, 0, "Row " + std::to_string(id), day);
     },
     [](int id, int account, const std::string& amount, const std::string& day) {
         return schedule33Row(id, account, amount, day);
     }},
};

class LegacyImportRanges : public ::testing::Test {
protected:
    LegacyImportRanges() { platform::MainLoop::install(); }

    // The whole run on a file, as the import assistant makes it: check, conversion, commit.
    std::shared_ptr<ImportSession> import(const fs::path& file) {
        return importingtest::importWhole(store.context, file);
    }

    // The document of the version with the rows, in a folder of its own.
    fs::path document(const DocumentVersion& version, const std::string& rows) {
        const fs::path folder = documents.path() / ("d" + std::to_string(++made));
        fs::create_directory(folder);
        version.write(folder / "Accounts.pwkd", rows);
        return folder / "Accounts.pwkd";
    }

    platform::ScopedNow today{platform::Date(2014, 3, 20, 10, 0, 0)};
    ImportStore store;
    testsupport::TempDir documents;
    int made = 0;
};

std::string listed(const std::string& table, int row, const std::string& text) {
    return "The document \"Accounts.pwkd\": table \"" + table + "\", row " + std::to_string(row) + ": " + text;
}

}  // namespace

// 1e16 (kept as INTEGER), 1e999 and -9e999 (infinite REALs) and a text "NaN": each listed by table and row and
// imported empty (0), never held at the range's end; the rows around them keep their amounts.
TEST_F(LegacyImportRanges, AmountsBeyondTheRangeAreListedAndImportedEmpty) {
    for (const DocumentVersion& version : kVersions) {
        SCOPED_TRACE(version.name);
        store.context->reset();
        const std::string rows = version.account(1, "Checking", "'1e999'") + version.account(2, "Savings", "50") +
                                 version.confirmedTransaction(7, 2, "1e16", "'2014-03-01'") +
                                 version.confirmedTransaction(8, 2, "-9e999", "'2014-03-02'") +
                                 version.confirmedTransaction(9, 2, "'NaN'", "'2014-03-03'") +
                                 version.confirmedTransaction(10, 2, "12.5", "'2014-03-04'") +
                                 version.schedule(3, 2, "-1e16", "'2030-01-01'");
        auto session = import(document(version, rows));
        EXPECT_FALSE(session->failed());
        EXPECT_EQ(session->errors,
                  (Texts{listed("account", 1, "Amount beyond the range of amounts: Inf."),
                         listed("schedule", 3, "Amount beyond the range of amounts: -10000000000000000."),
                         listed("trans_entry", 7, "Amount beyond the range of amounts: 10000000000000000."),
                         listed("trans_entry", 8, "Amount beyond the range of amounts: -Inf."),
                         listed("trans_entry", 9, "Amount in unexpected format: NaN.")}));
        EXPECT_EQ(store.rows("SELECT z_title, z_initialbalance FROM z_account ORDER BY z_title"),
                  (Texts{"Checking|0.0", "Savings|50.0"}));
        EXPECT_EQ(store.rows("SELECT t.z_amount, t.z_balance FROM z_transaction t JOIN z_account a ON "
                             "a.z_account_id = t.z_account_id WHERE a.z_title = 'Savings' ORDER BY t.z_sortorder"),
                  (Texts{"0.0|50.0", "0.0|50.0", "0.0|50.0", "12.5|62.5"}));
        EXPECT_EQ(store.rows("SELECT z_amount FROM z_scheduledtransaction"), Texts{"0.0"});
        for (const auto& account : store.controller->accounts()) store.context->deleteObject(account);
        store.context->save();
    }
}

// A running balance that leaves the range names the row that took it there, in the register's day order (not the
// row ids'), or the schedule whose posting did; nothing is imported and no value that was never stored is named.
TEST_F(LegacyImportRanges, ABalanceBeyondTheRangeNamesTheRowAndImportsNothing) {
    const std::string nineHundredTrillion = "900000000000000";
    for (const DocumentVersion& version : kVersions) {
        SCOPED_TRACE(version.name);
        struct Case {
            const char* name;
            std::string rows;
            std::string expected;
        };
        const Case cases[] = {
            {"two deposits",
             version.account(1, "Checking", "0") +
                 version.confirmedTransaction(7, 1, nineHundredTrillion, "'2014-03-02'") +
                 version.confirmedTransaction(8, 1, nineHundredTrillion, "'2014-03-01'"),
             listed("trans_entry", 7, "The running balance after this row is beyond the range of amounts.")},
            {"a withdrawal below the range",
             version.account(1, "Checking", "-" + nineHundredTrillion) +
                 version.confirmedTransaction(4, 1, "-" + nineHundredTrillion, "'2014-03-01'"),
             listed("trans_entry", 4, "The running balance after this row is beyond the range of amounts.")},
            {"a confirmed posting of a due schedule",
             version.account(1, "Checking", nineHundredTrillion) +
                 version.schedule(3, 1, "500000000000000", "'2014-03-15'") + "UPDATE schedule SET confirm = 1;",
             listed("schedule", 3,
                    "The running balance after a posting of this schedule is beyond the range of amounts.")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string storeBefore = store.bytes();
            auto session = import(document(version, c.rows));
            EXPECT_TRUE(session->failed());
            EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", c.expected}));
            EXPECT_EQ(store.bytes(), storeBefore);
        }
    }
}
