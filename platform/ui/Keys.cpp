/*
 * Translates between X11/GDK key symbols, modifier masks and the one-character key texts the views
 * receive, and reads the key names menus use for shortcuts. Two constant tables drive the lookups:
 * kSpecialKeys turns navigation and editing symbols into control-character codes, and kNamedKeys
 * turns written names into symbols. A small UTF-8 decoder, utf8Length, checks single characters
 * for splitCharacters and keysymForKeyName, and utf8FromCodePoint encodes the other way. The
 * functions keep no state and work on their arguments alone.
 */
#include "platform/ui/Keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {

namespace {

struct SpecialKey {
    uint32_t keysym;
    char code;
};

// Searched linearly by specialKeyText, first match wins. Several symbols share one code: main and
// keypad variants of a key give the same text, the three Tab symbols all give Tab, and Insert and
// Help both give the Help code.
constexpr std::array kSpecialKeys{
    SpecialKey{keysym::kReturn, keycode::kReturn},
    SpecialKey{keysym::kKeypadEnter, keycode::kEnter},
    SpecialKey{keysym::kEscape, keycode::kEscape},
    SpecialKey{keysym::kTab, keycode::kTab},
    SpecialKey{keysym::kLeftTab, keycode::kTab},
    SpecialKey{keysym::kKeypadTab, keycode::kTab},
    SpecialKey{keysym::kBackSpace, keycode::kBackspace},
    SpecialKey{keysym::kDelete, keycode::kForwardDelete},
    SpecialKey{keysym::kKeypadDelete, keycode::kForwardDelete},
    SpecialKey{keysym::kLeft, keycode::kLeftArrow},
    SpecialKey{keysym::kKeypadLeft, keycode::kLeftArrow},
    SpecialKey{keysym::kRight, keycode::kRightArrow},
    SpecialKey{keysym::kKeypadRight, keycode::kRightArrow},
    SpecialKey{keysym::kUp, keycode::kUpArrow},
    SpecialKey{keysym::kKeypadUp, keycode::kUpArrow},
    SpecialKey{keysym::kDown, keycode::kDownArrow},
    SpecialKey{keysym::kKeypadDown, keycode::kDownArrow},
    SpecialKey{keysym::kHome, keycode::kHome},
    SpecialKey{keysym::kKeypadHome, keycode::kHome},
    SpecialKey{keysym::kEnd, keycode::kEnd},
    SpecialKey{keysym::kKeypadEnd, keycode::kEnd},
    SpecialKey{keysym::kPageUp, keycode::kPageUp},
    SpecialKey{keysym::kKeypadPageUp, keycode::kPageUp},
    SpecialKey{keysym::kPageDown, keycode::kPageDown},
    SpecialKey{keysym::kKeypadPageDown, keycode::kPageDown},
    SpecialKey{keysym::kInsert, keycode::kHelp},
    SpecialKey{keysym::kHelp, keycode::kHelp},
};

struct NamedKey {
    std::string_view name;
    uint32_t keysym;
};

// Names are compared after lower-casing, so "PageUp", "PAGEUP" and "pageup" all match. "space"
// needs its own entry because a written space would be trimmed away by the shortcut parser.
constexpr std::array kNamedKeys{
    NamedKey{"return", keysym::kReturn},     NamedKey{"enter", keysym::kKeypadEnter},
    NamedKey{"tab", keysym::kTab},           NamedKey{"esc", keysym::kEscape},
    NamedKey{"escape", keysym::kEscape},     NamedKey{"delete", keysym::kDelete},
    NamedKey{"del", keysym::kDelete},        NamedKey{"backspace", keysym::kBackSpace},
    NamedKey{"home", keysym::kHome},         NamedKey{"end", keysym::kEnd},
    NamedKey{"pageup", keysym::kPageUp},     NamedKey{"pagedown", keysym::kPageDown},
    NamedKey{"left", keysym::kLeft},         NamedKey{"right", keysym::kRight},
    NamedKey{"up", keysym::kUp},             NamedKey{"down", keysym::kDown},
    NamedKey{"space", 0x20},                 NamedKey{"help", keysym::kHelp},
    NamedKey{"insert", keysym::kInsert},
};

// Only the bytes std::tolower changes are altered; the string is copied so the caller's view stays
// untouched.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Decodes one UTF-8 sequence at text[pos]; answers its length, or 0 for a malformed sequence.
size_t utf8Length(std::string_view text, size_t pos, uint32_t* codePoint) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    size_t length;
    uint32_t value;
    // One-byte ASCII needs no continuation bytes or range checks, so it returns at once.
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // A continuation byte (10xxxxxx) or a 0xF8 and above lead byte cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is malformed rather than read past the end.
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    // Smallest code point each length may encode, indexed by length. An overlong form such as C0
    // 80, which decodes to 0 but is below 0x80, is rejected, as are values past U+10FFFF and
    // UTF-16 surrogates.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

}  // namespace

