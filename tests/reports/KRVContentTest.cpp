/*
 * Checks the report blocks from KRVContent.h: plain blocks, text blocks and mirror blocks, plus
 * the text helpers KRVOneLineText and KRVCutText. Each test builds blocks with platform::make and
 * stores attributes in the block's properties dictionary. It sizes them with AutoSize against a
 * KRVRuler and draws them onto reportstest canvases. Block sizes and positions are in inches and
 * drawing is in pixels at 72 per inch, so a 2-inch block covers 144 pixels. Results are checked
 * through inked bounds, single pixels, or a pixel comparison with text drawn directly through
 * reportstest::referenceText.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Exceptions.h"
#include "reports/KRVContent.h"
#include "tests/reports/ReportsTestSupport.h"

using platform::Color;
using platform::Variant;
using reportstest::Canvas;
using reportstest::firstDifference;
using reportstest::styleText;

namespace {

// Colour that a new text block's background-color decodes to.
const Color kWhite = Color::rgb(255, 255, 255);
// A fill distinct from white and black, used to find where a block painted its background.
const Color kShade = Color::rgb(238, 238, 238);

// Text block styled by the fixture at the given size, 12 by default, which the size the height and
// width expectations measure with reportstest::measuring(12).
std::shared_ptr<KRVTextContent> textBlock(const std::string& text, double size = 12) {
    auto block = platform::make<KRVTextContent>();
    block->text = text;
    styleText(*block, size);
    return block;
}

// A plain block starts with an empty dictionary and block layout. A text block starts inline with
// exactly two entries, black on white, and has zero size until AutoSize runs.
TEST(KRVContent, NewBlocksCarryTheirClassDefaults) {
    auto plain = platform::make<KRVContent>();
    EXPECT_TRUE(plain->properties->empty());
    EXPECT_FALSE(plain->Inline);

    auto text = platform::make<KRVTextContent>();
    EXPECT_TRUE(text->Inline);
    EXPECT_EQ(text->properties->size(), 2u);
    EXPECT_EQ(KRVStyle::colorFromValue(text->FindAttribute("text-color")), Color::rgb(0, 0, 0));
    EXPECT_EQ(KRVStyle::colorFromValue(text->FindAttribute("background-color")), kWhite);
    EXPECT_EQ(text->getWidth(), 0);
    EXPECT_EQ(text->getHeight(), 0);
}

// Only the exact lowercase "bold" turns bold on; "Bold", "normal" and a missing weight leave it
// off. Measuring sets font and size but keeps the current drawing colour; drawing also applies
// text-color.
TEST(KRVContent, SetupForGraphicsTakesFontSizeWeightAndColourOnlyWhenDrawing) {
    struct Case {
        Variant weight;  // Nil: no "text-weight"
        bool bold;
    };
    const Case cases[] = {{Variant("bold"), true}, {Variant("normal"), false}, {Variant("Bold"), false}, {{}, false}};
    for (const Case& c : cases) {
        auto block = platform::make<KRVContent>();
        styleText(*block, 14);
        if (!c.weight.isNil()) block->properties->set(Variant("text-weight"), c.weight);
        block->properties->set(Variant("text-color"), KRVStyle::colorValue(Color::rgb(200, 0, 0)));
        Canvas canvas(4, 4);
        canvas.g->setDrawingColor(Color::rgb(0, 0, 255));
        block->setupForGraphics(*canvas.g, /*measuringOnly=*/true);
        EXPECT_EQ(canvas.g->bold(), c.bold) << c.weight.toText();
        EXPECT_EQ(canvas.g->textFont(), "Helvetica");
        EXPECT_EQ(canvas.g->textSize(), 14);
        EXPECT_EQ(canvas.g->drawingColor(), Color::rgb(0, 0, 255)) << "measuring leaves the colour";
        block->setupForGraphics(*canvas.g, /*measuringOnly=*/false);
        EXPECT_EQ(canvas.g->drawingColor(), Color::rgb(200, 0, 0));
    }

    // Nothing stored: the graphics' default size, and black text.
    auto bare = platform::make<KRVContent>();
    // The 20 set below is replaced by 0 rather than kept, and without a stored text-color the
    // colour becomes black.
    Canvas canvas(4, 4);
    canvas.g->setTextSize(20);
    canvas.g->setDrawingColor(Color::rgb(0, 0, 255));
    bare->setupForGraphics(*canvas.g, /*measuringOnly=*/false);
    EXPECT_EQ(canvas.g->textSize(), 0);
    EXPECT_EQ(canvas.g->drawingColor(), Color::rgb(0, 0, 0));
}

