/*
 * Measures the widest of a set of texts in a view's current font and defines an amount view that
 * widens itself to a given column width. The measured width is meant to be stored in ColumnWidth,
 * so every row's amount takes the same right-aligned column.
 */
#include "screens/reports/PWKAmountColumn.h"

#include <algorithm>

#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

int64_t PWKAmountColumn::widestText(VL2StaticTextView& view, const std::vector<std::string>& texts) {
    // A fresh graphics context is set up with the view's font, so a measurement follows the theme
    // in force at the moment of the call.
    VL2Graphics g;
    view.setupForSize(g);
    // Starting at 0 makes an empty list measure 0.
    int64_t widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, g.StringWidth(text));
    return widest;
}

std::shared_ptr<PWKAmountTextView> PWKAmountTextView::make() {
    auto view = platform::make<PWKAmountTextView>();
    view->Style = CaptionStyle;
    view->DynamicSize = true;
    view->Alignment = Vorlen2Engine::AlignRight;
    auto theme = Vorlen2Theme::CurrentTheme();
    // The normal colour is the secondary text colour against the background, and the highlighted
    // colour is the same against the primary colour.
    view->TextColor = theme->SecondaryTextColor(theme->BackgroundColor);
    view->HighlightedTextColor = theme->SecondaryTextColor(theme->PrimaryColor);
    return view;
}

platform::Size PWKAmountTextView::IntrinsicSize() {
    platform::Size size = VL2StaticTextView::IntrinsicSize();
    // For example, a text 42 pixels wide in a column of 80 asks for 80; with ColumnWidth 0 it asks
    // for its own 42.
    size.Width = std::max(size.Width, double(ColumnWidth));
    return size;
}
