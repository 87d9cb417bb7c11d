// Covers: importing/legacy/v33/StorageControllerAccounts.cpp.
//
// Writing and deleting version-3.3 accounts: the initial balance running down the chain, a deletion that takes
// everything of the account or nothing, and the remote-entry ids.

#include <gtest/gtest.h>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

using Names = std::vector<std::string>;

// Each test gets its own new document holding one account, Checking, with an initial balance of
// 100. The first test shows that this account is already stored by the time the fixture is built.
class V33AccountWrites : public ::testing::Test {
protected:
    V33Document doc;
    std::shared_ptr<Account> checking = doc.account("Checking", "100");
};

// The new account has an id, a creation time and an equal modification time, and the controller's
// cache hands back the very object the test holds.
TEST_F(V33AccountWrites, ANewAccountIsStoredAndCached) {
    EXPECT_GT(checking->id, 0);
    EXPECT_TRUE(checking->dateCreated);
    EXPECT_EQ(checking->dateCreated, checking->dateModified);
    EXPECT_EQ(doc.controller->accountWithAccountID(checking->id), checking);
    // A second controller reads only what reached the file and nothing of the first controller's
    // cache. It finds the label, the balance, and noCategory() as the root, because none was
    // given.
    auto fresh = platform::make<StorageController>();
    fresh->initWithFile(doc.path());
    auto stored = fresh->accountWithAccountID(checking->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->label, "Checking");
    EXPECT_EQ(stored->initialBalance, money("100"));
    EXPECT_EQ(stored->rootCategory, fresh->noCategory());
}

// The category loaded as the root must be written back by its id when another field changes. An
// account stored without a root keeps 0 in the column.
TEST_F(V33AccountWrites, TheRootCategoryIsWrittenBackAsLoaded) {
    auto rooted = platform::make<Account>();
    rooted->label = "Rooted";
    rooted->rootCategory = doc.controller->defaultRootCategory();
    ASSERT_TRUE(rooted->rootCategory);
    doc.controller->UpdateAccount(rooted);
    auto fresh = platform::make<StorageController>();
    // ReadWrite, because this second controller writes the rename.
    fresh->initWithFile(doc.path(), LegacyDocument::ControllerBase::Access::ReadWrite);
    auto loaded = fresh->accountWithAccountID(rooted->id);
    ASSERT_TRUE(loaded && loaded->rootCategory);
    EXPECT_EQ(loaded->rootCategory->label, "Default");
    loaded->label = "Renamed";
    fresh->UpdateAccount(loaded);
    // The rename rewrites the row, and root_category still holds the id of the category the first
    // controller gave.
    EXPECT_EQ(doc.count("account", "label='Renamed' AND root_category=" + rooted->rootCategory->id_to_s()), 1);
    // Checking was stored with no root category, so its row keeps root_category 0 through the
    // other account's writes.
    EXPECT_EQ(doc.count("account", "label='Checking' AND root_category=0"), 1);
}

// The balances are 100+10=110, then 110 again because the unconfirmed 5 adds nothing, then
// 110+20=130. A new initial balance of 1000 moves every entry by the same 900.
TEST_F(V33AccountWrites, AChangedInitialBalanceRunsDownTheChain) {
    doc.enter(checking, Date(2024, 1, 1), "10", "a");
    doc.enter(checking, Date(2024, 1, 2), "5", "unconfirmed", /*confirmed=*/false);
    doc.enter(checking, Date(2024, 1, 3), "20", "b");
    EXPECT_EQ(doc.balances(checking->id), (Names{"110", "110", "130"}));
    checking->initialBalance = money("1000");
    doc.controller->UpdateAccount(checking);
    EXPECT_EQ(doc.balances(checking->id), (Names{"1010", "1010", "1030"}));
    // A rename alone rewrites the row with init_balance 1000 and must leave the balances where
    // they are.
    checking->label = "Main";
    doc.controller->UpdateAccount(checking);
    EXPECT_EQ(doc.count("account", "label='Main' AND init_balance=1000"), 1);
    EXPECT_EQ(doc.balances(checking->id), (Names{"1010", "1010", "1030"}));
}

// Once the row is deleted under the controller, writing the held account throws instead of
// inserting it again. A new account with nothing set is refused the same way, and the table stays
// empty.
TEST_F(V33AccountWrites, AnAccountWhoseRowIsGoneCannotBeWritten) {
    ASSERT_TRUE(doc.plainConnection()->executeSQL("DELETE FROM account"));
    checking->label = "gone";
    EXPECT_THROW(doc.controller->UpdateAccount(checking), platform::NilObjectException);
    auto nameless = platform::make<Account>();
    EXPECT_THROW(doc.controller->UpdateAccount(nameless), platform::NilObjectException);
    EXPECT_EQ(doc.count("account"), 0);
}

