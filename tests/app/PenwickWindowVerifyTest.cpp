// Covers: app/PenwickWindowVerify.cpp, app/PenwickWindow.cpp (the "verifyAccounts" action and its menu item).
//
// Verify Accounts on a real store file whose registers were saved out of order with wrong balances: the question,
// the wait card over the account list, the cooperative worker, and the finish step that saves; and the refusal of
// a second run at every stage of one.

#include <gtest/gtest.h>

#include "domain/Register.h"
#include "platform/MainLoop.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/PWKProgressViewController.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/controls/VL2ProgressBarView.h"
#include "viewkit/controls/VL2StaticTextView.h"

using namespace apptest;

namespace {

// Turns an amount literal such as "-20.25" into a Currency by dereferencing the parse result; each
// literal in this file parses.
platform::Currency money(const char* text) { return *platform::Currency::parse(text); }

// A register row as the chain gives it: description, sort order and running balance.
std::vector<std::string> rowsOf(const std::shared_ptr<Storage::Account>& account) {
    std::vector<std::string> rows;
    // Follows nextTransaction from the first entry. The walk stops after one row more than the
    // account's entry count, so a chain that loops back gives a mismatch instead of never ending.
    for (auto t = account->firstTransaction(); t && rows.size() <= account->transactions().size();
         t = t->nextTransaction()) {
        rows.push_back(t->description() + " " + std::to_string(t->sortOrder()) + " " + t->balance().toString());
    }
    return rows;
}

// The registers of "Checking" and "Savings" in date order, as the repair computes them.
const std::vector<std::string> kRepairedChecking = {"Cash 0 150", "Grocer 1 129.75", "Pending 2 129.75",
                                                    "Refund 3 139.75"};
const std::vector<std::string> kRepairedSavings = {"A 0 110", "B 1 310"};

// Writes a scrambled store file before start() opens it. It then drives the run through the menu,
// the queued dialog answers, the worker thread and desktop.advance(0), which runs what is due on
// the main loop.
class VerifyAccounts : public AppTest {
protected:
    // Workers take turns with this thread only while it holds the application lock, as the real main loop does.
    VerifyAccounts() { platform::MainLoop::install(); }

    // Before the start: "Checking" and "Savings" saved with each chain reversed (latest first), sort orders counted
    // the wrong way and every balance 0.
    void saveScrambledStore() {
        // Opens the same store file that start() reads later, so what is saved here is what the
        // window starts with.
        auto context = App().openStoreInFolder(storeFile().parent_path());
        auto checking = newAccount(*context, "Checking", "100");
        enter(checking, platform::Date(2024, 3, 1), "50", "Cash");
        enter(checking, platform::Date(2024, 3, 2), "-20.25", "Grocer");
        enter(checking, platform::Date(2024, 3, 3), "-5", "Pending", /*confirmed=*/false);
        enter(checking, platform::Date(2024, 3, 5), "10", "Refund");
        auto savings = newAccount(*context, "Savings", "10");
        enter(savings, platform::Date(2024, 1, 1), "100", "A");
        enter(savings, platform::Date(2024, 1, 2), "200", "B");
        // Scrambling comes after all entries are entered, because it reads each chain as entering
        // left it.
        for (const auto& account : {checking, savings}) scramble(account);
        // Writes the reversed chains, wrong sort orders and zero balances to the file.
        context->save();
    }

