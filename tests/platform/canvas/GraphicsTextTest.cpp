// Covers: platform/canvas/Graphics.cpp (text), platform/canvas/TextEngine.cpp, platform/canvas/Fonts.h.

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Fonts.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/TextEngine.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

using namespace platform;
using canvastest::Canvas;

namespace {

// The family Pango actually picks for a graphics' current font: the probes rely on the pinned DejaVu faces.
std::string resolvedFamily(const std::string& name) {
    auto& engine = TextEngine::instance();
    auto lock = engine.lock();
    auto font = engine.font(name, 0, /*bold=*/false, /*italic=*/false);
    PangoLayout* layout = engine.layout(*font, /*underline=*/false, "x", LayoutMode::Line, 0);
    PangoLayoutRun* run = pango_layout_get_line_readonly(layout, 0)->runs->data
                              ? static_cast<PangoLayoutRun*>(pango_layout_get_line_readonly(layout, 0)->runs->data)
                              : nullptr;
    PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
    std::string family = pango_font_description_get_family(desc);
    pango_font_description_free(desc);
    return family;
}

TEST(GraphicsText, SystemFontsResolveToThePinnedDesktopFace) {
    EXPECT_EQ(resolvedFamily("System"), "DejaVu Sans");
    EXPECT_EQ(resolvedFamily("SmallSystem"), "DejaVu Sans");
    EXPECT_EQ(resolvedFamily("Helvetica"), "Nimbus Sans");

    auto picture = Picture::create(1, 1);
    auto& g = *picture->graphics();
    EXPECT_EQ(g.textFont(), "System");
    double systemDefault = g.textWidth("Register");
    g.setTextSize(13);
    EXPECT_DOUBLE_EQ(g.textWidth("Register"), systemDefault);
    g.setTextFont("SmallSystem");
    g.setTextSize(0);
    double smallDefault = g.textWidth("Register");
    g.setTextSize(11);
    EXPECT_DOUBLE_EQ(g.textWidth("Register"), smallDefault);
    EXPECT_LT(smallDefault, systemDefault);
    g.setTextFont("");
    g.setTextSize(0);
    EXPECT_DOUBLE_EQ(g.textWidth("Register"), systemDefault);
}

TEST(GraphicsText, DesktopFontIsInjectable) {
    auto picture = Picture::create(1, 1);
    auto& g = *picture->graphics();
    double sans = g.textWidth("Register");
    DesktopFont serif;
    serif.family = "DejaVu Serif";
    serif.systemSize = 15;
    Fonts::setDesktopFont(serif);
    double changed = g.textWidth("Register");
    Fonts::setDesktopFont(DesktopFont{});
    EXPECT_NE(changed, sans);
    EXPECT_DOUBLE_EQ(g.textWidth("Register"), sans);
}

// Requests are answered from a table: the same request, the same font; another size or style, another; after the
// desktop font changes, "System" resolves anew.
TEST(GraphicsText, FontRequestsAreRememberedUntilTheDesktopFontChanges) {
    auto& engine = TextEngine::instance();
    auto lock = engine.lock();
    const auto system = engine.font("System", 0, false, false);
    EXPECT_EQ(engine.font("System", 0, false, false), system);
    EXPECT_EQ(engine.font("", 0, false, false)->id, system->id);  // the same family and size resolved
    EXPECT_NE(engine.font("System", 20, false, false), system);
    EXPECT_NE(engine.font("System", 0, true, false), system);
    EXPECT_NE(engine.font("System", 0, false, true), system);
    lock.unlock();
    DesktopFont serif;
    serif.family = "DejaVu Serif";
    Fonts::setDesktopFont(serif);
    lock.lock();
    const auto changed = engine.font("System", 0, false, false);
    lock.unlock();
    Fonts::setDesktopFont(DesktopFont{});
    EXPECT_NE(changed->id, system->id);
    EXPECT_NE(std::string(pango_font_description_get_family(changed->description)),
              std::string(pango_font_description_get_family(system->description)));
}

TEST(GraphicsText, Metrics) {
    auto picture = Picture::create(1, 1);
    auto& g = *picture->graphics();
    g.setTextFont("DejaVu Sans");
    g.setTextSize(20);
    // DejaVu Sans: ascent 0.928 em, line height (ascent + descent) 1.164 em.
    EXPECT_NEAR(g.textAscent(), 18.56, 0.1);
    EXPECT_NEAR(g.textHeight(), 23.28, 0.1);
    EXPECT_DOUBLE_EQ(g.textHeight("x", 0), g.textHeight());
    double regular = g.textWidth("Register");
    g.setBold(true);
    EXPECT_GT(g.textWidth("Register"), regular);
    EXPECT_EQ(g.textWidth(""), 0);
}

TEST(GraphicsText, MeasuringEqualsDrawingAtAnyScale) {
    const std::string text = "Groceries & Gas, March";
    auto measuring = Picture::create(1, 1);
    double width = measuring->graphics()->textWidth(text);
    double ascent = measuring->graphics()->textAscent();

    for (double scale : {1.0, 2.0, 1.5}) {
        Canvas canvas(300, 40, scale);
        EXPECT_DOUBLE_EQ(canvas.g->textWidth(text), width) << scale;
        canvas.g->drawText(text, 10, 25);
        auto box = canvas.inkBox(200);
        ASSERT_TRUE(box) << scale;
        // The ink starts near the left edge and ends within the measured advance, less than a unit short.
        EXPECT_NEAR(box->left / scale, 10, 1.5) << scale;
        double right = (box->right + 1) / scale;
        EXPECT_LE(right, 10 + width + 0.5) << scale;
        EXPECT_GE(right, 10 + width - 1.5) << scale;
        // The first baseline is at y: capitals reach up by about the cap height, nothing hangs far below.
        EXPECT_NEAR(box->top / scale, 25 - ascent * 0.79, 1.5) << scale;
        EXPECT_LE((box->bottom + 1) / scale, 25 + 4) << scale;
    }
}

TEST(GraphicsText, WrappedHeightCountsLinesAndMatchesTheDrawing) {
    const std::string text = "one two three four five six seven eight nine ten";
    Canvas canvas(200, 200);
    auto& g = *canvas.g;
    double line = g.textHeight();
    double full = g.textWidth(text);
    EXPECT_DOUBLE_EQ(g.textHeight(text, 0), line);
    EXPECT_DOUBLE_EQ(g.textHeight(text, full + 1), line);
    double wrap = full / 2.5;  // three lines
    double wrapped = g.textHeight(text, wrap);
    EXPECT_NEAR(wrapped, 3 * line, 0.01);
    EXPECT_NEAR(g.textHeight("first\nsecond", 0), 2 * line, 0.01);

    g.drawText(text, 0, g.textAscent(), wrap);
    auto box = canvas.inkBox(200);
    ASSERT_TRUE(box);
    EXPECT_LE(box->right + 1, std::ceil(wrap));
    EXPECT_GT(box->bottom, 2 * line);      // third line present
    EXPECT_LE(box->bottom + 1, wrapped + 1);  // and nothing after it

    // A word longer than the width breaks between characters rather than overflowing.
    Canvas narrow(200, 200);
    narrow.g->drawText("Supercalifragilistic", 0, 20, 40);
    box = narrow.inkBox(200);
    ASSERT_TRUE(box);
    EXPECT_LE(box->right + 1, 40);
}

// A left-to-right text that fits its wrap width draws pixel for pixel as it does without one (it is drawn from its
// one-line layout); a right-to-left one still stands at the right end of the width, as wrapping places it.
TEST(GraphicsText, TextThatFitsItsWrapWidthDrawsAsWrappingPlacesIt) {
    auto drawn = [](const std::string& text, double wrapWidth) {
        auto canvas = std::make_unique<Canvas>(300, 40);
        canvas->g->drawText(text, 10, 25, wrapWidth);
        return canvas;
    };
    auto wrapped = drawn("Grocer 03/02/2024", 200);
    auto unwrapped = drawn("Grocer 03/02/2024", 0);
    int differing = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x) differing += wrapped->at(x, y).value() != unwrapped->at(x, y).value();
    }
    EXPECT_EQ(differing, 0);
    ASSERT_TRUE(wrapped->inkBox());

    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD";
    auto rightToLeft = drawn(hebrew, 200);
    ASSERT_TRUE(rightToLeft->inkBox());
    EXPECT_GT(rightToLeft->inkBox()->right, 180);
    EXPECT_LT(drawn(hebrew, 0)->inkBox()->right, 100);
}

