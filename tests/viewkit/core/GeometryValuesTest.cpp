// Covers: viewkit/core/VL2IndexPath.cpp, viewkit/core/VL2Range.cpp, viewkit/core/VL2TagRect.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/RecordingArchive.h"
#include "viewkit/core/VL2IndexPath.h"
#include "viewkit/core/VL2Range.h"
#include "viewkit/core/VL2TagRect.h"

using platform::Variant;
using testsupport::RecordingArchive;

namespace {

// Builds a path through the class's own factory, taking the values by move.
std::shared_ptr<VL2IndexPath> path(std::vector<int64_t> values) {
    return VL2IndexPath::indexPathWithValues(std::move(values));
}

// Formats values as "(1, 2)", and an empty list as "()".
std::string text(const std::vector<int64_t>& values) {
    std::string out = "(";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + ")";
}

// A recorded value as text: lists as [a, b], everything else as Variant text (Nil is "").
std::string text(const Variant& value) {
    // Arrays recurse, so nested lists print as nested brackets. The separator goes in only once
    // something follows the opening "[".
    if (!value.isArray()) return value.toText();
    std::string out = "[";
    for (const Variant& item : *value.toArray()) out += (out.size() > 1 ? ", " : "") + text(item);
    return out + "]";
}

// Entries follow the archive's key list, so the expected lists also check the order of writing.
std::vector<std::string> recorded(const RecordingArchive& archive) {
    std::vector<std::string> out;
    for (const std::string& key : archive.keys) out.push_back(key + "=" + text(archive.values.at(key)));
    return out;
}

}  // namespace

// Each case gives the expected sign of a against b. The reverse comparison must give the negated
// sign, and == and < must agree with it.
TEST(VL2IndexPathOrder, ElementByElementAndAPrefixFirst) {
    struct Case {
        std::vector<int64_t> a, b;
        int expected;
    };
    // Worked: (1, 0) against (0, 5) is 1 because the first elements decide. (2, -3) against (2,
    // -4) is 1 because -3 > -4. (1) against (1, 2) is -1 because a prefix sorts first.
    const std::vector<Case> cases{
        {{}, {}, 0},         {{}, {0}, -1},   {{1}, {1, 2}, -1},   {{0, 1}, {0, 2}, -1},
        {{1, 0}, {0, 5}, 1}, {{-1}, {0}, -1}, {{0, 1}, {0, 1}, 0}, {{2, -3}, {2, -4}, 1},
    };
    for (const Case& c : cases) {
        auto a = path(c.a);
        auto b = path(c.b);
        const std::string what = text(c.a) + " against " + text(c.b);
        EXPECT_EQ(a->Operator_Compare(b), c.expected) << what;
        EXPECT_EQ(b->Operator_Compare(a), -c.expected) << what;
        EXPECT_EQ(*a == *b, c.expected == 0) << what;
        EXPECT_EQ(*a < *b, c.expected < 0) << what;
        // Compare and == see equal paths as equal, but isEqual is true only for the same object.
        EXPECT_FALSE(a->isEqual(b)) << what;  // only the very same object is
        EXPECT_TRUE(a->isEqual(a)) << what;
        EXPECT_EQ(a->Operator_Compare(nullptr), 1) << what;  // greater than no path
    }

    std::vector<std::shared_ptr<VL2IndexPath>> rows{path({1, 2}), path({0, 2}), path({1}), path({}),
                                                    path({0}),    path({0, 1}), path({-1})};
    // Sorting by operator< puts the empty path first and each prefix ahead of its extensions.
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return *x < *y; });
    std::vector<std::string> sorted;
    for (const auto& row : rows) sorted.push_back(text(row->index));
    EXPECT_EQ(sorted, (std::vector<std::string>{"()", "(-1)", "(0)", "(0, 1)", "(0, 2)", "(1)", "(1, 2)"}));
}

