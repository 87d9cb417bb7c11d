/*
 * Turns the numeric currency codes of older documents into UTF-8 symbol text: SymbolForCode checks
 * the code against the accepted values and passes accepted ones to a small UTF-8 encoder.
 */
#include "domain/CurrencyConstants.h"

#include "platform/Exceptions.h"

namespace CurrencyConstants {

namespace {

std::string utf8(uint32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += char(codePoint);
    } else if (codePoint < 0x800) {
        // Two-byte form: 163 (0xA3) gives 0xC2 0xA3.
        text += char(0xC0 | (codePoint >> 6));
        text += char(0x80 | (codePoint & 0x3F));
    } else {
        text += char(0xE0 | (codePoint >> 12));
        text += char(0x80 | ((codePoint >> 6) & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    }
    return text;
}

}  // namespace

std::string SymbolForCode(int64_t code) {
    if (code == 0) return {};
    if (code == 36 || code == 163 || (code >= 8352 && code <= 8369)) return utf8(uint32_t(code));
    throw platform::OutOfBoundsException("No currency symbol has the code " + std::to_string(code) + ".");
}

}  // namespace CurrencyConstants
