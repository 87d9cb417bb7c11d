/*
 * Tests a helper that builds one account and its register in a store file. NewAccount must come
 * first. Deposit, Withdrawal and Transaction each add an unlinked entry dated by the helper's
 * entry date, AdvanceEntryDate moves that date, and NextCheck hands out check numbers. Only Commit
 * saves, linking the entries by date with running balances. The fixture opens a store in a
 * temporary folder, fixes the clock at kNow and calls NewAccount, and reopened() reads the file
 * back through a new controller.
 */
#include "app/ScreenshotAccountHelper.h"

#include <gtest/gtest.h>

#include "domain/App.h"
#include "domain/Register.h"
#include "tests/support/TempDir.h"

namespace {

// Dereferences the parse result; each amount literal in this file parses.
platform::Currency money(const char* text) { return *platform::Currency::parse(text); }

// The fixed time is 7 March 2024 at 9:15:02, not noon, so the tests can tell a time taken as it is
// from one moved to noon.
const platform::Date kNow(2024, 3, 7, 9, 15, 2);

// A store file in a temporary folder with its storage controller, and a builder over it made "now".
class ScreenshotAccount : public testing::Test {
protected:
    // NewAccount runs here because entries on a helper without an account throw, as the last test
    // shows.
    ScreenshotAccount() {
        controller->setObjectContext(App().openStoreInFolder(folder.path()));
        helper.NewAccount("Personal Checking", money("2500.00"));
    }

    // The stored accounts as a new start reads them, once everything here has let the store go.
    std::vector<std::shared_ptr<Storage::Account>> reopened() {
        // Drops the helper and the old context first, so the store is let go before the file is
        // opened again.
        helper = ScreenshotAccountHelper(nullptr);
        controller->setObjectContext(nullptr);
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(App().openStoreInFolder(folder.path()));
        return controller->accounts();
    }

    // Declared before the controller and the helper, so the folder is destroyed after them, once
    // the store is no longer held.
    testsupport::TempDir folder;
    platform::ScopedNow now{kNow};
    std::shared_ptr<PWKStorageController> controller = platform::make<PWKStorageController>();
    // Declared after controller, so it is built with the live controller.
    ScreenshotAccountHelper helper{controller};
};

}  // namespace

TEST_F(ScreenshotAccount, ChecksAreNumberedFromTheNumberSetBeforehand) {
    helper.CheckNumber = 1024;
    // NextCheck adds one before returning, and CheckNumber then holds the number last handed out.
    EXPECT_EQ(helper.NextCheck(), 1025);
    EXPECT_EQ(helper.NextCheck(), 1026);
    EXPECT_EQ(helper.NextCheck(), 1027);
    EXPECT_EQ(helper.CheckNumber, 1027);
}

TEST_F(ScreenshotAccount, EntriesCarryTheirAmountFlagsAndTheEntryDateOfTheirTime) {
    struct Case {
        std::function<void()> enter;
        const char* amount;
        bool posted;
        bool confirmed;
        platform::Date day;
    };
    // Entries are dated at noon: today is 7 March 2024 at 12:00, and tomorrow is 8 March at 12:00.
    const platform::Date today = kNow.noon(), tomorrow = today.addingDays(1);
    const std::vector<Case> cases = {
        {[&] { helper.Withdrawal("101", "Lawn Service", money("28.94"), "", /*posted=*/false, /*confirmed=*/true); },
         "-28.94", false, true, today},
        {[&] { helper.Deposit("ACH", "Paycheck", money("1575.35"), "m", /*posted=*/false, /*confirmed=*/true); },
         "1575.35", false, true, today},
        // The same two flags given to Transaction itself stand for the other meaning.
        {[&] { helper.Transaction("ACH", "Paycheck", money("1575.35"), "", false, true); }, "1575.35", true, false,
         today},
        {[&] {
             // Moves the entry date one day on, so this deposit lands on tomorrow.
             helper.AdvanceEntryDate(1);
             helper.Deposit("EFT", "Refund", money("5"), "", /*posted=*/true, /*confirmed=*/true);
         },
         "5", true, true, tomorrow},
    };
    // The cases run in order on the one account, so after case i there are i + 1 entries and the
    // newest is last.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].enter();
        auto entries = helper.Account->transactions();
        ASSERT_EQ(entries.size(), i + 1);
        const auto& entry = entries.back();
        EXPECT_EQ(entry->amount(), money(cases[i].amount));
        EXPECT_EQ(entry->eventDate(), cases[i].day);
        // A set flag dates its field with the entry's day; an unset flag leaves the field empty.
        EXPECT_EQ(entry->postedDate(), cases[i].posted ? std::optional(cases[i].day) : std::nullopt);
        EXPECT_EQ(entry->confirmDate(), cases[i].confirmed ? std::optional(cases[i].day) : std::nullopt);
        EXPECT_EQ(entry->mode(), 0);
        EXPECT_FALSE(entry->nextTransaction() || entry->previousTransaction()) << "linked only by Commit";
    }
    EXPECT_EQ(helper.EntryDate, tomorrow) << "at noon";
    EXPECT_EQ(helper.Account->transactions()[1]->memo(), "m");
}

