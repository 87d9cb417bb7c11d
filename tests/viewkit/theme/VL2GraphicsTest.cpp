// Covers: viewkit/theme/VL2Graphics.cpp, viewkit/theme/VL2Font.cpp, viewkit/theme/VL2Theme.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"

using platform::Color;

TEST(VL2GraphicsWrapper, SizesComeFromTheGraphicsTruncated) {
    // Without a graphics, the wrapper measures on a 1 x 1 picture that is shared and made once, so
    // a second wrapper gets the same picture.
    auto measuring = platform::make<VL2Graphics>();
    EXPECT_EQ(measuring->Width, 1);
    EXPECT_EQ(measuring->Height, 1);
    auto shared = VL2Graphics::SharedMeasuringPicture();
    ASSERT_NE(shared, nullptr);
    platform::make<VL2Graphics>();
    EXPECT_EQ(VL2Graphics::SharedMeasuringPicture(), shared);  // made once, then reused

    auto picture = platform::Picture::create(300, 100);
    // A graphics 200.9 x 50.5 gives Width 200 and Height 50: the sizes are truncated, not rounded.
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
    // The first push records the graphics' current pen size, 3, as the bottom of the stack and
    // sets the pen to 5.
    g->PushPenSize(2, 5);
    EXPECT_EQ(context->penSize(), 5);
    context->setPenSize(7);
    // The pop restores the recorded 3 even though the pen was changed to 7 directly in the
    // meantime.
    g->PopPenSize();
    EXPECT_EQ(context->penSize(), 3);
    g->PopPenSize();  // one more than the pushes restores the initial size
    EXPECT_EQ(context->penSize(), 3);
    context->setPenSize(4);
    // Popping beyond that bottom entry throws and leaves the pen size as it was set directly, 4.
    EXPECT_THROW(g->PopPenSize(), platform::OutOfBoundsException);
    EXPECT_EQ(context->penSize(), 4);
}

TEST(VL2GraphicsWrapper, TransparencyStackReplacesAndRestores) {
    auto picture = platform::Picture::create(10, 10);
    auto context = picture->graphics();
    context->setTransparency(12);
    auto g = platform::make<VL2Graphics>(context);
    // Popping with nothing pushed throws.
    EXPECT_THROW(g->popTransparency(), platform::OutOfBoundsException);
    g->pushTransparency(30);
    // In a top-level wrapper each push replaces the value rather than combining with it (50, not
    // 65). The pops give back 30, then the graphics' own 12.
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
    // The clip has its own origin at (10, 20) and draws only in its 15 x 5 area. It carries no
    // Background, while Copy keeps it.
    auto clip = g->Clip(10, 20, 15, 5);
    EXPECT_EQ(clip->Width, 15);
    EXPECT_EQ(clip->Background, nullptr);
    EXPECT_EQ(g->Copy()->Background, picture);
    clip->setForeColor(Color(0x00FF00));
    // A fill far larger than the clip marks exactly pixels 10 to 24 across and 20 to 24 down.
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
        // StringWidth rounds the measured width up, while TextHeight and TextAscent below
        // truncate. StringHeight with a wrap width of 30 rounds up.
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
    // DefaultSize is stored as Size 0.
    EXPECT_EQ(font->Size, 0);
    EXPECT_TRUE(font->Underline);
    EXPECT_FALSE(font->Italic);
    auto g = platform::make<VL2Graphics>();
    g->setFont(font);
    // The font is measured when it is made, so its Height and Ascent equal what the graphics
    // reports once the font is applied.
    EXPECT_EQ(font->Height, static_cast<double>(g->TextHeight()));
    EXPECT_EQ(font->Ascent, static_cast<double>(g->TextAscent()));
    EXPECT_EQ(font->Margin, font->Height * 0.375);
    EXPECT_GT(font->Height, 0);

    auto big = VL2Font::FontWithName("System", 40, /*bold=*/true, /*underline=*/false, /*italic=*/true);
    g->setFont(big);
    // setFont applies size, bold, italic and underline together: underline turns off here because
    // this font has none.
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
    // Fonts come from the default theme only; the bare base leaves ControlFont null.
    EXPECT_EQ(platform::make<VL2Theme>()->ControlFont, nullptr);  // the bare base sets no fonts
}

