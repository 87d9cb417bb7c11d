// Covers: importing/legacy/common/TransactionChain.cpp, importing/legacy/v3/StorageControllerChain.cpp,
// importing/legacy/v3/TransactionLinks.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Exceptions.h"
#include "tests/importing/legacy/LegacyWrites.h"

using namespace legacytest;
using FileFormatV3::Account;
using FileFormatV3::StorageController;
using FileFormatV3::Transaction;
using platform::Currency;

namespace {

// Both accounts are inserted first in every document; their opening balances start the stored
// balances, so A at 20 in Checking is stored with 120.
const char* const kTwoAccounts =
    "INSERT INTO account (id, label, init_balance, sort_order) VALUES (1, 'Checking', 100, 0), (2, 'Savings', 10, 1);";

// A document with Checking (opening balance 100) and Savings (10), written through one controller that holds
// its accounts and the transactions a test names, so every load hands out these very objects.
class LegacyChain : public ::testing::Test {
public:
    // Must run before the other helpers. It builds the document from the two accounts plus any
    // extra rows, opens a writer controller over it and takes both accounts from that controller,
    // so transactions built on checking or savings belong to it. The name lets one test open
    // several documents in the same directory.
    void open(const std::string& rows = {}, const std::string& name = "Accounts.pwkd") {
        file = v3Document(dir, std::string(kTwoAccounts) + rows, name);
        controller = writer(file);
        checking = controller->accountWithAccountID(1);
        savings = controller->accountWithAccountID(2);
        // Stops the test if either account is missing, since every helper below uses them.
        ASSERT_TRUE(checking && savings);
    }

    void insert(const std::string& name, const std::string& date, const std::string& amount, bool confirmed = true,
                std::shared_ptr<Account> account = nullptr) {
        // Kept in named so later steps change this same object and hand it back; with no account
        // given, the transaction goes to Checking.
        named[name] = newTransaction(account ? account : checking, name, date, amount, confirmed);
        // UpdateTransaction both inserts a new transaction and rewrites a stored one; here it
        // inserts.
        controller->UpdateTransaction(named[name]);
    }

    // Both chains as the document holds them (their rules checked on the rows), and the controller's own check.
    void expectChains(const std::string& inChecking, const std::string& inSavings, const std::string& step) {
        SCOPED_TRACE(step);
        // chainOf gives the descriptions in link order separated by spaces, and an empty string
        // for an account with no rows.
        EXPECT_EQ(chainOf(file, 1), inChecking);
        EXPECT_EQ(chainOf(file, 2), inSavings);
        // The controller's own check must agree after every step, so a chain that reads right but
        // holds wrong balances or positions still fails.
        EXPECT_TRUE(controller->validateSortOrderForAccount(checking));
        EXPECT_TRUE(controller->validateSortOrderForAccount(savings));
    }

    testsupport::TempDir dir;
    std::filesystem::path file;
    std::shared_ptr<StorageController> controller;
    std::shared_ptr<Account> checking;
    std::shared_ptr<Account> savings;
    // Transactions by the name also used as their description, so steps reach the very objects the
    // controller holds.
    std::map<std::string, std::shared_ptr<Transaction>> named;
};

}  // namespace

