/*
 * Checks the shared amount reader through NumberFormChoice. read gives each text two readings, one
 * in the point form and one in the comma form. add feeds those readings into one form chosen for
 * the whole file, and form, note, amountOf and fitsOtherForm report the outcome. The locale tests
 * build a NumberFormChoice with no arguments under a ScopedLocale, so its starting form and sign
 * come from the locale in force, and they skip when a named locale is not installed. The last test
 * runs both the CSV and QIF readers under each locale, so both must accept the same money text.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "importing/ImportAmounts.h"

#include "importing/csv/CSVDocument.h"
#include "importing/qif/QIFDocument.h"
#include "platform/Text.h"

using ImportSupport::NumberForm;
using ImportSupport::NumberFormChoice;

namespace {

// "1234.56" or "-" for no reading.
std::string show(const std::optional<platform::Currency>& amount) { return amount ? amount->toString() : "-"; }

}  // namespace

// Each written amount in both forms: the point reading, then the comma reading.
TEST(ImportAmounts, EachTextInBothForms) {
    // point and comma hold the expected readings as show prints them, so "-" means that form gives
    // no amount for the text.
    struct Case {
        const char* text;
        const char* point;
        const char* comma;
    } cases[] = {
        {"1500", "1500", "1500"},
        {"-45.20", "-45.2", "-"},
        {"12,50", "-", "12.5"},
        {"1.500", "1.5", "1500"},
        {"1,500", "1500", "1.5"},
        {"-1,234.56", "-1234.56", "-"},
        {"-1.234,56", "-", "-1234.56"},
        {"1,234,567", "1234567", "-"},
        {"12.345.678,9", "-", "12345678.9"},
        {"1 234,56", "-", "1234.56"},
        {"1\xC2\xA0"
         "234.56",
         "1234.56", "-"},
        {"1'234.56", "1234.56", "-"},
        {"0,500", "-", "0.5"},  // a first group of 0 groups nothing
        {"12,3456", "-", "12.3456"},
        {"1,23", "-", "1.23"},
        {"1.2.3", "-", "-"},
        {"1,2345,678", "-", "-"},
        {"1,234.5,6", "-", "-"},
        {"$12.50", "12.5", "-"},
        {"12.50$", "12.5", "-"},
        {"-$1,000.00", "-1000", "-"},
        {"$-5", "-5", "-5"},
        {"-12,50 \xE2\x82\xAC", "-", "-12.5"},
        // No-break blanks (U+00A0, U+202F) around the number and its sign, and grouping.
        {"12,50\u00A0\u20AC", "-", "12.5"},
        {"-1.234,56\u202F\u20AC", "-", "-1234.56"},
        {"\u20AC\u00A0-5", "-5", "-5"},
        {"\u00A0\u202F8\t\u00A0", "8", "8"},
        {"1\u202F234,56\u00A0\u20AC", "-", "1234.56"},
        {"1\u00A0234\u00A0567,8", "-", "1234567.8"},
        {"1\u00A0234\u202F567,8", "-", "-"},  // one grouping mark a number
        {"(7.25)", "-7.25", "-"},
        {"($7.25)", "-7.25", "-"},
        {"(-7.25)", "-", "-"},
        {"$$5", "-", "-"},
        {"+3", "3", "3"},
        {" 8 ", "8", "8"},
        {".5", "0.5", "-"},
        {"1e3", "1000", "-"},
        {"1,000e3", "-", "-"},
        {"1e300", "-", "-"},
        {"12abc", "-", "-"},
        {"", "-", "-"},
        {"-", "-", "-"},
        {"92233720368547.7580", "92233720368547.758", "-"},
        // Through a double only up to the largest amount it gives exactly.
        {"9.007199254740991e11", "900719925474.0991", "-"},
        {"-9.007199254740992e11", "-", "-"},
    };
    // The choice starts in the point form with "$" as its sign, yet read still returns both
    // readings. "12,50" reads only in the comma form even here, so the starting form does not
    // limit what read tries.
    const NumberFormChoice choice(NumberForm::DecimalPoint, "$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A text can fit both forms with one value ("1500"), both with different values ("1.500"
        // is 1.5 by point and 1500 by comma with "." as grouping), one form ("-45.20") or neither
        // ("1.2.3").
        ImportSupport::AmountReadings readings = choice.read(c.text);
        EXPECT_EQ(show(readings.point), c.point);
        EXPECT_EQ(show(readings.comma), c.comma);
    }
}

// The form a file's amounts choose, with the locale's form beside them, and the note the result list gets.
TEST(ImportAmounts, OneFormAFile) {
    // The cases show when the note appears. "1.500" alone reads two ways and nothing settles it,
    // so the locale's form is kept and noted. "1,50" with "2.50" fit one form each, a tie, so the
    // locale's form is again kept and noted. The note is empty when some amount fits only one form
    // and decides the choice, and when no amount reads differently in the two forms ("1500", "7",
    // "x").
    const std::string point(ImportSupport::kPointFormNote), comma(ImportSupport::kCommaFormNote);
    struct Case {
        std::vector<const char*> amounts;
        NumberForm locale;
        NumberForm chosen;
        std::string note;
    } cases[] = {
        {{"1.500", "-1.234,56"}, NumberForm::DecimalPoint, NumberForm::DecimalComma, ""},
        {{"1.500", "-45.20"}, NumberForm::DecimalComma, NumberForm::DecimalPoint, ""},
        {{"1.500"}, NumberForm::DecimalPoint, NumberForm::DecimalPoint, point},
        {{"1.500"}, NumberForm::DecimalComma, NumberForm::DecimalComma, comma},
        {{"1500", "7", "x"}, NumberForm::DecimalComma, NumberForm::DecimalComma, ""},
        {{"1,50", "2.50"}, NumberForm::DecimalComma, NumberForm::DecimalComma, comma},
        {{}, NumberForm::DecimalPoint, NumberForm::DecimalPoint, ""},
    };
    // Each case uses a fresh choice with an empty sign, starting from the case's locale form.
    // Every amount is added, even one such as "x" that fits neither form.
    for (const Case& c : cases) {
        NumberFormChoice choice(c.locale, "");
        for (const char* amount : c.amounts) choice.add(choice.read(amount));
        EXPECT_EQ(choice.form(), c.chosen) << testing::PrintToString(c.amounts);
        EXPECT_EQ(choice.note(), c.note) << testing::PrintToString(c.amounts);
    }
    // In a mixed file read with a comma, "2.50" fits only the other form, "x" none.
    NumberFormChoice mixed(NumberForm::DecimalComma, "");
    // These amounts tie as in the case above, so the chosen form stays comma. amountOf then gives
    // nothing for "2.50", which only the point form reads, while fitsOtherForm flags it; "x" fits
    // neither form and is not flagged.
    for (const char* amount : {"1,50", "2.50", "x"}) mixed.add(mixed.read(amount));
    EXPECT_FALSE(mixed.amountOf(mixed.read("2.50")));
    EXPECT_TRUE(mixed.fitsOtherForm(mixed.read("2.50")));
    EXPECT_FALSE(mixed.fitsOtherForm(mixed.read("x")));
    // amountOf returns the chosen form's reading: under comma, "1.000,5" is 1000.5.
    EXPECT_EQ(show(mixed.amountOf(mixed.read("1.000,5"))), "1000.5");
}

// The locale's form and currency sign come from its number and money conventions.
TEST(ImportAmounts, TheLocaleGivesTheFormAndTheSign) {
    // Collects the names of locales that are not installed, so the other locale is still checked
    // and the test skips once at the end with the full list.
    std::string missing;
    // Each sample is money in that locale's own form with its own sign, so amountOf must read it
    // with the form and sign the default choice took from the locale.
    for (const auto& [name, form, sign] : {std::tuple{"en_US.UTF-8", NumberForm::DecimalPoint, "$1.500"},
                                           std::tuple{"de_DE.UTF-8", NumberForm::DecimalComma, "1.500 \xE2\x82\xAC"}}) {
        auto locale = platform::Locale::named(name);
        if (!locale) {
            missing += std::string(missing.empty() ? "" : ", ") + name;
            continue;
        }
        // While scoped lives, the named locale is current, and the NumberFormChoice built next
        // takes its form and sign from it.
        platform::ScopedLocale scoped(locale);
        NumberFormChoice choice;
        EXPECT_EQ(choice.form(), form) << name;
        EXPECT_TRUE(choice.amountOf(choice.read(sign))) << name;
    }
    // The skip comes after the loop, not inside it, so a missing locale does not stop an installed
    // one from being checked.
    if (!missing.empty()) GTEST_SKIP() << "locale not installed: " << missing;
}

// Money as de_DE writes it, a no-break blank (U+00A0 or U+202F) before the euro sign, read by both readers under
// either locale.
TEST(ImportAmounts, NoBreakBlanksBeforeTheSignReadInEveryLocale) {
    // Unlike the tests above, GTEST_SKIP returns from the test at the first missing locale, so any
    // later names go unchecked.
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        auto locale = platform::Locale::named(name);
        if (!locale) GTEST_SKIP() << name << " is not installed";
        platform::ScopedLocale scoped(locale);

        // Two rows, each with a date and a quoted amount; the quotes keep the decimal comma inside
        // the amount's field.
        auto csv = FileFormatCSV::Account::fromBytes(
            "15.01.2024,\"12,50\u00A0\u20AC\"\n16.01.2024,\"-1.234,56\u202F\u20AC\"\n");
        // Field numbers here are the file's column positions: the first column is mapped to the
        // event date and the second to the amount.
        auto setup = csv.createMapping();
        setup->setSelectedFieldName(1, ImportSupport::FieldMappingSetup::FieldNameID::EventDate);
        setup->setSelectedFieldName(2, ImportSupport::FieldMappingSetup::FieldNameID::Amount);
        // ASSERT stops this test at a failed parse and prints the reader's failure text.
        ASSERT_TRUE(csv.parse(*setup)) << csv.failure();
        std::vector<std::string> amounts;
        // Comparing amounts as text shows grouping marks dropped and the decimal comma read as a
        // fraction.
        for (const FileFormatCSV::Transaction& t : csv.transactions) amounts.push_back(t.amount.toString());
        EXPECT_EQ(amounts, (std::vector<std::string>{"12.5", "-1234.56"}));
        // An empty error list means neither amount was set aside as unreadable.
        EXPECT_TRUE(csv.errors.empty()) << testing::PrintToString(csv.errors);

        // The same two amounts on QIF T lines, each record closed by ^, so both readers are held
        // to the same money text.
        auto qif = FileFormatQIF::Document::fromBytes(
            "!Type:Bank\nD15.01.2024\nT12,50\u00A0\u20AC\n^\nD16.01.2024\nT-1.234,56\u202F\u20AC\n^\n");
        ASSERT_TRUE(qif.parse()) << qif.failure();
        amounts.clear();
        for (const FileFormatQIF::Transaction& t : qif.transactions) amounts.push_back(t.amount.toString());
        EXPECT_EQ(amounts, (std::vector<std::string>{"12.5", "-1234.56"}));
        EXPECT_TRUE(qif.errors.empty()) << testing::PrintToString(qif.errors);
    }
}
