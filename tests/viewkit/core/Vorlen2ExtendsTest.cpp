/*
 * Checks the free helpers over rectangles, points, sizes and dictionaries: emptiness, exact
 * equality, strict overlap, offsets with optional clamping, text descriptions, lookups with
 * defaults, copies and key checks. Each test feeds small tables of inputs with the expected
 * result, so a failing row is printed with its values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Exceptions.h"
#include "platform/Geometry.h"
#include "viewkit/core/Vorlen2Extends.h"

using platform::Point;
using platform::Rect;
using namespace Vorlen2Extends;

TEST(GeometryExtends, EmptyUnlessBothSidesArePositive) {
    struct Case {
        Rect rect;
        bool empty;
    };
    // Both sides must be above zero: 10 x 0 and -5 x 10 are empty, 0.5 x 0.5 is not, and a
    // negative origin has no effect.
    for (const Case& c : std::vector<Case>{{Rect(5, 5, 10, 0), true},
                                           {Rect(5, 5, 1, 1), false},
                                           {Rect(-50, -50, 1, 1), false},
                                           {Rect(0, 0, -5, 10), true},
                                           {Rect(0, 0, 0.5, 0.5), false}}) {
        EXPECT_EQ(IsEmpty(c.rect), c.empty) << c.rect.Width << " x " << c.rect.Height;
    }
}

TEST(GeometryExtends, RectanglesCompareExactly) {
    Rect r(1, 2, 3, 4);
    EXPECT_TRUE(IsEqualTo(r, Rect(1, 2, 3, 4)));
    EXPECT_FALSE(IsEqualTo(r, Rect(1, 2, 3, 4.000001)));
    EXPECT_FALSE(IsEqualTo(r, std::shared_ptr<Rect>()));
    EXPECT_TRUE(IsEqualTo(r, Rect::create(1, 2, 3, 4)));
    // Comparison is exact, so NaN never equals itself and a null shared pointer never matches.
    EXPECT_FALSE(IsEqualTo(Rect(NAN, 0, 0, 0), Rect(NAN, 0, 0, 0)));
    EXPECT_TRUE(IsEqualTo(Point{1, 2}, Point{1, 2}));
    EXPECT_FALSE(IsEqualTo(platform::Size{1, 2}, platform::Size{2, 1}));
}

TEST(GeometryExtends, OverlapIsStrictAndOffsetKeepsTheSize) {
    Rect view(10, 20, 100, 50);
    // 10 + 100 = 110, so a rectangle starting at 110 only touches and does not overlap.
    EXPECT_FALSE(view.Intersects(Rect(110, 20, 10, 10)));  // touches the right edge only
    EXPECT_TRUE(view.Intersects(Rect(109.5, 20, 10, 10)));
    // Right edge is min(110, 50) = 50 and bottom min(70, 30) = 30, giving 40 x 10 from (10, 20).
    Rect shared = view.Intersection(Rect(0, 0, 50, 30));
    EXPECT_TRUE(IsEqualTo(shared, Rect(10, 20, 40, 10)));
    Offset(shared, Point{-10, -20});
    EXPECT_TRUE(IsEqualTo(shared, Rect(0, 0, 40, 10)));
    Rect copy = view;  // a copy is its own rectangle
    copy.Offset(1, 1);
    EXPECT_EQ(view.Left, 10);
}

TEST(GeometryExtends, PointOffsetClampsIntoInclusiveBounds) {
    const Rect field(0, 0, 100, 50);
    const Rect backwards(10, 20, -5, -5);
    struct Case {
        Point start;
        Point delta;
        const Rect* bounds;
        Point expected;
    } cases[] = {
        {{95, 5}, {10, -10}, &field, {100, 0}},  // onto the right and top edges
        {{95, 5}, {10, -10}, nullptr, {105, -5}},
        {{-3, 60}, {1, 1}, &field, {0, 50}},
        {{40, 25}, {2.5, 0}, &field, {42.5, 25}},
        {{40, 25}, {0, 0}, &backwards, {10, 20}},  // negative sizes: the left and top edges win
    };
    // Bounds are inclusive: 95 + 10 = 105 is clamped to 100 and 5 - 10 = -5 to 0, while (-3, 60) +
    // (1, 1) ends on (0, 50); with negative sizes both coordinates go to the left and top edges.
    for (const Case& c : cases) {
        Point byDelta = c.start;
        Offset(byDelta, c.delta, c.bounds);
        EXPECT_TRUE(IsEqualTo(byDelta, c.expected)) << Description(c.start) << " -> " << Description(byDelta);
        // The integer overload cannot carry 2.5, so fractional deltas test only the point
        // overload.
        if (c.delta.X != std::trunc(c.delta.X)) continue;
        Point byInts = c.start;
        Offset(byInts, int64_t(c.delta.X), int64_t(c.delta.Y), c.bounds);
        EXPECT_TRUE(IsEqualTo(byInts, c.expected)) << Description(c.start) << " -> " << Description(byInts);
    }
    Point origin{3, 4};
    EXPECT_TRUE(IsEqualTo(OffsetClone(origin, -5, 6), Point{-2, 10}));
    EXPECT_TRUE(IsEqualTo(origin, Point{3, 4}));
}

TEST(GeometryExtends, DescriptionJoinsWholeNumbersWithAComma) {
    struct Case {
        Point point;
        const char* text;
    } cases[] = {{{3, -4}, "3,-4"}, {{0, 0}, "0,0"}, {{1234567, 10}, "1234567,10"}, {{2.5, -0.4}, "3,0"}};
    for (const Case& c : cases) EXPECT_EQ(Description(c.point), c.text);
}

TEST(DictionaryExtends, LookupsCopiesAndKeyChecks) {
    auto source = platform::Dictionary::create();
    auto shared = platform::Dictionary::create();
    source->set("left", 10);
    source->set("empty", platform::Variant());
    source->set("shared", shared);
    EXPECT_EQ(FindValue(nullptr, "left", 7), platform::Variant(7));
    EXPECT_EQ(FindValue(source, "left", 7), platform::Variant(10));
    EXPECT_EQ(FindValue(source, "top", 7), platform::Variant(7));
    EXPECT_TRUE(FindValue(source, "empty", 7).isNil());  // a stored empty value is not replaced by the default

    // The copy has its own entries in the same key order, but a nested dictionary is shared rather
    // than copied.
    auto copy = Copy(source);
    copy->set("left", 20);
    EXPECT_EQ(source->value("left", 0), platform::Variant(10));
    EXPECT_EQ(copy->keys(), (std::vector<platform::Variant>{"left", "empty", "shared"}));
    EXPECT_EQ(copy->value("shared", 0), platform::Variant(shared));  // the same object, not a copy

    struct Case {
        std::vector<std::string> keys;
        bool exist;
    } cases[] = {{{}, true}, {{"left"}, true}, {{"left", "shared"}, true}, {{"left", "Left"}, false}};
    // An empty key list always passes, even on a nil dictionary; keys are case-sensitive, and any
    // key asked of a nil dictionary throws.
    for (const Case& c : cases) EXPECT_EQ(keysExist(source, c.keys), c.exist) << c.keys.size();
    EXPECT_TRUE(keysExist(nullptr, {}));
    EXPECT_THROW(keysExist(nullptr, {"left"}), platform::NilObjectException);
}
