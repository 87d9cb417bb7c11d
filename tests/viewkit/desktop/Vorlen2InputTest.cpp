#include <gtest/gtest.h>

#include "platform/headless/Headless.h"
#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/desktop/Vorlen2Input.h"

using namespace coretest;
using namespace Vorlen2Utilities;

namespace {

// The platform's clock at a tick count (the headless clock is settable).
class VL2ClickSeries : public testing::Test {
protected:
    void at(int64_t ticks) { app.headlessServices().setMicroseconds(ticks * 1'000'000 / 60); }
    bool click(const Variant& object, int64_t ticks, int64_t& count) {
        at(ticks);
        return VL2CheckClickCount(object, count);
    }

    platform::HeadlessApplication app;
};

}  // namespace

TEST_F(VL2ClickSeries, ClicksCountFromTheFirstClickOfTheSeries) {
    auto view = platform::make<View>("view");
    Variant target(view);
    int64_t count = -1;
    EXPECT_FALSE(click(target, 1000, count));
    EXPECT_EQ(count, -1);  // untouched when the series starts
    EXPECT_TRUE(click(target, 1010, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(click(target, 1018, count));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(click(target, 1025, count));  // 25 ticks after the first, though 7 after the last
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(click(target, 1045, count));  // exactly 20 still counts
    EXPECT_FALSE(click(target, 1100, count));
    at(1121);
    EXPECT_FALSE(VL2CheckDoubleClick(target));  // 21 ticks: a new series
}

TEST_F(VL2ClickSeries, AnotherObjectOrANewObjectInAFreedOnesPlaceStartsOver) {
    auto a = platform::make<View>("a");
    auto b = platform::make<View>("b");
    int64_t count = 0;
    EXPECT_FALSE(click(Variant(a), 2000, count));
    EXPECT_FALSE(click(Variant(b), 2002, count));
    EXPECT_FALSE(click(Variant(a), 2004, count));

    // The series refers to its view weakly: a view made after the first one is freed, even at the same
    // address, never continues the old series.
    auto first = platform::make<View>("first");
    EXPECT_FALSE(click(Variant(first), 3000, count));
    const void* address = first.get();
    first.reset();
    auto second = platform::make<View>("second");
    EXPECT_FALSE(click(Variant(second), 3005, count)) << (second.get() == address ? "same address" : "other address");
    EXPECT_TRUE(click(Variant(second), 3010, count));
}

TEST(VL2Keys, KeyStringsAreSingleControlCharacters) {
    EXPECT_EQ(Vorlen2Keyboard::VL2KeyboardEscapeKey(), std::string(1, '\x1b'));
    EXPECT_EQ(Vorlen2Keyboard::VL2KeyboardLeftKey(), std::string(1, '\x1c'));
    EXPECT_EQ(Vorlen2Keyboard::VL2KeyboardRightKey(), std::string(1, '\x1d'));
    EXPECT_EQ(Vorlen2Keyboard::VL2KeyboardUpKey(), std::string(1, '\x1e'));
    EXPECT_EQ(Vorlen2Keyboard::VL2KeyboardDownKey(), std::string(1, '\x1f'));
    EXPECT_EQ(VL2DoubleClickTime(), 20);
}

TEST(VL2Keys, ObscuringTheCursorHidesItOverTheFrontWindow) {
    platform::HeadlessApplication app;
    auto window = app.createHeadlessWindow();
    window->show();
    window->activate();
    VL2ObscureCursor();
    EXPECT_EQ(window->shownCursor(), platform::CursorShape::Hidden);
}

TEST(VL2RectLists, RectanglesTravelAsTheKeysOfOneDictionary) {
    using platform::Rect;
    EXPECT_TRUE(VL2RectListToDictionary({})->empty());
    EXPECT_TRUE(VL2RectListFromDictionary(VL2RectListToDictionary({})).empty());

    auto a = Rect::create(0, 0, 10, 10);
    auto b = Rect::create(20, 0, 10, 10);
    auto c = Rect::create(0, 0, 10, 10);  // equal to a, but another rectangle
    auto dictionary = VL2RectListToDictionary({a, b, a, c});
    EXPECT_EQ(dictionary->size(), 3u);  // a listed twice is one key
    EXPECT_TRUE(dictionary->value(Variant(a), Variant(1)).isNil());
    EXPECT_EQ(VL2RectListFromDictionary(dictionary), (VL2RectList{a, b, c}));  // the same objects, in key order

    dictionary->set(Variant("label"), Variant());
    EXPECT_THROW(VL2RectListFromDictionary(dictionary), platform::IllegalCastException);
    EXPECT_THROW(VL2RectListFromDictionary(nullptr), platform::NilObjectException);
}
