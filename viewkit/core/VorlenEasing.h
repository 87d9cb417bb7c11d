#pragma once

#include <cstdint>

// The easing curves of property animation. Each maps the elapsed time t of an animation to the property's
// value: b at t = 0 and b + c at t = d (c the change, d the duration, t and d in one unit). No curve clamps t.
namespace VorlenEasing {

using VL2EasingImp = double (*)(double t, double b, double c, double d);

// The curve of an easing code: 0 linear, then 1 to 30 the families Quad, Cubic, Quart, Quint, Sine, Expo, Circ,
// Elastic, Back and Bounce, each as in, out and in-out. Null for any other code.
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
