/*
 * Checks VL2Region, which holds shared rectangles as its members. Its bounds are whole numbers
 * truncated toward zero, with right and bottom never below 0, and an empty region reports the
 * largest 32-bit value as its left and top. A hit test succeeds only when a single member answers
 * it. append skips empty rectangles while the list constructor keeps them, and offset moves the
 * caller's own rectangles once per membership. The archive stores the members in order under one
 * key and leaves them untouched when decoding fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2Region.h"

using namespace viewstest;
using platform::Size;

namespace {

// Members are shared pointers, and several tests depend on a member being the very rectangle the
// caller holds.
std::shared_ptr<Rect> rect(double left, double top, double width, double height) {
    return Rect::create(left, top, width, height);
}

// A region built by the list constructor, which takes empty rectangles too.
std::shared_ptr<VL2Region> regionOf(VL2Region::RectList members) {
    return platform::make<VL2Region>(std::move(members));
}

}  // namespace

TEST(VL2RegionBounds, WholeNumbersFromTheFarEdgesAndZero) {
    struct Case {
        const char* what;
        VL2Region::RectList members;
        int64_t left, top, right, bottom, width, height;
        bool empty;
    };
    // With no member, left and top stay at this value while right and bottom are 0, so width and
    // height come out as -far.
    const int64_t far = 2147483647;
    const std::vector<Case> cases{
        {"no member", {}, far, far, 0, 0, -far, -far, true},
        {"right and bottom never below 0", {rect(-10, -10, 5, 5)}, -10, -10, 0, 0, 10, 10, false},
        {"fractions truncate toward zero", {rect(10.7, -0.5, 5, 2.9)}, 10, 0, 15, 2, 5, 2, false},
        {"negative fractions too", {rect(-10.7, -3.2, 3, 8)}, -10, -3, 0, 4, 10, 7, false},
        {"two members", {rect(0, 0, 10, 10), rect(20, 20, 10, 10)}, 0, 0, 30, 30, 30, 30, false},
        {"an empty member counts in the bounds", {rect(5, 5, 0, 8)}, 5, 5, 5, 13, 0, 8, true},
        {"one member with area is enough", {rect(5, 5, 0, 8), rect(6, 6, 1, 1)}, 5, 5, 7, 13, 2, 8, false},
    };
    for (const Case& c : cases) {
        auto region = regionOf(c.members);
        EXPECT_EQ(region->left(), c.left) << c.what;
        EXPECT_EQ(region->top(), c.top) << c.what;
        EXPECT_EQ(region->right(), c.right) << c.what;
        EXPECT_EQ(region->bottom(), c.bottom) << c.what;
        EXPECT_EQ(region->width(), c.width) << c.what;
        EXPECT_EQ(region->height(), c.height) << c.what;
        EXPECT_EQ(region->empty(), c.empty) << c.what;
        const Rect bounds = region->getRect();
        EXPECT_TRUE(bounds.Left == c.left && bounds.Top == c.top && bounds.Width == c.width &&
                    bounds.Height == c.height && bounds.Right() == c.right && bounds.Bottom() == c.bottom)
            << c.what;
        EXPECT_TRUE(region->equal(bounds)) << c.what;
        // equal compares against the whole-number bounds, so half a unit of extra width fails.
        EXPECT_FALSE(region->equal(Rect(c.left, c.top, c.width + 0.5, c.height))) << c.what;
        const Size area = region->area();
        EXPECT_TRUE(area.Width == c.width && area.Height == c.height) << c.what;
    }
    // A member with a fraction never equals the region it makes.
    auto member = rect(10.7, 0, 5, 5);
    // The region's left is 10, not 10.7, so it cannot equal its own fractional member.
    EXPECT_FALSE(regionOf({member})->equal(*member));
}

TEST(VL2RegionHitTests, OneSingleMemberDecides) {
    const VL2Region::RectList apart{rect(0, 0, 10, 10), rect(20, 20, 10, 10)};
    const VL2Region::RectList sideBySide{rect(0, 0, 10, 10), rect(10, 0, 10, 10)};
    const VL2Region::RectList one{rect(0, 0, 10, 10)};
    struct Case {
        const char* what;
        const VL2Region::RectList& members;
        std::function<bool(const VL2Region&)> ask;
        bool expected;
    };
    const std::vector<Case> cases{
        {"point between two members", apart, [](auto& r) { return r.containsPoint(15, 15); }, false},
        {"point on a corner", apart, [](auto& r) { return r.containsPoint(10, 10); }, true},
        {"point on the far corner", apart,
         [](auto& r) {
             return r.containsPoint(Point{30, 30});
         },
         true},
        {"point just outside", apart,
         [](auto& r) {
             return r.containsPoint(Point{30.5, 30});
         },
         false},
        {"rect inside a member", apart, [](auto& r) { return r.containsRect(5, 5, 5, 5); }, true},
        {"rect over both and the gap", apart, [](auto& r) { return r.containsRect(Rect(0, 0, 30, 30)); }, false},
        {"rect covered by two members together", sideBySide, [](auto& r) { return r.containsRect(5, 0, 10, 5); },
         false},
        {"rect with a size", sideBySide,
         [](auto& r) {
             return r.containsRect(12, 1, Size{8, 9});
         },
         true},
        {"rect at a point with a size", sideBySide,
         [](auto& r) {
             // A height of 9.5 reaches 10.5, past the member's bottom of 10.
             return r.containsRect(Point{12, 1}, Size{8, 9.5});
         },
         false},
        {"touching the right edge", sideBySide, [](auto& r) { return r.intersects(20, 0, 5, 5); }, false},
        {"overlapping by one", sideBySide, [](auto& r) { return r.intersects(19, 0, 5, 5); }, true},
        {"touching the bottom edge", sideBySide,
         [](auto& r) {
             return r.intersects(0, 10, Size{5, 5});
         },
         false},
        {"overlap at a point", sideBySide,
         [](auto& r) {
             return r.intersects(Point{-4, -4}, 5, 5);
         },
         true},
        {"corner to corner", sideBySide,
         [](auto& r) {
             return r.intersects(Point{-5, -5}, Size{5, 5});
         },
         false},
        {"probe without area inside", one, [](auto& r) { return r.intersects(5, 5, 0, 0); }, true},
        {"probe without area on the edge", one, [](auto& r) { return r.intersects(Rect(10, 5, 0, 0)); }, false},
        {"probe without area in the corner", one, [](auto& r) { return r.containsRect(10, 10, 0, 0); }, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.ask(*regionOf(c.members)), c.expected) << c.what;

    // A region with no members answers false to every test, even for a zero rectangle or a huge
    // one.
    auto none = platform::make<VL2Region>();
    EXPECT_FALSE(none->containsPoint(0, 0));
    EXPECT_FALSE(none->containsRect(Rect(0, 0, 0, 0)));
    EXPECT_FALSE(none->intersects(Rect(-1e9, -1e9, 2e9, 2e9)));
}

TEST(VL2RegionMembers, AppendSkipsEmptyRectanglesAndTheCallersRectanglesMove) {
    auto region = std::static_pointer_cast<VL2Region>(VL2Region::createInstance());
    region->append(nullptr);
    region->append(rect(0, 0, 0, 10));
    region->append(rect(0, 0, 10, -1));
    // Null, zero-width and negative-height rectangles are all left out.
    EXPECT_TRUE(region->members().empty());

    auto held = rect(0, 0, 10, 10);
    region->append(held);
    region->append(held);  // a rectangle may be a member twice
    region->append(rect(50, 50, 5, 5));
    region->offset(5, -3);
    // Held is moved once for each of its two memberships: 0 + 5 + 5 = 10 and 0 - 3 - 3 = -6.
    EXPECT_EQ(held->Left, 10);  // moved once per membership
    EXPECT_EQ(held->Top, -6);
    region->offset(Point{-10, 6});  // held at (-10, 6), the other at (45, 53)
    // The bounds run from (-10, 6) to the other member's far corner (50, 58), giving 60 by 52.
    EXPECT_TRUE(region->equal(Rect(-10, 6, 60, 52)));
    held->Width = 100;  // the region sees the caller's change
    // Left -10 plus the new width 100 gives 90.
    EXPECT_EQ(region->right(), 90);

    // The list constructor lets a null member in; bounds and offset throw on reaching it.
    auto broken = regionOf({rect(0, 0, 5, 5), nullptr});
    EXPECT_THROW(broken->left(), platform::NilObjectException);
    EXPECT_THROW(broken->offset(1, 1), platform::NilObjectException);
    EXPECT_TRUE(broken->containsPoint(1, 1));  // the hit tests stop at the first member that passes
    EXPECT_THROW(broken->containsPoint(7, 7), platform::NilObjectException);
}

TEST(VL2RegionMembers, PlaceholdersAnswerNothing) {
    auto region = regionOf({rect(0, 0, 10, 10)});
    // Every intersection overload, copy and description return nothing, and expand leaves the
    // region as it was.
    EXPECT_EQ(region->intersection(0, 0, 5, 5), nullptr);
    EXPECT_EQ(region->intersection(0, 0, Size{5, 5}), nullptr);
    EXPECT_EQ(region->intersection(Point{0, 0}, 5, 5), nullptr);
    EXPECT_EQ(region->intersection(Point{0, 0}, Size{5, 5}), nullptr);
    EXPECT_EQ(region->intersection(Rect(0, 0, 5, 5)), nullptr);
    EXPECT_EQ(region->copy(), nullptr);
    EXPECT_EQ(region->description(), "");
    region->expand(5, 5, platform::make<VL2Pinning>());
    region->expand(Rect(0, 0, 50, 50));
    EXPECT_TRUE(region->equal(Rect(0, 0, 10, 10)));
}

TEST(VL2RegionArchive, TheMembersInOrderUnderOneKey) {
    auto first = rect(20, 20, 10, 10);
    auto second = rect(0, 0, 5, 0);  // empty, taken in by the list constructor
    auto region = regionOf({first, second});
    EXPECT_EQ(region->typeNameForCoder(), "VL2Region");
    RecordingArchive archive;
    region->encodeWithCoder(archive);
    EXPECT_EQ(archive.keys, std::vector<std::string>{"mrect"});
    // The list is written by value, not by reference.
    EXPECT_FALSE(archive.byReference.at("mrect"));

    auto back = std::static_pointer_cast<VL2Region>(VL2Region::createInstance());
    back->append(rect(1, 1, 1, 1));  // replaced, not kept
    back->initWithCoder(archive);
    EXPECT_EQ(archive.keysRead, std::vector<std::string>{"mrect"});
    // Decoding replaces the earlier member and brings back both rectangles in order, the empty one
    // included.
    EXPECT_EQ(back->members(), (VL2Region::RectList{first, second}));

    // Anything but rectangles fails and leaves the members as they were; a missing key keeps them too.
    for (const platform::Variant& bad :
         {platform::Variant::array({platform::Variant(first), platform::Variant(3)}),
          platform::Variant::array({platform::Variant()}),
          platform::Variant::array({platform::Variant(platform::make<VL2Pinning>())}), platform::Variant("mrect")}) {
        RecordingArchive wrong;
        wrong.encodeObject(bad, "mrect", false);
        // Each bad value throws RuntimeException without touching the members: a number in the
        // list, a null, a pinning, or a string instead of a list.
        EXPECT_THROW(back->initWithCoder(wrong), platform::RuntimeException);
        EXPECT_EQ(back->members(), (VL2Region::RectList{first, second}));
    }
    RecordingArchive nothing;
    // An archive without the key leaves the members as they were.
    back->initWithCoder(nothing);
    EXPECT_EQ(back->members(), (VL2Region::RectList{first, second}));

    // The views library hands the registry its maker.
    auto made = std::dynamic_pointer_cast<VL2Region>(madeByRegistry("VL2Region"));
    ASSERT_NE(made, nullptr);
    // The registry's maker gives a region with no members.
    EXPECT_TRUE(made->members().empty());
}
