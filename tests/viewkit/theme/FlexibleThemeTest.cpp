// Covers: viewkit/theme/FlexibleTheme.cpp, viewkit/theme/Vorlen2Theme.cpp (the combo field's menu button).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "tests/viewkit/theme/ThemePartsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VorlenColor.h"

using platform::Color;
using platform::Variant;
using platform::VariantArray;
using namespace themetest;

namespace {

using Lines = std::vector<std::string>;

// The flexible theme with the application's colours, current in a registered application object.
class FlexibleThemeParts : public ::testing::Test {
protected:
    // Renders a named part into a recording graphics of the given size and returns its drawing
    // calls as text lines, each with its colour and pen.
    Lines drawn(const char* part, const VariantArray& params, int width, int height) {
        return drawPart(*theme, part, params, width, height)->lines();
    }

    // theme is the application-coloured flexible theme. application keeps it current for the
    // test's lifetime, and the label test swaps the current theme through application's holder.
    std::shared_ptr<FlexibleTheme> theme = applicationFlexibleTheme();
    ScopedThemeApplication application{theme};
};

// The look lists enabled, width 80, height 22, caption and the default flag, in that order,
// matching the 80 by 22 area the tests draw into.
std::shared_ptr<FakePushButton> pushButton(bool enabled, bool isDefault, const std::string& text) {
    auto button = platform::make<FakePushButton>();
    button->look = {enabled, 80, 22, text, isDefault};
    return button;
}

}  // namespace

