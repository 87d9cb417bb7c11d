/*
 * Tests a colour well that opens a colour picker when clicked. The fixture places a well that
 * counts its Action calls at (10, 10) in a window and sets it to red. A headless dialog service is
 * scripted with each answer and records what the picker was shown. The tests check the colour
 * taken, the events fired, the repaints, disabled and detached wells, the pressed look, and the
 * "color" property.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Color.h"
#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/controls/VL2ColorWellView.h"

using namespace controlstest;
using platform::Color;

namespace {

// A colour well that counts its own Action event.
class ActionWell : public VL2ColorWellView {
public:
    // Counts calls to Action. Each loop case resets it because the fixture's well is reused across
    // the cases.
    int actions = 0;

protected:
    // The tests expect this to run only when nothing is bound to kActn, so it is the fallback to a
    // bound target.
    void Action() override { ++actions; }
};

// A new colour well moved to (10, 10) in the window, showing red.
class ColorWells : public ButtonControlsTest {
protected:
    ColorWells() {
        well->Move(10, 10, /*refresh=*/false);
        // Red is the colour the picker is expected to open on. It is also the colour a cancelled
        // or dropped choice must leave in place.
        well->setColorValue(Color(0xFF0000));
        well->Attach(window);
    }

    platform::HeadlessDialogs& dialogs() { return desktop.headlessDialogs(); }

    // Records the well's drawing into a 52 x 24 surface, the size of a fresh well, and returns one
    // text line per drawing call.
    std::vector<std::string> paint() {
        auto g = themetest::RecordingGraphics::create(52, 24);
        well->DoPaint(*g, Rect(0, 0, 52, 24));
        return g->lines();
    }

    std::shared_ptr<ActionWell> well = platform::make<ActionWell>();
};

}  // namespace

TEST_F(ColorWells, AChosenColourIsTakenAndFiresActnAndACancelChangesNothing) {
    auto fresh = platform::make<VL2ColorWellView>();
    EXPECT_EQ(rectText(fresh->Frame()), "(0, 0, 52, 24)");
    EXPECT_EQ(fresh->colorValue(), Color(0));  // opaque black
    struct Case {
        const char* name;
        std::optional<Color> answer;  // nothing: cancelled
        bool bound;
        uint32_t after;
        std::vector<std::string> fired;
        int actions;
    };
    // Each case starts from red with a fresh recorder. A bound target gets "actn" with the colour
    // as an integer, even when the same colour is chosen again. Action is raised only in the
    // unbound case.
    const Case cases[] = {
        {"cancelled", std::nullopt, true, 0xFF0000, {}, 0},
        {"the same colour again", Color(0xFF0000), true, 0xFF0000, {"actn " + std::to_string(0xFF0000)}, 0},
        {"another colour", Color(0x336699), true, 0x336699, {"actn " + std::to_string(0x336699)}, 0},
        {"nothing bound raises Action", Color(0x00FF00), false, 0x00FF00, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        well->setColorValue(Color(0xFF0000));
        well->actions = 0;
        // Drops the previous case's recorder as a target. Without this, the "nothing bound" case
        // would still have a target and Action would not run.
        well->removeTarget(recorder, VL2EventHandlerTable::AnyEventCode);
        recorder = platform::make<EventRecorder>();
        if (c.bound) recorder->bind(*well, kActn, "actn");
        dialogs().answerColor(c.answer);
        headless->clearInvalidations();

        // (51, 23) is the last pixel inside the 52 x 24 frame, so the click shows that the whole
        // frame opens the picker.
        EXPECT_TRUE(click(*well, 51, 23));
        EXPECT_EQ(dialogs().shown().back().initialColor, Color(0xFF0000));
        EXPECT_EQ(dialogs().shown().back().prompt, "");
        EXPECT_EQ(well->colorValue(), Color(c.after));
        EXPECT_EQ(recorder->log, c.fired);
        EXPECT_EQ(well->actions, c.actions);
        EXPECT_EQ(headless->invalidations().size(), c.answer ? 3u : 2u);  // the press, the choice, the press's end
    }
}

TEST_F(ColorWells, ADisabledWellNeverOpensThePickerAndOneGoneMeanwhileTakesNoChoice) {
    well->Enabled = false;
    // A click on a disabled well reports that it was not handled, and no dialog is recorded.
    EXPECT_FALSE(click(*well, 5, 5));
    EXPECT_TRUE(dialogs().shown().empty());

    well->Enabled = true;
    recorder->bind(*well, kActn, "actn");
    // Detaching the well while the picker is open makes it ignore the answer: it stays red and
    // sends no actn.
    dialogs().whileOpen = [&] { well->Detach(); };
    dialogs().answerColor(Color(0x336699));
    EXPECT_TRUE(click(*well, 5, 5));
    EXPECT_EQ(well->colorValue(), Color(0xFF0000));
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(ColorWells, PressedTheBodyIsDarkerAndTheSwatchAveragedWithGrey) {
    const std::vector<std::string> idle = {
        "FillRoundRect(0, 0, 52, 24, 6, 6) #FFFFFF pen 1",
        "DrawRoundRect(0, 0, 52, 24, 6, 6) #1675BD pen 1",
        "FillRect(5, 5, 42, 14) #FF0000 pen 1",
    };
    EXPECT_EQ(paint(), idle);
    // In the pressed state the body fill goes from #FFFFFF to #CCCCCC and the swatch from #FF0000
    // to #B63636. The outline keeps its colour.
    ASSERT_TRUE(well->DoMouseDown(5, 5));
    EXPECT_EQ(paint(), (std::vector<std::string>{
                           "FillRoundRect(0, 0, 52, 24, 6, 6) #CCCCCC pen 1",
                           "DrawRoundRect(0, 0, 52, 24, 6, 6) #1675BD pen 1",
                           "FillRect(5, 5, 42, 14) #B63636 pen 1",
                       }));
    bool cancelled = false;
    // Dragging to x = 80, outside the 52-wide frame, drops the pressed look, and the next paint
    // matches the idle lines again.
    well->DoMouseDrag(80, 5, cancelled);
    EXPECT_EQ(paint(), idle);
}

TEST_F(ColorWells, SettingColorByNameRepaintsAndAssigningDoesNot) {
    headless->clearInvalidations();
    // Setting the colour directly asks for no repaint. Setting "color" through DoPropertySet does.
    well->setColorValue(Color(0x00FF00));
    EXPECT_TRUE(headless->invalidations().empty());
    auto values = platform::make<platform::Dictionary>();
    values->set("color", int64_t(0x0000FF));
    EXPECT_TRUE(well->DoPropertySet(values));
    EXPECT_EQ(well->colorValue(), Color(0x0000FF));
    EXPECT_FALSE(headless->invalidations().empty());
    auto answers = platform::make<platform::Dictionary>();
    EXPECT_TRUE(well->DoPropertyGet(platform::VariantArray{"color"}, answers));
    EXPECT_EQ(answers->at("color"), platform::Variant(int64_t(0x0000FF)));
    // A check that also names "value" fails, so "value" is not accepted as a property.
    EXPECT_FALSE(well->DoPropertyCheck(platform::VariantArray{"color", "value"}));
}