TEST_F(LegacyChain, EveryKindOfChangeKeepsBothChains) {
    open();
    struct Step {
        const char* what;
        std::function<void(LegacyChain&)> change;
        const char* checkingChain;
        const char* savingsChain;
    };
    // Each step starts from the previous step's result, so their order matters; the two strings
    // are the chains expected after that step.
    const std::vector<Step> steps = {
        {"the first transaction", [](LegacyChain& t) { t.insert("A", "2014-01-10", "20"); }, "A", ""},
        {"after every other", [](LegacyChain& t) { t.insert("D", "2014-02-01", "-7"); }, "A D", ""},
        {"before every other", [](LegacyChain& t) { t.insert("B", "2014-01-05", "-5"); }, "B A D", ""},
        {"on a day already there", [](LegacyChain& t) { t.insert("C", "2014-01-10", "1"); }, "B A C D", ""},
        {"unconfirmed", [](LegacyChain& t) { t.insert("U", "2014-01-07", "1000", /*confirmed=*/false); }, "B U A C D",
         ""},
        {"confirmed",
         [](LegacyChain& t) {
             // A new confirm date leaves the day unchanged, so the order stays as it was.
             t.named["U"]->confirmDate = day("2014-01-08");
             t.controller->UpdateTransaction(t.named["U"]);
         },
         "B U A C D", ""},
        {"voided",
         [](LegacyChain& t) {
             // Voiding likewise leaves U where it is.
             t.named["U"]->voidDate = day("2014-01-09");
             t.controller->UpdateTransaction(t.named["U"]);
         },
         "B U A C D", ""},
        {"re-dated later",
         [](LegacyChain& t) {
             // B moves from the 5th to the 20th, which takes it behind C on the 10th but ahead of
             // D on 2014-02-01.
             t.named["B"]->eventDate = day("2014-01-20");
             t.controller->UpdateTransaction(t.named["B"]);
         },
         "U A C B D", ""},
        {"re-dated earlier onto a day already there",
         [](LegacyChain& t) {
             // D moves to the 10th, which A and C already have; it goes behind them and ahead of B
             // on the 20th.
             t.named["D"]->eventDate = day("2014-01-10");
             t.controller->UpdateTransaction(t.named["D"]);
         },
         "U A C D B", ""},
        {"the memo alone",
         [](LegacyChain& t) {
             // A change of the memo alone leaves the order as it was.
             t.named["A"]->memo = "lunch";
             t.controller->UpdateTransaction(t.named["A"]);
         },
         "U A C D B", ""},
        // Both neighbours are placed again by day: A, which shares its day with D, goes behind it.
        {"deleted in the middle", [](LegacyChain& t) { EXPECT_TRUE(t.controller->DeleteTransaction(t.named["C"])); },
         "U D A B", ""},
        // D, now first, is placed again by day too: behind A.
        {"deleted at the front", [](LegacyChain& t) { EXPECT_TRUE(t.controller->DeleteTransaction(t.named["U"])); },
         "A D B", ""},
        {"moved to another account",
         [](LegacyChain& t) {
             // Only the account changes: D leaves Checking and, as the only row there, makes up
             // Savings' chain.
             t.named["D"]->account = t.savings;
             t.controller->UpdateTransaction(t.named["D"]);
         },
         "A B", "D"},
        {"moved and re-dated before the other account's rows",
         [](LegacyChain& t) {
             // Both fields change in one update: A leaves Checking and is placed by its new day,
             // ahead of D in Savings.
             t.named["A"]->account = t.savings;
             t.named["A"]->eventDate = day("2013-12-01");
             t.controller->UpdateTransaction(t.named["A"]);
         },
         "B", "A D"},
        {"the only one deleted", [](LegacyChain& t) { EXPECT_TRUE(t.controller->DeleteTransaction(t.named["B"])); }, "",
         "A D"},
    };
    // Each step's chains are checked under its own trace name, so a failure names the step it came
    // from.
    for (const Step& step : steps) {
        step.change(*this);
        expectChains(step.checkingChain, step.savingsChain, step.what);
    }
    // The last balances, worked by hand: Savings 10, A +20 and D -7.
    EXPECT_EQ(rowsOf(file, "SELECT description, balance FROM trans_entry ORDER BY sort_order"),
              (std::vector<std::string>{"A|30", "D|23"}));
}

TEST_F(LegacyChain, AChangeOfTheMemoRewritesItsRowAlone) {
    open();
    insert("A", "2014-01-10", "20");
    insert("B", "2014-01-11", "5");
    insert("C", "2014-01-12", "1");
    // Every row except B's is captured before and after, so any change to a neighbour's links,
    // balance or position would show.
    const std::string others = "SELECT * FROM trans_entry WHERE description <> 'B' ORDER BY id";
    const auto before = rowsOf(file, others);
    named["B"]->memo = "note";
    controller->UpdateTransaction(named["B"]);
    EXPECT_EQ(rowsOf(file, others), before);
    EXPECT_EQ(rowsOf(file, "SELECT memo FROM trans_entry WHERE description = 'B'"), std::vector<std::string>{"note"});
}

