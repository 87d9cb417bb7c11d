/*
 * Tests for VL2SearchFieldView, a text field framed by a left accessory (the spyglass) and a right
 * accessory (the clear button). The fixture attaches the search field and a plain second field to
 * the window and logs three of the search field's events. Tests type keys into the inner
 * TextField, move focus between the two fields, call updateAccessoryViewsForMode, and then read
 * which accessories are visible. Layout is checked through frames, and drawing through the call
 * lines recorded by RecordingGraphics. The accessory drawing methods are called directly on an
 * unattached field, outside any layout.
 */
#include "viewkit/controls/VL2SearchFieldView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/theme/VL2Font.h"

using namespace controlstest;

namespace {

namespace k = platform::keycode;

// A search field at (10, 10), 146 x 20, in the window, logging its 'chgd', 'actn' and 'canc', and a plain field to
// take the focus away.
class SearchFields : public ControlsTest {
protected:
    SearchFields() {
        search->setFrame(Rect(10, 10, 146, 20));
        search->Attach(window);
        // The event names logged here go into `events`, which the edit and clear tests compare
        // against exact sequences.
        logEvents(search, {VL2TextField::ChangedEvent, VL2TextField::ActionEvent, VL2TextField::CancelEvent});
        // The second field sits below the search field so a test can move focus away from the
        // search field and later check that focus comes back.
        other->setFrame(Rect(10, 100, 100, 20));
        other->Attach(window);
    }

    // Which accessories show: "L" the spyglass, "R" the clear button.
    std::string shown() const {
        // Letters always appear in left-then-right order. An empty string means neither accessory
        // is visible.
        return std::string(search->LeftAccessoryView->Visible() ? "L" : "") +
               (search->RightAccessoryView->Visible() ? "R" : "");
    }

    std::shared_ptr<VL2SearchFieldView> search = platform::make<VL2SearchFieldView>();
    std::shared_ptr<VL2TextField> other = platform::make<VL2TextField>();
};

// The drawing calls of an accessory drawing on a button of that size.
std::vector<std::string> drawn(void (VL2SearchFieldView::*draw)(VL2Graphics&, bool, bool), int side, bool within,
                               bool held) {
    // A fresh, unattached field is used so the recorded drawing depends only on the side, `within`
    // and `held`.
    auto field = platform::make<VL2SearchFieldView>();
    auto g = themetest::RecordingGraphics::create(side, side);
    ((*field).*draw)(*g, within, held);
    return g->lines();
}

}  // namespace

TEST_F(SearchFields, SizesAroundItsTextFieldAndPlacesTheAccessoriesAtTheEnds) {
    const platform::Size field = search->TextField->IntrinsicSize();
    // The margin is changed after the text field's size is read, and the search field's size below
    // is measured under the new margin.
    Vorlen2Theme::CurrentTheme()->ControlFont->Margin = 5;
    // Two square accessories, each as wide as the text field is high, plus 10, which is twice the
    // margin of 5 set above. The height adds one unit of border above and below.
    EXPECT_EQ(search->IntrinsicSize().Width, field.Width + 2 * field.Height + 10);
    EXPECT_EQ(search->IntrinsicSize().Height, field.Height + 2);

    // Laid out at 146 x 20 (a text field of 100 x 18 with a font margin of 5).
    EXPECT_EQ(rectText(search->LeftAccessoryView->Frame()), rectText(Rect(1, 1, 18, 18)));
    // At 146 x 20 each accessory is 18 square at y = 1. The right one starts at 146 − 1 − 18 =
    // 127.
    EXPECT_EQ(rectText(search->RightAccessoryView->Frame()), rectText(Rect(127, 1, 18, 18)));
    // The text field fills the space between the accessories with one unit on each side: from 1 +
    // 18 + 1 = 20 to 127 − 1, giving a width of 106.
    EXPECT_EQ(rectText(search->TextField->Frame()), rectText(Rect(20, 1, 106, 18)));
    search->Resize(200, 24, /*refresh=*/true);
    // At 200 x 24 the accessories grow to 22. The right one starts at 200 − 1 − 22 = 177, and the
    // text field runs from 24 with width 177 − 1 − 24 = 152.
    EXPECT_EQ(rectText(search->RightAccessoryView->Frame()), rectText(Rect(177, 1, 22, 22)));
    EXPECT_EQ(rectText(search->TextField->Frame()), rectText(Rect(24, 1, 152, 22)));
}

