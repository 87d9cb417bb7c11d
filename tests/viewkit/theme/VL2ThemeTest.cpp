// Covers: viewkit/theme/VL2Theme.cpp, viewkit/theme/Vorlen2Theme.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "tests/viewkit/theme/ThemePartsTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

using platform::Color;
using platform::Variant;
using platform::VariantArray;
using namespace themetest;

namespace {

// A font with the given metrics, as a theme holds it.
std::shared_ptr<VL2Font> fontWithMetrics(double height, double margin) {
    // Height and Margin are set directly rather than measured, so the row-height cases can choose
    // exact metrics.
    auto font = platform::make<VL2Font>();
    font->Name = "System";
    font->Height = height;
    font->Margin = margin;
    return font;
}

// A theme that dispatches as the concrete themes do and writes down each drawing operation it reaches.
class DispatchingTheme : public VL2Theme {
public:
    // The operations reached, in order, so a test can tell that exactly one operation ran or that
    // none did.
    std::vector<std::string> calls;
    // This holds the part pointer as the operation received it, so the checks compare it with the
    // fake cast to that same part type.
    const void* control = nullptr;
    std::shared_ptr<platform::Rect> downFrame;
    bool flag1 = false;
    bool flag2 = false;
    RectList spots;
    std::string label;
    // Minus one marks a value that no operation has written yet.
    int64_t style = -1;
    int64_t value = -1;
    int64_t state = -1;

    void DrawPopupMenu(const std::shared_ptr<VL2Graphics>&, const std::shared_ptr<VL2PopupMenuPart>& popup, bool down,
                       bool mouseWithin) override {
        calls.push_back("popup");
        control = popup.get();
        flag1 = down;
        flag2 = mouseWithin;
    }
    void DrawPushButton(const std::shared_ptr<VL2Graphics>&, const std::shared_ptr<VL2PushButtonPart>& button,
                        const std::shared_ptr<platform::Rect>& frame, bool mouseWithin) override {
        calls.push_back("push");
        control = button.get();
        downFrame = frame;
        flag2 = mouseWithin;
    }
    void DrawScrollbar(const std::shared_ptr<VL2Graphics>&, const std::shared_ptr<VL2ScrollbarPart>& bar) override {
        calls.push_back("scroll");
        control = bar.get();
    }
    void DrawStateButton(const std::shared_ptr<VL2Graphics>&, const std::shared_ptr<VL2StateButtonPart>& button,
                         const RectList& list, const std::string& text, int64_t buttonStyle, int64_t buttonValue,
                         const std::shared_ptr<platform::Rect>& frame, bool mouseWithin) override {
        calls.push_back("state");
        control = button.get();
        spots = list;
        label = text;
        style = buttonStyle;
        value = buttonValue;
        downFrame = frame;
        flag2 = mouseWithin;
    }

protected:
    // drawPart reaches this hook; it records the state it was handed and then lets dispatchPart
    // map the part name to one of the operations above.
    void Event_PerformDrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t partState,
                               const VariantArray& params) override {
        state = partState;
        dispatchPart(g, part, params);
    }
};

// The fixture's ScopedThemeApplication provides an application whose holder counts refreshes.
class VL2ThemeEntryPoints : public ::testing::Test {
protected:
    themetest::ScopedThemeApplication application;
};

}  // namespace

