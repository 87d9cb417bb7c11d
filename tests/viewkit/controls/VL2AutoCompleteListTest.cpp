#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "viewkit/controls/VL2AutoCompleteList.h"

namespace {

using Phrases = std::vector<std::string>;

std::shared_ptr<VL2AutoCompleteList> listOf(const Phrases& phrases) {
    auto list = platform::make<VL2AutoCompleteList>();
    for (const std::string& phrase : phrases) list->addPhrase(phrase);
    return list;
}

}  // namespace

TEST(VL2AutoCompleteList, HintsPreferTheLastHitAndIgnoreLetterCase) {
    // Each case asks its texts in order of one new list and expects the answers.
    struct Case {
        Phrases phrases;
        std::vector<std::string> asked;
        std::vector<std::string> answered;
    };
    const Case cases[] = {
        {{"Groceries", "Gas"}, {"Ga", "G", "Gr", "G"}, {"Gas", "Gas", "Groceries", "Groceries"}},
        {{"ATM", "Deposit"}, {"atm", "", "d", ""}, {"ATM", "ATM", "Deposit", "Deposit"}},
        {{"Gas"}, {"gasoline", "x"}, {"", ""}},
        {{}, {"", "a"}, {"", ""}},
        {{"Épicerie", "école"}, {"é", "ÉC"}, {"Épicerie", "école"}},
    };
    for (const Case& c : cases) {
        auto list = listOf(c.phrases);
        std::vector<std::string> answers;
        for (const std::string& text : c.asked) answers.push_back(list->autoCompleteHintForText(text));
        EXPECT_EQ(answers, c.answered) << c.phrases.size() << " phrases";
    }
}

TEST(VL2AutoCompleteList, AddRemoveAndResetCompareIgnoringCase) {
    auto list = listOf({"Gas", "gas", "ATM", "Rent"});
    EXPECT_EQ(*list->items(), (Phrases{"Gas", "ATM", "Rent"}));
    list->items()->push_back("atm");  // a holder of the array can add a duplicate; removal takes the first only
    list->removePhrase("ATM");
    list->removePhrase("missing");
    EXPECT_EQ(*list->items(), (Phrases{"Gas", "Rent", "atm"}));

    // The last hit keeps its index across a removal and answers only if the phrase now there fits.
    EXPECT_EQ(list->autoCompleteHintForText("r"), "Rent");  // last hit 1
    list->removePhrase("gas");
    EXPECT_EQ(list->autoCompleteHintForText(""), "atm");  // index 1 now holds "atm"
    EXPECT_EQ(list->autoCompleteHintForText("r"), "Rent");

    list->reset();
    EXPECT_TRUE(list->items()->empty());
    list->addPhrase("Gas");
    EXPECT_EQ(list->autoCompleteHintForText(""), "Gas");
}

TEST(VL2AutoCompleteList, ArraysAreSharedNotCopied) {
    auto list = listOf({"b", "a"});
    VL2PhraseArray held = list->autoCompleteGuessList();
    std::sort(held->begin(), held->end());  // as the guess box sorts what it gets
    EXPECT_EQ(*list->items(), (Phrases{"a", "b"}));

    list->setItems(nullptr);
    EXPECT_TRUE(held->empty()) << "null empties the same array";
    EXPECT_EQ(list->items(), held);

    auto given = std::make_shared<Phrases>(Phrases{"Rent"});
    list->setItems(given);
    given->push_back("Refund");
    EXPECT_EQ(list->autoCompleteHintForText("ref"), "Refund");
}
