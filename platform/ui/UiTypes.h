#pragma once

#include <cstdint>

namespace platform {

// A rectangle in whole window units: window content coordinates (origin at the top left of the canvas) or
// screen coordinates, as each call says.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    bool operator==(const PixelRect&) const = default;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// An attached display in screen coordinates: its whole rectangle and its work area, the part that panels and
// docks leave free.
struct Display {
    PixelRect frame;
    PixelRect workArea;
    bool operator==(const Display&) const = default;
};

// The modifier keys as the program sees them. Linux keyboards have no Command key: Ctrl is both Command (the
// menu shortcut key and the Command-click) and Control, and Alt is Option.
struct Modifiers {
    bool shift = false;
    bool option = false;
    bool control = false;
    bool command = false;

    bool operator==(const Modifiers&) const = default;
};

// The pointer shapes the views ask for.
enum class CursorShape {
    Arrow,
    IBeam,
    PointingHand,
    Hidden,
};

}  // namespace platform
