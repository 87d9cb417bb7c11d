// Covers: importing/legacy/v33/StorageControllerChain.cpp, importing/legacy/common/WriteScope.cpp.
//
// The chain of a version-3.3 document's account through the controller's writes: insert, re-date, amount change,
// void, delete and a move to another account, with the stored chain's invariants checked after every step on a
// connection of the test's own.

#include <gtest/gtest.h>

#include <functional>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

using Names = std::vector<std::string>;

// Each test starts from a new document with Checking at an initial balance of 100. Order and
// balances are read from the stored rows.
class V33Chain : public ::testing::Test {
protected:
    V33Document doc;
    std::shared_ptr<Account> checking = doc.account("Checking", "100");
};

// Rows are kept in date order, and on the same day the earlier entry stays first. This gives T2,
// T1, T3 with balances 100-20=80, then 80+50=130, then 130 again because T3 is unconfirmed.
TEST_F(V33Chain, KeepsDateOrderBalancesAndPositionsThroughEveryWrite) {
    auto t1 = doc.enter(checking, Date(2024, 1, 10), "50", "T1");
    auto t2 = doc.enter(checking, Date(2024, 1, 5), "-20", "T2");
    auto t3 = doc.enter(checking, Date(2024, 1, 10), "-5", "T3", /*confirmed=*/false);
    EXPECT_EQ(doc.order(checking->id), (Names{"T2", "T1", "T3"}));
    EXPECT_EQ(doc.balances(checking->id), (Names{"80", "130", "130"}));

    struct Step {
        const char* what;
        std::function<void()> change;
        Names order;
        Names balances;
    };
    // The steps build on each other. For example, confirming T3 at 100 adds its -5 to every later
    // balance (95, 65, 115). Voiding T1 then leaves it carrying 65. Un-voiding T1 and moving it to
    // T2's day puts it behind T2.
    const Step steps[] = {
        {"T3 re-dated before everything", [&] { t3->eventDate = Date(2024, 1, 1); doc.controller->UpdateTransaction(t3); },
         {"T3", "T2", "T1"}, {"100", "80", "130"}},
        {"T2's amount changed in place", [&] { t2->amount = money("-30"); doc.controller->UpdateTransaction(t2); },
         {"T3", "T2", "T1"}, {"100", "70", "120"}},
        {"T3 confirmed", [&] { t3->confirmDate = Date(2024, 1, 2); doc.controller->UpdateTransaction(t3); },
         {"T3", "T2", "T1"}, {"95", "65", "115"}},
        {"T1 voided", [&] { t1->voidDate = Date(2024, 1, 11); doc.controller->UpdateTransaction(t1); },
         {"T3", "T2", "T1"}, {"95", "65", "65"}},
        {"T1 re-dated to T2's day goes behind it", [&] { t1->voidDate.reset(); t1->eventDate = Date(2024, 1, 5);
                                                          doc.controller->UpdateTransaction(t1); },
         {"T3", "T2", "T1"}, {"95", "65", "115"}},
        {"T3 re-dated to the end", [&] { t3->eventDate = Date(2024, 2, 1); doc.controller->UpdateTransaction(t3); },
         {"T2", "T1", "T3"}, {"70", "120", "115"}},
        {"a memo alone rewrites the row", [&] { t2->memo = "note"; doc.controller->UpdateTransaction(t2); },
         {"T2", "T1", "T3"}, {"70", "120", "115"}},
        {"the middle one deleted", [&] { EXPECT_TRUE(doc.controller->DeleteTransaction(t1)); },
         {"T2", "T3"}, {"70", "65"}},
        {"the first one deleted", [&] { EXPECT_TRUE(doc.controller->DeleteTransaction(t2)); }, {"T3"}, {"95"}},
        {"the only one deleted", [&] { EXPECT_TRUE(doc.controller->DeleteTransaction(t3)); }, {}, {}},
    };
    // The scoped trace names the step on any failure, since all of them share one chain.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(doc.order(checking->id), step.order);
        EXPECT_EQ(doc.balances(checking->id), step.balances);
    }
    // After the last deletion no row of the account remains.
    EXPECT_EQ(doc.count("trans_entry"), 0);
}

