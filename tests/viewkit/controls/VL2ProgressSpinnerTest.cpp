/*
 * Tests for VL2ProgressSpinner, run on a fake desktop clock. Each test makes a spinner, usually
 * attaches it to the fixture's box, and moves the clock forward one frame at a time while sampling
 * the shape's scale to see whether it pulses. `scales` takes one sample per frame period. `peaks`
 * counts how often those samples turn from rising to falling, so a frozen spinner gives zero and
 * each full pulse gives one. The fixture installs the main loop before any spinner exists and
 * suspends the shared animation timer when the test ends, so the next test starts with the timer
 * off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Dictionary.h"
#include "platform/MainLoop.h"
#include "tests/viewkit/controls/DisplayControlsTestSupport.h"
#include "viewkit/controls/VL2ProgressSpinner.h"
#include "viewkit/desktop/Vorlen2Animation.h"

using namespace controlstest;
using platform::Variant;

namespace {

class Spinner : public ControlTest {
protected:
    // The main loop is installed here, before any test body creates a spinner, so the spinner's
    // animation has a loop to run on from the moment it attaches.
    Spinner() { platform::MainLoop::install(); }
    ~Spinner() override {
        // The shared animation timer outlives this test's clock: leave it off.
        if (auto timer = Vorlen2Animation::SharedTimer()) timer->Suspend();
    }

    std::shared_ptr<VL2ProgressSpinner> attached(bool animating) {
        // AutoSize runs before attachTo, so the spinner already has its intrinsic frame at (0, 0)
        // when it joins the box, which the first test checks through FrameIs.
        auto spinner = VL2ProgressSpinner::Spinner(animating);
        spinner->AutoSize();
        return spinner->attachTo(box);
    }

    // The scales the spinner shows at each frame over the next ms milliseconds.
    std::vector<double> scales(VL2ProgressSpinner& spinner, int64_t ms) {
        std::vector<double> seen;
        // The number of samples is ms divided by the frame period, rounded up. Each sample is read
        // after the clock advances, so the scale at the moment of the call is never part of the
        // list.
        for (int64_t t = 0; t < ms; t += platform::FrameTimer::kFramePeriodMs) {
            desktop.advance(platform::FrameTimer::kFramePeriodMs);
            seen.push_back(spinner.Shape->scale);
        }
        return seen;
    }

    // How often the scale turns from growing to shrinking.
    static int peaks(const std::vector<double>& seen) {
        int count = 0;
        for (size_t i = 1; i + 1 < seen.size(); ++i) {
            // A peak must be strictly above the sample before it and at least equal to the one
            // after. For {0.3, 0.8, 1.0, 1.0, 0.7}, index 2 counts but index 3 does not, so a flat
            // top counts only once. The first and last samples can never be peaks.
            if (seen[i] > seen[i - 1] && seen[i] >= seen[i + 1]) ++count;
        }
        return count;
    }
};

}  // namespace

TEST_F(Spinner, AnAnimatingSpinnerPulsesBetween30And100PercentOnceAttached) {
    auto spinner = attached(/*animating=*/true);
    // The expected side is the control font's height plus its margin. The frame is compared with
    // the truncated side, so a fractional side is cut down to whole units.
    const double side = theme->ControlFont->Height + theme->ControlFont->Margin;
    EXPECT_EQ(spinner->IntrinsicSize().Width, side);
    EXPECT_TRUE(FrameIs(*spinner, 0, 0, std::trunc(side), std::trunc(side)));
    // Right after attaching, and before the clock has moved, the pulse sits at its low end.
    EXPECT_EQ(spinner->Shape->scale, 0.3);
    EXPECT_EQ(spinner->Shape->fillColor, theme->PrimaryColor);

    // 1300 ms is more than two 0.6-second pulses, which is why at least two peaks are required
    // below.
    const std::vector<double> seen = scales(*spinner, 1300);
    // The NEAR checks require that the sampled extremes actually reach both ends of the range. The
    // GE and LE checks with 1e-9 require that the scale never goes past either end.
    EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), 1.0, 0.02);
    EXPECT_NEAR(*std::min_element(seen.begin(), seen.end()), 0.3, 0.02);
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 0.3 - 1e-9);
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 1.0 + 1e-9);
    EXPECT_GE(peaks(seen), 2);  // one pulse every 0.6 s, without end
}

