/*
 * Checks the colour predicates and the alpha setter of the extension namespace. A colour is clear
 * only when its top byte is 0xFF; it is dark only when its luminance falls below a threshold
 * between about 0.2961 and 0.3005, and light is the exact opposite of dark.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "viewkit/theme/Vorlen2ColorExtends.h"

using platform::Color;
using namespace Vorlen2Extends;

TEST(ColorExtends, ClearDarkAndLightTable) {
    struct Case {
        uint32_t color;
        bool clear;
        bool dark;
    } cases[] = {
        {0xFF000000, true, true},   // alpha does not count for darkness
        {0xFE000000, false, true},  // alpha 254 is not clear
        {0x808080, false, true},    // luminance about 0.2159
        {0x949494, false, true},    // about 0.2961
        {0x959595, false, false},   // about 0.3005
        {0xFFFFFF, false, false},  {0x0096FF, false, true}, {0x1675BD, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsClear(Color(c.color)), c.clear) << std::hex << c.color;
        EXPECT_EQ(IsDark(Color(c.color)), c.dark) << std::hex << c.color;
        EXPECT_EQ(IsLight(Color(c.color)), !c.dark) << std::hex << c.color;
    }
}

TEST(ColorExtends, WithAlphaPercentClampsTheOpacityAndKeepsTheChannels) {
    struct Case {
        uint32_t color;
        double opacity;
        uint32_t expected;
    } cases[] = {
        {0x123456, 0.5, 0x7F123456},  {0x123456, 1.7, 0x00123456}, {0x123456, -0.2, 0xFF123456},
        {0x123456, 1, 0x00123456},    {0x123456, 0, 0xFF123456},   {0x000000, 0.2, 0xCC000000},
        {0xFFFFFF, 0.25, 0xBFFFFFFF}, {0x40123456, 1, 0x00123456}, {0x123456, NAN, 0xFF123456},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithAlphaPercent(Color(c.color), c.opacity).value(), c.expected)
            << std::hex << c.color << " at " << c.opacity;
    }
}
