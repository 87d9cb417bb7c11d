// Covers: viewkit/views/VL2Pinning.cpp, viewkit/views/Vorlen2Layout.cpp.

#include <gtest/gtest.h>

#include <map>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2Pinning.h"
#include "viewkit/views/Vorlen2Layout.h"

using namespace viewstest;
using namespace Vorlen2Engine;

namespace {

struct Flags {
    bool top = false, bottom = false, left = false, right = false, width = false, height = false, centerH = false,
         centerV = false;
};

void apply(VL2Pinning& pin, const Flags& f) {
    pin.Top = f.top;
    pin.Bottom = f.bottom;
    pin.Left = f.left;
    pin.Right = f.right;
    pin.Width = f.width;
    pin.Height = f.height;
    pin.Center_Horizontal = f.centerH;
    pin.Center_Vertical = f.centerV;
}

// Records what an encoder is given and answers a decoder from it.
class BooleanArchive : public VL2Encoder, public VL2Decoder {
public:
    std::vector<std::string> keys;
    std::map<std::string, bool> values;

    void encodeBoolean(bool value, const std::string& key) override {
        keys.push_back(key);
        values[key] = value;
    }
    bool decodeBoolean(const std::string& key) override { return values.at(key); }

    // Nothing else is used.
    void encodeBooleanArray(const std::vector<bool>&, const std::string&) override {}
    void encodeColor(const platform::Color&, const std::string&) override {}
    void encodeColorArray(const std::vector<platform::Color>&, const std::string&) override {}
    void encodeCurrency(platform::Currency, const std::string&) override {}
    void encodeCurrencyArray(const std::vector<platform::Currency>&, const std::string&) override {}
    void encodeDate(const platform::Date&, const std::string&) override {}
    void encodeDateArray(const std::vector<platform::Date>&, const std::string&) override {}
    void encodeDateTime(const platform::Date&, const std::string&) override {}
    void encodeDateTimeArray(const std::vector<platform::Date>&, const std::string&) override {}
    void encodeDictionary(const std::shared_ptr<platform::Dictionary>&, const std::string&) override {}
    void encodeDictionaryArray(const std::vector<std::shared_ptr<platform::Dictionary>>&,
                               const std::string&) override {}
    void encodeDouble(double, const std::string&) override {}
    void encodeDoubleArray(const std::vector<double>&, const std::string&) override {}
    void encodeInteger(int64_t, const std::string&) override {}
    void encodeIntegerArray(const std::vector<int64_t>&, const std::string&) override {}
    void encodeNil(const std::string&) override {}
    void encodeNilArray(int64_t, const std::string&) override {}
    void encodeObject(const platform::Variant&, const std::string&, bool) override {}
    void encodeObjectArray(const platform::VariantArray&, const std::string&, bool) override {}
    void encodeSingle(float, const std::string&) override {}
    void encodeSingleArray(const std::vector<float>&, const std::string&) override {}
    void encodeString(const std::string&, const std::string&) override {}
    void encodeStringArray(const std::vector<std::string>&, const std::string&) override {}
    std::vector<bool> decodeBooleanArray(const std::string&) override { return {}; }
    platform::Color decodeColor(const std::string&) override { return {}; }
    std::vector<platform::Color> decodeColorArray(const std::string&) override { return {}; }
    platform::Currency decodeCurrency(const std::string&) override { return {}; }
    std::vector<platform::Currency> decodeCurrencyArray(const std::string&) override { return {}; }
    platform::Date decodeDate(const std::string&) override { return {}; }
    std::vector<platform::Date> decodeDateArray(const std::string&) override { return {}; }
    platform::Date decodeDateTime(const std::string&) override { return {}; }
    std::vector<platform::Date> decodeDateTimeArray(const std::string&) override { return {}; }
    std::shared_ptr<platform::Dictionary> decodeDictionary(const std::string&) override { return nullptr; }
    std::vector<std::shared_ptr<platform::Dictionary>> decodeDictionaryArray(const std::string&) override { return {}; }
    double decodeDouble(const std::string&) override { return 0; }
    std::vector<double> decodeDoubleArray(const std::string&) override { return {}; }
    int64_t decodeInteger(const std::string&) override { return 0; }
    std::vector<int64_t> decodeIntegerArray(const std::string&) override { return {}; }
    platform::Variant decodeObject(const std::string&) override { return {}; }
    platform::Variant decodeObjectArray(const std::string&, const platform::Variant&) override { return {}; }
    float decodeSingle(const std::string&) override { return 0; }
    std::vector<float> decodeSingleArray(const std::string&) override { return {}; }
    std::string decodeString(const std::string&) override { return {}; }
    std::vector<std::string> decodeStringArray(const std::string&) override { return {}; }
};

}  // namespace

