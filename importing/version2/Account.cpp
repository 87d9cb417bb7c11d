/*
 * Reads a version-1 or version-2 account document. The bytes are checked as text and decoded, then
 * cut into numbered lines, and the first line must be the marker. Lines are sorted into header
 * lines and tab-separated rows, and every header line is applied before any row, so the signature,
 * password and keys count wherever they stand. Messages about what was left out, from both passes,
 * are gathered, sorted by line and only then written to errors, with any value that holds the
 * password cut off.
 */
#include "importing/version2/Account.h"

#include <algorithm>
#include <utility>

#include "platform/Files.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace FileFormatV2 {

namespace {

namespace text = platform::text;

constexpr std::string_view kMarker = "versiononepasswordblocker";
constexpr std::string_view kSignature = "penwickData";
constexpr char kTagCharacter = '\x01';
constexpr size_t kTagLength = 4;
constexpr std::string_view kPasswordTag = "PASS";

constexpr std::string_view kNoFile = "File reference nil";
constexpr std::string_view kNoLines = "No data rows";
constexpr std::string_view kNotTheMarker = "Unsupported version";
constexpr std::string_view kNoSignature = "Missing signature";

// The version stamps of "VERS" lines and the version codes they stand for; any other stamp is its own code.
constexpr std::pair<std::string_view, std::string_view> kVersionCodes[] = {
    {"17104896", "0150"}, {"17104897", "0152"}, {"17104898", "0152"},
    {"17105408", "0152"}, {"17106176", "0155"}, {"17301504", "0155"},
};

// The document's lines with their numbers; CR LF, LF and CR each end one line, and a line end at the very end
// starts no further line.
std::vector<std::pair<std::string_view, size_t>> linesOf(std::string_view document) {
    // Every line is numbered, empty ones included: "a\r\nb\rc\n" gives a as 1, b as 2 and c as 3,
    // and the final LF starts no fourth line. The views point into the document, so they must not
    // outlive it.
    std::vector<std::pair<std::string_view, size_t>> lines;
    size_t start = 0;
    while (start < document.size()) {
        size_t end = document.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = document.size();
        lines.emplace_back(document.substr(start, end - start), lines.size() + 1);
        start = end;
        // The last line had no line end, so there is nothing left to step over.
        if (start == document.size()) break;
        const bool carriageReturn = document[start] == '\r';
        ++start;
        // A CR followed by LF is taken as one line end; on its own, either character ends a line.
        if (carriageReturn && start < document.size() && document[start] == '\n') ++start;
    }
    return lines;
}

bool isMarker(std::string_view line) { return text::equalsIgnoringCase(line, kMarker); }

std::string lineMessage(size_t lineNumber, std::string_view message) {
    return "Line " + std::to_string(lineNumber) + ": " + std::string(message);
}

// A message about a value without the value ("Date in unexpected format: x" becomes "Date in unexpected format").
std::string withoutValue(std::string_view message) { return std::string(message.substr(0, message.find(": "))); }

}  // namespace

// ---- opening ----

bool Account::Open(const std::filesystem::path& file, const ImportSupport::ProgressHook& progress) {
    // The file is stored before any check, so the nickname can fall back on the file name even
    // after a failed Open.
    mFile = file;
    if (file.empty()) {
        errors.emplace_back(kNoFile);
        return false;
    }
    ImportSupport::ImportBytes read = ImportSupport::readImportBytes(file);
    if (!read.ok()) {
        errors.push_back(std::move(read.failure));
        return false;
    }
    return this->read(read.bytes, progress);
}

bool Account::OpenBytes(std::string_view bytes, const ImportSupport::ProgressHook& progress) {
    return read(bytes, progress);
}

