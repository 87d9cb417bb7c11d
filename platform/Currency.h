#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"

namespace platform {

// Fixed-point money: a signed 64-bit count of ten-thousandths. Sums are exact.
//
// Arithmetic never wraps: a sum, difference, product or negation beyond the range raises
// OutOfBoundsException, which names the operation. It raises rather than saturates because a balance held at
// the range's edge would be a wrong figure that looks like a real one, and every later sum through it would be
// wrong too, to be saved and shown without a word; the exception instead stops the recalculation, so the caller
// rolls back and the store keeps its last right balances. Conversions into the type (fromInteger, fromDouble)
// saturate instead, so an absurd stored amount can still be read, shown and corrected.
//
// Numbers read from outside (an import file, the remote-entry service's answer, an older document's REAL) become
// amounts through fromDoubleChecked alone, so every reader accepts and refuses the same amounts. Its limit is
// kLargestExactRaw ten-thousandths, 2^53 - 1 (900719925474.0991): up to 2^53 a double holds every whole number, so
// the count of ten-thousandths of every accepted number is exact and is the number rounded to the nearest
// ten-thousandth; beyond it neighbouring counts share one double and an amount would come out wrong by whole
// ten-thousandths, so a larger number is refused, never held at the limit. Exact texts ("922337203685477.5807") go
// through parse, which takes the whole range.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t tenThousandths) {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    // Whole units; beyond the range, the nearest end of it.
    static constexpr Currency fromInteger(int64_t units) {
        int64_t raw = 0;
        if (__builtin_mul_overflow(units, kScale, &raw)) {
            raw = units < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        }
        return fromRaw(raw);
    }
    // Rounds to the nearest ten-thousandth (halves away from zero); never truncates,
    // so the SQLite REAL 0.1 + 0.2 reads back as exactly 0.3.
    static Currency fromDouble(double value);

    // The largest count of ten-thousandths, either sign, that fromDoubleChecked gives: 2^53 - 1.
    static constexpr int64_t kLargestExactRaw = (int64_t{1} << 53) - 1;
    // A number read from outside as an amount, rounded as fromDouble rounds; none for NaN, an infinity or a number
    // whose count of ten-thousandths is beyond kLargestExactRaw (see the class comment).
    static std::optional<Currency> fromDoubleChecked(double value);

    // Strict C-locale parse of a whole text: optional sign, digits, optional "."
    // and up to four decimals (more are rounded). Blanks around the number are allowed.
    static std::optional<Currency> parse(std::string_view text);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    // Whole units, truncated toward zero.
    constexpr int64_t toInteger() const { return raw_ / kScale; }

    // C-locale text with as few decimals as needed: "12", "12.5", "-0.25".
    std::string toString() const;

    constexpr Currency operator-() const { return *this * -1; }
    constexpr Currency operator+(Currency o) const {
        int64_t raw = 0;
        if (__builtin_add_overflow(raw_, o.raw_, &raw)) overflow("+", o.toString());
        return fromRaw(raw);
    }
    constexpr Currency operator-(Currency o) const {
        int64_t raw = 0;
        if (__builtin_sub_overflow(raw_, o.raw_, &raw)) overflow("-", o.toString());
        return fromRaw(raw);
    }
    constexpr Currency& operator+=(Currency o) { return *this = *this + o; }
    constexpr Currency& operator-=(Currency o) { return *this = *this - o; }
    constexpr Currency operator*(int64_t n) const {
        int64_t raw = 0;
        if (__builtin_mul_overflow(raw_, n, &raw)) overflow("*", std::to_string(n));
        return fromRaw(raw);
    }

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    // Raises OutOfBoundsException for "this operator operand" beyond the range.
    [[noreturn]] void overflow(const char* operatorText, const std::string& operand) const;

    int64_t raw_ = 0;
};

}  // namespace platform
