/*
 * Keeps one process-wide current Locale behind a mutex and provides UTF-8 text helpers.
 * Locale::current returns the override installed by setCurrent or ScopedLocale, and otherwise a
 * locale built once from the environment with newlocale. The position helpers step through the
 * text with decodeAt, which treats each malformed byte as one U+FFFD character, so length,
 * byteOffset and the slicing functions agree on positions. Case functions repair invalid input
 * before handing it to GLib, and decodeText turns file bytes into UTF-8, falling back to
 * Windows-1252.
 */
#include "platform/Text.h"

#include <glib.h>

#include <algorithm>
#include <mutex>

namespace platform {

// ---- Locale ----

namespace {

// A function-local static is constructed on first call, so the mutex exists whenever any caller
// first reaches it.
std::mutex& localeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Null means no override; current, setCurrent and the ScopedLocale constructor all touch it only
// while holding localeMutex.
std::shared_ptr<const Locale>& overrideLocale() {
    static std::shared_ptr<const Locale> locale;
    return locale;
}

}  // namespace

std::shared_ptr<const Locale> Locale::fromEnvironment() {
    locale_t handle = newlocale(LC_ALL_MASK, "", nullptr);
    if (!handle) {
        // Some category names a locale this system lacks: take each category that
        // does exist on top of C.UTF-8 rather than losing all of them.
        handle = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
        if (!handle) handle = newlocale(LC_ALL_MASK, "C", nullptr);
        // Each call replaces only that one category. On success newlocale may reuse or free the
        // base object, so the returned object replaces handle.
        for (int mask : {LC_CTYPE_MASK, LC_NUMERIC_MASK, LC_TIME_MASK, LC_COLLATE_MASK, LC_MONETARY_MASK,
                         LC_MESSAGES_MASK}) {
            // On failure newlocale leaves the base untouched.
            if (locale_t next = newlocale(mask, "", handle)) handle = next;
        }
    }
    // The empty name marks the environment's locale, and the Locale object frees the handle in its
    // destructor.
    return std::shared_ptr<const Locale>(new Locale(handle, ""));
}

std::shared_ptr<const Locale> Locale::current() {
    std::lock_guard lock(localeMutex());
    if (overrideLocale()) return overrideLocale();
    // Built under the lock on the first call without an override, so the environment is read once
    // and that object is kept for the whole process.
    static const std::shared_ptr<const Locale> environment = fromEnvironment();
    return environment;
}

std::shared_ptr<const Locale> Locale::named(const std::string& name) {
    locale_t handle = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    // No object is made for an unknown name, so callers must check for null.
    if (!handle) return nullptr;
    return std::shared_ptr<const Locale>(new Locale(handle, name));
}

void Locale::setCurrent(std::shared_ptr<const Locale> locale) {
    std::lock_guard lock(localeMutex());
    overrideLocale() = std::move(locale);
}

Locale::~Locale() { freelocale(handle_); }

// Saving the old override and installing the new one happen under one lock, so no other setter can
// slip in between. Nested scopes restore correctly only when they end in reverse order.
ScopedLocale::ScopedLocale(std::shared_ptr<const Locale> locale) {
    std::lock_guard lock(localeMutex());
    previous_ = overrideLocale();
    overrideLocale() = std::move(locale);
}

ScopedLocale::~ScopedLocale() { Locale::setCurrent(std::move(previous_)); }

// ---- Text ----

namespace text {

namespace {

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the character at byte `i`; returns the index after it. A byte that does
// not start a well-formed sequence is one character of its own (code point U+FFFD).
size_t decodeAt(std::string_view s, size_t i, gunichar* out) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    size_t len = 0;
    gunichar cp = 0, min = 0;
    if (lead < 0x80) {
        *out = lead;
        return i + 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, cp = lead & 0x07, min = 0x10000;
    }
    // A sequence cut off by the end of the text also falls back to one byte.
    if (len == 0 || i + len > s.size()) {
        *out = 0xFFFD;
        return i + 1;
    }
    for (size_t k = 1; k < len; ++k) {
        if (!isContinuation(b(i + k))) {
            *out = 0xFFFD;
            return i + 1;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and
    // UTF-16 surrogates. Only one byte is consumed, so the following bytes are decoded again on
    // their own.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        *out = 0xFFFD;
        return i + 1;
    }
    *out = cp;
    return i + len;
}

size_t nextAt(std::string_view s, size_t i) {
    gunichar ignored;
    return decodeAt(s, i, &ignored);
}

bool isASCII(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Only A to Z change, whatever the locale.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Takes ownership of a GLib string.
std::string adopt(gchar* p) {
    // A null result becomes the empty string.
    std::string out = p ? p : "";
    g_free(p);
    return out;
}

// GLib's case and normalisation functions expect valid UTF-8.
std::string validated(std::string_view s) {
    if (g_utf8_validate_len(s.data(), s.size(), nullptr)) return std::string(s);
    // g_utf8_make_valid returns a newly allocated string with invalid sequences replaced by
    // U+FFFD.
    return adopt(g_utf8_make_valid(s.data(), static_cast<gssize>(s.size())));
}

void appendChar(std::string& out, gunichar c) {
    char buffer[6];
    // g_unichar_to_utf8 writes at most 6 bytes and returns how many it wrote.
    out.append(buffer, static_cast<size_t>(g_unichar_to_utf8(c, buffer)));
}

}  // namespace

size_t length(std::string_view s) {
    size_t count = 0;
    // One step per character, so each malformed byte adds 1.
    for (size_t i = 0; i < s.size(); i = nextAt(s, i)) ++count;
    return count;
}

size_t byteOffset(std::string_view s, size_t pos) {
    size_t i = 0;
    // Stops at the end of the text, so positions past it clamp to s.size(). Example: "aé" with pos
    // 2 gives 3.
    for (; i < s.size() && pos > 0; --pos) i = nextAt(s, i);
    return i;
}

std::string left(std::string_view s, size_t count) { return std::string(s.substr(0, byteOffset(s, count))); }

std::string right(std::string_view s, size_t count) {
    size_t total = length(s);
    // Example: "abc" with count 5 starts at character 0 and returns the whole text.
    return std::string(s.substr(byteOffset(s, total > count ? total - count : 0)));
}

std::string mid(std::string_view s, size_t start, size_t count) {
    std::string_view rest = s.substr(byteOffset(s, start));
    // byteOffset on the remaining text clamps the count, so a count past the end takes everything.
    return std::string(count == npos ? rest : rest.substr(0, byteOffset(rest, count)));
}

std::string characterAt(std::string_view s, size_t pos) {
    size_t i = byteOffset(s, pos);
    // The slice is exactly one decoded character, so a malformed byte comes back as a one-byte
    // string.
    return i < s.size() ? std::string(s.substr(i, nextAt(s, i) - i)) : std::string();
}

size_t find(std::string_view haystack, std::string_view needle, size_t from) {
    size_t start = byteOffset(haystack, from);
    // This separates a from equal to the length from one past it. For "ab", from 2 still finds an
    // empty needle at 2, while from 3 gives npos.
    if (start == haystack.size() && length(haystack) < from) return npos;
    size_t at = haystack.find(needle, start);
    if (at == std::string_view::npos) return npos;
    // A valid UTF-8 needle can only match on a character boundary, so counting
    // the characters up to the match gives its position.
    return from + length(haystack.substr(start, at - start));
}

std::string fold(std::string_view s) {
    // The ASCII path only lowercases bytes; for ASCII this matches what casefolding followed by
    // NFC produces.
    if (isASCII(s)) {
        std::string out(s);
        for (char& c : out) c = asciiLower(c);
        return out;
    }
    std::string valid = validated(s);
    std::string folded = adopt(g_utf8_casefold(valid.data(), static_cast<gssize>(valid.size())));
    // NFC after folding makes a precomposed "é" and "e" plus a combining accent compare equal.
    return adopt(g_utf8_normalize(folded.data(), static_cast<gssize>(folded.size()), G_NORMALIZE_DEFAULT_COMPOSE));
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
    if (isASCII(a) && isASCII(b)) {
        // Fast path for the common case; gives the same order as fold().
        size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(asciiLower(a[i]));
            unsigned char y = static_cast<unsigned char>(asciiLower(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        // When one text is a prefix of the other, the shorter one sorts first.
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // UTF-8 byte order is code point order.
    int c = fold(a).compare(fold(b));
    // Clamps the result of std::string::compare to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return compareIgnoringCase(a, b) == 0; }

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    // Both sides are folded, so the match works on folded bytes, and the needle may match text
    // whose length changed during folding.
    return fold(haystack).find(fold(needle)) != std::string::npos;
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // g_ascii_tolower leaves every byte outside A to Z unchanged, so non-ASCII bytes must be
        // identical to match.
        if (g_ascii_tolower(text[i]) != g_ascii_tolower(prefix[i])) return false;
    }
    return true;
}

std::string lower(std::string_view s) {
    std::string valid = validated(s);
    return adopt(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())));
}

std::string upper(std::string_view s) {
    std::string valid = validated(s);
    return adopt(g_utf8_strup(valid.data(), static_cast<gssize>(valid.size())));
}

std::string titleCase(std::string_view s) {
    std::string valid = validated(s);
    std::string_view v = valid;
    std::string out;
    out.reserve(v.size());
    bool inWord = false;
    gunichar previous = 0;
    for (size_t i = 0; i < v.size();) {
        gunichar c;
        i = decodeAt(v, i, &c);
        // Combining marks count as letters, so an accent after a letter stays in the word and goes
        // to lower case.
        bool letter = g_unichar_isalpha(c) || g_unichar_ismark(c);
        if (letter) {
            appendChar(out, inWord ? g_unichar_tolower(c) : g_unichar_totitle(c));
            inWord = true;
        } else {
            appendChar(out, c);
            bool apostrophe = c == '\'' || c == 0x2019;
            // "o'neil's": the apostrophe keeps the word going when a letter came before it.
            inWord = g_unichar_isdigit(c) || (apostrophe && inWord && g_unichar_isalpha(previous));
        }
        previous = c;
    }
    return out;
}

namespace {

size_t firstNonSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        gunichar c;
        size_t next = decodeAt(s, i, &c);
        // Returns s.size() when the whole text is white space.
        if (!g_unichar_isspace(c)) break;
        i = next;
    }
    return i;
}

size_t endOfNonSpace(std::string_view s) {
    size_t end = 0;
    for (size_t i = 0; i < s.size();) {
        gunichar c;
        size_t next = decodeAt(s, i, &c);
        // end points just past the last non-space character; it stays 0 when there is none.
        if (!g_unichar_isspace(c)) end = next;
        i = next;
    }
    return end;
}

}  // namespace

std::string trimLeft(std::string_view s) { return std::string(s.substr(firstNonSpace(s))); }

std::string trimRight(std::string_view s) { return std::string(s.substr(0, endOfNonSpace(s))); }

std::string trim(std::string_view s) {
    size_t start = firstNonSpace(s);
    // For all-space text, start is s.size() and the end is 0; std::max turns that into an empty
    // slice instead of a wrapped length.
    return std::string(s.substr(start, std::max(start, endOfNonSpace(s)) - start));
}

std::vector<std::string> split(std::string_view s, std::string_view delimiter) {
    std::vector<std::string> fields;
    if (delimiter.empty()) {
        // Each field is one decoded character, and a malformed byte becomes a field of its own. An
        // empty text here gives no fields at all.
        for (size_t i = 0; i < s.size();) {
            size_t next = nextAt(s, i);
            fields.emplace_back(s.substr(i, next - i));
            i = next;
        }
        return fields;
    }
    size_t start = 0;
    // The search resumes after each delimiter, so matches never overlap: "aaa" split on "aa" gives
    // "" and "a".
    for (size_t at; (at = s.find(delimiter, start)) != std::string_view::npos; start = at + delimiter.size())
        fields.emplace_back(s.substr(start, at - start));
    fields.emplace_back(s.substr(start));
    return fields;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // With an empty from, find would match at the same position on every pass and the loop would
    // never end.
    if (from.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    for (size_t at; (at = s.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out += s.substr(start, at - start);
        out += to;
    }
    out += s.substr(start);
    return out;
}

bool isValidUTF8(std::string_view bytes) { return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr); }

std::string_view stripBOM(std::string_view bytes) {
    constexpr std::string_view kBOM = "\xEF\xBB\xBF";
    if (bytes.substr(0, kBOM.size()) == kBOM) bytes.remove_prefix(kBOM.size());
    return bytes;
}

std::string decodeText(std::string_view bytes) {
    std::string_view body = stripBOM(bytes);
    if (isValidUTF8(body)) return std::string(body);
    // After a BOM, invalid bytes become U+FFFD rather than falling back to Windows-1252.
    if (body.size() != bytes.size()) return validated(body);
    // Windows-1252 by table rather than iconv: iconv refuses the five bytes the code
    // page leaves unassigned and would fail the whole file; here they map to the C1
    // controls of the same value, as Windows itself decodes them.
    static constexpr gunichar k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::string out;
    // Each byte of 0x80 or above grows to two or three bytes in UTF-8.
    out.reserve(body.size() + body.size() / 4);
    for (char ch : body) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) out += ch;
        else appendChar(out, c < 0xA0 ? k80to9F[c - 0x80] : gunichar(c));
    }
    return out;
}

}  // namespace text
}  // namespace platform
