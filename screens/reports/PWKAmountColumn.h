#pragma once

// PWKAmountColumn: the amount column of a list row, as wide as the widest amount of its list at the theme's current
// font size.
//
// Rules:
// - the column's width is the widest of the list's amount texts measured in the font the row's amount view draws
//   with, read from the current theme at the time of measuring: a list measures again whenever its amounts or the
//   theme change (the font size preference changes the theme);
// - PWKAmountTextView is a caption that asks for at least its column's width and draws its text against the right
//   edge, so a stack that gives it its intrinsic width shows every amount whole and lines them up at the right.
// Failures: measuring needs an application object with a theme (NilObjectException without one).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewkit/controls/VL2StaticTextView.h"

namespace PWKAmountColumn {

// The width in whole pixels of the widest text in the font the view draws with now; 0 for no texts.
int64_t widestText(VL2StaticTextView& view, const std::vector<std::string>& texts);

}  // namespace PWKAmountColumn

class PWKAmountTextView : public VL2StaticTextView {
public:
    // A caption (the theme's small control font) aligned right, with the caption's colours and dynamic size on.
    static std::shared_ptr<PWKAmountTextView> make();

    // The text's own size, widened to ColumnWidth.
    platform::Size IntrinsicSize() override;

    // The width the amount column needs, in pixels; 0: the text's own width.
    int64_t ColumnWidth = 0;
};
