// Covers: platform/Variant.cpp, platform/Dictionary.h, platform/OrderedDict.h, platform/JSONItem.cpp.

#include <gtest/gtest.h>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "platform/JSONItem.h"
#include "platform/Variant.h"

using namespace platform;

TEST(Variant, KindCodes) {
    struct Case {
        Variant value;
        int code;
    } cases[] = {
        {Variant(), 0},
        {Variant(int32_t(1)), 2},
        {Variant(int64_t(1)), 3},
        {Variant(1.5f), 4},
        {Variant(1.5), 5},
        {Variant(Currency::fromInteger(1)), 6},
        {Variant(Date(2024, 5, 1)), 7},
        {Variant("x"), 8},
        {Variant(true), 11},
        {Variant(Dictionary::create()), 9},
        {Variant::array(), 4096},
    };
    // Streaming the actual code shows a mismatched case in the failure output.
    for (const auto& c : cases) EXPECT_EQ(c.value.kindCode(), c.code) << c.value.kindCode();
}

TEST(Variant, NumbersEqualAcrossKinds) {
    EXPECT_EQ(Variant(10), Variant(10.0));
    EXPECT_EQ(Variant(int64_t(10)), Variant(Currency::fromInteger(10)));
    // Raw currency units are ten-thousandths: 5000 raw is 0.5, and likewise 15000 is 1.50 and 3000
    // is 0.3 below.
    EXPECT_EQ(Variant(0.5), Variant(Currency::fromRaw(5000)));
    // Values that compare equal must hash equal, which is what lets 10 and 10.0 share one
    // dictionary key.
    EXPECT_EQ(Variant(10).hash(), Variant(10.0).hash());
    EXPECT_EQ(Variant(0.5).hash(), Variant(Currency::fromRaw(5000)).hash());
    EXPECT_NE(Variant(10), Variant(10.5));
    EXPECT_NE(Variant("10"), Variant(10));  // text never equals a number
    EXPECT_NE(Variant("Paid"), Variant("paid"));
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_EQ(Variant(), Variant());
}

TEST(Variant, ObjectsCompareByIdentity) {
    auto a = Dictionary::create();
    auto b = Dictionary::create();
    EXPECT_EQ(Variant(a), Variant(a));
    EXPECT_NE(Variant(a), Variant(b));
    // A null object pointer gives the empty kind, code 0, the same as Variant().
    EXPECT_EQ(Variant(std::shared_ptr<Dictionary>()).kindCode(), 0);
}

TEST(Variant, Order) {
    EXPECT_LT(Variant(), Variant(-5));
    EXPECT_LT(Variant(2), Variant(2.5));
    // Uppercase B is code point 66 and lowercase a is 97, so B sorts first.
    EXPECT_LT(Variant("B"), Variant("a"));  // code point order
    EXPECT_LT(Variant(Date(2024, 1, 1)), Variant(Date(2024, 1, 2)));
    EXPECT_EQ(Variant(3).compare(Variant(3.0)), 0);
}

TEST(Variant, Conversions) {
    // Text converts by its leading digits: "12abc" gives 12, and text with no leading digits gives
    // 0.
    EXPECT_EQ(Variant("12abc").toInt64(), 12);
    EXPECT_EQ(Variant("abc").toInt64(), 0);
    // 2^53 + 1 cannot be held exactly in a double, so this passes only if the text is parsed as an
    // integer directly.
    EXPECT_EQ(Variant("9007199254740993").toInt64(), 9007199254740993LL);
    // Doubles truncate toward zero: 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(Variant(2.9).toInt64(), 2);
    EXPECT_EQ(Variant(-2.9).toInt64(), -2);
    EXPECT_EQ(Variant(true).toInt64(), 1);
    // As a double, 0.1 + 0.2 is slightly above 0.3, and the conversion lands on raw 3000, exactly
    // 0.3.
    EXPECT_EQ(Variant(0.1 + 0.2).toCurrency(), Currency::fromRaw(3000));
    EXPECT_EQ(Variant("1.50").toCurrency(), Currency::fromRaw(15000));
    EXPECT_EQ(Variant(1.5).toText(), "1.5");
    EXPECT_EQ(Variant(true).toText(), "True");
    EXPECT_EQ(Variant(Date(2024, 5, 1, 12, 0, 0)).toText(), "2024-05-01 12:00:00");
    EXPECT_EQ(Variant("2024-05-01 12:00:00").toDate(), Date(2024, 5, 1, 12));
    EXPECT_TRUE(Variant("TRUE").toBool());
    // Text that reads as a non-zero number counts as true, while other words do not.
    EXPECT_TRUE(Variant("2").toBool());
    EXPECT_FALSE(Variant("yes please").toBool());
    EXPECT_THROW(Variant().toDate(), NilObjectException);
    EXPECT_THROW(Variant(3).toDate(), TypeMismatchException);
    EXPECT_THROW(Variant(Dictionary::create()).toText(), TypeMismatchException);
    EXPECT_THROW(Variant(Date()).toInt64(), TypeMismatchException);
}

