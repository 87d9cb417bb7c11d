/*
 * Tests a scroll bar view on a headless desktop. The fixture's bar() builds each bar from a
 * BarSetup and registers an Announcements view as the target of the bar's action, so every value
 * the bar announces is collected in one place. Cases then find the tagged hot spots (track, thumb,
 * arrows) by their tag text and compare the rectangles within 0.01. They also drive presses,
 * clicks, drags and the wheel, and step the headless microsecond clock to check held repeats. The
 * last cases paint the bar through the default theme and round-trip it through a recording
 * archive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/views/VL2ScrollbarView.h"

using namespace viewstest;

namespace {

// Shorthands for the two orientations, used both in setups and in comparisons with Orientation.
constexpr int64_t kVertical = VL2ScrollbarPart::Vertical;
constexpr int64_t kHorizontal = VL2ScrollbarPart::Horizontal;

// Keeps the values the bar announces with 'actn' (read from the message's 'valu').
class Announcements : public VL2View {
public:
    // Every announced value in arrival order. The fixture has a single instance that hears every
    // bar made in a test, so cases clear it between runs.
    std::vector<int64_t> values;

protected:
    // Reads each action message's value parameter as an integer and marks the message handled. The
    // sender argument is ignored, so announcements from different bars are not told apart.
    void Event_HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) override {
        values.push_back(message->params->at(platform::Variant(VL2ButtonView::ValueKey)).toInt64());
        message->result = Vorlen2Engine::VL2MessageResult::Handled;
    }
};

// What a bar is made of in a case.
struct BarSetup {
    // The defaults give a vertical 16 × 216 bar without arrows, over 0 to 100, with a page of 20,
    // at value 0. Cases list the fields in this order or use designated initialisers.
    int64_t orientation = kVertical;
    int width = 16;
    int height = 216;
    bool buttons = false;
    int64_t minimum = 0;
    int64_t maximum = 100;
    int64_t page = 20;
    int64_t value = 0;
};

// Bars on a headless desktop, on its settable microsecond clock, announcing to `heard`.
class Scrollbars : public testing::Test {
protected:
    // The range setters run with rearrange false, and only setValue lays the spots out. setValue
    // comes last because it clamps to the range already stored. Setting it first would clamp
    // against the default maximum of 100, so a wanted value of 150 with maximum 200 would become
    // 100.
    std::shared_ptr<VL2ScrollbarView> bar(const BarSetup& s) {
        auto made = platform::make<VL2ScrollbarView>();
        made->Orientation = s.orientation;
        made->Resize(s.width, s.height, /*refresh=*/false);
        made->setUsingButtons(s.buttons);
        made->setMinimum(s.minimum, /*rearrange=*/false);
        made->setMaximum(s.maximum, /*rearrange=*/false);
        made->setPageStep(s.page, /*rearrange=*/false);
        made->setValue(s.value, /*rearrange=*/true);
        // Registers heard for the bar's action event. Announcements never looks at the last two
        // arguments.
        made->addTarget(heard, VL2ButtonView::ActionEvent, "bar", platform::fourCharCode("scrl"));
        return made;
    }
    // Looks a hot spot up by its tag text and copies its rectangle. The lookup is required to find
    // a spot.
    static Rect spot(VL2ScrollbarView& bar, const char* tag) {
        return *platform::require(bar.FindHotSpotWithTag(platform::Variant(tag)), "no such spot");
    }
    // Sets the headless clock to an absolute time. The repeat cases reset it to 0 at each press,
    // so step times count from the press.
    void at(int64_t microseconds) { desktop.headlessServices().setMicroseconds(microseconds); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<Announcements> heard = platform::make<Announcements>();
    // Passed to every DoMouseDrag call. No case sets it.
    bool cancelled = false;
};

std::vector<std::string> tags(const VL2ScrollbarView& bar) {
    std::vector<std::string> found;
    // Reads each hot spot's tag in list order. Every spot is expected to be a VL2TagRect.
    for (const auto& spot : bar.HotSpot) found.push_back(std::dynamic_pointer_cast<VL2TagRect>(spot)->Tag.toText());
    return found;
}

