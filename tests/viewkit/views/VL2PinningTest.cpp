// Covers: viewkit/views/VL2Pinning.cpp, viewkit/views/Vorlen2Layout.cpp.

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/views/VL2Pinning.h"
#include "viewkit/views/Vorlen2Layout.h"

using namespace viewstest;
using namespace Vorlen2Engine;

namespace {

// Holds the eight pinning flags, all off by default, so a test case names with designated
// initializers only the flags it turns on.
struct Flags {
    bool top = false, bottom = false, left = false, right = false, width = false, height = false, centerH = false,
         centerV = false;
};

// Assigns every one of the eight flags, so a flag left unnamed in Flags ends up cleared rather
// than keeping its earlier value on the pinning.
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

}  // namespace

TEST(VL2PinningFlags, PresetsSetOrAssignTheFlags) {
    auto pin = platform::make<VL2Pinning>();
    EXPECT_FALSE(pin->isLocked());
    pin->Center_Vertical = true;
    pin->MakeFlexibleWidth();  // only sets
    // Center_Vertical survives from before, so MakeFlexibleWidth adds Left, Right and Width to
    // whatever was already set.
    EXPECT_TRUE(pin->Center_Vertical && pin->Left && pin->Right && pin->Width && pin->isFlexibleWidth());
    EXPECT_FALSE(pin->isFlexibleHeight());
    pin->lockTopWidth();  // assigns all eight
    EXPECT_FALSE(pin->Center_Vertical);
    EXPECT_TRUE(pin->Top && pin->Left && pin->Right && pin->Width && !pin->Bottom);
    // lockRightHeight sets Top, Bottom and Right but clears Height; the next two checks, together
    // with the one after UnlockAll, show isFlexibleHeight is true both for Top and Bottom without
    // Height and for Height on its own.
    pin->lockRightHeight();
    EXPECT_TRUE(pin->isFlexibleHeight());
    EXPECT_FALSE(pin->Height);
    pin->UnlockAll();
    EXPECT_FALSE(pin->isLocked());
    pin->Height = true;
    EXPECT_TRUE(pin->isFlexibleHeight());

    // Each call to centered builds a new object, so the two pointers differ, and changing one
    // (lockAllSides below) leaves later results of centered untouched.
    auto a = VL2Pinning::centered();
    auto b = VL2Pinning::centered();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isLocked());
    EXPECT_FALSE(a->isFlexibleWidth() || a->isFlexibleHeight());
    a->lockAllSides();
    EXPECT_FALSE(VL2Pinning::centered()->Top);

    // The copy is independent: making it flexible leaves the original's Top clear until
    // setPinningWithPinning copies the flags across.
    auto copy = pin->copy();
    copy->MakeFlexible();
    EXPECT_FALSE(pin->Top);
    pin->setPinningWithPinning(copy);
    EXPECT_TRUE(pin->Top && pin->Width);
    // Passing the pinning to itself keeps its flags, while passing null throws NilObjectException.
    pin->setPinningWithPinning(pin);
    EXPECT_TRUE(pin->Top && pin->Width && !pin->Center_Horizontal);
    EXPECT_THROW(pin->setPinningWithPinning(nullptr), platform::NilObjectException);
}

TEST(VL2PinningFlags, EachPresetSetsClearsOrKeepsItsFlags) {
    // Flags in the order top, bottom, left, right, width, height, centre horizontal, centre vertical: 1 set,
    // 0 cleared, - kept. Each preset runs on all flags clear and on all flags set.
    struct Case {
        const char* name;
        // A pointer to a member function with no arguments, called below on a fresh pinning as
        // (pin.*c.preset)().
        void (VL2Pinning::*preset)();
        // Eight characters in the same order as flagsOf writes them.
        const char* flags;
    };
    const std::vector<Case> cases{
        {"lockAllSides", &VL2Pinning::lockAllSides, "1111----"},
        {"lockBottomLeft", &VL2Pinning::lockBottomLeft, "01100000"},
        {"lockBottomRight", &VL2Pinning::lockBottomRight, "01010000"},
        {"lockBottomWidth", &VL2Pinning::lockBottomWidth, "01111000"},
        {"lockLeftHeight", &VL2Pinning::lockLeftHeight, "11100100"},
        {"lockRightHeight", &VL2Pinning::lockRightHeight, "11010000"},
        {"lockTopLeft", &VL2Pinning::lockTopLeft, "10100000"},
        {"lockTopRight", &VL2Pinning::lockTopRight, "10010000"},
        {"lockTopWidth", &VL2Pinning::lockTopWidth, "10111000"},
        {"MakeFlexible", &VL2Pinning::MakeFlexible, "111111--"},
        {"MakeFlexibleHeight", &VL2Pinning::MakeFlexibleHeight, "11---1--"},
        {"MakeFlexibleWidth", &VL2Pinning::MakeFlexibleWidth, "--111---"},
        {"UnlockAll", &VL2Pinning::UnlockAll, "00000000"},
    };
    // Writes the flags in the table's order, one '1' or '0' each, so a whole preset is checked
    // with a single string comparison.
    auto flagsOf = [](const VL2Pinning& p) {
        std::string out;
        for (bool flag : {p.Top, p.Bottom, p.Left, p.Right, p.Width, p.Height, p.Center_Horizontal, p.Center_Vertical})
            out += flag ? '1' : '0';
        return out;
    };
    for (const Case& c : cases) {
        // Running each preset from both extremes tells a flag it keeps apart from one it assigns:
        // a kept flag follows the start, an assigned one does not.
        for (bool start : {false, true}) {
            VL2Pinning pin;
            apply(pin, {start, start, start, start, start, start, start, start});
            (pin.*c.preset)();
            std::string expected = c.flags;
            // A '-' becomes the starting value, so lockAllSides expects "11111111" from all set
            // and "11110000" from all clear.
            for (char& flag : expected)
                if (flag == '-') flag = start ? '1' : '0';
            EXPECT_EQ(flagsOf(pin), expected) << c.name << (start ? " on all set" : " on all clear");
        }
    }
}