// In the text rules a clear or light background gets dark text 0x191919 and a dark one gets
// 0xFFFEFE; 0x1675BD at luminance 0.166 is dark and 0x5B9ED0 at 0.312 is light. A state value the
// table does not know, such as 7, falls back to the Normal background.
TEST(VL2ThemeRules, ColourRules) {
    auto theme = platform::make<VL2Theme>();
    struct Case {
        const char* rule;
        uint32_t argument;
        uint32_t expected;
    } cases[] = {
        {"controlBackgroundColor", VL2Control::State::Normal, 0xFAFAFA},
        {"controlBackgroundColor", VL2Control::State::Pressed, 0xCCCCCC},
        {"controlBackgroundColor", VL2Control::State::Disabled, 0xFAFAFA},
        {"controlBackgroundColor", VL2Control::State::On, 0xB3B3B3},
        {"controlBackgroundColor", 7, 0xFAFAFA},
        // A clear colour counts as light whatever its channels; opaque black is dark.
        {"StandardTextColor", 0xFF000000, 0x191919},
        {"StandardTextColor", 0x000000, 0xFFFEFE},
        {"StandardTextColor", 0xFFFFFF, 0x191919},
        {"StandardTextColor", 0x1675BD, 0xFFFEFE},  // luminance about 0.166
        {"StandardTextColor", 0x5B9ED0, 0x191919},  // about 0.312
        // The secondary colour is the same choice at 65 % opacity, and a clear background is not special.
        {"SecondaryTextColor", 0xFFFFFF, 0x59191919},
        {"SecondaryTextColor", 0xFF000000, 0x59FFFEFE},
        {"SecondaryTextColor", 0x1675BD, 0x59FFFEFE},
        // Pressed: each channel times 1 - 0.3, so 90 gives 62 (the colour's own Darken would give 63).
        {"PressedColor", 0x5A5A5A, 0x3E3E3E},
        {"PressedColor", 0x80FFFFFF, 0xB2B2B2},
    };
    for (const Case& c : cases) {
        std::string rule = c.rule;
        Color argument(c.argument);
        Color answer = rule == "controlBackgroundColor" ? theme->controlBackgroundColor(c.argument)
                       : rule == "StandardTextColor"    ? theme->StandardTextColor(argument)
                       : rule == "SecondaryTextColor"   ? theme->SecondaryTextColor(argument)
                                                        : theme->PressedColor(argument);
        EXPECT_EQ(answer.value(), c.expected) << rule << " of " << std::hex << c.argument;
    }
    // The base theme draws no views, so DrawView answers false.
    EXPECT_FALSE(theme->DrawView(platform::make<FakePushButton>()));
}

TEST(VL2ThemeRules, EveryThemeTakesTheDesktopSelectionColourWhenMade) {
    const Color before = platform::desktopSelectionColor();
    platform::setDesktopSelectionColor(Color(0x12AB34));
    struct Case {
        const char* theme;
        std::shared_ptr<VL2Theme> made;
    } cases[] = {
        {"base", platform::make<VL2Theme>()},
        {"default", platform::make<VL2DefaultTheme>()},
        {"flexible", platform::make<FlexibleTheme>()},
    };
    // The setting is put back before any check, which shows that each theme kept the colour it saw
    // when it was made rather than reading it later.
    platform::setDesktopSelectionColor(before);
    for (const Case& c : cases) EXPECT_EQ(c.made->TextSelectionColor, Color(0x12AB34)) << c.theme;
    // A theme made after the colour is put back takes the restored colour.
    EXPECT_EQ(platform::make<VL2DefaultTheme>()->TextSelectionColor, before);
}

TEST(VL2ThemeRules, StandardTableRowHeightTruncatesTheControlFontsRow) {
    auto theme = platform::make<VL2Theme>();
    // A theme with no ControlFont throws instead of answering a height.
    EXPECT_THROW(theme->StandardTableRowHeight(), platform::NilObjectException);
    struct Case {
        double height;
        double margin;
        int64_t expected;
    } cases[] = {{16, 6, 24}, {17, 6.375, 25}, {16.9, 6, 25}};  // 24.2, 25.71, 25.19: truncated, never rounded
    for (const Case& c : cases) {
        theme->ControlFont = fontWithMetrics(c.height, c.margin);
        EXPECT_EQ(theme->StandardTableRowHeight(), c.expected) << c.height;
    }
}

TEST(VL2ThemeRules, OffsetFontSizeGrowsFromTheSystemSizeNeverCumulatively) {
    auto theme = platform::make<VL2DefaultTheme>();
    const float system = VL2Font::FindSystemFont("System", /*bold=*/false)->Size;
    const float small = VL2Font::FindSystemFont("SmallSystem", /*bold=*/false)->Size;
    theme->OffsetFontSize(2);
    theme->OffsetFontSize(4);
    // The second call replaces the first, so the size is the system size plus 4, not plus 6.
    EXPECT_EQ(theme->ControlFont->Size, system + 4);
    EXPECT_EQ(theme->ControlFont->Name, "System");
    EXPECT_FALSE(theme->ControlFont->Bold);
    EXPECT_EQ(theme->SmallControlFont->Size, small + 4);
    EXPECT_EQ(theme->SmallControlFont->Name, "SmallSystem");
    EXPECT_EQ(theme->BoldControlFont->Size, system + 4);  // the regular weight's system size, grown
    EXPECT_TRUE(theme->BoldControlFont->Bold);
    theme->OffsetFontSize(0);
    EXPECT_EQ(theme->ControlFont->Size, system);

    // A missing font fails when it is reached; the fonts replaced before it stay replaced.
    auto partial = platform::make<VL2Theme>();
    // Only ControlFont is set, at size 30, so the offset meets a null font partway through.
    partial->ControlFont = VL2Font::FontWithName("System", 30, /*bold=*/false, /*underline=*/false, /*italic=*/false);
    EXPECT_THROW(partial->OffsetFontSize(2), platform::NilObjectException);
    // The replaced ControlFont grows from the system size plus 2, not from its own 30, and it
    // stays replaced after the throw.
    EXPECT_EQ(partial->ControlFont->Size, system + 2);
    EXPECT_EQ(partial->BoldControlFont, nullptr);
}

