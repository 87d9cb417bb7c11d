// Covers: domain/Register.cpp, domain/Scheduling.cpp, domain/PWKStorageController.cpp.
//
// Stores whose register links were changed behind the program's back, with plain SQL after a normal save: a
// link that makes a cycle, one to a missing row, one into another account, and a transaction of the chain whose
// account row is missing. Each store is opened, its balances read, its due schedule posted and its register
// edited, or all its accounts verified; every walk must end, every transaction be kept and the balances come
// out right, in the open context and after saving and opening again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "domain/PWKStorageController.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

// A stored link to change: the relationship of the named transaction ("Checking"'s "a" to "e", "Savings"'s
// "A" to "C") and the description of the transaction it then leads to, or none for a missing row. A transaction
// whose own account row is missing belongs to no register: it leaves every chain, and stays in the store.
// Checking's balance as read before any edit: the stored one, unless reading it walks into the broken link.
struct BrokenLink {
    const char* name;
    const char* from;
    const char* relationship;
    const char* to;
    bool leavesTheChain = false;
    const char* balanceRead = "131";
};

// Checking's amounts as the edits below leave them ("b" changed to 3, "d" deleted, "early" entered), as far as
// they count in balances: the posted "due" is not confirmed.
const std::map<std::string, const char*> kEditedCheckingAmounts = {{"a", "1"},   {"b", "3"},  {"c", "4"},
                                                                   {"due", "0"}, {"e", "16"}, {"early", "64"}};

void PrintTo(const BrokenLink& link, std::ostream* out) { *out << link.name; }

class BrokenChain : public DomainTest, public ::testing::WithParamInterface<BrokenLink> {
protected:
    void SetUp() override {
        // Only a safety net against a hang: the assertions below are what the test checks.
        alarm(120);
        DomainTest::SetUp();
        auto checking = makeAccount("Checking", money("100"));
        auto savings = makeAccount("Savings", money("10"));
        enterOnePerDay(checking, day(2023, 1, 1), {"1", "2", "4", "8", "16"});
        auto inSavings = enterOnePerDay(savings, day(2023, 1, 1), {"100", "200", "400"});
        for (size_t i = 0; i < inSavings.size(); ++i) inSavings[i]->setDescription(std::string(1, char('A' + i)));
        // Due once, in the middle of the checking register.
        makeSchedule(checking, day(2023, 1, 3), "-32", ScheduledTransaction::Days, 1, 1)->setDescription("due");
        context->save();
    }
    void TearDown() override { alarm(0); }

    // Writes the link with plain SQL into the closed store, then opens it as a new start would.
    void breakLinkAndReopen(const BrokenLink& link) {
        std::map<std::string, int64_t> ids;
        for (const auto& account : storedAccounts()) {
            for (const auto& t : account->transactions()) ids[t->description()] = t->objectID();
        }
        auto entity = coordinator->model->entityDescriptionWithName(Transaction::kEntityName);
        const auto& relationship = entity->relationshipDescriptionWithName(link.relationship);
        ASSERT_TRUE(relationship && relationship->definesColumn) << link.relationship;
        context.reset();
        coordinator.reset();

        auto database = platform::make<platform::Database>(storePath());
        ASSERT_TRUE(database->connect());
        ASSERT_TRUE(database->executeSQL(
            "UPDATE " + entity->tableName + " SET " + relationship->columnName + " = ? WHERE " +
                entity->objectIDAttribute->columnName + " = ?",
            {platform::Variant(link.to ? ids.at(link.to) : int64_t(999999)), platform::Variant(ids.at(link.from))}));
        database->close();
        openStore();
    }

    AccountPtr account(const std::string& title) {
        for (const auto& account : storedAccounts()) {
            if (account->title() == title) return account;
        }
        ADD_FAILURE() << "no account " << title;
        return nullptr;
    }

    static std::vector<std::string> sortedDescriptions(const AccountPtr& account) {
        std::vector<std::string> result;
        for (const auto& t : account->transactions()) result.push_back(t->description());
        std::sort(result.begin(), result.end());
        return result;
    }

    // Every stored transaction, by description.
    std::map<std::string, TransactionPtr> storedTransactions() {
        auto request = platform::make<OskeraStorage::FetchRequest>();
        request->entity = coordinator->model->entityDescriptionWithName(Transaction::kEntityName);
        std::map<std::string, TransactionPtr> result;
        for (const auto& row : context->executeFetchRequest(request)) {
            auto transaction = row.toObjectOf<Transaction>();
            result[transaction->description()] = transaction;
        }
        return result;
    }

