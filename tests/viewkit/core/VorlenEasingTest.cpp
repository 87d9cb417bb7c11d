#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "viewkit/core/VorlenEasing.h"

using namespace VorlenEasing;

namespace {

// The code the framework fixes for each curve, the name it is known by, and the curve.
struct Curve {
    int64_t code;
    int64_t named;
    const char* name;
    VL2EasingImp function;
};

const Curve kCurves[] = {
    {0, EasingLinear, "linearTween", linearTween},
    {1, EasingInQuad, "easeInQuad", easeInQuad},
    {2, EasingOutQuad, "easeOutQuad", easeOutQuad},
    {3, EasingInOutQuad, "easeInOutQuad", easeInOutQuad},
    {4, EasingInCubic, "easeInCubic", easeInCubic},
    {5, EasingOutCubic, "easeOutCubic", easeOutCubic},
    {6, EasingInOutCubic, "easeInOutCubic", easeInOutCubic},
    {7, EasingInQuart, "easeInQuart", easeInQuart},
    {8, EasingOutQuart, "easeOutQuart", easeOutQuart},
    {9, EasingInOutQuart, "easeInOutQuart", easeInOutQuart},
    {10, EasingInQuint, "easeInQuint", easeInQuint},
    {11, EasingOutQuint, "easeOutQuint", easeOutQuint},
    {12, EasingInOutQuint, "easeInOutQuint", easeInOutQuint},
    {13, EasingInSine, "easeInSine", easeInSine},
    {14, EasingOutSine, "easeOutSine", easeOutSine},
    {15, EasingInOutSine, "easeInOutSine", easeInOutSine},
    {16, EasingInExpo, "easeInExpo", easeInExpo},
    {17, EasingOutExpo, "easeOutExpo", easeOutExpo},
    {18, EasingInOutExpo, "easeInOutExpo", easeInOutExpo},
    {19, EasingInCirc, "easeInCirc", easeInCirc},
    {20, EasingOutCirc, "easeOutCirc", easeOutCirc},
    {21, EasingInOutCirc, "easeInOutCirc", easeInOutCirc},
    {22, EasingInElastic, "easeInElastic", easeInElastic},
    {23, EasingOutElastic, "easeOutElastic", easeOutElastic},
    {24, EasingInOutElastic, "easeInOutElastic", easeInOutElastic},
    {25, EasingInBack, "easeInBack", easeInBack},
    {26, EasingOutBack, "easeOutBack", easeOutBack},
    {27, EasingInOutBack, "easeInOutBack", easeInOutBack},
    {28, EasingInBounce, "easeInBounce", easeInBounce},
    {29, EasingOutBounce, "easeOutBounce", easeOutBounce},
    {30, EasingInOutBounce, "easeInOutBounce", easeInOutBounce},
};

}  // namespace

TEST(EasingCurves, CodesSelectTheirCurves) {
    for (const Curve& curve : kCurves) {
        EXPECT_EQ(curve.named, curve.code) << curve.name;
        EXPECT_EQ(VL2GetEasingMethod(curve.code), curve.function) << curve.name;
    }
    EXPECT_EQ(VL2GetEasingMethod(-1), nullptr);
    EXPECT_EQ(VL2GetEasingMethod(31), nullptr);
}

TEST(EasingCurves, EveryCurveStartsAtBAndEndsAtBPlusC) {
    const double b = 10, c = -4, d = 0.3;
    for (const Curve& curve : kCurves) {
        EXPECT_NEAR(curve.function(0, b, c, d), b, 1e-9) << curve.name;
        EXPECT_NEAR(curve.function(d, b, c, d), b + c, 1e-3) << curve.name;
        // No change: the start value all the way, the elastic curves included.
        for (double t = 0; t <= d; t += d / 7) EXPECT_NEAR(curve.function(t, b, 0, d), b, 1e-12) << curve.name;
    }
    // The exponential curves hit their ends exactly by their own tests.
    EXPECT_EQ(easeInExpo(0, 3, 5, 2), 3);
    EXPECT_EQ(easeOutExpo(2, 3, 5, 2), 8);
    EXPECT_EQ(easeInOutExpo(0, 3, 5, 2), 3);
    EXPECT_EQ(easeInOutExpo(2, 3, 5, 2), 8);
    EXPECT_EQ(easeInOutElastic(2, 3, 5, 2), 8);
}

TEST(EasingCurves, ValuesInBetween) {
    struct Point {
        VL2EasingImp curve;
        double t, b, c, d, expected;
    };
    const Point points[] = {
        {linearTween, 0.5, 10, 20, 2, 15},
        {easeInQuad, 0.5, 0, 1, 1, 0.25},
        {easeOutQuad, 0.5, 0, 1, 1, 0.75},
        {easeInOutCubic, 0.25, 0, 1, 1, 0.0625},
        {easeInOutCubic, 0.75, 0, 1, 1, 0.9375},
        {easeInOutSine, 0.5, 0.3, 0.7, 1, 0.65},
        {easeInSine, 1, 0, 2, 2, 2 - 2 * std::cos(0.7853981633974483)},
        {easeInBack, 0.2, 0, 1, 1, -0.04645056},  // it first dips below b
        {easeOutBounce, 0.5, 0, 1, 1, 7.5625 * std::pow(0.5 - 0.5454545454545454, 2) + 0.75},
        {easeInOutBounce, 0.5, 0, 1, 1, 0.5},  // the second half's start: the out curve at 0
        {easeInOutQuint, 0.5, 0, 1, 1, 0.5},
    };
    for (const Point& p : points) EXPECT_NEAR(p.curve(p.t, p.b, p.c, p.d), p.expected, 1e-8) << p.t;

    // The back curves overshoot their end before settling on it.
    EXPECT_GT(easeOutBack(0.8, 0, 1, 1), 1.0);
    // The out bounce curve changes arcs exactly at 1/2.75.
    const double edge = 0.36363636363636365;
    EXPECT_NEAR(easeOutBounce(std::nextafter(edge, 0.0), 0, 1, 1), 1.0, 1e-9);
    EXPECT_NEAR(easeOutBounce(edge, 0, 1, 1), 7.5625 * std::pow(edge - 0.5454545454545454, 2) + 0.75, 1e-12);
    // At v = 1 the in-out elastic curve takes its second branch.
    EXPECT_NEAR(easeInOutElastic(1, 0, 1, 2), 1 * std::sin((0 * 2 - 0.9 / 4) * 6.283185307179586 / 0.9) * 0.5 + 1,
                1e-12);
    // Curves do not clamp: a little past the end leaves b + c.
    EXPECT_GT(easeInCubic(1.1, 0, 1, 1), 1.0);
}
