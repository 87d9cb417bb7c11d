#include "importing/qif/QIFDocument.h"

#include <cctype>
#include <unordered_set>
#include <utility>

#include "importing/ImportAmounts.h"
#include "platform/Text.h"

namespace FileFormatQIF {

namespace {

using ImportSupport::AmountReadings;
using ImportSupport::WrittenDate;
using platform::Currency;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The text without white space at either end (platform::text::trim's rule), as a view into it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isAsciiSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isAsciiSpace(s.back())) s.remove_suffix(1);
    if (s.empty() || (static_cast<unsigned char>(s.front()) < 0x80 && static_cast<unsigned char>(s.back()) < 0x80)) {
        return s;
    }
    const std::string plain = platform::text::trim(s);
    return plain.empty() ? std::string_view{} : s.substr(s.find(plain), plain.size());
}

// The header words compared as QIF writers spell them, ASCII letters in either case.
bool isHeaderWord(std::string_view text, std::string_view word) {
    return text.size() == word.size() && platform::text::startsWithIgnoringAsciiCase(text, word);
}

// The section types and what their records are called in the listing; an empty name is a transaction section.
struct SectionType {
    std::string_view type;
    std::string_view one;
    std::string_view many;
};
constexpr SectionType kSectionTypes[] = {
    {"Bank", "", ""},
    {"Cash", "", ""},
    {"CCard", "", ""},
    {"Oth A", "", ""},
    {"Oth L", "", ""},
    {"Invst", "investment record", "investment records"},
    {"Memorized", "memorized transaction", "memorized transactions"},
    {"Cat", "category", "categories"},
    {"Class", "class", "classes"},
    {"Security", "security", "securities"},
    {"Prices", "price record", "price records"},
    {"Bill", "bill", "bills"},
    {"Invoice", "invoice", "invoices"},
    {"Budget", "budget record", "budget records"},
};
constexpr SectionType kUnknownType = {"", "record", "records"};

// The section records are being read in.
struct Section {
    bool transactions = true;
    int64_t line = 0;         // of its "!Type:" line, or of the "T" line of the account header that typed it
    std::string_view header;  // that line
    SectionType type = kSectionTypes[0];
    int64_t records = 0;
};

// The section of the given type, begun by its header line.
Section sectionOf(std::string_view type, int64_t line, std::string_view header) {
    Section section;
    section.line = line;
    section.header = header;
    section.type = kUnknownType;
    for (const SectionType& known : kSectionTypes) {
        if (isHeaderWord(type, known.type)) section.type = known;
    }
    section.transactions = section.type.one.empty();
    return section;
}

// An "!Account" header block outside an AutoSwitch list, read up to its "^".
struct AccountHeader {
    size_t account = 0;  // its place among the file's accounts
    int64_t typeLine = 0;
    std::string_view typeHeader;  // its "T" line
    std::string_view type;        // that line's value
};

// An account whose register the file holds: the records after its header block, up to the next one.
struct RegisterAccount {
    std::string_view name;  // its header's first "N" value
    bool imported = false;  // one of its records became a transaction
};

// A date or amount as written, read in every way it can be before the file's order and form are known.
struct DateValue {
    int64_t line;
    std::string_view text;
    std::optional<WrittenDate> written;
};
struct AmountValue {
    int64_t line;
    std::string_view text;
    AmountReadings readings;
};

// A record of a transaction section as written: its values are ranges of the file's value lists.
struct PendingRecord {
    int64_t firstLine = 0;
    size_t dates = 0, datesEnd = 0;
    size_t amounts = 0, amountsEnd = 0;
    std::string_view payee, memo, type;
    bool cleared = false;
    std::optional<size_t> account;  // the register it is in, when the file has account headers
};

// What a record that is not imported lacked: "no date", "an unreadable date", ...
std::string missing(bool seen, std::string_view what) {
    return std::string(seen ? "an unreadable " : "no ") + std::string(what);
}

// The first character of a line (a whole UTF-8 sequence) and the rest.
std::pair<std::string_view, std::string_view> letterAndRest(std::string_view line) {
    size_t n = 1;
    while (n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) ++n;
    return {line.substr(0, n), line.substr(n)};
}

// The shared written forms first, then the reader's own.
std::optional<WrittenDate> readDate(std::string_view text) {
    if (std::optional<WrittenDate> written = ImportSupport::readWrittenDate(text)) return written;
    return Document::writtenDate(text);
}

std::string lineText(int64_t line, std::string_view message) {
    return "Line " + std::to_string(line) + ": " + std::string(message);
}

// The one note on a file that holds the registers of several accounts, which go into one: "The file holds the
// registers of 2 accounts (Home, Checking); their transactions were imported into this one account.". The accounts
// with an imported transaction count, each name once, in file order; an account without a name counts unnamed.
std::string registersNote(const std::vector<RegisterAccount>& registers) {
    std::unordered_set<std::string_view> seen;
    std::string names;
    for (const RegisterAccount& account : registers) {
        if (!account.imported || !seen.insert(account.name).second || account.name.empty()) continue;
        if (!names.empty()) names += ", ";
        names += account.name;
    }
    if (seen.size() < 2) return {};
    return "The file holds the registers of " + std::to_string(seen.size()) + " accounts (" + names +
           "); their transactions were imported into this one account.";
}

}  // namespace

Document Document::fromBytes(std::string bytes) {
    Document document{std::filesystem::path{}};
    document.bytes_ = std::move(bytes);
    return document;
}

std::optional<WrittenDate> Document::writtenDate(std::string_view text) {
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
    WrittenDate written;
    written.first = values[0];
    written.second = values[1];
    if (counts[2] != 4 && counts[2] > 2) return std::nullopt;
    written.year = counts[2] == 4 ? values[2] : ImportSupport::yearFromTwoDigits(values[2]);
    return written;
}

std::optional<platform::Date> Document::tryExtendedParseDate(std::string_view text) {
    std::optional<WrittenDate> written = writtenDate(text);
    if (!written) return std::nullopt;
    return ImportSupport::dateIn(*written, ImportSupport::DateOrder::MonthFirst);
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

    // ---- First pass: every line once, the values kept as views into the text ----
    ImportSupport::NumberFormChoice numbers;
    ImportSupport::DateOrderChoice dates;
    std::vector<DateValue> dateValues;
    std::vector<AmountValue> amountValues;
    std::vector<PendingRecord> records;
    std::vector<std::pair<int64_t, std::string>> listed;  // by line, sorted at the end

    Section section;
    bool inHeader = false;  // header lines: an account header block, or an AutoSwitch list of accounts
    std::optional<AccountHeader> header;  // the block being read, outside a list
    bool autoSwitch = false;
    std::vector<RegisterAccount> registers;
    std::optional<size_t> registerAccount;  // the account whose register the records are in
    PendingRecord current;
    int64_t addresses = 0;
    int64_t recordsEnded = 0;
    bool anyRecordLine = false;
    bool insideRecord = false;  // a line other than a header since the last "^"
    int64_t recordFirstLine = 0;  // the first of those lines
    auto endSection = [&] {
        if (section.transactions || section.records == 0) return;
        const bool one = section.records == 1;
        listed.emplace_back(
            section.line,
            lineText(section.line, std::to_string(section.records) + " " +
                                       std::string(one ? section.type.one : section.type.many) + " (" +
                                       std::string(section.header) + ") " + (one ? "was" : "were") + " not imported."));
    };

    int64_t lineNumber = 0;
    const std::string_view text = read.text;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        ++lineNumber;
        if (line.empty()) {
            ImportSupport::reportProgress(progress);
            continue;
        }
        auto [letterText, rest] = letterAndRest(line);
        const std::string_view value = trimmed(rest);
        const char letter =
            letterText.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(letterText[0]))) : '\0';

        if (letter == '!') {
            if (platform::text::startsWithIgnoringAsciiCase(value, "Type:")) {
                inHeader = false;
                header.reset();
                endSection();
                section = sectionOf(trimmed(value.substr(5)), lineNumber, line);
            } else if (isHeaderWord(value, "Account")) {
                inHeader = true;
                if (!autoSwitch) {
                    // The block ends the section before it; the records after its "^" are its account's register.
                    endSection();
                    section = Section{};
                    registerAccount = registers.size();
                    registers.emplace_back();
                    header.emplace();
                    header->account = *registerAccount;
                }
            } else if (isHeaderWord(value, "Option:AutoSwitch")) {
                autoSwitch = true;
            } else if (isHeaderWord(value, "Clear:AutoSwitch")) {
                autoSwitch = false;
                if (inHeader && !insideRecord) {
                    inHeader = false;
                    header.reset();
                }
            }
            ImportSupport::reportProgress(progress);
            continue;
        }

        const bool recordHadLines = insideRecord;
        insideRecord = true;
        anyRecordLine = true;
        if (!recordHadLines) recordFirstLine = lineNumber;
        if (letter == '^') {
            insideRecord = false;
            if (recordHadLines) ++recordsEnded;
            if (inHeader) {
                if (!autoSwitch) {
                    inHeader = false;
                    if (header && header->typeLine != 0) {
                        section = sectionOf(header->type, header->typeLine, header->typeHeader);
                    }
                    header.reset();
                }
            } else if (!section.transactions) {
                if (recordHadLines) ++section.records;
            } else if (recordHadLines) {
                // A record whose lines all came before a "!Type:" line that began this section has none of its
                // values here: it is listed by its first line as lacking both.
                if (current.firstLine == 0) {
                    current.firstLine = recordFirstLine;
                    current.dates = dateValues.size();
                    current.amounts = amountValues.size();
                    current.account = registerAccount;
                }
                current.datesEnd = dateValues.size();
                current.amountsEnd = amountValues.size();
                records.push_back(current);
            }
            current = PendingRecord{};
            ImportSupport::reportProgress(progress);
            continue;
        }
        if (inHeader) {
            if (header && letter == 'N' && registers[header->account].name.empty()) {
                registers[header->account].name = value;
            } else if (header && letter == 'T' && header->typeLine == 0 && !value.empty()) {
                header->typeLine = lineNumber;
                header->typeHeader = line;
                header->type = value;
            }
            ImportSupport::reportProgress(progress);
            continue;
        }
        if (!section.transactions) {
            ImportSupport::reportProgress(progress);
            continue;
        }
        if (current.firstLine == 0) {
            current.firstLine = lineNumber;
            current.dates = dateValues.size();
            current.amounts = amountValues.size();
            current.account = registerAccount;
        }
        switch (letter) {
            case 'C':
                current.cleared = true;
                break;
            case 'D': {
                DateValue& date = dateValues.emplace_back(DateValue{lineNumber, value, std::nullopt});
                if (!value.empty()) date.written = readDate(value);
                if (date.written) dates.add(*date.written);
                break;
            }
            case 'N':
                current.type = value;
                break;
            case 'P':
                if (current.payee.empty()) current.payee = value;
                break;
            case 'T': {
                AmountValue& amount = amountValues.emplace_back(AmountValue{lineNumber, value, numbers.read(value)});
                numbers.add(amount.readings);
                break;
            }
            case 'M':
                if (current.memo.empty()) current.memo = value;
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
            default:
                listed.emplace_back(lineNumber, lineText(lineNumber, "Unexpected value \"" + std::string(letterText) +
                                                                         "\" line type found."));
                break;
        }
        ImportSupport::reportProgress(progress);
    }
    endSection();

    std::string_view failure;
    if (anyRecordLine && recordsEnded == 0) {
        failure = kNoRecordRead;
    } else if (insideRecord) {
        failure = kEndsInsideRecord;
    }
    if (!failure.empty()) {
        failure_ = failure;
        errors.resize(errorsBefore);
        transactions.resize(transactionsBefore);
        account.reset();
        return false;
    }

    // ---- Second pass: each record converted in the file's one order and form ----
    transactions.reserve(transactions.size() + records.size());
    std::vector<std::pair<int64_t, std::string>> valueLines;
    for (const PendingRecord& record : records) {
        valueLines.clear();
        std::optional<platform::Date> eventDate;
        bool dateWritten = false;
        for (size_t i = record.dates; i < record.datesEnd; ++i) {
            const DateValue& date = dateValues[i];
            dateWritten |= !date.text.empty();
            std::optional<platform::Date> read = date.written ? dates.dateOf(*date.written) : std::nullopt;
            if (read) {
                eventDate = read;
            } else if (date.text.empty()) {
                valueLines.emplace_back(date.line, "Missing date value");
            } else {
                const bool other = date.written && dates.contradicts(*date.written);
                valueLines.emplace_back(
                    date.line, std::string(other ? ImportSupport::kDateOtherOrder : ImportSupport::kDateUnexpected) +
                                   std::string(date.text));
            }
        }
        std::optional<Currency> amount;
        for (size_t i = record.amounts; i < record.amountsEnd; ++i) {
            const AmountValue& written = amountValues[i];
            if (std::optional<Currency> read = numbers.amountOf(written.readings)) {
                amount = read;
            } else {
                const std::string_view why = numbers.fitsOtherForm(written.readings) ? ImportSupport::kAmountOtherForm
                                                                                     : ImportSupport::kAmountUnexpected;
                valueLines.emplace_back(written.line, std::string(why) + std::string(written.text));
            }
        }
        if (eventDate && amount) {
            Transaction& t = transactions.emplace_back();
            t.line = record.firstLine;
            t.amount = *amount;
            t.eventDate = eventDate;
            t.confirmDate = eventDate;
            if (record.cleared) t.postedDate = eventDate;
            if (!record.payee.empty()) {
                t.description = platform::text::titleCase(record.payee);
                t.memo = record.memo;
            } else {
                t.description = record.memo;
            }
            t.type = record.type;
            if (record.account) registers[*record.account].imported = true;
        } else {
            std::string lacked;
            if (!eventDate) lacked = missing(dateWritten, "date");
            if (!amount)
                lacked += (lacked.empty() ? "" : " and ") + missing(record.amountsEnd > record.amounts, "amount");
            listed.emplace_back(record.firstLine,
                                lineText(record.firstLine, "A record with " + lacked + " was not imported."));
        }
        for (auto& [line, message] : valueLines) listed.emplace_back(line, lineText(line, message));
        ImportSupport::reportProgress(progress);
    }

    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, message] : listed) errors.push_back(std::move(message));
    if (std::string note = registersNote(registers); !note.empty()) errors.push_back(std::move(note));
    for (std::string note : {dates.note(), numbers.note()}) {
        if (!note.empty()) errors.push_back(std::move(note));
    }
    if (addresses > 0) errors.push_back(std::to_string(addresses) + " addresse(s) found that were not imported.");
    if (transactions.size() == transactionsBefore && recordsEnded > 0) {
        failure_ = kNoTransactions;
        account.reset();
        return false;
    }
    return true;
}

}  // namespace FileFormatQIF
