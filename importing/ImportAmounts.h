#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "importing/ImportChoice.h"
#include "platform/Currency.h"

// The amounts every import reader reads, and the one number form a whole file is read in.
//
// A written amount is tried in both forms: with a decimal point ("-1,234.56", and the C-locale forms such as "1e3")
// and with a decimal comma ("-1.234,56"). In each form the other mark groups the whole digits in threes after a
// first group of one to three digits that does not start with 0 ("1,234,567"; "0,500" is no grouping); a blank, a
// no-break blank (U+00A0 or U+202F) or an apostrophe may group instead, in either form ("1 234,56"). Around the
// number: blanks (tabs and the no-break blanks too, as in "-1.234,56 €" the way de_DE writes it), one leading "+"
// or "-", parentheses for a negative amount ("(7.25)"), and one currency sign before or after it ("$", "€", "£", "¥"
// or the locale's own symbol; "-$5", "$-5" and "5 €" all read). An exponent belongs to the point form alone and goes
// without grouping. Exact to four decimals, more are rounded; a number beyond what an amount holds
// fits no form (never a saturated figure).
//
// NumberFormChoice decides the form of a file from all of its amounts before any is converted:
// - amounts that fit one form only decide it: a file with "1,234.56" is read with a point, one with "1.234,56" with a
//   comma, and then "1.500" beside "-1.234,56" is 1500;
// - when no amount decides (every one fits both, "1.500" alone), the locale's form is used, and when some amount
//   would have read differently in the other form the note names the form used;
// - when the file mixes the forms (some amounts fit only one, others only the other) the locale's form is used, the
//   note names it, and amountOf gives none for the amounts that do not fit it (fitsOtherForm tells them apart from
//   amounts that fit neither form).
// Nothing here raises; a text that fits no form gives none.
namespace ImportSupport {

// The whole text (blanks around it allowed) as a decimal number with "." and an optional exponent: "-1234.56",
// "1e3". Exact to four decimals, more are rounded. None for anything else, and for a number beyond what an amount
// holds (never a saturated figure).
std::optional<platform::Currency> parseCLocaleAmount(std::string_view text);

enum class NumberForm { DecimalPoint, DecimalComma };

// What one written amount reads as in each form; none where it does not fit.
struct AmountReadings {
    std::optional<platform::Currency> point;
    std::optional<platform::Currency> comma;
};

// Texts of the result list.
inline constexpr std::string_view kAmountUnexpected = "Amount in unexpected format: ";
inline constexpr std::string_view kAmountOtherForm = "Amount in the other number form: ";
inline constexpr std::string_view kPointFormNote =
    "Amounts were read with a decimal point (1,234.56), the number form of this computer's settings.";
inline constexpr std::string_view kCommaFormNote =
    "Amounts were read with a decimal comma (1.234,56), the number form of this computer's settings.";

class NumberFormChoice {
public:
    // With the form and the currency symbol of the user's locale (platform::Locale::current()).
    NumberFormChoice();
    NumberFormChoice(NumberForm localeForm, std::string localeSymbol);

    // The text read in both forms (see the rules above).
    AmountReadings read(std::string_view text) const;
    // The amount read in one form.
    std::optional<platform::Currency> readIn(std::string_view text, NumberForm form) const;

    // Counts one amount of the file towards the decision.
    void add(const AmountReadings& readings);
    // The file's form, once every amount was added.
    NumberForm form() const;
    // The amount in the file's form; none when it does not fit that form.
    std::optional<platform::Currency> amountOf(const AmountReadings& readings) const;
    // Whether an amount that amountOf leaves out fits the other form (a mixed file) rather than none.
    bool fitsOtherForm(const AmountReadings& readings) const;
    // The one text the result list gets about the form, or empty when the file's own amounts decided it.
    std::string note() const;

private:
    NumberForm localeForm_;
    std::string localeSymbol_;
    TwoWayChoice choice_;  // the first reading is the decimal point, the second the decimal comma
};

}  // namespace ImportSupport