// Each case writes a value, checks its keys and values in order, reads them into a blank instance,
// and writes that again.
TEST(VL2ValueArchive, KeysInOrderAndReadingBackRestoresTheValues) {
    struct Case {
        std::function<std::shared_ptr<VL2Coding>()> make;   // the value to write
        std::function<std::shared_ptr<VL2Coding>()> blank;  // what the registry's maker gives
        std::string typeName;
        std::vector<std::string> written;
    };
    // Expected written text: a range writes length before position, keeping negative values as
    // given. A tag rect writes height, left, top, width, then tag. Its fractional fields come out
    // truncated toward zero: 2.7 to 2, -0.5 to 0, -2.7 to -2 and 10.9 to 10. An empty path writes
    // an empty list.
    const std::vector<Case> cases{
        {[] { return platform::make<VL2Range>(3, 7); },
         [] { return std::dynamic_pointer_cast<VL2Coding>(VL2Range::createInstance()); },
         "VL2Range",
         {"length=7", "position=3"}},
        {[] { return platform::make<VL2Range>(-4, -1); },
         [] { return std::dynamic_pointer_cast<VL2Coding>(VL2Range::createInstance()); },
         "VL2Range",
         {"length=-1", "position=-4"}},
        {[] {
             auto rect = platform::make<VL2TagRect>(Variant("label"));
             rect->Left = 2.7;
             rect->Top = -0.5;
             rect->Width = -2.7;
             rect->Height = 10.9;
             return rect;
         },
         [] { return std::dynamic_pointer_cast<VL2Coding>(VL2TagRect::createInstance()); },
         "VL2TagRect",
         {"height=10", "left=2", "top=0", "width=-2", "tag=label"}},
        {[] { return std::dynamic_pointer_cast<VL2Coding>(VL2TagRect::createInstance()); },
         [] { return std::dynamic_pointer_cast<VL2Coding>(VL2TagRect::createInstance()); },
         "VL2TagRect",
         {"height=0", "left=0", "top=0", "width=0", "tag="}},
        {[] {
             return path({0, 3, -2});
         },
         [] { return std::dynamic_pointer_cast<VL2Coding>(VL2IndexPath::createInstance()); },
         "VL2IndexPath",
         {"index=[0, 3, -2]"}},
        {[] { return path({}); },
         [] { return std::dynamic_pointer_cast<VL2Coding>(VL2IndexPath::createInstance()); },
         "VL2IndexPath",
         {"index=[]"}},
    };
    for (const Case& c : cases) {
        auto value = c.make();
        EXPECT_EQ(value->typeNameForCoder(), c.typeName);
        RecordingArchive archive;
        value->encodeWithCoder(archive);
        EXPECT_EQ(recorded(archive), c.written) << c.typeName;
        // Every value is written by value, none by reference.
        for (const auto& [key, reference] : archive.byReference) EXPECT_FALSE(reference) << c.typeName << " " << key;

        // Read into a new instance, then write it again: the same keys and values come out, so each value went
        // back into the field it came from. The keys are read in the order they were written.
        auto back = c.blank();
        // The blank comes from createInstance through a dynamic cast, so a type that is not a
        // VL2Coding would give null here.
        ASSERT_NE(back, nullptr) << c.typeName;
        back->initWithCoder(archive);
        // Reading must visit the keys in the same order they were written.
        EXPECT_EQ(archive.keysRead, archive.keys) << c.typeName;
        RecordingArchive again;
        back->encodeWithCoder(again);
        EXPECT_EQ(recorded(again), c.written) << c.typeName;
    }
}

// Reading a one-element path into a three-element one leaves exactly one element, so the old
// elements are not kept past the new ones.
TEST(VL2ValueArchive, ReadingAPathReplacesAllItsElements) {
    RecordingArchive archive;
    path({4})->encodeWithCoder(archive);
    auto longer = path({1, 2, 3});
    longer->initWithCoder(archive);
    EXPECT_EQ(longer->index, (std::vector<int64_t>{4}));
}

// A new range is 0, 0. A negative length is kept. The copy is a distinct object, so changing it
// leaves the original at 5.
TEST(VL2RangeValue, NewRangesStartAtZeroAndCopiesAreDistinct) {
    auto range = std::static_pointer_cast<VL2Range>(VL2Range::createInstance());
    EXPECT_EQ(range->position, 0);
    EXPECT_EQ(range->length, 0);
    range->position = 5;
    range->length = -2;  // kept as given
    auto copy = range->copy();
    EXPECT_NE(copy, range);
    EXPECT_EQ(copy->position, 5);
    EXPECT_EQ(copy->length, -2);
    copy->position = 9;
    EXPECT_EQ(range->position, 5);
}
