#include "platform/NumberParse.h"

#include <charconv>
#include <limits>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest decimal number at the start of `text` (sign, digits,
// fraction, exponent), or 0 when there is none.
size_t numberLength(std::string_view text) {
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        size_t j = i + 1, fraction = 0;
        while (j < n && isDigit(text[j])) ++j, ++fraction;
        // A point counts only next to a digit: "5." has length 2, while "." alone gives 0.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exponent = 0;
        while (j < n && isDigit(text[j])) ++j, ++exponent;
        // An exponent without digits is left out, so "1e" has length 1.
        if (exponent > 0) i = j;
    }
    return i;
}

double toDouble(std::string_view number) {
    // std::from_chars rejects a leading '+', so it is dropped here.
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = !number.empty() && number[0] == '-';
        // Overflow saturates; underflow reads as zero.
        size_t e = number.find_first_of("eE");
        // Only the exponent's sign decides: "1e-400" reads as 0.0 and "-1e400" reads as minus
        // infinity.
        bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        return tiny ? 0.0 : (negative ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity());
    }
    return value;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<double> parseNumberStrict(std::string_view text) {
    text = trimmed(text);
    size_t length = numberLength(text);
    if (length == 0 || length != text.size()) return std::nullopt;
    return toDouble(text);
}

double parseLeadingNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    size_t length = numberLength(text);
    return length == 0 ? 0.0 : toDouble(text.substr(0, length));
}

long long parseLeadingInteger(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        unsigned d = unsigned(text[i] - '0');
        // The test comes before multiplying, because magnitude * 10 + d fits only while magnitude
        // <= (max - d) / 10. Once overflow is set the magnitude stops growing, so
        // "99999999999999999999" gives the long long maximum.
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - d) / 10) overflow = true;
        else magnitude = magnitude * 10 + d;
    }
    constexpr unsigned long long kMax = std::numeric_limits<long long>::max();
    if (negative) {
        if (overflow || magnitude > kMax + 1ULL) return std::numeric_limits<long long>::min();
        // "-9223372036854775808" has magnitude kMax + 1, which a negated long long cannot hold, so
        // the minimum is returned directly.
        return magnitude == kMax + 1ULL ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > kMax) return std::numeric_limits<long long>::max();
    return static_cast<long long>(magnitude);
}

}  // namespace platform
