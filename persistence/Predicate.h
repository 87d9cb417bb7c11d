#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Variant.h"

namespace OskeraStorage {

// The row filter of a fetch request: an SQL condition written with the model's attribute and
// relationship names instead of column names, with "?" placeholders, and the values for those
// placeholders in order. A stored object among the values stands for its object ID.
//
// The predicate only knows how to cut its text into tokens; the store coordinator swaps the
// identifier tokens that name an attribute or relationship for their column names and binds the
// values, so no value ever becomes part of the SQL text.
class Predicate {
public:
    // Character classes of the tokenizer. A token is a longest run of characters of one class.
    enum class TokenType : int {
        Other = 0,        // parentheses, quotes, commas, dots, "%", the tab, letters outside a to z
        Identifier = 1,   // a to z in either case, 0 to 9 and "_"
        Blank = 2,        // space, carriage return, line feed
        Operator = 3,     // "<", ">", "=", "!"
        Placeholder = 4,  // "?"
    };

    Predicate() = default;
    Predicate(std::string format, platform::VariantArray values)
        : formatString(std::move(format)), values(std::move(values)) {}

    // A new predicate with the format and the values in the order given; checks nothing.
    template <class... Values>
    static std::shared_ptr<Predicate> predicateWithFormat(std::string format, Values&&... values) {
        return std::make_shared<Predicate>(std::move(format),
                                           platform::VariantArray{platform::Variant(std::forward<Values>(values))...});
    }

    // The tokens of the text; concatenated they give the text back. The list starts with an
    // empty token unless the text starts with a class-0 character, and an empty text gives one
    // empty token. Quotes are ordinary class-0 characters: quoted words are tokenized too.
    static std::vector<std::string> tokensWithFormatString(std::string_view text);

    // The class of one character (a Unicode code point; everything outside ASCII is Other).
    static TokenType tokenTypeForCharacter(char32_t character);

    // True when the token is not empty and holds at least one identifier character.
    static bool isIdentifierToken(std::string_view token);

    std::string formatString;
    platform::VariantArray values;
};

}  // namespace OskeraStorage
