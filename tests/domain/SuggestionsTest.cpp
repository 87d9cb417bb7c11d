#include <gtest/gtest.h>

#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

using Strings = std::vector<std::string>;

class Suggestions : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        account = makeAccount("Checking", money("0"));
    }

    // A saved transaction of the given age in days (at noon), mode and type.
    TransactionPtr past(int daysAgo, const std::string& description, const char* amount = "-1", int64_t mode = 0,
                        const std::string& type = "") {
        auto t = enter(account, kToday.addingDays(-daysAgo), amount, description);
        t->setMode(mode);
        t->setType(type);
        return t;
    }

    static std::shared_ptr<PWKDescriptionRequest> request() { return platform::make<PWKDescriptionRequest>(); }

    Strings descriptionsFor(const std::shared_ptr<PWKDescriptionRequest>& request) {
        platform::ScopedNow now(kToday);
        return Storage::descriptionsWithRequest(account, request);
    }

    const Date kToday = Date(2023, 6, 15, 12, 0, 0);
    AccountPtr account;
};

}  // namespace

TEST_F(Suggestions, AnEmptyAccount) {
    EXPECT_EQ(descriptionsFor(request()), Strings{});
    EXPECT_EQ(Storage::transactionDescriptions(account), Strings{});
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "Rent"), Currency());
    EXPECT_EQ(Storage::nextCheckNumberForAccount(account), 0);
    EXPECT_EQ(Storage::transactionTypes(account), (Strings{"ATM", "BANK", "FEE", "POS"}));
}

TEST_F(Suggestions, TheDateWindowWidensUntilSomethingIsFound) {
    past(400, "Old");
    past(120, "Quarter ago");
    past(140, "Older quarter");
    context->save();
    // 90 days find nothing; 180 days find the two, newest first.
    EXPECT_EQ(descriptionsFor(request()), (Strings{"Quarter ago", "Older quarter"}));
    // One found description ends the search even with room left.
    auto narrow = request();
    narrow->recentDays = 130;
    EXPECT_EQ(descriptionsFor(narrow), (Strings{"Quarter ago"}));
    // 1000 days go straight to all dates after 2000.
    auto prefixed = request();
    prefixed->prefix = "Ol";
    prefixed->recentDays = 1000;
    EXPECT_EQ(descriptionsFor(prefixed), (Strings{"Older quarter", "Old"}));
    auto limited = request();
    limited->limit = 1;
    EXPECT_EQ(descriptionsFor(limited), (Strings{"Quarter ago"}));
}

TEST_F(Suggestions, RestrictionsAndHowTheyWiden) {
    past(1, "Cash", "-20", Transaction::Withdrawal, "ATM");
    past(2, "Paycheck", "500", Transaction::Deposit, "BANK");
    past(3, "Rent", "-700", Transaction::Withdrawal, "101");
    past(4, "Typed by hand");  // mode 0: only found once the mode restriction goes
    context->save();

    auto deposits = request();
    deposits->depositFlag = true;
    EXPECT_EQ(descriptionsFor(deposits), (Strings{"Paycheck"}));
    auto both = request();
    both->depositFlag = true;
    both->withdrawalFlag = true;
    EXPECT_EQ(descriptionsFor(both).size(), 4u);
    both->transferFlag = true;  // both flags and transfer: mode 3, none, so every restriction widens away
    EXPECT_EQ(descriptionsFor(both).size(), 4u);
    auto checks = request();
    checks->checkNumberFlag = true;
    EXPECT_EQ(descriptionsFor(checks), (Strings{"Rent"}));
    auto codes = request();
    codes->typeCodes = {"atm", "POS"};
    EXPECT_EQ(descriptionsFor(codes), (Strings{"Cash"}));

    // A deposit with type code ATM and a prefix found nowhere: the code goes, then the mode, then nothing is left.
    auto editor = request();
    editor->depositFlag = true;
    editor->typeCodes = {"ATM"};
    editor->prefix = "Typed";
    EXPECT_EQ(descriptionsFor(editor), (Strings{"Typed by hand"}));
    editor->prefix = "Nowhere";
    EXPECT_EQ(descriptionsFor(editor), Strings{});
    // The caller's request is never changed by the widening.
    EXPECT_EQ(editor->recentDays, 90);
    EXPECT_EQ(editor->typeCodes, (Strings{"ATM"}));
    EXPECT_TRUE(editor->depositFlag);
}

