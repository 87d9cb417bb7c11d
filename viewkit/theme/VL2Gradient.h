#pragma once

#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/canvas/Color.h"

// The colour steps of a two-colour linear gradient, which the graphics wrapper paints one line per step.
//
// Rules: step i of n mixes the end colour at weight i / n with the start colour at weight (n - i) / n, each
// channel truncated toward zero; the first step is the start colour, and the last stops one step short of the end
// colour. Steps are opaque whatever the alpha of the two colours. Nothing here fails.
//
// An object, so views can hold one (or none) by pointer; it may as well live on the stack.
class VL2Gradient : public platform::Object {
public:
    VL2Gradient() = default;
    VL2Gradient(platform::Color start, platform::Color end) : StartColor(start), EndColor(end) {}

    // n colours from StartColor towards EndColor; none for n <= 0.
    std::vector<platform::Color> Steps(int64_t n) const;

    // Where the gradient starts, and the colour it runs towards.
    platform::Color StartColor{0x000000};
    platform::Color EndColor{0x000000};
};
