/*
 * Tests for VL2StaticTextView. They cover the factories and their theme colours, where the string
 * is drawn for each alignment and layout, measuring with the theme's fonts, repaint and relayout
 * when the text changes, property access, and archiving. `drawn` paints a label into recording
 * graphics whose fake metrics make every string 41 wide, with a 16-unit line and a 12-unit ascent,
 * and returns the numbers of the first DrawString. Some tests instead paint with real fonts and
 * check pixels, or go through a horizontal stack to watch a neighbour move.
 */
#include <gtest/gtest.h>

#include "platform/Dictionary.h"
#include "tests/viewkit/controls/DisplayControlsTestSupport.h"
#include "viewkit/controls/VL2DisplayControls.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/VorlenStandardProperties.h"
#include "viewkit/views/VL2Stack.h"

using namespace controlstest;
using platform::Variant;
using namespace VorlenStandardProperties;

namespace {

class StaticText : public ControlTest {
protected:
    // A label sized w x h whose text measures 41 wide with a line 16 high and an ascent of 12, painted; the
    // DrawString's numbers (x, baseline, wrap width, condense).
    std::vector<double> drawn(VL2StaticTextView& text, int64_t w, int64_t h) {
        text.setFrame(Rect(0, 0, double(w), double(h)));
        auto g = RecordingGraphics::create(200, 100);
        // Fixed metrics make the expected numbers exact, independent of the installed fonts.
        g->fakeMetrics = RecordingGraphics::Metrics{41, 16, 12};
        text.DoPaint(*g, Rect(0, 0, double(w), double(h)));
        for (const auto& call : g->calls) {
            // Only the first DrawString is returned. An empty vector means the label drew no
            // string.
            if (call.op == "DrawString") return call.args;
        }
        return {};
    }
};

}  // namespace

TEST_F(StaticText, FactoriesSetStyleTextAndTheThemesTextColours) {
    struct Case {
        std::shared_ptr<VL2StaticTextView> (*make)(const std::string&, bool);
        int64_t style;
        bool dynamic;
    } cases[] = {
        {VL2StaticTextView::Label, VL2StaticTextView::LabelStyle, false},
        {VL2StaticTextView::Title, VL2StaticTextView::TitleStyle, true},
        {VL2StaticTextView::Caption, VL2StaticTextView::CaptionStyle, false},
    };
    for (const Case& c : cases) {
        // The bool argument sets DynamicSize. Only Title is made with true here.
        auto text = c.make("Balance", c.dynamic);
        EXPECT_EQ(text->Style, c.style);
        EXPECT_EQ(text->Text(), "Balance");
        EXPECT_EQ(text->DynamicSize, c.dynamic);
        EXPECT_EQ(text->TextColor, theme->DarkTextColor);  // reads on the white window background
        EXPECT_EQ(text->HighlightedTextColor, theme->StandardTextColor(theme->PrimaryColor));
        // No factory gives the view a frame. It stays at zero until it is sized.
        EXPECT_TRUE(FrameIs(*text, 0, 0, 0, 0));
    }
    // An instance made through createInstance keeps its own default colours instead of the
    // theme's.
    auto plain = std::static_pointer_cast<VL2StaticTextView>(VL2StaticTextView::createInstance());
    EXPECT_EQ(plain->TextColor, Color(0x000000));
    EXPECT_EQ(plain->HighlightedTextColor, Color(0xFFFFFF));
}

