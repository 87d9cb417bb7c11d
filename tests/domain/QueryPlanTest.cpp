// Covers: domain/Model.cpp (the indexes of the transactions), domain/RegisterQuery.cpp, domain/TransactionRows.cpp,
// domain/Balances.cpp, domain/Suggestions.cpp.
//
// Every query of one account's transactions is answered through an index of the account, never by reading the
// whole table: the plan SQLite makes for each statement the store prepares is checked.
#include <gtest/gtest.h>

#include "domain/TransactionRows.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

using Strings = std::vector<std::string>;

// The SQLite store, noting the statement text and query plan of every counted, summed, ID or value fetch.
class PlanRecordingCoordinator : public OskeraStorage::SQLiteObjectStoreCoordinator {
public:
    struct Plan {
        std::string sql;
        std::string plan;  // the plan's lines, one per row of EXPLAIN QUERY PLAN
    };
    std::vector<Plan> plans;

protected:
    StatementPtr preparedStatementForRequest(const std::shared_ptr<OskeraStorage::FetchRequest>& request,
                                             const std::string& columns) override {
        auto statement = SQLiteObjectStoreCoordinator::preparedStatementForRequest(request, columns);
        if (statement) {
            // The plan does not depend on the bound values: the store has no statistics tables.
            Plan plan{statement->sql(), ""};
            auto rows = requireDatabase().selectSQL("EXPLAIN QUERY PLAN " + statement->sql());
            for (; rows && !rows->eof(); rows->moveNext()) plan.plan += rows->field("detail").textValue() + "\n";
            plans.push_back(std::move(plan));
        }
        return statement;
    }
};

class QueryPlans : public DomainTest {
protected:
    void SetUp() override {
        recorder = platform::make<PlanRecordingCoordinator>();
        recorder->model = Storage::model();
        ASSERT_TRUE(recorder->addDatabase(platform::make<platform::Database>(storePath())));
        coordinator = recorder;
        context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;

        account = makeAccount("Checking", money("0"));
        auto other = makeAccount("Savings", money("0"));
        // More rows starting with "Payee" than the suggestions look through by the description, a few
        // "Rare" ones, and a second account, so that a plan that reads everything shows.
        const Date first = day(2023, 1, 1);
        for (int i = 0; i < 260; ++i) {
            auto t = enter(i % 4 == 0 ? other : account, first.addingDays(i), "-1",
                           (i % 50 == 0 ? "Rare " : "Payee ") + std::to_string(i % 7));
            t->setMode(Transaction::Withdrawal);
            t->setType(i % 3 == 0 ? "ATM" : std::to_string(100 + i));
        }
        context->save();
        recorder->plans.clear();
    }

    // Every plan recorded since the last call searches the transactions through the named index and never
    // scans them.
    void expectSearchedThrough(const std::string& what, const std::string& index) {
        ASSERT_FALSE(recorder->plans.empty()) << what;
        for (const auto& [sql, plan] : recorder->plans) {
            SCOPED_TRACE(what + ": " + sql + "\n" + plan);
            EXPECT_EQ(plan.find("SCAN z_transaction"), std::string::npos);
            EXPECT_NE(plan.find("SEARCH z_transaction USING"), std::string::npos);
            if (!index.empty()) {
                EXPECT_NE(plan.find(index), std::string::npos);
            }
        }
        recorder->plans.clear();
    }

    // The newest-first walks for a common prefix, of withdrawals and of any mode, each through its date order
    // ending in the description, without sorting.
    void expectPrefixWalksThroughTheDateOrders() {
        for (bool withdrawal : {true, false}) {
            auto request = platform::make<PWKDescriptionRequest>();
            request->prefix = "pAY";
            request->withdrawalFlag = withdrawal;
            request->limit = 1;
            recorder->plans.clear();
            EXPECT_EQ(Storage::descriptionsWithRequest(account, request), Strings{"Payee 0"});
            const std::string index =
                withdrawal ? "z_transaction_account_mode_date_description" : "z_transaction_account_date_description";
            int walks = 0;
            for (const auto& [sql, plan] : recorder->plans) {
                if (sql.find("ORDER BY") == std::string::npos) continue;
                ++walks;
                SCOPED_TRACE(sql + "\n" + plan);
                EXPECT_NE(plan.find(index), std::string::npos);
                EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
            }
            EXPECT_GT(walks, 0) << (withdrawal ? "withdrawals" : "any mode");
        }
        recorder->plans.clear();
    }

    std::shared_ptr<PlanRecordingCoordinator> recorder;
    AccountPtr account;
};

}  // namespace

TEST_F(QueryPlans, TheRegisterAndItsSearchReadOneAccountsRows) {
    auto request = platform::make<PWKTransactionRequest>();
    Storage::transactionRowsForAccountWithRequest(account, request);
    expectSearchedThrough("register order", "");

    request->searchPhrase = "payee";
    Storage::transactionRowsForAccountWithRequest(account, request);
    expectSearchedThrough("search", "");
    request->searchPhrase = "12.50";  // a number also looks at the amounts
    request->dateRange = PWKDateRange::dateRangeFromTo(day(2023, 2, 1), day(2023, 5, 1));
    request->viewFilter = Account::OutstandingOnly;
    request->sortBy = {"eventDate", "amount"};
    Storage::transactionRowsForAccountWithRequest(account, request);
    expectSearchedThrough("search of a date range, by date", "");
}

