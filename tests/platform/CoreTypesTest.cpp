// Covers: platform/Currency.cpp, platform/NumberParse.cpp, platform/Object.h, platform/Exceptions.cpp.

#include <gtest/gtest.h>

#include "platform/Currency.h"
#include "platform/Exceptions.h"
#include "platform/NumberParse.h"
#include "platform/Object.h"

using namespace platform;
using namespace platform::literals;

TEST(Currency, RoundsFromDoubleToNearest) {
    struct Case {
        double in;
        int64_t raw;
    } cases[] = {
        {0.1 + 0.2, 3000},        // binary noise must not truncate to 0.2999
        {19.99, 199900},
        {1.00005, 10001},         // nearest, not truncated
        {-1.00005, -10001},
        {0.00004, 0},
        {-0.29999999999, -3000},
        {123456789.1234, 1234567891234},
    };
    // Streaming the input into the expectation names the failing case.
    for (const auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
}

// The conversion every reader of outside numbers uses: rounded as fromDouble rounds, and none past the count of
// ten-thousandths a double holds exactly (2^53 - 1), never held at a limit.
TEST(Currency, CheckedConversionFromDouble) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        // An empty raw means the conversion refuses the input rather than giving a held value.
        std::optional<int64_t> raw;
    } cases[] = {
        {0.1 + 0.2, 3000},
        {-1.00005, -10001},
        {900719925474.0991, Currency::kLargestExactRaw},
        {-900719925474.0991, -Currency::kLargestExactRaw},
        {900719925474.0992, std::nullopt},
        {-900719925474.0992, std::nullopt},
        {1e12, std::nullopt},
        {9.3e18, std::nullopt},  // past the 64-bit range itself
        {kInfinity, std::nullopt},
        {-kInfinity, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        // An absent amount is mapped to nullopt, so one comparison covers both the accepted and
        // the refused cases.
        const std::optional<Currency> amount = Currency::fromDoubleChecked(c.in);
        EXPECT_EQ(amount ? std::optional<int64_t>(amount->raw()) : std::nullopt, c.raw) << c.in;
    }
}

// Each 0.01 becomes raw 100, so a thousand of them add to exactly 100000, the raw of 10. Summing
// 0.01 as doubles would drift.
TEST(Currency, SumsAreExact) {
    Currency total;
    for (int i = 0; i < 1000; ++i) total += Currency::fromDouble(0.01);
    EXPECT_EQ(total, Currency::fromInteger(10));
    EXPECT_EQ(Currency::fromDouble(0.1) + Currency::fromDouble(0.2), Currency::fromDouble(0.3));
}

// The back text is only read for cases that parse, so refused cases carry nullptr. "1.23456"
// rounds to 12346. "922337203685477.58075" is refused because rounding it up would pass the
// largest raw value.
TEST(Currency, ParseAndText) {
    struct Case {
        const char* text;
        std::optional<int64_t> raw;
        const char* back;
    } cases[] = {
        {"12", 120000, "12"},
        {"-0.25", -2500, "-0.25"},
        {" 1.5 ", 15000, "1.5"},
        {".5", 5000, "0.5"},
        {"1.23456", 12346, "1.2346"},
        {"abc", std::nullopt, nullptr},
        {"1.2.3", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
        {"-", std::nullopt, nullptr},
        {"922337203685477.5807", std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
        {"922337203685477.5808", std::nullopt, nullptr},
        {"922337203685479", std::nullopt, nullptr},
        {"922337203685477.58075", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        auto parsed = Currency::parse(c.text);
        // ASSERT ends the test on a mismatch, so *c.raw below is never taken on an empty optional.
        ASSERT_EQ(parsed.has_value(), c.raw.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->raw(), *c.raw) << c.text;
            EXPECT_EQ(parsed->toString(), c.back);
        }
    }
    // The smallest raw value has no positive counterpart, so its text is checked on its own.
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<int64_t>::min()).toString(), "-922337203685477.5808");
}

// Arithmetic beyond the range raises and leaves the operand as it was; conversions saturate.
TEST(Currency, ArithmeticBeyondTheRangeRaises) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // Multiply takes a plain integer as its right operand, which is why the case reads c.right and
    // not a Currency.
    enum Operation { Add, Subtract, Multiply, Negate, AddInPlace, SubtractInPlace };
    struct Case {
        Operation operation;
        int64_t left, right;
        std::optional<int64_t> raw;  // none: raises
    } cases[] = {
        {Add, kMax, 1, std::nullopt},
        {Add, kMin, -1, std::nullopt},
        {Add, kMax, kMin, -1},
        {Add, kMax - 1, 1, kMax},
        {Subtract, kMin, 1, std::nullopt},
        {Subtract, 0, kMin, std::nullopt},
        {Subtract, -1, kMin, kMax},
        {Multiply, kMin, -1, std::nullopt},
        {Multiply, kMax / 2 + 1, 2, std::nullopt},
        {Multiply, kMax, -1, kMin + 1},
        {Negate, kMin, 0, std::nullopt},
        {Negate, kMax, 0, kMin + 1},
        {AddInPlace, kMax, kMax, std::nullopt},
        {AddInPlace, 5, 7, 12},
        {SubtractInPlace, kMin, kMax, std::nullopt},
        {SubtractInPlace, 5, 7, -2},
    };
    for (const auto& c : cases) {
        Currency left = Currency::fromRaw(c.left), right = Currency::fromRaw(c.right);
        // The in-place cases change left itself. This is what the check after a throw relies on.
        auto run = [&]() -> Currency {
            switch (c.operation) {
                case Add:
                    return left + right;
                case Subtract:
                    return left - right;
                case Multiply:
                    return left * c.right;
                case Negate:
                    return -left;
                case AddInPlace:
                    return left += right;
                case SubtractInPlace:
                    return left -= right;
            }
            // Reached only for a value outside the enumerators; it keeps the lambda from ending
            // without a return.
            return {};
        };
        // The trace prints the enum as its number, so failures read as "operation 0" for Add and
        // so on.
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << ": " << c.left << ", " << c.right);
        if (c.raw) {
            EXPECT_EQ(run().raw(), *c.raw);
        } else {
            EXPECT_THROW(run(), platform::OutOfBoundsException);
            // A raising in-place operation must leave left untouched, not half written.
            EXPECT_EQ(left.raw(), c.left);
        }
    }
    // kMax / 10000 is 922337203685477, and one more whole unit no longer fits. fromInteger holds
    // it at kMax instead of raising, unlike the arithmetic above.
    EXPECT_EQ(Currency::fromInteger(kMax / Currency::kScale + 1).raw(), kMax);
    EXPECT_EQ(Currency::fromInteger(kMin).raw(), kMin);
    EXPECT_EQ(Currency::fromInteger(-3).raw(), -30000);
}

