/*
 * Formats and reads dates by the rules of a glibc locale. Formatting picks a strftime pattern: the
 * locale's D_FMT, a word form built from the field order that layoutOf finds in D_FMT, or T_FMT
 * without its seconds. render then fills a struct tm from the Date and runs strftime_l. Parsing
 * tokenizes the UTF-8 text into numbers, words and marks, splits off a time at the first number
 * followed by ":", and drops weekday names. It then reads three numbers in the locale's or
 * year-first order, or a month name with two numbers, and checks the result against the calendar.
 * Each call reads the locale's items again.
 */
#include "platform/LocaleDates.h"

#include <glib.h>
#include <time.h>

#include <array>
#include <set>
#include <vector>

namespace platform {

namespace {

// The order of day, month and year in the locale's short date, and the text
// between its first two fields ("/" for "%m/%d/%Y", "." for "%d.%m.%Y").
struct DateLayout {
    // Kept when D_FMT does not yield exactly three distinct fields; dateFieldOrder then answers
    // "mdy".
    std::array<char, 3> order{'m', 'd', 'y'};
    std::string separator = "/";
    std::vector<std::string> literals;  // the runs of text between the fields
};

// Walks D_FMT once, mapping each conversion to a field letter and collecting literal runs:
// "%d.%m.%Y" gives d, m, y with separator ".", and "%Y年%m月%d日" gives separator "年" and literals
// "年", "月", "日".
DateLayout layoutOf(const Locale& locale) {
    std::string_view format = locale.info(D_FMT);
    std::vector<char> fields;
    std::string separator, literal;
    std::vector<std::string> literals;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal += format[i];
            // Only text read while exactly one field has been seen counts, which is the text
            // between the first and second fields.
            if (fields.size() == 1) separator += format[i];
            continue;
        }
        if (!literal.empty()) literals.push_back(std::move(literal));
        literal.clear();
        // Skip flags, width and the E/O modifiers to reach the conversion.
        constexpr std::string_view kModifiers = "-_0^#EO123456789";
        while (i + 1 < format.size() && kModifiers.find(format[i + 1]) != std::string_view::npos) ++i;
        // A lone "%" at the end of the format ends the scan without adding a field.
        if (++i >= format.size()) break;
        switch (format[i]) {
        case 'd': case 'e': fields.push_back('d'); break;
        case 'm': case 'b': case 'B': case 'h': fields.push_back('m'); break;
        case 'y': case 'Y': case 'C': case 'G': case 'g': fields.push_back('y'); break;
        // %D stands for three fields at once, and its "/" replaces any separator collected so far;
        // %F likewise gives y, m, d with "-".
        case 'D':
            fields.insert(fields.end(), {'m', 'd', 'y'});
            separator = "/";
            break;
        case 'F':
            fields.insert(fields.end(), {'y', 'm', 'd'});
            separator = "-";
            break;
        // Weekday and time conversions add no field, so a format with a weekday still yields three
        // fields.
        default: break;
        }
    }
    DateLayout layout;
    // Fewer fields, a repeated field or more than three (say "%D %Y") keep the mdy default and
    // "/".
    if (fields.size() == 3 && fields[0] != fields[1] && fields[1] != fields[2] && fields[0] != fields[2]) {
        layout.order = {fields[0], fields[1], fields[2]};
        layout.separator = separator;
    }
    // The run after the last conversion is pushed only here, since no later "%" flushes it.
    if (!literal.empty()) literals.push_back(std::move(literal));
    layout.literals = std::move(literals);
    return layout;
}

// Copies the Date into a struct tm (year counted from 1900; month, weekday and day of year shifted
// down by one) and formats it with the locale's strftime_l.
std::string render(const Date& date, const std::string& format, const Locale& locale) {
    struct tm fields = {};
    fields.tm_year = date.year() - 1900;
    fields.tm_mon = date.month() - 1;
    fields.tm_mday = date.day();
    fields.tm_hour = date.hour();
    fields.tm_min = date.minute();
    fields.tm_sec = date.second();
    fields.tm_wday = date.dayOfWeek() - 1;
    fields.tm_yday = date.dayOfYear() - 1;
    std::string out(128, '\0');
    for (;;) {
        size_t n = strftime_l(out.data(), out.size(), format.c_str(), &fields, locale.handle());
        // 0 means either "too small" or an empty result; a generous buffer tells them apart.
        if (n > 0 || out.size() >= 4096) {
            out.resize(n);
            return out;
        }
        // Sizes tried are 128, 512, 2048, then 8192 bytes, after which the check above returns
        // whatever came back: "" for a format that writes nothing.
        out.resize(out.size() * 4);
    }
}