    std::shared_ptr<Storage::Account> account(const std::string& title) {
        // Looks the title up through the window's storage controller, not the context used to
        // build the store.
        for (const auto& account : storage()->accounts())
            if (account->title() == title) return account;
        // Records a non-fatal failure and returns null.
        ADD_FAILURE() << "no account " << title;
        return nullptr;
    }
    std::shared_ptr<PWKStorageController> storage() { return mainWindow()->windowController->storageController; }
    // Null while no popover is shown in the main window; the tests use it as a bool to tell
    // whether the wait card is up.
    std::shared_ptr<PWKPopoverContainerView> card() { return PWKPopoverContainerView::shownIn(*mainWindow()); }
    bool verifyEnabled() {
        // Goes by the menu's list of enabled item texts, so a disabled item counts the same as a
        // missing one.
        auto enabled = enabledItems();
        return std::find(enabled.begin(), enabled.end(), "Verify Accounts...") != enabled.end();
    }
    // Chooses "Help > Tools > Verify Accounts...".
    void chooseVerify() {
        auto tools = std::find_if(item("Help", "Tools")->children().begin(), item("Help", "Tools")->children().end(),
                                  [](const auto& child) { return child->text() == "Verify Accounts..."; });
        // Goes through the desktop's menu handling, unlike performMethod, which calls the action
        // directly.
        desktop.chooseMenuItem(*tools, nullptr);
    }
    // Lets the worker run to its end (the finish step is then due on the main loop).
    void runWorker() {
        // The thread exists only from the set-up after the question closes until the finish step.
        ASSERT_TRUE(mainWindow()->VerifyAccountsThread);
        // Joining waits until the worker returns. Its finish step is then queued, and only the
        // next desktop.advance(0) runs it.
        mainWindow()->VerifyAccountsThread->join();
    }

private:
    static std::shared_ptr<Storage::Account> newAccount(OskeraStorage::ObjectContext& context, const std::string& title,
                                                        const char* initialBalance) {
        // Creates the account in the given context by entity name; it is written to the file only
        // when saveScrambledStore saves.
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context.insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle(title);
        account->setInitialBalance(money(initialBalance));
        Storage::UpdateAccount(account);
        return account;
    }
    static void enter(const std::shared_ptr<Storage::Account>& account, const platform::Date& date, const char* amount,
                      const std::string& description, bool confirmed = true) {
        auto t = std::dynamic_pointer_cast<Storage::Transaction>(
            account->context()->insertNewObjectWithEntityName(Storage::Transaction::kEntityName));
        t->setAccount(account);
        t->setEventDate(date);
        t->setAmount(money(amount));
        t->setDescription(description);
        // An unconfirmed entry gets no confirm date. In the repaired register its amount leaves
        // the balance unchanged: Pending stays at 129.75.
        if (confirmed) t->setConfirmDate(date);
        Storage::UpdateTransaction(t);
    }
    static void scramble(const std::shared_ptr<Storage::Account>& account) {
        std::vector<std::shared_ptr<Storage::Transaction>> chain;
        // Collects the entries in chain order, which is date order as entering linked them.
        for (auto t = account->firstTransaction(); t; t = t->nextTransaction()) chain.push_back(t);
        // Clears every link first, so no previous link survives; the scrambled chain has next
        // links only.
        for (const auto& t : chain) {
            t->setNextTransaction(nullptr);
            t->setPreviousTransaction(nullptr);
        }
        // Points each entry at the one before it, which reverses the chain: Refund, Pending,
        // Grocer, Cash, with Cash ending it.
        for (size_t i = chain.size() - 1; i > 0; --i) chain[i]->setNextTransaction(chain[i - 1]);
        for (size_t i = 0; i < chain.size(); ++i) {
            // Makes the sort orders count the wrong way: with four Checking entries, Cash gets 3
            // and Refund 0.
            chain[i]->setSortOrder(int64_t(chain.size() - 1 - i));
            // A default Currency, which the stored rows show as balance 0.
            chain[i]->setBalance(platform::Currency());
        }
        // The latest entry becomes first and the earliest becomes last, matching the reversed
        // links.
        account->setFirstTransaction(chain.back());
        account->setLastTransaction(chain.front());
    }
};

}  // namespace

TEST_F(VerifyAccounts, AScrambledStoreIsRepairedBehindTheWaitCardAndSaved) {
    saveScrambledStore();
    start();
    ASSERT_EQ(rowsOf(account("Checking")),
              (std::vector<std::string>{"Refund 0 0", "Pending 1 0", "Grocer 2 0", "Cash 3 0"}))
        << "the start-up leaves the stored chain as it is";

    // Queues the answer for the next message dialog; Action is the Verify button.
    dialogs().answerMessageDialog(platform::DialogResult::Action);
    chooseVerify();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const auto& asked = dialogs().shown()[0].message;
    EXPECT_EQ(asked.title, "Verify Accounts");
    EXPECT_EQ(asked.message, "Do you want to verify transaction sort order and balance for all accounts?");
    EXPECT_EQ(asked.explanation, "The account transactions will be sorted and balances will be recalculated.");
    EXPECT_EQ(asked.action.caption, "Verify");
    EXPECT_TRUE(asked.action.isDefault);
    EXPECT_EQ(asked.cancel.caption, "Cancel");
    EXPECT_TRUE(asked.cancel.visible && asked.cancel.isCancel && !asked.cancel.isDefault);
    EXPECT_FALSE(card()) << "the set-up waits until the dialog has closed";

    // advance(0) runs the set-up that was held until the dialog closed, and the wait card and the
    // worker start.
    desktop.advance(0);
    ASSERT_TRUE(card());
    auto progress = mainWindow()->VerifyProgressController;
    ASSERT_TRUE(progress);
    EXPECT_EQ(card(), progress->view());
    EXPECT_EQ(progress->messageView->Text(), "Sorting Transactions (this may take a while)...");
    EXPECT_FALSE(progress->progressView->Visible());
    EXPECT_TRUE(mainWindow()->VerifyAccountsThread->isRunning());

    runWorker();
    auto checking = account("Checking");
    // After the join the registers are already repaired in memory, before anything is saved.
    EXPECT_EQ(rowsOf(checking), kRepairedChecking);
    EXPECT_TRUE(storage()->objectContext()->hasChanges()) << "the worker saves nothing";
    // The card stays up until the finish step, even though the worker is done.
    EXPECT_TRUE(card());

    // The finish step removes the card, drops the controller and the thread, and saves the
    // context.
    desktop.advance(0);
    EXPECT_FALSE(card());
    EXPECT_FALSE(mainWindow()->VerifyProgressController);
    EXPECT_FALSE(mainWindow()->VerifyAccountsThread);
    EXPECT_FALSE(storage()->objectContext()->hasChanges());
    EXPECT_TRUE(dialogs().messageBoxTexts().empty()) << "no message tells that the run is over";

    // What the next start reads from the file.
    for (const auto& window : desktop.windows()) window->finishClose();
    checking.reset();
    auto reopened = App().openStoreInFolder(storeFile().parent_path());
    auto controller = platform::make<PWKStorageController>();
    controller->setObjectContext(reopened);
    std::vector<std::vector<std::string>> stored;
    // Accounts come in the controller's order, Checking before Savings, as the expected list has
    // them.
    for (const auto& account : controller->accounts()) stored.push_back(rowsOf(account));
    EXPECT_EQ(stored, (std::vector<std::vector<std::string>>{kRepairedChecking, kRepairedSavings}));
}

