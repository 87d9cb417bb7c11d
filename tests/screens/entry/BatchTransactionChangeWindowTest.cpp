/*
 * Drives the batch change window through its modal run. run() sets the headless desktop's
 * whileFormOpen hook, which checks the form's title and size, records the six controls in opened,
 * and then plays the scripted user. The tests cover how fields are pre-filled only when every row
 * shares them, and that typing into a field ticks its option while only ticked fields are written.
 * They also cover how cancel, rejected input and the posted box behave, and how the other side of
 * a transfer follows the date, amount and type. After each write the domain tests' helpers check
 * every affected register chain.
 */
#include "screens/entry/BatchTransactionChangeWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/domain/DomainTestSupport.h"
#include "tests/screens/EntryTestSupport.h"

namespace registertest {
namespace {

using Batch = BatchTransactionChangeWindow;
using platform::FormControl;

// What the window shows: the six entry controls in the order of the rows, and which option boxes are ticked.
struct Shown {
    // The text of each entry control and the posted box, in row order. The defaulted equality lets
    // a whole window state be compared at once.
    std::string date, type, description, amount;
    bool posted = false;
    std::string memo;
    std::vector<bool> ticked;
    bool operator==(const Shown&) const = default;
};

Shown shownBy(Batch& batch) {
    Shown shown{batch.EditDate().text(),
                batch.EditType().text(),
                batch.EditDescription().text(),
                batch.EditAmount().text(),
                batch.EditPosted().isChecked(),
                batch.EditMemo().text(),
                {}};
    // The option boxes are read in the same order as the edits, so ticked[i] belongs to the i-th
    // field.
    for (FormControl* option : {&batch.OptionDate(), &batch.OptionType(), &batch.OptionDescription(),
                                &batch.OptionAmount(), &batch.OptionPosted(), &batch.OptionMemo()}) {
        shown.ticked.push_back(option->isChecked());
    }
    return shown;
}

// gtest finds this overload for Shown and uses it to print a failed comparison. The ticked boxes
// are left out of the printout.
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "{date \"" << shown.date << "\", type \"" << shown.type << "\", description \"" << shown.description
         << "\", amount \"" << shown.amount << "\", posted " << shown.posted << ", memo \"" << shown.memo << "\"}";
}

// Six falses, one for each option box.
const std::vector<bool> kNothingTicked(6, false);

// The domain tests' checks of a register chain, reached from here.
struct Chains : domaintest::DomainTest {
    using DomainTest::descriptions;
    using DomainTest::expectConsistentChain;
};

// Checking (100.00) with real store rows; run() opens the batch window on rows and plays the user's part inside
// its modal run, after noting what it showed on opening.
class BatchChangeTest : public EntryTest {
protected:
    BatchChangeTest() { checking = makeAccount("Checking", "100.00"); }

    // Returns DoBatchChange's answer. The hook runs inside the window's modal loop, so opened
    // records the pre-filled state before the user script touches anything. With a null user the
    // hook only records.
    bool run(std::vector<TransactionPtr>& rows, const std::function<void(Batch&, platform::FormWindow&)>& user) {
        Batch batch;
        desktop.whileFormOpen = [&](platform::FormWindow& form) {
            EXPECT_EQ(form.title(), "Batch Change");
            EXPECT_EQ(form.contentSize(), (platform::PixelSize{406, 295}));
            opened = shownBy(batch);
            if (user) user(batch, form);
        };
        return batch.DoBatchChange(rows, checking);
    }

    // Each account's check is labelled with its title, so a failure names the account.
    static void expectChains(std::initializer_list<AccountPtr> accounts) {
        for (const auto& account : accounts) {
            SCOPED_TRACE(account->title());
            Chains::expectConsistentChain(account);
        }
    }

