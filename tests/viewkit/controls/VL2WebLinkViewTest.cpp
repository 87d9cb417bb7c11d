/*
 * Tests for the web-link control. A fixture places a 200 x 20 link with the text "Instructions"
 * and an empty address in the window. Clicks go to the headless desktop services, which record
 * every address handed to them and count beeps, so the tests can tell opened addresses from
 * refused ones. paintedText renders one paint with fixed font metrics and returns its DrawString
 * call as text. That call shows the x position chosen by alignment and the colour chosen by state.
 * The last test checks the intrinsic size and property access by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/controls/VL2WebLinkView.h"
#include "viewkit/theme/VL2Graphics.h"

using namespace controlstest;

namespace {

// A link 200 x 20 at (10, 10) in the window.
class WebLinks : public ButtonControlsTest {
protected:
    WebLinks() {
        link->setFrame(Rect(10, 10, 200, 20));
        link->Attach(window);
    }

    // Shortcut to the headless services, which record opened URLs, count beeps and can be told to
    // refuse launches.
    platform::HeadlessServices& services() { return desktop.headlessServices(); }

    // The one DrawString of a paint on a graphics whose text is 8 per character, 16 high with ascent 12.
    std::string paintedText() {
        auto g = themetest::RecordingGraphics::create(200, 20);
        // Fixed metrics make the expected x positions plain arithmetic, for example 8 characters
        // at 8 each are 64 wide.
        g->fakeMetrics = themetest::RecordingGraphics::Metrics{};
        link->DoPaint(*g, Rect(0, 0, 200, 20));
        for (const auto& call : g->calls) {
            // Only the first DrawString is returned. Its text holds the string, position, width,
            // alignment and colour.
            if (call.op == "DrawString") return call.str();
        }
        // A sentinel string, so a paint that draws no text fails the comparison with a readable
        // value.
        return "nothing drawn";
    }

    // The first argument is the text and the second the address, as the size test measures
    // "Instructions".
    std::shared_ptr<VL2WebLinkView> link = VL2WebLinkView::Link("Instructions", "");
};

}  // namespace

// Cases: an uppercase scheme is accepted, while an empty address, a space in the host, a missing
// scheme and schemes other than http, https and mailto are refused with a beep.
TEST_F(WebLinks, AClickOpensOnlyHttpHttpsAndMailtoAddressesAndBeepsForTheRest) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/help/data-folder", true},
        {"HTTP://example.com/", true},
        {"mailto:support@example.com", true},
        {"", false},
        {"file:///home/user/.ssh/id_rsa", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"https://exa mple.com/", false},
        {"example.com/help", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The services accumulate across cases, so each case compares against the counts taken
        // just before it.
        const size_t openedBefore = services().openedUrls().size();
        const int beepsBefore = services().beepCount();
        link->URL = c.url;
        EXPECT_TRUE(click(*link, 150, 5));  // anywhere in the view, not only on the text
        EXPECT_EQ(services().openedUrls().size(), openedBefore + (c.opened ? 1 : 0));
        if (c.opened) {  // handed over unchanged
            EXPECT_EQ(services().openedUrls().back(), c.url);
        }
        EXPECT_EQ(services().beepCount(), beepsBefore + (c.opened ? 0 : 1));
    }
}

// A refused launch still appears in openedUrls but beeps. A press inside followed by a release at
// x 250, past the 200-wide view, neither opens nor beeps.
TEST_F(WebLinks, AnAddressTheDesktopRefusesBeepsAndAReleaseOutsideDoesNothing) {
    link->URL = "https://example.com/";
    services().setLaunchSucceeds(false);
    EXPECT_TRUE(click(*link, 5, 5));
    EXPECT_EQ(services().beepCount(), 1);

    services().setLaunchSucceeds(true);
    ASSERT_TRUE(link->DoMouseDown(5, 5));
    link->DoMouseUp(250, 5);
    EXPECT_EQ(services().openedUrls().size(), 1u);  // only the refused launch
    EXPECT_EQ(services().beepCount(), 1);
}

// With 8 per character, "abcdefgh" is 64 wide: right alignment starts at 200 - 64 = 136 and
// centring at (200 - 64) / 2 = 68. The unknown code 7 falls back to left. Thirty characters are
// 240 wide, wider than the view, so right alignment starts at 0.
TEST_F(WebLinks, TheTextIsPlacedByAlignmentAndColouredByTheState) {
    const std::string primary = themetest::hex(platform::Color(kPrimary));
    struct Case {
        const char* name;
        std::string text;  // 8 per character
        int64_t alignment;
        std::string drawn;
    };
    const Case cases[] = {
        {"left", "abcdefgh", Vorlen2Engine::AlignLeft, "DrawString(\"abcdefgh\", 0, 14, 200, 1) " + primary},
        {"right", "abcdefgh", Vorlen2Engine::AlignRight, "DrawString(\"abcdefgh\", 136, 14, 200, 1) " + primary},
        {"centred", "abcdefgh", Vorlen2Engine::AlignCenter, "DrawString(\"abcdefgh\", 68, 14, 200, 1) " + primary},
        {"an unknown code", "abcdefgh", 7, "DrawString(\"abcdefgh\", 0, 14, 200, 1) " + primary},
        {"wider than the view, right", std::string(30, 'w'), Vorlen2Engine::AlignRight,
         "DrawString(\"" + std::string(30, 'w') + "\", 0, 14, 200, 1) " + primary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link->Text = c.text;
        link->Alignment = c.alignment;
        // The recorded line ends with the pen width, which the expectations leave out.
        EXPECT_EQ(paintedText(), c.drawn + " pen 1");
    }

    link->Text = "x";
    link->Alignment = Vorlen2Engine::AlignLeft;
    // While the press is held inside, the text takes the theme's pressed form of the primary
    // colour.
    ASSERT_TRUE(link->DoMouseDown(5, 5));
    EXPECT_NE(paintedText().find(themetest::hex(theme->PressedColor(platform::Color(kPrimary)))), std::string::npos);
    bool cancelled = false;
    // Dragging outside the view restores the primary colour even though the button is still down.
    link->DoMouseDrag(250, 5, cancelled);
    EXPECT_NE(paintedText().find(primary), std::string::npos);
    link->DoMouseUp(250, 5);
    // A disabled link uses the theme's disabled primary colour, which is set here to a known value
    // to search for.
    theme->DisabledPrimaryColor = platform::Color(0x999999);
    link->Enabled = false;
    EXPECT_NE(paintedText().find("#999999"), std::string::npos);
}

// The width is the control font's width of the text, and the height is one 16-high line. Empty
// text is 0 wide.
TEST_F(WebLinks, TheSizeIsTheTextByOneLineAndTextAndUrlAreAnsweredByName) {
    VL2Graphics measure;
    measure.setFont(theme->ControlFont);
    EXPECT_EQ(link->IntrinsicSize().Width, measure.StringWidth("Instructions"));
    EXPECT_EQ(link->IntrinsicSize().Height, 16);
    EXPECT_EQ(VL2WebLinkView::Link("", "")->IntrinsicSize().Width, 0);

    // Cleared so each of the two property writes can be judged by the invalidations it alone
    // causes.
    headless->clearInvalidations();
    auto url = platform::make<platform::Dictionary>();
    url->set("url", "https://example.com/");
    EXPECT_TRUE(link->DoPropertySet(url));
    // Changing the address does not repaint, since it changes nothing drawn.
    EXPECT_TRUE(headless->invalidations().empty());
    auto text = platform::make<platform::Dictionary>();
    text->set("text", "Help");
    EXPECT_TRUE(link->DoPropertySet(text));
    EXPECT_FALSE(headless->invalidations().empty());

    auto answers = platform::make<platform::Dictionary>();
    // The call returns false because "title" is unknown. "url" is still answered, and "text",
    // which comes after the unknown name, is expected to be absent.
    EXPECT_FALSE(link->DoPropertyGet(platform::VariantArray{"url", "title", "text"}, answers));
    EXPECT_EQ(answers->at("url"), platform::Variant("https://example.com/"));
    EXPECT_FALSE(answers->contains("text"));
}
