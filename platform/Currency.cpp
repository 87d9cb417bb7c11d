/*
 * Converts amounts between doubles, text and raw ten-thousandths, and builds the message for the
 * arithmetic overflows raised by the header's operators. fromDouble saturates at the ends of the
 * range, while fromDoubleChecked refuses anything past kLargestExactRaw. parse reads exact decimal
 * text over the whole range, and toString writes it back with trailing zeros dropped.
 */
#include "platform/Currency.h"

#include <cmath>
#include <limits>

namespace platform {

Currency Currency::fromDouble(double value) {
    // NaN and infinities have no nearest amount, so they become zero rather than either end of the
    // range.
    if (!std::isfinite(value)) return Currency();
    double scaled = std::round(value * kScale);
    // The limit sits just under 2^63, so any scaled value that passes both tests fits int64_t and
    // the cast below is defined.
    constexpr double kLimit = 9.2e18;
    if (scaled >= kLimit) return fromRaw(std::numeric_limits<int64_t>::max());
    if (scaled <= -kLimit) return fromRaw(std::numeric_limits<int64_t>::min());
    return fromRaw(static_cast<int64_t>(scaled));
}

std::optional<Currency> Currency::fromDoubleChecked(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double scaled = std::round(value * kScale);
    // Written as a negated comparison so that any number that does not compare as within the limit
    // is refused. Example: 1.5 scales to 15000 and is accepted, while 1e12 scales to 1e16, which
    // is past 2^53 - 1, and gives none.
    if (!(std::fabs(scaled) <= static_cast<double>(kLargestExactRaw))) return std::nullopt;
    return fromRaw(static_cast<int64_t>(scaled));
}

void Currency::overflow(const char* operatorText, const std::string& operand) const {
    // The message puts the left amount, the operator and the right operand in order, between the
    // fixed opening and closing words.
    throw OutOfBoundsException("The amount " + toString() + " " + operatorText + " " + operand +
                               " is beyond the range of amounts.");
}

std::optional<Currency> Currency::parse(std::string_view text) {
    size_t i = 0, n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i == n) return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    int64_t whole = 0;
    int wholeDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        // Tested before the multiply, so whole * 10 + digit never overflows, and a text with more
        // whole digits than any amount can hold is refused here.
        if (whole > (std::numeric_limits<int64_t>::max() / kScale) / 10) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
        ++wholeDigits;
        ++i;
    }
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            if (fractionDigits < 4) {
                fraction = fraction * 10 + (text[i] - '0');
            } else if (fractionDigits == 4) {
                // Only the fifth decimal decides the rounding, and later digits are read but
                // ignored: "0.00005" rounds up to 0.0001, while "0.000049" does not.
                roundUp = text[i] >= '5';
            }
            ++fractionDigits;
            ++i;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" parse, while "." and
    // "-" do not. Any leftover character, such as a second point, refuses the text.
    if (i != n || (wholeDigits == 0 && fractionDigits == 0)) return std::nullopt;
    // Pads a short fraction to four places: ".5" gives fraction 5, which becomes 5000.
    for (int d = fractionDigits; d < 4; ++d) fraction *= 10;
    // The digit loop keeps whole below ten times the largest whole amount; the rest is checked here.
    int64_t raw = 0;
    // Example: " -12.34567 " gives whole 12, fraction 3456 and a round-up, so raw is 120000 + 3457
    // = 123457, negated to -123457.
    if (__builtin_mul_overflow(whole, kScale, &raw) ||
        __builtin_add_overflow(raw, fraction + (roundUp ? 1 : 0), &raw)) {
        return std::nullopt;
    }
    return fromRaw(negative ? -raw : raw);
}

std::string Currency::toString() const {
    // Work in unsigned so that the most negative value formats too.
    uint64_t magnitude = raw_ < 0 ? uint64_t(0) - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
    std::string out = raw_ < 0 ? "-" : "";
    out += std::to_string(magnitude / kScale);
    uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Left-pads to four digits before trimming. Raw 5 gives "0005" and so "0.0005"; raw -25000
        // gives "-2" and "5000", trimmed to "-2.5".
        digits.insert(0, 4 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out += "." + digits;
    }
    return out;
}

}  // namespace platform