// T3 moved to 1 January carries 100 while unconfirmed. Deleting T2 makes T1 follow directly:
// 100+50=150.
TEST_F(V33Chain, DeletingTheMiddleOneRunsTheBalancesOn) {
    auto t1 = doc.enter(checking, Date(2024, 1, 10), "50", "T1");
    auto t2 = doc.enter(checking, Date(2024, 1, 5), "-20", "T2");
    auto t3 = doc.enter(checking, Date(2024, 1, 10), "-5", "T3", false);
    t3->eventDate = Date(2024, 1, 1);
    doc.controller->UpdateTransaction(t3);
    ASSERT_TRUE(doc.controller->DeleteTransaction(t2));
    EXPECT_EQ(doc.order(checking->id), (Names{"T3", "T1"}));
    EXPECT_EQ(doc.balances(checking->id), (Names{"100", "150"}));
}

// In Savings, b's date of 2 March puts it between x and y, giving 1000+1 = 1001, then +20 = 1021,
// then +2 = 1023. Checking closes the gap: 110, then 110+40=150.
TEST_F(V33Chain, ATransactionMovedToAnotherAccountLeavesOneChainAndJoinsTheOther) {
    auto savings = doc.account("Savings", "1000");
    auto a = doc.enter(checking, Date(2024, 3, 1), "10", "a");
    auto b = doc.enter(checking, Date(2024, 3, 2), "20", "b");
    auto c = doc.enter(checking, Date(2024, 3, 3), "40", "c");
    doc.enter(savings, Date(2024, 3, 1), "1", "x");
    doc.enter(savings, Date(2024, 3, 5), "2", "y");

    // Only the account changes: no date, link or amount differs.
    b->account = savings;
    doc.controller->UpdateTransaction(b);
    EXPECT_EQ(doc.order(checking->id), (Names{"a", "c"}));
    EXPECT_EQ(doc.balances(checking->id), (Names{"110", "150"}));
    EXPECT_EQ(doc.order(savings->id), (Names{"x", "b", "y"}));
    EXPECT_EQ(doc.balances(savings->id), (Names{"1001", "1021", "1023"}));

    // And back, re-dated before everything.
    b->account = checking;
    b->eventDate = Date(2024, 2, 1);
    doc.controller->UpdateTransaction(b);
    EXPECT_EQ(doc.order(checking->id), (Names{"b", "a", "c"}));
    EXPECT_EQ(doc.balances(checking->id), (Names{"120", "130", "170"}));
    EXPECT_EQ(doc.order(savings->id), (Names{"x", "y"}));
    EXPECT_EQ(doc.balances(savings->id), (Names{"1001", "1003"}));
    (void)a, (void)c;
}

// A new entry goes after every entry already on its day, while an earlier date goes before them
// all.
TEST_F(V33Chain, NewTransactionsOfOneDayGoBehindThoseAlreadyThere) {
    for (const char* name : {"first", "second", "third"}) doc.enter(checking, Date(2024, 5, 1), "1", name);
    doc.enter(checking, Date(2024, 4, 30), "1", "earlier");
    doc.enter(checking, Date(2024, 5, 1), "1", "fourth");
    EXPECT_EQ(doc.order(checking->id), (Names{"earlier", "first", "second", "third", "fourth"}));
}

// The new c lands after b, so only b's row needs its links rewritten. If a's row were touched, the
// held memo would reach the file.
TEST_F(V33Chain, AppendingRewritesOnlyTheFormerLastRow) {
    auto a = doc.enter(checking, Date(2024, 1, 1), "1", "a");
    auto b = doc.enter(checking, Date(2024, 1, 2), "2", "b");
    // Held, not written: a rewrite of a's row would store it.
    a->memo = "unsaved";
    doc.enter(checking, Date(2024, 1, 2), "4", "c");
    EXPECT_EQ(doc.order(checking->id), (Names{"a", "b", "c"}));
    EXPECT_EQ(doc.count("trans_entry", "memo='unsaved'"), 0);
    (void)b;
}

// The object passed in becomes the loaded object itself: it gets an id, the cache returns the same
// pointer, and its storage is this controller.
TEST_F(V33Chain, TheWritesOfOneTransactionAreTheLoaderObjects) {
    auto t = doc.enter(checking, Date(2024, 1, 1), "5", "t");
    EXPECT_GT(t->id, 0);
    EXPECT_EQ(doc.controller->transactionWithTransactionID(t->id), t);
    EXPECT_EQ(t->storage(), doc.controller);
}

// The write throws OutOfBoundsException before any insert. The document stays empty, and the
// transaction keeps id -1.
TEST_F(V33Chain, ATransactionOfAnotherDocumentIsRefusedBeforeAnythingIsWritten) {
    V33Document other;
    auto t = other.transaction(checking, Date(2024, 1, 1), "5", "foreign");
    t->setStorage(other.controller);
    EXPECT_THROW(doc.controller->UpdateTransaction(t), platform::OutOfBoundsException);
    EXPECT_EQ(doc.count("trans_entry"), 0);
    EXPECT_EQ(t->id, -1);
}

