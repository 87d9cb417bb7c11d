/*
 * Checks the channel arithmetic of VorlenColor: averaging blend, two darken forms that round
 * differently, the darker-percent alias, lightening, and relative luminance. The luminance checks
 * use the standard sRGB weights of 0.2126, 0.7152 and 0.0722 on linearised channels.
 */
#include <gtest/gtest.h>

#include <functional>

#include "viewkit/theme/VorlenColor.h"

using platform::Color;
namespace Mode = VorlenColor::VL2ColorBlendMode;

TEST(VorlenColor, ChannelArithmeticTable) {
    struct Case {
        const char* what;
        std::function<Color()> compute;
        uint32_t expected;
    } cases[] = {
        {"blend white and black", [] { return VorlenColor::Blend(Color(0xFFFFFF), Color(0x000000), Mode::Average); },
         0x7F7F7F},
        {"blend ignores the alpha of both",
         [] { return VorlenColor::Blend(Color(0x80FFFFFF), Color(0xFF000000), Mode::Average); }, 0x7F7F7F},
        {"blend a colour with mid grey",
         [] { return VorlenColor::Blend(Color(0x2080E0), Color(0x6D6D6D), Mode::Average); }, 0x4676A6},
        {"any other blend mode is black", [] { return VorlenColor::Blend(Color(0xFFFFFF), Color(0xFFFFFF), 1); },
         0x000000},
        {"module darken by 0.3", [] { return VorlenColor::Darken(Color(0x5A5A5A), 0.3); }, 0x3E3E3E},
        {"extension darken by 0.3", [] { return VorlenColor::Extends::Darken(Color(0x5A5A5A), 0.3); }, 0x3F3F3F},
        {"module darken, channels 170 and 180", [] { return VorlenColor::Darken(Color(0xAAB400), 0.3); }, 0x767D00},
        {"extension darken, channels 170 and 180", [] { return VorlenColor::Extends::Darken(Color(0xAAB400), 0.3); },
         0x777E00},
        {"module darken by 0 makes opaque", [] { return VorlenColor::Darken(Color(0x40123456), 0); }, 0x123456},
        {"extension darken by 0 makes opaque", [] { return VorlenColor::Extends::Darken(Color(0x40123456), 0); },
         0x123456},
        {"module darken by 1", [] { return VorlenColor::Darken(Color(0xFFFFFF), 1); }, 0x000000},
        {"extension darken by 1", [] { return VorlenColor::Extends::Darken(Color(0xFFFFFF), 1); }, 0x000000},
        {"darker percent is the module form", [] { return VorlenColor::WithDarkerPercent(Color(0x5A5A5A), 0.3); },
         0x3E3E3E},
        {"darker percent halves", [] { return VorlenColor::WithDarkerPercent(Color(0x0096FF), 0.5); }, 0x004B7F},
        {"lighten black by 0.3", [] { return VorlenColor::Lighten(Color(0x000000), 0.3); }, 0x4C4C4C},
        {"lighten by 0 makes opaque", [] { return VorlenColor::Lighten(Color(0x7F102030), 0); }, 0x102030},
        {"lighten by 1 is white", [] { return VorlenColor::Lighten(Color(0x102030), 1); }, 0xFFFFFF},
        {"lighten keeps the low eight bits", [] { return VorlenColor::Lighten(Color(0x000000), 2); }, 0xFEFEFE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.compute().value(), c.expected) << c.what;
}

// Over all 256 greys, only 90, 170 and 180 differ, and the extension is always exactly one higher
// there.
TEST(VorlenColor, TheTwoDarkenFormsDifferOnlyWhereTheSubtractionRoundsOtherwise) {
    std::vector<int> differing;
    for (int v = 0; v <= 255; ++v) {
        Color grey = Color::rgb(v, v, v);
        int module = VorlenColor::Darken(grey, 0.3).red();
        int extension = VorlenColor::Extends::Darken(grey, 0.3).red();
        if (module != extension) {
            EXPECT_EQ(extension, module + 1) << v;
            differing.push_back(v);
        }
    }
    EXPECT_EQ(differing, (std::vector<int>{90, 170, 180}));
}

TEST(VorlenColor, LuminanceTable) {
    struct Case {
        uint32_t color;
        double luminance;
    } cases[] = {
        {0xFFFFFF, 1.0},
        {0x000000, 0.0},
        {0x808080, 0.21586},
        {0x959595, 0.30054},
        {0x949494, 0.29614},
        {0xFF0000, 0.2126},
        {0x00FF00, 0.7152},
        {0x0000FF, 0.0722},
        {0x0A0A0A, 10 / 255.0 / 12.92},  // on the linear side of the threshold
        {0xFF808080, 0.21586},           // alpha ignored
    };
    for (const Case& c : cases) EXPECT_NEAR(VorlenColor::Luminance(Color(c.color)), c.luminance, 5e-5) << c.color;
    // The two ends are checked with exact equality, not only within the tolerance.
    EXPECT_EQ(VorlenColor::Luminance(Color(0xFFFFFF)), 1.0);
    EXPECT_EQ(VorlenColor::Luminance(Color(0x000000)), 0.0);
}
