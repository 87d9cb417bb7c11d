/*
 * Offset answers a new font with the given name and bold setting, drops italic and underline, and
 * moves the size by n from the given size, or from the system size when the given size is 0. The
 * given font is left unchanged; an offset of zero answers the very font it was given, null
 * included, while a null font with any other offset throws.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "viewkit/theme/Vorlen2FontExtends.h"

TEST(FontExtends, OffsetOfAFontWithASize) {
    auto given = VL2Font::FontWithName("System", 12, /*bold=*/true, /*underline=*/true, /*italic=*/true);
    given->Size = 12.5f;
    struct Case {
        int64_t n;
        float size;
    } cases[] = {{2, 14}, {-3, 9}, {1, 13}};
    for (const Case& c : cases) {
        auto font = Vorlen2Extends::Offset(given, c.n);
        ASSERT_NE(font, given);
        EXPECT_EQ(font->Size, c.size) << c.n;
        EXPECT_EQ(font->Name, "System");
        EXPECT_TRUE(font->Bold);
        EXPECT_FALSE(font->Italic);
        EXPECT_FALSE(font->Underline);
        // The height matches a freshly made font of the whole size with no italic or underline, so
        // the metrics are measured again and not copied.
        EXPECT_EQ(font->Height, VL2Font::FontWithName("System", int64_t(c.size), true, false, false)->Height);
    }
    EXPECT_EQ(given->Size, 12.5f);
    EXPECT_TRUE(given->Italic);
}

TEST(FontExtends, OffsetOfADefaultSizedFontGrowsTheSystemSize) {
    auto given = VL2Font::FontWithName("SmallSystem", 0, /*bold=*/true, false, false);
    auto font = Vorlen2Extends::Offset(given, 2);
    EXPECT_EQ(font->Size, VL2Font::FindSystemFont("SmallSystem", false)->Size + 2);
    EXPECT_TRUE(font->Bold);
    EXPECT_EQ(font->Name, "SmallSystem");
    EXPECT_EQ(given->Size, 0);
}

TEST(FontExtends, OffsetZeroAnswersTheSameFontAndNullFails) {
    auto given = VL2Font::FontWithName("System", 12, false, false, false);
    EXPECT_EQ(Vorlen2Extends::Offset(given, 0), given);
    EXPECT_EQ(Vorlen2Extends::Offset(nullptr, 0), nullptr);
    EXPECT_THROW(Vorlen2Extends::Offset(nullptr, 2), platform::NilObjectException);
}