TEST_F(ScreenshotAccount, TheEntryDateMovesByWholeDaysToNoon) {
    struct Case {
        int64_t days;
        platform::Date expected;
    };
    EXPECT_EQ(helper.EntryDate, kNow) << "NewAccount takes the time of day as it is";
    // The moves add up: 0 moves 7 March 9:15:02 to noon, -30 reaches 6 February (2024 has a 29
    // February), and +25 from there reaches 2 March.
    for (const Case& c : {Case{0, platform::Date(2024, 3, 7, 12)}, Case{-30, platform::Date(2024, 2, 6, 12)},
                          Case{25, platform::Date(2024, 3, 2, 12)}}) {
        SCOPED_TRACE(c.days);
        helper.AdvanceEntryDate(c.days);
        EXPECT_EQ(helper.EntryDate, c.expected);
    }
}

TEST_F(ScreenshotAccount, NothingIsStoredUntilCommitThenTheWholeRegister) {
    // Entries go in out of date order: Paycheck on 5 March, Taco Place on 6 March, then
    // Unconfirmed on 3 March.
    helper.AdvanceEntryDate(-2);
    helper.Deposit("ACH", "Paycheck", money("100"), "", /*posted=*/false, /*confirmed=*/true);
    helper.AdvanceEntryDate(1);
    helper.Withdrawal("POS", "Taco Place", money("16.94"), "", /*posted=*/false, /*confirmed=*/true);
    helper.AdvanceEntryDate(-3);
    helper.Withdrawal("POS", "Unconfirmed", money("5"), "", /*posted=*/false, /*confirmed=*/false);
    EXPECT_TRUE(helper.Account->hasTemporaryID());
    const auto account = helper.Account;
    EXPECT_EQ(account->viewScope(), Storage::Account::CurrentMonth);
    EXPECT_EQ(account->viewFilter(), Storage::Account::ReconciledAndOutstanding);
    EXPECT_EQ(account->storageController(), controller);

    // After Commit the context has no unsaved changes.
    helper.Commit();
    EXPECT_FALSE(controller->objectContext()->hasChanges());
    auto stored = reopened();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->title(), "Personal Checking");
    EXPECT_EQ(stored[0]->initialBalance(), money("2500"));
    std::vector<std::string> rows;
    // Commit orders by date and sums from 2500. Unconfirmed leaves 2500, Paycheck +100 gives 2600,
    // and Taco Place -16.94 gives 2583.06. The cap of 10 rows ends the walk on a looping chain.
    for (auto t = stored[0]->firstTransaction(); t && rows.size() < 10; t = t->nextTransaction())
        rows.push_back(t->description() + " " + t->eventDate()->sqlDate() + " " + t->balance().toString());
    EXPECT_EQ(rows, (std::vector<std::string>{"Unconfirmed 2024-03-03 2500", "Paycheck 2024-03-05 2600",
                                              "Taco Place 2024-03-06 2583.06"}));
}

TEST_F(ScreenshotAccount, EntriesBeforeNewAccountAreRefused) {
    // A helper without a NewAccount call has no account, so both an entry and Commit throw.
    ScreenshotAccountHelper fresh(controller);
    EXPECT_THROW(fresh.Deposit("ACH", "x", money("1"), "", /*posted=*/false, /*confirmed=*/true),
                 platform::NilObjectException);
    EXPECT_THROW(fresh.Commit(), platform::NilObjectException);
}
