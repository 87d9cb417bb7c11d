#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"

// A font by family name, size and style, with the metrics measured when it was made, so layout code can place
// text without a graphics at hand. The metrics are taken once: changing Size, Bold or Name afterwards leaves
// Ascent, Height and Margin as they were.
class VL2Font : public platform::Object {
public:
    // The size that stands for the platform's default size for the font's name.
    static constexpr int64_t DefaultSize = 0;

    // A new font, measured on the shared measuring picture. DefaultSize is the platform's default size for the
    // name ("System", "SmallSystem" or a family name).
    static std::shared_ptr<VL2Font> FontWithName(const std::string& name, int64_t size, bool bold, bool underline,
                                                 bool italic);
    // The name at the smallest point size, from 1 to 100, whose line height equals the one the platform gives the
    // name at its default size; size 13 when none does. Never italic or underlined.
    static std::shared_ptr<VL2Font> FindSystemFont(const std::string& name, bool bold);
    // The name at its system size (found in regular weight, as FindSystemFont) plus offset points, truncated, with
    // the boldness asked for. Offsets never accumulate: the same offset always gives the same size.
    static std::shared_ptr<VL2Font> SystemFontWithOffset(int64_t offset, const std::string& name, bool bold);

    double Ascent = 0;
    bool Bold = false;
    // The line height.
    double Height = 0;
    bool Italic = false;
    // 0.375 x the line height: the room a standard list row adds around a line of text.
    double Margin = 0;
    std::string Name;
    float Size = 0;
    bool Underline = false;
    // Carried, never applied.
    uint8_t Units = 0;
};