// After the failed insert, c has no id, and the stored order and balances are unchanged.
TEST_F(V33Chain, AFailedWriteLeavesTheDocumentAndTheCacheAsTheyWere) {
    auto a = doc.enter(checking, Date(2024, 1, 1), "10", "a");
    auto b = doc.enter(checking, Date(2024, 1, 3), "20", "b");
    // A row cannot be written without its category: the new transaction is inserted before it, then linking it
    // to a fails.
    a->category = nullptr;
    auto c = doc.transaction(checking, Date(2024, 1, 2), "40", "c");
    EXPECT_THROW(doc.controller->UpdateTransaction(c), platform::NilObjectException);
    EXPECT_EQ(c->id, -1);
    EXPECT_EQ(doc.order(checking->id), (Names{"a", "b"}));
    EXPECT_EQ(doc.balances(checking->id), (Names{"110", "130"}));
    // What the write reached is read again from its row, with the links the document kept.
    auto reloaded = doc.controller->transactionWithTransactionID(a->id);
    // The held objects the write touched are no longer in the cache, so the next lookup builds new
    // ones from their rows. The rebuilt a has its stored category, and the rebuilt b still points
    // back to a.
    EXPECT_NE(reloaded, a);
    EXPECT_TRUE(reloaded->category);
    auto reloadedB = doc.controller->transactionWithTransactionID(b->id);
    EXPECT_NE(reloadedB, b);
    EXPECT_EQ(reloadedB->_previousTransactionId(), a->id);
    // With a category, the same held c now goes in between, because its date is 2 January.
    c->category = doc.controller->noCategory();
    doc.controller->UpdateTransaction(c);
    EXPECT_EQ(doc.order(checking->id), (Names{"a", "c", "b"}));
}

// The write uses the connection and open transaction the caller passed in. The test's own
// connection sees no row until the caller commits.
TEST_F(V33Chain, AWriteOnTheCallersConnectionIsTheCallersToCommit) {
    auto own = doc.controller->databaseReference();
    ASSERT_TRUE(own);
    ASSERT_TRUE(own->beginTransaction());
    auto t = doc.transaction(checking, Date(2024, 1, 1), "5", "pending");
    doc.controller->UpdateTransaction(t, own);
    EXPECT_EQ(doc.count("trans_entry"), 0);
    ASSERT_TRUE(own->commitTransaction());
    EXPECT_EQ(doc.order(checking->id), (Names{"pending"}));
}

// Deleting one side sets transfer_id to 0 on the other side's row and leaves that side in its
// chain. A transaction that was never stored yields false.
TEST_F(V33Chain, DeletingOneSideOfATransferReleasesTheOther) {
    auto savings = doc.account("Savings");
    auto out = doc.enter(checking, Date(2024, 1, 1), "-50", "out");
    auto in = doc.enter(savings, Date(2024, 1, 1), "50", "in");
    out->setTransferId(in->id);
    in->setTransferId(out->id);
    doc.controller->UpdateTransaction(out);
    doc.controller->UpdateTransaction(in);
    ASSERT_TRUE(doc.controller->DeleteTransaction(out));
    EXPECT_EQ(doc.count("trans_entry", "transfer_id<>0"), 0);
    EXPECT_EQ(doc.order(savings->id), (Names{"in"}));
    EXPECT_FALSE(doc.controller->DeleteTransaction(doc.transaction(checking, Date(2024, 1, 1), "1", "never stored")));
}

// The broken links are read by a fresh controller, and the recalculation from a must come to an
// end. With no last row, the current balance read is the initial 100.
TEST_F(V33Chain, ALoopInTheStoredLinksEndsTheWalks) {
    auto a = doc.enter(checking, Date(2024, 1, 1), "1", "a");
    auto b = doc.enter(checking, Date(2024, 1, 2), "2", "b");
    auto c = doc.enter(checking, Date(2024, 1, 3), "4", "c");
    // c leads back to a; nothing is the last any more.
    auto db = doc.plainConnection();
    ASSERT_TRUE(db->executeSQL("UPDATE trans_entry SET next_id=? WHERE id=?", {a->id, c->id}));
    auto fresh = platform::make<StorageController>();
    fresh->initWithFile(doc.path(), LegacyDocument::ControllerBase::Access::ReadWrite);
    auto account = fresh->accountWithAccountID(checking->id);
    auto first = fresh->transactionWithTransactionID(a->id);
    fresh->recalculateBalanceAndSortFromTransaction(first);
    EXPECT_EQ(fresh->accountBalance(account, StorageController::CurrentBalance), money("100"));
    (void)b;
}

}  // namespace

