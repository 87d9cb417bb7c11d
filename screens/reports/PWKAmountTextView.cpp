/*
 * Defines the right-aligned amount view of list rows and names the font that column widths are
 * measured in. Callers measure with font() and store the result in ColumnWidth, which
 * IntrinsicSize then enforces.
 */
#include "screens/reports/PWKAmountTextView.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

std::shared_ptr<VL2Font> PWKAmountTextView::font() {
    // Raises when the current theme has no small control font rather than returning null.
    return platform::require(Vorlen2Theme::CurrentTheme()->SmallControlFont, "The theme has no small control font.");
}

// The caption style is what makes the view draw in the small control font that font() returns, so
// measurement and drawing agree.
std::shared_ptr<PWKAmountTextView> PWKAmountTextView::make() {
    auto view = platform::make<PWKAmountTextView>();
    view->Style = CaptionStyle;
    view->DynamicSize = true;
    view->Alignment = Vorlen2Engine::AlignRight;
    auto theme = Vorlen2Theme::CurrentTheme();
    view->TextColor = theme->SecondaryTextColor(theme->BackgroundColor);
    view->HighlightedTextColor = theme->SecondaryTextColor(theme->PrimaryColor);
    return view;
}

platform::Size PWKAmountTextView::IntrinsicSize() {
    platform::Size size = VL2StaticTextView::IntrinsicSize();
    // The width never drops below ColumnWidth; the height stays the text's own.
    size.Width = std::max(size.Width, double(ColumnWidth));
    return size;
}
