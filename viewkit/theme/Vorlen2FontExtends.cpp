/*
 * Builds a font that is n points larger than the given one, keeping its name and boldness.
 */
#include "viewkit/theme/Vorlen2FontExtends.h"

#include "platform/Exceptions.h"

namespace Vorlen2Extends {

std::shared_ptr<VL2Font> Offset(const std::shared_ptr<VL2Font>& font, int64_t n) {
    if (n == 0) return font;
    const VL2Font& given = *platform::require(font, "No font to change the size of.");
    // Size 0 stands for the platform default and has no number to add to, so the offset goes to
    // the system font instead.
    if (given.Size == 0) return VL2Font::SystemFontWithOffset(n, given.Name, given.Bold);
    auto size = static_cast<int64_t>(static_cast<double>(given.Size) + static_cast<double>(n));
    return VL2Font::FontWithName(given.Name, size, given.Bold, /*underline=*/false, /*italic=*/false);
}

}  // namespace Vorlen2Extends