::testing::AssertionResult RectNear(const Rect& r, double left, double top, double width, double height) {
    // Tolerance for the three-decimal expectations: 92.667 against 92.6667 differs by only 0.0003.
    const double eps = 0.01;
    if (std::abs(r.Left - left) < eps && std::abs(r.Top - top) < eps && std::abs(r.Width - width) < eps &&
        std::abs(r.Height - height) < eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height
                                         << "), expected (" << left << ", " << top << ", " << width << ", " << height
                                         << ")";
}

}  // namespace

TEST_F(Scrollbars, ANewBarHasTheDefaultsAndItsSpotsInOrder) {
    auto made = platform::make<VL2ScrollbarView>();
    EXPECT_EQ(made->Minimum(), 0);
    EXPECT_EQ(made->Maximum(), 100);
    EXPECT_EQ(made->Value(), 0);
    EXPECT_EQ(made->LineStep(), 1);
    EXPECT_EQ(made->PageStep(), 20);
    EXPECT_FALSE(made->UsingButtons());
    EXPECT_TRUE(made->SelfRefresh);
    EXPECT_EQ(made->Orientation, kVertical);
    // Without arrows there are only the track and thumb spots. Turning arrows on inserts decrement
    // and increment between them, and the thumb stays last.
    EXPECT_EQ(tags(*made), (std::vector<std::string>{"track", "thumb"}));
    made->setUsingButtons(true);
    EXPECT_EQ(tags(*made), (std::vector<std::string>{"track", "decrement", "increment", "thumb"}));
}

TEST_F(Scrollbars, SpotsArePlacedFromSizeRangePageAndValue) {
    struct Case {
        const char* name;
        BarSetup setup;
        Rect track;
        Rect thumb;
    };
    // The expected thumbs fit length = track × page / (range + page), at least 16 but no longer
    // than the track. The top fits track start + (track − length) × (value − minimum) / range.
    // With arrows: 184 × 20 / 120 = 30.667 and 16 + 153.333 × 50 / 100 = 92.667. The tiny page
    // gives 200 / 1001 ≈ 0.2, raised to 16. Arrows on a 20-high bar leave 20 − 32 = −12.
    const Case cases[] = {
        {"vertical with buttons",
         {kVertical, 16, 216, true, 0, 100, 20, 50},
         {0, 16, 16, 184},
         {0, 92.667, 16, 30.667}},
        {"horizontal with buttons",
         {kHorizontal, 216, 16, true, 0, 100, 20, 50},
         {16, 0, 184, 16},
         {92.667, 0, 30.667, 16}},
        {"at the minimum", {kVertical, 16, 200, false, 0, 100, 20, 0}, {0, 0, 16, 200}, {0, 0, 16, 33.333}},
        {"at the maximum", {kVertical, 16, 200, false, 0, 100, 20, 100}, {0, 0, 16, 200}, {0, 166.667, 16, 33.333}},
        {"a tiny page: at least 16", {kVertical, 16, 200, false, 0, 1000, 1, 0}, {0, 0, 16, 200}, {0, 0, 16, 16}},
        {"a track shorter than 16", {kVertical, 16, 10, false, 0, 100, 20, 0}, {0, 0, 16, 10}, {0, 0, 16, 10}},
        {"buttons on a short bar: negative lengths",
         {kVertical, 16, 20, true, 0, 100, 20, 0},
         {0, 16, 16, -12},
         {0, 16, 16, -12}},
        // No division by zero: an empty range, or page and range adding up to nothing.
        {"an empty range", {kVertical, 16, 200, false, 50, 50, 20, 50}, {0, 0, 16, 200}, {0, 0, 16, 200}},
        {"nothing at all", {kVertical, 16, 200, false, 0, 0, 0, 0}, {0, 0, 16, 200}, {0, 0, 16, 200}},
    };
    for (const Case& c : cases) {
        auto made = bar(c.setup);
        const Rect track = c.track, thumb = c.thumb;
        EXPECT_TRUE(RectNear(spot(*made, "track"), track.Left, track.Top, track.Width, track.Height)) << c.name;
        EXPECT_TRUE(RectNear(spot(*made, "thumb"), thumb.Left, thumb.Top, thumb.Width, thumb.Height)) << c.name;
    }
    // Arrows take 16 pixels at each end of the long axis: decrement at 0 and increment at 216 − 16
    // = 200.
    auto buttons = bar({kVertical, 16, 216, true});
    EXPECT_TRUE(RectNear(spot(*buttons, "decrement"), 0, 0, 16, 16));
    EXPECT_TRUE(RectNear(spot(*buttons, "increment"), 0, 200, 16, 16));
}