TEST(VL2ThemeRules, GetParamAnswersNilOutsideTheList) {
    auto theme = platform::make<VL2Theme>();
    VariantArray params{Variant(int64_t(10)), Variant("b"), Variant(true)};
    EXPECT_EQ(theme->getParam(params, 2), Variant(true));
    EXPECT_EQ(theme->getParam(params, 0), Variant(int64_t(10)));
    // An index past the end, a negative index and an empty list all give Nil rather than throwing.
    EXPECT_TRUE(theme->getParam(params, 3).isNil());
    EXPECT_TRUE(theme->getParam(params, -1).isNil());
    EXPECT_TRUE(theme->getParam({}, 0).isNil());
}

TEST(VL2ThemeDispatch, EachPartReachesItsOperationWithItsParameters) {
    auto theme = platform::make<DispatchingTheme>();
    auto g = platform::make<VL2Graphics>();
    auto button = platform::make<FakePushButton>();
    auto frame = platform::Rect::create(1, 2, 3, 4);

    // For push_button, parameter 0 is the control, 1 the frame and 2 whether the mouse is within;
    // the state is handed on unchanged.
    theme->drawPart(g, "push_button", 5, {Variant(button), Variant(frame), Variant(true)});
    EXPECT_EQ(theme->calls, std::vector<std::string>{"push"});
    EXPECT_EQ(theme->control, static_cast<VL2PushButtonPart*>(button.get()));
    EXPECT_EQ(theme->downFrame, frame);
    EXPECT_TRUE(theme->flag2);
    EXPECT_EQ(theme->state, 5);

    // A shorter list reads as Nil beyond its end.
    theme->drawPart(g, "push_button", 0, {Variant(button)});
    EXPECT_EQ(theme->downFrame, nullptr);
    EXPECT_FALSE(theme->flag2);

    auto popup = platform::make<FakePopupMenu>();
    // For popup_menu, parameter 1 is whether the button is down and 2 whether the mouse is within.
    theme->drawPart(g, "popup_menu", 0, {Variant(popup), Variant(true), Variant(false)});
    EXPECT_EQ(theme->control, static_cast<VL2PopupMenuPart*>(popup.get()));
    EXPECT_TRUE(theme->flag1);
    EXPECT_FALSE(theme->flag2);

    auto bar = platform::make<FakeScrollbar>();
    theme->drawPart(g, "scroll_bar", 0, {Variant(bar)});
    EXPECT_EQ(theme->control, static_cast<VL2ScrollbarPart*>(bar.get()));

    auto stateButton = platform::make<FakeStateButton>();
    Vorlen2Utilities::VL2RectList spots{tagRect("picture", 0, 0, 14, 14), tagRect("label", 20, 0, 50, 14)};
    for (const char* part : {"checkbox", "radio_button"}) {
        // Both names reach DrawStateButton with the control, the hot-spot dictionary turned back
        // into a RectList, the text, style, value, frame and mouse flag, in that order.
        theme->drawPart(g, part, 0,
                        {Variant(stateButton), Variant(Vorlen2Utilities::VL2RectListToDictionary(spots)),
                         Variant("Cleared"), Variant(int64_t(1)), Variant(int64_t(2)), Variant(frame), Variant(true)});
        EXPECT_EQ(theme->calls.back(), "state") << part;
        EXPECT_EQ(theme->control, static_cast<VL2StateButtonPart*>(stateButton.get()));
        EXPECT_EQ(theme->spots, spots);  // back in the dictionary's order, the same rectangles
        EXPECT_EQ(theme->label, "Cleared");
        EXPECT_EQ(theme->style, 1);
        EXPECT_EQ(theme->value, 2);
        EXPECT_EQ(theme->downFrame, frame);
        EXPECT_TRUE(theme->flag2);
    }

    // Other names, letter case included, draw nothing; a nil control reaches the operation.
    size_t before = theme->calls.size();
    for (const char* part : {"slider", "Push_Button", ""}) theme->drawPart(g, part, 0, {Variant(button)});
    EXPECT_EQ(theme->calls.size(), before);
    // With an empty list, getParam gives Nil, and the scroll bar operation is reached with a null
    // part.
    theme->drawPart(g, "scroll_bar", 0, {});
    EXPECT_EQ(theme->control, nullptr);
}

