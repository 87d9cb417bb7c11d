/*
 * Turns numbers into text by pattern or by locale currency rules, and reads locale-formatted text
 * back into numbers. Doubles, Currency amounts and integers are first turned into a Decimal (a
 * sign plus digit strings), so one path serves all three. format then cuts the pattern into
 * sections, picks one by sign and zero, rounds to that section's decimal places and renders it
 * placeholder by placeholder with the given marks. formatCurrency skips patterns and builds its
 * text from the locale's LC_MONETARY items. Reading runs the other way: toCText strips blanks,
 * sign, parentheses and currency symbol, checks the grouping and rewrites the text as C text for
 * the C-locale readers.
 */
#include "platform/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/NumberParse.h"

namespace platform {

NumberMarks NumberMarks::of(const Locale& locale) {
    NumberMarks marks;
    // Only the decimal mark falls back to "."; an empty grouping mark is kept, so render appends
    // nothing where a group mark would go.
    marks.decimal = locale.info(RADIXCHAR);
    marks.grouping = locale.info(THOUSEP);
    if (marks.decimal.empty()) marks.decimal = ".";
    return marks;
}

NumberMarks NumberMarks::current() { return of(*Locale::current()); }

namespace {

// A non-negative decimal number as digit text: `whole` without leading zeros (empty
// for zero), `fraction` as long as needed.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;

    // Empty digit strings count as all zeros, so a default Decimal{} is zero.
    bool isZero() const {
        auto allZero = [](const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; };
        return allZero(whole) && allZero(fraction);
    }

    // Half away from zero: the digits are the magnitude, so rounding it up is away from zero.
    void roundTo(size_t places) {
        // Only the digit just past the cut decides the rounding; a carry runs through the whole
        // and fraction digits joined together. Example: whole "12", fraction "995", places 2
        // rounds up to "1299", then the carry gives "1300", so whole "13" and fraction "00". When
        // every digit is a nine, a leading 1 is added: an empty whole with fraction "96" and
        // places 1 becomes "10", split into whole "1" and fraction "0".
        if (fraction.size() <= places) return;
        bool up = fraction[places] >= '5';
        fraction.resize(places);
        if (!up) return;
        std::string digits = whole + fraction;
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
        else ++digits[i - 1];
        whole = digits.substr(0, digits.size() - places);
        fraction = digits.substr(digits.size() - places);
    }
};

// Zero gives an empty string, matching Decimal's rule that whole has no leading zeros.
std::string unsignedDigits(uint64_t magnitude) { return magnitude == 0 ? std::string() : std::to_string(magnitude); }

uint64_t magnitudeOf(int64_t value) {
    // Negating in unsigned arithmetic avoids overflow, so INT64_MIN yields 9223372036854775808.
    return value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

Decimal fromInteger(int64_t value) { return {value < 0, unsignedDigits(magnitudeOf(value)), ""}; }

Decimal fromCurrency(Currency value) {
    uint64_t magnitude = magnitudeOf(value.raw());
    // The remainder below kScale becomes the fraction, padded to four digits and then stripped of
    // trailing zeros, so a remainder of 500 becomes "0500" and then "05".
    std::string fraction = std::to_string(magnitude % Currency::kScale);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return {value.raw() < 0, unsignedDigits(magnitude / Currency::kScale), fraction};
}

// 15 significant digits: every decimal of that length survives a trip through a
// double, so 1.005 reads as 1.005 and not as 1.00499999999999989...
Decimal fromDouble(double value) {
    Decimal d;
    // signbit keeps the sign of -0.0, but format and plainText never write a minus for a zero
    // value.
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buffer[32];
    // Scientific notation with 14 digits after the point gives 15 significant digits. Example:
    // 1234.5 becomes "1.23450000000000e+03", so digits "123450000000000" and exponent 3 give whole
    // "1234" and a fraction trimmed to "5".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (exponent >= 0) {
        size_t wholeDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() < wholeDigits) digits.append(wholeDigits - digits.size(), '0');
        d.whole = digits.substr(0, wholeDigits);
        d.fraction = digits.substr(wholeDigits);
    } else {
        // A negative exponent puts -exponent-1 zeros in front of the digits: 0.0125 (exponent -2)
        // gives fraction "0125".
        d.fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    return d;
}

// One section of a pattern, cut into placeholders, the decimal point and literal text.
struct Section {
    enum class Kind { Zero, Hash, Point, Literal };
    struct Item {
        Kind kind;
        // Used only by Literal items; placeholders and the point leave it empty.
        std::string text;
    };
    std::vector<Item> items;
    size_t wholePlaces = 0, minWhole = 0;  // integer placeholders; digits always written
    // maxFraction counts every placeholder after the point; minFraction is the position of the
    // last "0" among them, so ".#0" gives 2 for both.
    size_t maxFraction = 0, minFraction = 0;
    bool grouping = false;
    // Stays 3 when the last "," has no integer placeholder after it.
    size_t groupSize = 3;
    bool hasPoint = false;
};

// Continuation or invalid lead bytes count as one byte, so the scan still moves forward.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Splits at unescaped ";" keeping escapes in place for parseSection.
std::vector<std::string_view> splitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Skipping the escaped character keeps "\;" from splitting a section.
        if (pattern[i] == '\\') ++i;
        else if (pattern[i] == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// Example "#,##0.00": four integer placeholders, the first "0" at index 3 so minWhole 1, three
// places after the comma so groupSize 3, and two fraction places that are both required.
Section parseSection(std::string_view text) {
    Section s;
    size_t placesSinceComma = 0;
    bool sawComma = false;
    size_t firstZero = std::string::npos;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        // A backslash at the very end has nothing to escape and falls through to be written as a
        // literal.
        if (c == '\\' && i + 1 < text.size()) {
            // The escaped character may be several bytes long ("\€").
            size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i + 1])), text.size() - i - 1);
            s.items.push_back({Section::Kind::Literal, std::string(text.substr(i + 1, n))});
            i += 1 + n;
            continue;
        }
        if ((c == '0' || c == '#') && !s.hasPoint) {
            if (c == '0' && firstZero == std::string::npos) firstZero = s.wholePlaces;
            ++s.wholePlaces;
            ++placesSinceComma;
            s.items.push_back({c == '0' ? Section::Kind::Zero : Section::Kind::Hash, {}});
        } else if (c == '0' || c == '#') {
            ++s.maxFraction;
            if (c == '0') s.minFraction = s.maxFraction;
            s.items.push_back({c == '0' ? Section::Kind::Zero : Section::Kind::Hash, {}});
        } else if (c == '.' && !s.hasPoint) {
            s.hasPoint = true;
            s.items.push_back({Section::Kind::Point, {}});
        } else if (c == ',') {
            // Commas after the point are dropped without being written.
            if (!s.hasPoint) {
                sawComma = true;
                placesSinceComma = 0;
            }
        } else {
            s.items.push_back({Section::Kind::Literal, std::string(1, c)});
        }
        ++i;
    }
    // Every integer placeholder from the first "0" up to the units is required, so "0##" requires
    // three digits and "#0#" requires two.
    s.minWhole = firstZero == std::string::npos ? 0 : s.wholePlaces - firstZero;
    s.grouping = sawComma;
    if (sawComma && placesSinceComma > 0) s.groupSize = placesSinceComma;
    return s;
}

