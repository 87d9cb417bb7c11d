/*
 * Checks formatNumber's pattern language, exact formatting of Currency and int64_t values,
 * locale-dependent marks and currency text, and parsing of locale text back into doubles and
 * Currency. Patterns take up to three ';'-separated sections for positive, negative and zero
 * values, with '#' and '0' as digit placeholders, ',' for grouping and a backslash escaping the
 * next character. NumberMarks::fixed() pins the decimal and grouping marks to '.' and ',' so the
 * pattern tables do not depend on the process locale. NumberMarks::of, ScopedLocale and the locale
 * overloads test a named locale's marks instead, and tests needing German skip when the system
 * lacks it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/NumberFormat.h"

using namespace platform;

namespace {

// Locale::named gives null for a locale the system lacks; each caller turns that into GTEST_SKIP
// rather than a failure.
std::shared_ptr<const Locale> germanOrSkip() { return Locale::named("de_DE.UTF-8"); }

// In C++ source "\\$" is one backslash followed by '$', so the pattern escapes the symbol and
// writes it literally. The three sections give positive, negative and zero amounts their own text.
const char* const kPrefixDollar = "\\$###,##0.00;-\\$###,##0.00;\\$0.00";
// The same three-section layout, with an escaped multi-byte symbol after the digits; the expected
// outputs carry those bytes unchanged.
const char* const kSuffixEuro = "###,##0.00\\\xE2\x82\xAC;-###,##0.00\\\xE2\x82\xAC;0.00\\\xE2\x82\xAC";

}  // namespace

// Worked cases from the table: "#,##" repeats its last group width of two, so 1234567 becomes
// 1,23,45,67. 999.995 rounds up to 1000.00 and only then gains its grouping comma. -0.004 rounds
// to 0.00 and, like -0.4 under "#;-#;0", comes out with no minus sign.
TEST(NumberFormatPattern, Table) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        // "#": digits only when significant, so zero writes nothing.
        {0, "#", ""},
        {5, "#", "5"},
        {1234567, "#", "1234567"},
        {-5, "#", "-5"},
        {2.5, "#", "3"},
        {-2.5, "#", "-3"},
        {0.4, "#", ""},
        // Ids: positive, negative and zero sections.
        {0, "#;-#;0", "0"},
        {42, "#;-#;0", "42"},
        {-42, "#;-#;0", "-42"},
        {-0.4, "#;-#;0", "0"},
        // Amount fields and export: half away from zero, even where the double is just below the half.
        {1234.5, "#0.00", "1234.50"},
        {-12.5, "#0.00", "-12.50"},
        {0, "#0.00", "0.00"},
        {0.005, "#0.00", "0.01"},
        {1.005, "#0.00", "1.01"},
        {2.675, "#0.00", "2.68"},
        {-1.005, "#0.00", "-1.01"},
        {0.125, "#0.00", "0.13"},
        {-0.004, "#0.00", "0.00"},
        {0.1 + 0.2, "#0.00", "0.30"},
        {1e6, "#0.00", "1000000.00"},
        {12.5, "0.00", "12.50"},
        {0.5, "0.00", "0.50"},
        // Fixed widths for dates.
        {2026, "0000", "2026"},
        {5, "0000", "0005"},
        {12345, "0000", "12345"},
        {5, "00", "05"},
        {12, "00", "12"},
        // Grouping.
        {1234567.891, "###,##0.00", "1,234,567.89"},
        {999.995, "###,##0.00", "1,000.00"},
        {100, "###,##0.00", "100.00"},
        {0, "###,##0.00", "0.00"},
        {-1234.5, "###,##0.00", "-1,234.50"},
        {1e15, "###,##0.00", "1,000,000,000,000,000.00"},
        {1234567, "#,##", "1,23,45,67"},
        // The quick report export: no integer zero and no trailing zeros when negative.
        {1234.5, "#0.00;-#.##;#0.00", "1234.50"},
        {-0.25, "#0.00;-#.##;#0.00", "-.25"},
        {-12.30, "#0.00;-#.##;#0.00", "-12.3"},
        {-12, "#0.00;-#.##;#0.00", "-12"},
        {-1234.567, "#0.00;-#.##;#0.00", "-1234.57"},
        {0, "#0.00;-#.##;#0.00", "0.00"},
        {-0.001, "#0.00;-#.##;#0.00", "0.00"},
        // Document currency patterns, with escaped symbols.
        {1234.5, kPrefixDollar, "$1,234.50"},
        {-1234.5, kPrefixDollar, "-$1,234.50"},
        {0, kPrefixDollar, "$0.00"},
        {-5, kSuffixEuro, "-5.00\xE2\x82\xAC"},
        {0, kSuffixEuro, "0.00\xE2\x82\xAC"},
        {-5, "###,##0.00;-###,##0.00;0.00", "-5.00"},
        // A single section puts "-" in front of everything; an empty section counts as missing.
        {-5, "\\$0.00", "-$5.00"},
        {-5, "0;;zero", "-5"},
        {0, "0;;zero", "zero"},
        // Literals and escapes.
        {5, "\\#0 items", "#5 items"},
        {7, "(0)", "(7)"},
        {5, "0\\;", "5;"},
        {1234, "00-00", "12-34"},  // digits fill the placeholders around a literal
        {12.5, ".00", "12.50"},
        // No pattern: the plain number.
        {12.5, "", "12.5"},
        {-0.25, "", "-0.25"},
        {0, "", "0"},
    };
    // Every case uses fixed marks; the streamed text names the value and pattern of a failing
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern, NumberMarks::fixed()), c.expected)
            << c.value << " with \"" << c.pattern << "\"";
}

TEST(NumberFormatPattern, CurrencyAndIntegersAreExact) {
    // Raw values carry four decimal places, as fromRaw(123456789) printing 12345.6789 below shows.
    // So 1250 is 0.125, which rounds half away from zero to 0.13.
    Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    Currency min = Currency::fromRaw(std::numeric_limits<int64_t>::min());
    NumberMarks fixed = NumberMarks::fixed();
    // The int64 maximum is 922337203685477.5807, which rounds to .58 at two places. With "#0.0000"
    // the minimum prints all four places with no rounding.
    EXPECT_EQ(formatNumber(max, "###,##0.00", fixed), "922,337,203,685,477.58");
    EXPECT_EQ(formatNumber(min, "#0.0000", fixed), "-922337203685477.5808");
    EXPECT_EQ(formatNumber(Currency::fromRaw(1250), "0.00", fixed), "0.13");
    EXPECT_EQ(formatNumber(Currency::fromRaw(-1250), "0.00", fixed), "-0.13");
    EXPECT_EQ(formatNumber(Currency::fromRaw(50), "0.00", fixed), "0.01");
    EXPECT_EQ(formatNumber(Currency::fromRaw(-2500), "#0.00;-#.##;#0.00", fixed), "-.25");
    EXPECT_EQ(formatNumber(Currency::fromRaw(123456789), "", fixed), "12345.6789");

    // 2^53 + 1 has no double of its own; the int64_t overload prints it digit for digit.
    EXPECT_EQ(formatNumber(int64_t(9007199254740993), "#", fixed), "9007199254740993");  // not a double's ...992
    // The minimum int64_t has no positive counterpart, yet it prints whole through the negative
    // section.
    EXPECT_EQ(formatNumber(std::numeric_limits<int64_t>::min(), "#;-#;0", fixed), "-9223372036854775808");
    EXPECT_EQ(formatNumber(0, "#;-#;0", fixed), "0");
    EXPECT_EQ(formatNumber(-17, "#;-#;0", fixed), "-17");
}

TEST(NumberFormatPattern, MarksFollowTheLocale) {
    // The test process runs in en_US.
    EXPECT_EQ(formatNumber(1234567.5, "###,##0.00"), "1,234,567.50");
    auto german = germanOrSkip();
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // German marks swap the roles: '.' groups and ',' separates decimals.
    EXPECT_EQ(formatNumber(1234567.5, "###,##0.00", NumberMarks::of(*german)), "1.234.567,50");
    // From here german is the current locale, so calls without marks pick up its comma, while
    // explicit fixed marks on the last line still win.
    ScopedLocale scoped(german);
    EXPECT_EQ(formatNumber(-0.25, "#0.00;-#.##;#0.00"), "-,25");
    EXPECT_EQ(formatNumber(12.5, "#0.00"), "12,50");
    EXPECT_EQ(formatNumber(12.5, "#0.00", NumberMarks::fixed()), "12.50");
}

TEST(NumberFormatCurrency, LocaleCurrencyText) {
    auto english = Locale::named("en_US.UTF-8");
    ASSERT_NE(english, nullptr);
    // Raw values again carry four decimals: 12345600 is 1234.56 and 50 is 0.005. -49 is -0.0049,
    // which rounds to zero and drops its sign. The minimum, -922337203685477.5808, rounds to .58
    // like the maximum.
    struct Case {
        int64_t raw;
        const char* expected;
    } cases[] = {
        {12345600, "$1,234.56"},
        {-12345600, "-$1,234.56"},
        {0, "$0.00"},
        {50, "$0.01"},       // half a cent rounds away from zero
        {-50, "-$0.01"},
        {-49, "$0.00"},      // never a negative zero
        {12345678910, "$1,234,567.89"},
        {9990000, "$999.00"},
        {std::numeric_limits<int64_t>::max(), "$922,337,203,685,477.58"},
        {std::numeric_limits<int64_t>::min(), "-$922,337,203,685,477.58"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatCurrency(Currency::fromRaw(c.raw), *english), c.expected) << c.raw;
    // With no locale argument the current one is used, which is en_US in this process.
    EXPECT_EQ(formatCurrency(Currency::fromRaw(-250000)), "-$25.00");  // the current locale

    // The "C" locale adds no symbol and no grouping, keeping only the sign and two decimals.
    auto plain = Locale::named("C");
    EXPECT_EQ(formatCurrency(Currency::fromRaw(12345600), *plain), "1234.56");
    EXPECT_EQ(formatCurrency(Currency::fromRaw(-12345600), *plain), "-1234.56");

    auto german = germanOrSkip();
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // German puts the symbol after the amount, separated by a space, and groups with '.'.
    EXPECT_EQ(formatCurrency(Currency::fromRaw(12345600), *german), "1.234,56 \xE2\x82\xAC");
    EXPECT_EQ(formatCurrency(Currency::fromRaw(-12345600), *german), "-1.234,56 \xE2\x82\xAC");
}

// Accepted forms: grouping commas only between a first group of one to three digits and full
// groups of three, a '-' or parentheses for negative but not both, and currency marks before or
// after the number. Exponents, repeated signs, two decimal points, other trailing letters and
// texts without digits all give nullopt.
TEST(NumberFormatParse, LocaleNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1,234.56", 1234.56},
        {"$1,234.56", 1234.56},
        {"-$1,234.56", -1234.56},
        {"$-5", -5},
        {"($5.00)", -5},
        {"(5)", -5},
        {" 12.5 ", 12.5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1,234,567", 1234567},
        {"5 $", 5},
        {"USD 12.00", 12},
        {"12,34", std::nullopt},
        {"1,2345", std::nullopt},
        {"1234,567", std::nullopt},
        {",123", std::nullopt},
        {"1,234.5,6", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e5", std::nullopt},
        {"--5", std::nullopt},
        {"(-5)", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLocaleNumber(c.text), c.value) << c.text;

    // Parsed straight to Currency with no double in between: the 19 significant digits land
    // exactly on raw -922337203685477580.
    auto exact = parseLocaleCurrency("-$92,233,720,368,547.7580");
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->raw(), -922337203685477580);
    // "0.1" is exactly raw 1000, at four decimal places.
    EXPECT_EQ(parseLocaleCurrency("0.1")->raw(), 1000);
    // Bad grouping fails here just as in parseLocaleNumber.
    EXPECT_FALSE(parseLocaleCurrency("1,2"));
}

TEST(NumberFormatParse, GermanNumbers) {
    auto german = germanOrSkip();
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(parseLocaleNumber("1.234,56", *german), 1234.56);
    EXPECT_EQ(parseLocaleNumber("-1.234,56 \xE2\x82\xAC", *german), -1234.56);
    EXPECT_EQ(parseLocaleNumber("1,5", *german), 1.5);
    // Under German marks '.' is the grouping mark, and "1.5" has a group of one digit after it, so
    // it is rejected.
    EXPECT_EQ(parseLocaleNumber("1.5", *german), std::nullopt);
    // What the locale writes reads back.
    Currency amount = Currency::fromRaw(-98765432100);
    // formatCurrency writes two decimals, and raw -98765432100 is exactly -9876543.21, so the text
    // reads back as the same amount.
    EXPECT_EQ(parseLocaleCurrency(formatCurrency(amount, *german), *german), amount);
}