enum class Words { Abbreviated, Long };

// Builds the pattern for the abbreviated (%b) or long (%B, led by "%A, ") form from the locale's
// field order, or from D_FMT where months are numbered.
std::string wordFormat(const Locale& locale, Words words) {
    std::string_view abbreviatedMonth = locale.info(ABMON_1);
    // Only the first abbreviated month name is tested for digits.
    if (abbreviatedMonth.find_first_of("0123456789") != std::string_view::npos) {
        // Month "names" that are numbers ("1月", "1월"): the short date already is the written
        // form, and the long one adds the weekday after it.
        std::string format = locale.info(D_FMT);
        return words == Words::Long ? format + " %A" : format;
    }
    DateLayout layout = layoutOf(locale);
    const char* month = words == Words::Long ? "%B" : "%b";
    std::string weekday = words == Words::Long ? "%A, " : "";
    // A year-first layout with "-", such as %F, is not taken as year first: it falls through to
    // the day-first form.
    bool isoLike = layout.order[0] == 'y' && layout.separator == "-";
    // Month first, as in en_US "%m/%d/%Y": "%b %-d, %Y" renders "Dec 14, 2026"; the "-" flag drops
    // the day's leading zero.
    if (layout.order[0] == 'm') return weekday + month + " %-d, %Y";
    // Year first with another separator, such as "%Y/%m/%d", gives "%Y %b %-d", that is "2026 Dec
    // 14".
    if (layout.order[0] == 'y' && !isoLike) return weekday + "%Y " + month + " %-d";
    // Day first; a locale that writes "14.12.2026" writes "14. Dezember 2026".
    return weekday + (layout.separator.find('.') != std::string::npos ? "%-d. " : "%-d ") + month + " %Y";
}

// The locale's time format with the seconds taken out and no leading zero on a 12-hour clock.
std::string shortTimeFormat(const Locale& locale) {
    // Empty locale items fall back to a 24-hour and a 12-hour default, so the steps below always
    // have a format.
    std::string format = locale.info(T_FMT);
    if (format.empty()) format = "%H:%M:%S";
    std::string ampm = locale.info(T_FMT_AMPM);
    if (ampm.empty()) ampm = "%I:%M:%S %p";
    // %r, %T and %R are expanded first so that any seconds they hold become a visible "%S" that
    // the next step can cut.
    format = text::replaceAll(format, "%r", ampm);
    format = text::replaceAll(format, "%T", "%H:%M:%S");
    format = text::replaceAll(format, "%R", "%H:%M");
    // Only the first "%S" goes. "%I:%M:%S %p" loses ":%S" and becomes "%I:%M %p"; in "%H時%M分%S秒"
    // no mark precedes it, so "%S秒" is cut up to the end.
    if (size_t s = format.find("%S"); s != std::string::npos) {
        // Drop the seconds with the mark before them (":%S"), or with the unit after
        // them where the format names units ("%H時%M分%S秒").
        if (s > 0 && (format[s - 1] == ':' || format[s - 1] == '.')) {
            format.erase(s - 1, 3);
        } else {
            size_t end = s + 2;
            while (end < format.size() && format[end] != '%' && format[end] != ' ') ++end;
            format.erase(s, end - s);
        }
    }
    // The "-" flag on 12-hour hours renders "9:30 AM" rather than "09:30 AM"; %H keeps its zero.
    format = text::replaceAll(format, "%I", "%-I");
    format = text::replaceAll(format, "%l", "%-l");
    return format;
}

// ---- Parsing ----

struct Token {
    // Number is a run of ASCII digits, Word a run of letters and combining marks, Mark any other
    // single character.
    enum class Kind { Number, Word, Mark };
    Kind kind;
    std::string text;
    size_t begin = 0, end = 0;  // bytes in the input
};