TEST_F(VerifyAccounts, ASecondRequestIsRefusedFromTheQuestionToTheEndOfTheRun) {
    saveScrambledStore();
    start();
    ASSERT_TRUE(verifyEnabled());
    // Both stay null until the set-up, so the checks before it also show that the run has made no
    // thread or card yet.
    std::shared_ptr<platform::CooperativeThread> thread;
    std::shared_ptr<PWKProgressViewController> progress;
    // A second request by the menu or sent directly: the item is disabled, nothing is asked, the run keeps its
    // thread and wait card.
    auto expectRefused = [&](const std::string& stage) {
        SCOPED_TRACE(stage);
        EXPECT_TRUE(mainWindow()->isVerifyingAccounts());
        EXPECT_FALSE(verifyEnabled());
        // performMethod calls the action past the disabled menu item, so this also tests the
        // refusal inside the action itself.
        mainWindow()->performMethod("verifyAccounts", {});
        EXPECT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(mainWindow()->VerifyAccountsThread, thread);
        EXPECT_EQ(mainWindow()->VerifyProgressController, progress);
    };

    // whileOpen runs while the question dialog is open, so the refusal is checked before any
    // answer is given.
    dialogs().whileOpen = [&] { expectRefused("while the question is open"); };
    dialogs().answerMessageDialog(platform::DialogResult::Action);
    chooseVerify();
    // Cleared so that later dialogs run no checks.
    dialogs().whileOpen = nullptr;
    expectRefused("before the set-up");
    desktop.advance(0);
    // Kept so each later stage can check that the run still has the same thread and card.
    thread = mainWindow()->VerifyAccountsThread;
    progress = mainWindow()->VerifyProgressController;
    ASSERT_TRUE(thread && progress);
    expectRefused("while the worker runs");
    runWorker();
    // The worker has ended but the finish step is still queued, so the run still counts as under
    // way.
    expectRefused("before the finish");
    desktop.advance(0);
    EXPECT_EQ(rowsOf(account("Checking")), kRepairedChecking);

    // Over: the item is enabled again and the next request asks again; "Cancel" changes nothing and shows no card.
    EXPECT_FALSE(mainWindow()->isVerifyingAccounts());
    EXPECT_TRUE(verifyEnabled());
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    mainWindow()->performMethod("verifyAccounts", {});
    // The second question is asked, making two dialogs in all, but the Cancel answer sets nothing
    // up.
    EXPECT_EQ(dialogs().shown().size(), 2u);
    desktop.advance(0);
    EXPECT_FALSE(card());
    EXPECT_FALSE(mainWindow()->VerifyAccountsThread);
    EXPECT_FALSE(mainWindow()->isVerifyingAccounts());
    EXPECT_TRUE(verifyEnabled());
}

TEST_F(VerifyAccounts, CancelLeavesTheScrambledRegistersAndAnEmptyStoreStillRunsThrough) {
    struct Case {
        bool seeded;
        platform::DialogResult answer;
        bool runs;
    };
    for (const Case& c :
         {Case{true, platform::DialogResult::Cancel, false}, Case{true, platform::DialogResult::None, false},
          Case{false, platform::DialogResult::Action, true}}) {
        SCOPED_TRACE(std::string(c.seeded ? "accounts, " : "no accounts, ") + (c.runs ? "verified" : "not verified"));
        // Removes the previous case's store so that each case starts from its own data folder.
        std::filesystem::remove_all(dataFolder());
        if (c.seeded) saveScrambledStore();
        application = platform::make<TestApplication>();
        start();
        dialogs().answerMessageDialog(c.answer);
        mainWindow()->performMethod("verifyAccounts", {});
        desktop.advance(0);
        // The wait card shows only for the Action answer, and it must appear even for the empty
        // store.
        EXPECT_EQ(static_cast<bool>(card()), c.runs);
        if (c.runs) {
            // With no accounts, the worker still has to end and its finish step still has to
            // remove the card.
            runWorker();
            desktop.advance(0);
            EXPECT_FALSE(card());
        }
        EXPECT_FALSE(mainWindow()->isVerifyingAccounts());
        if (c.seeded) {
            // The first row is still the latest entry with sort order 0 and balance 0, so nothing
            // was repaired.
            EXPECT_EQ(rowsOf(account("Checking")).front(), "Refund 0 0");
        }
        // Closes the case's windows before the next case removes its folder.
        for (const auto& window : desktop.windows()) window->finishClose();
    }
}