std::string render(const Section& s, Decimal d, const NumberMarks& marks) {
    std::string whole = d.whole;
    // Padding to minWhole means a "#" right of the first "0" still writes a zero.
    if (whole.size() < s.minWhole) whole.insert(0, s.minWhole - whole.size(), '0');
    std::string fraction = d.fraction;
    // The value was already rounded to maxFraction; padding and then trimming back to minFraction
    // drops only optional trailing zeros.
    if (fraction.size() < s.maxFraction) fraction.append(s.maxFraction - fraction.size(), '0');
    while (fraction.size() > s.minFraction && fraction.back() == '0') fraction.pop_back();

    std::string out;
    // Writes the digit `pos` places left of the units (0 = units), with its group mark.
    auto writeDigit = [&](size_t pos) {
        out += whole[whole.size() - 1 - pos];
        if (s.grouping && pos > 0 && pos % s.groupSize == 0) out += marks.grouping;
    };
    auto writeLeadingDigits = [&](size_t fromPos) {
        for (size_t pos = whole.size(); pos-- > fromPos;) writeDigit(pos);
    };
    size_t wholeIndex = 0, fractionIndex = 0;
    for (const auto& item : s.items) {
        switch (item.kind) {
        case Section::Kind::Literal:
            out += item.text;
            break;
        case Section::Kind::Point:
            // With no integer placeholders, the integer digits are written when the point comes;
            // the decimal mark is dropped when no fraction digits remain.
            if (s.wholePlaces == 0) writeLeadingDigits(0);
            if (!fraction.empty()) out += marks.decimal;
            break;
        case Section::Kind::Zero:
        case Section::Kind::Hash:
            // The first integer placeholder writes every digit from the top down to its own
            // position, so digits beyond the pattern are not lost. Later placeholders write only
            // digits that exist, so "#,##0" with 5 writes just "5".
            if (wholeIndex < s.wholePlaces) {
                size_t pos = s.wholePlaces - 1 - wholeIndex;
                // The first placeholder also writes every digit the pattern has no room for.
                if (wholeIndex == 0) writeLeadingDigits(pos);
                else if (pos < whole.size()) writeDigit(pos);
                ++wholeIndex;
            } else {
                // Fraction placeholders past the trimmed fraction write nothing, while literals
                // after them are still written.
                if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
                ++fractionIndex;
            }
            break;
        }
    }
    return out;
}