TEST_F(Spinner, AStillSpinnerDrawsNothingUntilStartedAndStopsAtOnce) {
    auto spinner = attached(/*animating=*/false);
    // A spinner that is not animating records no drawing calls at all.
    EXPECT_TRUE(paint(*spinner)->calls.empty());
    const std::vector<double> still = scales(*spinner, 300);
    // If the minimum equals the maximum, the scale never changed over the 300 ms.
    EXPECT_EQ(*std::min_element(still.begin(), still.end()), *std::max_element(still.begin(), still.end()));

    spinner->StartAnimating();
    EXPECT_EQ(paint(*spinner)->lines(), std::vector<std::string>{"DrawObject(0, 0) #000000 pen 1"});
    EXPECT_GE(peaks(scales(*spinner, 700)), 1);

    // This call discards the repaints gathered so far, so the check after StopAnimating sees only
    // the repaints that stopping requested.
    repaints();
    spinner->StopAnimating();
    // StopAnimating clears Enabled. Detach in the next test does not.
    EXPECT_FALSE(spinner->Enabled);
    EXPECT_FALSE(repaints().empty());
    const double stopped = spinner->Shape->scale;
    const std::vector<double> after = scales(*spinner, 300);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [&](double s) { return s == stopped; }));
    EXPECT_TRUE(paint(*spinner)->calls.empty());
}

TEST_F(Spinner, DetachingStopsThePulseAndAttachingAgainRestartsIt) {
    auto spinner = attached(/*animating=*/true);
    scales(*spinner, 200);
    spinner->Detach();
    // Detaching leaves Enabled set, but the scale still freezes at whatever value it had.
    EXPECT_TRUE(spinner->Enabled);
    const double detached = spinner->Shape->scale;
    const std::vector<double> after = scales(*spinner, 300);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [&](double s) { return s == detached; }));

    spinner->attachTo(box);
    // Attaching again starts the pulse over from its low end instead of resuming from the frozen
    // value.
    EXPECT_EQ(spinner->Shape->scale, 0.3);
    EXPECT_GE(peaks(scales(*spinner, 700)), 1);
}

TEST_F(Spinner, TheOvalIsCentredInsetByItsBorderAndDrawnWithRealCairo) {
    auto spinner = VL2ProgressSpinner::Spinner(/*animating=*/true);
    // The spinner is not attached here. For a 30 x 30 view the shape is 28 x 28, one unit in from
    // each edge, and its x and y give the centre (15, 15), not the corner.
    spinner->Resize(30, 30, /*refresh=*/false);
    EXPECT_EQ(spinner->Shape->width, 28);
    EXPECT_EQ(spinner->Shape->height, 28);
    EXPECT_EQ(spinner->Shape->x, 15);
    EXPECT_EQ(spinner->Shape->y, 15);

    spinner->Shape->scale = 1.0;
    auto g = paint(*spinner);
    EXPECT_EQ(g->picture->pixel(15, 15).value(), 0x1675BDu);
    // At scale 1.0 the oval's radius is 14, so the pixel at x = 4, which is 11 from the centre,
    // lies inside it.
    EXPECT_EQ(g->picture->pixel(4, 15).value(), 0x1675BDu);
    spinner->Shape->scale = 0.3;
    g = paint(*spinner);
    EXPECT_EQ(g->picture->pixel(15, 15).value(), 0x1675BDu);
    // At scale 0.3 the radius is 14 × 0.3 = 4.2, so the same pixel lies outside the oval.
    EXPECT_EQ(g->picture->pixel(4, 15).alpha(), 255);  // outside the small oval: nothing
}

TEST_F(Spinner, AnswersProgressAnimationToGetAndSetOnly) {
    auto spinner = attached(/*animating=*/false);
    repaints();
    auto values = platform::Dictionary::create();
    values->set(Variant("progressAnimation"), Variant(0.5));
    values->set(Variant("other"), Variant(1));
    // One recognised key is enough for a true result even though "other" is present. Each accepted
    // set causes exactly one repaint.
    EXPECT_TRUE(spinner->DoPropertySet(values));
    EXPECT_EQ(spinner->Shape->scale, 0.5);
    EXPECT_EQ(repaints().size(), 1u);
    values = platform::Dictionary::create();
    values->set(Variant("other"), Variant(1));
    EXPECT_FALSE(spinner->DoPropertySet(values));

    auto answers = platform::Dictionary::create();
    // Get also returns true when only some of the names are known, filling in the answer for
    // "progressAnimation".
    EXPECT_TRUE(spinner->DoPropertyGet({Variant("other"), Variant("progressAnimation")}, answers));
    EXPECT_EQ(answers->at(Variant("progressAnimation")).toDouble(), 0.5);
    EXPECT_FALSE(spinner->DoPropertyGet({Variant("other")}, platform::Dictionary::create()));
    // The property check does not report progressAnimation, even though get and set both accept
    // it.
    EXPECT_FALSE(spinner->DoPropertyCheck({Variant("progressAnimation")}));
}