TEST_F(LegacyChain, CallsWithNothingToDoWriteNothing) {
    open();
    insert("A", "2014-01-10", "20");
    insert("B", "2014-01-11", "5");
    const std::string all = "SELECT * FROM trans_entry ORDER BY id";
    const auto before = rowsOf(file, all);
    // B is the last row and its stored balance and position already match, so recalculating from
    // it changes nothing.
    controller->recalculateBalanceAndSortFromTransaction(named["B"]);
    // An empty list writes nothing.
    controller->WriteExistingTransactionsWithoutProcessing({});
    auto gone = newTransaction(checking, "Gone", "2014-01-12", "1");
    // No row has this id, so the update below writes nothing and does not throw.
    gone->id = 99;
    controller->UpdateTransaction(gone);
    EXPECT_EQ(rowsOf(file, all), before);
    // Writing the same unknown transaction directly throws NilObjectException instead, still
    // without changing any row.
    EXPECT_THROW(controller->WriteExistingTransactionsWithoutProcessing({gone}), platform::NilObjectException);
    EXPECT_EQ(rowsOf(file, all), before);
}

TEST_F(LegacyChain, ANeighbourGetterReadsThroughTheCacheAndOnlyForAStoredId) {
    open();
    insert("A", "2014-01-10", "20");
    insert("B", "2014-01-11", "5");
    // The neighbour getters return the very objects the controller handed out, not new copies.
    EXPECT_EQ(named["A"]->nextTransaction(), named["B"]);
    EXPECT_EQ(named["B"]->previousTransaction(), named["A"]);
    EXPECT_EQ(named["B"]->nextTransaction(), nullptr);

    auto loose = platform::make<Transaction>();  // no controller: a stored id would need one
    // A neighbour that has not been stored is recorded as -1, and clearing the neighbour records
    // 0; the getter answers nullptr for either.
    loose->setNextTransaction(platform::make<Transaction>());
    EXPECT_EQ(loose->_nextTransactionId(), -1);
    EXPECT_EQ(loose->nextTransaction(), nullptr);
    loose->setNextTransaction(nullptr);
    EXPECT_EQ(loose->_nextTransactionId(), 0);
    // A stored id makes the getter look the neighbour up, and without a controller that lookup
    // throws NilObjectException.
    loose->_forcePreviousId(7);
    EXPECT_THROW(loose->previousTransaction(), platform::NilObjectException);
}

// A row whose day is stored as date-time text reads as the same day: rewriting it is a plain write, and the
// recalculation from a first row (which rewrites that row through UpdateTransaction) ends. Rows written again
// hold the day alone.
TEST_F(LegacyChain, ADayStoredWithATimeIsTheSameDay) {
    // Row 1's day carries a midnight time and row 2's a later time; both must compare as their
    // plain days.
    open(
        "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, confirm_date, sort_order, "
        "previous_id, next_id, description) VALUES "
        "(1, 1, 20, 120, '2014-01-10 00:00:00', '2014-01-10', 0, 0, 2, 'A'),"
        "(2, 1, 5, 125, '2014-01-11 09:30:00', '2014-01-11', 1, 1, 0, 'B');");
    auto first = controller->transactionWithTransactionID(1);
    first->memo = "note";
    // A memo-only update of the first row: its day is unchanged, so it is written in place.
    controller->UpdateTransaction(first);
    controller->recalculateBalanceAndSortFromTransaction(first);
    // Row 2's date-time is rewritten as the day alone too, and the links stay 0, 2 and 1, 0.
    EXPECT_EQ(rowsOf(file, "SELECT id, previous_id, next_id, event_date FROM trans_entry ORDER BY id"),
              (std::vector<std::string>{"1|0|2|2014-01-10", "2|1|0|2014-01-11"}));
    EXPECT_EQ(chainOf(file, 1), "A B");
}

