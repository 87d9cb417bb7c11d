/*
 * Checks the UTF-8 text helpers in platform::text, whose positions, lengths and counts all work in
 * characters rather than bytes. One mixed sample with two-, three- and four-byte characters drives
 * the position tests. Table-driven cases cover case-insensitive comparison, title casing and
 * splitting. Further tests cover trimming, replacement, encoding detection and locale switching.
 * Expectations are raw byte strings, so each one pins the exact UTF-8 output.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Text.h"

using namespace platform;
namespace t = platform::text;

namespace {
// "Zürich €5 😀": ü is 2 bytes, € 3, the emoji 4.
const std::string kMixed = "Z\xC3\xBCrich \xE2\x82\xAC" "5 \xF0\x9F\x98\x80";
}  // namespace

TEST(TextPositions, CountCharactersNotBytes) {
    // Z, ü, r, i, c, h, space, €, 5, space and the emoji make 11 characters, although the string
    // holds 17 bytes.
    EXPECT_EQ(t::length(kMixed), 11u);
    EXPECT_EQ(t::length(""), 0u);
    EXPECT_EQ(t::left(kMixed, 2), "Z\xC3\xBC");
    EXPECT_EQ(t::right(kMixed, 1), "\xF0\x9F\x98\x80");
    EXPECT_EQ(t::right(kMixed, 3), "5 \xF0\x9F\x98\x80");
    EXPECT_EQ(t::mid(kMixed, 1, 5), "\xC3\xBCrich");
    EXPECT_EQ(t::mid(kMixed, 7), "\xE2\x82\xAC" "5 \xF0\x9F\x98\x80");
    EXPECT_EQ(t::characterAt(kMixed, 7), "\xE2\x82\xAC");
    EXPECT_EQ(t::characterAt(kMixed, 11), "");
    // Character 7, the euro sign, starts at byte 8: Z takes one byte, ü two, "rich" four and the
    // space one.
    EXPECT_EQ(t::byteOffset(kMixed, 7), 8u);

    // Past the end is clamped, never an error.
    EXPECT_EQ(t::left(kMixed, 99), kMixed);
    EXPECT_EQ(t::right(kMixed, 99), kMixed);
    EXPECT_EQ(t::mid(kMixed, 99), "");
    // Starting at the last character with an oversized count yields just that character.
    EXPECT_EQ(t::mid(kMixed, 10, 99), "\xF0\x9F\x98\x80");
}

TEST(TextPositions, FindReturnsCharacterPositions) {
    // The 5 follows the three-byte euro sign, so it is reported at character 8 although it sits at
    // byte 11.
    EXPECT_EQ(t::find(kMixed, "5"), 8u);
    EXPECT_EQ(t::find(kMixed, "\xE2\x82\xAC"), 7u);
    // The third argument is a start position in characters: searching from 1 skips the first a and
    // finds the second at character 2, past the two-byte é.
    EXPECT_EQ(t::find("a\xC3\xA9" "a\xC3\xA9", "a", 1), 2u);
    EXPECT_EQ(t::find(kMixed, "x"), t::npos);
    // An empty needle matches at the start position itself, up to and including the length (3 for
    // "abc"); one past that gives npos, as does any start beyond the text.
    EXPECT_EQ(t::find("abc", "", 1), 1u);
    EXPECT_EQ(t::find("abc", "", 3), 3u);
    EXPECT_EQ(t::find("abc", "", 4), t::npos);
    EXPECT_EQ(t::find("abc", "c", 9), t::npos);
}

TEST(TextPositions, InvalidBytesCountAsOneCharacterEach) {
    std::string bad = "a\xFF\xC3" "b";  // a stray byte and a truncated sequence
    // The stray byte and the lone lead byte each count as one character, so "b" is still at
    // position 3.
    EXPECT_EQ(t::length(bad), 4u);
    EXPECT_EQ(t::characterAt(bad, 3), "b");
    EXPECT_EQ(t::length("\xE2\x82"), 2u);  // truncated at the end of the text
}

TEST(TextCase, CompareIgnoresCaseBeyondASCII) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"Groceries", "groceries", 0},
        {"\xC3\x84pfel", "\xC3\xA4PFEL", 0},               // Äpfel / äPFEL
        {"STRASSE", "stra\xC3\x9F" "e", 0},                // ß folds to ss
        {"Cafe\xCC\x81", "CAF\xC3\x89", 0},                // decomposed é against composed É
        {"apple", "Banana", -1},
        {"banana", "Apple", 1},
        {"abc", "ABCD", -1},
        {"\xC3\xA9" "clair", "zebra", 1},                  // code point order: é after z
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t::compareIgnoringCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // Swapping the arguments must negate the result, which keeps the comparison a consistent
        // ordering.
        EXPECT_EQ(t::compareIgnoringCase(c.b, c.a), -c.expected) << c.b << " / " << c.a;
        EXPECT_EQ(t::equalsIgnoringCase(c.a, c.b), c.expected == 0);
        if (c.expected == 0) {
            EXPECT_EQ(t::fold(c.a), t::fold(c.b));
        }
    }
    EXPECT_TRUE(t::containsIgnoringCase("Hardware STORE \xC3\x96L", "store \xC3\xB6l"));
    EXPECT_FALSE(t::containsIgnoringCase("Hardware", "soft"));
}

TEST(TextCase, SortingAndGroupingAgree) {
    // Sorting with the comparison puts every equal pair next to each other.
    std::vector<std::string> words = {"b", "\xC3\x84pfel", "A", "\xC3\xA4PFEL", "a", "B"};
    auto less = [](const std::string& x, const std::string& y) { return t::compareIgnoringCase(x, y) < 0; };
    std::sort(words.begin(), words.end(), less);
    // After sorting, case-insensitively equal words sit in adjacent pairs: a/A, b/B, then the two
    // Äpfel spellings.
    for (size_t i = 0; i + 1 < words.size(); i += 2) EXPECT_TRUE(t::equalsIgnoringCase(words[i], words[i + 1]));
    EXPECT_TRUE(t::equalsIgnoringCase(words[0], "a"));
    EXPECT_TRUE(t::equalsIgnoringCase(words[4], "\xC3\xA4pfel"));
}

TEST(TextCase, LowerUpperTitle) {
    EXPECT_EQ(t::lower("\xC3\x84PFEL Und BIRNEN"), "\xC3\xA4pfel und birnen");
    EXPECT_EQ(t::upper("stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9"), "STRASSE \xC3\x89T\xC3\x89");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"JOE'S HARDWARE", "Joe's Hardware"},
        {"o'neil's BAKERY-shop", "O'neil's Bakery-Shop"},
        {"  city of  springfield ", "  City Of  Springfield "},
        {"3RD STREET DELI", "3rd Street Deli"},
        {"\xC3\xA9" "COLE (PARIS)", "\xC3\x89" "cole (Paris)"},
        {"", ""},
    };
    // A letter is capitalised at the start or after a space, hyphen or parenthesis, but not after
    // an apostrophe or a digit, and runs of spaces are kept.
    for (const auto& c : cases) EXPECT_EQ(t::titleCase(c.in), c.out) << c.in;
}

TEST(TextTrim, UnicodeWhiteSpaceAtTheEnds) {
    std::string padded = " \t\xC2\xA0" "a b\r\n\xE2\x80\x83";  // no-break space and em space count
    EXPECT_EQ(t::trim(padded), "a b");
    EXPECT_EQ(t::trimLeft(padded), "a b\r\n\xE2\x80\x83");
    EXPECT_EQ(t::trimRight(padded), " \t\xC2\xA0" "a b");
    EXPECT_EQ(t::trim(" \t "), "");
    EXPECT_EQ(t::trim(""), "");
}

TEST(TextSplit, KeepsEmptyFieldsAndJoinsBack) {
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"12/25", "/", {"12", "25"}},
        {"3/", "/", {"3", ""}},
        {"a--b--c", "--", {"a", "b", "c"}},
        {"no delimiter", ";", {"no delimiter"}},
        {"\xC3\xA9t\xC3\xA9", "", {"\xC3\xA9", "t", "\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t::split(c.text, c.delimiter), c.fields) << c.text;
        if (*c.delimiter) {
            EXPECT_EQ(t::join(c.fields, c.delimiter), c.text);
        }
    }
}

TEST(TextReplace, ReplacesEveryOccurrenceOnce) {
    EXPECT_EQ(t::replaceAll("a.b.c", ".", "::"), "a::b::c");
    // Each of the three a becomes aa, giving six; scanning resumes after each replacement, so
    // inserted text is never matched again.
    EXPECT_EQ(t::replaceAll("aaa", "a", "aa"), "aaaaaa");  // no rescanning of replaced text
    EXPECT_EQ(t::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(t::replaceAll("\r\n\r\n", "\r\n", "\n"), "\n\n");
}

TEST(TextEncoding, BOMAndWindows1252) {
    EXPECT_TRUE(t::isValidUTF8(kMixed));
    EXPECT_FALSE(t::isValidUTF8("caf\xE9"));
    EXPECT_EQ(t::stripBOM("\xEF\xBB\xBFhi"), "hi");
    EXPECT_EQ(t::stripBOM("hi"), "hi");

    EXPECT_EQ(t::decodeText("\xEF\xBB\xBF" "Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(t::decodeText("Caf\xC3\xA9"), "Caf\xC3\xA9");
    // Latin-1 range, the 0x80-0x9F specials and an unassigned byte.
    EXPECT_EQ(t::decodeText("Caf\xE9 \x80" "5 \x93q\x94 \x81"),
              "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
    // After a UTF-8 BOM the text is UTF-8: bad sequences are replaced, not reread as 1252.
    std::string decoded = t::decodeText("\xEF\xBB\xBF" "a\xE9" "b");
    EXPECT_TRUE(t::isValidUTF8(decoded));
    // The byte that is invalid after a becomes the replacement character, three bytes in UTF-8.
    EXPECT_EQ(decoded, "a\xEF\xBF\xBD" "b");
}

TEST(TextLocale, NamedLocalesAndOverride) {
    EXPECT_EQ(Locale::named("xx_NOWHERE.UTF-8"), nullptr);
    auto c = Locale::named("C");
    ASSERT_NE(c, nullptr);
    auto environment = Locale::current();
    {
        // ScopedLocale switches the current locale for its lifetime and restores the previous one
        // when the block ends.
        ScopedLocale scoped(c);
        EXPECT_EQ(Locale::current(), c);
    }
    EXPECT_EQ(Locale::current(), environment);
    // The test main pins LC_ALL=en_US.UTF-8.
    EXPECT_STREQ(environment->info(D_FMT), "%m/%d/%Y");
}
