#pragma once

#include <cstdint>

// The easing curves of property animation. Each maps the elapsed time t of an animation to the property's
// value: b at t = 0 and b + c at t = d (c the change, d the duration, t and d in one unit). No curve clamps t.
namespace VorlenEasing {

using VL2EasingImp = double (*)(double t, double b, double c, double d);

// The easing codes VL2GetEasingMethod takes, each followed by the curve it selects.
constexpr int64_t EasingLinear = 0;         // linearTween
constexpr int64_t EasingInQuad = 1;         // easeInQuad
constexpr int64_t EasingOutQuad = 2;        // easeOutQuad
constexpr int64_t EasingInOutQuad = 3;      // easeInOutQuad
constexpr int64_t EasingInCubic = 4;        // easeInCubic
constexpr int64_t EasingOutCubic = 5;       // easeOutCubic
constexpr int64_t EasingInOutCubic = 6;     // easeInOutCubic
constexpr int64_t EasingInQuart = 7;        // easeInQuart
constexpr int64_t EasingOutQuart = 8;       // easeOutQuart
constexpr int64_t EasingInOutQuart = 9;     // easeInOutQuart
constexpr int64_t EasingInQuint = 10;       // easeInQuint
constexpr int64_t EasingOutQuint = 11;      // easeOutQuint
constexpr int64_t EasingInOutQuint = 12;    // easeInOutQuint
constexpr int64_t EasingInSine = 13;        // easeInSine
constexpr int64_t EasingOutSine = 14;       // easeOutSine
constexpr int64_t EasingInOutSine = 15;     // easeInOutSine
constexpr int64_t EasingInExpo = 16;        // easeInExpo
constexpr int64_t EasingOutExpo = 17;       // easeOutExpo
constexpr int64_t EasingInOutExpo = 18;     // easeInOutExpo
constexpr int64_t EasingInCirc = 19;        // easeInCirc
constexpr int64_t EasingOutCirc = 20;       // easeOutCirc
constexpr int64_t EasingInOutCirc = 21;     // easeInOutCirc
constexpr int64_t EasingInElastic = 22;     // easeInElastic
constexpr int64_t EasingOutElastic = 23;    // easeOutElastic
constexpr int64_t EasingInOutElastic = 24;  // easeInOutElastic
constexpr int64_t EasingInBack = 25;        // easeInBack
constexpr int64_t EasingOutBack = 26;       // easeOutBack
constexpr int64_t EasingInOutBack = 27;     // easeInOutBack
constexpr int64_t EasingInBounce = 28;      // easeInBounce
constexpr int64_t EasingOutBounce = 29;     // easeOutBounce
constexpr int64_t EasingInOutBounce = 30;   // easeInOutBounce

// The curve of an easing code: EasingLinear, then the families Quad, Cubic, Quart, Quint, Sine, Expo, Circ,
// Elastic, Back and Bounce, each as in, out and in-out (EasingInQuad to EasingInOutBounce). Null for any other code.
VL2EasingImp VL2GetEasingMethod(int64_t code);

double linearTween(double t, double b, double c, double d);
double easeInQuad(double t, double b, double c, double d);
double easeOutQuad(double t, double b, double c, double d);
double easeInOutQuad(double t, double b, double c, double d);
double easeInCubic(double t, double b, double c, double d);
double easeOutCubic(double t, double b, double c, double d);
double easeInOutCubic(double t, double b, double c, double d);
double easeInQuart(double t, double b, double c, double d);
double easeOutQuart(double t, double b, double c, double d);
double easeInOutQuart(double t, double b, double c, double d);
double easeInQuint(double t, double b, double c, double d);
double easeOutQuint(double t, double b, double c, double d);
double easeInOutQuint(double t, double b, double c, double d);
double easeInSine(double t, double b, double c, double d);
double easeOutSine(double t, double b, double c, double d);
double easeInOutSine(double t, double b, double c, double d);
double easeInExpo(double t, double b, double c, double d);
double easeOutExpo(double t, double b, double c, double d);
double easeInOutExpo(double t, double b, double c, double d);
double easeInCirc(double t, double b, double c, double d);
double easeOutCirc(double t, double b, double c, double d);
double easeInOutCirc(double t, double b, double c, double d);
double easeInElastic(double t, double b, double c, double d);
double easeOutElastic(double t, double b, double c, double d);
double easeInOutElastic(double t, double b, double c, double d);
double easeInBack(double t, double b, double c, double d);
double easeOutBack(double t, double b, double c, double d);
double easeInOutBack(double t, double b, double c, double d);
double easeInBounce(double t, double b, double c, double d);
double easeOutBounce(double t, double b, double c, double d);
double easeInOutBounce(double t, double b, double c, double d);

}  // namespace VorlenEasing
