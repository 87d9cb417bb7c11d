#pragma once

#include <cstdint>

#include "platform/canvas/Color.h"

// Colour arithmetic for the themes and controls: blending, darkening, lightening and relative luminance.
//
// Rules: channels are computed in doubles on their 0..255 values and truncated toward zero, in the order each
// function states (two formulas equal on paper give different bytes for some channels). Every colour these
// functions answer is opaque, whatever the alpha of the arguments; a channel outside 0..255 (only from a fraction
// outside 0..1) is clamped into it, except in Lighten, which keeps the low eight bits. Nothing here fails.
//
// Two forms of darkening exist and both are used: the module form Darken (and WithDarkerPercent) multiply each
// channel by 1 - f; the form called on a colour, Extends::Darken, subtracts C x f. For f = 0.3 they differ by one
// for the channels 90, 170 and 180, because 1 - 0.3 is not exactly 0.7 in doubles. The forms called on a colour
// live in VorlenColor::Extends; those whose name is free are also reachable as VorlenColor::Lighten, ...
namespace VorlenColor {

// A computed channel value as a byte: truncated toward zero, then clamped into 0..255 (not a number gives 0).
int TruncatedChannel(double value);

// Blend modes of Blend. Only Average blends; any other value answers black.
namespace VL2ColorBlendMode {
constexpr int64_t Average = 0;
}  // namespace VL2ColorBlendMode

// Mode Average: each channel trunc(a x 0.5 + b x 0.5). Any other mode: opaque black.
platform::Color Blend(platform::Color a, platform::Color b, int64_t mode);
// Each channel trunc(C x (1 - fraction)): the channel blended with black.
platform::Color Darken(platform::Color color, double fraction);

// The operations called on a colour.
namespace Extends {
// Each channel trunc(C - C x fraction).
platform::Color Darken(platform::Color color, double fraction);
// Each channel the low eight bits of trunc((255 - C) x fraction + C): towards white, 1 giving white.
platform::Color Lighten(platform::Color color, double fraction);
// Relative luminance as WCAG 2.0 defines it for sRGB, 0 for black to 1 for white; alpha is ignored.
double Luminance(platform::Color color);
// The module form of Darken.
platform::Color WithDarkerPercent(platform::Color color, double fraction);
}  // namespace Extends

using Extends::Lighten;
using Extends::Luminance;
using Extends::WithDarkerPercent;

}  // namespace VorlenColor