// Links that lead back into the chain end every walk: the balances answer the opening balance, a new
// transaction finds a place and the call returns.
TEST_F(LegacyChain, ACyclicChainEndsEveryWalk) {
    // No row has previous 0, and A and C point at each other, so the links give no head and lead
    // back into themselves.
    open(
        "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, sort_order, previous_id, next_id, "
        "description) VALUES "
        "(1, 1, 20, 120, '2030-01-10', 0, 3, 2, 'A'),"
        "(2, 1, 5, 125, '2030-01-11', 1, 1, 0, 'B'),"
        "(3, 1, 1, 126, '2030-01-12', 2, 2, 1, 'C');");
    // The loop yields the opening balance for both the current and today's balance rather than a
    // sum of the rows.
    EXPECT_EQ(controller->accountBalance(checking, StorageController::PWKBalanceType::Current),
              checking->initialBalance);
    EXPECT_EQ(controller->accountBalance(checking, StorageController::PWKBalanceType::Today), checking->initialBalance);
    // Placing a new transaction must still return despite the loop.
    EXPECT_NO_THROW(insert("N", "2014-01-01", "1"));
    // The repair rebuilds the chain by day, so N on 2014-01-01 leads and the 2030 rows follow in
    // day order.
    EXPECT_TRUE(controller->repairAccountSortOrder(checking));
    EXPECT_EQ(chainOf(file, 1), "N A B C");
}

// A link out of the account into another account's long chain: the walk ends after as many steps as its own
// account has rows, instead of answering a balance of the other account; a long chain of its own is walked whole.
TEST_F(LegacyChain, AWalkEndsAfterAsManyStepsAsItsAccountHasRows) {
    constexpr int kSavingsRows = 100;
    std::string rows =
        "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, confirm_date, "
        "sort_order, previous_id, next_id) VALUES ";
    // Savings gets rows 1 to 100, each with position and previous id one below its own id and next
    // id one above (0 for the last); only row 1 is confirmed.
    for (int id = 1; id <= kSavingsRows; ++id) {
        rows += "(" + std::to_string(id) + ", 2, 1, 999, '2014-01-01', " + (id == 1 ? "'2014-01-01'" : "NULL") + ", " +
                std::to_string(id - 1) + ", " + std::to_string(id - 1) + ", " +
                std::to_string(id == kSavingsRows ? 0 : id + 1) + "),";
    }
    // Checking's only row has previous id 100, a Savings row, so a walk backward from it would
    // enter the other account's chain.
    rows += "(500, 1, 1, 5, '2014-01-01', NULL, 0, 100, 0);";
    open(rows);
    // Checking has one row, so its walk stops after one step and answers its opening balance, not
    // Savings' 999.
    EXPECT_EQ(controller->accountBalance(checking, StorageController::PWKBalanceType::Current),
              checking->initialBalance);
    // Savings' walk covers all hundred rows and answers 999, the balance stored on them, so the
    // step limit follows each account's own row count.
    EXPECT_EQ(controller->accountBalance(savings, StorageController::PWKBalanceType::Current),
              Currency::fromInteger(999));
}