std::string plainText(const Decimal& d, const NumberMarks& marks) {
    std::string out = d.negative && !d.isZero() ? "-" : "";
    out += d.whole.empty() ? "0" : d.whole;
    if (!d.fraction.empty()) out += marks.decimal + d.fraction;
    return out;
}

std::string format(Decimal d, std::string_view pattern, const NumberMarks& marks) {
    if (pattern.empty()) return plainText(d, marks);
    std::vector<std::string_view> texts = splitSections(pattern);
    // A missing or empty section counts as absent, so "0;;" has neither a negative nor a zero
    // section.
    auto sectionText = [&](size_t i) { return i < texts.size() && !texts[i].empty() ? texts[i] : std::string_view(); };
    bool hasNegative = !sectionText(1).empty(), hasZero = !sectionText(2).empty();
    Section first = parseSection(texts[0]);

    bool negative = d.negative && !d.isZero();
    // The section is chosen before rounding, so the negative section's decimal places decide how a
    // negative value rounds.
    Section chosen = negative && hasNegative ? parseSection(texts[1]) : first;
    d.roundTo(chosen.maxFraction);
    // The zero test comes after rounding: -0.004 with "0.00" rounds to zero and takes the zero or
    // first section, with no minus sign.
    if (d.isZero()) {
        Section zeroSection = hasZero ? parseSection(texts[2]) : first;
        // A default Decimal{} is rendered instead of the rounded digits, so the zero section's own
        // required zeros decide the output.
        return render(zeroSection, Decimal{}, marks);
    }
    std::string out = render(chosen, d, marks);
    return negative && !hasNegative ? "-" + out : out;
}

}  // namespace

std::string formatNumber(double value, std::string_view pattern, const NumberMarks& marks) {
    // NaN and infinities bypass the pattern and marks.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    return format(fromDouble(value), pattern, marks);
}

std::string formatNumber(Currency value, std::string_view pattern, const NumberMarks& marks) {
    return format(fromCurrency(value), pattern, marks);
}

std::string formatInteger(int64_t value, std::string_view pattern, const NumberMarks& marks) {
    return format(fromInteger(value), pattern, marks);
}

// ---- Locale currency text ----

namespace {

// A one-byte numeric item of LC_MONETARY; -1 when the locale leaves it open (CHAR_MAX).
int monetaryFlag(const Locale& locale, nl_item item) {
    // The first byte of the item is read as a signed number.
    int value = static_cast<signed char>(locale.info(item)[0]);
    return value == CHAR_MAX ? -1 : value;
}

// Inserts `mark` into a digit run following a glibc grouping string ("\3" = threes,
// "\3\2" = three then twos; the last size repeats, CHAR_MAX or 0 stops grouping).
std::string groupDigits(const std::string& digits, const char* grouping, const std::string& mark) {
    // Groups are cut from the right; a size that is not below the digits left stops grouping, so
    // no mark ever leads. Example: "12345678" with "\3\2" gives "678", then "45", then "23", and
    // the text "1,23,45,678".
    if (mark.empty() || !grouping || !*grouping) return digits;
    std::vector<std::string> groups;
    size_t end = digits.size();
    int size = 0;
    for (const char* g = grouping; end > 0;) {
        if (*g) size = static_cast<signed char>(*g++);
        if (size <= 0 || size == CHAR_MAX || static_cast<size_t>(size) >= end) break;
        groups.insert(groups.begin(), digits.substr(end - size, size));
        end -= static_cast<size_t>(size);
    }
    std::string out = digits.substr(0, end);
    for (const auto& group : groups) out += mark + group;
    return out;
}

}  // namespace

std::string formatCurrency(Currency value) { return formatCurrency(value, *Locale::current()); }