// Render_Block_Defaults paints only from the block's own background-color entry, and a plain
// KRVContent starts with none, so the first canvas stays blank.
TEST(KRVContent, BackgroundIsFilledOnlyFromTheBlocksOwnDictionary) {
    KRVRuler ruler;
    auto block = platform::make<KRVContent>();
    block->SetWidth(0.5);
    block->SetHeight(0.25);
    Canvas bare(80, 60);
    block->Render_Block_Defaults(*bare.g, 10, 10, ruler);
    EXPECT_FALSE(bare.inkBox());

    block->properties->set(Variant("background-color"), KRVStyle::colorValue(kShade));
    Canvas filled(80, 60);
    block->Render_Block_Defaults(*filled.g, 10, 10, ruler);
    // 0.5 by 0.25 inches is 36 by 18 pixels, so from (10,10) the ink spans x 10..45 and y 10..27
    // inclusive.
    reportstest::expectInkBox(filled, 10, 10, 10 + 36 - 1, 10 + 18 - 1);
    EXPECT_EQ(filled.at(20, 20), kShade);
}

// AutoSize stores the given width in inches and a height of the wrapped text's pixel height
// divided by 72.
TEST(KRVTextContent, AutoSizeTakesTheWidthAndTheWrappedTextsHeight) {
    KRVRuler ruler;
    platform::Graphics& g = reportstest::measuring(12);
    const double line = g.textHeight();
    const std::string longText =
        "Quarterly insurance premium for the house and both cars, paid by standing order from the joint account";
    // Over 300 pixels in a 144-pixel column needs at least three lines (300/144 is about 2.1),
    // which the check after the cases relies on.
    ASSERT_GT(g.textWidth(longText), 300);  // so that 2 inches (144 pixels) wrap it

    struct Case {
        std::string text;
        double width;
        double expectedHeight;
    };
    // Wrap widths follow from the block width: 2 inches wraps at 144 pixels, 7 inches at 504.
    const Case cases[] = {
        {"Rent", 2, line / 72},
        {"", 2, line / 72},  // an empty text takes one line
        {longText, 2, reportstest::measuring(12).textHeight(longText, 144) / 72},
        {longText, 7, reportstest::measuring(12).textHeight(longText, 504) / 72},
    };
    for (const Case& c : cases) {
        auto block = textBlock(c.text);
        block->AutoSize(c.width, 0, ruler);
        EXPECT_EQ(block->getWidth(), c.width) << c.text;
        EXPECT_DOUBLE_EQ(block->getHeight(), c.expectedHeight) << c.text;
    }
    auto wrapped = textBlock(longText);
    wrapped->AutoSize(2, 0, ruler);
    EXPECT_GE(wrapped->getHeight(), 3 * line / 72) << "wrapped to several lines";

    // Width 0: the block is 0 wide and keeps the height it had.
    auto fresh = textBlock("Rent");
    // A zero width skips measuring, so a fresh block stays 0 high and a measured one keeps its
    // height.
    fresh->AutoSize(0, 0, ruler);
    EXPECT_EQ(fresh->getWidth(), 0);
    EXPECT_EQ(fresh->getHeight(), 0);
    wrapped->AutoSize(0, 0, ruler);
    EXPECT_EQ(wrapped->getWidth(), 0);
    EXPECT_GE(wrapped->getHeight(), 3 * line / 72);

    // Attributes stored after measuring do not resize the block.
    auto measured = textBlock("Rent");
    // The height is fixed when AutoSize runs; the later text-size of 24 is not picked up until
    // AutoSize is called again.
    measured->AutoSize(2, 0, ruler);
    double before = measured->getHeight();
    measured->properties->set(Variant("text-size"), 24);
    EXPECT_EQ(measured->getHeight(), before);
}

