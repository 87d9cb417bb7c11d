// Covers: domain/Entry.cpp (new transactions, transfer pairs, the other side following an edit, batch changes,
// the posted and confirmed marks, the mode of an amount).

#include "domain/Entry.h"

#include <gtest/gtest.h>

#include "domain/AttributeKeys.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;
using Storage::MirroredFields;
using Storage::TransferWording;

namespace {

// Checking (100.00): a (-20.00, 1 March, posted 2 March) and c (5.00, 10 March); Savings (10.00): s (1.00, 5 March);
// all saved. Each case of a table works on this store and rolls its changes back.
class EntryTest : public DomainTest {
protected:
    // After this set-up, Checking holds a at 80 in place 0 and c at 85 in place 1, and Savings
    // holds s at 11 in place 0. Every expected place and balance in the tables builds on these
    // numbers.
    void SetUp() override {
        DomainTest::SetUp();
        checking = makeAccount("Checking", money("100"));
        savings = makeAccount("Savings", money("10"));
        a = enter(checking, day(2024, 3, 1), "-20", "a");
        a->setPostedDate(day(2024, 3, 2));
        c = enter(checking, day(2024, 3, 10), "5", "c");
        s = enter(savings, day(2024, 3, 5), "1", "s");
        // Saving here means context->rollback() in each case discards only that case's own
        // changes.
        context->save();
    }

    // Any title other than "Checking" yields Savings.
    AccountPtr byTitle(const std::string& title) const { return title == "Checking" ? checking : savings; }

    // Both registers hold every invariant of the chain.
    void expectChains() {
        // Both registers are checked after every case, because a transfer or a followed edit can
        // change the register the case did not name.
        for (const auto& account : {checking, savings}) {
            SCOPED_TRACE(account->title());
            expectConsistentChain(account);
        }
    }

    // A transaction's place and running balance in its chain: "1 55".
    static std::string placeOf(const TransactionPtr& t) {
        // sortOrder is the index in the chain and balance is the running total after the row, so
        // "1 87" means second row, 87.
        return std::to_string(t->sortOrder()) + " " + t->balance().toString();
    }

    // A transaction's values: "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo:rent confirmed:2024-03-05
    // posted:-".
    static std::string valuesOf(const TransactionPtr& t) {
        // An absent date prints as "-", so a cleared mark shows in the expected text. An empty
        // type leaves two spaces between amount and description, as in "-20  'a'".
        auto day = [](const std::optional<Date>& date) { return date ? date->sqlDate() : std::string("-"); };
        return day(t->eventDate()) + " " + t->amount().toString() + " " + t->type() + " '" + t->description() +
               "' memo:" + t->memo() + " confirmed:" + day(t->confirmDate()) + " posted:" + day(t->postedDate());
    }

