#pragma once

#include "platform/canvas/Color.h"

// Colour helpers shared by the views and themes.
//
// Rules: a colour is dark when its relative luminance (VorlenColor::Luminance) is at most 0.3 and light otherwise,
// so every colour is exactly one of the two. Nothing here fails. These live with the drawing layer, apart from
// the geometry and dictionary extensions of viewkit/core, because colours belong to the canvas.
namespace Vorlen2Extends {

// True exactly when the alpha byte is 255 (fully transparent).
inline bool IsClear(platform::Color color) { return color.alpha() == 255; }

// Luminance at most 0.3.
bool IsDark(platform::Color color);
// Luminance above 0.3.
bool IsLight(platform::Color color);
// The same red, green and blue with the alpha byte trunc(255 - 255 x opacity), the opacity clamped into 0..1
// first (an opacity that is not a number counts as 0): 1 gives an opaque colour, 0 a clear one, 0.5 alpha 127.
platform::Color WithAlphaPercent(platform::Color color, double opacity);

}  // namespace Vorlen2Extends
