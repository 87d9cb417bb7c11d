#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform {

// The one-character key texts the views receive: special keys arrive as these control characters, every
// other key as the character it types.
namespace keycode {
inline constexpr char kHome = 1;
inline constexpr char kEnter = 3;  // the keypad's Enter; the main key is Return
inline constexpr char kEnd = 4;
inline constexpr char kHelp = 5;  // Insert on PC keyboards
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kPageUp = 11;
inline constexpr char kPageDown = 12;
inline constexpr char kReturn = 13;
inline constexpr char kEscape = 27;
inline constexpr char kLeftArrow = 28;
inline constexpr char kRightArrow = 29;
inline constexpr char kUpArrow = 30;
inline constexpr char kDownArrow = 31;
inline constexpr char kForwardDelete = 127;
}  // namespace keycode

// X11 key symbols (GDK's key values are the same numbers), for the keys the translation knows by name.
namespace keysym {
inline constexpr uint32_t kBackSpace = 0xff08;
inline constexpr uint32_t kTab = 0xff09;
inline constexpr uint32_t kReturn = 0xff0d;
inline constexpr uint32_t kEscape = 0xff1b;
inline constexpr uint32_t kHome = 0xff50;
inline constexpr uint32_t kLeft = 0xff51;
inline constexpr uint32_t kUp = 0xff52;
inline constexpr uint32_t kRight = 0xff53;
inline constexpr uint32_t kDown = 0xff54;
inline constexpr uint32_t kPageUp = 0xff55;
inline constexpr uint32_t kPageDown = 0xff56;
inline constexpr uint32_t kEnd = 0xff57;
inline constexpr uint32_t kInsert = 0xff63;
inline constexpr uint32_t kHelp = 0xff6a;
inline constexpr uint32_t kKeypadTab = 0xff89;
inline constexpr uint32_t kKeypadEnter = 0xff8d;
inline constexpr uint32_t kKeypadHome = 0xff95;
inline constexpr uint32_t kKeypadLeft = 0xff96;
inline constexpr uint32_t kKeypadUp = 0xff97;
inline constexpr uint32_t kKeypadRight = 0xff98;
inline constexpr uint32_t kKeypadDown = 0xff99;
inline constexpr uint32_t kKeypadPageUp = 0xff9a;
inline constexpr uint32_t kKeypadPageDown = 0xff9b;
inline constexpr uint32_t kKeypadEnd = 0xff9c;
inline constexpr uint32_t kKeypadDelete = 0xff9f;
inline constexpr uint32_t kF1 = 0xffbe;
inline constexpr uint32_t kF12 = 0xffc9;
inline constexpr uint32_t kShiftL = 0xffe1;
inline constexpr uint32_t kDelete = 0xffff;
inline constexpr uint32_t kLeftTab = 0xfe20;  // Shift-Tab on most layouts
}  // namespace keysym

// Modifier bits of X11 and GDK event states.
namespace keymask {
inline constexpr uint32_t kShift = 1u << 0;
inline constexpr uint32_t kControl = 1u << 2;
inline constexpr uint32_t kAlt = 1u << 3;
inline constexpr uint32_t kButton1 = 1u << 8;
inline constexpr uint32_t kButton2 = 1u << 9;
inline constexpr uint32_t kButton3 = 1u << 10;
}  // namespace keymask

Modifiers modifiersFromMask(uint32_t mask);
uint32_t maskFromModifiers(const Modifiers& modifiers);

// The key text of a special key (Return, arrows, ...), or nothing for a key that types a character or none.
std::optional<std::string> specialKeyText(uint32_t keysym);

// The key text for a key press: a special key's code, else the character the key types (unicode: the key's
// character as the toolkit reports it, 0 for none), else nothing (modifier keys, function keys, dead keys).
std::optional<std::string> keyTextFor(uint32_t keysym, uint32_t unicode);

// The character a key symbol types by itself: Latin-1 symbols and Unicode symbols (0x01000000 + code point);
// 0 for the rest. (The GTK backend asks GDK instead, which also knows the keypad and other symbol ranges.)
uint32_t unicodeForKeysym(uint32_t keysym);

// The UTF-8 text of one character, and a text cut into its characters (committed input-method text arrives
// as a string; the views take one character at a time). Invalid UTF-8 yields no characters past the fault.
std::string utf8FromCodePoint(uint32_t codePoint);
std::vector<std::string> splitCharacters(std::string_view text);

// The key symbol for a shortcut key as menus write it: one character ("W", ",") or a key name ("Return",
// "Esc", "Delete", "F5", "PageUp", "Left", ...). Letters give their lower-case symbol; 0 when unknown.
uint32_t keysymForKeyName(std::string_view name);

}  // namespace platform