TEST(FlexibleThemeRules, ConstructorAndPressedColour) {
    auto theme = platform::make<FlexibleTheme>();
    // Control font sizes come from the system font lookup, so they are checked against that lookup
    // and not against a fixed number.
    EXPECT_EQ(theme->ControlFont->Size, VL2Font::FindSystemFont("System", /*bold=*/false)->Size);
    EXPECT_EQ(theme->SmallControlFont->Name, "SmallSystem");
    EXPECT_TRUE(theme->BoldControlFont->Bold);
    ASSERT_NE(theme->PushButtonShadow, nullptr);
    EXPECT_EQ(theme->PushButtonShadow->color, Color(0xCC000000));  // black at 20 % opacity
    EXPECT_EQ(theme->PushButtonShadow->offsetY, 1);
    EXPECT_EQ(theme->PushButtonShadow->blur, 2);
    EXPECT_EQ(theme->PrimaryColor, Color(0x0096FF));  // the colours are the application's to set

    // Truncation turns 255 - 76.5 = 178.5 into 178 = 0xB2. Dark colours move 30 % of the way
    // toward 255: 0x16 = 22 gives 22 + 233 x 0.3 = 91.9, kept as 91 = 0x5B. 0x5A = 90 gives 139.5,
    // kept as 139 = 0x8B, so that grey counts as dark. The top byte of 0x80FFFFFF does not change
    // the result, which is the one for opaque white.
    struct Case {
        uint32_t color;
        uint32_t pressed;
    } cases[] = {
        {0xFFFFFF, 0xB2B2B2},  // light: darkened, each channel C - C x 0.3
        {0x1675BD, 0x5B9ED0},  // dark: lightened
        {0x5A5A5A, 0x8B8B8B},  // luminance about 0.102
        {0x80FFFFFF, 0xB2B2B2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(theme->PressedColor(Color(c.color)).value(), c.pressed) << std::hex << c.color;
    }
}

TEST_F(FlexibleThemeParts, PushButtonColoursByStateAndDefault) {
    // frame is passed as the second parameter only while the button is down. Together with the
    // within flag, it decides the pressed look.
    auto frame = platform::Rect::create(0, 0, 80, 22);
    struct Case {
        const char* name;
        bool enabled;
        bool isDefault;
        bool down;
        bool within;
        Lines expected;
    } cases[] = {
        {"default",
         true,
         true,
         false,
         false,
         {"FillRoundRect(0, 0, 80, 22, 9, 9) #1675BD pen 1", "DrawString(\"OK\", 32, 15, 80, 1) #FFFEFE pen 1"}},
        {"default pressed",
         true,
         true,
         true,
         true,
         {"FillRoundRect(0, 0, 80, 22, 9, 9) #5B9ED0 pen 1", "DrawString(\"OK\", 32, 15, 80, 1) #191919 pen 1"}},
        {"plain",
         true,
         false,
         false,
         false,
         {"FillRoundRect(0, 0, 80, 22, 9, 9) #FFFFFF pen 1", "DrawString(\"OK\", 32, 15, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 9, 9) #1675BD pen 1"}},
        {"plain pressed",
         true,
         false,
         true,
         true,
         {"FillRoundRect(0, 0, 80, 22, 9, 9) #B2B2B2 pen 1", "DrawString(\"OK\", 32, 15, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 9, 9) #5B9ED0 pen 1"}},
        {"down frame, pointer outside",
         true,
         false,
         true,
         false,
         {"FillRoundRect(0, 0, 80, 22, 9, 9) #FFFFFF pen 1", "DrawString(\"OK\", 32, 15, 80, 1) #191919 pen 1",
          "DrawRoundRect(0, 0, 80, 22, 9, 9) #1675BD pen 1"}},
        {"disabled default, pressed",
         false,
         true,
         true,
         true,
         {"FillRoundRect(0, 0, 80, 22, 9, 9) #FFFFFF pen 1", "DrawString(\"OK\", 32, 15, 80, 1) #BDBDBD pen 1",
          "DrawRoundRect(0, 0, 80, 22, 9, 9) #BDBDBD pen 1"}},
    };
    // The default fill pressed is PressedColor(0x1675BD) = 0x5B9ED0, and a plain fill pressed is
    // PressedColor(white) = 0xB2B2B2. A button that is down with the pointer outside draws as at
    // rest. A disabled button ignores both its default flag and being pressed.
    for (const Case& c : cases) {
        VariantArray params{Variant(pushButton(c.enabled, c.isDefault, "OK")), c.down ? Variant(frame) : Variant(),
                            Variant(c.within)};
        EXPECT_EQ(drawn("push_button", params, 80, 22), c.expected) << c.name;
    }

    // A caption wider than the button starts at 0 and is condensed to the button's width.
    Lines wide =
        drawn("push_button", {Variant(pushButton(/*enabled=*/true, /*isDefault=*/false, "Reconcile all"))}, 80, 22);
    // A plain button still draws its three calls when the caption is too wide.
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1], "DrawString(\"Reconcile all\", 0, 15, 80, 1) #191919 pen 1");

    // Without the button parameter, drawing throws NilObjectException. A part name the theme does
    // not draw gives no calls.
    EXPECT_THROW(drawn("push_button", {}, 80, 22), platform::NilObjectException);
    EXPECT_TRUE(drawn("toggle", {Variant(pushButton(/*enabled=*/true, /*isDefault=*/true, "OK"))}, 80, 22).empty());
}