    AccountPtr checking;
    Shown opened;
};

// Three withdrawals of 25.00: the amount shows signed, nothing is ticked; typing a memo ticks "Memo:" and OK writes
// only the memos. Every row goes through UpdateTransaction: the balance made stale below comes right.
TEST_F(BatchChangeTest, TypingAMemoTicksItAndOkWritesOnlyTheMemos) {
    std::vector<TransactionPtr> rows{enter(checking, Date(2026, 12, 1), "-25.00", "Lunch", "ATM"),
                                     enter(checking, Date(2026, 12, 2), "-25.00", "Coffee", "1041"),
                                     enter(checking, Date(2026, 12, 3), "-25.00", "Lunch", "ATM")};
    rows[0]->setMemo("first");
    context->save();
    std::vector<std::string> typeItems;
    bool answer = run(rows, [&](Batch& batch, platform::FormWindow&) {
        typeItems = batch.EditType().items();
        EXPECT_EQ(batch.EditDescription().items(), Storage::transactionDescriptions(checking));
        batch.EditMemo().setText("office");
        EXPECT_TRUE(batch.OptionMemo().isChecked());
        // A change the window did not ask for: only UpdateTransaction puts the balances right again.
        rows[1]->setAmount(money("-30.00"));
        batch.DefaultBtn().press();
    });
    // The amount -$25.00 is shared by all three rows and so is shown. Dates, descriptions and
    // types differ, and only one row has a memo, so those fields open empty.
    EXPECT_EQ(opened, (Shown{"", "", "", "-$25.00", false, "", kNothingTicked}));
    // The type list is these four entries and does not take 1041 from the rows.
    EXPECT_EQ(typeItems, (std::vector<std::string>{"ATM", "BANK", "FEE", "POS"}));
    EXPECT_TRUE(answer);
    context->save();
    for (const auto& row : rows) EXPECT_EQ(row->memo(), "office");
    EXPECT_EQ(Chains::descriptions(rows), (std::vector<std::string>{"Lunch", "Coffee", "Lunch"}));
    // 100.00 - 25.00 - 30.00 - 25.00 = 20.00, the balance that counts the second row's new 30.00.
    EXPECT_EQ(rows[2]->balance(), money("20.00"));
    expectChains({checking});
}

TEST_F(BatchChangeTest, CancelEscapeAndAnUntickedEditChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Batch&, platform::FormWindow&)> end;
        bool answer;
    };
    // Each case types a memo, which ticks Memo, then ends another way. Cancel and Escape answer
    // false. Unticking before Return answers true yet writes nothing.
    const Case cases[] = {
        {"Cancel", [](Batch& batch, platform::FormWindow&) { batch.CancelBtn().press(); }, false},
        {"Escape", [](Batch&, platform::FormWindow& form) { form.pressCancel(); }, false},
        {"unticked after typing, then Return",
         [](Batch& batch, platform::FormWindow& form) {
             batch.OptionMemo().setChecked(false);
             form.pressDefault();
         },
         true},
    };
    std::vector<TransactionPtr> rows{enter(checking, Date(2026, 12, 1), "-25.00", "Lunch"),
                                     enter(checking, Date(2026, 12, 2), "-25.00", "Lunch")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answer = run(rows, [&](Batch& batch, platform::FormWindow& form) {
            batch.EditMemo().setText("office");
            c.end(batch, form);
        });
        EXPECT_EQ(answer, c.answer);
        // The memo was typed in every case, so no change in the store shows that none of these
        // endings wrote it.
        EXPECT_FALSE(context->hasChanges());
        for (const auto& row : rows) EXPECT_EQ(row->memo(), "");
    }
}

// A row of the pre-fill table: nullopt date for a transaction without one.
struct Row {
    std::optional<Date> date;
    const char* amount;
    std::string description;
    std::string memo = "";
    std::string type = "";
    // In the loop below, posted sets the posted date to the row's own date.
    bool posted = false;
};

