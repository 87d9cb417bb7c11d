#pragma once

#include <langinfo.h>
#include <locale.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The user's locale as a glibc locale object. It is read from the environment
// (LC_ALL, LC_<category>, LANG) with newlocale, never with setlocale, so the
// process's global locale and with it every C-locale conversion stays as it is.
// Number text, currency text and date text take their conventions from here.
class Locale {
public:
    // The current locale: the environment's, read once on first use, unless a
    // test replaced it with setCurrent. Safe to call from any thread.
    static std::shared_ptr<const Locale> current();
    // A locale by name, such as "de_DE.UTF-8"; null when the system has no such locale.
    static std::shared_ptr<const Locale> named(const std::string& name);
    // Replaces the current locale; null goes back to the environment's.
    static void setCurrent(std::shared_ptr<const Locale> locale);

    ~Locale();
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    locale_t handle() const { return handle_; }
    // The name it was made from; empty for the environment's locale.
    const std::string& name() const { return name_; }
    // nl_langinfo_l for this locale; the text lives as long as the locale.
    const char* info(nl_item item) const { return nl_langinfo_l(item, handle_); }

private:
    Locale(locale_t handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    static std::shared_ptr<const Locale> fromEnvironment();

    locale_t handle_;
    std::string name_;
};

// Makes a locale current for the lifetime of the object (tests).
class ScopedLocale {
public:
    explicit ScopedLocale(std::shared_ptr<const Locale> locale);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::shared_ptr<const Locale> previous_;
};

// UTF-8 text helpers. Positions and counts are characters (code points), not
// bytes, and start at 0. Positions past the end are clamped, never an error.
// Bytes that are not valid UTF-8 count as one character each.
namespace text {

constexpr size_t npos = std::string::npos;

size_t length(std::string_view s);
// Byte index of character position `pos` (s.size() when past the end).
size_t byteOffset(std::string_view s, size_t pos);

std::string left(std::string_view s, size_t count);
std::string right(std::string_view s, size_t count);
std::string mid(std::string_view s, size_t start, size_t count = npos);
// The character at `pos` as UTF-8 text; empty past the end.
std::string characterAt(std::string_view s, size_t pos);
// Character position of the first `needle` at or after character `from`; npos when absent.
// Case-sensitive. An empty needle is found at `from` when that is within the text.
size_t find(std::string_view haystack, std::string_view needle, size_t from = 0);

// Case-insensitive comparison: both texts are case folded (g_utf8_casefold,
// then NFC so composed and decomposed accents agree) and compared by code point.
// Grouping and sorting use this one function so they never disagree.
std::string fold(std::string_view s);
int compareIgnoringCase(std::string_view a, std::string_view b);  // <0, 0, >0
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);
// Whether the text begins with the prefix, ASCII letters compared without regard to case (for names such
// as SQL identifiers, which fold only ASCII).
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

std::string lower(std::string_view s);
std::string upper(std::string_view s);
// First letter of each word in title case, the other letters in lower case.
// A word starts at a letter that follows neither a letter, a digit, nor an
// apostrophe inside a word: "o'neil's BAKERY-shop" gives "O'neil's Bakery-Shop".
std::string titleCase(std::string_view s);

// Unicode white space (g_unichar_isspace: blanks, tabs, line ends, no-break space).
std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// Fields between delimiters, empty ones kept: "a,,b" gives "a", "", "b"; the empty
// text gives one empty field. An empty delimiter cuts the text into single characters.
std::vector<std::string> split(std::string_view s, std::string_view delimiter);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence, left to right, without rescanning replaced text; an empty `from` changes nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

bool isValidUTF8(std::string_view bytes);
// The text without a leading UTF-8 byte order mark.
std::string_view stripBOM(std::string_view bytes);
// File contents as UTF-8 text: the BOM is dropped; valid UTF-8 is kept as it is;
// anything else is read as Windows-1252 (every byte maps to a character, so this never fails).
// After a UTF-8 BOM invalid sequences become U+FFFD instead, since the file says it is UTF-8.
std::string decodeText(std::string_view bytes);

}  // namespace text
}  // namespace platform