TEST(GraphicsText, CondenseKeepsOneLineWithinTheWidth) {
    const std::string text = "A very long payee name that does not fit in its column";
    for (auto mode : {CondenseMode::Ellipsis, CondenseMode::Squeeze}) {
        Canvas canvas(400, 60);
        auto& g = *canvas.g;
        g.setCondenseMode(mode);
        g.drawText(text, 10, 20, 120, /*condense=*/true);
        auto box = canvas.inkBox(200);
        ASSERT_TRUE(box);
        EXPECT_LE(box->right + 1, 130) << int(mode);
        EXPECT_GT(box->right, 100) << int(mode);  // uses the width
        EXPECT_LT(box->bottom, 20 + g.textHeight() - g.textAscent() + 1) << int(mode);  // one line
    }
    // Text that fits is drawn as it is; wrap width 0 means no limit even when condensing.
    Canvas fits(400, 60);
    fits.g->setCondenseMode(CondenseMode::Squeeze);
    fits.g->drawText("Short", 0, 20, 120, /*condense=*/true);
    Canvas plain(400, 60);
    plain.g->drawText("Short", 0, 20);
    EXPECT_EQ(fits.inkBox(200)->right, plain.inkBox(200)->right);
    Canvas unlimited(400, 60);
    unlimited.g->drawText(text, 0, 20, 0, /*condense=*/true);
    EXPECT_GT(unlimited.inkBox(200)->right, 300);
}