    // The transaction that left the chains is stored, and linked to nothing.
    void expectKeptOutOfTheChains(const std::string& description) {
        auto stored = storedTransactions();
        ASSERT_TRUE(stored.count(description)) << description << " was lost";
        EXPECT_FALSE(stored.at(description)->nextTransaction());
        EXPECT_FALSE(stored.at(description)->previousTransaction());
    }

    // Both registers as the edits below leave them; Checking without the transaction that left the chain.
    void expectEditedRegisters(const BrokenLink& link) {
        auto checking = account("Checking"), savings = account("Savings");
        expectConsistentChain(checking);
        expectConsistentChain(savings);
        std::vector<std::string> inChecking;
        Currency balance = money("100");
        for (const auto& [description, amount] : kEditedCheckingAmounts) {
            if (link.leavesTheChain && description == link.from) continue;
            inChecking.push_back(description);
            balance += money(amount);
        }
        EXPECT_EQ(sortedDescriptions(checking), inChecking);
        EXPECT_EQ(sortedDescriptions(savings), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(checking->lastTransaction()->balance(), balance);
        EXPECT_EQ(savings->lastTransaction()->balance(), money("710"));
        if (link.leavesTheChain) expectKeptOutOfTheChains(link.from);
    }
};

}  // namespace

TEST_P(BrokenChain, OpensWalksPostsAndEditsWithoutLosingATransaction) {
    const BrokenLink& link = GetParam();
    breakLinkAndReopen(link);
    platform::ScopedNow now(Date(2023, 1, 10));
    auto controller = platform::make<PWKStorageController>();
    controller->setObjectContext(context);
    auto checking = account("Checking"), savings = account("Savings");

    // Walked: the balances read back along the chain.
    EXPECT_EQ(controller->accountBalance(checking, PWKStorageController::Current), money(link.balanceRead));
    EXPECT_EQ(controller->accountBalance(checking, PWKStorageController::AsOfToday), money(link.balanceRead));
    EXPECT_EQ(controller->accountBalance(savings, PWKStorageController::Current), money("710"));

    // Posted: the due schedule enters its occurrence on 3 January.
    controller->processAllScheduledTransactions();
    EXPECT_EQ(checking->transactions().size(), link.leavesTheChain ? 5u : 6u);
    expectConsistentChain(checking);
    expectConsistentChain(savings);

    // Edited: an amount changed, an entry dated before all others, one deleted.
    std::map<std::string, TransactionPtr> byDescription;
    for (const auto& t : checking->transactions()) byDescription[t->description()] = t;
    byDescription.at("b")->setAmount(money("3"));
    Storage::UpdateTransaction(byDescription.at("b"));
    enter(checking, day(2022, 12, 31), "64", "early");
    Storage::DeleteTransaction(byDescription.at("d"));
    expectEditedRegisters(link);
    EXPECT_EQ(controller->accountBalance(checking, PWKStorageController::Current),
              checking->lastTransaction()->balance());

    context->save();
    openStore();
    expectEditedRegisters(link);
}

// Verify Accounts: every account repaired in title order, as the window's worker does, then saved.
TEST_P(BrokenChain, VerifyingEveryAccountMendsTheStoreAndKeepsEveryTransaction) {
    const BrokenLink& link = GetParam();
    breakLinkAndReopen(link);
    for (const auto& account : storedAccounts()) Storage::repairAccountSortOrder(account);
    context->save();
    openStore();

    auto checking = account("Checking"), savings = account("Savings");
    expectConsistentChain(checking);
    expectConsistentChain(savings);
    std::vector<std::string> inChecking{"a", "b", "c", "d", "e"};
    if (link.leavesTheChain) std::erase(inChecking, std::string(link.from));
    EXPECT_EQ(sortedDescriptions(checking), inChecking);
    EXPECT_EQ(sortedDescriptions(savings), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(storedTransactions().size(), 8u);
    if (link.leavesTheChain) expectKeptOutOfTheChains(link.from);
}

INSTANTIATE_TEST_SUITE_P(Links, BrokenChain,
                         ::testing::Values(BrokenLink{"ForwardCycle", "d", "nextTransaction", "b"},
                                           BrokenLink{"BackwardCycle", "e", "previousTransaction", "e"},
                                           BrokenLink{"DanglingNext", "c", "nextTransaction", nullptr},
                                           BrokenLink{"DanglingPrevious", "e", "previousTransaction", nullptr},
                                           BrokenLink{"NextIntoAnotherAccount", "c", "nextTransaction", "B"},
                                           BrokenLink{"PreviousIntoAnotherAccount", "e", "previousTransaction", "A"},
                                           BrokenLink{"MissingAccountInTheMiddle", "c", "account", nullptr, true},
                                           BrokenLink{"MissingAccountAtTheEnd", "e", "account", nullptr, true, "115"}),
                         [](const auto& info) { return std::string(info.param.name); });