TEST_F(SearchFields, EditsAndReturnAreRaisedAsItsOwnAndTheClearButtonFollowsTheText) {
    // Unfocused and empty, only the spyglass is visible.
    EXPECT_EQ(shown(), "L");
    search->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_TRUE(search->TextField->DoKeyDown("a"));
    EXPECT_EQ(shown(), "LR");
    EXPECT_TRUE(search->TextField->DoKeyDown(key(k::kBackspace)));
    EXPECT_EQ(shown(), "L");
    EXPECT_TRUE(search->TextField->DoKeyDown("b"));
    EXPECT_TRUE(search->TextField->DoKeyDown(key(k::kReturn)));
    // The events logged are the search field's own, not the inner field's. There is one 'chgd'
    // each for "a", Backspace and "b", then 'actn' for Return.
    EXPECT_EQ(events, (std::vector<std::string>{"chgd", "chgd", "chgd", "actn"}));
    // The only character left is "b", so a selection length of 1 means Return selected all of it.
    EXPECT_EQ(search->TextField->selLength(), 1);  // Return selected the text

    // Text set by code raises nothing and leaves the accessories as they were.
    events.clear();
    search->setText("");
    // The clear button is still visible for the now-empty text, because nothing has called
    // updateAccessoryViewsForMode since the last edit.
    EXPECT_EQ(shown(), "LR");
    EXPECT_TRUE(events.empty());
}

TEST_F(SearchFields, TheClearButtonAndEscapeEmptyTheFieldWithOneChange) {
    struct Case {
        const char* name;
        bool escape;
    };
    for (const Case& c : {Case{"clear button", false}, Case{"escape", true}}) {
        SCOPED_TRACE(c.name);
        // Focus starts on the other field, so the check that the text field ends up focused shows
        // that clearing moves the focus back.
        other->ChangeFocus(VL2Surface::TakeFocus);
        search->setText("gas");
        // The mode update makes the clear button visible for "gas" before it is clicked.
        search->updateAccessoryViewsForMode();
        events.clear();
        if (c.escape) {
            search->TextField->ChangeFocus(VL2Surface::TakeFocus);
            EXPECT_TRUE(search->TextField->DoKeyDown(key(k::kEscape)));
        } else {
            const Rect clear = search->RightAccessoryView->Frame();
            // The click is in window coordinates: the field's origin (10, 10) plus the clear
            // button's frame origin, plus 5 to land inside the button.
            headless->click(static_cast<int>(10 + clear.Left + 5), static_cast<int>(10 + clear.Top + 5));
        }
        EXPECT_EQ(search->Text(), "");
        EXPECT_TRUE(search->TextField->hasFocus());
        // Either path empties the text with exactly one 'chgd' and no 'actn' or 'canc'.
        EXPECT_EQ(events, std::vector<std::string>{"chgd"});
        EXPECT_EQ(shown(), "L");
    }
}

