#pragma once

// PWKAmountTextView: the amount of a list row, at least as wide as its list's amount column.
//
// Rules:
// - the column's width comes from the rule every list with amounts shares (screens/PWKAmountWidth.h), measured in
//   font(), the font the view draws with, read from the current theme at the time of measuring: a list measures again
//   whenever its amounts or the theme change (the font size preference changes the theme);
// - the view is a caption that asks for at least its column's width and draws its text against the right edge, so a
//   stack that gives it its intrinsic width shows every amount whole and lines them up at the right.
// Failures: measuring needs an application object with a theme (NilObjectException without one).

#include <cstdint>
#include <memory>

#include "viewkit/controls/VL2StaticTextView.h"

class VL2Font;

class PWKAmountTextView : public VL2StaticTextView {
public:
    // A caption (the theme's small control font) aligned right, with the caption's colours and dynamic size on.
    static std::shared_ptr<PWKAmountTextView> make();

    // The text's own size, widened to ColumnWidth.
    platform::Size IntrinsicSize() override;

    // The font amount views draw with under the current theme (the theme's small control font).
    static std::shared_ptr<VL2Font> font();

    // The width the amount column needs, in pixels; 0: the text's own width.
    int64_t ColumnWidth = 0;
};
