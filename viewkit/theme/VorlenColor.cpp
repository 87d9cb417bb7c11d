/*
 * Computes each channel as a double from its 0..255 value and converts it to a byte, through
 * TruncatedChannel everywhere except Lighten, which wraps. Luminance linearises each sRGB channel
 * before weighting it.
 */
#include "viewkit/theme/VorlenColor.h"

#include <cmath>

namespace VorlenColor {

using platform::Color;

int TruncatedChannel(double value) {
    if (!(value > 0)) return 0;  // also for a value that is not a number
    if (value >= 255) return 255;
    return int(value);
}

Color Blend(Color a, Color b, int64_t mode) {
    if (mode != VL2ColorBlendMode::Average) return Color::rgb(0, 0, 0);
    auto mix = [](int x, int y) { return TruncatedChannel(double(x) * 0.5 + double(y) * 0.5); };
    return Color::rgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

Color Darken(Color color, double fraction) {
    // For a fraction of 0.3 and a channel of 90, 90 x k truncates to 62, while Extends::Darken
    // computes 90 - 27 = 63.
    double k = 1 - fraction;
    auto dark = [k](int c) { return TruncatedChannel(double(c) * k); };
    return Color::rgb(dark(color.red()), dark(color.green()), dark(color.blue()));
}

namespace Extends {

Color Darken(Color color, double fraction) {
    auto dark = [fraction](int c) { return TruncatedChannel(double(c) - double(c) * fraction); };
    return Color::rgb(dark(color.red()), dark(color.green()), dark(color.blue()));
}

Color Lighten(Color color, double fraction) {
    auto light = [fraction](int c) {
        // The low eight bits of the truncated value, taken with fmod so that no fraction overflows an integer.
        double whole = std::fmod(std::trunc((255.0 - double(c)) * fraction + double(c)), 256.0);
        // An infinite or NaN fraction makes the value NaN, which int() cannot convert.
        if (std::isnan(whole)) return 0;
        // fmod keeps the sign of its argument, so a result that is negative (only with a negative
        // fraction) is shifted into 0..255.
        if (whole < 0) whole += 256.0;
        return int(whole);
    };
    return Color::rgb(light(color.red()), light(color.green()), light(color.blue()));
}

double Luminance(Color color) {
    auto linear = [](int c) {
        double v = double(c) / 255.0;
        // For example, channel 128 gives about 0.216, so mid grey 0x808080 counts as dark.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

Color WithDarkerPercent(Color color, double fraction) { return VorlenColor::Darken(color, fraction); }

}  // namespace Extends

}  // namespace VorlenColor