// With maxLines set, AutoSize shortens the text itself, so both text and height are checked
// afterwards.
TEST(KRVTextContent, MaxLinesCutsALongerTextToThoseLinesWithAnEllipsis) {
    KRVRuler ruler;
    platform::Graphics& g = reportstest::measuring(12);
    const double line = g.textHeight();
    std::string longText;
    // Sixty repetitions are far longer than three 144-pixel lines, so the cut must happen.
    for (int i = 0; i < 60; ++i) longText += "Household account " + std::to_string(i) + " ";

    auto cut = textBlock(longText);
    cut->maxLines = 3;
    cut->AutoSize(2, 0, ruler);
    // The cut text ends up more than two lines high and at most three lines high.
    EXPECT_LE(cut->getHeight() * 72, 3 * line);
    EXPECT_GT(cut->getHeight() * 72, 2 * line);
    ASSERT_GE(cut->text.size(), 4u);
    // U+2026 takes three bytes in UTF-8, so the ellipsis is the last three bytes of the text.
    EXPECT_EQ(cut->text.substr(cut->text.size() - 3), "\u2026");
    const std::string start = cut->text.substr(0, cut->text.size() - 3);
    EXPECT_EQ(longText.rfind(start, 0), 0u) << "a start of the text: " << cut->text;
    // The start fills the three lines rather than stopping short of the last.
    EXPECT_GT(reportstest::measuring(12).textHeight(cut->text, 144), reportstest::measuring(12).textHeight("X\nX", 0));

    // Texts within the limit stay as they are.
    for (const std::string& text : {std::string("Rent"), std::string()}) {
        // Text within the limit, the empty text included, is left unchanged and takes one line.
        auto kept = textBlock(text);
        kept->maxLines = 1;
        kept->AutoSize(2, 0, ruler);
        EXPECT_EQ(kept->text, text);
        EXPECT_DOUBLE_EQ(kept->getHeight(), line / 72);
    }
}