    // These are set once in SetUp and shared by every case, which relies on rollback to restore
    // their values.
    AccountPtr checking, savings;
    TransactionPtr a, c, s;
};

// ---- single transactions ----

using NewTransaction = EntryTest;

TEST_F(NewTransaction, IsMadeWithTheGivenValuesAndPlacedByDay) {
    struct Case {
        const char* name;
        Date date;
        std::optional<Date> confirmed;
        std::vector<std::string> order;
        const char* place;
    };
    // Each case enters 7.00 into Checking. Before the head it gives 100+7 = 107 at place 0, and
    // between a and c it gives 80+7 = 87 at place 1. At 08:00 on 10 March it is stored at noon on
    // c's day and goes after c, giving 85+7 = 92 at place 2. Unconfirmed, it adds nothing and
    // shows a's 80.
    const Case cases[] = {
        {"before the head", day(2024, 2, 1), day(2024, 2, 1), {"new", "a", "c"}, "0 107"},
        {"between", day(2024, 3, 5), day(2024, 3, 5), {"a", "new", "c"}, "1 87"},
        {"after the others of its day", day(2024, 3, 10, 8), day(2024, 3, 10), {"a", "c", "new"}, "2 92"},
        {"unconfirmed counts nothing", day(2024, 3, 5), std::nullopt, {"a", "new", "c"}, "1 80"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // enterTransaction both makes the transaction and places it in the chain; newTransaction,
        // used further down, leaves the placing to a later update.
        auto entered = Storage::enterTransaction(checking, {.eventDate = k.date,
                                                            .confirmDate = k.confirmed,
                                                            .amount = money("7"),
                                                            .description = "new",
                                                            .memo = "m",
                                                            .type = "ATM",
                                                            .mode = Transaction::Deposit});
        EXPECT_EQ(entered->account(), checking);
        EXPECT_EQ(entered->mode(), Transaction::Deposit);
        // The stored event date is the given day at noon, whatever hour was passed, so an 08:00
        // entry still sorts among the entries of its day.
        EXPECT_EQ(entered->eventDate(), k.date.noon());
        EXPECT_EQ(descriptions(chain(checking)), k.order);
        EXPECT_EQ(placeOf(entered), k.place);
        expectChains();
        context->rollback();
    }
}

// The field map writes each value as the entity's own setter stores it (the day dates at noon, every value in its
// kind), under its own key, and a value not given not at all.
TEST_F(NewTransaction, EachValueIsStoredAsItsSetterStoresIt) {
    // Every field is given, and the dates carry odd hours, so a mapping that skipped a key or kept
    // an hour would differ from the setter-built copy.
    const Storage::TransactionValues values{.eventDate = day(2024, 3, 5, 8),
                                            .confirmDate = day(2024, 3, 6, 23),
                                            .postedDate = day(2024, 3, 7, 1),
                                            .voidDate = day(2024, 3, 8, 15),
                                            .amount = money("-12.50"),
                                            .description = "d",
                                            .memo = "m",
                                            .type = "ATM",
                                            .remoteID = "r-1",
                                            .mode = Transaction::Withdrawal};
    auto mapped = Storage::newTransaction(checking, values);
    // The reference object is built only through the setters, never through newTransaction.
    auto bySetters =
        std::dynamic_pointer_cast<Transaction>(context->insertNewObjectWithEntityName(Transaction::kEntityName));
    bySetters->setEventDate(values.eventDate);
    bySetters->setConfirmDate(values.confirmDate);
    bySetters->setPostedDate(values.postedDate);
    bySetters->setVoidDate(values.voidDate);
    bySetters->setAmount(*values.amount);
    bySetters->setDescription(*values.description);
    bySetters->setMemo(*values.memo);
    bySetters->setType(*values.type);
    bySetters->setRemoteID(*values.remoteID);
    bySetters->setMode(*values.mode);
    // With no values given, newTransaction still sets the account but must leave every listed key
    // nil.
    auto bare = Storage::newTransaction(checking, {});

    using namespace Storage::keys;
    for (const std::string& key :
         {kEventDate, kConfirmDate, kPostedDate, kVoidDate, kAmount, kDescription, kMemo, kType, kRemoteID, kMode}) {
        SCOPED_TRACE(key);
        const platform::Variant expected = bySetters->valueForKey(key);
        const platform::Variant actual = mapped->valueForKey(key);
        EXPECT_FALSE(expected.isNil());
        // The kind code is compared as well as the text, so a value stored under a different
        // variant kind fails even when it prints the same.
        EXPECT_EQ(actual.kindCode(), expected.kindCode());
        EXPECT_EQ(actual.toText(), expected.toText());
        EXPECT_TRUE(bare->valueForKey(key).isNil());
    }
    EXPECT_EQ(bare->account(), checking);
    context->rollback();
}

// The editor's new transaction waits outside the chain until the editor finishes; then the update places it.
TEST_F(NewTransaction, AnUnplacedOneJoinsTheChainOnItsUpdate) {
    auto schedule = makeSchedule(checking, day(2024, 4, 1), "-3");
    context->save();
    // newTransaction gives the object a temporary ID and adds it to the account's transactions (3
    // of them), but does not link it, so the chain still reads a, c.
    auto edited = Storage::newTransaction(checking, {.eventDate = day(2024, 3, 5), .scheduledTransaction = schedule});
    EXPECT_TRUE(edited->hasTemporaryID());
    EXPECT_EQ(edited->scheduledTransaction(), schedule);
    EXPECT_EQ(descriptions(chain(checking)), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(checking->transactions().size(), 3u);

    // Entered as -30, confirmed on 5 March, the update places it between a and c at 80-30 = 50 in
    // place 1. c moves to place 2 at 50+5 = 55.
    edited->setAmount(money("-30"));
    edited->setConfirmDate(day(2024, 3, 5));
    Storage::UpdateTransactionAndTransfer(edited);
    EXPECT_EQ(chain(checking).at(1), edited);
    EXPECT_EQ(placeOf(edited), "1 50");
    EXPECT_EQ(placeOf(c), "2 55");
    context->save();
    expectChains();
}

TEST_F(NewTransaction, AMissingAccountOrContextMakesNothing) {
    // Allocated but never inserted, so it belongs to no object context; it is the second failing
    // case beside a null account.
    auto loose = std::static_pointer_cast<Account>(Account::allocate());
    struct Case {
        AccountPtr account;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "No account given."},
        {loose, "The account belongs to no object context."},
    };
    for (const Case& k : cases) {
        // Both entry points are tried for each account, newTransaction when place is false and
        // enterTransaction when it is true, and both must throw the same message.
        for (bool place : {false, true}) {
            SCOPED_TRACE(std::string(k.message) + (place ? " (entered)" : " (new)"));
            try {
                const Storage::TransactionValues values{.eventDate = day(2024, 3, 5)};
                place ? Storage::enterTransaction(k.account, values) : Storage::newTransaction(k.account, values);
                ADD_FAILURE() << "no exception";
            } catch (const platform::NilObjectException& e) {
                EXPECT_EQ(e.message(), k.message);
            }
            // No partial object may remain after the throw: the context must report no changes.
            EXPECT_FALSE(context->hasChanges());
        }
    }
}

// ---- transfer pairs ----

using TransferPairs = EntryTest;

TEST_F(TransferPairs, BothSidesAreDescribedLinkedAndPlaced) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* amount;
        TransferWording wording;
        bool incomingFirst;
        Date date;
        bool confirmed;
        const char* outgoing;  // the outgoing side's amount and description
        const char* incoming;
        const char* outgoingPlace;
        const char* incomingPlace;
    };
    const Date march5 = day(2024, 3, 5), march10 = day(2024, 3, 10);
    // The outgoing side carries the typed amount negated and the incoming side carries it as
    // typed. Typing -25 therefore gives +25 out of Checking (80+25 = 105) and -25 into Savings
    // (11-25 = -14). On 5 March each side goes after a in Checking or after s in Savings: 80-25 =
    // 55 and 11+25 = 36. Unconfirmed and zero sides leave 80 and 11.
    const Case cases[] = {
        {"the editor's To", "Checking", "Savings", "25", TransferWording::Sentence, false, march5, true,
         "-25 'Transfer to Savings'", "25 'Transfer from Checking'", "1 55", "1 36"},
        {"the editor's From", "Savings", "Checking", "25", TransferWording::Sentence, false, march5, true,
         "-25 'Transfer to Checking'", "25 'Transfer from Savings'", "1 -14", "1 105"},
        {"a negative amount as typed", "Checking", "Savings", "-25", TransferWording::Sentence, false, march5, true,
         "25 'Transfer to Savings'", "-25 'Transfer from Checking'", "1 105", "1 -14"},
        {"a schedule's money coming in", "Savings", "Checking", "25", TransferWording::Title, true, march5, true,
         "-25 'Transfer To Checking'", "25 'Transfer From Savings'", "1 -14", "1 105"},
        {"before every transaction", "Checking", "Savings", "25", TransferWording::Title, false, day(2024, 2, 1), true,
         "-25 'Transfer To Savings'", "25 'Transfer From Checking'", "0 75", "0 35"},
        {"unconfirmed sides count nothing", "Checking", "Savings", "25", TransferWording::Sentence, false, march5,
         false, "-25 'Transfer to Savings'", "25 'Transfer from Checking'", "1 80", "1 11"},
        {"zero", "Checking", "Savings", "0", TransferWording::Title, false, march5, true, "0 'Transfer To Savings'",
         "0 'Transfer From Checking'", "1 80", "1 11"},
        // Stored files can hold a transfer within one account: the side placed first goes first on its day.
        {"one account, outgoing first", "Checking", "Checking", "25", TransferWording::Title, false, march10, true,
         "-25 'Transfer To Checking'", "25 'Transfer From Checking'", "2 60", "3 85"},
        {"one account, incoming first", "Checking", "Checking", "25", TransferWording::Title, true, march10, true,
         "-25 'Transfer To Checking'", "25 'Transfer From Checking'", "3 85", "2 110"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Storage::TransferEntry entry;
        entry.from = byTitle(k.from);
        entry.to = byTitle(k.to);
        entry.amount = money(k.amount);
        entry.shared.eventDate = k.date;
        if (k.confirmed) entry.shared.confirmDate = k.date;
        entry.wording = k.wording;
        entry.incomingFirst = k.incomingFirst;
        // Sentence wording yields "Transfer to"/"from" and Title wording yields "To"/"From".
        // incomingFirst only decides which side is placed first.
        const auto sides = Storage::enterTransfer(entry);
        ASSERT_TRUE(sides.outgoing && sides.incoming);
        auto amountAndDescription = [](const TransactionPtr& t) {
            return t->amount().toString() + " '" + t->description() + "'";
        };
        EXPECT_EQ(amountAndDescription(sides.outgoing), k.outgoing);
        EXPECT_EQ(amountAndDescription(sides.incoming), k.incoming);
        EXPECT_EQ(sides.outgoing->account(), entry.from);
        EXPECT_EQ(sides.incoming->account(), entry.to);
        // Each side holds one direction of the link: outgoing names its destination, incoming
        // names its source, and the opposite fields stay empty.
        EXPECT_EQ(sides.outgoing->transferDestination(), sides.incoming);
        EXPECT_EQ(sides.incoming->transferSource(), sides.outgoing);
        EXPECT_FALSE(sides.outgoing->transferSource());
        EXPECT_FALSE(sides.incoming->transferDestination());
        // In the single-account cases, both sides follow c (85) on 10 March. Outgoing first gives
        // 60 at place 2, then the incoming side 85 at place 3. Incoming first gives 110 at place
        // 2, then the outgoing side 85 at place 3.
        EXPECT_EQ(placeOf(sides.outgoing), k.outgoingPlace);
        EXPECT_EQ(placeOf(sides.incoming), k.incomingPlace);
        expectChains();
        context->rollback();
    }
}

// What both sides share arrives on both, besides their own amounts and descriptions, and survives a save and a
// fresh start with the link.
TEST_F(TransferPairs, SharedValuesAndTheLinkAreStored) {
    // Both sides refer to this -25 schedule; after reopening, its amount is read through each side
    // to show the link was stored.
    auto schedule = makeSchedule(checking, day(2024, 3, 5), "-25");
    Storage::TransferEntry entry;
    entry.from = checking;
    entry.to = savings;
    entry.amount = money("25");
    // The 07:00 hour is dropped: after reopening, the event date prints as 5 March.
    entry.shared.eventDate = day(2024, 3, 5, 7);
    entry.shared.confirmDate = day(2024, 3, 4);
    entry.shared.postedDate = day(2024, 3, 6);
    entry.shared.memo = "rent";
    entry.shared.type = "TRANSFER";
    entry.shared.mode = Transaction::Transfer;
    entry.shared.scheduledTransaction = schedule;
    // These shared values are ignored. Each side takes its amount from entry.amount, negated on
    // the outgoing side, and its description from the wording.
    entry.shared.amount = money("999");  // each side has its own amount and description
    entry.shared.description = "not read";
    Storage::enterTransfer(entry);
    context->save();

    // Reopening drops every in-memory object, so the values and links below come from the file.
    openStore();
    // storedAccounts sorts by title, so index 0 is Checking and index 1 is Savings. at(1) in each
    // chain is the transfer side, placed after a and after s respectively.
    auto accounts = storedAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    auto outgoing = chain(accounts[0]).at(1);
    auto incoming = chain(accounts[1]).at(1);
    EXPECT_EQ(valuesOf(outgoing),
              "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo:rent confirmed:2024-03-04 posted:2024-03-06");
    EXPECT_EQ(valuesOf(incoming),
              "2024-03-05 25 TRANSFER 'Transfer from Checking' memo:rent confirmed:2024-03-04 posted:2024-03-06");
    EXPECT_EQ(outgoing->transferDestination(), incoming);
    // Starting from the incoming side, transferredTransaction finds the outgoing one, the opposite
    // direction of the transferDestination read just above.
    EXPECT_EQ(Storage::transferredTransaction(incoming), outgoing);
    for (const auto& side : {outgoing, incoming}) {
        EXPECT_EQ(side->mode(), Transaction::Transfer);
        ASSERT_TRUE(side->scheduledTransaction());
        EXPECT_EQ(side->scheduledTransaction()->amount(), money("-25"));
        expectConsistentChain(side->account());
    }
}

TEST_F(TransferPairs, AMissingAccountOrContextMakesNeitherSide) {
    auto loose = std::static_pointer_cast<Account>(Account::allocate());
    struct Case {
        AccountPtr from, to;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, savings, "The transfer has no account the money comes from."},
        {checking, nullptr, "The transfer has no account the money goes to."},
        {loose, savings, "The account the transfer comes from belongs to no object context."},
        {checking, loose, "The account the transfer goes to belongs to no object context."},
    };
    // Each message names which account is missing or unattached, and neither side may be left in
    // the context afterwards.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        Storage::TransferEntry entry;
        entry.from = k.from;
        entry.to = k.to;
        entry.amount = money("25");
        entry.shared.eventDate = day(2024, 3, 5);
        try {
            Storage::enterTransfer(entry);
            ADD_FAILURE() << "no exception";
        } catch (const platform::NilObjectException& e) {
            EXPECT_EQ(e.message(), k.message);
        }
        EXPECT_FALSE(context->hasChanges());
    }
}