TEST_F(Scrollbars, TheValueSetterClampsSilentlyAndTheRangeSettersStoreAsGiven) {
    struct Case {
        int64_t minimum;
        int64_t maximum;
        int64_t set;
        int64_t value;
    };
    // Values out of range clamp to the nearer end. With minimum 50 above maximum 10, setting 30
    // gives 50, the minimum.
    for (const Case& c : {Case{0, 100, 150, 100}, Case{0, 100, -5, 0}, Case{50, 10, 30, 50}}) {
        auto made = bar({.minimum = c.minimum, .maximum = c.maximum});
        made->setValue(c.set, /*rearrange=*/true);
        EXPECT_EQ(made->Value(), c.value) << c.set;
    }
    // Setting the value from code announces nothing, unlike the user's changes tested below.
    EXPECT_TRUE(heard->values.empty());

    auto made = bar({.value = 50});
    const Rect thumb = spot(*made, "thumb");
    // With rearrange false the value changes, but the thumb spot stays where value 50 put it.
    made->setValue(0, /*rearrange=*/false);
    EXPECT_TRUE(RectNear(spot(*made, "thumb"), thumb.Left, thumb.Top, thumb.Width, thumb.Height));
    made->setValue(50, /*rearrange=*/false);
    // Lowering the maximum below the value leaves the value at 50. Only setValue clamps.
    made->setMaximum(10, /*rearrange=*/true);
    EXPECT_EQ(made->Value(), 50);
}

TEST_F(Scrollbars, PressesClicksAndTheWheelAnnounceTheUsersChanges) {
    // 16 x 216 with buttons, range 0 to 100, page 20: the track runs from 16 to 200.
    struct Case {
        const char* name;
        int64_t orientation;
        int64_t value;
        char kind;  // 'd' press only, 'c' click (press and release), 'w' wheel
        int x;
        int y;
        std::vector<int64_t> heard;
        int64_t after;
    };
    // A press on the track moves a page toward the press: 50 + 20 = 70, 10 − 20 clamps to 0, and
    // 95 + 20 clamps to 100. Arrows step by the line step of 1 only on release, and a click at the
    // maximum still announces 100. For wheel cases, x and y are the deltas. A vertical bar takes
    // only dy and a horizontal bar only dx, times the line step. A wheel that cannot move
    // announces nothing.
    const Case cases[] = {
        {"track below the thumb", kVertical, 50, 'd', 8, 190, {70}, 70},
        {"track above the thumb", kVertical, 10, 'd', 8, 18, {0}, 0},
        {"track below, clamped at the maximum", kVertical, 95, 'd', 8, 196, {100}, 100},
        {"a press on an arrow alone", kVertical, 50, 'd', 8, 205, {}, 50},
        {"a click on the increment arrow", kVertical, 50, 'c', 8, 205, {51}, 51},
        {"a click on increment at the maximum", kVertical, 100, 'c', 8, 205, {100}, 100},
        {"a click on the decrement arrow", kVertical, 50, 'c', 8, 5, {49}, 49},
        {"a press on the thumb", kVertical, 50, 'd', 8, 100, {}, 50},
        {"wheel down 3", kVertical, 10, 'w', 0, 3, {13}, 13},
        {"wheel across a vertical bar", kVertical, 10, 'w', 3, 0, {}, 10},
        {"wheel past the end", kVertical, 100, 'w', 0, 2, {}, 100},
        {"wheel right on a horizontal bar", kHorizontal, 10, 'w', 4, 9, {14}, 14},
    };
    for (const Case& c : cases) {
        heard->values.clear();
        const bool vertical = c.orientation == kVertical;
        // Vertical bars are 16 × 216 and horizontal ones 216 × 16, both with arrows, so the track
        // spans 16 to 200 on the long axis.
        auto made = bar({c.orientation, vertical ? 16 : 216, vertical ? 216 : 16, true, 0, 100, 20, c.value});
        if (c.kind == 'w') {
            // The position arguments are 0, 0, and the case's x and y go in as the wheel deltas.
            // The bar answers true even when it cannot move.
            EXPECT_TRUE(made->DoMouseWheel(0, 0, c.x, c.y)) << c.name;
        } else {
            made->DoMouseDown(c.x, c.y);
            if (c.kind == 'c') made->DoMouseUp(c.x, c.y);
        }
        EXPECT_EQ(heard->values, c.heard) << c.name;
        EXPECT_EQ(made->Value(), c.after) << c.name;
    }
}

