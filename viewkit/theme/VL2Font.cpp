/*
 * Builds fonts whose metrics are measured once on the shared measuring picture. It also finds the
 * point size matching a name's platform default by probing sizes on that same picture.
 */
#include "viewkit/theme/VL2Font.h"

#include "viewkit/theme/VL2Graphics.h"

std::shared_ptr<VL2Font> VL2Font::FontWithName(const std::string& name, int64_t size, bool bold, bool underline,
                                               bool italic) {
    auto font = platform::make<VL2Font>();
    font->Name = name;
    font->Size = static_cast<float>(size);
    font->Bold = bold;
    font->Underline = underline;
    font->Italic = italic;
    auto g = platform::make<VL2Graphics>();
    g->setFont(font);
    font->Ascent = static_cast<double>(g->TextAscent());
    font->Height = static_cast<double>(g->TextHeight());
    // Example: a 16-unit line height gives a Margin of 6.
    font->Margin = static_cast<double>(g->TextHeight()) * 0.375;
    return font;
}

std::shared_ptr<VL2Font> VL2Font::FindSystemFont(const std::string& name, bool bold) {
    constexpr int64_t kLargestProbedSize = 100;
    constexpr int64_t kFallbackSize = 13;
    auto g = platform::make<VL2Graphics>();
    auto probe = platform::make<VL2Font>();
    probe->Name = name;
    probe->Bold = bold;
    g->setFont(probe);
    // The probe's Size is still 0 (DefaultSize) here, so this is the line height at the platform
    // default.
    int64_t defaultHeight = g->TextHeight();
    // The first size from 1 whose line height matches is returned: if both 12 and 13 give the
    // default height, 12 is returned.
    for (int64_t size = 1; size <= kLargestProbedSize; ++size) {
        probe->Size = static_cast<float>(size);
        g->setFont(probe);
        if (g->TextHeight() == defaultHeight) {
            return FontWithName(name, size, bold, /*underline=*/false, /*italic=*/false);
        }
    }
    return FontWithName(name, kFallbackSize, bold, /*underline=*/false, /*italic=*/false);
}

std::shared_ptr<VL2Font> VL2Font::SystemFontWithOffset(int64_t offset, const std::string& name, bool bold) {
    // The name is looked up in regular weight whatever bold is. Example: a system size of 13 with
    // offset -2 gives 11.
    auto system = FindSystemFont(name, /*bold=*/false);
    auto size = static_cast<int64_t>(static_cast<double>(system->Size) + static_cast<double>(offset));
    return FontWithName(name, size, bold, /*underline=*/false, /*italic=*/false);
}
