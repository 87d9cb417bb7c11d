/*
 * Implements the easing curves as pure functions of (t, b, c, d), plus a table that turns an
 * easing code into one of them. Most curves normalise time to u = t/d. The in-out curves use v =
 * t/(d/2), which runs from 0 to 2: they draw the in shape over the first half and the out shape
 * over the second, and each half covers c/2. Out curves mostly use w = u - 1, which runs from -1
 * to 0, so their shape reaches its full height at u = 1.
 */
#include "viewkit/core/VorlenEasing.h"

#include <cmath>
#include <iterator>

namespace VorlenEasing {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kOvershoot = 1.70158;
// The in-out Back overshoot, 1.70158 × 1.525 ≈ 2.59491.
constexpr double kInOutOvershoot = kOvershoot * 1.525;

double square(double x) { return x * x; }

}  // namespace

double linearTween(double t, double b, double c, double d) { return c * t / d + b; }

double easeInQuad(double t, double b, double c, double d) {
    double u = t / d;
    return c * u * u + b;
}

double easeOutQuad(double t, double b, double c, double d) {
    double u = t / d;
    return -c * u * (u - 2) + b;
}

double easeInOutQuad(double t, double b, double c, double d) {
    double v = t / (d / 2);
    // For example, t = d/4 gives v = 0.5 and b + c/8. The second branch gives b + c/2 at v = 1 and
    // b + c at v = 2, where (1)(-1) - 1 = -2.
    if (v < 1) return c / 2 * v * v + b;
    return -c / 2 * ((v - 1) * (v - 3) - 1) + b;
}

double easeInCubic(double t, double b, double c, double d) {
    double u = t / d;
    return c * u * u * u + b;
}

double easeOutCubic(double t, double b, double c, double d) {
    double w = t / d - 1;
    return c * (w * w * w + 1) + b;
}

double easeInOutCubic(double t, double b, double c, double d) {
    double v = t / (d / 2);
    if (v < 1) return c / 2 * v * v * v + b;
    // Here w runs from -1 to 0 over the second half, so v = 1 gives c/2 × (-1 + 2) = c/2 and joins
    // the first branch.
    double w = v - 2;
    return c / 2 * (w * w * w + 2) + b;
}

double easeInQuart(double t, double b, double c, double d) {
    double u = t / d;
    return c * square(u * u) + b;
}

double easeOutQuart(double t, double b, double c, double d) {
    double w = t / d - 1;
    return -c * (square(w * w) - 1) + b;
}

double easeInOutQuart(double t, double b, double c, double d) {
    double v = t / (d / 2);
    if (v < 1) return c / 2 * square(v * v) + b;
    double w = v - 2;
    return -c / 2 * (square(w * w) - 2) + b;
}

double easeInQuint(double t, double b, double c, double d) {
    double u = t / d;
    return c * square(u * u) * u + b;
}

double easeOutQuint(double t, double b, double c, double d) {
    double w = t / d - 1;
    return c * (square(w * w) * w + 1) + b;
}

double easeInOutQuint(double t, double b, double c, double d) {
    double v = t / (d / 2);
    if (v < 1) return c / 2 * square(v * v) * v + b;
    double w = v - 2;
    return c / 2 * (square(w * w) * w + 2) + b;
}

double easeInSine(double t, double b, double c, double d) { return -c * std::cos(t / d * kHalfPi) + c + b; }

double easeOutSine(double t, double b, double c, double d) { return c * std::sin(t / d * kHalfPi) + b; }

double easeInOutSine(double t, double b, double c, double d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }

double easeInExpo(double t, double b, double c, double d) {
    // Without this case t = 0 would give b + c × 2^-10, about b + 0.000977c, instead of exactly b.
    if (t == 0) return b;
    return c * std::pow(2.0, 10 * (t / d - 1)) + b;
}

double easeOutExpo(double t, double b, double c, double d) {
    // Likewise, t = d would otherwise give c × (1 - 2^-10), about b + 0.999c.
    if (t == d) return b + c;
    return c * (1 - std::pow(2.0, -10 * t / d)) + b;
}

double easeInOutExpo(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    double v = t / (d / 2);
    // At the midpoint v = 1 the second branch gives c/2 × (2 - 1) = c/2, which is continuous with
    // the first.
    if (v < 1) return c / 2 * std::pow(2.0, 10 * (v - 1)) + b;
    return c / 2 * (2 - std::pow(2.0, -10 * (v - 1))) + b;
}

double easeInCirc(double t, double b, double c, double d) {
    double u = t / d;
    // For t outside [0, d], 1 - u² turns negative and std::sqrt returns NaN.
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}

double easeOutCirc(double t, double b, double c, double d) {
    double w = t / d - 1;
    return c * std::sqrt(1 - w * w) + b;
}

double easeInOutCirc(double t, double b, double c, double d) {
    double v = t / (d / 2);
    if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + b;
    double w = v - 2;
    return c / 2 * (std::sqrt(1 - w * w) + 1) + b;
}