bool Account::read(std::string_view bytes, const ImportSupport::ProgressHook& progress) {
    // The tag character is the one control character the format itself writes.
    std::string checked(bytes);
    // The tag character is turned into a space only in this copy, so looksLikeText accepts it
    // while still rejecting every other control character.
    std::replace(checked.begin(), checked.end(), kTagCharacter, ' ');
    if (!ImportSupport::looksLikeText(checked)) {
        errors.emplace_back(ImportSupport::kFileNotText);
        return false;
    }
    // The copy is only needed for the text check; decoding starts again from the original bytes.
    checked.clear();
    const std::string document = text::decodeText(bytes);
    const auto lines = linesOf(document);
    if (lines.empty()) {
        errors.emplace_back(kNoLines);
        return false;
    }
    // Only the first line has to be the marker; a marker further down is skipped during the header
    // pass.
    if (!isMarker(lines.front().first)) {
        errors.emplace_back(kNotTheMarker);
        return false;
    }

    std::vector<std::pair<std::string_view, size_t>> tagged;
    std::vector<std::pair<std::string_view, size_t>> rows;
    // The order of the tests matters. A line that starts with the tag character is a header even
    // if it holds tabs, and it loses that character here. Any other line is a row only if it holds
    // a tab.
    for (const auto& [line, number] : lines) {
        if (!line.empty() && line.front() == kTagCharacter) {
            tagged.emplace_back(line.substr(1), number);
        } else if (line.find('\t') != std::string_view::npos) {
            rows.emplace_back(line, number);
        } else {
            tagged.emplace_back(line, number);
        }
    }

    // What is left out, by line, listed once the document is known to be one.
    std::vector<std::pair<size_t, std::string>> leftOut;
    // Progress is reported for each header line before any row is read, so the whole header is in
    // place before the first row.
    for (const auto& [line, number] : tagged) {
        ImportSupport::reportProgress(progress);
        if (isMarker(line)) continue;
        ParseExtraData(line, number);
    }
    // Schedule messages are collected while the headers are read and are only kept once the
    // signature check below has passed.
    for (auto& [number, message] : pendingMessages_) leftOut.emplace_back(number, std::move(message));
    pendingMessages_.clear();
    // The signature is checked after every header line has been applied, so it may appear anywhere
    // in the file.
    if (!signatureFound_) {
        errors.emplace_back(kNoSignature);
        return false;
    }

    std::vector<std::string_view> fields;
    for (const auto& [line, number] : rows) {
        ImportSupport::reportProgress(progress);
        fields.clear();
        size_t start = 0;
        // Fields are split at every tab: "a\t\tb" gives "a", "" and "b", and a trailing tab adds
        // an empty last field.
        for (;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        Transaction row(fields);
        if (!row.Valid) {
            // A line that looks like a password line that lost its tag character is not quoted.
            const bool passwordLike = text::startsWithIgnoringAsciiCase(line, kPasswordTag);
            leftOut.emplace_back(number, passwordLike ? withoutValue(row.problem()) : row.problem());
            continue;
        }
        // A split part uses up no number, so the kept rows are numbered 1, 2, 3 without gaps.
        if (row.isSplitPart()) continue;
        row.SetRefNum(GetNextRefNum());
        mList.push_back(std::move(row));
    }
    // Schedule messages and row messages are merged here by line number; the stable sort keeps the
    // messages of a single line in the order they were added.
    std::stable_sort(leftOut.begin(), leftOut.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A value is quoted to say what was wrong with it, never when it holds the password.
    for (const auto& [number, message] : leftOut) {
        // An empty password is skipped because every message contains the empty string, and
        // matching it would cut every value off.
        const bool holdsPassword = !mPassword.empty() && message.find(mPassword) != std::string::npos;
        errors.push_back(lineMessage(number, holdsPassword ? withoutValue(message) : message));
    }
    return true;
}

void Account::ParseExtraData(std::string_view line, size_t lineNumber) {
    // tagEnd is the byte offset after the fourth character, counted the way text counts
    // characters. A line shorter than four characters has no tag and is kept whole as extra data.
    const size_t tagEnd = text::byteOffset(line, kTagLength);
    if (text::length(line.substr(0, tagEnd)) < kTagLength) {
        AddExtraData(line);
        return;
    }
    const std::string_view tag = line.substr(0, tagEnd);
    const std::string_view value = line.substr(tagEnd);
    auto is = [&](std::string_view name) { return text::equalsIgnoringCase(tag, name); };
    if (is("VERS")) {
        // A known stamp is replaced by its code ("17104897" becomes "0152"); any other stamp is
        // kept unchanged as the version.
        mVersion = std::string(value);
        for (const auto& [stamp, code] : kVersionCodes) {
            if (value == stamp) mVersion = std::string(code);
        }
    } else if (is("KEYV")) {
        ParseKeyValue(value);
    } else if (is("SIGN")) {
        // The value is compared without trimming, so trailing spaces after "penwickData" mean the
        // line does not sign.
        if (text::equalsIgnoringCase(value, kSignature)) signatureFound_ = true;
    } else if (is(kPasswordTag)) {
        mPassword = std::string(value);
    } else if (is("DLST") || is("TLST")) {
        ParseStringList(tag, value);
    } else if (is("SCHD")) {
        ParseScheduledTransaction(value, lineNumber);
    } else if (!is("CLST")) {
        AddExtraData(line);
    }
}

void Account::ParseKeyValue(std::string_view pair) {
    // Only the first '=' splits the pair, so "a=b=c" sets key a to "b=c". A pair with no '=' sets
    // the whole text as a key with an empty value.
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
        SetValue(pair, "");
    } else {
        SetValue(pair.substr(0, equals), pair.substr(equals + 1));
    }
    // Values read from the file do not count as changes; only a later SetValue marks one.
    mKeyValuePairsChanged = false;
}

// A later list of the same name replaces the earlier one.
void Account::ParseStringList(std::string_view name, std::string_view data) {
    auto list = std::make_shared<CStringList>();
    list->initWithData(data);
    if (text::equalsIgnoringCase(name, "DLST")) {
        mDescriptionList = std::move(list);
    } else if (text::equalsIgnoringCase(name, "TLST")) {
        mTransIDList = std::move(list);
    }
}

void Account::ParseScheduledTransaction(std::string_view markup, size_t lineNumber) {
    auto schedule = std::make_shared<ScheduledTransaction>();
    schedule->setStream(markup);
    // A schedule with an unreadable value is not kept; it becomes a message tied to its line.
    if (auto problem = schedule->unreadableValue()) {
        pendingMessages_.emplace_back(lineNumber, std::move(*problem));
        return;
    }
    mScheduledList.push_back(std::move(schedule));
}

// ---- queries ----

std::string Account::getAccountNickname() const {
    std::string name = GetValue(kNicknameKey, "");
    if (name.empty() && !mFile.empty()) name = platform::files::displayName(mFile);
    if (name.empty()) name = kUntitledAccount;
    return name;
}

void Account::SetPassword(std::string_view password) {
    // The flag compares only against the current password, so setting the password back to the
    // same value clears it.
    mPasswordChanged = password != mPassword;
    mPassword = std::string(password);
}

std::string Account::GetVersionString() const {
    // parseLeadingInteger reads each digit slice of mVersion.
    auto number = [&](size_t start, size_t count) {
        return std::to_string(platform::parseLeadingInteger(text::mid(mVersion, start, count)));
    };
    // "0152" gives 1 from "01", 5 from "5", and then ".2" because the fourth digit is not zero,
    // which makes 1.5.2. "0150" stops at 1.5.
    std::string version = number(0, 2) + "." + number(2, 1);
    if (platform::parseLeadingInteger(text::mid(mVersion, 3, 1)) != 0) version += "." + number(3, 1);
    return version;
}

std::string Account::GetValue(std::string_view key, std::string_view defaultValue) const {
    auto found = keyIndex_.find(text::fold(key));
    return found == keyIndex_.end() ? std::string(defaultValue) : mValue[found->second];
}

void Account::SetValue(std::string_view key, std::string_view value) {
    std::string old;
    // A new key gets the next index and keeps the spelling it was first given; a later spelling
    // that differs only in case updates the value but keeps the first spelling.
    auto [entry, added] = keyIndex_.try_emplace(text::fold(key), mKey.size());
    if (added) {
        mKey.emplace_back(key);
        mValue.emplace_back(value);
    } else {
        std::string& stored = mValue[entry->second];
        old = std::move(stored);
        stored = std::string(value);
    }
    // Adding a new key with an empty value is not a change, because old is empty as well.
    if (old != value) mKeyValuePairsChanged = true;
}

std::shared_ptr<CStringList> Account::GetStringList(std::string_view name) const {
    if (text::equalsIgnoringCase(name, "DLST")) return mDescriptionList;
    if (text::equalsIgnoringCase(name, "TLST")) return mTransIDList;
    return nullptr;
}

void Account::AddExtraData(std::string_view line) { mExtraData.push_back(kTagCharacter + std::string(line)); }

const Transaction* Account::GetNewTransactionWithData(const std::vector<std::string_view>& fields) {
    Transaction row(fields);
    // Same rules as the row pass in read, but an invalid row is dropped without a message.
    if (!row.Valid || row.isSplitPart()) return nullptr;
    row.SetRefNum(GetNextRefNum());
    mList.push_back(std::move(row));
    return &mList.back();
}

const Transaction* Account::findTransactionForSplit(int64_t splitID) const {
    // The search runs from the end, so the last kept row with that split ID wins.
    for (auto it = mList.rbegin(); it != mList.rend(); ++it) {
        if (it->splitID == splitID) return &*it;
    }
    return nullptr;
}

}  // namespace FileFormatV2
