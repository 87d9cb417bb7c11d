/*
 * Keeps the largest and smallest amount a list has shown and turns them into a pixel width for its
 * amount column, caching the last measure. Lists call note as rows appear and reset when they show
 * other rows. columnWidth and fitColumns go through textWidth, which measures again only when the
 * font or an extreme differs from the cached ones.
 */
#include "screens/PWKAmountWidth.h"

#include <algorithm>
#include <cctype>

#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "screens/register/PWKTableHeaderView.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

// The digit of the font that measures widest (the first of equals).
char widestDigit(VL2Graphics& g) {
    char widest = '0';
    // Starting at -1 means '0' is taken even at width 0; the strict comparison keeps the first of
    // equal widths.
    int64_t widestWidth = -1;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const int64_t width = g.StringWidth(std::string(1, digit));
        if (width > widestWidth) {
            widest = digit;
            widestWidth = width;
        }
    }
    return widest;
}

std::string withDigits(std::string text, char digit) {
    for (char& c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) c = digit;
    }
    return text;
}

}  // namespace

bool PWKAmountWidth::note(platform::Currency value) {
    bool grew = false;
    // Both checks always run, so the first value noted sets both extremes.
    if (!largest_ || *largest_ < value) {
        largest_ = value;
        grew = true;
    }
    if (!smallest_ || value < *smallest_) {
        smallest_ = value;
        grew = true;
    }
    return grew;
}

void PWKAmountWidth::reset() {
    largest_.reset();
    smallest_.reset();
}

std::string PWKAmountWidth::widestDigitsForm(platform::Currency value, const std::shared_ptr<VL2Font>& font) {
    VL2Graphics g;
    g.setFont(platform::require(font, "No font was given to measure amounts in."));
    return withDigits(Storage::FormattedString(value), widestDigit(g));
}

int64_t PWKAmountWidth::columnWidth(int64_t minimum) {
    const auto& font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    return std::max(minimum, textWidth(font) + kLabelInset);
}

bool PWKAmountWidth::fitColumnWidth(int64_t minimum, int64_t& width, PWKTableHeaderView* header, int64_t first,
                                    int64_t last) {
    const int64_t fitted = columnWidth(minimum);
    // An unchanged width returns false, so fitColumns leaves the header and the rows alone.
    if (fitted == width) return false;
    width = fitted;
    if (header) header->resizeColumns(first, last, width);
    return true;
}

int64_t PWKAmountWidth::textWidth(const std::shared_ptr<VL2Font>& font) {
    platform::require(font, "No font was given to measure amounts in.");
    // Comparing the optionals compares both presence and value, so a reset or a new extreme misses
    // the cache.
    if (font == measuredFont_ && largest_ == measuredLargest_ && smallest_ == measuredSmallest_) return width_;
    VL2Graphics g;
    g.setFont(font);
    const char digit = widestDigit(g);
    int64_t width = 0;
    // Both extremes are measured because either can be wider: with 50.00 largest and -900.00
    // smallest, the smallest, with its sign and extra digit, sets the width.
    for (const auto& value : {largest_, smallest_}) {
        if (value) width = std::max(width, g.StringWidth(withDigits(Storage::FormattedString(*value), digit)));
    }
    measuredFont_ = font;
    measuredLargest_ = largest_;
    measuredSmallest_ = smallest_;
    width_ = width;
    return width_;
}
