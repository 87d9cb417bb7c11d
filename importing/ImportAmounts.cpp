#include "importing/ImportAmounts.h"

#include <array>

#include "platform/NumberFormat.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace ImportSupport {

namespace {

constexpr std::array<std::string_view, 4> kCurrencySigns = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"};
// Marks that group the whole digits in either form: blank, no-break blank, narrow no-break blank, apostrophe.
constexpr std::array<std::string_view, 4> kBlankGroupings = {" ", "\xC2\xA0", "\xE2\x80\xAF", "'"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks around an amount and its parts: blank, tab, no-break blank, narrow no-break blank (the locales that write
// "1.234,56 €" put one of the last two before the sign).
constexpr std::array<std::string_view, 4> kBlanks = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF"};

void trimBlanks(std::string_view& s) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view blank : kBlanks) {
            if (s.starts_with(blank)) s.remove_prefix(blank.size()), trimmed = true;
            if (s.ends_with(blank)) s.remove_suffix(blank.size()), trimmed = true;
        }
    }
}

bool takeSign(std::string_view& s, char& sign) {
    if (s.empty() || (s.front() != '-' && s.front() != '+')) return false;
    sign = s.front();
    s.remove_prefix(1);
    trimBlanks(s);
    return true;
}

// Removes one currency sign before or after the number.
void takeCurrencySign(std::string_view& s, const std::string& localeSymbol, char& sign) {
    auto matches = [&](std::string_view symbol, bool front) {
        if (symbol.empty() || s.size() <= symbol.size()) return false;
        return front ? s.substr(0, symbol.size()) == symbol : s.substr(s.size() - symbol.size()) == symbol;
    };
    for (bool front : {true, false}) {
        std::string_view found;
        if (matches(localeSymbol, front)) found = localeSymbol;
        for (std::string_view symbol : kCurrencySigns) {
            if (found.empty() && matches(symbol, front)) found = symbol;
        }
        if (found.empty()) continue;
        s = front ? s.substr(found.size()) : s.substr(0, s.size() - found.size());
        trimBlanks(s);
        if (front && sign == 0) takeSign(s, sign);
        return;
    }
}

// The length of a grouping mark at i: the form's own mark or a blank one.
size_t groupingAt(std::string_view s, size_t i, char mark) {
    if (s[i] == mark) return 1;
    for (std::string_view blank : kBlankGroupings) {
        if (s.substr(i, blank.size()) == blank) return blank.size();
    }
    return 0;
}

// The number alone (no sign, no currency) in one form, written out as a C-locale number: "1234.56", "1e3".
std::optional<std::string> plainNumber(std::string_view s, NumberForm form) {
    const char decimal = form == NumberForm::DecimalPoint ? '.' : ',';
    const char grouping = form == NumberForm::DecimalPoint ? ',' : '.';
    std::string plain;
    size_t i = 0, group = 0;
    bool grouped = false;
    std::string_view groupMark;
    while (i < s.size() && s[i] != decimal) {
        if (isDigit(s[i])) {
            plain += s[i++];
            ++group;
            if (grouped && group > 3) return std::nullopt;
            continue;
        }
        const size_t length = groupingAt(s, i, grouping);
        if (length == 0) break;
        const std::string_view mark = s.substr(i, length);
        if (grouped ? (group != 3 || mark != groupMark) : (group == 0 || group > 3 || plain.front() == '0')) {
            return std::nullopt;
        }
        grouped = true;
        groupMark = mark;
        group = 0;
        i += length;
    }
    if (grouped && group != 3) return std::nullopt;
    bool digits = !plain.empty();
    if (i < s.size() && s[i] == decimal) {
        plain += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            plain += s[i];
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < s.size() && form == NumberForm::DecimalPoint && !grouped && (s[i] == 'e' || s[i] == 'E')) {
        plain += s.substr(i);  // the exponent; parseCLocaleAmount checks it
        i = s.size();
    }
    if (i != s.size()) return std::nullopt;
    return plain;
}

}  // namespace

// A plain decimal text is read exactly over the whole range of amounts. Any other number ("1e3", five decimals) goes
// through a double, which holds an amount exactly only up to 900719925474.0991 (Currency::fromDoubleChecked); a larger
// one is no amount.
std::optional<platform::Currency> parseCLocaleAmount(std::string_view text) {
    if (std::optional<platform::Currency> exact = platform::Currency::parse(text)) return exact;
    std::optional<double> number = platform::parseNumberStrict(text);
    if (!number) return std::nullopt;
    return platform::Currency::fromDoubleChecked(*number);
}

NumberFormChoice::NumberFormChoice()
    : NumberFormChoice(
          platform::NumberMarks::current().decimal == "," ? NumberForm::DecimalComma : NumberForm::DecimalPoint,
          platform::text::trim(platform::Locale::current()->info(CURRENCY_SYMBOL))) {}

NumberFormChoice::NumberFormChoice(NumberForm localeForm, std::string localeSymbol)
    : localeForm_(localeForm), localeSymbol_(std::move(localeSymbol)) {}

std::optional<platform::Currency> NumberFormChoice::readIn(std::string_view text, NumberForm form) const {
    std::string_view s = text;
    trimBlanks(s);
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = s.substr(1, s.size() - 2);
        trimBlanks(s);
    }
    char sign = 0;
    takeSign(s, sign);
    takeCurrencySign(s, localeSymbol_, sign);
    if (negative && sign != 0) return std::nullopt;
    std::optional<std::string> plain = plainNumber(s, form);
    if (!plain) return std::nullopt;
    if (sign == '-' || negative) plain->insert(0, 1, '-');
    return parseCLocaleAmount(*plain);
}

AmountReadings NumberFormChoice::read(std::string_view text) const {
    return {readIn(text, NumberForm::DecimalPoint), readIn(text, NumberForm::DecimalComma)};
}

void NumberFormChoice::add(const AmountReadings& readings) {
    choice_.add(readings.point.has_value(), readings.comma.has_value(),
                readings.point && readings.comma && *readings.point == *readings.comma);
}

NumberForm NumberFormChoice::form() const {
    return choice_.usesFirst(localeForm_ == NumberForm::DecimalPoint) ? NumberForm::DecimalPoint
                                                                      : NumberForm::DecimalComma;
}

std::optional<platform::Currency> NumberFormChoice::amountOf(const AmountReadings& readings) const {
    return form() == NumberForm::DecimalPoint ? readings.point : readings.comma;
}

bool NumberFormChoice::fitsOtherForm(const AmountReadings& readings) const {
    return (form() == NumberForm::DecimalPoint ? readings.comma : readings.point).has_value();
}

std::string NumberFormChoice::note() const {
    if (!choice_.needsNote()) return {};
    return std::string(form() == NumberForm::DecimalPoint ? kPointFormNote : kCommaFormNote);
}

}  // namespace ImportSupport
