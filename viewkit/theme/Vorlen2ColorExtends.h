#pragma once

#include "platform/canvas/Color.h"

// Colour helpers shared by the views and themes.
namespace Vorlen2Extends {

// True exactly when the alpha byte is 255 (fully transparent).
inline bool IsClear(platform::Color color) { return color.alpha() == 255; }

}  // namespace Vorlen2Extends