TEST(GraphicsText, UnderlineAndColourAndInvalidText) {
    Canvas canvas(200, 40);
    auto& g = *canvas.g;
    g.setDrawingColor(Color(0x0000FF));
    g.setUnderline(true);
    g.drawText("iii", 0, 20);
    // The underline runs under the gaps between the letters.
    bool underlined = false;
    for (int y = 20; y < 26; ++y) underlined = underlined || canvas.inked(3, y, 200);
    EXPECT_TRUE(underlined);
    auto box = canvas.inkBox(200);
    ASSERT_TRUE(box);
    EXPECT_EQ(canvas.at(box->left, box->bottom).blue(), 255);

    std::string broken = "ab\xff\xfe" "cd";
    broken.push_back('\0');
    broken += "ef";
    EXPECT_GT(g.textWidth(broken), g.textWidth("abcdef"));  // stray bytes show as replacement characters
    g.drawText(broken, 0, 35);
}

}  // namespace

TEST(GraphicsText, CaretOffsetsMatchThePrefixWidthsFromOneLayout) {
    auto picture = Picture::create(1, 1);
    auto& g = *picture->graphics();
    struct Case {
        std::string text;
        std::vector<std::string> prefixes;  // one per character boundary
    };
    const Case cases[] = {
        {"", {""}},
        {"Gas bill", {"", "G", "Ga", "Gas", "Gas ", "Gas b", "Gas bi", "Gas bil", "Gas bill"}},
        {"é€漢", {"", "é", "é€", "é€漢"}},  // 2-, 3- and 3-byte characters: one offset each
    };
    for (const Case& c : cases) {
        std::vector<double> offsets = g.caretOffsets(c.text);
        ASSERT_EQ(offsets.size(), c.prefixes.size()) << c.text;
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_NEAR(offsets[i], g.textWidth(c.prefixes[i]), 0.01) << c.text << " at " << i;
        }
    }
    // A base letter with a combining mark is one cluster of two characters, which share its width.
    std::vector<double> marked = g.caretOffsets("e\xCC\x81x");
    ASSERT_EQ(marked.size(), 4u);
    EXPECT_NEAR(marked[1], marked[2] / 2, 0.01);
    EXPECT_NEAR(marked[3], g.textWidth("e\xCC\x81x"), 0.01);
}
