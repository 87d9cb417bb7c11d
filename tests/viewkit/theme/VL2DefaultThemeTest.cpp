/*
 * Checks that the default theme draws each part as a fixed sequence of recorded calls. Every test
 * builds fake controls with a chosen look, passes them in the parameter array that drawPart reads,
 * and compares the recorded str() lines with the expected ones. The recording graphics measures
 * text with fixed metrics (8 per character, ascent 12), so every position is exact. Failing cases
 * check the exception and also what the kept graphics recorded before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/theme/ThemePartsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Theme.h"

using platform::Color;
using platform::Variant;
using platform::VariantArray;
using namespace themetest;

namespace {

using Lines = std::vector<std::string>;

// Google Test builds a new fixture for each test, so a change to the theme's colours in one test
// never reaches another.
class DefaultThemeParts : public ::testing::Test {
protected:
    // Keeps the graphics for a test that looks at what was drawn before a failure.
    Lines drawn(const char* part, const VariantArray& params, int width, int height) {
        // drawPart stores the graphics in g before it draws, so g holds the failed call's
        // recording even when drawPart throws.
        return drawPart(*theme, part, params, width, height, &g)->lines();
    }

    std::shared_ptr<VL2DefaultTheme> theme = platform::make<VL2DefaultTheme>();
    // Null until the first drawn call; each later call replaces it.
    std::shared_ptr<RecordingGraphics> g;
};

}  // namespace

// The fill turns #CCCCCC only when the button is enabled, has a frame and has the pointer within.
// Being the default button never changes the lines.
TEST_F(DefaultThemeParts, PushButtonIsFlatWhateverItsRole) {
    auto frame = platform::Rect::create(0, 0, 80, 22);
    struct Case {
        const char* name;
        bool enabled;
        bool isDefault;
        bool down;
        bool within;
        const char* text;
        Lines expected;
    } cases[] = {
        {"at rest",
         true,
         false,
         false,
         false,
         "OK",
         {"FillRoundRect(0, 0, 80, 22, 6, 6) #FAFAFA pen 1", "DrawString(\"OK\", 31, 14, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 6, 6) #D9D9D9 pen 1"}},
        {"default, pressed",
         true,
         true,
         true,
         true,
         "OK",
         {"FillRoundRect(0, 0, 80, 22, 6, 6) #CCCCCC pen 1", "DrawString(\"OK\", 31, 14, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 6, 6) #D9D9D9 pen 1"}},
        {"down frame, pointer outside",
         true,
         false,
         true,
         false,
         "OK",
         {"FillRoundRect(0, 0, 80, 22, 6, 6) #FAFAFA pen 1", "DrawString(\"OK\", 31, 14, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 6, 6) #D9D9D9 pen 1"}},
        {"disabled, pressed",
         false,
         false,
         true,
         true,
         "OK",
         {"FillRoundRect(0, 0, 80, 22, 6, 6) #FAFAFA pen 1", "DrawString(\"OK\", 31, 14, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 6, 6) #D9D9D9 pen 1"}},
        // The centred position is clamped to 0, then shifted left by one.
        {"caption wider than the button",
         true,
         false,
         false,
         false,
         "Reconcile all",
         {"FillRoundRect(0, 0, 80, 22, 6, 6) #FAFAFA pen 1",
          "DrawString(\"Reconcile all\", -1, 14, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 6, 6) #D9D9D9 pen 1"}},
    };
    // Text x is the centred position minus one. "OK" measures 16, so (80 - 16) / 2 = 32, minus 1
    // gives 31. "Reconcile all" measures 104, so its centred position is negative, is clamped to 0
    // and becomes -1.
    for (const Case& c : cases) {
        auto button = platform::make<FakePushButton>();
        button->look = {c.enabled, 80, 22, c.text, c.isDefault};
        // The second parameter is the frame when the button is down and nil otherwise. A down
        // frame with the pointer outside draws exactly like a button at rest.
        VariantArray params{Variant(button), c.down ? Variant(frame) : Variant(), Variant(c.within)};
        // The case name labels any mismatch, so a failure shows which case broke.
        EXPECT_EQ(drawn("push_button", params, 80, 22), c.expected) << c.name;
    }

    auto button = platform::make<FakePushButton>();
    // An unknown part name draws nothing and throws nothing.
    EXPECT_TRUE(drawn("toggle", {Variant(button)}, 80, 22).empty());  // not a part of the theme's
    // A missing button fails before anything is drawn.
    EXPECT_THROW(drawn("push_button", {Variant()}, 80, 22), platform::NilObjectException);
    // g is the graphics of the throwing call, so this proves the nil check comes before the first
    // fill.
    EXPECT_TRUE(g->lines().empty());
}

// The arrows' left edge is the right edge truncated, minus 15. Both 120.5 and 120 give 105, while
// 119.9 gives 104; rounding 119.9 would have given 105.
TEST_F(DefaultThemeParts, PopupMenuWithTwoArrowsFromTheUnroundedRightEdge) {
    struct Case {
        const char* name;
        bool down;
        bool within;
        double boundsRight;
        Lines expected;
    } cases[] = {
        {"at rest",
         false,
         false,
         120.5,
         {"FillRoundRect(0, 0, 120, 22, 6, 6) #FAFAFA pen 1", "DrawString(\"Monthly\", 9, 14, 95, 1) #191919 pen 1",
          "FillArrow(105, 4, 6, 5, 1) #191919 pen 1", "FillArrow(105, 12, 6, 5, 0) #191919 pen 1",
          "DrawRoundRect(0, 0, 120, 22, 6, 6) #D9D9D9 pen 1"}},
        {"pressed",
         true,
         true,
         120,
         {"FillRoundRect(0, 0, 120, 22, 6, 6) #CCCCCC pen 1", "DrawString(\"Monthly\", 9, 14, 95, 1) #191919 pen 1",
          "FillArrow(105, 4, 6, 5, 1) #191919 pen 1", "FillArrow(105, 12, 6, 5, 0) #191919 pen 1",
          "DrawRoundRect(0, 0, 120, 22, 6, 6) #D9D9D9 pen 1"}},
        {"down, pointer outside",
         true,
         false,
         119.9,
         {"FillRoundRect(0, 0, 120, 22, 6, 6) #FAFAFA pen 1", "DrawString(\"Monthly\", 9, 14, 95, 1) #191919 pen 1",
          "FillArrow(104, 4, 6, 5, 1) #191919 pen 1", "FillArrow(104, 12, 6, 5, 0) #191919 pen 1",
          "DrawRoundRect(0, 0, 120, 22, 6, 6) #D9D9D9 pen 1"}},
    };
    for (const Case& c : cases) {
        auto popup = platform::make<FakePopupMenu>();
        popup->look = {true, 120, 22, c.boundsRight, "Monthly"};
        // Parameters are the popup, whether it is down and whether the pointer is within. Only
        // down together with within gives the #CCCCCC fill.
        EXPECT_EQ(drawn("popup_menu", {Variant(popup), Variant(c.down), Variant(c.within)}, 120, 22), c.expected)
            << c.name;
    }

    // A missing popup fails after its background is filled.
    EXPECT_THROW(drawn("popup_menu", {}, 120, 22), platform::NilObjectException);
    // Unlike the push button, the popup's nil check comes after the background fill, so exactly
    // that one line is recorded.
    EXPECT_EQ(g->lines(), Lines{"FillRoundRect(0, 0, 120, 22, 6, 6) #FAFAFA pen 1"});
}

TEST_F(DefaultThemeParts, ScrollBarBoxesArrowsAndThumbInListOrder) {
    // The track is a border on its spot plus a fill inset by one on each side, so 16×100 becomes
    // 1, 1, 14, 98.
    const Lines track = {"DrawRect(0, 0, 16, 100) #D9D9D9 pen 1", "FillRect(1, 1, 14, 98) #F0F0F0 pen 1"};
    // The thumb follows the same pattern: a rounded border on its spot and a fill inset by one,
    // both with corner 7.
    const Lines thumb = {"DrawRoundRect(0, 20, 16, 40, 7, 7) #D9D9D9 pen 1",
                         "FillRoundRect(1, 21, 14, 38, 7, 7) #D4D4D6 pen 1"};
    // Only the arrows depend on orientation. Orientations 0 and 1 give different arrow directions;
    // any other value keeps the boxes but draws no arrows.
    struct Case {
        const char* name;
        int64_t orientation;
        Lines arrows;
    } cases[] = {
        {"vertical",
         0,
         {"DrawRect(0, 0, 16, 16) #D9D9D9 pen 1", "FillArrow(5, 5, 7, 7, 1) #191919 pen 1",
          "DrawRect(0, 84, 16, 16) #D9D9D9 pen 1", "FillArrow(5, 89, 7, 7, 0) #191919 pen 1"}},
        {"horizontal",
         1,
         {"DrawRect(0, 0, 16, 16) #D9D9D9 pen 1", "FillArrow(5, 5, 7, 7, 2) #191919 pen 1",
          "DrawRect(0, 84, 16, 16) #D9D9D9 pen 1", "FillArrow(5, 89, 7, 7, 3) #191919 pen 1"}},
        {"neither: boxes without arrows",
         2,
         {"DrawRect(0, 0, 16, 16) #D9D9D9 pen 1", "DrawRect(0, 84, 16, 16) #D9D9D9 pen 1"}},
    };
    for (const Case& c : cases) {
        auto bar = platform::make<FakeScrollbar>();
        bar->look.Orientation = c.orientation;
        // Fractional spots are truncated: the increment at 84.7 draws at 84 and the thumb at 0.5
        // draws at 0. The "knob" spot adds no line.
        bar->look.HotSpot = {tagRect("track", 0, 0, 16, 100), tagRect("decrement", 0, 0, 16, 16),
                             tagRect("increment", 0, 84.7, 16, 16), tagRect("thumb", 0.5, 20, 16, 40),
                             tagRect("knob", 0, 0, 16, 16)};
        // The background fill always comes first, in the same colour as the buttons' resting fill.
        Lines expected{"FillRect(0, 0, 16, 100) #FAFAFA pen 1"};
        expected.insert(expected.end(), track.begin(), track.end());
        expected.insert(expected.end(), c.arrows.begin(), c.arrows.end());
        expected.insert(expected.end(), thumb.begin(), thumb.end());
        EXPECT_EQ(drawn("scroll_bar", {Variant(bar)}, 16, 100), expected) << c.name;
    }
    // A scrollbar with no hot spots gets only the background.
    EXPECT_EQ(drawn("scroll_bar", {Variant(platform::make<FakeScrollbar>())}, 16, 100),
              Lines{"FillRect(0, 0, 16, 100) #FAFAFA pen 1"});
}

TEST_F(DefaultThemeParts, StateButtonsByControlStateAndValue) {
    // The label is drawn at the label spot's left and at its top plus the ascent (0 + 12), with a
    // wrap width of -1.
    const std::string labelLine = "DrawString(\"Cleared\", 20, 12, -1, 0) #111111 pen 1";
    const std::string border = "DrawRect(0, 0, 14, 14) #D9D9D9 pen 1";
    // The check mark is two lines drawn with pen 2; the second line ends above the box at y -1.
    const Lines mark = {"DrawLine(3, 3, 7, 8) #191919 pen 2", "DrawLine(7, 8, 13, -1) #191919 pen 2"};
    // Style 0 draws a square box and style 1 an oval; any other style draws only the label. The
    // fill colour follows the state: On #B3B3B3, Normal #FAFAFA, Pressed #CCCCCC. A pressed
    // control also gets an inner outline inset by one.
    struct Case {
        const char* name;
        const char* part;
        int64_t style;
        int64_t value;
        VL2StateButtonLook look;
        // The mark or dot follows the value, not the state, so a Normal check box with value 1 is
        // still marked. When the look's second field is false, fill and border are skipped.
        Lines expected;
    } cases[] = {
        {"check box on",
         "checkbox",
         0,
         1,
         {VL2Control::State::On, true, false},
         {"FillRect(0, 0, 14, 14) #B3B3B3 pen 1", border, mark[0], mark[1], labelLine}},
        {"check box with a value below its maximum",
         "checkbox",
         0,
         1,
         {VL2Control::State::Normal, true, false},
         {"FillRect(0, 0, 14, 14) #FAFAFA pen 1", border, mark[0], mark[1], labelLine}},
        {"check box pressed",
         "checkbox",
         0,
         0,
         {VL2Control::State::Pressed, true, false},
         {"FillRect(0, 0, 14, 14) #CCCCCC pen 1", border, "DrawRect(1, 1, 12, 12) #D9D9D9 pen 1", labelLine}},
        {"read-only check box on",
         "checkbox",
         0,
         1,
         {VL2Control::State::On, false, false},
         {mark[0], mark[1], labelLine}},
        {"radio button at rest",
         "radio_button",
         1,
         0,
         {VL2Control::State::Normal, true, false},
         {"FillOval(0, 0, 14, 14) #FAFAFA pen 1", labelLine}},
        {"radio button pressed",
         "radio_button",
         1,
         0,
         {VL2Control::State::Pressed, true, false},
         {"FillOval(0, 0, 14, 14) #CCCCCC pen 1", "DrawOval(1, 1, 12, 12) #D9D9D9 pen 1", labelLine}},
        {"radio button on",
         "radio_button",
         1,
         1,
         {VL2Control::State::On, true, false},
         {"FillOval(0, 0, 14, 14) #B3B3B3 pen 1", "FillOval(3, 3, 8, 8) #191919 pen 1", labelLine}},
        {"read-only radio button on",
         "radio_button",
         1,
         1,
         {VL2Control::State::On, false, false},
         {"FillOval(3, 3, 8, 8) #191919 pen 1", labelLine}},
        {"another style", "radio_button", 5, 1, {VL2Control::State::On, true, false}, {labelLine}},
    };
    // The theme finds the spots by their tags in this dictionary.
    auto spots =
        Vorlen2Utilities::VL2RectListToDictionary({tagRect("picture", 0, 0, 14, 14), tagRect("label", 20, 0, 60, 14)});
    for (const Case& c : cases) {
        auto button = platform::make<FakeStateButton>();
        button->look = c.look;
        // Parameters are the button, the spot dictionary, the caption, the style, the value, nil
        // and false.
        VariantArray params{Variant(button),  Variant(spots), Variant("Cleared"), Variant(c.style),
                            Variant(c.value), Variant(),      Variant(false)};
        EXPECT_EQ(drawn(c.part, params, 80, 14), c.expected) << c.name;
    }

    // Labels are dark grey whatever the palette.
    theme->BackgroundColor = Color(0x000000);
    auto button = platform::make<FakeStateButton>();
    // With only three parameters and only a label spot, the label alone is drawn. 20.8 truncates
    // to 20, and top 0.6 truncates to 0, giving y 12.
    VariantArray labelOnly{Variant(button),
                           Variant(Vorlen2Utilities::VL2RectListToDictionary({tagRect("label", 20.8, 0.6, 60, 14)})),
                           Variant("Cleared")};
    EXPECT_EQ(drawn("checkbox", labelOnly, 80, 14), Lines{"DrawString(\"Cleared\", 20, 12, -1, 0) #111111 pen 1"});
}
