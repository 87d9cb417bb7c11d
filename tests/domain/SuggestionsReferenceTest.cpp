// Covers: domain/Suggestions.cpp (descriptionsWithRequest and PWKDescriptionLookup against the plain query).
//
// A generated book with descriptions of odd letter case, LIKE wildcards, blanks, invalid UTF-8 and non-ASCII
// letters, several modes, types, schedules and dates over twelve years. The suggestions must equal the answers of
// the plain statement they replace: one SELECT per step of the widening with the prefix tested row by row, each
// description placed by its newest row.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "platform/Text.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

using Strings = std::vector<std::string>;
using platform::Variant;

const Date kToday = Date(2023, 6, 15, 12, 0, 0);

const Strings kStems = {"Gro",
                        "gro",
                        "GRO",
                        "G%o",
                        "G_o",
                        "Ga",
                        "\xC3\x89"
                        "cole",
                        "\xC3\xA9"
                        "cole",
                        " lead",
                        "  ",
                        "",
                        "50%",
                        "a_b",
                        "a\\b",
                        "z{",
                        "Z[",
                        "\x7F",
                        "ab\xFF",
                        "ab\xFF\x01",
                        "x\xC3",
                        "Payee"};
const Strings kEndings = {"", "cery", " Store", "ceries", "1", "12", " %", "_x"};
const Strings kTypes = {"", "ATM", "atm", "POS", "101", "12abc", "0", "Cheque", " 7"};
const Strings kCodes = {"ATM", "pos", "Cheque", "XYZ"};
const std::vector<int64_t> kRecentDays = {90, 90, 1, 30, 1000, 2000, 0, -3};
const std::vector<int64_t> kLimits = {0, 1, 1, 1, 2, 5};
const Strings kOddPrefixes = {"%", "_", "G%", "  ", " l", "\xC3\xA9", "\xC3\x89", "\xFF", "ab\xFF", "zz", "Z", "{"};

