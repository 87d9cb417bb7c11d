#include "persistence/Predicate.h"

namespace OskeraStorage {

Predicate::TokenType Predicate::tokenTypeForCharacter(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_')
        return TokenType::Identifier;
    if (c == U' ' || c == U'\r' || c == U'\n') return TokenType::Blank;
    if (c == U'<' || c == U'>' || c == U'=' || c == U'!') return TokenType::Operator;
    if (c == U'?') return TokenType::Placeholder;
    return TokenType::Other;
}

// Walking the UTF-8 bytes gives the same tokens as walking code points: every byte of a
// multi-byte character is Other, so such a character never splits and never joins a
// token of another class.
std::vector<std::string> Predicate::tokensWithFormatString(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    TokenType currentType = TokenType::Other;
    for (char ch : text) {
        TokenType type = tokenTypeForCharacter(static_cast<unsigned char>(ch));
        if (type != currentType) {
            tokens.push_back(std::move(current));
            current.clear();
            currentType = type;
        }
        current.push_back(ch);
    }
    tokens.push_back(std::move(current));
    return tokens;
}

bool Predicate::isIdentifierToken(std::string_view token) {
    for (char ch : token)
        if (tokenTypeForCharacter(static_cast<unsigned char>(ch)) == TokenType::Identifier) return true;
    return false;
}

}  // namespace OskeraStorage
