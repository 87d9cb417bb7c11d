#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/controls/ToolbarTestSupport.h"
#include "viewkit/controls/VL2ToolbarView.h"

using namespace toolbartest;

namespace {

// ---- Item captions ----

TEST(ToolbarItemCaption, DrawsTheTitleCentredWithItsLineEndingAtTheBottomAndTwiceWhenPressed) {
    const platform::Color colour(0x336699);
    struct Case {
        std::string title;
        double width;
        double bottom;
        bool pressed;
        std::vector<std::string> drawn;
    };
    // Titles measure 8 per character, lines 16 high with an ascent of 12.
    const std::vector<Case> cases = {
        {"Deposit", 80, 56, false, {"DrawString(\"Deposit\", 12, 52, 80, 1) #336699 pen 1"}},
        {"Deposit",
         80,
         56,
         true,
         {"DrawString(\"Deposit\", 12, 53, 80, 1) #336699 pen 1",
          "DrawString(\"Deposit\", 12, 52, 80, 1) #336699 pen 1"}},
        // Wider than the item: it starts left of the item and is condensed to the item's width, on one line.
        {"Withdrawal", 60.9, 40.5, false, {"DrawString(\"Withdrawal\", -9, 36, 60, 1) #336699 pen 1"}},
        {"", 40, 56, false, {"DrawString(\"\", 20, 52, 40, 1) #336699 pen 1"}},
    };
    for (const Case& c : cases) {
        auto g = fixedMetricsGraphics();
        g->setForeColor(platform::Color(0xFF0000));
        VL2ToolbarView::DrawItemTitle(*g, c.title, colour, c.width, c.bottom, c.pressed);
        EXPECT_EQ(g->lines(), c.drawn) << c.title << (c.pressed ? " pressed" : "");
        EXPECT_EQ(g->ForeColor(), colour) << "the colour stays set for the menu arrow";
    }
}

}  // namespace