TEST_F(FlexibleThemeParts, PartsOnScreen) {
    // Real text measurement and rendering: the colours reach the pixels.
    auto g = RecordingGraphics::create(80, 22);
    theme->drawPart(g, "push_button", 0, {Variant(pushButton(/*enabled=*/true, /*isDefault=*/true, "OK"))});
    auto pixels = g->picture->rgbSurface();
    // Mid-height pixels near both ends check that the fill reaches the edges.
    EXPECT_EQ(pixels->pixel(6, 11), Color(0x1675BD));
    EXPECT_EQ(pixels->pixel(74, 11), Color(0x1675BD));  // no outline of another colour
    bool captionSeen = false;
    // Looks for any pixel in the caption colour within the button's middle, because glyph
    // positions depend on real text measurement.
    for (int x = 20; x < 60; ++x) {
        for (int y = 4; y < 18; ++y) captionSeen = captionSeen || pixels->pixel(x, y) == Color(0xFFFEFE);
    }
    EXPECT_TRUE(captionSeen);

    // An "on" check box: the mark's short stroke crosses the box in the primary colour.
    auto box = RecordingGraphics::create(14, 14);
    auto button = platform::make<FakeStateButton>();
    button->look.ControlState = VL2Control::State::On;
    theme->drawPart(
        box, "checkbox", 0,
        {Variant(button), Variant(Vorlen2Utilities::VL2RectListToDictionary({tagRect("picture", 0, 0, 14, 14)}))});
    // (5, 5) lies on the first stroke of the mark, which runs from (3, 3) to (7, 8) with pen 2.
    // (3, 10) is off both strokes and shows the white box.
    EXPECT_EQ(box->picture->rgbSurface()->pixel(5, 5), Color(0x1675BD));
    EXPECT_EQ(box->picture->rgbSurface()->pixel(3, 10), Color(0xFFFFFF));

    // An empty check box on white: its outline stands out from the white by at least 3:1.
    auto empty = RecordingGraphics::create(14, 14);
    empty->setForeColor(Color(0xFFFFFF));
    empty->FillRect(0, 0, 14, 14);
    button->look.ControlState = VL2Control::State::Normal;
    theme->drawPart(
        empty, "checkbox", 0,
        {Variant(button), Variant(Vorlen2Utilities::VL2RectListToDictionary({tagRect("picture", 0, 0, 14, 14)}))});
    const double edge = VorlenColor::Luminance(empty->picture->rgbSurface()->pixel(0, 7));
    // This is white's luminance of 1 plus 0.05, over the edge's luminance plus 0.05. It reaches 3
    // only if the edge luminance is at most 1.05 / 3 - 0.05 = 0.3.
    EXPECT_GE(1.05 / (edge + 0.05), 3.0);
    // The box interior stays white.
    EXPECT_EQ(empty->picture->rgbSurface()->pixel(7, 7), Color(0xFFFFFF));

    // Overlay scroll bars off over white content: the bar is washed with black at 10 % opacity.
    auto bar = RecordingGraphics::create(16, 100);
    bar->setForeColor(Color(0xFFFFFF));
    bar->FillRect(0, 0, 16, 100);
    // With overlay off, the wash is the #E5000000 FillRect seen in the scroll bar cases. Over
    // white, 255 x 0.9 = 229.5, so red lies within 1 of that, and blue matches red because the
    // wash is grey.
    theme->OverlayScrollbars = false;
    theme->drawPart(bar, "scroll_bar", 0, {Variant(platform::make<FakeScrollbar>())});
    const Color washed = bar->picture->rgbSurface()->pixel(8, 50);
    EXPECT_NEAR(washed.red(), 255 * 0.9, 1);
    EXPECT_EQ(washed.red(), washed.blue());
}