TEST(Variant, NumericTest) {
    // Surrounding spaces and exponents are accepted; trailing letters, empty text and booleans are
    // not numeric.
    EXPECT_TRUE(Variant(" 12 ").isNumeric());
    EXPECT_TRUE(Variant("-1.5e3").isNumeric());
    EXPECT_TRUE(Variant(Currency()).isNumeric());
    EXPECT_FALSE(Variant("12abc").isNumeric());
    EXPECT_FALSE(Variant("").isNumeric());
    EXPECT_FALSE(Variant(true).isNumeric());
}

TEST(Variant, ArraysAreShared) {
    Variant a = Variant::array({1, "two"});
    Variant b = a;
    // Copies share one array, so the element pushed through b shows in a, and the two stay equal.
    b.toArray()->push_back(3.0);
    EXPECT_EQ(a.toArray()->size(), 3u);
    EXPECT_EQ(a, b);
}

// Texts are kept inline up to fifteen bytes and in a shared block beyond; both must read back exactly,
// embedded zero bytes included, and copies and moves must leave every holder its own text.
TEST(Variant, TextsOfEveryLengthReadBackExactly) {
    for (size_t length : {0u, 1u, 14u, 15u, 16u, 17u, 300u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text.push_back(char('a' + i % 26));
        // A zero byte inside the text checks that lengths are stored rather than found by scanning
        // for a terminator.
        if (length > 3) text[2] = '\0';
        Variant value(text);
        EXPECT_EQ(value.toText(), text) << length;
        Variant copy = value;
        Variant moved = std::move(copy);
        // Overwriting the original after the copy and the move shows that the moved value no
        // longer depends on its storage.
        value = Variant(int64_t(1));
        EXPECT_EQ(moved.toText(), text) << length;
        EXPECT_EQ(moved, Variant(text)) << length;
        EXPECT_EQ(moved.hash(), Variant(text).hash()) << length;
    }
    // Two 16-byte texts that differ only in their last byte.
    EXPECT_LT(Variant("abcdefghijklmnop").compare(Variant("abcdefghijklmnoq")), 0);
    EXPECT_GT(Variant("b").compare(Variant("abcdefghijklmnopqrstuvwxyz")), 0);
    EXPECT_EQ(Variant(" 42 long enough to be shared").toInt64(), 42);
    static_assert(sizeof(Variant) <= 24);
}

TEST(Dictionary, KeepsInsertionOrderAndNumericKeysMerge) {
    auto d = Dictionary::create();
    d->set("b", 1);
    d->set("a", 2);
    d->set(10, "ten");
    // 10 and 10.0 are one key, so this replaces the value of key 10 without adding an entry.
    d->set(10.0, "TEN");  // same key as 10
    d->set("b", 3);       // keeps its place
    ASSERT_EQ(d->size(), 3u);
    auto keys = d->keys();
    EXPECT_EQ(keys[0], Variant("b"));
    EXPECT_EQ(keys[1], Variant("a"));
    EXPECT_EQ(keys[2], Variant(10));
    EXPECT_EQ(d->at(10), Variant("TEN"));
    EXPECT_EQ(d->at("b"), Variant(3));
    EXPECT_THROW(d->at("missing"), KeyNotFoundException);
    EXPECT_TRUE(d->erase("b"));
    // Erasing the first key moves the next one to the front and keeps the rest in order.
    EXPECT_EQ(d->keys().front(), Variant("a"));
}

TEST(JSONItem, ParsesAndRejects) {
    auto item = JSONItem::parse(R"({"version":"4.0.2","date":"2026-01-01"})");
    EXPECT_EQ(item->value()["version"], "4.0.2");
    // Malformed input throws JSONException.
    EXPECT_THROW(JSONItem::parse("{nope"), JSONException);
}
