/*
 * Tests for the up/down stepper control. A fixture places a 14 x 22 stepper at (10, 10) in the
 * test window, attaches it, and counts every 'actn' it fires. Each test drives a press through
 * DoMouseDown, DoMouseDrag and DoMouseUp, and advances the desktop clock between drags so the
 * repeat timing can be checked. The tests then compare the value against minimum and maximum, the
 * pressedStatus field, the count of fired actions and the recorded drawing calls of one paint.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/ui/WindowInput.h"
#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/controls/VL2UpDownView.h"

using namespace controlstest;

namespace {

// The cases at the 64-bit ends expect the value to stay where it is when stepping outward, rather
// than wrap round.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// Points on the arrows of a 14 x 22 stepper (the middle row is 11).
constexpr int64_t kUpY = 5;
// Lies in the lower half, below the middle row, while kUpY lies in the upper half.
constexpr int64_t kDownY = 16;

// A stepper 14 x 22 at (10, 10) in the window, its 'actn' counted.
class Steppers : public ButtonControlsTest {
protected:
    // The frame is in window coordinates. The mouse calls in the tests pass points relative to the
    // stepper, so x 7 is the middle of its 14-wide frame.
    Steppers() {
        stepper->setFrame(Rect(10, 10, 14, 22));
        stepper->Attach(window);
        // The lambda captures the fixture, and each test or case resets steps to 0 before it
        // counts.
        stepper->addTarget([this] { ++steps; }, kActn);
    }

    // Holds the press for ms, the window reporting a drag at the press point every 30 ms, then releases there.
    void hold(int64_t y, int64_t ms) {
        // A failing ASSERT here returns only from hold, not from the test, so the drags and
        // release are skipped and the later expectations still run.
        ASSERT_TRUE(stepper->DoMouseDown(7, y));
        // The clock is advanced before each drag, so each drag sees the elapsed time t. For ms 400
        // that gives drags at 30, 60, ... 390 (13 drags), and for 600 drags at 30 through 600 (20
        // drags).
        for (int64_t t = platform::WindowInput::kDragRepeatMs; t <= ms; t += platform::WindowInput::kDragRepeatMs) {
            desktop.advance(platform::WindowInput::kDragRepeatMs);
            // The out-parameter is not inspected, and a fresh false is passed for every drag.
            bool cancelled = false;
            stepper->DoMouseDrag(7, y, cancelled);
        }
        stepper->DoMouseUp(7, y);
    }

    // A fresh stepper starts at value 0 with minimum and maximum 0, which the "defaults" cases
    // rely on.
    std::shared_ptr<VL2UpDownView> stepper = platform::make<VL2UpDownView>();
    int steps = 0;
};

}  // namespace

// The intrinsic size matches the frame the fixture gives the stepper.
TEST_F(Steppers, IsFourteenByTwentyTwoForALineOfSixteen) {
    EXPECT_EQ(stepper->IntrinsicSize().Width, 14);
    EXPECT_EQ(stepper->IntrinsicSize().Height, 22);
}

// Each case sets the value and the limits directly, clicks one arrow, and expects exactly one
// 'actn', even when the value cannot move.
TEST_F(Steppers, AClickStepsWithinTheBoundsAndTheLimitsAndAlwaysFiresActn) {
    struct Case {
        const char* name;
        int64_t value, minimum, maximum;
        int64_t y;
        int64_t after;
    };
    // Worked cases: value 400 in 1..360 pressed up ends at 360, not 361, and value -5 in 1..360
    // pressed down ends at 1, not -6. In both the out-of-range value is pulled to the nearer
    // limit.
    const Case cases[] = {
        {"the defaults, up", 0, 0, 0, kUpY, 0},
        {"the defaults, down", 0, 0, 0, kDownY, 0},
        {"at the maximum 360", 360, 1, 360, kUpY, 360},
        {"up from 1", 1, 1, 360, kUpY, 2},
        {"above the maximum drops to it", 400, 1, 360, kUpY, 360},
        {"below the minimum rises to it", -5, 1, 360, kDownY, 1},
        {"at the 64-bit top", kMax, 0, kMax, kUpY, kMax},
        {"at the 64-bit bottom", kMin, kMin, 0, kDownY, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset so that each case counts only its own click.
        steps = 0;
        stepper->value = c.value;
        stepper->minimum = c.minimum;
        stepper->maximum = c.maximum;
        // click must report the press as taken for every case, including those where the value
        // stays put.
        EXPECT_TRUE(click(*stepper, 7, c.y));
        EXPECT_EQ(stepper->value, c.after);
        EXPECT_EQ(steps, 1);
    }
}

TEST_F(Steppers, APressOffTheArrowsIsTakenAndStepsNothing) {
    stepper->maximum = 10;
    // x 0 and x 14 are the left edge and the column just past the 14-wide view, y 11 is the middle
    // row, and y 0 and y 22 are the top row and the row just past the bottom. Each click is still
    // taken, but no arrow is marked pressed.
    for (auto [x, y] : {std::pair<int64_t, int64_t>{0, kUpY}, {14, kUpY}, {7, 11}, {7, 0}, {7, 22}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_TRUE(click(*stepper, x, y));
        EXPECT_EQ(stepper->pressedStatus, VL2UpDownView::NotPressed);
    }
    // Checked once after all five points, so no point fired an action.
    EXPECT_EQ(steps, 0);
}

// At 400 ms no drag reaches half a second, so only the release steps: 1. At 600 ms the four late
// drags step and the release adds the fifth.
TEST_F(Steppers, AHeldArrowStepsOnTheDragsAfterHalfASecondAndAtTheRelease) {
    struct Case {
        int64_t ms;
        int steps;
    };
    // Drags come at 30, 60, ... ms; those at 510, 540, 570 and 600 are half a second after the press.
    for (const Case& c : {Case{400, 1}, Case{600, 5}}) {
        SCOPED_TRACE(c.ms);
        steps = 0;
        // Reset because the previous case left the value at its step count.
        stepper->value = 0;
        stepper->maximum = 360;
        hold(kUpY, c.ms);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(stepper->value, c.steps);
    }
}

// x 30 lies outside the 14-wide stepper, so the drag drops the press and the release there finds
// nothing to step.
TEST_F(Steppers, DraggingOffTheArrowsClearsThePressAndTheReleaseDoesNotStep) {
    stepper->maximum = 10;
    ASSERT_TRUE(stepper->DoMouseDown(7, kDownY));
    EXPECT_EQ(stepper->pressedStatus, VL2UpDownView::DownPressed);
    bool cancelled = false;
    stepper->DoMouseDrag(30, kDownY, cancelled);
    EXPECT_EQ(stepper->pressedStatus, VL2UpDownView::NotPressed);
    stepper->DoMouseUp(30, kDownY);
    EXPECT_EQ(steps, 0);
}

// The throwing handler is added after the fixture's counting one. The value is expected to be 1,
// so the step is applied before the exception leaves DoMouseUp, and the press is cleared anyway.
TEST_F(Steppers, ThePressEndsWhenAHandlerThrowsAndWhenDisabledOrDetachedMidPress) {
    stepper->maximum = 10;
    stepper->addTarget([] { throw platform::RuntimeException("handler failed"); }, kActn);
    ASSERT_TRUE(stepper->DoMouseDown(7, kUpY));
    EXPECT_THROW(stepper->DoMouseUp(7, kUpY), platform::RuntimeException);
    EXPECT_EQ(stepper->pressedStatus, VL2UpDownView::NotPressed);
    EXPECT_EQ(stepper->value, 1);

    ASSERT_TRUE(stepper->DoMouseDown(7, kUpY));
    // Disabling between press and release ends the press without a step, so the value stays at 1.
    stepper->Enabled = false;
    stepper->DoMouseUp(7, kUpY);  // no step
    EXPECT_EQ(stepper->pressedStatus, VL2UpDownView::NotPressed);
    EXPECT_EQ(stepper->value, 1);

    stepper->Enabled = true;
    ASSERT_TRUE(stepper->DoMouseDown(7, kDownY));
    // Detaching mid-press also clears pressedStatus.
    stepper->Detach();
    EXPECT_EQ(stepper->pressedStatus, VL2UpDownView::NotPressed);
}

// Expected order: the whole stepper filled and outlined, the pressed upper half (0, 0, 14, 11)
// filled, then the lower arrow at y 15 on the background colour and the upper arrow at y 4 on the
// primary.
TEST_F(Steppers, ThePressedArrowsHalfIsFilledAndItsArrowDrawnInTheTextColourForThePrimary) {
    ASSERT_TRUE(stepper->DoMouseDown(7, kUpY));
    auto g = themetest::RecordingGraphics::create(14, 22);
    stepper->DoPaint(*g, Rect(0, 0, 14, 22));
    // Both arrow colours come from the theme's text colour for the colour each arrow sits on, so
    // the expectation follows whatever the theme chooses.
    const std::string onPrimary = themetest::hex(theme->StandardTextColor(platform::Color(kPrimary)));
    const std::string onBackground = themetest::hex(theme->StandardTextColor(platform::Color(kBackground)));
    EXPECT_EQ(g->lines(), (std::vector<std::string>{
                              "FillRoundRect(0, 0, 14, 22, 7, 7) #FFFFFF pen 1",
                              "DrawRoundRect(0, 0, 14, 22, 7, 7) #1675BD pen 1",
                              "FillRoundRect(0, 0, 14, 11, 7, 7) #1675BD pen 1",
                              "FillArrow(4, 15, 6, 3, 0) " + onBackground + " pen 1",
                              "FillArrow(4, 4, 6, 3, 1) " + onPrimary + " pen 1",
                          }));
}
