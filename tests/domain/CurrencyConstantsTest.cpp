/*
 * Checks that CurrencyConstants::SymbolForCode returns each listed symbol and throws
 * OutOfBoundsException for the other listed codes.
 */
#include <gtest/gtest.h>

#include "domain/CurrencyConstants.h"
#include "platform/Exceptions.h"

TEST(CurrencySymbols, Codes) {
    EXPECT_EQ(CurrencyConstants::SymbolForCode(0), "");
    EXPECT_EQ(CurrencyConstants::SymbolForCode(36), "$");
    EXPECT_EQ(CurrencyConstants::SymbolForCode(163), "£");
    EXPECT_EQ(CurrencyConstants::SymbolForCode(8364), "€");
    EXPECT_EQ(CurrencyConstants::SymbolForCode(8352), "₠");
    EXPECT_EQ(CurrencyConstants::SymbolForCode(8369), "₱");
    // Each of these codes sits just beside an accepted one, or is negative, and must throw rather
    // than return a symbol.
    for (int64_t code : {8351, 8370, 37, 164, -1}) {
        EXPECT_THROW(CurrencyConstants::SymbolForCode(code), platform::OutOfBoundsException) << code;
    }
}