TEST_F(Scrollbars, ADraggedThumbGivesTheRoundedValueOfItsPlaceAndSnapsToIt) {
    // 16 x 200 without buttons, range 0 to 100, page 20: the thumb is 33.33 long, a unit 1.667 pixels.
    auto made = bar({kVertical, 16, 200});
    // The thumb starts at 0, so the grab point is 10 pixels into it, and each later thumb top is y
    // − 10.
    made->DoMouseDown(8, 10);  // 10 pixels below the thumb's top
    struct Step {
        int x;
        int y;
        std::vector<int64_t> heard;
        int64_t value;
    };
    // Each value is round((y − 10) / 1.667): 50 / 1.667 = 30, and 51 / 1.667 = 30.6 rounds to 31.
    // x has no effect on a vertical bar.
    const Step steps[] = {
        {8, 60, {30}, 30},
        {8, 60, {30}, 30},              // unchanged: nothing announced
        {500, 61, {30, 31}, 31},        // 51 / 1.667 = 30.6, anywhere across
        {8, 5000, {30, 31, 100}, 100},  // far beyond the end: clamped
    };
    for (const Step& s : steps) {
        made->DoMouseDrag(s.x, s.y, cancelled);
        EXPECT_EQ(heard->values, s.heard) << s.y;
        EXPECT_EQ(made->Value(), s.value) << s.y;
    }
    // After the clamped drag the thumb has snapped to the maximum's place: 200 − 33.333 = 166.667.
    EXPECT_TRUE(RectNear(spot(*made, "thumb"), 0, 166.667, 16, 33.333));
    made->DoMouseUp(8, 5000);

    // A thumb that fills its track has no value to give: a drag leaves Value.
    heard->values.clear();
    // On a 10-pixel track the thumb fills the whole track and has no travel, so there are no
    // pixels per unit to divide by.
    auto full = bar({kVertical, 16, 10, false, 0, 100, 20, 50});
    full->DoMouseDown(8, 2);
    full->DoMouseDrag(8, 9, cancelled);
    EXPECT_EQ(full->Value(), 50);
    EXPECT_TRUE(heard->values.empty());
}