bool isAsciiDigit(gunichar c) { return c >= '0' && c <= '9'; }
// Combining marks count as letters, so a word written with separate accent marks stays one token.
bool isLetter(gunichar c) { return g_unichar_isalpha(c) || g_unichar_ismark(c); }

// Skips white space: "Dez. 14, 2026" gives Word "Dez", Mark ".", Number "14", Mark ",", Number
// "2026". parseLocaleDate checks its input for valid UTF-8 before calling this.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < s.size();) {
        gunichar c = g_utf8_get_char(s.data() + i);
        size_t next = static_cast<size_t>(g_utf8_next_char(s.data() + i) - s.data());
        if (g_unichar_isspace(c)) {
            i = next;
            continue;
        }
        Token::Kind kind = isAsciiDigit(c) ? Token::Kind::Number : isLetter(c) ? Token::Kind::Word : Token::Kind::Mark;
        size_t end = next;
        if (kind != Token::Kind::Mark) {
            while (end < s.size()) {
                gunichar d = g_utf8_get_char(s.data() + end);
                if (kind == Token::Kind::Number ? !isAsciiDigit(d) : !isLetter(d)) break;
                end = static_cast<size_t>(g_utf8_next_char(s.data() + end) - s.data());
            }
        }
        tokens.push_back({kind, std::string(s.substr(i, end - i)), i, end});
        i = end;
    }
    return tokens;
}

// Folded, without dots and blanks: "Dez." and "dez" match, "a.m." and "AM" too.
std::string key(std::string_view word) {
    std::string folded = text::fold(word), out;
    for (char c : folded)
        if (c != '.' && c != ' ') out += c;
    return out;
}