Modifiers modifiersFromMask(uint32_t mask) {
    Modifiers modifiers;
    modifiers.shift = (mask & keymask::kShift) != 0;
    modifiers.option = (mask & keymask::kAlt) != 0;
    modifiers.control = (mask & keymask::kControl) != 0;
    // There is no separate Command bit in the mask, so command simply mirrors Control; menu
    // shortcuts test command.
    modifiers.command = modifiers.control;
    return modifiers;
}

uint32_t maskFromModifiers(const Modifiers& modifiers) {
    uint32_t mask = 0;
    if (modifiers.shift) mask |= keymask::kShift;
    if (modifiers.option) mask |= keymask::kAlt;
    // Either control or command sets the Control bit, so a mask from modifiersFromMask survives
    // the round trip unchanged.
    if (modifiers.control || modifiers.command) mask |= keymask::kControl;
    return mask;
}

std::optional<std::string> specialKeyText(uint32_t sym) {
    for (const SpecialKey& key : kSpecialKeys) {
        if (key.keysym == sym) return std::string(1, key.code);
    }
    return std::nullopt;
}

std::optional<std::string> keyTextFor(uint32_t sym, uint32_t unicode) {
    // Special keys win over the toolkit's character, so Return gives code 13 even though it also
    // reports a character.
    if (auto special = specialKeyText(sym)) return special;
    // Control characters other than the special keys' would be mistaken for them.
    if (unicode < 0x20 || unicode == 0x7F || (unicode >= 0x80 && unicode < 0xA0)) return std::nullopt;
    // Out-of-range and surrogate values are refused here because utf8FromCodePoint does not check
    // them itself.
    if (unicode > 0x10FFFF || (unicode >= 0xD800 && unicode <= 0xDFFF)) return std::nullopt;
    return utf8FromCodePoint(unicode);
}

uint32_t unicodeForKeysym(uint32_t sym) {
    // Printable ASCII and Latin-1 symbols equal their code points: 0x41 gives 'A'. Control ranges
    // fall through to 0.
    if ((sym >= 0x20 && sym < 0x7F) || (sym >= 0xA0 && sym <= 0xFF)) return sym;
    // Unicode symbols carry the code point in the low 24 bits: 0x010020AC gives U+20AC.
    if ((sym & 0xFF000000) == 0x01000000) return sym & 0x00FFFFFF;
    return 0;
}

// Encodes with the standard bit layout; for example 0xE9 gives 0xC0|(0xE9>>6) = 0xC3 and
// 0x80|(0xE9&0x3F) = 0xA9. Expects a valid scalar value, as keyTextFor ensures.
std::string utf8FromCodePoint(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::vector<std::string> splitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t codePoint = 0;
        size_t length = utf8Length(text, pos, &codePoint);
        // Stops at the first malformed sequence and keeps the characters before it, so "a"
        // followed by a stray 0x80 byte yields just "a".
        if (length == 0) break;
        characters.emplace_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

uint32_t keysymForKeyName(std::string_view name) {
    uint32_t codePoint = 0;
    // The single-character path requires the whole name to be exactly one valid UTF-8 character;
    // "F5" is two characters and goes on to the name lookup.
    if (!name.empty() && utf8Length(name, 0, &codePoint) == name.size()) {
        // Only ASCII letters are lowered here, so "W" gives 'w'; a Latin-1 capital keeps its
        // symbol and the shortcut comparison lowers it later.
        if (codePoint < 0x80) codePoint = static_cast<uint32_t>(std::tolower(static_cast<int>(codePoint)));
        if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF)) return codePoint;
        // Characters beyond Latin-1 become Unicode keysyms, e.g. U+20AC gives 0x010020AC.
        if (codePoint >= 0x100) return 0x01000000 | codePoint;
        // Control characters and the 0x7F to 0x9F range have no key symbol.
        return 0;
    }
    std::string lower = lowerAscii(name);
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == lower) return key.keysym;
    }
    // Function keys F1 to F12: "f5" reads 5 and gives kF1 + 4. Anything with a non-digit after the
    // f, or a number outside 1 to 12 such as "f0" or "f13", answers 0.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        int number = 0;
        for (size_t i = 1; i < lower.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return 0;
            number = number * 10 + (lower[i] - '0');
        }
        if (number >= 1 && number <= 12) return keysym::kF1 + static_cast<uint32_t>(number - 1);
    }
    return 0;
}

}  // namespace platform
