// Covers: domain/TransactionRows.cpp (a register's rows, read in blocks as they are asked for).

#include "domain/TransactionRows.h"

#include <gtest/gtest.h>

#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

// Checking (0.00) with 150 saved transactions of 1.00 each, one a day, "0" to "149"; the store opened again, so
// that no transaction is in memory before the rows are asked for.
class RegisterRows : public DomainTest {
protected:
    static constexpr int kCount = 150;

    void SetUp() override {
        DomainTest::SetUp();
        auto account = makeAccount("Checking");
        for (int i = 0; i < kCount; ++i) enter(account, day(2024, 1, 1).addingDays(i), "1", std::to_string(i));
        context->save();
        openStore();
        checking = storedAccounts().at(0);
    }

    static std::shared_ptr<PWKTransactionRequest> request(bool ascending, const std::string& phrase = "") {
        auto r = platform::make<PWKTransactionRequest>();
        r->ascending = ascending;
        r->searchPhrase = phrase;
        return r;
    }
    // The transactions in memory whose row was read (a fault has none yet).
    size_t loadedTransactions() const {
        size_t count = 0;
        for (const auto& object : context->registeredObjects().allObjects()) {
            if (std::dynamic_pointer_cast<Transaction>(object) && object->committedValues) ++count;
        }
        return count;
    }

    AccountPtr checking;
};

TEST_F(RegisterRows, FollowTheQueryWithItsSum) {
    struct Case {
        const char* name;
        std::shared_ptr<PWKTransactionRequest> request;
        size_t size;
        const char* first;
        const char* last;
        const char* sum;
    };
    const Case cases[] = {
        {"newest first", request(false), 150, "149", "0", "150"},
        {"oldest first", request(true), 150, "0", "149", "150"},
        {"a search", request(true, "14"), 12, "14", "149", "12"},  // 14, 114 and 140 to 149
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto rows = Storage::transactionRowsForAccountWithRequest(checking, k.request);
        ASSERT_EQ(rows.size(), k.size);
        EXPECT_EQ(rows.at(0)->description(), k.first);
        EXPECT_EQ(rows.at(int64_t(k.size) - 1)->description(), k.last);
        EXPECT_EQ(rows.amountSum(), money(k.sum));
        const auto query = Storage::transactionsForAccountWithRequest(checking, k.request);
        for (size_t row = 0; row < rows.size(); ++row) {
            EXPECT_EQ(rows.at(int64_t(row)), query[row]) << row;
            EXPECT_EQ(rows.rowOfObjectID(query[row]->objectID()), int64_t(row));
        }
        EXPECT_EQ(rows.at(-1), nullptr);
        EXPECT_EQ(rows.at(int64_t(k.size)), nullptr);
    }
}

// The first row asked for in a block reads the block's transactions; the others of the block read nothing more.
TEST_F(RegisterRows, ReadTheirTransactionsABlockAtATime) {
    const auto rows = Storage::transactionRowsForAccountWithRequest(checking, request(true));
    const size_t block = PWKTransactionRows::kLoadBlock;
    EXPECT_EQ(loadedTransactions(), 0u);
    rows.at(1);
    EXPECT_EQ(loadedTransactions(), block);
    rows.at(int64_t(block) - 1);
    EXPECT_EQ(loadedTransactions(), block);
    rows.at(kCount - 1);  // the last block is the short one
    EXPECT_EQ(loadedTransactions(), block + kCount % block);
    EXPECT_EQ(rows.at(kCount - 1)->description(), "149");
    EXPECT_EQ(rows.at(int64_t(block))->description(), std::to_string(block));
    EXPECT_EQ(loadedTransactions(), size_t(kCount));
}

TEST_F(RegisterRows, NoRowsAnswerNothing) {
    auto none = request(true);
    none->dateRange = PWKDateRange::dateRangeWithSpecialType(PWKDateRange::NoDates);
    const auto rows = Storage::transactionRowsForAccountWithRequest(checking, none);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.amountSum(), money("0"));
    EXPECT_EQ(rows.at(0), nullptr);
    EXPECT_EQ(rows.rowOfObjectID(checking->firstTransaction()->objectID()), std::nullopt);

    // Rows outlive their context as rows of nothing.
    const auto shown = Storage::transactionRowsForAccountWithRequest(checking, request(true));
    context.reset();
    EXPECT_EQ(shown.size(), size_t(kCount));
    EXPECT_EQ(shown.at(0), nullptr);
}

}  // namespace