namespace {

// Splits added to an unstored transaction wait in memory and are written only with it. Afterwards
// none wait, each stored split points to the same transaction object, and deleting the transaction
// removes their rows.
TEST_F(V33Chain, SplitsWaitingInANewTransactionAreStoredWithItAndDeletedWithIt) {
    auto t = doc.transaction(checking, Date(2024, 1, 1), "30", "shopping");
    for (const char* part : {"food", "Drinks"}) {
        auto split = platform::make<FileFormatV33::SplitInfo>();
        split->amount = money("15");
        split->description = part;
        split->category = doc.controller->noCategory();
        t->addSplit(split);
    }
    EXPECT_EQ(doc.count("split"), 0);
    doc.controller->UpdateTransaction(t);
    EXPECT_EQ(doc.count("split", "transaction_id=" + t->id_to_s()), 2);
    EXPECT_TRUE(t->splits(/*unsavedOnly=*/true).empty());
    Names parts;
    for (const auto& split : doc.controller->splitInfoForTransaction(t)) {
        EXPECT_EQ(split->transaction, t);
        parts.push_back(split->description);
    }
    // They come back as Drinks then food, not in the order they were added.
    EXPECT_EQ(parts, (Names{"Drinks", "food"}));
    ASSERT_TRUE(doc.controller->DeleteTransaction(t));
    EXPECT_EQ(doc.count("split"), 0);
}

// The trigger aborts the insert of the second split, and the whole write is undone. There is no
// entry or split row, every id is still -1, and the same split objects wait in their original
// order for a retry.
TEST_F(V33Chain, ARolledBackEntryKeepsItsWaitingSplitsForTheNextAttempt) {
    auto t = doc.transaction(checking, Date(2024, 1, 1), "30", "shopping");
    std::vector<std::shared_ptr<FileFormatV33::SplitInfo>> parts;
    for (const char* part : {"food", "refused"}) {
        auto split = platform::make<FileFormatV33::SplitInfo>();
        split->amount = money("15");
        split->description = part;
        split->category = doc.controller->noCategory();
        t->addSplit(split);
        parts.push_back(split);
    }
    doc.plainConnection()->executeSQL(
        "CREATE TRIGGER refuse_split BEFORE INSERT ON split WHEN NEW.description = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // An abort raised by SQLite reaches the caller as NilObjectException.
    EXPECT_THROW(doc.controller->UpdateTransaction(t), platform::NilObjectException);
    EXPECT_EQ(doc.count("trans_entry"), 0);
    EXPECT_EQ(doc.count("split"), 0);
    EXPECT_EQ(t->id, -1);
    for (const auto& split : parts) EXPECT_EQ(split->id, -1) << split->description;
    EXPECT_EQ(t->splits(/*unsavedOnly=*/true), parts);

    doc.plainConnection()->executeSQL("DROP TRIGGER refuse_split");
    // Once the trigger is gone, the same objects are stored in full, and nothing is left waiting.
    doc.controller->UpdateTransaction(t);
    EXPECT_EQ(doc.order(checking->id), (Names{"shopping"}));
    EXPECT_EQ(doc.count("split", "transaction_id=" + t->id_to_s()), 2);
    EXPECT_TRUE(t->splits(/*unsavedOnly=*/true).empty());
}

// A split waiting again holds its transaction weakly: an entry given up after a failed store is released.
TEST_F(V33Chain, ARolledBackEntryThatIsGivenUpIsReleasedWithItsSplits) {
    auto t = doc.transaction(checking, Date(2024, 1, 1), "30", "shopping");
    auto split = platform::make<FileFormatV33::SplitInfo>();
    split->amount = money("30");
    split->category = doc.controller->noCategory();
    t->addSplit(split);
    doc.plainConnection()->executeSQL(
        "CREATE TRIGGER refuse_split BEFORE INSERT ON split BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(doc.controller->UpdateTransaction(t), platform::NilObjectException);
    ASSERT_EQ(split->transaction, t);

    // t is the last strong owner. If the waiting split kept the transaction alive, released would
    // not expire.
    std::weak_ptr<FileFormatV33::Transaction> released = t;
    t.reset();
    EXPECT_TRUE(released.expired());
    EXPECT_FALSE(split->transaction);
}

}  // namespace