TEST_F(SearchFields, AccessoriesShowByTheirModes) {
    struct Case {
        int64_t leftMode, rightMode;
        bool focused;
        std::string text, shown;
    };
    // Reading the rows: WhileEditingWithText shows only when focused with text, and
    // WhileNotEditing shows only when unfocused. WhileNotEmpty hides on empty text, and Never and
    // Always ignore focus and text.
    const std::vector<Case> cases = {
        {VL2SearchFieldView::Never, VL2SearchFieldView::Always, true, "", "R"},
        {VL2SearchFieldView::WhileEditingWithText, VL2SearchFieldView::WhileEditingWithText, true, "x", "LR"},
        {VL2SearchFieldView::WhileEditingWithText, VL2SearchFieldView::WhileEditingWithText, false, "x", ""},
        {VL2SearchFieldView::WhileEditingWithText, VL2SearchFieldView::WhileNotEmpty, true, "", ""},
        {VL2SearchFieldView::WhileNotEditing, VL2SearchFieldView::WhileNotEditing, true, "x", ""},
        {VL2SearchFieldView::WhileNotEditing, VL2SearchFieldView::WhileNotEmpty, false, "x", "LR"},
        {7, -1, true, "", "LR"},  // unknown modes keep what the previous row showed
        {7, -1, false, "", "LR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leftMode) + " " + std::to_string(c.rightMode) + " " + c.text);
        search->LeftAccessoryMode = c.leftMode;
        search->RightAccessoryMode = c.rightMode;
        search->setText(c.text);
        (c.focused ? search->TextField : other)->ChangeFocus(VL2Surface::TakeFocus);  // reports the focus change
        search->updateAccessoryViewsForMode();
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(SearchFields, DrawsTheClearButtonAndTheSpyglassAtTheirSizes) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const std::string border = themetest::hex(theme->ContentBorderColor);
    const std::string pressed = themetest::hex(theme->PressedColor(theme->ContentBorderColor));
    const std::string background = themetest::hex(theme->BackgroundColor);
    struct Case {
        int side;
        bool within, held;
        std::vector<std::string> calls;
    };
    // For the clear button, `within` together with `held` switches the circle to the pressed
    // colour. `within` alone keeps the border colour. The oval is inset 2 from the button's edges.
    const std::vector<Case> clear = {
        {18,
         false,
         false,
         {"FillOval(2, 2, 14, 14) " + border + " pen 1", "DrawLine(6, 6, 12, 12) " + background + " pen 1",
          "DrawLine(12, 6, 6, 12) " + background + " pen 1"}},
        {20,
         true,
         true,
         {"FillOval(2, 2, 16, 16) " + pressed + " pen 1", "DrawLine(6, 6, 13, 13) " + background + " pen 1",
          "DrawLine(13, 6, 6, 13) " + background + " pen 1"}},
        {20,
         true,
         false,
         {"FillOval(2, 2, 16, 16) " + border + " pen 1", "DrawLine(6, 6, 13, 13) " + background + " pen 1",
          "DrawLine(13, 6, 6, 13) " + background + " pen 1"}},
    };
    for (const Case& c : clear) {
        EXPECT_EQ(drawn(&VL2SearchFieldView::CancelButtonDrawing, c.side, c.within, c.held), c.calls);
    }
    // The spyglass is an outlined oval with a handle line, both in the border colour. Between the
    // two rows only the geometry and the pen width change.
    const std::vector<Case> spyglass = {
        {18,
         false,
         false,
         {"DrawOval(3, 3, 7, 7) " + border + " pen 1", "DrawLine(8, 8, 13, 13) " + border + " pen 1"}},
        {20,
         true,
         true,
         {"DrawOval(4, 4, 8, 8) " + border + " pen 2", "DrawLine(10, 10, 15, 15) " + border + " pen 2"}},
    };
    for (const Case& c : spyglass) {
        EXPECT_EQ(drawn(&VL2SearchFieldView::SpyglassDrawing, c.side, c.within, c.held), c.calls);
    }
}

TEST_F(SearchFields, PaintsARoundEndedBox) {
    auto g = themetest::RecordingGraphics::create(146, 20);
    search->DoPaint(*g, Rect(0, 0, 146, 20));
    auto theme = Vorlen2Theme::CurrentTheme();
    const std::vector<std::string> calls = g->lines();
    // There must be at least two calls before the first two can be indexed.
    ASSERT_GE(calls.size(), 2u);
    // The fill is drawn first, inset by one unit, and the border is then drawn over it at full
    // size. The corner radius of 20 equals the field's height, which is what rounds the ends.
    EXPECT_EQ(calls[0],
              "FillRoundRect(1, 1, 144, 18, 20, 20) " + themetest::hex(theme->ContentBackgroundColor) + " pen 1");
    EXPECT_EQ(calls[1], "DrawRoundRect(0, 0, 146, 20, 20, 20) " + themetest::hex(theme->ContentBorderColor) + " pen 1");
}

TEST_F(SearchFields, SearchMakesAFieldWithItsTexts) {
    // The three arguments are the text, the message shown while the field is empty, and the text
    // used for measuring.
    auto made = VL2SearchFieldView::Search("gas", "Search", "MMMMMMMM");
    EXPECT_EQ(made->Text(), "gas");
    EXPECT_EQ(made->EmptyMessage(), "Search");
    EXPECT_EQ(made->MeasuringText(), "MMMMMMMM");
    EXPECT_TRUE(made->respondsToMethod("cancelPressed"));
    EXPECT_FALSE(made->respondsToMethod("clear"));
}