// The elastic curves' amplitude is always the change and their period a fixed share of the duration, so the
// phase is a quarter period.
double easeInElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    double u = t / d;
    // At t = 0 the formula alone gives about b - 0.000488c, because 2^-10 × sin(…) = 2^-10 × 0.5.
    // The two early returns pin both ends exactly.
    if (u == 1) return b + c;
    double p = d * 0.3;
    double a = c;
    double s = p / 4;
    double w = u - 1;
    return -(a * std::pow(2.0, 10 * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
}

double easeOutElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    double u = t / d;
    // At u = 1 the formula alone gives about b + 1.000488c. At t = 0 it already gives b, since the
    // sine argument is -π/2.
    if (u == 1) return b + c;
    double p = d * 0.3;
    double a = c;
    double s = p / 4;
    return a * std::pow(2.0, -10 * u) * std::sin((u * d - s) * kTwoPi / p) + c + b;
}

double easeInOutElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    double v = t / (d / 2);
    if (v == 2) return b + c;
    double p = d * 0.45;
    double a = c;
    double s = p / 4;
    double w = v - 1;
    if (v < 1) return -0.5 * (a * std::pow(2.0, 10 * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
    // At the midpoint w = 0 the sine argument is -π/2, so this branch gives b + c/2. This curve's
    // period is 0.45 d instead of 0.3 d.
    return a * std::pow(2.0, -10 * w) * std::sin((w * d - s) * kTwoPi / p) * 0.5 + c + b;
}

double easeInBack(double t, double b, double c, double d) {
    double u = t / d;
    // The curve first dips below b: at u = 0.5 it gives c × 0.25 × (2.70158 × 0.5 - 1.70158) ≈ b -
    // 0.0877c.
    return c * u * u * ((kOvershoot + 1) * u - kOvershoot) + b;
}

double easeOutBack(double t, double b, double c, double d) {
    double w = t / d - 1;
    // This mirrors easeInBack, so the value rises above b + c before it settles there at u = 1.
    return c * (w * w * ((kOvershoot + 1) * w + kOvershoot) + 1) + b;
}

double easeInOutBack(double t, double b, double c, double d) {
    double v = t / (d / 2);
    if (v < 1) return c / 2 * (v * v * ((kInOutOvershoot + 1) * v - kInOutOvershoot)) + b;
    double w = v - 2;
    return c / 2 * (w * w * ((kInOutOvershoot + 1) * w + kInOutOvershoot) + 2) + b;
}

double easeOutBounce(double t, double b, double c, double d) {
    double u = t / d;
    // Four parabolic arcs. The first rises from 0 to the full change at the first breakpoint. Each
    // later arc touches c at its ends and dips to 0.75, 0.9375 and 0.984375 of c at its centre.
    // For example, u = 1 gives 7.5625 × 0.0454545² + 0.984375 = 1, so the result is b + c.
    if (u < 0.36363636363636365) return c * (7.5625 * u * u) + b;
    if (u < 0.7272727272727273) {
        double w = u - 0.5454545454545454;
        return c * (7.5625 * w * w + 0.75) + b;
    }
    if (u < 0.9090909090909091) {
        double w = u - 0.8181818181818182;
        return c * (7.5625 * w * w + 0.9375) + b;
    }
    double w = u - 0.9545454545454546;
    return c * (7.5625 * w * w + 0.984375) + b;
}

// Runs the out curve backwards in time and flips its value: t = 0 gives c - c + b = b, and t = d
// gives c - 0 + b.
double easeInBounce(double t, double b, double c, double d) { return c - easeOutBounce(d - t, 0, c, d) + b; }

double easeInOutBounce(double t, double b, double c, double d) {
    // Both halves double the time against the full duration and halve the value. The second half
    // adds c/2, so t = d/2 gives b + c/2 from either side.
    if (t < d / 2) return easeInBounce(2 * t, 0, c, d) * 0.5 + b;
    return easeOutBounce(2 * t - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

VL2EasingImp VL2GetEasingMethod(int64_t code) {
    static constexpr VL2EasingImp curves[] = {
        linearTween,   easeInQuad,    easeOutQuad,     easeInOutQuad,    easeInCubic,   easeOutCubic,   easeInOutCubic,
        easeInQuart,   easeOutQuart,  easeInOutQuart,  easeInQuint,      easeOutQuint,  easeInOutQuint, easeInSine,
        easeOutSine,   easeInOutSine, easeInExpo,      easeOutExpo,      easeInOutExpo, easeInCirc,     easeOutCirc,
        easeInOutCirc, easeInElastic, easeOutElastic,  easeInOutElastic, easeInBack,    easeOutBack,    easeInOutBack,
        easeInBounce,  easeOutBounce, easeInOutBounce,
    };
    // This check covers only the count; the order of the table must still match the code constants
    // by hand.
    static_assert(std::size(curves) == EasingInOutBounce + 1, "one curve for each easing code, in code order");
    // A negative or too-large code gives null, which the caller has to test before calling the
    // result.
    if (code < 0 || code >= static_cast<int64_t>(std::size(curves))) return nullptr;
    return curves[code];
}

}  // namespace VorlenEasing
