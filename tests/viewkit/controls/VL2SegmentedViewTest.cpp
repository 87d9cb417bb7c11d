/*
 * Tests for VL2SegmentedView with the two titles "Min" and "Each" in a 120 x 22 frame. They cover
 * hot-spot layout, how a press picks a segment and which event it fires, how an out-of-range
 * selection is treated, and the disabled colours. Presses go straight to DoMouseDown and
 * DoMouseUp. Painting is recorded through RecordingGraphics and compared line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/theme/VL2Graphics.h"

using namespace controlstest;

namespace {

// The event code for 'chgd'. The first test after this binds it alongside 'actn'.
constexpr int64_t kChgd = platform::fourCharCode("chgd");

// The segments "Min" (25 wide in the control font) and "Each" (34), 120 x 22 at (10, 10) in the window.
class Segments : public ButtonControlsTest {
protected:
    Segments() {
        segments->setFrame(Rect(10, 10, 120, 22));
        // The Resize after setFrame lays the hot spots out for 120 x 22, which the tests read
        // without painting first.
        segments->Resize(120, 22, /*refresh=*/false);
        segments->Attach(window);
    }

    // The calls of one paint, as lines.
    std::vector<std::string> paint() {
        auto g = themetest::RecordingGraphics::create(120, 22);
        segments->DoPaint(*g, Rect(0, 0, 120, 22));
        return g->lines();
    }

    std::shared_ptr<VL2SegmentedView> segments =
        platform::make<VL2SegmentedView>(std::vector<std::string>{"Min", "Each"});
};

}  // namespace

TEST_F(Segments, EachSpotIsItsTitlePlusTwentyFromTheLeftAndAtLeast22High) {
    VL2Graphics measure;
    measure.setFont(theme->ControlFont);
    // The asserted widths are what make the spot arithmetic below hold: 25 + 20 = 45 and 34 + 20 =
    // 54.
    ASSERT_EQ(measure.StringWidth("Min"), 25);
    ASSERT_EQ(measure.StringWidth("Each"), 34);
    struct Case {
        int64_t height;
        double spotHeight;
    };
    for (const Case& c : {Case{18, 22}, Case{30, 30}}) {
        SCOPED_TRACE(c.height);
        segments->Resize(120, c.height, /*refresh=*/false);
        // Spots sit side by side from x = 0, each its title width plus 20 wide. Their height is
        // the view's height but never less than 22, so 18 gives 22 and 30 stays 30.
        EXPECT_EQ(rectText(*segments->HotSpot[0]), rectText(Rect(0, 0, 45, c.spotHeight)));
        EXPECT_EQ(rectText(*segments->HotSpot[1]), rectText(Rect(45, 0, 54, c.spotHeight)));
    }
    // The intrinsic width is the sum of the spots, 45 + 54.
    EXPECT_EQ(segments->IntrinsicSize().Width, 99);
    EXPECT_EQ(segments->IntrinsicSize().Height, 22);
}

TEST_F(Segments, APressSelectsAtOnceAndFiresActnOrElseChgd) {
    struct Case {
        const char* name;
        int64_t x;
        bool bound;
        int64_t selected;
        bool taken;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"the second segment", 50, true, 1, true, {"actn"}},
        {"the selected one again", 50, true, 1, true, {"actn"}},
        {"beside every segment", 110, true, -1, false, {"actn"}},
        {"nothing bound to 'actn'", 5, false, 0, true, {"chgd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last recorder is unbound from every event before a new one replaces it, so each
        // case's log starts empty and no earlier binding fires into it.
        segments->removeTarget(recorder, VL2EventHandlerTable::AnyEventCode);
        recorder = platform::make<EventRecorder>();
        // Whether 'actn' is bound decides the event. With 'actn' bound it fires, even when the
        // same segment is pressed again. With it unbound, the control falls back to 'chgd'.
        if (c.bound) recorder->bind(*segments, kActn, "actn");
        recorder->bind(*segments, kChgd, "chgd");
        // x = 110 is past the second spot's end at 99. That press is not taken and leaves no
        // segment selected, yet it still fires 'actn'.
        EXPECT_EQ(segments->DoMouseDown(c.x, 5), c.taken);
        EXPECT_EQ(segments->selectedIndex, c.selected);  // already on the press
        EXPECT_EQ(recorder->log, c.fired);
        // The release is sent only after a press that was taken.
        if (c.taken) segments->DoMouseUp(c.x, 5);
        EXPECT_EQ(recorder->log, c.fired);  // the release adds nothing
    }
}

TEST_F(Segments, AnIndexOutsideTheSegmentsMeansNone) {
    // The fill of the selected second segment: its spot (45, 0, 54, 22) with corner radius 11,
    // half the height.
    const std::string selectedFill = "FillRoundRect(45, 0, 54, 22, 11, 11) #1675BD pen 1";
    segments->selectedIndex = 1;
    auto lines = paint();
    EXPECT_NE(std::find(lines.begin(), lines.end(), selectedFill), lines.end());
    for (int64_t index : {-1, 2, 7, -3}) {
        SCOPED_TRACE(index);
        segments->selectedIndex = index;
        lines = paint();
        // With an index outside 0..1, only the background is filled, so exactly one FillRoundRect
        // appears.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.rfind("FillRoundRect", 0) == 0; }),
                  1);  // the background only
        EXPECT_EQ(segments->titleForIndex(index), "");
    }
    EXPECT_EQ(segments->titleForIndex(1), "Each");
}

TEST_F(Segments, ADisabledControlDrawsItsFrameAndSelectionInTheDisabledColour) {
    // Setting the theme's disabled colour to a known value lets the checks below name it exactly.
    theme->DisabledPrimaryColor = platform::Color(0x999999);
    segments->Enabled = false;
    segments->selectedIndex = 0;
    const std::vector<std::string> lines = paint();
    ASSERT_GE(lines.size(), 5u);
    // Order of drawing: background fill, then border, then selection fill, then the selected
    // title.
    EXPECT_EQ(lines[0], "FillRoundRect(0, 0, 120, 22, 11, 11) #FFFFFF pen 1");
    EXPECT_EQ(lines[1], "DrawRoundRect(0, 0, 120, 22, 11, 11) #999999 pen 1");
    EXPECT_EQ(lines[2], "FillRoundRect(0, 0, 45, 22, 11, 11) #999999 pen 1");
    // The selected title keeps the text colour for the primary colour.
    const std::string onPrimary = themetest::hex(theme->StandardTextColor(platform::Color(kPrimary)));
    EXPECT_EQ(lines[3].substr(0, 11), "DrawString(");
    EXPECT_NE(lines[3].find("\"Min\""), std::string::npos);
    // Only the frame and selection change colour. The title keeps the text colour chosen for the
    // primary colour.
    EXPECT_NE(lines[3].find(onPrimary), std::string::npos);
}
