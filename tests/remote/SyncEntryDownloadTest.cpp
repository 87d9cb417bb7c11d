// Entering one account's downloaded records into its register.
#include "remote/SyncEntryDownload.h"

#include <gtest/gtest.h>

#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "remote/answers/SEResponse.h"
#include "tests/domain/DomainTestSupport.h"

namespace {

using namespace domaintest;

// Builds one answer item. The defaults give a posted withdrawal (type 2) of 12.50 with memo "m",
// and passing "" as extra leaves the memo element out.
std::string item(const std::string& id, const std::string& account, const std::string& date,
                 const std::string& extra = "<memo>m</memo>", const std::string& typeId = "2",
                 const std::string& posted = "1") {
    return "<item><transaction_id>" + id + "</transaction_id><account_id>" + account +
           "</account_id><source_id>s</source_id><type_id>" + typeId +
           "</type_id><description>Coffee</description>" + extra + "<date>" + date +
           "</date><amount>12.50</amount><posted>" + posted +
           "</posted><estimate>0</estimate><type>EFT</type><downloaded>0</downloaded></item>";
}

// Parses the items with the real response parser, using status 200 and error code 0.
std::vector<std::shared_ptr<SEPWKTransaction>> records(const std::string& items) {
    auto response = platform::make<SEGetTransactionListResponse>();
    response->initWithAnswer(200, 0, "<xml>" + items + "</xml>");
    return response->transactions;
}

class DownloadIntoARegister : public DomainTest {
protected:
    // The account's saved transactions, read afresh from the store.
    std::vector<TransactionPtr> saved() {
        // Reopens the store, so what is read is what was saved and not what the context holds in
        // memory. Sorting by remoteID puts T1 before T2.
        openStore();
        auto fetch = platform::make<OskeraStorage::FetchRequest>();
        fetch->entity = coordinator->model->entityDescriptionWithName(Transaction::kEntityName);
        fetch->sortDescriptors.push_back(OskeraStorage::SortDescriptor::sortDescriptorWithName("remoteID", true));
        std::vector<TransactionPtr> result;
        for (const auto& row : context->executeFetchRequest(fetch)) {
            result.push_back(std::dynamic_pointer_cast<Transaction>(row.toObject()));
        }
        return result;
    }
};

TEST_F(DownloadIntoARegister, OneTransactionPerNewDatedRecordOfTheAccountAndNoneTwice) {
    auto checking = makeAccount("Checking");
    checking->setRemoteID("A1");
    context->save();

    // T1 appears twice, and the second copy counts as alreadyKnown. T3 belongs to A9, T4 has an
    // unreadable date, and T2, which has no memo, falls under none of the four tallies asserted
    // below.
    const std::string answer = item("T1", "A1", "2024-03-10") + item("T1", "A1", "2024-03-10") +
                               item("T2", "A1", "2024-03-11", "") + item("T3", "A9", "2024-03-10") +
                               item("T4", "a1", "soon");
    SyncEntryDownload::Outcome outcome = SyncEntryDownload::enterTransactions(checking, records(answer));
    EXPECT_EQ(outcome.entered, 1u);
    EXPECT_EQ(outcome.alreadyKnown, 1u);
    EXPECT_EQ(outcome.otherAccount, 1u);
    EXPECT_EQ(outcome.undated, 1u);
    // enterTransactions saves the context itself, so no changes are left pending.
    EXPECT_FALSE(context->hasChanges()) << "the account was saved";

    auto stored = saved();
    ASSERT_EQ(stored.size(), 1u);
    const auto& t = stored[0];
    // Type 2 turns 12.50 into -12.50, and the record's one date fills the event, confirm and
    // posted dates.
    EXPECT_EQ(t->amount(), money("-12.50"));
    EXPECT_EQ(t->eventDate(), day(2024, 3, 10));
    EXPECT_EQ(t->confirmDate(), day(2024, 3, 10));
    EXPECT_EQ(t->postedDate(), day(2024, 3, 10));
    EXPECT_EQ(t->remoteID(), "T1");
    EXPECT_EQ(t->description(), "Coffee");
    EXPECT_EQ(t->memo(), "m");
    EXPECT_EQ(t->type(), "EFT");
    // Being the account's only transaction, its running balance equals its amount.
    EXPECT_EQ(t->balance(), money("-12.50")) << "placed in the chain";

    // The same answer again adds nothing.
    auto reopened = std::dynamic_pointer_cast<Account>(t->account());
    ASSERT_TRUE(reopened);
    outcome = SyncEntryDownload::enterTransactions(reopened, records(answer));
    EXPECT_EQ(outcome.entered, 0u);
    // Both copies of T1 now match the stored id; the other records are counted as before.
    EXPECT_EQ(outcome.alreadyKnown, 2u);
    EXPECT_EQ(saved().size(), 1u);
}

// A record of an unknown kind (neither a deposit nor a withdrawal) is not entered: its amount has no sign.
TEST_F(DownloadIntoARegister, TheTypeIdSignsTheAmountAndPostedDecidesThePostedDate) {
    struct Case {
        std::string typeId;
        std::string posted;
        std::optional<Currency> amount;  // none: not entered
        bool isPosted;
    };
    // Type 1 is a deposit (+12.50) and type 2 a withdrawal (-12.50); any other id counts as
    // unknownKind. Posted "0" leaves postedDate empty, but confirmDate is still set.
    const std::vector<Case> cases = {
        {"1", "1", money("12.50"), true},
        {"2", "0", money("-12.50"), false},
        {"3", "1", std::nullopt, false},
        {"0", "0", std::nullopt, false},
        {"-1", "1", std::nullopt, false},
    };
    auto account = makeAccount("Savings");
    account->setRemoteID("S1");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + c.typeId + " posted " + c.posted);
        // A unique id and date per case: n runs from 1 to 5, giving X1..X5 and 2024-05-01..05.
        std::string id = "X" + std::to_string(++n);
        auto outcome = SyncEntryDownload::enterTransactions(
            account, records(item(id, "S1", "2024-05-0" + std::to_string(n), "<memo/>", c.typeId, c.posted)));
        EXPECT_EQ(outcome.entered, c.amount ? 1u : 0u);
        EXPECT_EQ(outcome.unknownKind, c.amount ? 0u : 1u);
        size_t found = 0;
        for (const auto& t : account->transactions()) {
            if (t->remoteID() != id) continue;
            ++found;
            EXPECT_EQ(t->amount(), c.amount);
            EXPECT_EQ(t->postedDate().has_value(), c.isPosted);
            EXPECT_TRUE(t->confirmDate().has_value());
        }
        EXPECT_EQ(found, c.amount ? 1u : 0u) << "the entered transaction is in the account's register";
    }
}