TEST_F(FlexibleThemeParts, StateButtonBoxesMarksAndDots) {
    const auto picture = tagRect("picture", 0, 0, 14, 14);
    const auto label = tagRect("label", 20, 0, 60, 14);
    const std::string labelLine = "DrawString(\"Cleared\", 20, 12, -1, 0) #191919 pen 1";
    const std::string box = "FillRect(0, 0, 14, 14) #FFFFFF pen 1";
    const std::string border = "DrawRect(0, 0, 14, 14) #848484 pen 1";
    const Lines mark = {"DrawLine(3, 3, 7, 8) #1675BD pen 2", "DrawLine(7, 8, 13, -1) #1675BD pen 2"};
    // Enabled boxes draw fill and border before any mark. Read-only looks, with the second flag
    // false, skip both and draw only the mark or dot, which turns #FFFEFE in a highlighted row. A
    // pressed look draws an inset rect 1 unit in, in the pressed white, instead of the mark. Style
    // 0 draws a check box and style 1 a radio button; style 2 draws only the label.
    struct Case {
        const char* name;
        const char* part;
        int64_t style;
        VL2StateButtonLook look;
        Lines expected;
    } cases[] = {
        {"check box on",
         "checkbox",
         0,
         {VL2Control::State::On, true, false},
         {box, border, mark[0], mark[1], labelLine}},
        {"check box pressed",
         "checkbox",
         0,
         {VL2Control::State::Pressed, true, false},
         {box, border, "DrawRect(1, 1, 12, 12) #B2B2B2 pen 1", labelLine}},
        {"check box at rest", "checkbox", 0, {VL2Control::State::Normal, true, false}, {box, border, labelLine}},
        {"read-only check box on", "checkbox", 0, {VL2Control::State::On, false, false}, {mark[0], mark[1], labelLine}},
        {"read-only check box on in a highlighted row",
         "checkbox",
         0,
         {VL2Control::State::On, false, true},
         {"DrawLine(3, 3, 7, 8) #FFFEFE pen 2", "DrawLine(7, 8, 13, -1) #FFFEFE pen 2", labelLine}},
        {"read-only check box off", "checkbox", 0, {VL2Control::State::Normal, false, false}, {labelLine}},
        {"radio button at rest",
         "radio_button",
         1,
         {VL2Control::State::Normal, true, false},
         {"FillOval(0, 0, 14, 14) #FFFFFF pen 1", "DrawOval(0, 0, 14, 14) #848484 pen 1", labelLine}},
        {"radio button pressed",
         "radio_button",
         1,
         {VL2Control::State::Pressed, true, false},
         {"FillOval(0, 0, 14, 14) #FFFFFF pen 1", "DrawOval(1, 1, 12, 12) #B2B2B2 pen 1", labelLine}},
        {"radio button on",
         "radio_button",
         1,
         {VL2Control::State::On, true, false},
         {"FillOval(0, 0, 14, 14) #FFFFFF pen 1", "DrawOval(0, 0, 14, 14) #848484 pen 1",
          "FillOval(3, 3, 8, 8) #1675BD pen 1", labelLine}},
        {"read-only radio button on",
         "radio_button",
         1,
         {VL2Control::State::On, false, false},
         {"FillOval(3, 3, 8, 8) #1675BD pen 1", labelLine}},
        {"another style", "checkbox", 2, {VL2Control::State::On, true, false}, {labelLine}},
    };
    for (const Case& c : cases) {
        auto button = platform::make<FakeStateButton>();
        button->look = c.look;
        VariantArray params{Variant(button),     Variant(Vorlen2Utilities::VL2RectListToDictionary({picture, label})),
                            Variant("Cleared"),  Variant(c.style),
                            Variant(int64_t(0)), Variant(),
                            Variant(false)};
        EXPECT_EQ(drawn(c.part, params, 80, 14), c.expected) << c.name;
    }
}

TEST_F(FlexibleThemeParts, StateButtonLabelTakesTheCurrentThemesColours) {
    auto button = platform::make<FakeStateButton>();
    VariantArray params{Variant(button),
                        Variant(Vorlen2Utilities::VL2RectListToDictionary({tagRect("label", 2, 3, 60, 14)})),
                        Variant("Cleared"), Variant(int64_t(0))};
    auto darkTheme = applicationFlexibleTheme();
    darkTheme->BackgroundColor = Color(0x202020);
    application.holder->theme = darkTheme;  // the label follows the current theme, not the one drawing
    // The darker background turns the label #FFFEFE instead of #191919. The label rect's top of 3
    // gives y 15, where a top of 0 gave 12.
    EXPECT_EQ(drawn("checkbox", params, 80, 20), Lines{"DrawString(\"Cleared\", 2, 15, -1, 0) #FFFEFE pen 1"});
}

