#pragma once

#include <cstdint>

namespace platform {

// A colour as the framework writes it, &hAARRGGBB: red, green and blue a byte each, and an alpha byte that counts
// transparency, 0 opaque and 255 fully clear. A colour written with six digits is therefore opaque.
class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(uint32_t value) : value_(value) {}

    // Red, green, blue and the inverted alpha (0 opaque), each clamped to 0..255.
    static constexpr Color rgb(int red, int green, int blue, int alpha = 0) {
        return Color((uint32_t(clampByte(alpha)) << 24) | (uint32_t(clampByte(red)) << 16) |
                     (uint32_t(clampByte(green)) << 8) | uint32_t(clampByte(blue)));
    }

    constexpr uint32_t value() const { return value_; }
    constexpr int red() const { return int((value_ >> 16) & 0xFF); }
    constexpr int green() const { return int((value_ >> 8) & 0xFF); }
    constexpr int blue() const { return int(value_ & 0xFF); }
    // The inverted alpha byte: 0 opaque, 255 clear.
    constexpr int alpha() const { return int((value_ >> 24) & 0xFF); }
    constexpr bool isClear() const { return alpha() == 255; }
    constexpr bool isOpaque() const { return alpha() == 0; }

    // Cairo's opacity for this colour: 1 for alpha 0, 0 for alpha 255.
    constexpr double opacity() const { return double(255 - alpha()) / 255.0; }

    constexpr Color withAlpha(int alpha) const { return rgb(red(), green(), blue(), alpha); }

    // A hidden friend: found only by argument-dependent lookup, for comparisons that involve a Color.
    friend constexpr bool operator==(Color a, Color b) { return a.value_ == b.value_; }

private:
    static constexpr int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    uint32_t value_ = 0;
};

// The desktop's selection colour, the fill behind selected text. Headless it is &h3584E4 (the default desktop
// theme's); the GTK backend sets it from the desktop theme when it starts. Read and set on the user-interface
// thread.
Color desktopSelectionColor();
void setDesktopSelectionColor(Color color);

}  // namespace platform