// A record whose amount or type id is no number is not entered as 0.00, and its id is not taken as seen: the
// corrected record, later in the same answer or in the next download, is entered.
TEST_F(DownloadIntoARegister, ARecordWithAValueThatIsNoNumberIsSkippedAndItsCorrectionEntered) {
    auto account = makeAccount("Checking");
    account->setRemoteID("A1");
    context->save();
    // Replaces the first "12.50" in the item, which is the amount.
    auto withAmount = [](std::string text, const std::string& amount) {
        return text.replace(text.find("12.50"), 5, amount);
    };
    const std::string badAmount = withAmount(item("T1", "A1", "2024-03-10"), "12,50");
    const std::string badType = item("T2", "A1", "2024-03-10", "<memo/>", "two");
    // The bad T1 ("12,50") and T2 ("two") are skipped. Because the bad T1 did not mark its id as
    // seen, the corrected T1 that follows is entered and alreadyKnown stays 0.
    SyncEntryDownload::Outcome outcome = SyncEntryDownload::enterTransactions(
        account, records(badAmount + badType + withAmount(item("T1", "A1", "2024-03-10"), "12.75")));
    EXPECT_EQ(outcome.entered, 1u);
    EXPECT_EQ(outcome.unreadableNumbers, 2u);
    EXPECT_EQ(outcome.alreadyKnown, 0u);

    // The bad T2 is counted again, and its corrected copy is now entered.
    outcome = SyncEntryDownload::enterTransactions(account, records(badType + item("T2", "A1", "2024-03-10")));
    EXPECT_EQ(outcome.entered, 1u);
    EXPECT_EQ(outcome.unreadableNumbers, 1u);
    auto stored = saved();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->remoteID(), "T1");
    // The stored amount is the corrected 12.75, signed by type 2.
    EXPECT_EQ(stored[0]->amount(), money("-12.75"));
    EXPECT_EQ(stored[1]->remoteID(), "T2");
    EXPECT_EQ(stored[1]->amount(), money("-12.50"));
}

TEST(DownloadReport, SaysWhatWasNotEnteredAndNothingWhenAllWas) {
    using SyncEntryDownload::Outcome;
    struct Case {
        Outcome outcome;
        std::string text;
    };
    // entered, alreadyKnown and otherAccount are fixed, and none of them appears in the report
    // text.
    auto outcome = [](size_t undated, size_t numbers, size_t unknownKind, size_t incomplete) {
        Outcome o;
        o.entered = 4;
        o.alreadyKnown = 2;
        o.otherAccount = 3;  // passed over without a word
        o.undated = undated;
        o.unreadableNumbers = numbers;
        o.unknownKind = unknownKind;
        o.incomplete = incomplete;
        return o;
    };
    Outcome unreadable;
    unreadable.unreadableAnswer = true;
    // The total not entered is undated + numbers + unknownKind + incomplete, for example
    // 2+3+1+1=7. A total of 1 takes "transaction ... was", all zeros give "", and unreadableAnswer
    // gives its own sentence.
    const std::vector<Case> cases = {
        {outcome(0, 0, 0, 0), ""},
        {outcome(1, 0, 0, 0), "1 downloaded transaction for account Checking was not entered: 1 without a date."},
        {outcome(2, 3, 1, 1),
         "7 downloaded transactions for account Checking were not entered: 2 without a date, 3 with an amount or "
         "type that is not a number, 1 of an unknown kind, 1 with missing details."},
        {outcome(0, 2, 0, 0),
         "2 downloaded transactions for account Checking were not entered: 2 with an amount or type that is not a "
         "number."},
        {outcome(0, 0, 1, 0), "1 downloaded transaction for account Checking was not entered: 1 of an unknown kind."},
        {unreadable, "Could not read the server's answer for account Checking. Nothing was entered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SyncEntryDownload::notEnteredText("Checking", c.outcome), c.text);
    }
}

}  // namespace