TEST_F(FlexibleThemeParts, ScrollBarArrowsThumbAndWash) {
    struct Case {
        const char* name;
        int64_t orientation;
        bool overlay;
        uint32_t content;
        Lines expected;
    } cases[] = {
        {"vertical, overlay",
         0,
         true,
         0xFFFFFF,
         {"FillArrow(5, 5, 7, 7, 1) #191919 pen 1", "FillArrow(5, 89, 7, 7, 0) #191919 pen 1",
          "FillRoundRect(4, 24, 8, 32, 8, 8) #7F191919 pen 1"}},
        {"vertical, no overlay, white content",
         0,
         false,
         0xFFFFFF,
         {"FillRect(0, 0, 16, 100) #E5000000 pen 1", "FillArrow(5, 5, 7, 7, 1) #191919 pen 1",
          "FillArrow(5, 89, 7, 7, 0) #191919 pen 1", "FillRoundRect(4, 24, 8, 32, 8, 8) #7F191919 pen 1"}},
        {"vertical, no overlay, dark content",
         0,
         false,
         0x202020,
         {"FillRect(0, 0, 16, 100) #BFFFFFFF pen 1", "FillArrow(5, 5, 7, 7, 1) #191919 pen 1",
          "FillArrow(5, 89, 7, 7, 0) #191919 pen 1", "FillRoundRect(4, 24, 8, 32, 8, 8) #7F191919 pen 1"}},
        {"horizontal",
         1,
         true,
         0xFFFFFF,
         {"FillArrow(5, 5, 7, 7, 2) #191919 pen 1", "FillArrow(5, 89, 7, 7, 3) #191919 pen 1",
          "FillRoundRect(4, 24, 8, 32, 20, 20) #7F191919 pen 1"}},
        {"neither", 2, true, 0xFFFFFF, {"FillRoundRect(4, 24, 8, 32, 0, 0) #7F191919 pen 1"}},
    };
    for (const Case& c : cases) {
        auto bar = platform::make<FakeScrollbar>();
        bar->look.Orientation = c.orientation;
        // Coordinates come out whole. Arrows are inset by 5 and truncated: x 0.9 + 5 = 5.9 gives
        // 5, and y 84 + 5 = 89. The thumb is inset by 4: y 20.5 + 4 = 24.5 gives 24, and height 40
        // - 8 = 32.
        bar->look.HotSpot = {tagRect("track", 0, 0, 16, 100), tagRect("decrement", 0, 0, 16, 16),
                             tagRect("increment", 0.9, 84, 16, 16), tagRect("thumb", 0, 20.5, 16, 40)};
        // Theme settings carry over from case to case. White content gets a black wash and dark
        // content a white one, and only when overlay is off. Orientation 0 draws arrows with
        // directions 1 and 0, 1 draws directions 2 and 3 with a thumb corner of 20, and 2 draws no
        // arrows and a square thumb.
        theme->OverlayScrollbars = c.overlay;
        theme->ContentBackgroundColor = Color(c.content);
        EXPECT_EQ(drawn("scroll_bar", {Variant(bar)}, 16, 100), c.expected) << c.name;
    }

    // A spot that is not tagged fails after what was drawn before it.
    auto bar = platform::make<FakeScrollbar>();
    bar->look.HotSpot = {tagRect("decrement", 0, 0, 16, 16), platform::Rect::create(0, 0, 1, 1)};
    std::shared_ptr<RecordingGraphics> g;
    // The untagged second rect throws IllegalCastException after the decrement arrow was drawn.
    // The out-parameter g keeps the graphics so its lines can be read after the throw.
    EXPECT_THROW(drawPart(*theme, "scroll_bar", {Variant(bar)}, 16, 100, &g), platform::IllegalCastException);
    EXPECT_EQ(g->lines(), Lines{"FillArrow(5, 5, 7, 7, 1) #191919 pen 1"});
}