TEST_F(Suggestions, ScheduledAndPrefixes) {
    past(1, "Coffee");
    past(2, "coffee");
    past(3, " Coffee bar");
    auto fromSchedule = past(4, "Gym");
    auto schedule = makeSchedule(account, kToday.addingDays(40), "-30");
    fromSchedule->setScheduledTransaction(schedule);
    context->save();

    auto scheduled = request();
    scheduled->scheduledFlag = true;
    EXPECT_EQ(descriptionsFor(scheduled), (Strings{"Gym"}));
    auto prefixed = request();
    prefixed->prefix = "CO";  // either letter case matches; stored descriptions stay distinct
    EXPECT_EQ(descriptionsFor(prefixed), (Strings{"Coffee", "coffee"}));
    prefixed->prefix = "   ";  // blank: no restriction
    EXPECT_EQ(descriptionsFor(prefixed).size(), 4u);
    prefixed->prefix = " C";  // a leading blank is kept
    EXPECT_EQ(descriptionsFor(prefixed), (Strings{" Coffee bar"}));
}

TEST_F(Suggestions, CopiesOwnTheirTypeCodes) {
    auto original = request();
    original->typeCodes = {"ATM"};
    original->limit = 3;
    auto copy = original->copy();
    copy->typeCodes.push_back("POS");
    EXPECT_EQ(original->typeCodes, (Strings{"ATM"}));
    EXPECT_EQ(copy->limit, 3);
}

TEST_F(Suggestions, LastAmountUsingDescription) {
    past(10, "Rent", "-700");
    past(5, "rent", "-750");
    auto first = past(5, "RENT", "-760");  // same newest day, earlier in the register than the next one
    past(5, "Rent", "-770");
    EXPECT_LT(first->sortOrder(), chain(account).back()->sortOrder());
    past(1, "Rent increase", "-800");
    context->save();
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "Rent"), money("-750"));
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "Ren"), Currency());
}

// The newest day's first row answers whether the description was used a few times or more often than the
// description index is asked for, and whatever other rows are newer.
TEST_F(Suggestions, LastAmountOfDescriptionsUsedRarelyOrOften) {
    for (int uses : {1, 63, 64, 65, 150}) {
        auto other = makeAccount("Uses " + std::to_string(uses));
        for (int i = uses; i >= 1; --i) enter(other, kToday.addingDays(-10 - i), "-1", i % 2 ? "Gym" : "gym");
        enter(other, kToday.addingDays(-10), "-7", "GYM");
        enter(other, kToday.addingDays(-10), "-8", "Gym");
        enter(other, kToday.addingDays(-2), "-9", "Gym class");
        enter(other, kToday.addingDays(-1), "-3", "Groceries");
        context->save();
        EXPECT_EQ(Storage::lastAmountUsingDescription(other, "gym"), money("-7")) << uses;
        EXPECT_EQ(Storage::lastAmountUsingDescription(other, "Gym clas"), Currency()) << uses;
    }
}

// "%" and "_" in a description are ordinary characters for the last amount.
TEST_F(Suggestions, LastAmountMatchesWildcardCharactersLiterally) {
    past(3, "50% off", "-5");
    past(2, "50 % offer", "-6");
    past(1, "5000 off", "-7");
    past(1, "AxB", "-9");  // earlier in the register than "A_B" on the same day
    past(1, "A_B", "-8");
    past(1, "back\\slash", "-10");
    context->save();
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "50% off"), money("-5"));
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "A_B"), money("-8"));
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "a_b"), money("-8"));
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "back\\slash"), money("-10"));
    EXPECT_EQ(Storage::lastAmountUsingDescription(account, "%"), Currency());
}