TEST_F(StaticText, PlacesTheBaselineAndTheLeftEdgeByAlignment) {
    struct Case {
        const char* name;
        int64_t alignment;
        bool multiline;
        int64_t width, height;
        std::vector<double> args;  // x, baseline, wrap width, condense
    } cases[] = {
        {"left", Vorlen2Engine::AlignLeft, false, 100, 21, {0, 14, 100, 0}},        // 10.5 - 8 + 12 = 14.5
        {"centred", Vorlen2Engine::AlignCenter, false, 100, 21, {29, 14, 100, 0}},  // 50 - 20.5 = 29.5
        {"right", Vorlen2Engine::AlignRight, false, 100, 21, {59, 14, 100, 0}},
        {"unknown alignment", 7, false, 100, 21, {0, 14, 100, 0}},
        {"too wide, centred", Vorlen2Engine::AlignCenter, false, 30, 21, {0, 14, 30, 1}},
        {"too wide, right", Vorlen2Engine::AlignRight, false, 30, 21, {0, 14, 30, 1}},
        {"multiline from the top", Vorlen2Engine::AlignCenter, true, 100, 50, {29, 12, 100, 0}},
        {"multiline wider than the view", Vorlen2Engine::AlignRight, true, 30, 50, {0, 12, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = VL2StaticTextView::Label("W");
        text->Alignment = c.alignment;
        text->Multiline = c.multiline;
        EXPECT_EQ(drawn(*text, c.width, c.height), c.args);
    }
}

TEST_F(StaticText, DrawsInTheHighlightedColourWhileHighlighted) {
    auto text = VL2StaticTextView::Label("W");
    text->setFrame(Rect(0, 0, 50, 20));
    // The string is the last call of the paint, so its colour shows which text colour was used.
    EXPECT_EQ(paint(*text)->calls.back().color, text->TextColor);
    text->setHighlighted(true);
    EXPECT_EQ(paint(*text)->calls.back().color, text->HighlightedTextColor);
    text->setHighlighted(false);
    EXPECT_EQ(paint(*text)->calls.back().color, text->TextColor);
}

TEST_F(StaticText, RendersCentredInkWithRealFonts) {
    auto text = VL2StaticTextView::Label("Balance");
    text->BackgroundColor = Color(0xFFFFFF);
    text->Alignment = Vorlen2Engine::AlignCenter;
    text->setFrame(Rect(0, 0, 120, 24));
    auto g = paint(*text);
    const int64_t width = int64_t(text->IntrinsicSize().Width);
    const int64_t left = (120 - width) / 2;
    int firstInk = -1;
    int lastInk = -1;
    for (int x = 0; x < 120; ++x) {
        for (int y = 0; y < 24; ++y) {
            // Columns are scanned from the left, and any pixel in a column with red below 128
            // marks that column as ink. The result is the first and last inked columns.
            if (g->picture->pixel(x, y).red() < 128) {
                if (firstInk < 0) firstInk = x;
                lastInk = x;
                break;
            }
        }
    }
    ASSERT_GE(firstInk, 0);
    // The ink should start about (120 − width) / 2 from the left and end about one text width
    // later, within a few units.
    EXPECT_NEAR(firstInk, left, 2);
    EXPECT_NEAR(lastInk, left + width, 3);
}

TEST_F(StaticText, MeasuresTheThemesFontOfTheMomentAndWrapsWholeLines) {
    auto label = VL2StaticTextView::Label("Outstanding balance");
    VL2Graphics g;
    g.setFont(theme->ControlFont);
    // The intrinsic size equals the text measured directly in the theme's control font.
    EXPECT_EQ(label->IntrinsicSize().Width, double(g.StringWidth("Outstanding balance")));
    EXPECT_EQ(label->IntrinsicSize().Height, double(g.TextHeight()));

    const double small = label->IntrinsicSize().Height;
    label->FontSizeOffset = 6;
    EXPECT_GT(label->IntrinsicSize().Height, small);
    label->FontSizeOffset = 0;
    // The label reads the theme's font afresh at each measure, so enlarging the theme's fonts
    // grows it with no call on the label.
    theme->OffsetFontSize(6);  // the theme's new fonts are used at once
    EXPECT_GT(label->IntrinsicSize().Height, small);
    theme->OffsetFontSize(0);

    label->Multiline = true;
    label->setFrame(Rect(0, 0, 60, 0));
    const platform::Size wrapped = label->IntrinsicSize();
    EXPECT_EQ(wrapped.Width, 60);
    EXPECT_GE(wrapped.Height, 2 * small);
    // Wrapped at the frame width of 60, the text fills at least two lines, and its height is a
    // whole number of line heights.
    EXPECT_EQ(std::fmod(wrapped.Height, small), 0);  // whole lines
}

TEST_F(StaticText, ATextChangeRepaintsOnlyWhenAttachedAndChangedAndDynamicSizeRelaysItsStack) {
    auto stack = VL2Stack::Horizontal(10, 0, VL2Stack::LayoutLeading);
    stack->setFrame(Rect(0, 0, 200, 30));
    auto text = VL2StaticTextView::Label("paid", /*dynamicSize=*/true);
    // Before attaching, setText only stores the text. The frame stays zero until AutoSize sizes
    // it.
    text->setText("paid!");  // not attached: stored only, whatever DynamicSize says
    EXPECT_TRUE(FrameIs(*text, 0, 0, 0, 0));
    text->AutoSize();
    const platform::Size measured = text->IntrinsicSize();
    EXPECT_TRUE(FrameIs(*text, 0, 0, std::trunc(measured.Width), std::trunc(measured.Height)));

    auto next = VL2StaticTextView::Label("next");
    text->Attach(stack);
    next->Attach(stack);
    stack->Attach(box);
    stack->LayoutSubviews();
    const int64_t nextLeft = next->Left();
    repaints();

    text->setText("paid!");  // the same text
    // Setting an identical string requests no repaint. The comparison is case-sensitive, so
    // "Paid!" below counts as a change.
    EXPECT_TRUE(repaints().empty());
    text->setText("Paid! In full");  // case counts; the neighbour moves along
    EXPECT_FALSE(repaints().empty());
    EXPECT_GT(next->Left(), nextLeft);
    // With DynamicSize set, the text change relays the stack, so the next label sits one spacing
    // of 10 after the text's new right edge.
    EXPECT_EQ(next->Left(), text->Right() + 10);

    // The property message repaints but does not resize.
    const platform::Rect before = text->Frame();
    VL2ObjectSetProperty(text, Variant("text"), Variant("a much longer text than before"));
    EXPECT_EQ(text->Text(), "a much longer text than before");
    // A text change made through the property keeps the old frame even though DynamicSize is set.
    EXPECT_TRUE(FrameIs(*text, before.Left, before.Top, before.Width, before.Height));
    EXPECT_FALSE(repaints().empty());
}

TEST_F(StaticText, AnswersTextAndColorByName) {
    auto text = VL2StaticTextView::Label("Memo");
    text->setFrame(Rect(0, 0, 50, 20));
    text->Attach(box);
    EXPECT_TRUE(VL2ObjectHasProperty(text, {Variant("text"), Variant("color")}));
    EXPECT_FALSE(VL2ObjectHasProperty(text, {Variant("text"), Variant("font")}));
    // A name that is not a string counts as unknown, just like "font".
    EXPECT_FALSE(VL2ObjectHasProperty(text, {Variant("text"), Variant(3)}));

    auto answers = platform::Dictionary::create();
    EXPECT_TRUE(text->DoPropertyGet({Variant("text"), Variant("width")}, answers));
    EXPECT_EQ(answers->at(Variant("text")).toText(), "Memo");
    // "width" is answered as well, from the frame's width of 50, so the get covers more than text
    // and colour.
    EXPECT_EQ(answers->at(Variant("width")).toInt64(), 50);
    answers = platform::Dictionary::create();
    // The get stops at the first unknown name. "text" before it is answered, and "color" after it
    // is not.
    EXPECT_FALSE(text->DoPropertyGet({Variant("text"), Variant("font"), Variant("color")}, answers));
    EXPECT_TRUE(answers->contains(Variant("text")));
    EXPECT_FALSE(answers->contains(Variant("color")));

    repaints();
    auto values = platform::Dictionary::create();
    values->set(Variant("text"), Variant("Note"));
    values->set(Variant("color"), Variant(int64_t(0x123456)));
    values->set(Variant("font"), Variant("Bold"));
    // The set returns true despite the unknown "font", and applies both the text and the colour.
    EXPECT_TRUE(text->DoPropertySet(values));
    EXPECT_EQ(text->Text(), "Note");
    EXPECT_EQ(text->TextColor, Color(0x123456));
    // Two repaints, one for the text and one for the colour.
    EXPECT_EQ(repaints().size(), 2u);
}

TEST_F(StaticText, ArchivesAlignmentMultilineTextAndColourAfterTheViewKeys) {
    auto text = VL2StaticTextView::Label("Deposit");
    text->Alignment = Vorlen2Engine::AlignRight;
    text->Multiline = true;
    text->TextColor = Color(0x102030);
    viewstest::RecordingArchive archive;
    text->encodeWithCoder(archive);
    std::vector<std::string> keys = viewstest::kViewArchiveKeys;
    for (const char* key : {"alignment", "multiline", "text", "textcolor"}) keys.push_back(key);
    // The label's four keys follow the view's keys, in this order.
    EXPECT_EQ(archive.keys, keys);

    // Registering the display-control coding classes lets the registry make a VL2StaticTextView by
    // its name.
    Vorlen2Engine::VL2DeclareDisplayControlCodingClasses();
    auto copy = std::static_pointer_cast<VL2StaticTextView>(viewstest::madeByRegistry("VL2StaticTextView"));
    ASSERT_NE(copy, nullptr);
    // Decoding the archive written above brings back the text, alignment, multiline flag and
    // colour.
    copy->initWithCoder(archive);
    EXPECT_EQ(copy->Text(), "Deposit");
    EXPECT_EQ(copy->Alignment, Vorlen2Engine::AlignRight);
    EXPECT_TRUE(copy->Multiline);
    EXPECT_EQ(copy->TextColor, Color(0x102030));
}