// A write the document refuses half-way leaves the document as it was, and the records it had changed are
// read again from the document.
TEST_F(LegacyChain, ARefusedWriteRollsBackAndTheCachesForgetWhatItTouched) {
    open();
    insert("A", "2014-01-10", "20");
    insert("Locked", "2014-01-11", "5");
    // The trigger aborts any balance change on the Locked row, so a write that must rebalance it
    // fails part-way.
    runSQL(file,
           "CREATE TRIGGER refuse BEFORE UPDATE OF balance ON trans_entry WHEN NEW.description = 'Locked' "
           "AND NEW.balance <> OLD.balance BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const std::string all = "SELECT * FROM trans_entry ORDER BY id";
    const auto before = rowsOf(file, all);
    // Front, on the 1st, goes ahead of A and Locked, so both balances must change and Locked's is
    // refused.
    auto front = newTransaction(checking, "Front", "2014-01-01", "1");
    // The refusal reaches the caller as NilObjectException from UpdateTransaction.
    EXPECT_THROW(controller->UpdateTransaction(front), platform::NilObjectException);
    EXPECT_EQ(rowsOf(file, all), before);
    // The cached A was dropped, so a new object is read, holding the document's position 0 and
    // balance 100 plus 20.
    auto reloaded = controller->transactionWithTransactionID(named["A"]->id);
    EXPECT_NE(reloaded, named["A"]);
    EXPECT_EQ(reloaded->sortOrder, 0);
    EXPECT_EQ(reloaded->balance, Currency::fromInteger(120));
}

// Every transaction a refused write reached is read again from the document, not only the rows it had written: a
// neighbour whose links were changed in memory before the refusal included. The write's own transaction can be
// handed in again: a new one is new again, a deleted one keeps its links, and the retry completes the chain.
TEST_F(LegacyChain, AfterARefusedWriteTheCachesHoldTheDocumentAndARetryCompletesIt) {
    struct Case {
        const char* what;
        const char* refusal;
        std::function<void(LegacyChain&)> refused;
        std::function<void(LegacyChain&)> retry;
        const char* chain;
    };
    // Each case opens its own document; the refusing trigger is installed after A, B and C are
    // written, and the retry runs after it is dropped.
    const std::vector<Case> cases = {
        {"a new transaction placed before B, A's new link refused",
         "CREATE TRIGGER refuse BEFORE UPDATE OF next_id ON trans_entry WHEN OLD.description = 'A' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [](LegacyChain& t) {
             // Mid on the 11th belongs between A and B, so A's next link must change, and the
             // trigger refuses that.
             t.named["Mid"] = newTransaction(t.checking, "Mid", "2014-01-11", "3");
             EXPECT_THROW(t.controller->UpdateTransaction(t.named["Mid"]), platform::NilObjectException);
             // The id is back at -1, so the retry below inserts Mid again instead of rewriting a
             // row.
             EXPECT_EQ(t.named["Mid"]->id, -1);
         },
         [](LegacyChain& t) { t.controller->UpdateTransaction(t.named["Mid"]); }, "A Mid B C"},
        {"B's deletion refused",
         "CREATE TRIGGER refuse BEFORE DELETE ON trans_entry BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [](LegacyChain& t) { EXPECT_FALSE(t.controller->DeleteTransaction(t.named["B"])); },
         [](LegacyChain& t) { EXPECT_TRUE(t.controller->DeleteTransaction(t.named["B"])); }, "A C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that each case starts with its own objects.
        named.clear();
        // The case's index in the array names the file, so each case gets a new document.
        open({}, std::to_string(&c - cases.data()) + ".pwkd");
        insert("A", "2014-01-10", "20");
        insert("B", "2014-01-12", "5");
        insert("C", "2014-01-14", "1");
        runSQL(file, c.refusal);
        const std::string all = "SELECT * FROM trans_entry ORDER BY id";
        const auto before = rowsOf(file, all);

        c.refused(*this);
        EXPECT_EQ(rowsOf(file, all), before);
        // What the controller hands out is what the document holds.
        const std::string stored =
            "SELECT id, previous_id, next_id, sort_order, CAST(balance AS INTEGER) FROM trans_entry";
        for (const auto& row : rowsOf(file, stored)) {
            // std::stoll reads the leading id from the joined row text and stops at the first
            // separator.
            auto loaded = controller->transactionWithTransactionID(std::stoll(row));
            ASSERT_TRUE(loaded);
            // The same five values, taken from the object the controller hands out and joined like
            // the query's rows, must match the stored row.
            const std::string handedOut =
                std::to_string(loaded->id) + "|" + std::to_string(loaded->_previousTransactionId()) + "|" +
                std::to_string(loaded->_nextTransactionId()) + "|" + std::to_string(loaded->sortOrder) + "|" +
                std::to_string(loaded->balance.toInteger());
            EXPECT_EQ(handedOut, row);
        }

        runSQL(file, "DROP TRIGGER refuse;");
        c.retry(*this);
        // Once the trigger is gone, the retry must complete the chain that the refused call had
        // begun.
        expectChains(c.chain, "", "retried");
    }
}

// A new row the document refuses: the exception names the database's reason, nothing is written, and the
// transaction is new again, so that a retry inserts it.
TEST_F(LegacyChain, ARefusedNewRowNamesTheReasonAndLeavesTheTransactionNew) {
    open();
    insert("A", "2014-01-10", "20");
    runSQL(file, "CREATE TRIGGER refuse BEFORE INSERT ON trans_entry BEGIN SELECT RAISE(ABORT, 'no room'); END;");
    const std::string all = "SELECT * FROM trans_entry ORDER BY id";
    const auto before = rowsOf(file, all);
    auto late = newTransaction(checking, "Late", "2014-01-12", "5");
    try {
        // The trigger's message must appear in the exception's text, so the database's reason
        // reaches the caller.
        controller->UpdateTransaction(late);
        ADD_FAILURE() << "the refused row was not reported";
    } catch (const platform::NilObjectException& e) {
        EXPECT_NE(std::string(e.what()).find("no room"), std::string::npos) << e.what();
    }
    EXPECT_EQ(rowsOf(file, all), before);
    EXPECT_EQ(late->id, -1);
    runSQL(file, "DROP TRIGGER refuse;");
    named["Late"] = late;
    // The same object, still new, is inserted once the trigger is gone and is placed after A by
    // day.
    controller->UpdateTransaction(late);
    expectChains("A Late", "", "retried");
}

TEST_F(LegacyChain, ATransactionOfAnotherControllerIsRefusedBeforeAnyWrite) {
    open();
    insert("A", "2014-01-10", "20");
    const auto before = rowsOf(file, "SELECT * FROM trans_entry");
    // A second controller over the same file; A was handed out by the first.
    auto other = writer(file);
    named["A"]->amount = Currency::fromInteger(1);
    // The second controller rejects a transaction it did not hand out with OutOfBoundsException,
    // before anything is written.
    EXPECT_THROW(other->UpdateTransaction(named["A"]), platform::OutOfBoundsException);
    EXPECT_EQ(rowsOf(file, "SELECT * FROM trans_entry"), before);
}

TEST_F(LegacyChain, DeletingHalfATransferReleasesTheOtherHalf) {
    open();
    insert("Out", "2014-01-10", "-50");
    insert("In", "2014-01-10", "50", /*confirmed=*/true, savings);
    // Each half stores the other's id as its transfer id, and both are written by an update.
    named["Out"]->setTransferId(named["In"]->id);
    named["In"]->setTransferId(named["Out"]->id);
    controller->UpdateTransaction(named["Out"]);
    controller->UpdateTransaction(named["In"]);
    // A transaction never stored cannot be deleted, so the call returns false.
    EXPECT_FALSE(controller->DeleteTransaction(newTransaction(checking, "New", "2014-01-10", "1")));
    EXPECT_TRUE(controller->DeleteTransaction(named["Out"]));
    // Deleting Out removes its row and resets In's transfer id to 0.
    EXPECT_EQ(rowsOf(file, "SELECT description, transfer_id FROM trans_entry"), std::vector<std::string>{"In|0"});
    EXPECT_EQ(chainOf(file, 1), "");
    EXPECT_EQ(chainOf(file, 2), "In");
}

namespace {

struct ChainCase {
    const char* what;
    // id, day, amount, confirmed, balance, position, previous, next
    const char* rows;
    // Whether validateSortOrderForAccount should accept the rows as they stand.
    bool valid;
};

}  // namespace

TEST_F(LegacyChain, TheCheckAndTheRepair) {
    // In the consistent case, unconfirmed B keeps the balance at 120, so unconfirmed amounts stay
    // out of the balance. Positions may start above 0, and rows of one day may come in either
    // order. A day before its predecessor's, a missing day, B's 999 where 125 is due, and a next
    // link to a missing row each fail the check.
    const std::vector<ChainCase> cases = {
        {"consistent",
         "(1, '2014-01-10', 20, '2014-01-10', 120, 0, 0, 2, 'A'), (2, '2014-01-11', 5, NULL, 120, 1, 1, 3, 'B'),"
         "(3, '2014-01-12', 1, '2014-01-12', 121, 2, 2, 0, 'C')",
         true},
        {"positions from 5",
         "(1, '2014-01-10', 20, '2014-01-10', 120, 5, 0, 2, 'A'), (2, '2014-01-11', 5, '2014-01-11', 125, 6, 1, 0, "
         "'B')",
         true},
        {"one day in either order",
         "(2, '2014-01-10', 20, '2014-01-10', 120, 0, 0, 1, 'B'), (1, '2014-01-10', 5, '2014-01-10', 125, 1, 2, 0, "
         "'A')",
         true},
        {"a day before its predecessor's",
         "(1, '2014-01-10', 20, '2014-01-10', 120, 0, 0, 2, 'B'), (2, '2014-01-09', 5, '2014-01-09', 125, 1, 1, 0, "
         "'A')",
         false},
        {"undated", "(1, NULL, 20, '2014-01-10', 120, 0, 0, 0, 'A')", false},
        {"a wrong balance",
         "(1, '2014-01-10', 20, '2014-01-10', 120, 0, 0, 2, 'A'), (2, '2014-01-11', 5, '2014-01-11', 999, 1, 1, 0, "
         "'B')",
         false},
        {"a broken link",
         "(1, '2014-01-10', 20, '2014-01-10', 120, 0, 0, 3, 'A'), (2, '2014-01-11', 5, '2014-01-11', 125, 1, 1, 0, "
         "'B')",
         false},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir caseDir;
        const auto document =
            v3Document(caseDir, std::string(kTwoAccounts) +
                                    "INSERT INTO trans_entry (id, event_date, amount, confirm_date, "
                                    "balance, sort_order, previous_id, next_id, description) VALUES " +
                                    c.rows + "; UPDATE trans_entry SET account_id = 1;");
        auto repairer = writer(document);
        auto account = repairer->accountWithAccountID(1);
        EXPECT_EQ(repairer->validateSortOrderForAccount(account), c.valid);
        // The repair succeeds on every case, valid or not, and leaves a chain that passes the
        // check and is not empty.
        EXPECT_TRUE(repairer->repairAccountSortOrder(account));
        EXPECT_TRUE(repairer->validateSortOrderForAccount(account));
        EXPECT_NE(chainOf(document, 1), "");
    }
}

TEST_F(LegacyChain, TheValidationRunsOnceAndIsRecorded) {
    open(
        "INSERT INTO trans_entry (id, account_id, event_date, amount, confirm_date, balance, sort_order, previous_id, "
        "next_id, description) VALUES (1, 1, '2014-01-10', 20, '2014-01-10', 999, 0, 0, 0, 'A');");
    // A new document records its validation: nothing is read or repaired.
    EXPECT_TRUE(controller->checkValidateIndexAndFix());
    // The stored 999 where 120 is due is still there, because the recorded validation skipped the
    // pass.
    EXPECT_FALSE(controller->validateSortOrderForAccount(checking));

    // Recording 0 makes the next call run the check and the repair.
    controller->SetOption(StorageController::kLastValidateIndexKey, "0");
    EXPECT_TRUE(controller->checkValidateIndexAndFix());
    EXPECT_TRUE(controller->validateSortOrderForAccount(checking));
    EXPECT_EQ(chainOf(file, 1), "A");
    // After the pass the option holds 1, so later calls skip it.
    EXPECT_EQ(controller->GetOption(StorageController::kLastValidateIndexKey, ""), "1");
}

TEST_F(LegacyChain, ClearingRemoteEntryIdsTouchesOneAccount) {
    open(
        "INSERT INTO trans_entry (id, account_id, event_date, sync_id, sort_order, previous_id, next_id, "
        "description) VALUES (1, 1, '2014-01-10', 'R-1', 0, 0, 2, 'A'), (2, 1, '2014-01-11', 'R-2', 1, 1, 0, 'B'),"
        "(3, 2, '2014-01-10', 'R-3', 0, 0, 0, 'C');");
    // Loaded before the clear, so the test shows the cached object changes too, not only the rows.
    auto held = controller->transactionWithTransactionID(1);
    controller->removeSyncEntryIdFromTransactionsForAccount(checking);
    EXPECT_EQ(held->syncid, "");
    // Only Checking's rows lose their sync ids; Savings' R-3 stays.
    EXPECT_EQ(rowsOf(file, "SELECT id, sync_id FROM trans_entry ORDER BY id"),
              (std::vector<std::string>{"1|", "2|", "3|R-3"}));
}