std::string formatCurrency(Currency value, const Locale& locale) {
    // Adding 50 before dividing by 100 drops the last two of the raw value's four decimals,
    // rounding the magnitude half up: a raw magnitude of 12350 gives 124 cents.
    uint64_t cents = (magnitudeOf(value.raw()) + 50) / 100;
    // An amount that rounds to zero cents is never written negative.
    bool negative = value.isNegative() && cents != 0;

    std::string decimal = locale.info(MON_DECIMAL_POINT);
    if (decimal.empty()) decimal = locale.info(RADIXCHAR);
    if (decimal.empty()) decimal = ".";
    std::string fraction = std::to_string(cents % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    std::string quantity =
        groupDigits(std::to_string(cents / 100), locale.info(MON_GROUPING), locale.info(MON_THOUSANDS_SEP)) +
        decimal + fraction;

    std::string symbol = locale.info(CURRENCY_SYMBOL);
    std::string sign = locale.info(negative ? NEGATIVE_SIGN : POSITIVE_SIGN);
    // A locale with an empty negative sign still gets "-", except when position 0 uses parentheses
    // instead.
    if (negative && sign.empty()) sign = "-";
    int precedes = monetaryFlag(locale, negative ? N_CS_PRECEDES : P_CS_PRECEDES);
    int space = monetaryFlag(locale, negative ? N_SEP_BY_SPACE : P_SEP_BY_SPACE);
    int position = monetaryFlag(locale, negative ? N_SIGN_POSN : P_SIGN_POSN);
    if (precedes < 0 || symbol.empty()) return sign + quantity;  // no currency conventions (C locale)
    // A sign position that is unspecified or out of range is treated as 1, with the sign first.
    if (position < 0 || position > 4) position = 1;

    // The placement rules of POSIX localeconv: sep_by_space 1 puts a blank between
    // the symbol (with a sign next to it) and the value, 2 between sign and symbol
    // when they are adjacent, else between sign and value.
    auto joinBlank = [](const std::string& a, const std::string& b, bool blank) {
        // No blank is added next to an empty part, so an empty positive sign leaves no stray
        // space.
        return a.empty() || b.empty() ? a + b : a + (blank ? " " : "") + b;
    };
    if (position == 0) {
        std::string inner =
            precedes ? joinBlank(symbol, quantity, space != 0) : joinBlank(quantity, symbol, space != 0);
        return negative ? "(" + inner + ")" : inner;
    }
    // Position 3 puts the sign right before the symbol and 4 right after it; space 2 separates the
    // sign from the symbol, space 1 separates that pair from the value.
    if (position == 3 || position == 4) {
        std::string unit = position == 3 ? joinBlank(sign, symbol, space == 2) : joinBlank(symbol, sign, space == 2);
        return precedes ? joinBlank(unit, quantity, space == 1) : joinBlank(quantity, unit, space == 1);
    }
    bool signFirst = position == 1;
    if (precedes) {
        // The sign is next to the symbol only when it comes first.
        if (signFirst) return joinBlank(joinBlank(sign, symbol, space == 2), quantity, space == 1);
        return joinBlank(joinBlank(symbol, quantity, space == 1), sign, space == 2);
    }
    if (signFirst) return joinBlank(sign, joinBlank(quantity, symbol, space == 1), space == 2);
    // Example de_DE, positive: symbol after the value, space 1, position 1, empty sign gives
    // "1.234,56 €".
    return joinBlank(joinBlank(quantity, symbol, space == 1), sign, space == 2);
}

// ---- Locale-aware number reading ----

namespace {

std::string_view trimBlanks(std::string_view s) {
    // Plain and no-break blanks; the rest of Unicode white space does not occur around numbers.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::string_view blank : {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF"}) {
            if (s.substr(0, blank.size()) == blank) s.remove_prefix(blank.size()), changed = true;
            if (s.size() >= blank.size() && s.substr(s.size() - blank.size()) == blank)
                s.remove_suffix(blank.size()), changed = true;
        }
    }
    return s;
}

