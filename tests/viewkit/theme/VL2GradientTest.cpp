/*
 * Checks VL2Gradient::Steps, which returns n colours that start at the start colour and move each
 * channel by (end - start) / n. The end colour itself is never reached. For black to white in 4
 * steps, each channel rises by 255 / 4 = 63.75, truncated to 0x3F, 0x7F and 0xBF. Alpha is
 * dropped, and a zero or negative n gives no colours.
 */
#include <gtest/gtest.h>

#include "viewkit/theme/VL2Gradient.h"

using platform::Color;

TEST(VL2Gradient, StepsTable) {
    struct Case {
        uint32_t start;
        uint32_t end;
        int64_t n;
        std::vector<uint32_t> steps;
    } cases[] = {
        {0x000000, 0xFFFFFF, 4, {0x000000, 0x3F3F3F, 0x7F7F7F, 0xBFBFBF}},  // one step short of the end
        {0x000000, 0xC8C8C8, 2, {0x000000, 0x646464}},
        {0xFFFFFF, 0x000000, 4, {0xFFFFFF, 0xBFBFBF, 0x7F7F7F, 0x3F3F3F}},
        {0x10FF0000, 0x800000FF, 2, {0xFF0000, 0x7F007F}},  // made opaque
        {0x123456, 0xFFFFFF, 1, {0x123456}},
        {0x123456, 0xFFFFFF, 0, {}},
        {0x123456, 0xFFFFFF, -3, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (Color step : VL2Gradient(Color(c.start), Color(c.end)).Steps(c.n)) got.push_back(step.value());
        EXPECT_EQ(got, c.steps) << std::hex << c.start << " to " << c.end << ", " << std::dec << c.n << " steps";
    }
}

TEST(VL2Gradient, StartsBlackToBlackAndTakesColoursSetLater) {
    VL2Gradient gradient;
    // A default gradient runs black to black, and Steps reads the two colour fields on each call,
    // so colours set afterwards take effect.
    EXPECT_EQ(gradient.Steps(2), (std::vector<Color>{Color(0x000000), Color(0x000000)}));
    gradient.StartColor = Color(0x0000FF);
    gradient.EndColor = Color(0xFF0000);
    EXPECT_EQ(gradient.Steps(2), (std::vector<Color>{Color(0x0000FF), Color(0x7F007F)}));
}