// Each of CR and LF becomes its own blank, so CR LF gives two blanks, and U+0085, U+2028 and
// U+2029 give one blank each. Tabs, other non-ASCII characters and a lone UTF-8 lead byte pass
// through unchanged.
TEST(KRVContent, OneLineTextTurnsEveryLineEndIntoABlank) {
    const std::pair<std::string, std::string> cases[] = {
        {"two\r\nlines", "two  lines"},
        {"cr\ronly", "cr only"},
        {"\nlead and trail\n", " lead and trail "},
        {"next\u0085line\u2028sep\u2029para", "next line sep para"},
        {"tab\tstays, \u00e9 and \u20ac too", "tab\tstays, \u00e9 and \u20ac too"},
        {"stray \xC2 byte", "stray \xC2 byte"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(KRVOneLineText(text), expected) << text;
}

// KRVCutText asks the predicate about candidates with the ellipsis attached. For "abcdefgh" with
// at most 6 bytes, 3 bytes remain after the ellipsis, which gives "abc". For four two-byte é, 3
// bytes hold one é and half of another, so one é is kept.
TEST(KRVContent, CutTextKeepsTheLongestStartThatFitsAtACharacterBoundary) {
    auto byLength = [](size_t most) { return [most](const std::string& s) { return s.size() <= most; }; };
    const std::string ellipsis = KRVEllipsis;
    struct Case {
        std::string text;
        size_t most;  // bytes the cut text may have, the ellipsis's three included
        std::string expected;
    };
    const Case cases[] = {
        {"abcdefgh", 6, "abc" + ellipsis},
        {"ab  cdefgh", 7, "ab" + ellipsis},                    // trailing blanks of the start are dropped
        {"\u00e9\u00e9\u00e9\u00e9", 6, "\u00e9" + ellipsis},  // never half a character
        {"abcdefgh", 2, ellipsis},                             // nothing fits: the ellipsis alone
        {"abcdefgh", 100, "abcdefg" + ellipsis},               // always short of the whole text
    };
    for (const Case& c : cases) EXPECT_EQ(KRVCutText(c.text, byLength(c.most)), c.expected) << c.text;
}

// The rendered block is compared pixel by pixel with the same text drawn directly at the expected
// offset and wrap width.
TEST(KRVTextContent, RenderAlignsTheTextOnTheBlocksFirstLine) {
    KRVRuler ruler;
    const std::string wide = "A memo far too long for a block of two inches, which therefore wraps";
    // Offsets below use this width: centring gives (144 − 41) / 2 = 51.5, truncated to 51, and
    // right alignment gives 144 − 41 = 103.
    ASSERT_EQ(std::ceil(reportstest::measuring(12).textWidth("Deposit")), 41);  // the fixture's width
    ASSERT_GT(reportstest::measuring(12).textWidth(wide), 144);
    struct Case {
        const char* align;  // null: no "text-align"
        std::string text;
        double offset;  // from the block's left edge
        double wrap;    // 0: one line
    };
    // A block 2 inches (144 pixels) wide.
    const Case cases[] = {
        {nullptr, "Deposit", 0, 144},   {"left", "Deposit", 0, 144},
        {"justify", "Deposit", 0, 144}, {"center", "Deposit", 51, 0},  // 72 - 20.5 = 51.5, truncated
        {"right", "Deposit", 103, 0},                                  // ends at the right edge
        {"center", wide, 0, 144},  // too wide to centre: from the left edge, wrapped
        {"right", wide, 0, 144},   // too wide to align right: never starts left of the block
    };
    for (const Case& c : cases) {
        auto block = textBlock(c.text);
        if (c.align) block->properties->set(Variant("text-align"), c.align);
        // The reference canvas has no fill, so the background is removed to compare the text ink
        // alone.
        block->properties->erase(Variant("background-color"));
        block->AutoSize(2, 0, ruler);
        Canvas drawn(260, 120);
        EXPECT_TRUE(block->Render(*drawn.g, 20, 10, ruler));

        Canvas expected(260, 120);
        platform::Graphics& g = reportstest::referenceText(expected, 12);
        // The baseline sits one ascent below the block's top; a wrap of 0 draws the text on one
        // line.
        g.drawText(c.text, 20 + c.offset, 10 + g.textAscent(), c.wrap);
        ASSERT_TRUE(expected.inkBox());
        EXPECT_EQ(firstDifference(drawn, expected), "") << (c.align ? c.align : "none") << ": " << c.text;
    }
}

// At 2 inches from x = 5 the box covers x 5..148, so 148 is shaded and 149 is clear.
TEST(KRVTextContent, RenderFillsTheBackgroundAndDrawsInTheTextColour) {
    KRVRuler ruler;
    auto block = textBlock("Opening balance");
    block->properties->set(Variant("background-color"), KRVStyle::colorValue(kShade));
    block->properties->set(Variant("text-color"), KRVStyle::colorValue(Color::rgb(200, 0, 0)));
    block->AutoSize(2, 0, ruler);
    Canvas canvas(200, 40);
    block->Render(*canvas.g, 5, 5, ruler);
    EXPECT_EQ(canvas.at(5 + 143, 6), kShade);  // the box's far corner
    EXPECT_TRUE(canvas.clear(5 + 144, 6));
    bool red = false;
    // Looks for at least one text pixel in the red text colour within the box's first rows.
    for (int x = 5; x < 5 + 144 && !red; ++x) {
        for (int y = 5; y < 20 && !red; ++y) red = canvas.at(x, y) == Color::rgb(200, 0, 0);
    }
    EXPECT_TRUE(red);
}

// A mirror copies position, Inline, tag and the dictionary's entries when it is created. It reads
// attributes and size from its source and draws through it on every call.
TEST(KRVMirrorContent, RepeatsItsSourceAtItsOwnPosition) {
    KRVRuler ruler;
    auto source = textBlock("Checking");
    source->properties->set(Variant("text-align"), "right");
    source->AutoSize(2, 0, ruler);
    source->position_x = 0.75;
    source->position_y = 1.25;
    source->Inline = false;
    source->tag = Variant(7);

    auto mirror = KRVMirrorContent::initWithContent(source);
    EXPECT_EQ(mirror->reference, source);
    EXPECT_FALSE(mirror->Inline);
    EXPECT_EQ(mirror->position_x, 0.75);
    EXPECT_EQ(mirror->position_y, 1.25);
    EXPECT_EQ(mirror->tag, Variant(7));
    EXPECT_EQ(mirror->properties->value(Variant("text-align"), Variant()), Variant("right"));  // its own copy

    // Attributes, size and drawing come from the source at every call.
    source->properties->set(Variant("text-align"), "center");
    EXPECT_EQ(mirror->FindAttribute("text-align"), Variant("center"));
    EXPECT_EQ(mirror->getWidth(), 2);
    EXPECT_EQ(mirror->getHeight(), source->getHeight());
    // SetWidth goes through to the source, but AutoSize through the mirror leaves the width at 3.
    mirror->SetWidth(3);
    EXPECT_EQ(source->getWidth(), 3);
    mirror->AutoSize(5, 0, ruler);
    EXPECT_EQ(source->getWidth(), 3);
    EXPECT_EQ(mirror->getWidth(), 3);

    source->text = "Savings";
    Canvas viaMirror(300, 40);
    Canvas direct(300, 40);
    mirror->Render(*viaMirror.g, 4, 4, ruler);
    source->Render(*direct.g, 4, 4, ruler);
    EXPECT_EQ(firstDifference(viaMirror, direct), "");
}

// With no source, creation throws and each forwarded getter, setter and Render throws
// NilObjectException.
TEST(KRVMirrorContent, WithoutSourceEveryForwardedCallFails) {
    EXPECT_THROW(KRVMirrorContent::initWithContent(nullptr), platform::NilObjectException);
    auto orphan = platform::make<KRVMirrorContent>();
    KRVRuler ruler;
    Canvas canvas(4, 4);
    EXPECT_THROW(orphan->getWidth(), platform::NilObjectException);
    EXPECT_THROW(orphan->FindAttribute("text-size"), platform::NilObjectException);
    EXPECT_THROW(orphan->SetHeight(1), platform::NilObjectException);
    EXPECT_THROW(orphan->Render(*canvas.g, 0, 0, ruler), platform::NilObjectException);
}

// BOUNDING_BOX is static, so it is set back before any assertion runs; a failing ASSERT then
// cannot leave outlines on in later tests.
TEST(KRVContent, BoundingBoxOutlinesOnlyWhileSwitchedOn) {
    KRVRuler ruler;
    auto block = platform::make<KRVContent>();
    block->SetWidth(0.5);
    block->SetHeight(0.25);
    block->position_x = 0.25;
    block->position_y = 0.5;
    Canvas off(100, 100);
    block->DEBUG_DrawPixelRect(*off.g, 4, 2, ruler);
    EXPECT_FALSE(off.inkBox());

    KRVContent::BOUNDING_BOX = true;
    Canvas on(100, 100);
    block->DEBUG_DrawPixelRect(*on.g, 4, 2, ruler);
    KRVContent::BOUNDING_BOX = false;
    auto ink = on.inkBox();
    ASSERT_TRUE(ink);
    // A position of 0.25 and 0.5 inches is 18 and 36 pixels, added to the origin (4,2), so the red
    // outline starts at (22,38).
    EXPECT_EQ(ink->left, 4 + 18);
    EXPECT_EQ(ink->top, 2 + 36);
    EXPECT_EQ(on.at(4 + 18, 2 + 36), Color::rgb(255, 0, 0));
}

}  // namespace