// ---- the other side following an edit ----

// A saved transfer of 25.00 from Checking to Savings on 5 March, confirmed that day, type TRANSFER; Savings has a
// later transaction too, so that a side moved to 12 March has a place between two others.
class TransferEdits : public EntryTest {
protected:
    // After this set-up, Checking holds a 80, outgoing 55 and c 60 at places 0 to 2, and Savings
    // holds s 11, incoming 36 and later 38 at places 0 to 2.
    void SetUp() override {
        EntryTest::SetUp();
        enter(savings, day(2024, 3, 20), "2", "later");
        Storage::TransferEntry entry;
        entry.from = checking;
        entry.to = savings;
        entry.amount = money("25");
        entry.shared.eventDate = day(2024, 3, 5);
        entry.shared.confirmDate = day(2024, 3, 5);
        entry.shared.type = "TRANSFER";
        const auto sides = Storage::enterTransfer(entry);
        outgoing = sides.outgoing;
        incoming = sides.incoming;
        context->save();
    }

    TransactionPtr outgoing, incoming;
};

TEST_F(TransferEdits, TheOtherSideTakesTheChosenFieldsAndItsPlace) {
    struct Case {
        const char* name;
        MirroredFields fields;
        bool editIncoming;
        const char* other;  // the other side's values after the edit
        const char* otherPlace;
    };
    // The default MirroredFields mirrors all four fields. Each single-field case switches three
    // off and leaves the fourth at that default.
    const MirroredFields all;
    const MirroredFields none{.eventDate = false, .amount = false, .type = false, .confirmDate = false};
    // Each case moves one side to 12 March, ±40 and EFT, and clears its confirm date; the other
    // side never takes the description or memo. With all four fields from the outgoing side,
    // incoming lands unconfirmed between s and later at 11. From the incoming side, outgoing lands
    // after c at 85. With the amount alone, incoming stays confirmed at place 1: 11+40 = 51.
    const Case cases[] = {
        {"all four, from the outgoing side", all, false,
         "2024-03-12 40 EFT 'Transfer from Checking' memo: confirmed:- posted:-", "1 11"},
        {"all four, from the incoming side", all, true,
         "2024-03-12 -40 EFT 'Transfer to Savings' memo: confirmed:- posted:-", "2 85"},
        {"the date alone",
         {.amount = false, .type = false, .confirmDate = false},
         false,
         "2024-03-12 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-05 posted:-",
         "1 36"},
        {"the amount alone",
         {.eventDate = false, .type = false, .confirmDate = false},
         false,
         "2024-03-05 40 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-05 posted:-",
         "1 51"},
        {"the type alone",
         {.eventDate = false, .amount = false, .confirmDate = false},
         false,
         "2024-03-05 25 EFT 'Transfer from Checking' memo: confirmed:2024-03-05 posted:-",
         "1 36"},
        {"the confirm date alone",
         {.eventDate = false, .amount = false, .type = false},
         true,
         "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:- posted:-",
         "1 80"},
        {"nothing", none, false, "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-05 posted:-",
         "1 36"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto& edited = k.editIncoming ? incoming : outgoing;
        const auto& other = k.editIncoming ? outgoing : incoming;
        edited->setEventDate(day(2024, 3, 12));
        // The edited side gets the sign its role needs, -40 out of Checking or +40 into Savings,
        // so the other side's mirrored amount is its negation.
        edited->setAmount(money(k.editIncoming ? "40" : "-40"));
        edited->setType("EFT");
        edited->setDescription("edited");
        edited->setMemo("edited");
        edited->setConfirmDate(std::nullopt);
        Storage::UpdateTransactionAndTransfer(edited, k.fields);
        EXPECT_EQ(valuesOf(other), k.other);
        EXPECT_EQ(placeOf(other), k.otherPlace);
        // The other side is written only when at least one field is mirrored; with none, it holds
        // no change.
        EXPECT_EQ(other->hasChanges(), k.fields.any());
        expectChains();
        context->rollback();
    }
}

TEST_F(TransferEdits, ATransactionThatIsNoTransferIsOnlyPlaced) {
    // Moved to 1 February, c heads the chain. It has no transfer link, so nothing in Savings is
    // written.
    c->setEventDate(day(2024, 2, 1));
    Storage::UpdateTransactionAndTransfer(c);
    EXPECT_EQ(descriptions(chain(checking)), (std::vector<std::string>{"c", "a", "Transfer to Savings"}));
    EXPECT_FALSE(incoming->hasChanges());
    EXPECT_FALSE(s->hasChanges());
    expectChains();
}

// ---- batch changes ----

// The rows a, the transfer's outgoing side and c of Checking, changed together on 20 March. The incoming side was
// confirmed a day later than the outgoing one: a batch never touches confirm dates, on either side.
class BatchChanges : public TransferEdits {
protected:
    void SetUp() override {
        TransferEdits::SetUp();
        // The incoming side is confirmed a day after the outgoing one, so any batch that copied
        // confirm dates across would turn 6 March into 5 March.
        incoming->setConfirmDate(day(2024, 3, 6));
        Storage::UpdateTransaction(incoming);
        context->save();
    }

    // These are the three Checking rows in chain order. The incoming side is not in the batch and
    // changes only through the transfer link.
    std::vector<TransactionPtr> rows() const { return {a, outgoing, c}; }

    // A batch that posts writes this date, 20 March, into rows that had no posted date.
    platform::ScopedNow now{Date(2024, 3, 20, 9)};
};

TEST_F(BatchChanges, EachGivenFieldReachesEveryRowAndTheTransferFollows) {
    struct Case {
        const char* name;
        Storage::BatchChange change;
        std::vector<std::string> rows;  // the values of a, the outgoing side and c
        const char* incoming;
        std::vector<std::string> order;  // Checking's chain
    };
    const std::vector<std::string> kOrder{"a", "Transfer to Savings", "c"};
    // A date change moves all three rows to 15 March, the incoming side follows, and on one day
    // the chain stays a, transfer, c. An amount of 30 is written unsigned on every row, and the
    // incoming side takes the negation, -30. Posting keeps a's 2 March and writes 20 March into
    // the rest. No case writes the incoming side's description, memo, posted date or its 6 March
    // confirm date.
    const Case cases[] = {
        {"date",
         {.eventDate = Date(2024, 3, 15, 8)},
         {"2024-03-15 -20  'a' memo: confirmed:2024-03-01 posted:2024-03-02",
          "2024-03-15 -25 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-05 posted:-",
          "2024-03-15 5  'c' memo: confirmed:2024-03-10 posted:-"},
         "2024-03-15 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-",
         kOrder},
        {"amount as given, never signed",
         {.amount = money("30")},
         {"2024-03-01 30  'a' memo: confirmed:2024-03-01 posted:2024-03-02",
          "2024-03-05 30 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-05 posted:-",
          "2024-03-10 30  'c' memo: confirmed:2024-03-10 posted:-"},
         "2024-03-05 -30 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-",
         kOrder},
        {"type",
         {.type = "EFT"},
         {"2024-03-01 -20 EFT 'a' memo: confirmed:2024-03-01 posted:2024-03-02",
          "2024-03-05 -25 EFT 'Transfer to Savings' memo: confirmed:2024-03-05 posted:-",
          "2024-03-10 5 EFT 'c' memo: confirmed:2024-03-10 posted:-"},
         "2024-03-05 25 EFT 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-",
         kOrder},
        {"description and memo stay on their side",
         {.description = "moved", .memo = "note"},
         {"2024-03-01 -20  'moved' memo:note confirmed:2024-03-01 posted:2024-03-02",
          "2024-03-05 -25 TRANSFER 'moved' memo:note confirmed:2024-03-05 posted:-",
          "2024-03-10 5  'moved' memo:note confirmed:2024-03-10 posted:-"},
         "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-",
         {"moved", "moved", "moved"}},
        {"posted keeps an earlier posted date",
         {.posted = true},
         {"2024-03-01 -20  'a' memo: confirmed:2024-03-01 posted:2024-03-02",
          "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-05 posted:2024-03-20",
          "2024-03-10 5  'c' memo: confirmed:2024-03-10 posted:2024-03-20"},
         "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-",
         kOrder},
        {"not posted clears every posted date",
         {.posted = false},
         {"2024-03-01 -20  'a' memo: confirmed:2024-03-01 posted:-",
          "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-05 posted:-",
          "2024-03-10 5  'c' memo: confirmed:2024-03-10 posted:-"},
         "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-",
         kOrder},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case changes the same three saved rows and is rolled back after its checks.
        Storage::applyBatchChange(rows(), k.change);
        std::vector<std::string> seen;
        for (const auto& row : rows()) seen.push_back(valuesOf(row));
        EXPECT_EQ(seen, k.rows);
        EXPECT_EQ(valuesOf(incoming), k.incoming);
        EXPECT_EQ(descriptions(chain(checking)), k.order);
        expectChains();
        context->rollback();
    }
}

// Every row goes through the update, changed or not: a change made beside the batch is placed as well.
TEST_F(BatchChanges, EveryRowIsUpdatedEvenWithNothingGiven) {
    // These changes are made outside the batch. The empty batch still updates c, which moves to
    // the head, and the last balance becomes 100-30-20-25 = 25.
    c->setAmount(money("-30"));
    c->setEventDate(day(2024, 2, 1));
    Storage::applyBatchChange(rows(), {});
    EXPECT_EQ(descriptions(chain(checking)), (std::vector<std::string>{"c", "a", "Transfer to Savings"}));
    EXPECT_EQ(checking->lastTransaction()->balance(), money("25"));
    EXPECT_FALSE(incoming->hasChanges());
    expectChains();
}

// ---- marks ----

// The transfer of TransferEdits with its incoming side confirmed a day later (6 March), and u, an unconfirmed
// 7.00 in Checking on 8 March; today is 20 March. Checking: a 80, the outgoing side 55, u 55, c 60. Savings: s 11,
// the incoming side 36, later 38.
class Marks : public TransferEdits {
protected:
    void SetUp() override {
        TransferEdits::SetUp();
        incoming->setConfirmDate(day(2024, 3, 6));
        Storage::UpdateTransaction(incoming);
        u = enter(checking, day(2024, 3, 8), "7", "u", Unconfirmed);
        context->save();
    }

    // Any name other than a, c, u or incoming yields the outgoing side.
    TransactionPtr byName(const std::string& name) const {
        if (name == "a") return a;
        if (name == "c") return c;
        if (name == "u") return u;
        return name == "incoming" ? incoming : outgoing;
    }

    TransactionPtr u;
    platform::ScopedNow now{Date(2024, 3, 20, 9)};
};

// Each mark is set to today unless the row has it already, cleared when taken off, never touches the other mark
// and is placed only when it changed; a transfer's other side keeps its marks.
TEST_F(Marks, AreSetTodayUnlessPresentAndClearedWhenTakenOff) {
    enum Mark { Posted, Confirmed };
    struct Case {
        const char* name;
        Mark mark;
        const char* row;
        bool on;
        bool changed;
        const char* values;  // the row's values afterwards
        const char* place;
    };
    // Posting c writes today and leaves it at 3 60. Posting a writes nothing, since it already
    // holds 2 March. Confirming u writes today and counts its 7 from place 2: 55+7 = 62.
    // Unconfirming a removes its -20 (giving 100) although it stays posted. Unconfirming the
    // outgoing side gives back 25, which leaves 80.
    const Case cases[] = {
        {"posting an unposted row", Posted, "c", true, true,
         "2024-03-10 5  'c' memo: confirmed:2024-03-10 posted:2024-03-20", "3 60"},
        {"posting a posted row keeps its date", Posted, "a", true, false,
         "2024-03-01 -20  'a' memo: confirmed:2024-03-01 posted:2024-03-02", "0 80"},
        {"unposting a posted row", Posted, "a", false, true, "2024-03-01 -20  'a' memo: confirmed:2024-03-01 posted:-",
         "0 80"},
        {"unposting an unposted row", Posted, "c", false, false,
         "2024-03-10 5  'c' memo: confirmed:2024-03-10 posted:-", "3 60"},
        {"posting one side of a transfer", Posted, "outgoing", true, true,
         "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-05 posted:2024-03-20", "1 55"},
        {"confirming an unconfirmed row counts it from there on", Confirmed, "u", true, true,
         "2024-03-08 7  'u' memo: confirmed:2024-03-20 posted:-", "2 62"},
        {"confirming a confirmed row keeps its date", Confirmed, "c", true, false,
         "2024-03-10 5  'c' memo: confirmed:2024-03-10 posted:-", "3 60"},
        {"unconfirming a posted row leaves it posted", Confirmed, "a", false, true,
         "2024-03-01 -20  'a' memo: confirmed:- posted:2024-03-02", "0 100"},
        {"unconfirming an unconfirmed row", Confirmed, "u", false, false,
         "2024-03-08 7  'u' memo: confirmed:- posted:-", "2 55"},
        {"unconfirming one side of a transfer", Confirmed, "outgoing", false, true,
         "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:- posted:-", "1 80"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto row = byName(k.row);
        // Each mark call returns whether the row changed, which must match whether the row now
        // holds unsaved changes.
        const bool changed = k.mark == Posted ? Storage::markPosted(row, k.on)
                                              : Storage::markConfirmed(row, k.on, Storage::OtherSide::Stays);
        EXPECT_EQ(changed, k.changed);
        EXPECT_EQ(row->hasChanges(), k.changed);
        EXPECT_EQ(valuesOf(row), k.values);
        EXPECT_EQ(placeOf(row), k.place);
        // Stays is passed, so none of these cases may write the incoming side.
        EXPECT_FALSE(incoming->hasChanges());
        expectChains();
        context->rollback();
    }
}

// Whether the other side of a transfer follows the confirm mark is the caller's: following, it takes the marked
// side's confirm date (also when that did not change) and its place; staying, it is not touched.
TEST_F(Marks, TheOtherSideFollowsTheConfirmMarkOnlyWhenAsked) {
    using Storage::OtherSide;
    struct Case {
        const char* name;
        const char* row;
        bool startUnconfirmed;
        bool on;
        OtherSide otherSide;
        const char* rowConfirmed;
        const char* otherValues;
        const char* otherPlace;
    };
    // The outgoing side starts confirmed on 5 March and the incoming side on 6 March. Confirming
    // outgoing again with Follows copies 5 March over the incoming 6 March. Unconfirming with
    // Follows leaves the incoming side at s's 11. Confirming an unconfirmed incoming side writes
    // 20 March, and Follows copies that to the outgoing side. Either way the outgoing side stays
    // confirmed at 1 55.
    const Case cases[] = {
        {"confirmed again, the other side takes its date", "outgoing", false, true, OtherSide::Follows, "2024-03-05",
         "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-05 posted:-", "1 36"},
        {"unconfirmed, the other side too", "outgoing", false, false, OtherSide::Follows, "-",
         "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:- posted:-", "1 11"},
        {"unconfirmed alone", "outgoing", false, false, OtherSide::Stays, "-",
         "2024-03-05 25 TRANSFER 'Transfer from Checking' memo: confirmed:2024-03-06 posted:-", "1 36"},
        {"confirmed from the incoming side, the other side too", "incoming", true, true, OtherSide::Follows,
         "2024-03-20", "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-20 posted:-", "1 55"},
        {"confirmed from the incoming side alone", "incoming", true, true, OtherSide::Stays, "2024-03-20",
         "2024-03-05 -25 TRANSFER 'Transfer to Savings' memo: confirmed:2024-03-05 posted:-", "1 55"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto row = byName(k.row);
        // The other side is looked up before any change, so the case always checks the same
        // object.
        const auto other = Storage::transferredTransaction(row);
        // The confirm date is cleared through an update first, so confirming then writes today
        // instead of keeping an existing date.
        if (k.startUnconfirmed) {
            row->setConfirmDate(std::nullopt);
            Storage::UpdateTransaction(row);
        }
        Storage::markConfirmed(row, k.on, k.otherSide);
        EXPECT_EQ(row->confirmDate() ? row->confirmDate()->sqlDate() : "-", k.rowConfirmed);
        EXPECT_EQ(valuesOf(other), k.otherValues);
        EXPECT_EQ(placeOf(other), k.otherPlace);
        if (k.otherSide == OtherSide::Stays) {
            EXPECT_FALSE(other->hasChanges());
        }
        expectChains();
        context->rollback();
    }
}

// The marks only write: the caller places (the editor's way, finished by the register), and a transaction that is
// no transfer has no other side to follow.
TEST_F(Marks, WritingAloneLeavesThePlacingToTheCaller) {
    // Both setters take an explicit date, 9 March, and return true because u had neither mark.
    // Follows changes nothing here, since u has no transfer side.
    EXPECT_TRUE(Storage::setConfirmed(u, true, Storage::OtherSide::Follows, day(2024, 3, 9)));
    EXPECT_TRUE(Storage::setPosted(u, true, day(2024, 3, 9)));
    // Still 55 at place 2: the setters wrote the values without placing u.
    EXPECT_EQ(placeOf(u), "2 55");
    // The update places u with its new confirm date: 55+7 = 62.
    Storage::UpdateTransactionAndTransfer(u);
    EXPECT_EQ(valuesOf(u), "2024-03-08 7  'u' memo: confirmed:2024-03-09 posted:2024-03-09");
    EXPECT_EQ(placeOf(u), "2 62");
    expectChains();
}

// ---- modes ----

TEST(ModeForAmount, FollowsTheSignAndCountsZeroAsAWithdrawal) {
    // Zero falls on the withdrawal side, while 0.01 is already a deposit and -0.01 a withdrawal.
    const std::pair<const char*, int64_t> cases[] = {
        {"0.01", Transaction::Deposit},
        {"1500", Transaction::Deposit},
        {"0", Transaction::Withdrawal},
        {"-0.01", Transaction::Withdrawal},
    };
    for (const auto& [amount, mode] : cases) EXPECT_EQ(Storage::modeForAmount(money(amount)), mode) << amount;
}

}  // namespace