TEST(VL2PinningFlags, PresetsSetOrAssignTheFlags) {
    auto pin = platform::make<VL2Pinning>();
    EXPECT_FALSE(pin->isLocked());
    pin->Center_Vertical = true;
    pin->MakeFlexibleWidth();  // only sets
    EXPECT_TRUE(pin->Center_Vertical && pin->Left && pin->Right && pin->Width && pin->isFlexibleWidth());
    EXPECT_FALSE(pin->isFlexibleHeight());
    pin->lockTopWidth();  // assigns all eight
    EXPECT_FALSE(pin->Center_Vertical);
    EXPECT_TRUE(pin->Top && pin->Left && pin->Right && pin->Width && !pin->Bottom);
    pin->lockRightHeight();
    EXPECT_TRUE(pin->isFlexibleHeight());
    EXPECT_FALSE(pin->Height);
    pin->UnlockAll();
    EXPECT_FALSE(pin->isLocked());
    pin->Height = true;
    EXPECT_TRUE(pin->isFlexibleHeight());

    auto a = VL2Pinning::centered();
    auto b = VL2Pinning::centered();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isLocked());
    EXPECT_FALSE(a->isFlexibleWidth() || a->isFlexibleHeight());
    a->lockAllSides();
    EXPECT_FALSE(VL2Pinning::centered()->Top);

    auto copy = pin->copy();
    copy->MakeFlexible();
    EXPECT_FALSE(pin->Top);
    pin->setPinningWithPinning(copy);
    EXPECT_TRUE(pin->Top && pin->Width);
    EXPECT_THROW(pin->setPinningWithPinning(nullptr), platform::NilObjectException);
}

TEST(VL2PinningFlags, ArchiveRoundTripsAllEightFlagsInKeyOrder) {
    auto pin = platform::make<VL2Pinning>();
    pin->Bottom = pin->Center_Horizontal = pin->Width = true;
    BooleanArchive archive;
    pin->encodeWithCoder(archive);
    EXPECT_EQ(archive.keys, (std::vector<std::string>{"bottom", "center_horizontal", "center_vertical", "height",
                                                      "left", "right", "top", "width"}));
    auto back = std::static_pointer_cast<VL2Pinning>(VL2Pinning::createInstance());
    back->initWithCoder(archive);
    EXPECT_TRUE(back->Bottom && back->Center_Horizontal && back->Width);
    EXPECT_FALSE(back->Top || back->Left || back->Right || back->Height || back->Center_Vertical);
    EXPECT_EQ(back->typeNameForCoder(), "VL2Pinning");
}

TEST(VL2ArrangeLockedViews, EachAxisFollowsTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        Flags flags;
        Rect start;
        Rect old, now;
        Rect expected;
    };
    const Rect old(0, 0, 200, 100);
    const std::vector<Case> cases{
        {"left and right stretch", {.left = true, .right = true}, {10, 10, 50, 20}, old, {0, 0, 230, 100},
         {10, 10, 80, 20}},
        {"right alone moves", {.right = true}, {10, 10, 50, 20}, old, {0, 0, 230, 100}, {40, 10, 50, 20}},
        {"left with centre stays", {.left = true, .centerH = true}, {10, 10, 50, 20}, old, {0, 0, 230, 100},
         {10, 10, 50, 20}},
        {"right with centre follows the edge", {.right = true, .centerH = true}, {10, 10, 50, 20}, old,
         {0, 0, 230, 100}, {40, 10, 50, 20}},
        {"width with right stretches", {.right = true, .width = true}, {10, 10, 50, 20}, old, {0, 0, 230, 100},
         {10, 10, 80, 20}},
        {"height alone stretches", {.height = true}, {10, 10, 50, 20}, old, {0, 0, 200, 130}, {10, 10, 50, 50}},
        {"bottom alone moves", {.bottom = true}, {10, 10, 50, 20}, old, {0, 0, 200, 130}, {10, 40, 50, 20}},
        {"top with centre stays", {.top = true, .centerV = true}, {10, 10, 50, 20}, old, {0, 0, 200, 130},
         {10, 10, 50, 20}},
        {"growth of 10.7 counts as 10", {.right = true}, {10, 10, 50, 20}, old, {0, 0, 210.7, 100},
         {20, 10, 50, 20}},
        {"shrinking by 10.7 counts as -10", {.right = true}, {10, 10, 50, 20}, old, {0, 0, 189.3, 100},
         {0, 10, 50, 20}},
        {"centring 50 in 101", {.centerH = true}, {10, 10, 50, 20}, old, {0, 0, 101, 100}, {25, 10, 50, 20}},
        {"centring 101 in 50", {.centerH = true}, {10, 10, 101, 20}, old, {0, 0, 50, 100}, {-25, 10, 101, 20}},
        {"centring both axes", {.centerH = true, .centerV = true}, {0, 0, 40, 20}, old, {0, 0, 100, 60},
         {30, 20, 40, 20}},
        {"origins of the containers do not count", {.right = true}, {10, 10, 50, 20}, {500, 500, 200, 100},
         {0, 0, 230, 100}, {40, 10, 50, 20}},
    };
    for (const Case& c : cases) {
        auto view = TestView::create("v", c.start);
        apply(*view->Pinning, c.flags);
        EXPECT_TRUE(VL2ArrangeLockedViews(c.old, c.now, /*live=*/false, {view}));
        EXPECT_TRUE(FrameIs(*view, c.expected.Left, c.expected.Top, c.expected.Width, c.expected.Height)) << c.what;
    }
}