bool consumePrefix(std::string_view& s, std::string_view prefix) {
    // An empty prefix never matches, so a locale without a symbol consumes nothing; blanks after
    // the prefix are trimmed, so "$ 12" reads.
    if (prefix.empty() || s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    s = trimBlanks(s);
    return true;
}

bool consumeSuffix(std::string_view& s, std::string_view suffix) {
    if (suffix.empty() || s.size() < suffix.size() || s.substr(s.size() - suffix.size()) != suffix) return false;
    s.remove_suffix(suffix.size());
    s = trimBlanks(s);
    return true;
}

// Rewrites a locale number as C text ("-1234.5") for the C-locale readers, or
// nullopt when it is not one.
std::optional<std::string> toCText(std::string_view text, const Locale& locale) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    // Parentheses mark a negative amount; a sign inside them is not consumed, so "(-5)" fails
    // later in the digit loop.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = trimBlanks(s.substr(1, s.size() - 2));
    }
    std::string symbol = locale.info(CURRENCY_SYMBOL);
    std::string international = text::trim(locale.info(INT_CURR_SYMBOL));
    auto consumeSign = [&] {
        if (negative) return false;  // parentheses already gave the sign
        if (consumePrefix(s, "-")) return negative = true;
        return consumePrefix(s, "+");
    };
    bool signed_ = consumeSign();
    bool symbolSeen = consumePrefix(s, symbol) || consumePrefix(s, international);
    // A second sign check after a leading symbol accepts "$-12"; only one sign is ever consumed.
    if (symbolSeen && !signed_) signed_ = consumeSign();
    // A trailing symbol is looked for only when none came first.
    if (!symbolSeen) consumeSuffix(s, symbol) || consumeSuffix(s, international);

    std::string decimal = locale.info(RADIXCHAR), grouping = locale.info(THOUSEP);
    if (decimal.empty()) decimal = ".";
    // A grouping blank of the locale may be typed as a plain blank.
    std::vector<std::string> groupingMarks;
    if (!grouping.empty()) groupingMarks.push_back(grouping);
    // A plain blank is accepted as a group mark only when the locale's mark is one of the two
    // multibyte blanks.
    if (grouping == "\xC2\xA0" || grouping == "\xE2\x80\xAF") groupingMarks.push_back(" ");
    // Only the first GROUPING byte is used; unspecified or non-positive sizes fall back to 3.
    int groupSize = static_cast<signed char>(locale.info(GROUPING)[0]);
    if (groupSize <= 0 || groupSize == CHAR_MAX) groupSize = 3;

    // A "+" sign leaves no trace in the C text.
    std::string out = negative ? "-" : "";
    size_t digitsInGroup = 0, digits = 0;
    bool grouped = false, inFraction = false;
    while (!s.empty()) {
        char c = s.front();
        if (c >= '0' && c <= '9') {
            out += c;
            s.remove_prefix(1);
            ++digits;
            ++digitsInGroup;
            continue;
        }
        if (!inFraction && s.substr(0, decimal.size()) == decimal) {
            // Once grouping is used, the group before the decimal mark must be full: "1,23.5" is
            // rejected.
            if (grouped && digitsInGroup != static_cast<size_t>(groupSize)) return std::nullopt;
            out += '.';
            s.remove_prefix(decimal.size());
            inFraction = true;
            continue;
        }
        bool isGroupMark = false;
        for (const auto& mark : groupingMarks) {
            if (!inFraction && s.substr(0, mark.size()) == mark) {
                // Between digits only; the first group at most full, every later one full.
                size_t size = static_cast<size_t>(groupSize);
                // With size 3, "12,345" passes, while "1234,567" (first group too long),
                // "1,23,456" (short later group) and ",5" (no digits before the mark) fail. After
                // the decimal mark, group marks are not matched and the text is rejected.
                if (digitsInGroup == 0 || digitsInGroup > size || (grouped && digitsInGroup != size))
                    return std::nullopt;
                s.remove_prefix(mark.size());
                grouped = true;
                digitsInGroup = 0;
                isGroupMark = true;
                break;
            }
        }
        if (!isGroupMark) return std::nullopt;
    }
    // Text with no digits, such as "-", "." or a lone symbol, is rejected.
    if (digits == 0) return std::nullopt;
    // Without a fraction, the last group must also be full, so "1,23" is rejected.
    if (!inFraction && grouped && digitsInGroup != static_cast<size_t>(groupSize)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<double> parseLocaleNumber(std::string_view text) { return parseLocaleNumber(text, *Locale::current()); }

std::optional<double> parseLocaleNumber(std::string_view text, const Locale& locale) {
    auto c = toCText(text, locale);
    // Text that toCText rejects gives nullopt; otherwise the result is whatever parseNumberStrict
    // answers for the C text.
    return c ? parseNumberStrict(*c) : std::nullopt;
}

std::optional<Currency> parseLocaleCurrency(std::string_view text) {
    return parseLocaleCurrency(text, *Locale::current());
}

std::optional<Currency> parseLocaleCurrency(std::string_view text, const Locale& locale) {
    auto c = toCText(text, locale);
    // The C text goes straight to Currency::parse, so the amount never passes through a double.
    return c ? Currency::parse(*c) : std::nullopt;
}

}  // namespace platform