TEST(VL2PinningFlags, ArchiveRoundTripsAllEightFlagsInKeyOrder) {
    auto pin = platform::make<VL2Pinning>();
    pin->Bottom = pin->Center_Horizontal = pin->Width = true;
    RecordingArchive archive;
    pin->encodeWithCoder(archive);
    // The keys come out in alphabetical order, not in the order the fields are declared, and all
    // eight are written even when false.
    EXPECT_EQ(archive.keys, (std::vector<std::string>{"bottom", "center_horizontal", "center_vertical", "height",
                                                      "left", "right", "top", "width"}));
    // createInstance hands back the base type, hence the cast before initWithCoder.
    auto back = std::static_pointer_cast<VL2Pinning>(VL2Pinning::createInstance());
    back->initWithCoder(archive);
    // Decoding reads exactly the keys that were written, in the same order.
    EXPECT_EQ(archive.keysRead, archive.keys);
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
    // Only the sizes of old and now matter; the last case moves the old container to (500, 500)
    // and gets the same answer.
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
        // The call returns true even where the frame stays put, as in the two "with centre stays"
        // cases, so its result does not mean that a frame moved.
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

    // With only an unpinned view the call returns false and leaves the frame alone, however much
    // the container grows.
    EXPECT_FALSE(VL2ArrangeLockedViews(Rect(0, 0, 100, 100), Rect(0, 0, 300, 300), /*live=*/false, {loose}));
    EXPECT_TRUE(FrameIs(*loose, 10, 10, 50, 20));

    EXPECT_TRUE(
        VL2ArrangeLockedViews(Rect(0, 0, 100, 100), Rect(0, 0, 130, 100), /*live=*/true, {loose, corner, stretched}));
    EXPECT_TRUE(FrameIs(*loose, 10, 10, 50, 20));
    EXPECT_TRUE(FrameIs(*corner, 10, 10, 50, 20));
    // lockTopLeft does not change the frame when the container only widens, so corner gets no
    // Resized call.
    EXPECT_TRUE(corner->resizes.empty());
    ASSERT_EQ(stretched->resizes.size(), 1u);
    EXPECT_EQ(stretched->resizes[0].Width, 50);  // Resized carries the previous frame
    EXPECT_TRUE(FrameIs(*stretched, 10, 10, 80, 20));
}

TEST(VL2ArrangeLockedViews, NoMinimumSizeAndTheSizeComesBack) {
    auto view = TestView::create("v", Rect(10, 10, 20, 20));
    view->Pinning->MakeFlexibleWidth();
    VL2ArrangeLockedViews(Rect(0, 0, 100, 100), Rect(0, 0, 70, 100), /*live=*/false, {view});
    // The width is shrunk by the full 30 with no floor, down to -10; growing by 30 again adds it
    // back to exactly 20.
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

    // The panel grows by the container's change of 50 by 20, to 150x120; the button then follows
    // the panel's own growth of 50 by 20 from (60, 60) to (110, 80), and later's width goes from
    // 10 to 60.
    VL2ArrangeLockedViews(Rect(0, 0, 200, 200), Rect(0, 0, 250, 220), /*live=*/false, {panel, later});
    EXPECT_TRUE(FrameIs(*panel, 0, 0, 150, 120));
    EXPECT_TRUE(FrameIs(*button, 110, 80, 30, 30));  // followed the panel's own bottom-right corner
    EXPECT_EQ(buttonWhenLaterResized.Left, 110);      // already, when the next view was handled
    EXPECT_TRUE(FrameIs(*later, 0, 0, 60, 10));
    ASSERT_EQ(panel->resizes.size(), 1u);             // the container's own Resized follows its layout
    EXPECT_EQ(panel->resizes[0].Width, 100);

    // With AutoArrangeLockedViews off, the panel shrinks back to 100x100 but leaves its own views
    // where they were.
    panel->AutoArrangeLockedViews = false;
    VL2ArrangeLockedViews(Rect(0, 0, 250, 220), Rect(0, 0, 200, 200), /*live=*/false, {panel});
    EXPECT_TRUE(FrameIs(*panel, 0, 0, 100, 100));
    EXPECT_TRUE(FrameIs(*button, 110, 80, 30, 30));
}