TEST(VL2GraphicsText, DrawStringIntoARectCentresTheLineAndAlignsAcrossItsWidth) {
    // Every character 8 wide, line height 14, ascent 11: the baseline is 20 / 2 - 14 / 2 + 11 = 14 in a rect 20
    // high, whatever its Top.
    struct Case {
        const char* text;
        platform::Rect rect;
        Vorlen2Engine::VL2Alignment alignment;
        const char* expected;
    } cases[] = {
        {"Total", platform::Rect(20, 0, 100, 20), Vorlen2Engine::AlignLeft, "DrawString(\"Total\", 20, 14, 100, 1)"},
        {"Total", platform::Rect(20, 0, 100, 20), Vorlen2Engine::AlignRight, "DrawString(\"Total\", 80, 14, 100, 1)"},
        {"Total", platform::Rect(20, 0, 100, 20), Vorlen2Engine::AlignCenter, "DrawString(\"Total\", 50, 14, 100, 1)"},
        {"Total", platform::Rect(20, 0, 100, 20), 5, "DrawString(\"Total\", 20, 14, 100, 1)"},
        // The rect's Top does not enter the baseline; fractions of the rect are cut off.
        {"Total", platform::Rect(20.9, 30, 100.7, 20), Vorlen2Engine::AlignRight,
         "DrawString(\"Total\", 81, 14, 100, 1)"},
        {"Total", platform::Rect(0, 0, 41, 21), Vorlen2Engine::AlignCenter, "DrawString(\"Total\", 0, 14, 41, 1)"},
        // As wide as the rect, or wider: from the left edge, on the centred baseline all the same.
        {"Total", platform::Rect(20, 0, 40, 20), Vorlen2Engine::AlignCenter, "DrawString(\"Total\", 20, 14, 40, 1)"},
        {"Withdrawals", platform::Rect(20, 0, 40, 20), Vorlen2Engine::AlignRight,
         "DrawString(\"Withdrawals\", 20, 14, 40, 1)"},
        {"Withdrawals", platform::Rect(0, 0, 40, 30), Vorlen2Engine::AlignCenter,
         "DrawString(\"Withdrawals\", 0, 19, 40, 1)"},
    };
    for (const Case& c : cases) {
        // A fresh recording graphics per case, so calls[0] is this case's only call.
        auto g = themetest::RecordingGraphics::create();
        g->fakeMetrics = themetest::RecordingGraphics::Metrics{8, 14, 11};
        g->DrawString(c.text, c.rect, c.alignment, /*condense=*/true);
        ASSERT_EQ(g->calls.size(), 1u);
        EXPECT_EQ(g->calls[0].str(), std::string(c.expected) + " #000000 pen 1") << c.text << " " << c.alignment;
    }
}