// Returns the month 1 to 12 whose long, abbreviated or standalone name has the same key as the
// word, or 0; January's forms are tried first.
int monthNamed(const std::string& word, const Locale& locale) {
    static constexpr nl_item kLong[] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                        MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item kShort[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                         ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    std::string wanted = key(word);
    for (int m = 0; m < 12; ++m) {
        // The standalone forms too, which differ from the forms used with a day in some languages.
        for (nl_item item : {kLong[m], kShort[m], nl_item(ALTMON_1 + m), nl_item(_NL_ABALTMON_1 + m)})
            if (key(locale.info(item)) == wanted) return m + 1;
    }
    return 0;
}

// True when the word's key equals any full or abbreviated weekday name; which day it names is not
// kept.
bool isWeekdayName(const std::string& word, const Locale& locale) {
    std::string wanted = key(word);
    for (int d = 0; d < 7; ++d)
        if (key(locale.info(nl_item(DAY_1 + d))) == wanted || key(locale.info(nl_item(ABDAY_1 + d))) == wanted)
            return true;
    return false;
}

struct Number {
    int value;
    size_t digits;
};

// At most nine digits keeps std::stoi within int; leading zeros count, so "09" is value 9 with two
// digits.
std::optional<Number> numberOf(const Token& token) {
    if (token.kind != Token::Kind::Number || token.text.size() > 9) return std::nullopt;
    return Number{std::stoi(token.text), token.text.size()};
}

// Four digits are taken as written when at least 1; three or five to nine digits are no year. One
// or two digits fall in the hundred years starting 80 before now: in 2026 first is 1946, so 26
// gives 2026, 50 gives 1950 and 45 gives 2045.
std::optional<int> yearOf(Number n) {
    if (n.digits == 4) return n.value >= 1 ? std::optional<int>(n.value) : std::nullopt;
    if (n.digits > 2) return std::nullopt;
    int first = Date::now().year() - 80;
    return first + ((n.value - first) % 100 + 100) % 100;
}

// Hours, minutes and seconds from the time tokens; `rest` is the text after them.
std::optional<std::array<int, 3>> parseTime(const std::vector<Token>& tokens, size_t from, std::string_view text,
                                           const Locale& locale) {
    // Reads hours, ":" and minutes, then optionally ":" and seconds; hours take one or two digits,
    // minutes and seconds exactly two.
    std::array<int, 3> hms{0, 0, 0};
    size_t i = from;
    for (int field = 0; field < 3; ++field) {
        if (field > 0) {
            // After the hour a missing ":" fails; after the minutes it only ends the time without
            // seconds.
            if (i >= tokens.size() || tokens[i].text != ":") {
                if (field == 1) return std::nullopt;
                break;
            }
            ++i;
        }
        auto n = i < tokens.size() ? numberOf(tokens[i]) : std::nullopt;
        if (!n || n->digits > 2 || (field > 0 && n->digits != 2)) return std::nullopt;
        hms[size_t(field)] = n->value;
        ++i;
    }
    if (hms[1] > 59 || hms[2] > 59) return std::nullopt;
    // With no mark the clock is 24-hour; with one, the hour must lie in 1..12.
    if (i == tokens.size()) {
        if (hms[0] > 23) return std::nullopt;
        return hms;
    }
    // The mark is all remaining text read through key, so "p. m." and "PM" both give "pm"; any
    // text after the mark, or a date written after the time, fails.
    std::string mark = key(text.substr(tokens[i].begin));
    std::string am = key(locale.info(AM_STR)), pm = key(locale.info(PM_STR));
    // English am and pm always count; the locale's own marks count only when not empty.
    bool isAM = mark == "am" || (!am.empty() && mark == am);
    bool isPM = mark == "pm" || (!pm.empty() && mark == pm);
    if ((!isAM && !isPM) || hms[0] < 1 || hms[0] > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 9 PM gives 21.
    hms[0] = hms[0] % 12 + (isPM ? 12 : 0);
    return hms;
}

}  // namespace

// Each overload without a locale uses Locale::current().
std::string shortDateText(const Date& date) { return shortDateText(date, *Locale::current()); }
std::string abbreviatedDateText(const Date& date) { return abbreviatedDateText(date, *Locale::current()); }
std::string longDateText(const Date& date) { return longDateText(date, *Locale::current()); }
std::string shortTimeText(const Date& date) { return shortTimeText(date, *Locale::current()); }
std::optional<Date> parseLocaleDate(std::string_view text) { return parseLocaleDate(text, *Locale::current()); }

std::string shortDateText(const Date& date, const Locale& locale) {
    std::string format = locale.info(D_FMT);
    // An empty D_FMT falls back to "%m/%d/%Y".
    return render(date, format.empty() ? "%m/%d/%Y" : format, locale);
}

std::string abbreviatedDateText(const Date& date, const Locale& locale) {
    return render(date, wordFormat(locale, Words::Abbreviated), locale);
}

std::string longDateText(const Date& date, const Locale& locale) {
    return render(date, wordFormat(locale, Words::Long), locale);
}

std::string shortTimeText(const Date& date, const Locale& locale) {
    return render(date, shortTimeFormat(locale), locale);
}

std::optional<Date> parseLocaleDate(std::string_view text, const Locale& locale) {
    if (!text::isValidUTF8(text)) return std::nullopt;
    std::vector<Token> tokens = tokenize(text);

    // The time starts at the first number followed by ":".
    size_t timeStart = tokens.size();
    // Every token from the first number followed by ":" on belongs to parseTime, so the date must
    // come before the time.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Number && tokens[i + 1].text == ":") {
            timeStart = i;
            break;
        }
    }
    std::array<int, 3> hms{0, 0, 0};
    if (timeStart < tokens.size()) {
        auto time = parseTime(tokens, timeStart, text, locale);
        if (!time) return std::nullopt;
        hms = *time;
    }
    size_t dateEnd = timeStart;
    // A "T" word right before the time, as in "2026-12-14T09:30", is left out of the date;
    // tokenize splits "14T09" into Number, Word, Number.
    if (dateEnd > 0 && timeStart < tokens.size() && key(tokens[dateEnd - 1].text) == "t") --dateEnd;

    DateLayout layout = layoutOf(locale);
    // Text that the short date format writes between its fields ("年" and "月" in Japanese) counts as a separator.
    std::set<std::string> literalKeys;
    // Literals are tokenized and keyed the way the input is, so the locale's "年" matches the
    // input's token.
    for (const std::string& literal : layout.literals)
        for (const Token& t : tokenize(literal)) literalKeys.insert(key(t.text));
    auto isSeparator = [&](const Token& t) {
        if (t.kind == Token::Kind::Number) return false;
        // A single "/", "-", "." or "," always separates; any other mark or word separates only
        // when it is one of the locale's literals.
        if (t.kind == Token::Kind::Mark && std::string_view("/-.,").find(t.text) != std::string_view::npos &&
            t.text.size() == 1)
            return true;
        return literalKeys.count(key(t.text)) > 0;
    };

    // Weekday names (with a comma after them) are allowed anywhere and not checked against the date.
    std::vector<const Token*> kept;
    for (size_t i = 0; i < dateEnd; ++i) {
        // A word that is also a locale literal stays a separator and is not taken for a weekday;
        // one comma after a weekday is skipped with it.
        if (tokens[i].kind == Token::Kind::Word && !isSeparator(tokens[i]) && isWeekdayName(tokens[i].text, locale)) {
            if (i + 1 < dateEnd && tokens[i + 1].text == ",") ++i;
            continue;
        }
        kept.push_back(&tokens[i]);
    }
    // A weekday with a time only, or text starting with a separator such as "/12/14/2026", is no
    // date.
    if (kept.empty() || kept.front()->kind == Token::Kind::Mark) return std::nullopt;

    std::vector<Number> numbers;
    int month = 0;
    // Each kept token must be a number, a separator or the single month name; a second month name
    // or any other word fails.
    for (const Token* t : kept) {
        if (auto n = numberOf(*t)) {
            numbers.push_back(*n);
        } else if (t->kind == Token::Kind::Number) {
            return std::nullopt;  // too many digits
        } else if (!isSeparator(*t)) {
            int named = t->kind == Token::Kind::Word ? monthNamed(t->text, locale) : 0;
            if (named == 0 || month != 0) return std::nullopt;
            month = named;
        }
    }

    std::optional<int> year;
    int day = 0;
    if (month == 0) {
        // Strictly number, separator, number, separator, number, and at most a closing separator ("2026. 12. 14.").
        if (numbers.size() != 3 || kept.size() < 5 || kept.size() > 6) return std::nullopt;
        for (size_t i = 0; i < kept.size(); ++i)
            if ((i % 2 == 0) != (kept[i]->kind == Token::Kind::Number)) return std::nullopt;
        // A four-digit first number forces year, month, day; otherwise the locale decides: in
        // de_DE "14.12.26" gives day 14, month 12 and yearOf(26).
        std::array<char, 3> order = numbers[0].digits == 4 ? std::array<char, 3>{'y', 'm', 'd'} : layout.order;
        for (size_t i = 0; i < 3; ++i) {
            if (order[i] == 'y') year = yearOf(numbers[i]);
            else if (order[i] == 'm') month = numbers[i].value;
            else day = numbers[i].value;
        }
    } else {
        // With a month name there must be exactly two numbers, the day and the year.
        if (numbers.size() != 2) return std::nullopt;
        // The year is the number of more than two digits, else the one the locale writes in the year's place.
        bool yearFirst = numbers[0].digits > 2 ||
                         (numbers[1].digits <= 2 && layout.order[0] == 'y');
        // The first number is the year when it has more than two digits, or when both have at most
        // two and the locale writes the year first: "Dec 14, 2026" gives day 14, year 2026; "14
        // Dez 26" in de_DE gives day 14, yearOf(26).
        year = yearOf(numbers[yearFirst ? 0 : 1]);
        day = numbers[yearFirst ? 1 : 0].value;
    }
    // A year yearOf rejected, a month outside 1..12 or a day past the month's end fails: 2/30/2026
    // has day 30 against 28.
    if (!year || month < 1 || month > 12 || day < 1 || day > Date::daysInMonth(*year, month)) return std::nullopt;
    return Date(*year, month, day, hms[0], hms[1], hms[2]);
}

std::string dateFieldOrder(const Locale& locale) {
    // Yields "mdy" when D_FMT names no three distinct fields.
    const std::array<char, 3> order = layoutOf(locale).order;
    return std::string(order.begin(), order.end());
}

}  // namespace platform
