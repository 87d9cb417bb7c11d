#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Currency.h"
#include "platform/Text.h"

namespace platform {

// The decimal and grouping marks that a number pattern's "." and "," stand for.
struct NumberMarks {
    std::string decimal = ".";
    std::string grouping = ",";

    // The numeric marks of a locale (LC_NUMERIC). An empty grouping mark (as in
    // the C locale) writes no grouping at all.
    static NumberMarks of(const Locale& locale);
    // The current locale's marks.
    static NumberMarks current();
    // Fixed "." and ",", for text that machines read back.
    static NumberMarks fixed() { return {}; }
};

// Formats a number with a pattern of up to three sections separated by ";":
// positive, negative and zero. In a section "0" is a digit always written, "#" a
// digit written only when significant, "." the decimal mark, "," (anywhere among
// the integer digits) turns on grouping in groups of as many digits as follow the
// last ","; any other character is written as it stands, and "\" makes the next
// character literal (so "\$", "\#", "\;"). Values are rounded half away from zero
// to the number of decimal places of the section used.
//
// - A negative value uses the negative section without adding a sign (the section
//   writes its own "-"); with no negative section it uses the first with "-" in front.
// - A value that is zero, or rounds to zero, uses the zero section when there is
//   one, else the first section, never with a minus sign.
// - Integer digits beyond the placeholders are all written; "#" alone writes
//   nothing for zero, which is why ids use "#;-#;0".
// - Optional decimals drop trailing zeros, and the decimal mark goes with them:
//   "-#.##" writes -12.30 as "-12.3", -12 as "-12" and -0.25 as "-.25".
// - An empty pattern writes the plain number with as many decimals as it has.
//
// The marks come from the user's locale unless given: the screens and the text
// exports both follow the user's number format. Doubles are read to 15
// significant digits before rounding, so 1.005 is 1.01 with "0.00" as a person
// expects; Currency and whole numbers are formatted exactly.
std::string formatNumber(double value, std::string_view pattern, const NumberMarks& marks = NumberMarks::current());
std::string formatNumber(Currency value, std::string_view pattern, const NumberMarks& marks = NumberMarks::current());
std::string formatInteger(int64_t value, std::string_view pattern, const NumberMarks& marks = NumberMarks::current());

// Whole numbers of any type go the exact way.
template <std::integral T>
std::string formatNumber(T value, std::string_view pattern, const NumberMarks& marks = NumberMarks::current()) {
    return formatInteger(static_cast<int64_t>(value), pattern, marks);
}

// The locale's currency text of an amount: its currency symbol, monetary grouping
// and decimal mark, its placement of symbol and sign (LC_MONETARY), always two
// decimals rounded half away from zero, so that no amount display hides cents.
// en_US: "$1,234.56", "-$1,234.56"; de_DE: "1.234,56 €", "-1.234,56 €". An amount
// that rounds to zero is never written negative. Computed from the Currency's
// integer value, so it is exact for every amount.
std::string formatCurrency(Currency value);
std::string formatCurrency(Currency value, const Locale& locale);

// Reads a number written the locale's way: its decimal mark, its grouping mark
// between integer digits (each group after a mark as long as the locale's group
// size, three almost everywhere; a no-break blank mark may be typed as a blank), an
// optional currency symbol before or after the number, a leading "+" or "-" (also
// between symbol and number), or parentheses for a negative amount. Blanks around
// the parts are allowed. No exponent. Empty or any other text: nullopt. The
// C-locale reads are in platform/NumberParse.h.
std::optional<double> parseLocaleNumber(std::string_view text);
std::optional<double> parseLocaleNumber(std::string_view text, const Locale& locale);
// The same, straight to a Currency without passing through a double (four decimals, more are rounded).
std::optional<Currency> parseLocaleCurrency(std::string_view text);
std::optional<Currency> parseLocaleCurrency(std::string_view text, const Locale& locale);

}  // namespace platform
