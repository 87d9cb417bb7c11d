#pragma once

#include <cstdint>
#include <memory>

#include "viewkit/theme/VL2Font.h"

// Font helpers shared by the views and themes. They live with the drawing layer, beside VL2Font, apart from the
// geometry and dictionary extensions of viewkit/core.
//
// Rules: the given font is never changed; a changed size gives a new, measured font that is neither italic nor
// underlined. A null font raises NilObjectException, except for an offset of 0, which answers it as it is.
namespace Vorlen2Extends {

// The font n points larger (smaller for a negative n). 0 answers the same font object. A font with a size
// answers its name at trunc(Size + n) with its boldness; a font of size 0 (the platform's default for its name)
// answers VL2Font::SystemFontWithOffset(n, Name, Bold).
std::shared_ptr<VL2Font> Offset(const std::shared_ptr<VL2Font>& font, int64_t n);

}  // namespace Vorlen2Extends
