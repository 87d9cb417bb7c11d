/*
 * Checks how predicate format strings are split into tokens and how predicates keep their format
 * and values. The table test tokenizes each format and compares the result with an expected list.
 * It then joins the tokens back and requires the original text byte for byte, so the tokenizer may
 * neither drop nor invent characters. The smaller tests pin the class of single characters, which
 * tokens count as identifiers, and that the factory stores its values in the order given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/Predicate.h"

using OskeraStorage::Predicate;
using Tokens = std::vector<std::string>;

namespace {

std::string joined(const Tokens& tokens) {
    std::string text;
    for (const auto& token : tokens) text += token;
    return text;
}

}  // namespace

TEST(PredicateTokens, TableOfFormats) {
    struct Case {
        std::string format;
        Tokens tokens;
    } cases[] = {
        {"account = ?", {"", "account", " ", "=", " ", "?"}},
        {"( postedDate IS NULL OR postedDate = ?)",
         {"(", " ", "postedDate", " ", "IS", " ", "NULL", " ", "OR", " ", "postedDate", " ", "=", " ", "?", ")"}},
        {"printf('%.2f', amount) LIKE ?",
         {"", "printf", "('%.", "2f", "',", " ", "amount", ")", " ", "LIKE", " ", "?"}},
        {"CAST(type as integer)", {"", "CAST", "(", "type", " ", "as", " ", "integer", ")"}},
        {"( date(eventDate) BETWEEN ? AND ? )",
         {"(", " ", "date", "(", "eventDate", ")", " ", "BETWEEN", " ", "?", " ", "AND", " ", "?", " ", ")"}},
        // Runs of one class stay together: "??", ">=", "<>" and "))" are single tokens.
        {"a>=?" "?))", {"", "a", ">=", "?" "?", "))"}},
        {"x <> ?", {"", "x", " ", "<>", " ", "?"}},
        // Blanks are space, CR and LF; the tab is an ordinary character that separates words.
        {"a\r\n b\tc", {"", "a", "\r\n ", "b", "\t", "c"}},
        // Quoted words are tokenized like any other text.
        {"note = 'memo'", {"", "note", " ", "=", " ", "'", "memo", "'"}},
        // A letter outside a to z splits a word; its UTF-8 bytes stay one token.
        {"caf\xC3\xA9ine", {"", "caf", "\xC3\xA9", "ine"}},
        {"", {""}},
        {"?", {"", "?"}},
        {"(", {"("}},
    };
    // Each case is checked twice. It must yield exactly the expected list, and that list must join
    // back to the format.
    for (const auto& c : cases) {
        Tokens tokens = Predicate::tokensWithFormatString(c.format);
        EXPECT_EQ(tokens, c.tokens) << "format: " << c.format;
        // The join must also restore CR LF, the tab and both UTF-8 bytes of the accented letter
        // unchanged.
        EXPECT_EQ(joined(tokens), c.format);
    }
}

// Digits and underscore share the Identifier class with letters. "!" is an Operator even though it
// never forms a token on its own in the table above. The tab, quote, percent, dot, minus and any
// non-ASCII code point fall into Other.
TEST(PredicateTokens, CharacterClasses) {
    struct Case {
        char32_t character;
        Predicate::TokenType type;
    } cases[] = {
        {U'a', Predicate::TokenType::Identifier},  {U'Z', Predicate::TokenType::Identifier},
        {U'0', Predicate::TokenType::Identifier},  {U'9', Predicate::TokenType::Identifier},
        {U'_', Predicate::TokenType::Identifier},  {U' ', Predicate::TokenType::Blank},
        {U'\r', Predicate::TokenType::Blank},      {U'\n', Predicate::TokenType::Blank},
        {U'<', Predicate::TokenType::Operator},    {U'>', Predicate::TokenType::Operator},
        {U'=', Predicate::TokenType::Operator},    {U'!', Predicate::TokenType::Operator},
        {U'?', Predicate::TokenType::Placeholder}, {U'\t', Predicate::TokenType::Other},
        {U'(', Predicate::TokenType::Other},       {U'\'', Predicate::TokenType::Other},
        {U'%', Predicate::TokenType::Other},       {U'.', Predicate::TokenType::Other},
        {U'\u00E9', Predicate::TokenType::Other},  {U'-', Predicate::TokenType::Other},
    };
    // The code point is streamed as a number, because a char32_t would not print readably in a
    // failure message.
    for (const auto& c : cases)
        EXPECT_EQ(Predicate::tokenTypeForCharacter(c.character), c.type) << uint32_t(c.character);
}

// "('%.2" passes while "('%." fails, so the trailing digit decides it. A token made only of blank,
// operator, placeholder or other characters is not an identifier, and neither is the empty token.
TEST(PredicateTokens, IdentifierTest) {
    for (const char* token : {"eventDate", "2f", "_", "('%.2"})
        EXPECT_TRUE(Predicate::isIdentifierToken(token)) << token;
    for (const char* token : {"", " ", "=", "?", "('%."})
        EXPECT_FALSE(Predicate::isIdentifierToken(token)) << token;
}

// The factory takes any number of trailing values and wraps each in a Variant. The int64_t stays
// an integer and the C string becomes text.
TEST(PredicateFactory, KeepsFormatAndValuesInOrder) {
    auto predicate = Predicate::predicateWithFormat("account = ? AND description LIKE ?", int64_t(7), "Rent%");
    ASSERT_TRUE(predicate);
    EXPECT_EQ(predicate->formatString, "account = ? AND description LIKE ?");
    ASSERT_EQ(predicate->values.size(), 2u);
    EXPECT_EQ(predicate->values[0], platform::Variant(int64_t(7)));
    EXPECT_EQ(predicate->values[1], platform::Variant("Rent%"));

    // With no trailing arguments the factory still returns a predicate, with an empty value list.
    auto bare = Predicate::predicateWithFormat("postedDate IS NULL");
    EXPECT_TRUE(bare->values.empty());

    // A default-constructed predicate has neither a format nor values.
    Predicate direct;
    EXPECT_TRUE(direct.formatString.empty());
    EXPECT_TRUE(direct.values.empty());
}
