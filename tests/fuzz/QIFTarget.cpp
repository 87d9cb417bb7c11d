#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "importing/ImportText.h"
#include "importing/qif/QIFDocument.h"
#include "platform/Text.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

namespace {

// Trimmed as the reader trims: ASCII blanks, then, when an end is not ASCII, platform::text::trim's rule.
std::string trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (s.empty() || (static_cast<unsigned char>(s.front()) < 0x80 && static_cast<unsigned char>(s.back()) < 0x80)) {
        return std::string(s);
    }
    return platform::text::trim(s);
}

// A QIF text cut as the reader cuts it: lines ending in CR LF, LF or CR, each trimmed.
std::vector<std::string> qifLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(trimmed(text.substr(pos, end - pos)));
        pos = end;
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    }
    return lines;
}

bool isWord(std::string_view text, std::string_view word) {
    return text.size() == word.size() && platform::text::startsWithIgnoringAsciiCase(text, word);
}

// The number after "Line " and the rest after ": ", or nothing for a text not made so.
bool lineMessage(std::string_view message, int64_t& line, std::string_view& rest) {
    if (message.substr(0, 5) != "Line ") return false;
    const char* end = message.data() + message.size();
    auto [after, error] = std::from_chars(message.data() + 5, end, line);
    if (error != std::errc() || end - after < 2 || after[0] != ':' || after[1] != ' ') return false;
    rest = std::string_view(after + 2, static_cast<size_t>(end - after - 2));
    return true;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Every record the file ends with "^" (lines other than headers since the last "^") is taken, listed by a line of
// its own, counted in its section's listing, or is an account header: an "!Account" block up to its "^", or an
// AutoSwitch list up to its "!Clear:AutoSwitch" line (or the "^" after it).
void checkEveryRecordAccountedFor(std::string_view bytes, const FileFormatQIF::Document& document) {
    const ImportSupport::ImportText read = ImportSupport::decodeImportText(std::string(bytes));
    PENWICK_FUZZ_CHECK(read.ok());
    const std::vector<std::string> lines = qifLines(read.text);
    int64_t records = 0, headerRecords = 0;
    bool header = false, autoSwitch = false, inside = false;
    std::vector<bool> recordLine(lines.size() + 1, false);  // by line number: a line of a record, not its "^"
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        if (line.front() == '!') {
            const std::string value = trimmed(line.substr(1));
            if (platform::text::startsWithIgnoringAsciiCase(value, "Type:")) {
                header = false;
            } else if (isWord(value, "Account")) {
                header = true;
            } else if (isWord(value, "Option:AutoSwitch")) {
                autoSwitch = true;
            } else if (isWord(value, "Clear:AutoSwitch")) {
                autoSwitch = false;
                if (!inside) header = false;
            }
            continue;
        }
        if (line.front() == '^') {
            if (inside) {
                ++records;
                if (header) ++headerRecords;
            }
            inside = false;
            if (!autoSwitch) header = false;
            continue;
        }
        inside = true;
        recordLine[i + 1] = true;
    }

    // Taken: each by a line of a record, in file order.
    std::unordered_set<int64_t> taken;
    int64_t previous = 0;
    for (const FileFormatQIF::Transaction& t : document.transactions) {
        PENWICK_FUZZ_CHECK(t.line > previous && t.line <= static_cast<int64_t>(lines.size()));
        PENWICK_FUZZ_CHECK(recordLine[t.line]);
        previous = t.line;
        taken.insert(t.line);
    }
    // Listed: a record by its own line, or a section by the count of its records.
    int64_t listed = 0, counted = 0;
    for (const std::string& message : document.errors) {
        int64_t line = 0;
        std::string_view rest;
        if (!lineMessage(message, line, rest)) continue;
        PENWICK_FUZZ_CHECK(line >= 1 && line <= static_cast<int64_t>(lines.size()));
        if (rest.substr(0, 14) == "A record with ") {
            PENWICK_FUZZ_CHECK(recordLine[line]);
            PENWICK_FUZZ_CHECK(!taken.count(line));
            ++listed;
        } else if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9' &&
                   (endsWith(rest, ") was not imported.") || endsWith(rest, ") were not imported."))) {
            int64_t count = 0;
            std::from_chars(rest.data(), rest.data() + rest.size(), count);
            PENWICK_FUZZ_CHECK(count > 0);
            counted += count;
        }
    }
    PENWICK_FUZZ_CHECK(records - headerRecords ==
                       static_cast<int64_t>(document.transactions.size()) + listed + counted);
}

}  // namespace

void fuzzQIF(std::string_view bytes) {
    FileFormatQIF::Document document = FileFormatQIF::Document::fromBytes(std::string(bytes));
    long lines = 0;
    bool read = document.parse([&] { ++lines; });
    if (!read) {
        // Nothing half-done: a file that cannot be imported leaves nothing to convert and says why.
        PENWICK_FUZZ_CHECK(!document.failure().empty());
        PENWICK_FUZZ_CHECK(document.transactions.empty());
        // Only a file whose records were all left out keeps its listing, which says why.
        PENWICK_FUZZ_CHECK(document.errors.empty() || document.failure() == FileFormatQIF::kNoTransactions);
        PENWICK_FUZZ_CHECK(!document.account.has_value());
        if (document.failure() == FileFormatQIF::kNoTransactions) checkEveryRecordAccountedFor(bytes, document);
        return;
    }
    PENWICK_FUZZ_CHECK(document.failure().empty());
    PENWICK_FUZZ_CHECK(document.account.has_value());
    PENWICK_FUZZ_CHECK(document.transactions.empty() || lines > 0);
    for (const FileFormatQIF::Transaction& t : document.transactions) {
        PENWICK_FUZZ_CHECK(t.eventDate.has_value());
        PENWICK_FUZZ_CHECK(t.confirmDate == t.eventDate);
        PENWICK_FUZZ_CHECK(!t.postedDate || t.postedDate == t.eventDate);
    }
    for (const std::string& message : document.errors) PENWICK_FUZZ_CHECK(!message.empty());
    checkEveryRecordAccountedFor(bytes, document);
}

}  // namespace fuzztargets