// Exact and prefix look-ups compare the whole text, every byte: a NUL is a character like any other and a
// description beyond SQLite's LIKE limit of 50,000 bytes is found like a short one.
TEST_F(Suggestions, LongAndNulDescriptions) {
    const std::string longText = std::string(60000, 'b') + "tail";
    const std::string nulOne("Nul\0one", 7), nulTwo("Nul\0two", 7);
    past(1, longText, "-3");
    past(2, nulOne, "-4");
    past(3, "Nul", "-5");
    past(4, nulTwo, "-6");
    context->save();
    struct Amount {
        std::string description;
        const char* amount;
    };
    for (const auto& [description, amount] : std::vector<Amount>{
             {longText, "-3"},
             {std::string(60000, 'B') + "TAIL", "-3"},
             {std::string(60000, 'b'), "0"},
             {nulOne, "-4"},
             {"Nul", "-5"},
             {"nul", "-5"},
             {std::string("Nul\0", 4), "0"},
             {std::string("\0", 1), "0"},
         }) {
        EXPECT_EQ(Storage::lastAmountUsingDescription(account, description), money(amount))
            << description.size() << " bytes: " << description.substr(0, 12);
    }
    struct Prefix {
        std::string prefix;
        Strings expected;
    };
    for (const auto& [prefix, expected] : std::vector<Prefix>{
             {std::string("nul\0", 4), {nulOne, nulTwo}},
             {"NUL", {nulOne, "Nul", nulTwo}},
             {std::string(60000, 'B'), {longText}},
             {longText + "x", {}},
             {"%", {}},
             {"_ul", {}},
         }) {
        auto prefixed = request();
        prefixed->prefix = prefix;
        EXPECT_EQ(descriptionsFor(prefixed), expected) << prefix.size() << " bytes: " << prefix.substr(0, 12);
    }
}

TEST_F(Suggestions, NextCheckNumberIsTheLargestPlusOne) {
    struct Case {
        Strings types;
        int64_t next;
    };
    for (const auto& [types, next] : std::vector<Case>{
             {{"999", "1000"}, 1001},
             {{"115"}, 116},
             {{"12abc", "9"}, 13},
             {{"ATM", "POS", "", "0"}, 0},
         }) {
        auto other = makeAccount("Checks");
        for (const auto& type : types) {
            auto t = enter(other, day(2023, 1, 1), "-1");
            t->setType(type);
        }
        context->save();
        EXPECT_EQ(Storage::nextCheckNumberForAccount(other), next) << types.front();
    }
}

TEST_F(Suggestions, TransactionTypes) {
    past(1, "a", "-1", 0, "BANK");
    past(1, "b", "-1", 0, "BANK");
    past(1, "c", "-1", 0, "Cheque");
    past(1, "d", "-1", 0, "0");
    past(1, "e", "-1", 0, "101");
    past(1, "f", "-1", 0, "atm");
    auto transfer = past(1, "g", "-1", 0, "XFER");
    auto otherSide = past(1, "h", "1", 0, "XFER");
    transfer->setTransferDestination(otherSide);
    context->save();
    EXPECT_EQ(Storage::transactionTypes(account), (Strings{"0", "atm", "BANK", "Cheque", "FEE", "POS"}));

    // Types differing in letter case are offered each, a check number among them never, nor another account's.
    past(1, "i", "-1", 0, "ATM");
    past(1, "j", "-1", 0, "2000");
    past(1, "k", "-1", 0, "zeta");
    auto savings = makeAccount("Savings");
    enter(savings, day(2023, 1, 1), "-1")->setType("ONLY THERE");
    context->save();
    EXPECT_EQ(Storage::transactionTypes(account), (Strings{"0", "ATM", "atm", "BANK", "Cheque", "FEE", "POS", "zeta"}));
}