TEST(VL2ArrangeLockedViews, OnlyPinnedViewsTakePartAndUnchangedOnesHearNothing) {
    auto loose = TestView::create("loose", Rect(10, 10, 50, 20));
    auto corner = TestView::create("corner", Rect(10, 10, 50, 20));
    corner->Pinning->lockTopLeft();
    auto stretched = TestView::create("stretched", Rect(10, 10, 50, 20));
    stretched->Pinning->MakeFlexibleWidth();

    EXPECT_FALSE(VL2ArrangeLockedViews(Rect(0, 0, 100, 100), Rect(0, 0, 300, 300), /*live=*/false, {loose}));
    EXPECT_TRUE(FrameIs(*loose, 10, 10, 50, 20));

    EXPECT_TRUE(
        VL2ArrangeLockedViews(Rect(0, 0, 100, 100), Rect(0, 0, 130, 100), /*live=*/true, {loose, corner, stretched}));
    EXPECT_TRUE(FrameIs(*loose, 10, 10, 50, 20));
    EXPECT_TRUE(FrameIs(*corner, 10, 10, 50, 20));
    EXPECT_TRUE(corner->resizes.empty());
    ASSERT_EQ(stretched->resizes.size(), 1u);
    EXPECT_EQ(stretched->resizes[0].Width, 50);  // Resized carries the previous frame
    EXPECT_TRUE(FrameIs(*stretched, 10, 10, 80, 20));
}

TEST(VL2ArrangeLockedViews, NoMinimumSizeAndTheSizeComesBack) {
    auto view = TestView::create("v", Rect(10, 10, 20, 20));
    view->Pinning->MakeFlexibleWidth();
    VL2ArrangeLockedViews(Rect(0, 0, 100, 100), Rect(0, 0, 70, 100), /*live=*/false, {view});
    EXPECT_TRUE(FrameIs(*view, 10, 10, -10, 20));
    VL2ArrangeLockedViews(Rect(0, 0, 70, 100), Rect(0, 0, 100, 100), /*live=*/false, {view});
    EXPECT_TRUE(FrameIs(*view, 10, 10, 20, 20));
}

TEST(VL2ArrangeLockedViews, APinnedContainerLaysOutItsOwnViewsBeforeTheNextView) {
    auto panel = TestContainer::create("panel", Rect(0, 0, 100, 100));
    panel->Pinning->MakeFlexible();
    auto button = TestView::create("button", Rect(60, 60, 30, 30));
    button->Pinning->lockBottomRight();
    button->Attach(panel);
    auto later = TestView::create("later", Rect(0, 0, 10, 10));
    later->Pinning->MakeFlexibleWidth();
    Rect buttonWhenLaterResized;
    later->onResized = [&](const Rect&) { buttonWhenLaterResized = button->Frame(); };

    VL2ArrangeLockedViews(Rect(0, 0, 200, 200), Rect(0, 0, 250, 220), /*live=*/false, {panel, later});
    EXPECT_TRUE(FrameIs(*panel, 0, 0, 150, 120));
    EXPECT_TRUE(FrameIs(*button, 110, 80, 30, 30));  // followed the panel's own bottom-right corner
    EXPECT_EQ(buttonWhenLaterResized.Left, 110);      // already, when the next view was handled
    EXPECT_TRUE(FrameIs(*later, 0, 0, 60, 10));
    ASSERT_EQ(panel->resizes.size(), 1u);             // the container's own Resized follows its layout
    EXPECT_EQ(panel->resizes[0].Width, 100);

    panel->AutoArrangeLockedViews = false;
    VL2ArrangeLockedViews(Rect(0, 0, 250, 220), Rect(0, 0, 200, 200), /*live=*/false, {panel});
    EXPECT_TRUE(FrameIs(*panel, 0, 0, 100, 100));
    EXPECT_TRUE(FrameIs(*button, 110, 80, 30, 30));
}