// An object of the wrong class, a non-object, or a value of the wrong kind where a Rect or
// dictionary is expected throws IllegalCastException. A missing hot-spot dictionary, which reads
// as Nil, throws NilObjectException instead.
TEST(VL2ThemeDispatch, ParametersOfTheWrongKindFail) {
    auto theme = platform::make<DispatchingTheme>();
    auto g = platform::make<VL2Graphics>();
    auto button = platform::make<FakeStateButton>();
    auto spots = Vorlen2Utilities::VL2RectListToDictionary({tagRect("picture", 0, 0, 14, 14)});
    struct Case {
        const char* part;
        VariantArray params;
        bool illegalCast;  // else NilObjectException
    } cases[] = {
        {"push_button", {Variant(platform::make<FakePopupMenu>())}, true},
        {"push_button", {Variant(int64_t(3))}, true},
        {"push_button", {Variant(platform::make<FakePushButton>()), Variant(spots)}, true},  // frame not a Rect
        {"popup_menu", {Variant(platform::make<FakePushButton>())}, true},
        {"scroll_bar", {Variant(platform::Rect::create(0, 0, 1, 1))}, true},
        {"checkbox", {Variant(button), Variant(platform::Rect::create(0, 0, 1, 1))}, true},
        {"checkbox", {Variant(button), Variant("spots")}, true},
        {"radio_button", {Variant(button)}, false},  // no hot-spot dictionary
    };
    for (const Case& c : cases) {
        if (c.illegalCast) {
            EXPECT_THROW(theme->drawPart(g, c.part, 0, c.params), platform::IllegalCastException) << c.part;
        } else {
            EXPECT_THROW(theme->drawPart(g, c.part, 0, c.params), platform::NilObjectException) << c.part;
        }
    }
    // Every failure happens while the parameters are read, before any operation is reached.
    EXPECT_TRUE(theme->calls.empty());

    // The bare base has no handler: nothing is read, nothing fails.
    platform::make<VL2Theme>()->drawPart(g, "push_button", 0, {Variant(int64_t(3))});
}

TEST_F(VL2ThemeEntryPoints, DrawPartUsesTheApplicationsCurrentTheme) {
    auto g = platform::make<VL2Graphics>();
    auto button = platform::make<FakePushButton>();
    // With no current theme set, the entry point throws.
    EXPECT_THROW(Vorlen2Theme::VL2Theme_DrawPart(g, "push_button", 0, {Variant(button)}), platform::NilObjectException);

    auto theme = platform::make<DispatchingTheme>();
    // Changing the theme makes it current and refreshes the application exactly once.
    Vorlen2Theme::VL2Theme_ChangeTheme(theme);
    EXPECT_EQ(Vorlen2Theme::CurrentTheme(), theme);
    EXPECT_EQ(application.holder->refreshes, 1);
    Vorlen2Theme::VL2Theme_DrawPart(g, "push_button", 4, {Variant(button)});
    EXPECT_EQ(theme->calls, std::vector<std::string>{"push"});
    EXPECT_EQ(theme->state, 4);  // handed on as given

    // Without an application object, the entry point throws NilObjectException; with an object
    // that is not an application, CurrentTheme throws IllegalCastException.
    Vorlen2Engine::VL2SetApplicationObject(nullptr);
    EXPECT_THROW(Vorlen2Theme::VL2Theme_DrawPart(g, "push_button", 0, {Variant(button)}), platform::NilObjectException);
    Vorlen2Engine::VL2SetApplicationObject(platform::make<FakePushButton>());
    EXPECT_THROW(Vorlen2Theme::CurrentTheme(), platform::IllegalCastException);
}