TEST_F(Scrollbars, AHeldTrackOrArrowRepeatsFasterAndFaster) {
    struct Step {
        int64_t microseconds;
        int y;
        int64_t value;
    };
    struct Case {
        const char* name;
        BarSetup setup;
        int pressY;
        std::vector<Step> steps;
    };
    // In the first case, the press itself steps a page to 20. Each repeat then needs strictly more
    // than a gap that halves from 400 ms (400, 200, 100, 50), as the pairs one microsecond apart
    // show. In the second, the thumb at 80 spans 133.3 to 166.7 and covers the press at 150. It
    // stays stopped after the pointer moves to 10. In the third, the arrow press steps nothing,
    // leaving the arrow holds the value, and coming back steps to 51 at once.
    const Case cases[] = {
        {"the track, far from the thumb: after 400, 600, 700 and 750 ms",
         {kVertical, 16, 1000, false, 0, 10000, 20, 0},
         900,
         {{400'000, 900, 20},
          {400'001, 900, 40},
          {600'001, 900, 40},
          {600'002, 900, 60},
          {700'002, 900, 60},
          {700'003, 900, 80},
          {750'003, 900, 80},
          {750'004, 900, 100},
          {775'005, 900, 120}}},
        {"the track stops for good once the thumb covers the pointer",
         {kVertical, 16, 200, false, 0, 100, 20, 0},
         150,
         {{401'000, 150, 40}, {602'000, 150, 60}, {703'000, 150, 80}, {754'000, 150, 80}, {780'000, 10, 80}}},
        {"an arrow pauses while the pointer is off it and resumes at once",
         {kVertical, 16, 216, true, 0, 100, 20, 50},
         205,
         {{500'000, 100, 50}, {600'000, 205, 51}, {700'000, 205, 51}, {801'000, 205, 52}}},
    };
    for (const Case& c : cases) {
        auto made = bar(c.setup);
        at(0);
        made->DoMouseDown(8, c.pressY);
        for (const Step& s : c.steps) {
            at(s.microseconds);
            made->DoMouseDrag(8, s.y, cancelled);
            EXPECT_EQ(made->Value(), s.value) << c.name << " at " << s.microseconds;
        }
        // Releasing ends the hold before the next case's bar is made.
        made->DoMouseUp(8, 100);
    }
}

TEST_F(Scrollbars, TheThemeDrawsTheThumbWhereTheValuePutsIt) {
    auto application = platform::make<VL2Application>();
    application->Theme = platform::make<VL2DefaultTheme>();
    auto window = platform::make<VL2HostWindow>();
    auto headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
    headless->setBounds({0, 0, 100, 300});
    auto made = bar({kVertical, 16, 216, true, 0, 100, 20, 0});
    made->Move(10, 10, /*refresh=*/false);
    // Attaching to the headless window lets paint() render the bar at its (10, 10) offset.
    made->Attach(window);
    // Thumb centres at value 0 and 100: 16 + 15 and 200 - 15, in the bar; the bar's column 8.
    auto colourAt = [&](int y) {
        headless->paint();
        return headless->pixel(18, 10 + y) & 0xFFFFFF;
    };
    // At value 0 the 30.667-long thumb spans 16 to 46.7, so y 31 is on it and y 185 lies on bare
    // track.
    const uint32_t thumbAtTop = colourAt(31);
    const uint32_t trackAtBottom = colourAt(185);
    EXPECT_NE(thumbAtTop, trackAtBottom);
    made->setValue(100, /*rearrange=*/true);
    // At value 100 the thumb spans 169.3 to 200, so the two colours swap places.
    EXPECT_EQ(colourAt(185), thumbAtTop);
    EXPECT_EQ(colourAt(31), trackAtBottom);
    // Sets the engine's application object to null once the drawing is checked.
    Vorlen2Engine::VL2SetApplicationObject(nullptr);
}

TEST_F(Scrollbars, TheArchiveHoldsTheSevenKeysAfterTheButtonBase) {
    auto made = bar({kHorizontal, 200, 16, true, 5, 60, 12, 30});
    made->setLineStep(3, /*rearrange=*/false);
    RecordingArchive archive;
    made->encodeWithCoder(archive);
    // The bar's keys follow the base view keys in alphabetical order, with orientation and the
    // range fields among them.
    std::vector<std::string> expected = kViewArchiveKeys;
    expected.insert(expected.end(), {"autoannounce", "autorefresh", "hotspot", "mlinestep", "mmaximum", "mminimum",
                                     "mpagestep", "mvalue", "orientation", "selfrefresh"});
    EXPECT_EQ(archive.keys, expected);
    // A fresh instance is made from the class name and decoded from the same recording. The
    // expected values are the ones set above, including the line step of 3.
    auto copy = std::dynamic_pointer_cast<VL2ScrollbarView>(madeByRegistry("VL2ScrollbarView"));
    ASSERT_NE(copy, nullptr);
    copy->initWithCoder(archive);
    EXPECT_EQ(copy->Orientation, kHorizontal);
    EXPECT_EQ(
        std::vector<int64_t>({copy->LineStep(), copy->Minimum(), copy->Maximum(), copy->PageStep(), copy->Value()}),
        std::vector<int64_t>({3, 5, 60, 12, 30}));
}