TEST_F(FlexibleThemeParts, PopupMenuEndsInTheComboMenuButton) {
    auto popup = platform::make<FakePopupMenu>();
    popup->look = {true, 120, 22, 120, "Monthly"};
    // The caption starts at the control font's margin, which is read at run time rather than
    // fixed.
    const std::string margin = std::to_string(int64_t(theme->ControlFont->Margin));
    struct Case {
        const char* name;
        bool enabled;
        bool down;
        bool within;
        uint32_t fill;
        uint32_t outline;
        uint32_t button;
    } cases[] = {
        {"at rest", true, false, false, 0xFFFFFF, 0x1675BD, 0x1675BD},
        {"pressed", true, true, true, 0xB2B2B2, 0x5B9ED0, 0x5B9ED0},
        {"held, pointer outside", true, true, false, 0xFFFFFF, 0x1675BD, 0x1675BD},
        {"disabled", false, false, false, 0xFFFFFF, 0xBDBDBD, 0xBDBDBD},
    };
    for (const Case& c : cases) {
        popup->look.Enabled = c.enabled;
        auto g = drawPart(*theme, "popup_menu", {Variant(popup), Variant(c.down), Variant(c.within)}, 120, 22);
        Lines expected{"FillRoundRect(0, 0, 120, 22, 9, 9) " + hex(Color(c.fill)) + " pen 1",
                       "DrawString(\"Monthly\", " + margin + ", 15, 95, 1) #191919 pen 1",
                       "DrawRoundRect(0, 0, 120, 22, 9, 9) " + hex(Color(c.outline)) + " pen 1"};
        EXPECT_EQ(g->lines(), expected) << c.name;
        // The menu button fills the square of side 20 at (100, 1), drawn through a clip.
        auto pixels = g->picture->rgbSurface();
        // (104, 15) and (117, 11) lie inside the button's square from x 100 to 120, while (97, 11)
        // lies left of it and shows the popup's fill. In every case the button takes the outline
        // colour.
        EXPECT_EQ(pixels->pixel(104, 15), Color(c.button)) << c.name;
        EXPECT_EQ(pixels->pixel(117, 11), Color(c.button)) << c.name;
        EXPECT_EQ(pixels->pixel(97, 11), Color(c.fill)) << c.name;
    }
}

TEST(ComboMenuButton, FillAndArrowByFlags) {
    auto theme = applicationFlexibleTheme();
    ScopedThemeApplication application(theme);
    struct Case {
        const char* name;
        double corner;
        platform::Rect rect;
        bool held;
        bool within;
        bool enabled;
        Lines expected;
    } cases[] = {
        {"corner 6",
         6,
         {0, 0, 20, 20},
         false,
         false,
         true,
         {"FillRoundRect(0, 1, 18, 18, 5, 5) #1675BD pen 1", "FillArrow(5, 9, 8, 4, 0) #FFFEFE pen 1"}},
        {"left and top not used",
         6,
         {1, 0, 20, 20},
         false,
         false,
         true,
         {"FillRoundRect(0, 1, 18, 18, 5, 5) #1675BD pen 1", "FillArrow(5, 9, 8, 4, 0) #FFFEFE pen 1"}},
        {"pressed",
         9,
         {0, 0, 20, 20},
         true,
         true,
         true,
         {"FillRoundRect(0, 1, 18, 18, 8, 8) #5B9ED0 pen 1", "FillArrow(5, 9, 8, 4, 0) #CCCBCB pen 1"}},
        {"held, pointer outside",
         9,
         {0, 0, 20, 20},
         true,
         false,
         true,
         {"FillRoundRect(0, 1, 18, 18, 8, 8) #1675BD pen 1", "FillArrow(5, 9, 8, 4, 0) #FFFEFE pen 1"}},
        {"disabled",
         9,
         {0, 0, 25, 21},
         false,
         false,
         false,
         {"FillRoundRect(0, 1, 23, 19, 8, 8) #BDBDBD pen 1", "FillArrow(7, 9, 8, 4, 0) #FFFEFE pen 1"}},
        {"disabled, pressed",
         9,
         {0, 0, 20, 20},
         true,
         true,
         false,
         {"FillRoundRect(0, 1, 18, 18, 8, 8) #5B9ED0 pen 1", "FillArrow(5, 9, 8, 4, 0) #141414 pen 1"}},
    };
    // The fill ignores the rect's left and top and is drawn at (0, 1) with width minus 2 and
    // height minus 2: 20 gives 18, and 25 by 21 gives 23 by 19. Its radius is CornerRadius minus
    // 1, so 6 gives 5 and 9 gives 8. The arrow's x is (width - 8) / 2 truncated: (18 - 8) / 2 = 5
    // and (23 - 8) / 2 = 7.5, kept as 7. Held with the pointer within gives the pressed fill even
    // when disabled, with a different arrow colour.
    for (const Case& c : cases) {
        theme->CornerRadius = c.corner;
        auto g = RecordingGraphics::create(30, 30);
        Vorlen2Theme::DrawComboMenuButton(g, c.rect, c.held, c.within, c.enabled);
        EXPECT_EQ(g->lines(), c.expected) << c.name;
    }
}