// The rows in register order come from the chain index as they are, without sorting.
TEST_F(QueryPlans, TheRegisterOrderIsTheIndexOrder) {
    Storage::transactionRowsForAccountWithRequest(account, platform::make<PWKTransactionRequest>());
    ASSERT_FALSE(recorder->plans.empty());
    for (const auto& [sql, plan] : recorder->plans) {
        if (sql.find("ORDER BY") == std::string::npos) continue;
        EXPECT_NE(plan.find("z_transaction_account_chain"), std::string::npos) << sql << "\n" << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
    }
}

TEST_F(QueryPlans, BalanceSumsReadOneAccountsRows) {
    Storage::outstandingBalanceWithAccount(account);
    Storage::reconciledBalanceWithAccount(account);
    Storage::scheduledBalanceWithAccount(account);
    expectSearchedThrough("balances", "");
}

TEST_F(QueryPlans, SuggestionsUseTheDateOrDescriptionIndex) {
    struct Case {
        const char* what;
        std::string prefix;
        bool withdrawal;
        Strings typeCodes;
        bool checks;
        const char* index;  // every statement's index; "" when the statements use different ones
    };
    for (const auto& [what, prefix, withdrawal, typeCodes, checks, index] : std::vector<Case>{
             {"no prefix", "", false, {}, false, "z_transaction_account_date_description"},
             {"no prefix, a type code", "", true, {"ATM"}, false, "z_transaction_account_mode_date_description"},
             {"a common prefix", "pay", true, {}, false, ""},
             {"a rare prefix", "RARE", true, {}, false, "z_transaction_account_description"},
             {"a rare prefix of checks", "rare 1", false, {}, true, "z_transaction_account_description"},
             {"a prefix found nowhere", "Zebra", true, {"POS"}, false, "z_transaction_account_description"},
         }) {
        for (int64_t limit : {1, 0}) {
            auto request = platform::make<PWKDescriptionRequest>();
            request->prefix = prefix;
            request->withdrawalFlag = withdrawal;
            request->typeCodes = typeCodes;
            request->checkNumberFlag = checks;
            request->limit = limit;
            {
                platform::ScopedNow now(day(2023, 9, 1));
                Storage::descriptionsWithRequest(account, request);
            }
            expectSearchedThrough(std::string(what) + ", limit " + std::to_string(limit), index);
        }
    }
}

// A common prefix is looked for newest first, and each row is tested on the lower-cased description that the date
// orders carry, so the walk reads no row of the table but the one it stops at.
TEST_F(QueryPlans, APrefixWalkTestsTheDateOrdersDescription) { expectPrefixWalksThroughTheDateOrders(); }

// A store made before keeps the date orders without the description, and the attach adds the new ones after them;
// of two indexes alike for a query SQLite takes the one made last, so the walk takes the new ones there too.
TEST_F(QueryPlans, APrefixWalkInAStoreMadeBeforeTakesTheNewDateOrders) {
    recorder->removeDatabase();
    {
        platform::Database before(storePath());
        ASSERT_TRUE(before.connect());
        for (const char* sql : {"DROP INDEX z_transaction_account_date_description",
                                "DROP INDEX z_transaction_account_mode_date_description",
                                "CREATE INDEX z_transaction_account_date ON z_transaction "
                                "( z_account_id, z_eventdate, z_sortorder )",
                                "CREATE INDEX z_transaction_account_mode_date ON z_transaction "
                                "( z_account_id, z_mode, z_eventdate, z_sortorder )"}) {
            ASSERT_TRUE(before.executeSQL(sql)) << sql << ": " << before.errorMessage();
        }
    }
    ASSERT_TRUE(recorder->addDatabase(platform::make<platform::Database>(storePath())));
    expectPrefixWalksThroughTheDateOrders();
}

// The type field's list steps through the distinct offered types in their own index, and the last amount of a
// description finds its rows through the description index: neither reads the account's rows one by one.
TEST_F(QueryPlans, TypesAndLastAmountsSeekTheirRows) {
    Storage::transactionTypes(account);
    expectSearchedThrough("types", "z_transaction_account_type");
    Storage::lastAmountUsingDescription(account, "Zebra");
    expectSearchedThrough("a description used nowhere", "z_transaction_account_description");
    Storage::lastAmountUsingDescription(account, "Rare 0");
    expectSearchedThrough("a description used rarely", "");
}

// The download's duplicate check reads the account's downloaded transactions alone, however long the register.
TEST_F(QueryPlans, TheDuplicateCheckOfDownloadsSeeksOnlyDownloadedRows) {
    Storage::savedRemoteIDs(account, {"R1", "R2"});
    expectSearchedThrough("remote ids", "z_transaction_account_remote_id");
}
