// Covers: viewkit/theme/VL2Graphics.cpp, viewkit/theme/VL2Font.cpp, viewkit/theme/VL2Theme.cpp.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"

using platform::Color;

TEST(VL2GraphicsWrapper, SizesComeFromTheGraphicsTruncated) {
    auto measuring = platform::make<VL2Graphics>();
    EXPECT_EQ(measuring->Width, 1);
    EXPECT_EQ(measuring->Height, 1);
    auto shared = VL2Graphics::SharedMeasuringPicture();
    ASSERT_NE(shared, nullptr);
    platform::make<VL2Graphics>();
    EXPECT_EQ(VL2Graphics::SharedMeasuringPicture(), shared);  // made once, then reused

    auto picture = platform::Picture::create(300, 100);
    auto wide = platform::Graphics::forCairo(picture->graphics()->cairo(), 200.9, 50.5);
    auto g = platform::make<VL2Graphics>(wide);
    EXPECT_EQ(g->Width, 200);
    EXPECT_EQ(g->Height, 50);
    EXPECT_EQ(g->Handle(), 0);
    EXPECT_THROW(VL2Graphics(nullptr), platform::NilObjectException);
}

TEST(VL2GraphicsWrapper, PenSizeStackIsSeededOnceAndPoppingTooFarFails) {
    auto picture = platform::Picture::create(10, 10);
    auto context = picture->graphics();
    context->setPenSize(3);
    auto g = platform::make<VL2Graphics>(context);
    g->PushPenSize(2, 5);
    EXPECT_EQ(context->penSize(), 5);
    context->setPenSize(7);
    g->PopPenSize();
    EXPECT_EQ(context->penSize(), 3);
    g->PopPenSize();  // one more than the pushes restores the initial size
    EXPECT_EQ(context->penSize(), 3);
    context->setPenSize(4);
    EXPECT_THROW(g->PopPenSize(), platform::OutOfBoundsException);
    EXPECT_EQ(context->penSize(), 4);
}

TEST(VL2GraphicsWrapper, TransparencyStackReplacesAndRestores) {
    auto picture = platform::Picture::create(10, 10);
    auto context = picture->graphics();
    context->setTransparency(12);
    auto g = platform::make<VL2Graphics>(context);
    EXPECT_THROW(g->popTransparency(), platform::OutOfBoundsException);
    g->pushTransparency(30);
    g->pushTransparency(50);
    EXPECT_EQ(context->transparency(), 50);
    g->popTransparency();
    EXPECT_EQ(context->transparency(), 30);
    g->popTransparency();
    EXPECT_EQ(context->transparency(), 12);
}

TEST(VL2GraphicsWrapper, ClipDrawsOnlyInsideWithItsOwnOrigin) {
    auto picture = platform::Picture::create(50, 50);
    auto g = platform::make<VL2Graphics>(picture->graphics());
    g->Background = picture;
    auto clip = g->Clip(10, 20, 15, 5);
    EXPECT_EQ(clip->Width, 15);
    EXPECT_EQ(clip->Background, nullptr);
    EXPECT_EQ(g->Copy()->Background, picture);
    clip->setForeColor(Color(0x00FF00));
    clip->FillRect(-100, -100, 300, 300);
    EXPECT_EQ(picture->pixel(10, 20), Color(0x00FF00));
    EXPECT_EQ(picture->pixel(24, 24), Color(0x00FF00));
    EXPECT_TRUE(picture->pixel(25, 24).isClear());
    EXPECT_TRUE(picture->pixel(10, 25).isClear());
    EXPECT_TRUE(picture->pixel(9, 20).isClear());
}

TEST(VL2GraphicsWrapper, TextMeasuresRoundWidthsUpAndTruncateLines) {
    auto g = platform::make<VL2Graphics>();
    auto context = g->context();
    for (const char* text : {"Reconciled", "Withdrawal", "i"}) {
        EXPECT_EQ(g->StringWidth(text), static_cast<int64_t>(std::ceil(context->textWidth(text)))) << text;
    }
    EXPECT_EQ(g->TextHeight(), static_cast<int64_t>(std::trunc(context->textHeight())));
    EXPECT_EQ(g->TextAscent(), static_cast<int64_t>(std::trunc(context->textAscent())));
    EXPECT_EQ(g->StringHeight("one two three four", 30),
              static_cast<int64_t>(std::ceil(context->textHeight("one two three four", 30))));
}

TEST(VL2Fonts, AFontIsMeasuredWhenMadeAndAppliedWhole) {
    auto font = VL2Font::FontWithName("System", VL2Font::DefaultSize, /*bold=*/false, /*underline=*/true,
                                      /*italic=*/false);
    EXPECT_EQ(font->Size, 0);
    EXPECT_TRUE(font->Underline);
    EXPECT_FALSE(font->Italic);
    auto g = platform::make<VL2Graphics>();
    g->setFont(font);
    EXPECT_EQ(font->Height, static_cast<double>(g->TextHeight()));
    EXPECT_EQ(font->Ascent, static_cast<double>(g->TextAscent()));
    EXPECT_EQ(font->Margin, font->Height * 0.375);
    EXPECT_GT(font->Height, 0);

    auto big = VL2Font::FontWithName("System", 40, /*bold=*/true, /*underline=*/false, /*italic=*/true);
    g->setFont(big);
    EXPECT_EQ(g->context()->textSize(), 40);
    EXPECT_TRUE(g->context()->bold());
    EXPECT_TRUE(g->context()->italic());
    EXPECT_FALSE(g->context()->underline());
    EXPECT_GT(big->Height, font->Height);
    EXPECT_THROW(g->setFont(nullptr), platform::NilObjectException);
}

TEST(VL2Themes, TheDefaultThemeHasTheBasePaletteAndSystemFonts) {
    auto theme = platform::make<VL2DefaultTheme>();
    EXPECT_EQ(theme->BackgroundColor, Color(0xFFFFFF));
    EXPECT_EQ(theme->ContentBorderShadowColor, Color(0x22929292));
    EXPECT_TRUE(theme->TableRowColor.isClear());
    EXPECT_EQ(theme->CornerRadius, 6.0);
    EXPECT_TRUE(theme->OverlayScrollbars);
    ASSERT_NE(theme->ControlFont, nullptr);
    EXPECT_EQ(theme->ControlFont->Name, "System");
    EXPECT_EQ(theme->ControlFont->Size, 0);
    EXPECT_FALSE(theme->ControlFont->Bold);
    EXPECT_EQ(theme->SmallControlFont->Name, "SmallSystem");
    EXPECT_TRUE(theme->BoldControlFont->Bold);
    EXPECT_EQ(platform::make<VL2Theme>()->ControlFont, nullptr);  // the bare base sets no fonts
}
