// Covers: importing/legacy/v33/StorageControllerRepair.cpp.
//
// The check of a version-3.3 account's stored chain against damage written with plain SQL, as a table of damages,
// and the repair that rebuilds it.

#include <gtest/gtest.h>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

using Names = std::vector<std::string>;

struct Damage {
    const char* name;
    // Run on the document with ? bound to the id of the chain's second transaction ("b").
    const char* sql;
    bool passes;
    Names repairedOrder;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class V33Repair : public ::testing::TestWithParam<Damage> {};

TEST_P(V33Repair, ChecksAndRebuildsTheChain) {
    platform::ScopedNow now(Date(2024, 6, 15, 12, 0, 0));
    V33Document doc;
    auto checking = doc.account("Checking", "100");
    doc.enter(checking, Date(2024, 1, 1), "1", "a");
    auto b = doc.enter(checking, Date(2024, 1, 2), "2", "b");
    doc.enter(checking, Date(2024, 1, 2), "4", "c", /*confirmed=*/false);
    doc.enter(checking, Date(2024, 1, 3), "8", "d");
    ASSERT_TRUE(doc.plainConnection()->executeSQL(GetParam().sql, {b->id}));

    auto fresh = platform::make<StorageController>();
    fresh->initWithFile(doc.path(), LegacyDocument::ControllerBase::Access::ReadWrite);
    auto account = fresh->accountWithAccountID(checking->id);
    EXPECT_EQ(fresh->validateSortOrderForAccount(account), GetParam().passes);
    if (!GetParam().passes) {
        ASSERT_TRUE(fresh->repairAccountSortOrder(account));
        EXPECT_TRUE(fresh->validateSortOrderForAccount(account));
    }
    EXPECT_EQ(doc.order(checking->id), GetParam().repairedOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, V33Repair,
    ::testing::Values(
        Damage{"sound", "SELECT ?", true, {"a", "b", "c", "d"}},
        Damage{"a gap in the positions", "UPDATE trans_entry SET sort_order=sort_order+1 WHERE sort_order>=2 OR id=?",
               false, {"a", "b", "c", "d"}},
        Damage{"dated before its predecessor", "UPDATE trans_entry SET event_date='2023-12-31' WHERE id=?", false,
               {"b", "a", "c", "d"}},
        Damage{"a wrong balance", "UPDATE trans_entry SET balance=0 WHERE id=?", false, {"a", "b", "c", "d"}},
        Damage{"a first balance without the initial one",
               "UPDATE trans_entry SET balance=1 WHERE previous_id=0 AND ?>0", false, {"a", "b", "c", "d"}},
        Damage{"a link to nowhere", "UPDATE trans_entry SET previous_id=999 WHERE id=?", false,
               {"a", "b", "c", "d"}},
        Damage{"no date: it goes behind every earlier day", "UPDATE trans_entry SET event_date=NULL WHERE id=?",
               false, {"a", "c", "d", "b"}},
        Damage{"a date in no form", "UPDATE trans_entry SET event_date='soon' WHERE id=?", false,
               {"a", "c", "d", "b"}}));

TEST(V33RepairOnce, RunsOncePerDocumentAsTheSettingSays) {
    V33Document doc;
    auto checking = doc.account("Checking", "100");
    auto a = doc.enter(checking, Date(2024, 1, 1), "1", "a");
    doc.enter(checking, Date(2024, 1, 2), "2", "b");
    auto db = doc.plainConnection();
    ASSERT_TRUE(db->executeSQL("UPDATE trans_entry SET balance=0"));
    // A new document is marked as checked: nothing is read.
    EXPECT_TRUE(doc.controller->checkValidateIndexAndFix());
    EXPECT_EQ(doc.count("trans_entry", "balance=0"), 2);
    ASSERT_TRUE(db->executeSQL("DELETE FROM settings WHERE key='last_validate_index'"));
    EXPECT_TRUE(doc.controller->checkValidateIndexAndFix());
    EXPECT_EQ(doc.controller->GetOption("last_validate_index", ""), "1");
    // b, not held, was read from its damaged row; the rebuilt chain is written from the objects.
    EXPECT_EQ(a->balance, money("101"));
    EXPECT_EQ(doc.balances(checking->id), (Names{"101", "103"}));
}

}  // namespace