namespace {

// The columns and rows of the picture with anything drawn, as a box (empty when nothing is).
platform::Rect inkBox(platform::Picture& picture) {
    // The starting values lie beyond any picture, so the first painted pixel sets all four edges;
    // right stays -1 when nothing is painted.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            if (picture.pixel(x, y).isClear()) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return platform::Rect();
    // The edges are inclusive pixel indices, hence the + 1 on both sizes.
    return platform::Rect(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

TEST(VL2GraphicsText, ATitleWiderThanItsRectStaysInsideIt) {
    // A segment narrower than its title: drawn condensed on the centred line, not above the rectangle.
    auto picture = platform::Picture::create(60, 20);
    auto g = platform::make<VL2Graphics>(picture->graphics());
    g->setFont(VL2Font::FontWithName("System", VL2Font::DefaultSize, false, false, false));
    ASSERT_GT(g->StringWidth("Reconciled withdrawals"), 40);
    g->DrawString("Reconciled withdrawals", platform::Rect(0, 0, 40, 20), Vorlen2Engine::AlignCenter,
                  /*condense=*/true);
    const platform::Rect ink = inkBox(*picture);
    EXPECT_GT(ink.Width, 20);
    EXPECT_LE(ink.Right(), 40);  // condensed to the width
    // A negative top would mean the line was placed above the rectangle.
    EXPECT_GE(ink.Top, 0);
    EXPECT_GT(ink.Height, 6);  // the glyphs themselves, not the bottom of a line above the picture
}

TEST(VL2GraphicsText, ASingleLineIsNeitherWrappedNorCondensed) {
    const std::string text = "Opening balance carried forward";
    auto draw = [&](int64_t wrapWidth, bool condense) {
        auto picture = platform::Picture::create(400, 60);
        auto g = platform::make<VL2Graphics>(picture->graphics());
        // The baseline is at y 20, so a bottom below 30 means a single line.
        g->DrawString(text, 0, 20, wrapWidth, condense);
        return inkBox(*picture);
    };
    auto g = platform::make<VL2Graphics>();
    const int64_t width = g->StringWidth(text);
    // SingleLine draws the whole text unwrapped, at its full measured width.
    const platform::Rect single = draw(VL2Graphics::SingleLine, /*condense=*/true);
    EXPECT_GT(single.Right(), double(width) - 10);  // the whole line
    EXPECT_LT(single.Bottom(), 30);                 // one line
    // With a wrap width of 60 and condense on, the text is squeezed into 60 on one line.
    const platform::Rect condensed = draw(60, /*condense=*/true);
    EXPECT_LE(condensed.Right(), 60);
    EXPECT_LT(condensed.Bottom(), 30);
    // With condense off, the same width of 60 wraps the text onto further lines.
    const platform::Rect wrapped = draw(60, /*condense=*/false);
    EXPECT_LE(wrapped.Right(), 60);
    EXPECT_GT(wrapped.Bottom(), 30);  // on further lines
}

TEST(VL2GraphicsTranslucency, NestedWrappersMultiplyTheirPushesAndPopsRestoreExactly) {
    auto picture = platform::Picture::create(40, 10);
    auto g = platform::make<VL2Graphics>(picture->graphics());
    // A container at opacity 0.5, a view at 0.5 inside it, and an opaque view beside that one.
    auto container = g->Clip(0, 0, 40, 10);
    container->pushTransparency(50);
    auto view = container->Clip(0, 0, 10, 10);
    // A clip taken from a wrapper with a pushed transparency multiplies opacities: 1 - (1 - 0.5) *
    // (1 - 0.5) = 0.75, so the transparency is 75.
    view->pushTransparency(50);
    EXPECT_EQ(view->context()->transparency(), 75);
    view->setForeColor(Color(0xFF0000));
    view->FillRect(0, 0, 10, 10);
    auto opaque = container->Clip(10, 0, 10, 10);
    opaque->setForeColor(Color(0xFF0000));
    opaque->FillRect(0, 0, 10, 10);
    // A view deeper down, inside an opaque container inside the translucent one, at 0.5.
    auto inner = container->Clip(20, 0, 20, 10)->Clip(0, 0, 10, 10);
    inner->pushTransparency(50);
    inner->setForeColor(Color(0xFF0000));
    inner->FillRect(0, 0, 10, 10);

    // 255 - alpha is the amount covered, about 64 of 255 where the two halves multiply.
    EXPECT_NEAR(255 - picture->pixel(5, 5).alpha(), 64, 2);    // a quarter
    EXPECT_NEAR(255 - picture->pixel(15, 5).alpha(), 128, 2);  // the container's half
    // The opaque clip in between changes nothing, so the inner view still multiplies with the
    // container's half.
    EXPECT_NEAR(255 - picture->pixel(25, 5).alpha(), 64, 2);
    EXPECT_EQ(picture->pixel(5, 5).red(), 255);

    // Within one wrapper a push replaces what it pushed before; pops give back what each push replaced.
    view->pushTransparency(20);
    // Within one wrapper, the push of 20 replaces its earlier 50: 1 - 0.5 * 0.8 = 0.6, so 60.
    EXPECT_EQ(view->context()->transparency(), 60);
    view->popTransparency();
    EXPECT_EQ(view->context()->transparency(), 75);
    view->popTransparency();
    // The second pop returns to the container's 50, because the view's own pushes are all undone.
    EXPECT_EQ(view->context()->transparency(), 50);
    // The copy's push multiplies with the container's 50 to give 75.
    auto copy = container->Copy();  // the same graphics: its pushes multiply into the container's too
    copy->pushTransparency(50);
    EXPECT_EQ(container->context()->transparency(), 75);
    copy->popTransparency();
    container->popTransparency();
    // Popping both leaves the graphics at 0.
    EXPECT_EQ(container->context()->transparency(), 0);
    // Once the container has popped, what is clipped from it again replaces as a top-level wrapper does.
    auto later = container->Clip(0, 0, 10, 10);
    later->pushTransparency(30);
    EXPECT_EQ(later->context()->transparency(), 30);
}

TEST(VL2GraphicsBackground, PutBackgroundCopiesThePartUnderThePicture) {
    auto background = platform::Picture::create(20, 20);
    background->graphics()->setDrawingColor(Color(0x0000FF));
    background->graphics()->fillRectangle(10, 10, 10, 10);
    auto g = platform::make<VL2Graphics>(platform::Picture::create(20, 20)->graphics());
    g->PutBackground(nullptr, 0, 0);  // no background: nothing to do, not even a picture to look at
    g->Background = background;
    auto patch = platform::Picture::create(6, 6);
    // The 6 x 6 patch at (8, 8) takes the background's pixels 8 to 13. The blue starts at 10, so
    // patch pixels 0 and 1 stay clear and 2 onwards are blue.
    g->PutBackground(patch, 8, 8);
    EXPECT_TRUE(patch->pixel(1, 1).isClear());
    EXPECT_EQ(patch->pixel(2, 2), Color(0x0000FF));
    EXPECT_EQ(patch->pixel(5, 5), Color(0x0000FF));
    // With a Background set, a null patch throws, whereas without one it was ignored.
    EXPECT_THROW(g->PutBackground(nullptr, 0, 0), platform::NilObjectException);
}

TEST(VL2GraphicsSettings, SettingsGoToTheGraphics) {
    auto picture = platform::Picture::create(10, 10, /*scale=*/2);
    auto g = platform::make<VL2Graphics>(picture->graphics());
    // Scale reports the picture's scale of 2.
    EXPECT_EQ(g->Scale(), 2);
    auto shadow = platform::make<platform::ShadowBrush>();
    // The shadow brush, underline and brush settings are passed straight to the underlying
    // graphics.
    g->setShadowBrush(shadow);
    EXPECT_EQ(g->ShadowBrush(), shadow);
    EXPECT_EQ(g->context()->shadowBrush(), shadow);
    g->setUnderline(true);
    EXPECT_TRUE(g->context()->underline());
    auto brush = platform::make<platform::GraphicsBrush>();
    g->setBrush(brush);
    EXPECT_EQ(g->context()->brush(), brush);
}