TEST_F(BatchChangeTest, EachFieldIsFilledOnlyWhenEveryRowSharesIt) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        Shown shown;
    };
    const Date first(2026, 12, 1), second(2026, 12, 2);
    // The first row's spelling is what shows when the texts match without regard to case. The
    // fourth and fifth cases hold the same rows in another order. With the undated row first, the
    // date is still filled from the dated rows, but the description and amount come out empty.
    // With no dates at all, a shared zero amount still shows as $0.00.
    const Case cases[] = {
        {"all shared",
         {{first, "-25.00", "Lunch", "team", "ATM", true}, {first, "-25.00", "Lunch", "team", "ATM", true}},
         {"12/01/2026", "ATM", "Lunch", "-$25.00", true, "team", kNothingTicked}},
        {"texts compare without regard to case",
         {{first, "10.00", "Lunch", "Team", "atm"}, {first, "10.00", "LUNCH", "team", "ATM"}},
         {"12/01/2026", "atm", "Lunch", "$10.00", false, "Team", kNothingTicked}},
        {"nothing shared",
         {{first, "-25.00", "Lunch", "a", "ATM", true}, {second, "-30.00", "Dinner", "b", "POS", false}},
         {"", "", "", "", false, "", kNothingTicked}},
        {"a row without a date leaves the date shared",
         {{first, "-25.00", "Lunch"}, {std::nullopt, "-25.00", "Lunch"}, {first, "-25.00", "Lunch"}},
         {"12/01/2026", "", "Lunch", "-$25.00", false, "", kNothingTicked}},
        {"a row without a date before the first dated one meets the empty values",
         {{std::nullopt, "-25.00", "Lunch"}, {first, "-25.00", "Lunch"}, {first, "-25.00", "Lunch"}},
         {"12/01/2026", "", "", "", false, "", kNothingTicked}},
        {"no row has a date",
         {{std::nullopt, "0.00", ""}, {std::nullopt, "0.00", ""}},
         {"", "", "", "$0.00", false, "", kNothingTicked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TransactionPtr> rows;
        for (const Row& row : c.rows) {
            auto transaction = newTransaction(checking);
            transaction->setEventDate(row.date);
            transaction->setAmount(money(row.amount));
            transaction->setDescription(row.description);
            transaction->setMemo(row.memo);
            transaction->setType(row.type);
            if (row.posted) transaction->setPostedDate(row.date);
            rows.push_back(transaction);
        }
        EXPECT_FALSE(run(rows, nullptr));  // the unscripted window answers its cancel button
        EXPECT_EQ(opened, c.shown);
        // Rolls back this case's rows before the next case builds its own.
        context->rollback();
    }
}

// A transfer from Checking to Savings and a plain withdrawal, changed together: the ticked date, amount and type
// reach the transfer's other side as well, and both registers stay consistent after the save.
TEST_F(BatchChangeTest, TheOtherSideOfATransferFollowsDateAmountAndType) {
    struct Case {
        const char* name;
        // A pointer to the accessor of the edit to type into, so one loop can drive any of the
        // fields.
        FormControl& (Batch::*field)();
        const char* text;
        const char* rowAmount;
        const char* otherAmount;
        Date date;
        const char* type;
        const char* otherDescription;
    };
    // The expected dates carry 12:00, since dates entered without a time read back at noon in
    // these checks.
    const Date first(2026, 12, 1, 12, 0, 0), later(2026, 12, 10, 12, 0, 0);
    // A typed 30 is written as +30.00, not with the row's old sign, and the other side gets the
    // opposite sign. The window's own "-$30.00" form is read back, grouping commas are accepted,
    // and an empty amount is 0. A ticked description is written only on the batch's own row.
    const Case cases[] = {
        {"amount as typed", &Batch::EditAmount, "30", "30.00", "-30.00", first, "Transfer", "Transfer from Checking"},
        {"the window's own amount form", &Batch::EditAmount, "-$30.00", "-30.00", "30.00", first, "Transfer",
         "Transfer from Checking"},
        {"grouped amount", &Batch::EditAmount, "1,234.50", "1234.50", "-1234.50", first, "Transfer",
         "Transfer from Checking"},
        {"empty amount is 0", &Batch::EditAmount, "", "0.00", "0.00", first, "Transfer", "Transfer from Checking"},
        {"date", &Batch::EditDate, "12/10/2026", "-40.00", "40.00", later, "Transfer", "Transfer from Checking"},
        {"type", &Batch::EditType, "EFT", "-40.00", "40.00", first, "EFT", "Transfer from Checking"},
        {"description stays on its side", &Batch::EditDescription, "Moved", "-40.00", "40.00", first, "Transfer",
         "Transfer from Checking"},
    };
    auto savings = makeAccount("Savings", "0.00");
    // The 5 December entry lies between the 1st and the 10th, so in the date case the transfer
    // moves past it in Savings, and the chain check covers that.
    enter(savings, Date(2026, 12, 5), "5.00", "Interest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outgoing = enter(checking, first, "-40.00", "Transfer to Savings", "Transfer");
        auto incoming = enter(savings, first, "40.00", "Transfer from Checking", "Transfer");
        outgoing->setTransferDestination(incoming);
        context->save();
        std::vector<TransactionPtr> rows{outgoing};
        EXPECT_TRUE(run(rows, [&](Batch& batch, platform::FormWindow& form) {
            batch.EditAmount().setText("x");  // an edit the user takes back: not written
            batch.OptionAmount().setChecked(false);
            (batch.*c.field)().setText(c.text);
            form.pressDefault();
        }));
        context->save();
        EXPECT_EQ(outgoing->amount(), money(c.rowAmount));
        EXPECT_EQ(incoming->amount(), money(c.otherAmount));
        EXPECT_EQ(outgoing->eventDate(), c.date);
        EXPECT_EQ(incoming->eventDate(), c.date);
        EXPECT_EQ(outgoing->type(), c.type);
        EXPECT_EQ(incoming->type(), c.type);
        EXPECT_EQ(incoming->description(), c.otherDescription);
        // The link still resolves from the incoming side back to the outgoing one.
        EXPECT_EQ(Storage::transferredTransaction(incoming), outgoing);
        expectChains({checking, savings});
        // Both sides are deleted and saved away, so each case starts from the same two accounts.
        Storage::DeleteTransaction(outgoing);
        Storage::DeleteTransaction(incoming);
        context->save();
    }
}

// Rows of different amounts, one a transfer side, all set to 30 (the smoke test's example).
TEST_F(BatchChangeTest, SeveralRowsWithATransferSideTakeOneAmount) {
    auto savings = makeAccount("Savings", "0.00");
    auto outgoing = enter(checking, Date(2026, 12, 2), "-40.00", "Transfer to Savings", "Transfer");
    auto incoming = enter(savings, Date(2026, 12, 2), "40.00", "Transfer from Checking", "Transfer");
    // Here the link is set from the incoming side, while only the outgoing row is in the batch.
    // The other side still follows.
    incoming->setTransferDestination(outgoing);
    std::vector<TransactionPtr> rows{enter(checking, Date(2026, 12, 1), "-12.00", "Cash"), outgoing,
                                     enter(checking, Date(2026, 12, 3), "7.50", "Refund")};
    EXPECT_TRUE(run(rows, [](Batch& batch, platform::FormWindow& form) {
        batch.EditAmount().setText("30");
        form.pressDefault();
    }));
    context->save();
    for (const auto& row : rows) EXPECT_EQ(row->amount(), money("30.00"));
    EXPECT_EQ(incoming->amount(), money("-30.00"));
    // Checking ends at 100.00 + 30.00 × 3 = 190.00, because the withdrawals became deposits.
    // Savings ends at 0.00 - 30.00 = -30.00.
    EXPECT_EQ(checking->lastTransaction()->balance(), money("190.00"));
    EXPECT_EQ(savings->lastTransaction()->balance(), money("-30.00"));
    expectChains({checking, savings});
}

// Bad input writes nothing and keeps the window open; the same text in an unticked row is not read.
TEST_F(BatchChangeTest, ARejectedDateOrAmountWritesNothingAndTheWindowStays) {
    struct Case {
        const char* name;
        FormControl& (Batch::*field)();
        FormControl& (Batch::*option)();
        const char* text;
        bool ticked;
        std::vector<std::string> messages;
    };
    // Typing ticks the option, and setChecked then overrides it. When the bad text sits in an
    // unticked row it is never parsed, so the memo is written and the window closes. The amount of
    // 17 nines is rejected as too large rather than as not a number.
    const Case cases[] = {
        {"date ticked", &Batch::EditDate, &Batch::OptionDate, "abc", true, {"Invalid Date."}},
        {"empty date ticked", &Batch::EditDate, &Batch::OptionDate, "", true, {"Invalid Date."}},
        {"date unticked", &Batch::EditDate, &Batch::OptionDate, "abc", false, {}},
        {"amount ticked", &Batch::EditAmount, &Batch::OptionAmount, "12abc", true, {"Amount is not a number."}},
        {"huge amount ticked",
         &Batch::EditAmount,
         &Batch::OptionAmount,
         "99999999999999999",
         true,
         {"The amount is too large."}},
        {"amount unticked", &Batch::EditAmount, &Batch::OptionAmount, "12abc", false, {}},
    };
    std::vector<TransactionPtr> rows{enter(checking, Date(2026, 12, 1), "-25.00", "Lunch"),
                                     enter(checking, Date(2026, 12, 2), "-25.00", "Lunch")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The headless dialog record is cleared first, so messages() holds only this case's
        // messages.
        desktop.headlessDialogs().clear();
        bool stayed = false;
        bool answer = run(rows, [&](Batch& batch, platform::FormWindow& form) {
            batch.EditMemo().setText("office");
            (batch.*c.field)().setText(c.text);
            (batch.*c.option)().setChecked(c.ticked);
            form.pressDefault();
            // isRunning is read right after the default button, still inside the modal run, to see
            // whether the form stayed open.
            stayed = form.isRunning();
        });
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(stayed, !c.messages.empty());
        EXPECT_EQ(answer, c.messages.empty());
        // The memo typed in the same run is written only when nothing is rejected, so a rejection
        // writes no field at all.
        for (const auto& row : rows) EXPECT_EQ(row->memo(), c.messages.empty() ? "office" : "");
        EXPECT_EQ(rows[0]->amount(), money("-25.00"));
        EXPECT_EQ(rows[0]->eventDate(), Date(2026, 12, 1, 12, 0, 0));
        context->rollback();
    }
}

// "Posted:" ticked: with the box ticked an already posted row keeps its date and the others get today; unticked,
// every posted date goes.
TEST_F(BatchChangeTest, PostedKeepsEarlierPostedDatesOrClearsThemAll) {
    struct Case {
        bool posted;
        std::optional<Date> wasPosted, wasNot;
    };
    const Case cases[] = {{true, Date(2026, 12, 2, 12, 0, 0), today}, {false, std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted);
        std::vector<TransactionPtr> rows{enter(checking, Date(2026, 12, 1), "-25.00", "Lunch"),
                                         enter(checking, Date(2026, 12, 2), "-25.00", "Lunch")};
        // Only the first row is posted, so the rows disagree and the posted box opens unticked.
        rows[0]->setPostedDate(Date(2026, 12, 2));
        context->save();
        EXPECT_TRUE(run(rows, [&](Batch& batch, platform::FormWindow& form) {
            // Setting the opposite state first makes the final setChecked a real change in both
            // cases. The option box is then ticked by hand.
            batch.EditPosted().setChecked(!c.posted);
            batch.EditPosted().setChecked(c.posted);
            batch.OptionPosted().setChecked(true);
            form.pressDefault();
        }));
        // When posted is ticked, the row posted on 2 December keeps that date and the other row
        // gets today. When it is unticked, both posted dates become nullopt.
        EXPECT_EQ(rows[0]->postedDate(), c.wasPosted);
        EXPECT_EQ(rows[1]->postedDate(), c.wasNot);
        context->rollback();
    }
}

}  // namespace
}  // namespace registertest
