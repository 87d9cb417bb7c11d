/*
 * Checks how VL2Font picks the size of a system font. FindSystemFont, for both "System" and
 * "SmallSystem", must return the smallest size whose line height equals the height of size 0, and
 * asking for bold must set Bold. SystemFontWithOffset must add its offset to that regular size on
 * every call, whatever was asked for before.
 */
#include <gtest/gtest.h>

#include "viewkit/theme/VL2Font.h"

TEST(VL2FontSystemSizes, TheSystemSizeIsTheSmallestWithTheDefaultLineHeight) {
    for (const char* name : {"System", "SmallSystem"}) {
        SCOPED_TRACE(name);
        double defaultHeight = VL2Font::FontWithName(name, 0, false, false, false)->Height;
        auto system = VL2Font::FindSystemFont(name, false);
        ASSERT_GE(system->Size, 1);
        EXPECT_EQ(system->Height, defaultHeight);
        EXPECT_FALSE(system->Bold);
        // Sizes from 1 up to, but not including, the found size must all give another height,
        // which is what makes the found size the smallest match.
        for (int64_t smaller = 1; smaller < int64_t(system->Size); ++smaller) {
            EXPECT_NE(VL2Font::FontWithName(name, smaller, false, false, false)->Height, defaultHeight) << smaller;
        }
        EXPECT_TRUE(VL2Font::FindSystemFont(name, true)->Bold);
    }
}

TEST(VL2FontSystemSizes, OffsetsStartFromTheRegularSystemSizeEveryTime) {
    float system = VL2Font::FindSystemFont("System", false)->Size;
    struct Case {
        int64_t offset;
        bool bold;
    } cases[] = {{0, true}, {2, false}, {2, true}, {4, false}, {-3, false}};
    for (const Case& c : cases) {
        auto font = VL2Font::SystemFontWithOffset(c.offset, "System", c.bold);
        EXPECT_EQ(font->Size, system + float(c.offset)) << c.offset;
        EXPECT_EQ(font->Bold, c.bold);
        EXPECT_EQ(font->Name, "System");
        // The offset font's height must match a freshly made font of the same size and weight.
        EXPECT_EQ(font->Height, VL2Font::FontWithName("System", int64_t(font->Size), c.bold, false, false)->Height);
    }
}