// Checking has three entries, and Savings has one plus a schedule that transfers into Checking.
// Deleting Checking takes its entries, its own schedule and its meta row. It keeps the schedule of
// Savings, with transfer_account_id set to 0.
TEST_F(V33AccountWrites, DeletingAnAccountTakesItsRowsAndReleasesTransfersIntoIt) {
    auto savings = doc.account("Savings");
    for (int day = 1; day <= 3; ++day) doc.enter(checking, Date(2024, 1, day), "1", "c");
    doc.enter(savings, Date(2024, 1, 1), "1", "s");
    auto inbound = platform::make<ScheduledTransaction>();
    inbound->account = savings;
    inbound->transferAccount = checking;
    inbound->mode = ScheduledTransaction::kTransferMode;
    inbound->category = doc.controller->noCategory();
    doc.controller->UpdateScheduledTransaction(inbound);
    auto own = platform::make<ScheduledTransaction>();
    own->account = checking;
    own->category = doc.controller->noCategory();
    doc.controller->UpdateScheduledTransaction(own);
    // A meta row for Checking, so that account_meta can be shown empty after the deletion.
    ASSERT_TRUE(doc.controller->setObjectMetaProperty("account", checking->id, "print_last_used_title",
                                                      std::string("t"), 0));

    ASSERT_TRUE(doc.controller->DeleteAccount(checking));
    EXPECT_EQ(doc.count("account"), 1);
    EXPECT_EQ(doc.count("trans_entry"), 1);
    EXPECT_EQ(doc.count("schedule"), 1);
    EXPECT_EQ(doc.count("schedule", "transfer_account_id=0"), 1);
    EXPECT_EQ(doc.count("account_meta"), 0);
    // The schedule object the test holds is released too, not only its row.
    EXPECT_EQ(inbound->transferAccount, nullptr);
    EXPECT_EQ(doc.order(savings->id), (Names{"s"}));
    // An account that was never stored yields false rather than an exception.
    EXPECT_FALSE(doc.controller->DeleteAccount(platform::make<Account>()));
}

// The deletion fails part way through, and everything stays as it was: the account row, all three
// entries, and the balances 101, 102, 103 read from the chain.
TEST_F(V33AccountWrites, ADeletionThatFailsHalfWayDeletesNothing) {
    for (int day = 1; day <= 3; ++day) doc.enter(checking, Date(2024, 1, day), "1", "c");
    // The last transactions go first; the first one can no longer be written once its neighbour is gone.
    auto first = doc.controller->firstTransactionInAccount(checking);
    ASSERT_TRUE(first);
    // Only the held object loses its category; the row still has one.
    first->category = nullptr;
    EXPECT_FALSE(doc.controller->DeleteAccount(checking));
    EXPECT_EQ(doc.count("account"), 1);
    EXPECT_EQ(doc.count("trans_entry"), 3);
    EXPECT_EQ(doc.balances(checking->id), (Names{"101", "102", "103"}));
}

// The clearing reaches every row of the account, including one the controller never loaded, and
// the held object of that account. It leaves another account's row and object alone, so exactly
// one non-empty sync_id remains.
TEST_F(V33AccountWrites, RemoteIdsAreClearedInTheRowsAndTheHeldTransactions) {
    auto held = doc.enter(checking, Date(2024, 1, 1), "1", "held");
    held->syncid = "remote-1";
    doc.controller->UpdateTransaction(held);
    auto other = doc.account("Other");
    auto elsewhere = doc.enter(other, Date(2024, 1, 1), "1", "elsewhere");
    elsewhere->syncid = "remote-2";
    doc.controller->UpdateTransaction(elsewhere);
    // This row is inserted behind the controller's back with no links (next_id and previous_id 0),
    // so only its account_id ties it to Checking.
    ASSERT_TRUE(doc.plainConnection()->executeSQL(
        "INSERT INTO trans_entry (account_id, sync_id, event_date, next_id, previous_id) VALUES (?, 'remote-3', "
        "'2023-01-01', 0, 0)",
        {checking->id}));
    doc.controller->removeRemoteIdFromTransactionsForAccount(checking);
    EXPECT_EQ(held->syncid, "");
    EXPECT_EQ(elsewhere->syncid, "remote-2");
    EXPECT_EQ(doc.count("trans_entry", "sync_id<>''"), 1);
}

// With b's next_id pointing back to a, the chain has no last row, and the deletion must still
// remove every entry, split and account row.
TEST_F(V33AccountWrites, DeletingAnAccountWhoseChainNeverEndsLeavesNoneOfItsRows) {
    auto a = doc.enter(checking, Date(2024, 1, 1), "1", "a");
    auto b = doc.enter(checking, Date(2024, 1, 2), "2", "b");
    auto split = platform::make<FileFormatV33::SplitInfo>();
    split->category = doc.controller->noCategory();
    b->addSplit(split);
    // b leads back to a: no row is the last one.
    ASSERT_TRUE(doc.plainConnection()->executeSQL("UPDATE trans_entry SET next_id=? WHERE id=?", {a->id, b->id}));
    auto fresh = platform::make<StorageController>();
    // A fresh controller reads the broken links from the file instead of the first controller's
    // held objects.
    fresh->initWithFile(doc.path(), LegacyDocument::ControllerBase::Access::ReadWrite);
    ASSERT_TRUE(fresh->DeleteAccount(fresh->accountWithAccountID(checking->id)));
    EXPECT_EQ(doc.count("trans_entry"), 0);
    EXPECT_EQ(doc.count("split"), 0);
    EXPECT_EQ(doc.count("account"), 0);
}

}  // namespace
