/*
 * Checks the progress bar. Every paint draws a white rounded track and its outline, then fills a
 * share of the width in ValueColor. When AllowOverMax is set and the value passes Maximum, the
 * excess appears as a second part in OverColor. The bar takes its colours from the theme when
 * created, sets named properties together with one repaint, and archives six values after the
 * common view keys. The bar() helper makes a 200 x 10 view with a marker EmptyColor that must
 * never show up in painted calls.
 */
#include <gtest/gtest.h>

#include "platform/Dictionary.h"
#include "tests/viewkit/controls/DisplayControlsTestSupport.h"
#include "viewkit/controls/VL2ProgressBarView.h"

using namespace controlstest;
using platform::Variant;

namespace {

class ProgressBar : public ControlTest {
protected:
    std::shared_ptr<VL2ProgressBarView> bar() {
        auto view = platform::make<VL2ProgressBarView>();
        view->setFrame(Rect(0, 0, 200, 10));
        // The same marker is read back through "empty_color" and through the archive.
        view->EmptyColor = Color(0xABCDEF);  // never painted
        return view;
    }
};

// The theme's primary colour, and at half brightness.
const char* const kTrack[] = {"FillRoundRect(0, 0, 200, 10, 10, 10) #FFFFFF pen 1",
                              "DrawRoundRect(0, 0, 200, 10, 10, 10) #1675BD pen 1"};

}  // namespace

TEST_F(ProgressBar, TakesItsColoursFromTheThemeWhenCreated) {
    auto view = platform::make<VL2ProgressBarView>();
    EXPECT_EQ(view->ValueColor, Color(0x1675BD));
    EXPECT_EQ(view->OverColor, Color(0x0B3A5E));
    EXPECT_EQ(view->EmptyColor, Color(0x313131));
    // Maximum starts at 100 as well.
    EXPECT_EQ(view->Maximum, 100);
}

