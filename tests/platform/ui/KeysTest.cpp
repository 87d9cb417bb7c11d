/*
 * Checks the key helpers that windows use, calling each function directly with no application or
 * window. It turns a key symbol plus its Unicode value into the one-character text that views
 * receive, and it reads and writes modifier masks. It splits committed input text into characters.
 * It also looks up key symbols by the names that shortcuts are written with.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"

using namespace platform;

namespace {

// One row of the table: a label printed when the row fails, the key symbol and Unicode value
// handed to keyTextFor, and the expected text, where nullopt means the key yields no text at all.
struct KeyCase {
    const char* name;
    uint32_t keysym;
    uint32_t unicode;
    std::optional<std::string> text;
};

// Every special key the views test for, in its main and keypad forms, and ordinary typing next to them.
TEST(WindowKeys, TranslatesKeySymbolsToTheCodesViewsUse) {
    // Special keys map to fixed codes whatever their Unicode value: Return gives 0x0d but keypad
    // Enter gives 0x03, and Shift-Tab arrives with Unicode 0 yet still gives a tab. Ordinary keys
    // come back as the UTF-8 of their Unicode value, so the keypad digit row reads '7' from its
    // Unicode field. Lone modifiers, function keys, stray control characters and surrogate values
    // give nothing.
    const std::vector<KeyCase> cases{
        {"Return", keysym::kReturn, '\r', std::string(1, '\x0d')},
        {"keypad Enter", keysym::kKeypadEnter, '\r', std::string(1, '\x03')},
        {"Escape", keysym::kEscape, 0x1b, std::string(1, '\x1b')},
        {"Tab", keysym::kTab, '\t', std::string(1, '\t')},
        {"Shift-Tab", keysym::kLeftTab, 0, std::string(1, '\t')},
        {"Backspace", keysym::kBackSpace, 8, std::string(1, '\x08')},
        {"forward Delete", keysym::kDelete, 0x7f, std::string(1, '\x7f')},
        {"keypad Delete", keysym::kKeypadDelete, 0, std::string(1, '\x7f')},
        {"Left", keysym::kLeft, 0, std::string(1, '\x1c')},
        {"Right", keysym::kRight, 0, std::string(1, '\x1d')},
        {"Up", keysym::kUp, 0, std::string(1, '\x1e')},
        {"Down", keysym::kDown, 0, std::string(1, '\x1f')},
        {"keypad Down", keysym::kKeypadDown, 0, std::string(1, '\x1f')},
        {"Home", keysym::kHome, 0, std::string(1, '\x01')},
        {"End", keysym::kEnd, 0, std::string(1, '\x04')},
        {"Page Up", keysym::kPageUp, 0, std::string(1, '\x0b')},
        {"Page Down", keysym::kPageDown, 0, std::string(1, '\x0c')},
        {"letter", 'a', 'a', std::string("a")},
        {"capital", 'A', 'A', std::string("A")},
        {"space", ' ', ' ', std::string(" ")},
        {"e acute", 0xe9, 0xe9, std::string("\xc3\xa9")},
        {"euro", 0x20ac, 0x20ac, std::string("\xe2\x82\xac")},
        {"keypad digit", 0xffb7, '7', std::string("7")},
        {"Shift alone", keysym::kShiftL, 0, std::nullopt},
        {"F5", keysym::kF1 + 4, 0, std::nullopt},
        {"stray control character", 0x1234, 0x07, std::nullopt},
        {"surrogate", 0x1234, 0xd800, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keyTextFor(c.keysym, c.unicode), c.text) << c.name;
    }
}

TEST(WindowKeys, ReadsModifierMasksWithCtrlAsCommand) {
    EXPECT_EQ(modifiersFromMask(0), Modifiers{});
    Modifiers ctrl = modifiersFromMask(keymask::kControl);
    EXPECT_TRUE(ctrl.command);
    EXPECT_TRUE(ctrl.control);
    EXPECT_FALSE(ctrl.shift);
    // Shift, Alt and Control together set all four flags, because Control counts as both control
    // and command.
    Modifiers all = modifiersFromMask(keymask::kShift | keymask::kAlt | keymask::kControl | keymask::kButton1);
    EXPECT_EQ(all, (Modifiers{true, true, true, true}));
    // Caps Lock (bit 1) is no modifier the program reads.
    EXPECT_EQ(modifiersFromMask(1u << 1), Modifiers{});
    // Each mask survives the round trip unchanged, so the command flag that Control adds writes
    // back no extra bit.
    for (uint32_t mask : {0u, keymask::kShift, keymask::kAlt | keymask::kControl}) {
        EXPECT_EQ(maskFromModifiers(modifiersFromMask(mask)), mask);
    }
}

TEST(WindowKeys, SplitsCommittedTextIntoCharacters) {
    EXPECT_EQ(splitCharacters("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
              (std::vector<std::string>{"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}));
    EXPECT_TRUE(splitCharacters("").empty());
    // Malformed input stops the split instead of passing broken bytes on as keys.
    EXPECT_EQ(splitCharacters("ab\xc3"), (std::vector<std::string>{"a", "b"}));
    // An invalid sequence in the middle ends the split there, so the 'z' after it is lost as well.
    EXPECT_EQ(splitCharacters("a\xc0\xafz"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(utf8FromCodePoint(0x1f600), "\xf0\x9f\x98\x80");
}

TEST(WindowKeys, NamesShortcutKeys) {
    // A letter name resolves to its lower-case symbol: "W" gives 'w'.
    EXPECT_EQ(keysymForKeyName("W"), uint32_t('w'));
    EXPECT_EQ(keysymForKeyName(","), uint32_t(','));
    EXPECT_EQ(keysymForKeyName("Return"), keysym::kReturn);
    EXPECT_EQ(keysymForKeyName("esc"), keysym::kEscape);
    EXPECT_EQ(keysymForKeyName("F12"), keysym::kF12);
    EXPECT_EQ(keysymForKeyName("\xc3\xa9"), 0xe9u);
    // The same bytes that the euro row builds from 0x20ac name the key 0x010020ac, while é's 0xe9
    // comes back as it is.
    EXPECT_EQ(keysymForKeyName("\xe2\x82\xac"), 0x010020acu);
    // Only known names resolve; F13, an unknown word and the empty string all give 0.
    EXPECT_EQ(keysymForKeyName("F13"), 0u);
    EXPECT_EQ(keysymForKeyName("Bogus"), 0u);
    EXPECT_EQ(keysymForKeyName(""), 0u);
}

}  // namespace
