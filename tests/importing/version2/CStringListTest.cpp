/*
 * Tests the tab-separated string list. initWithData replaces any earlier items, dropping empty
 * ones and keeping repeats. append skips empty text, numeric text and duplicates that differ only
 * in letter case. Items can be removed by text or by index, and saved clears the changed flag.
 * Out-of-range indexes throw and leave the list as it was, and sort orders items ignoring letter
 * case.
 */
#include "importing/version2/CStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"

using FileFormatV2::CStringList;
using Items = std::vector<std::string>;

TEST(V2StringList, ReadsTabSeparatedItemsSkippingEmptyOnes) {
    const struct {
        const char* data;
        Items items;
    } cases[] = {
        {"a\tb\ta\t", {"a", "b", "a"}},  // repeats kept
        {"\tRent\t\tGas\t\t", {"Rent", "Gas"}},
        {"101\t102", {"101", "102"}},  // numbers kept
        {"", {}},
        {"one item with blanks", {"one item with blanks"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CStringList list;
        // The item appended first is discarded by initWithData, and the list is not marked changed
        // afterwards.
        list.append("left over");
        list.initWithData(c.data);
        EXPECT_EQ(list.items(), c.items);
        EXPECT_EQ(list.count(), int64_t(c.items.size()));
        EXPECT_FALSE(list.isChanged());
    }
}

TEST(V2StringList, AppendAndRemoveMarkTheListChanged) {
    CStringList list;
    list.initWithData("Rent\tGas");
    // Nothing new: an item already there (letter case ignored), the empty text, a number.
    for (const char* ignored : {"rent", "", "101", " 12.5 "}) {
        list.append(ignored);
        EXPECT_FALSE(list.isChanged()) << ignored;
    }
    list.remove("Water");
    EXPECT_FALSE(list.isChanged());
    // Sorting alone does not set the changed flag.
    list.sort();
    EXPECT_FALSE(list.isChanged());
    EXPECT_EQ(list.items(), (Items{"Gas", "Rent"}));

    list.append("groceries");
    EXPECT_TRUE(list.isChanged());
    EXPECT_EQ(list.item(2), "groceries");
    list.saved();
    EXPECT_FALSE(list.isChanged());
    list.remove("GAS");
    EXPECT_TRUE(list.isChanged());
    EXPECT_TRUE(list.contains("GROCERIES"));
    list.saved();
    // After the sort and removal the list is Rent, groceries, so index 0 drops Rent.
    list.remove(int64_t(0));
    EXPECT_TRUE(list.isChanged());
    EXPECT_EQ(list.items(), (Items{"groceries"}));
    list.sort();
    EXPECT_EQ(list.items(), (Items{"groceries"}));

    // The copy handed out is the caller's.
    Items copy = list.items();
    copy.push_back("x");
    EXPECT_EQ(list.count(), 1);
}

TEST(V2StringList, AnIndexOutsideTheListRaisesAndChangesNothing) {
    CStringList list;
    list.initWithData("a\tb");
    // Both -1 and the count itself, 2, lie outside the list.
    for (int64_t index : {int64_t(-1), int64_t(2)}) {
        EXPECT_THROW(list.item(index), platform::OutOfBoundsException);
        EXPECT_THROW(list.remove(index), platform::OutOfBoundsException);
    }
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(list.isChanged());
}

TEST(V2StringList, SortsIgnoringLetterCase) {
    CStringList list;
    list.initWithData("banana\tApple\tcherry\tapple");
    list.sort();
    // Apple and apple, equal when letter case is ignored, come out in their input order.
    EXPECT_EQ(list.items(), (Items{"Apple", "apple", "banana", "cherry"}));
}