// The message gives the left operand in full text and the right one as "1", joined by the
// operator.
TEST(Currency, OverflowMessageNamesTheOperation) {
    try {
        (void)(Currency::fromRaw(std::numeric_limits<int64_t>::max()) + Currency::fromInteger(1));
        FAIL() << "no exception";
    } catch (const platform::OutOfBoundsException& e) {
        EXPECT_EQ(e.message(), "The amount 922337203685477.5807 + 1 is beyond the range of amounts.");
    }
}

// The strict form rejects trailing text, separators, a lone dot and "inf". The leading form reads
// the longest numeric prefix: "1e" gives 1 because the exponent has no digits, and "abc" gives 0.
// The integer form stops at the point and saturates at the long long limit.
TEST(NumberParse, StrictAndLeading) {
    EXPECT_EQ(parseNumberStrict("12"), 12.0);
    EXPECT_EQ(parseNumberStrict(" -1.5 "), -1.5);
    EXPECT_EQ(parseNumberStrict("3e2"), 300.0);
    EXPECT_FALSE(parseNumberStrict("12abc"));
    EXPECT_FALSE(parseNumberStrict("1,000"));
    EXPECT_FALSE(parseNumberStrict("."));
    EXPECT_FALSE(parseNumberStrict("inf"));
    EXPECT_EQ(parseLeadingNumber("12abc"), 12.0);
    EXPECT_EQ(parseLeadingNumber("  -3.5kg"), -3.5);
    EXPECT_EQ(parseLeadingNumber("1e"), 1.0);
    EXPECT_EQ(parseLeadingNumber("abc"), 0.0);
    EXPECT_EQ(parseLeadingInteger("12.7abc"), 12);
    EXPECT_EQ(parseLeadingInteger("99999999999999999999"), std::numeric_limits<long long>::max());
}

namespace {
// The counter records each Event_Created call, so the test can see how often make runs the hook.
struct Hooked : Object {
    int createdCalls = 0;
    void Event_Created() override { ++createdCalls; }
};
}  // namespace

// make must call the creation hook exactly once after construction, and selfAs must hand back the
// same object.
TEST(Object, TwoPhaseCreationAndFourCharCodes) {
    auto o = make<Hooked>();
    EXPECT_EQ(o->createdCalls, 1);
    EXPECT_EQ(o->selfAs<Hooked>(), o);
    // static_assert proves fourCharCode and the _4cc literal work at compile time.
    // fourCharCodeText must turn the number back into the same four characters.
    static_assert(fourCharCode("actn") == 1633907822);
    static_assert("chgd"_4cc == fourCharCode("chgd"));
    EXPECT_EQ(fourCharCodeText(1633907822), "actn");
}

namespace penwicktest {
// The inherited constructor takes a message and an error number, as the throw below uses.
class SampleException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};
}  // namespace penwicktest

TEST(Exceptions, CarryMessageNumberStackAndDottedName) {
    try {
        throw penwicktest::SampleException("boom", 7);
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.message(), "boom");
        EXPECT_STREQ(e.what(), "boom");
        EXPECT_EQ(e.errorNumber(), 7);
        // The class name joins the namespace and the type with a dot. A standard exception gets
        // the same form through exceptionClassName.
        EXPECT_EQ(e.className(), "penwicktest.SampleException");
        EXPECT_FALSE(e.stack().empty());
    }
    EXPECT_EQ(exceptionClassName(std::runtime_error("x")), "std.runtime_error");
    NilObjectException nil;
    EXPECT_EQ(nil.className(), "platform.NilObjectException");
}

TEST(Exceptions, RequireHandsBackASetPointerAndNamesAMissingOne) {
    auto shared = std::make_shared<int>(4);
    // An lvalue comes back by reference, so its address matches. An rvalue and a raw pointer come
    // back by value.
    EXPECT_EQ(&require(shared, "unused"), &shared);  // an lvalue comes back as itself
    EXPECT_EQ(*require(std::make_shared<int>(5), "unused"), 5);
    int value = 6;
    EXPECT_EQ(require(&value, "unused"), &value);

    std::shared_ptr<int> missing;
    std::weak_ptr<int> expired;
    try {
        require(missing, "The test has no number.");
        FAIL() << "a nil pointer was handed back";
    } catch (const NilObjectException& e) {
        EXPECT_EQ(e.message(), "The test has no number.");
    }
    // Locking an expired weak_ptr yields an empty shared_ptr, which require rejects like any other
    // missing pointer.
    EXPECT_THROW(require(expired.lock(), "The number has gone."), NilObjectException);
    EXPECT_THROW(require(static_cast<int*>(nullptr), "No raw number."), NilObjectException);
}
