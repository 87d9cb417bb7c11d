/*
 * Classifies a colour as dark or light by one luminance threshold, with IsLight defined as IsDark
 * negated, and turns an opacity into an alpha byte.
 */
#include "viewkit/theme/Vorlen2ColorExtends.h"

#include "viewkit/theme/VorlenColor.h"

namespace Vorlen2Extends {

namespace {
constexpr double kDarkLuminance = 0.3;
}  // namespace

bool IsDark(platform::Color color) { return VorlenColor::Luminance(color) <= kDarkLuminance; }

bool IsLight(platform::Color color) { return !IsDark(color); }

platform::Color WithAlphaPercent(platform::Color color, double opacity) {
    // The test is negated so that NaN also falls to 0.
    if (!(opacity >= 0)) opacity = 0;
    if (opacity > 1) opacity = 1;
    return color.withAlpha(int(255 - 255 * opacity));
}

}  // namespace Vorlen2Extends
