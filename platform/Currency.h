#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Fixed-point money: a signed 64-bit count of ten-thousandths. Sums are exact.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t tenThousandths) {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    static constexpr Currency fromInteger(int64_t units) { return fromRaw(units * kScale); }
    // Rounds to the nearest ten-thousandth (halves away from zero); never truncates,
    // so the SQLite REAL 0.1 + 0.2 reads back as exactly 0.3.
    static Currency fromDouble(double value);

    // Strict C-locale parse of a whole text: optional sign, digits, optional "."
    // and up to four decimals (more are rounded). Blanks around the number are allowed.
    static std::optional<Currency> parse(std::string_view text);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    // Whole units, truncated toward zero.
    constexpr int64_t toInteger() const { return raw_ / kScale; }

    // C-locale text with as few decimals as needed: "12", "12.5", "-0.25".
    std::string toString() const;

    constexpr Currency operator-() const { return fromRaw(-raw_); }
    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    constexpr Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    constexpr Currency operator*(int64_t n) const { return fromRaw(raw_ * n); }

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t raw_ = 0;
};

}  // namespace platform