TEST_F(ProgressBar, FillsItsShareAndShowsTheExcessInTheOverColour) {
    struct Case {
        const char* name;
        int64_t value, maximum;
        bool overMax;
        std::vector<std::string> fill;  // after the track and its outline
    } cases[] = {
        {"37 of 100", 37, 100, false, {"FillRoundRect(0, 0, 74, 10, 10, 10) #1675BD pen 1"}},
        {"empty", 0, 100, false, {}},
        {"negative", -5, 100, false, {}},
        {"over the maximum: full", 150, 100, false, {"FillRoundRect(0, 0, 200, 10, 10, 10) #1675BD pen 1"}},
        {"over the maximum, allowed",
         150,
         100,
         true,
         {"FillRoundRectangle(0, 0, 133, 10, 5, 0, 5, 0) #1675BD pen 1",
          "FillRoundRectangle(133, 0, 67, 10, 0, 5, 0, 5) #0B3A5E pen 1"}},
        {"at the maximum, allowed", 100, 100, true, {"FillRoundRect(0, 0, 200, 10, 10, 10) #1675BD pen 1"}},
        {"below the maximum, allowed: one part", 40, 100, true, {"FillRoundRect(0, 0, 80, 10, 10, 10) #1675BD pen 1"}},
        {"a maximum of 0", 5, 0, false, {}},
        {"a negative maximum", 5, -10, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = bar();
        view->Value = c.value;
        view->Maximum = c.maximum;
        view->AllowOverMax = c.overMax;
        std::vector<std::string> expected(std::begin(kTrack), std::end(kTrack));
        expected.insert(expected.end(), c.fill.begin(), c.fill.end());
        EXPECT_EQ(paint(*view)->lines(), expected);
    }
}

TEST_F(ProgressBar, PaintsTheValueAndTheExcessWithRealCairo) {
    auto view = bar();
    view->Value = 37;
    auto g = paint(*view);
    // The fill for 37 ends at 74, so x 70 is in ValueColor and x 80 is still the white track.
    EXPECT_EQ(g->picture->pixel(70, 5).value(), 0x1675BDu);
    EXPECT_EQ(g->picture->pixel(80, 5).value(), 0xFFFFFFu);

    view->Value = 150;
    view->AllowOverMax = true;
    g = paint(*view);
    // The split falls at 133: x 130 is before it, and x 136 and x 196 are in the excess.
    EXPECT_EQ(g->picture->pixel(130, 5).value(), 0x1675BDu);
    EXPECT_EQ(g->picture->pixel(136, 5).value(), 0x0B3A5Eu);
    EXPECT_EQ(g->picture->pixel(196, 5).value(), 0x0B3A5Eu);
}

TEST_F(ProgressBar, NamedPropertiesSetTogetherAndRepaintOnce) {
    auto view = bar();
    view->Attach(box);
    repaints();
    // Assigning Value directly does not repaint.
    view->Value = 60;
    EXPECT_TRUE(repaints().empty());  // a plain field

    auto values = platform::Dictionary::create();
    values->set(Variant("int"), Variant(40));
    values->set(Variant("max"), Variant(80));
    // "int" and "max" are applied together and cost a single repaint.
    EXPECT_TRUE(view->DoPropertySet(values));
    EXPECT_EQ(view->Value, 40);
    EXPECT_EQ(view->Maximum, 80);
    EXPECT_EQ(repaints().size(), 1u);

    values = platform::Dictionary::create();
    values->set(Variant("int"), Variant(10));
    values->set(Variant("bogus"), Variant(1));
    values->set(Variant("over_color"), Variant(int64_t(0x00FF00)));
    // The unknown "bogus" key makes the result false, but "int" and "over_color" are still
    // applied, with one repaint.
    EXPECT_FALSE(view->DoPropertySet(values));
    EXPECT_EQ(view->Value, 10);
    EXPECT_EQ(view->OverColor, Color(0x00FF00));
    EXPECT_EQ(repaints().size(), 1u);

    EXPECT_TRUE(view->DoPropertyCheck({Variant("int"), Variant(7), Variant("value_color")}));  // 7 passed over
    EXPECT_FALSE(view->DoPropertyCheck({Variant("int"), Variant("value")}));
    auto answers = platform::Dictionary::create();
    // "left" is answered along with the bar's own names.
    EXPECT_TRUE(view->DoPropertyGet({Variant("over_max"), Variant("empty_color"), Variant("left")}, answers));
    EXPECT_EQ(answers->at(Variant("over_max")).toBool(), false);
    EXPECT_EQ(answers->at(Variant("empty_color")).toInt64(), 0xABCDEF);
    answers = platform::Dictionary::create();
    // Reading stops at the unknown name, so "int" is answered and "max", which comes after it, is
    // not.
    EXPECT_FALSE(view->DoPropertyGet({Variant("int"), Variant("nope"), Variant("max")}, answers));
    EXPECT_TRUE(answers->contains(Variant("int")));
    EXPECT_FALSE(answers->contains(Variant("max")));
}

TEST_F(ProgressBar, ArchivesItsSixValuesAfterTheViewKeys) {
    auto view = bar();
    view->Value = 12;
    view->AllowOverMax = true;
    viewstest::RecordingArchive archive;
    view->encodeWithCoder(archive);
    std::vector<std::string> keys = viewstest::kViewArchiveKeys;
    for (const char* key : {"allowovermax", "emptycolor", "maximum", "overcolor", "value", "valuecolor"})
        keys.push_back(key);
    EXPECT_EQ(archive.keys, keys);
    auto copy = platform::make<VL2ProgressBarView>();
    copy->initWithCoder(archive);
    EXPECT_EQ(copy->Value, 12);
    EXPECT_TRUE(copy->AllowOverMax);
    EXPECT_EQ(copy->EmptyColor, Color(0xABCDEF));
}
