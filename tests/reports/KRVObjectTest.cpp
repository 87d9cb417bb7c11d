/*
 * Checks the base pieces of the reports: how a KRVObject's effective size comes from its request
 * and bounds, how attributes are looked up or inherited from another object, KRVRuler's per-axis
 * inch and pixel conversion, the base Render outline, and how KRVStyle carries colours in a
 * Variant.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "reports/KRVObject.h"
#include "tests/reports/ReportsTestSupport.h"

using platform::Color;
using platform::Variant;
using reportstest::Canvas;

namespace {

// The request is capped by the maximum and then raised to the minimum. A maximum of 0 caps
// everything to 0, as in {5, 0, 0} giving 0, and in {5, 4, 6} the minimum of 6 overrides the cap
// of 4.
TEST(KRVObject, EffectiveSizeIsTheRequestCappedByTheMaximumAndRaisedToTheMinimum) {
    struct Case {
        double size, maximum, minimum, effective;
    };
    const Case cases[] = {
        {0, 0, 0, 0},                // a new object
        {5, 0, 0, 0},                // the size alone, without a maximum
        {5, 4, 0, 4}, {5, 4, 6, 6},  // a minimum above the maximum wins
        {3, 4, 1, 3},
    };
    for (const Case& c : cases) {
        auto object = platform::make<KRVObject>();
        object->Width = object->Height = c.size;
        object->MaxWidth = object->MaxHeight = c.maximum;
        object->MinWidth = object->MinHeight = c.minimum;
        EXPECT_EQ(object->getWidth(), c.effective) << c.size << " " << c.maximum << " " << c.minimum;
        EXPECT_EQ(object->getHeight(), c.effective) << c.size << " " << c.maximum << " " << c.minimum;
    }

    // SetWidth also sets MinWidth and SetHeight also sets MaxHeight, which keeps the effective
    // size at the requested value.
    auto fixed = platform::make<KRVObject>();
    fixed->SetWidth(7.0);
    fixed->SetHeight(0.25);
    EXPECT_EQ(fixed->getWidth(), 7.0);
    EXPECT_EQ(fixed->getHeight(), 0.25);
    EXPECT_EQ(fixed->MinWidth, 7.0);
    EXPECT_EQ(fixed->MaxHeight, 0.25);
}

// The default comes back only when the key is missing; with no default a missing key answers nil.
TEST(KRVObject, FindAttributeAnswersTheOwnValueOrTheDefault) {
    auto object = platform::make<KRVObject>();
    EXPECT_TRUE(object->properties->empty());
    EXPECT_EQ(object->FindAttribute("text-align", "left"), Variant("left"));
    EXPECT_TRUE(object->FindAttribute("text-align").isNil());
    object->properties->set(Variant("text-align"), "right");
    EXPECT_EQ(object->FindAttribute("text-align", "left"), Variant("right"));
}

// The source's values override the target's for the same key (12 becomes 10), while keys only the
// target has, such as text-align, remain.
TEST(KRVObject, InheritDefaultsCopiesAttributesSizesAndTagButNotTheName) {
    auto source = platform::make<KRVObject>();
    source->properties->set(Variant("text-size"), 10);
    source->SetWidth(7);
    source->Height = 0.5;
    source->MaxHeight = 2;
    source->tag = Variant("row tag");
    source->name = "source";

    auto target = platform::make<KRVObject>();
    target->properties->set(Variant("text-size"), 12);
    target->properties->set(Variant("text-align"), "right");
    target->name = "target";
    target->inheritDefaults(*source);

    EXPECT_EQ(target->FindAttribute("text-size"), Variant(10));
    EXPECT_EQ(target->FindAttribute("text-align"), Variant("right"));
    EXPECT_EQ(target->getWidth(), 7);
    EXPECT_EQ(target->Height, 0.5);
    EXPECT_EQ(target->MaxHeight, 2);
    EXPECT_EQ(target->getHeight(), 0.5);
    EXPECT_EQ(target->tag, Variant("row tag"));
    EXPECT_EQ(target->name, "target");
    // The target has a dictionary of its own: a later change to the source does not reach it.
    source->properties->set(Variant("text-size"), 14);
    EXPECT_EQ(target->FindAttribute("text-size"), Variant(10));
}

// Pixels are inches times the axis's resolution and inches are pixels over it: 1.5 * 300 = 450 and
// 1.5 / 300 = 0.005. An axis code other than Horizontal or Vertical gives 0.
TEST(KRVRuler, ConvertsPerAxisAndAnswersZeroForAnyOtherAxis) {
    KRVRuler ruler;
    EXPECT_EQ(ruler.horizontalResolution, 72);
    EXPECT_EQ(ruler.verticalResolution, 72);
    ruler.horizontalResolution = 300;
    struct Case {
        double value;
        int64_t axis;
        double pixels, inches;
    };
    const Case cases[] = {
        {1.5, KRVRuler::Horizontal, 450, 0.005},
        {2, KRVRuler::Vertical, 144, 2.0 / 72},
        {1.5, 3, 0, 0},
        {1.5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ruler.inchesToPixels(c.value, c.axis), c.pixels) << c.value << " axis " << c.axis;
        EXPECT_DOUBLE_EQ(ruler.pixelsToInches(c.value, c.axis), c.inches) << c.value << " axis " << c.axis;
    }
    KRVRuler standard;
    EXPECT_EQ(standard.pixelsToInches(144, KRVRuler::Vertical), 2);
}

// A box with a zero height draws nothing and Render reports true. A sized box reports false and
// outlines 0.5 * 72 = 36 by 0.25 * 72 = 18 pixels, from (10, 20) to (45, 37).
TEST(KRVObject, BaseRenderOutlinesTheBoxInPixelsAndDrawsNothingWhenEmpty) {
    KRVRuler ruler;
    Canvas canvas(100, 100);
    auto empty = platform::make<KRVObject>();
    empty->Width = 1;  // Height stays 0
    EXPECT_TRUE(empty->Render(*canvas.g, 10, 10, ruler));
    EXPECT_FALSE(canvas.inkBox());

    auto box = platform::make<KRVObject>();
    box->SetWidth(0.5);
    box->SetHeight(0.25);
    EXPECT_FALSE(box->Render(*canvas.g, 10, 20, ruler));
    reportstest::expectInkBox(canvas, 10, 20, 10 + 36 - 1, 20 + 18 - 1);
    EXPECT_EQ(canvas.at(10, 30), Color::rgb(18, 52, 86));
    EXPECT_TRUE(canvas.clear(20, 30));  // an outline, not a fill
}

// A colour travels as an integer Variant, and a Variant of 0 reads back as black.
TEST(KRVStyle, ColoursTravelAsTheirValue) {
    Color shade = Color::rgb(238, 238, 238);
    Variant value = KRVStyle::colorValue(shade);
    EXPECT_EQ(value.kindCode(), 3);  // Int64
    EXPECT_EQ(KRVStyle::colorFromValue(value), shade);
    EXPECT_EQ(KRVStyle::colorFromValue(Variant(0)), Color::rgb(0, 0, 0));
}

}  // namespace
