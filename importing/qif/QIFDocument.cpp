#include "importing/qif/QIFDocument.h"

#include <cctype>

#include "importing/ImportAmounts.h"
#include "importing/ImportDates.h"
#include "platform/Text.h"

namespace FileFormatQIF {

namespace {

using platform::Currency;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "1,234,567.89": groups of three digits after the first, and the "," only among the whole digits.
std::optional<std::string> withoutGrouping(std::string_view text) {
    size_t i = 0;
    std::string plain;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
    size_t group = 0;
    bool sawComma = false, first = true;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (isDigit(text[i])) {
            plain += text[i];
            ++group;
            if (first && group > 3) return std::nullopt;
        } else if (text[i] == ',') {
            if (group == 0 || (!first && group != 3)) return std::nullopt;
            sawComma = true;
            first = false;
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    if (!sawComma || group != 3) return std::nullopt;
    plain += text.substr(i);
    return plain;
}

// A C-locale number, also with "," grouping.
std::optional<Currency> readPlainAmount(std::string_view text) {
    if (auto plain = ImportSupport::parseCLocaleAmount(text)) return plain;
    if (std::optional<std::string> plain = withoutGrouping(text)) return Currency::parse(*plain);
    return std::nullopt;
}

// The first character of a line (a whole UTF-8 sequence) and the rest.
std::pair<std::string_view, std::string_view> letterAndRest(std::string_view line) {
    size_t n = 1;
    while (n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) ++n;
    return {line.substr(0, n), line.substr(n)};
}

// The general import dates first, then the reader's own rules.
std::optional<platform::Date> readDate(std::string_view text);

}  // namespace

Document Document::fromBytes(std::string bytes) {
    Document document{std::filesystem::path{}};
    document.bytes_ = std::move(bytes);
    return document;
}

std::optional<platform::Date> Document::tryExtendedParseDate(std::string_view text) {
    std::vector<std::string_view> numbers;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t start = i;
        bool digits = isDigit(text[i]);
        while (i < text.size() && text[i] != ' ' && isDigit(text[i]) == digits) ++i;
        if (digits) numbers.push_back(text.substr(start, i - start));
    }
    if (numbers.size() != 3) return std::nullopt;
    // Each number without its leading zeros; more than nine digits is beyond every field.
    int values[3] = {};
    size_t counts[3] = {};
    for (int k = 0; k < 3; ++k) {
        std::string_view n = numbers[k];
        while (!n.empty() && n.front() == '0') n.remove_prefix(1);
        if (n.size() > 9) return std::nullopt;
        counts[k] = n.size();
        for (char c : n) values[k] = values[k] * 10 + (c - '0');
    }
    int month = values[0], day = values[1], year = values[2];
    if (counts[2] <= 2) year = ImportSupport::yearFromTwoDigits(year);
    else if (counts[2] != 4) return std::nullopt;
    if (!ImportSupport::isCalendarDate(year, month, day)) return std::nullopt;
    return platform::Date(year, month, day);
}

bool Document::tryExtendedParseCurrency(std::string_view text, Currency& amount) {
    std::string rest(text);
    size_t dollar = rest.find('$');
    if (dollar == std::string::npos) return false;
    rest.erase(dollar, 1);
    std::optional<Currency> read = readPlainAmount(platform::text::trim(rest));
    if (!read) return false;
    amount = *read;
    return true;
}

namespace {
std::optional<platform::Date> readDate(std::string_view text) {
    if (std::optional<platform::Date> date = ImportSupport::parseImportDate(text)) return date;
    return Document::tryExtendedParseDate(text);
}
}  // namespace

std::optional<Currency> Document::parseAmount(std::string_view text) {
    if (std::optional<Currency> plain = readPlainAmount(text)) return plain;
    Currency amount;
    if (tryExtendedParseCurrency(text, amount)) return amount;
    return std::nullopt;
}

bool Document::parse(const ImportSupport::ProgressHook& progress) {
    failure_.clear();
    ImportSupport::ImportText read =
        bytes_ ? ImportSupport::decodeImportText(*bytes_) : ImportSupport::readImportText(file);
    if (!read.ok()) {
        failure_ = std::move(read.failure);
        return false;
    }
    const size_t errorsBefore = errors.size();
    const size_t transactionsBefore = transactions.size();
    account = Account{};

    Transaction current;
    bool cleared = false;
    int64_t addresses = 0;
    bool anyLine = false, anyKnown = false;
    bool insideRecord = false;  // a line other than a header since the last "^"
    int64_t lineNumber = 0;
    std::string_view text = read.text;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view rawLine = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        ++lineNumber;

        std::string line = platform::text::trim(rawLine);
        if (!line.empty()) {
            anyLine = true;
            auto [letterText, rest] = letterAndRest(line);
            std::string value = platform::text::trim(rest);
            char letter = letterText.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(letterText[0])))
                                                 : '\0';
            auto listLine = [&](const std::string& message) {
                errors.push_back("Line " + std::to_string(lineNumber) + ": " + message);
            };
            bool known = true;
            if (letter != '!') insideRecord = true;
            switch (letter) {
                case '!':
                    break;
                case 'C':
                    cleared = true;
                    if (current.eventDate) current.postedDate = current.eventDate;
                    break;
                case 'D':
                    if (value.empty()) {
                        listLine("Missing date value");
                    } else if (std::optional<platform::Date> date = readDate(value)) {
                        current.eventDate = date;
                        if (cleared) current.postedDate = date;
                    } else {
                        listLine("Date in unexpected format: " + value);
                    }
                    break;
                case 'N':
                    current.type = value;
                    break;
                case 'P':
                    if (current.description.empty() && !value.empty()) current.description = platform::text::titleCase(value);
                    break;
                case 'T':
                    if (std::optional<Currency> amount = parseAmount(value)) current.amount = *amount;
                    else listLine("Amount in unexpected format: " + value);
                    break;
                case 'M':
                    if (current.memo.empty() && !value.empty()) current.memo = value;
                    break;
                case 'A':
                    ++addresses;
                    break;
                case 'U':
                case 'L':
                case 'S':
                case 'E':
                case '$':
                    break;
                case '^':
                    if (!current.memo.empty() && current.description.empty()) {
                        current.description = std::move(current.memo);
                        current.memo.clear();
                    }
                    if (current.eventDate && !current.description.empty() && current.amount != Currency()) {
                        current.confirmDate = current.eventDate;
                        transactions.push_back(std::move(current));
                    }
                    current = Transaction{};
                    cleared = false;
                    insideRecord = false;
                    break;
                default:
                    known = false;
                    errors.push_back("Unexpected value \"" + std::string(letterText) + "\" line type found.");
                    break;
            }
            anyKnown |= known;
        }
        ImportSupport::reportProgress(progress);
    }

    std::string_view failure;
    if (anyLine && !anyKnown) failure = kNoDataRows;
    else if (insideRecord) failure = kEndsInsideRecord;
    if (!failure.empty()) {
        failure_ = failure;
        errors.resize(errorsBefore);
        transactions.resize(transactionsBefore);
        account.reset();
        return false;
    }
    if (addresses > 0) errors.push_back(std::to_string(addresses) + " addresse(s) found that were not imported.");
    return true;
}

}  // namespace FileFormatQIF