class SuggestionsReference : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        account = makeAccount("Checking", money("0"));
        auto other = makeAccount("Savings", money("0"));
        auto schedule = makeSchedule(account, kToday.addingDays(10), "-5");
        for (int i = 0; i < 1500; ++i) {
            std::string description = pick(kStems) + pick(kEndings);
            descriptions.push_back(description);
            // Mostly the last two years, some up to twelve years back, a few ahead.
            const int64_t age = chance(10) ? -int64_t(random() % 30) : chance(4) ? random() % 4400 : random() % 730;
            auto t = enter(chance(8) ? other : account, kToday.addingDays(-age), "-1", description);
            t->setMode(int64_t(random() % 4));
            t->setType(pick(kTypes));
            if (chance(12)) t->setScheduledTransaction(schedule);
        }
        context->save();
        // Descriptions never set are NULL in the store, apart from the empty ones.
        ASSERT_TRUE(coordinator->attachedDatabase()->executeSQL(
            "UPDATE z_transaction SET z_description = NULL WHERE z_transaction_id % 61 = 0"));
    }

    uint32_t random() { return uint32_t(generator()); }
    bool chance(uint32_t oneIn) { return random() % oneIn == 0; }
    const std::string& pick(const Strings& list) { return list[random() % list.size()]; }

    std::shared_ptr<PWKDescriptionRequest> randomRequest() {
        auto request = platform::make<PWKDescriptionRequest>();
        request->depositFlag = chance(3);
        request->withdrawalFlag = chance(3);
        request->transferFlag = chance(4);
        request->scheduledFlag = chance(6);
        request->checkNumberFlag = chance(6);
        if (chance(3)) {
            for (const auto& code : kCodes) {
                if (chance(2)) request->typeCodes.push_back(code);
            }
        }
        request->recentDays = kRecentDays[random() % kRecentDays.size()];
        request->limit = kLimits[random() % kLimits.size()];
        if (chance(6)) {
            request->prefix = pick(kOddPrefixes);
        } else if (!chance(8)) {
            // The start of a stored description, some letters in the other case.
            std::string prefix = pick(descriptions).substr(0, 1 + random() % 6);
            for (char& c : prefix) {
                if (std::isalpha(static_cast<unsigned char>(c)) && chance(3)) c = char(c ^ 0x20);
            }
            request->prefix = prefix;
        }
        return request;
    }

    // The plain statement of one step of the widening, its rows newest first, each description once at its
    // newest row (a NULL description and the empty one are two, both "").
    Strings plainStep(const PWKDescriptionRequest& r) {
        std::string sql = "SELECT z_description FROM z_transaction WHERE z_account_id = ?";
        platform::VariantArray values{Variant(account->objectID())};
        if (r.depositFlag && !r.withdrawalFlag) {
            sql += " AND z_mode = 1";
        } else if (!r.depositFlag && r.withdrawalFlag) {
            sql += " AND z_mode = 2";
        } else if (r.transferFlag) {
            sql += " AND z_mode = 3";
        }
        if (r.scheduledFlag) sql += " AND z_scheduledtransaction_id <> 0";
        if (!r.typeCodes.empty()) {
            sql += " AND (";
            for (size_t i = 0; i < r.typeCodes.size(); ++i) {
                sql += std::string(i ? " OR " : "") + "lower(z_type) = lower(?)";
                values.emplace_back(r.typeCodes[i]);
            }
            sql += ")";
        }
        if (r.recentDays > 0) {
            sql += " AND z_eventdate >= ?";
            values.emplace_back(kToday.addingDays(-r.recentDays).sqlDateTime());
        }
        if (r.checkNumberFlag) sql += " AND CAST( z_type AS Integer) <> 0";
        if (!platform::text::trim(r.prefix).empty()) {
            sql += " AND instr(lower(z_description), lower(?)) = 1";
            values.emplace_back(r.prefix);
        }
        sql += " ORDER BY z_eventdate DESC, z_sortorder DESC";
        auto rows = coordinator->attachedDatabase()->selectSQL(sql, values);
        EXPECT_TRUE(rows) << sql;
        Strings result;
        std::unordered_set<std::string> seen;
        bool seenNull = false;
        for (; rows && !rows->eof(); rows->moveNext()) {
            const auto& value = rows->valueAt(1);
            if (value.isNull() ? std::exchange(seenNull, true) : !seen.insert(value.toText()).second) continue;
            result.push_back(value.toText());
            if (r.limit > 0 && int64_t(result.size()) == r.limit) break;
        }
        return result;
    }

    // The widening, step by step, as the suggestions describe it.
    Strings plainAnswer(const PWKDescriptionRequest& request) {
        auto r = request.copy();
        while (true) {
            Strings found = plainStep(*r);
            if (!found.empty()) return found;
            if (r->recentDays > 0) {
                r->recentDays = r->recentDays < 2000 ? r->recentDays * 2 : 0;
            } else if (!r->typeCodes.empty()) {
                r->typeCodes.clear();
            } else if (r->checkNumberFlag) {
                r->checkNumberFlag = false;
            } else if (r->withdrawalFlag || r->depositFlag || r->scheduledFlag || r->transferFlag) {
                r->withdrawalFlag = r->depositFlag = r->scheduledFlag = r->transferFlag = false;
            } else {
                return {};
            }
        }
    }

    static std::string describe(const PWKDescriptionRequest& r) {
        std::string text = "prefix \"" + r.prefix + "\" days " + std::to_string(r.recentDays) + " limit " +
                           std::to_string(r.limit) + " flags d" + std::to_string(r.depositFlag) + " w" +
                           std::to_string(r.withdrawalFlag) + " t" + std::to_string(r.transferFlag) + " s" +
                           std::to_string(r.scheduledFlag) + " c" + std::to_string(r.checkNumberFlag) + " codes";
        for (const auto& code : r.typeCodes) text += " " + code;
        return text;
    }

    std::mt19937 generator{20230615};
    AccountPtr account;
    Strings descriptions;
};

}  // namespace

TEST_F(SuggestionsReference, RandomRequestsAnswerAsThePlainQuery) {
    platform::ScopedNow now(kToday);
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        auto request = randomRequest();
        const Strings expected = plainAnswer(*request);
        found += !expected.empty();
        EXPECT_EQ(Storage::descriptionsWithRequest(account, request), expected) << describe(*request);
    }
    // The book is made so that most requests find something and some find nothing.
    EXPECT_GT(found, 200);
    EXPECT_LT(found, 400);
}

// Typing: each key adds a character to the prefix of a first-description request; the lookup that remembers
// answers the same as the plain query, key after key, also after a save that changes the answer.
TEST_F(SuggestionsReference, ALookUpThatRemembersAnswersAsThePlainQuery) {
    platform::ScopedNow now(kToday);
    auto lookup = platform::make<PWKDescriptionLookup>();
    for (int word = 0; word < 60; ++word) {
        auto request = randomRequest();
        request->limit = 1;
        const std::string target = chance(4) ? pick(kOddPrefixes) + "q" : pick(descriptions) + "!";
        for (size_t length = 0; length <= std::min<size_t>(target.size(), 12); ++length) {
            request->prefix = target.substr(0, length);
            for (char& c : request->prefix) {
                if (std::isalpha(static_cast<unsigned char>(c)) && chance(4)) c = char(c ^ 0x20);
            }
            EXPECT_EQ(lookup->descriptionsWithRequest(account, request), plainAnswer(*request)) << describe(*request);
        }
        if (word % 20 == 19) {
            // A save makes the kept answer stale: the newest transaction now begins with the last prefix.
            enter(account, kToday, "-1", request->prefix + "new");
            context->save();
            EXPECT_EQ(lookup->descriptionsWithRequest(account, request), plainAnswer(*request)) << describe(*request);
        }
    }
    EXPECT_GT(lookup->statementsRun(), 0);
}
