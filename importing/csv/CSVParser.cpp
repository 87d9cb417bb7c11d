/*
 * Reads comma-separated text one row at a time over a character-indexed copy of the text.
 * MyMid::Setup records where each UTF-8 character starts, so ParseNextLine can step through
 * characters by position from 1 and look one character ahead through at(), which gives an empty
 * view past the end. CSVParser owns the text, the read position offset_ and the current row's
 * fields. open must run before any read; in header mode it spends the first ParseNextLine on the
 * names and the second on the first data row.
 */
#include "importing/csv/CSVParser.h"

#include <limits>

#include "importing/ImportText.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace FileFormatCSV {

namespace {

// The length of the UTF-8 character that starts with this byte when the bytes after it continue it; 1 for a
// byte that starts no valid sequence.
size_t characterLength(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts its lead byte as one character; the bytes
    // after it are then measured on their own.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

}  // namespace

void MyMid::Setup(std::string text) {
    // Offsets are kept as uint32_t, so a longer text could not be indexed.
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
        throw platform::OutOfBoundsException("A text of " + std::to_string(text.size()) +
                                             " bytes is too long to be read as comma-separated text.");
    }
    text_ = std::move(text);
    starts_.clear();
    starts_.reserve(text_.size());
    for (size_t i = 0; i < text_.size(); i += characterLength(text_, i)) starts_.push_back(static_cast<uint32_t>(i));
}

std::string_view MyMid::at(int64_t position) const {
    if (position < 1 || position > length()) return {};
    size_t begin = starts_[static_cast<size_t>(position - 1)];
    // The last character runs to the end of the text and any other ends where the next one starts:
    // for "aé" (bytes 61 C3 A9) the starts are 0 and 1, so at(2) spans bytes 1 to 3.
    size_t end = position == length() ? text_.size() : starts_[static_cast<size_t>(position)];
    return std::string_view(text_).substr(begin, end - begin);
}

std::string MyMid::SubString(int64_t start, int64_t length) const {
    if (start < 1) start = 1;
    if (length <= 0 || start > this->length()) return {};
    // The end is clamped to the last character: on "abcde", SubString(4, 5) gives last = min(5, 8)
    // = 5 and returns "de".
    int64_t last = std::min(this->length(), start + length - 1);
    size_t begin = starts_[static_cast<size_t>(start - 1)];
    size_t end = last == this->length() ? text_.size() : starts_[static_cast<size_t>(last)];
    return text_.substr(begin, end - begin);
}

CSVParser::CSVParser(const std::filesystem::path& file, bool useFirstLine) {
    ImportSupport::ImportText read = ImportSupport::readImportText(file);
    failure_ = std::move(read.failure);
    std::string text = std::move(read.text);
    // Dropping every trailing CR and LF keeps blank lines at the end from becoming empty rows; a
    // text made only of line ends becomes empty.
    size_t end = text.find_last_not_of("\r\n");
    text.resize(end == std::string::npos ? 0 : end + 1);
    open(std::move(text), useFirstLine);
}

CSVParser CSVParser::fromText(std::string text, bool useFirstLine) {
    CSVParser reader;
    reader.open(std::move(text), useFirstLine);
    return reader;
}

void CSVParser::open(std::string text, bool useFirstLine) {
    chars_.Setup(std::move(text));
    offset_ = 1;
    useFirstLine_ = useFirstLine;
    onFirstLine_ = true;
    if (useFirstLine_) ParseNextLine();
    ParseNextLine();
}

void CSVParser::MoveFirst() {
    // fieldNames_ is kept and onFirstLine_ is not reset, so the header row comes back as data
    // under its own names.
    offset_ = 1;
    lineNumber_ = 0;
    eof_ = false;
    unclosedQuote_ = false;
    ParseNextLine();
}

std::string CSVParser::columnName(int64_t column) const {
    // Columns past the header's count get generated names: with two header names, the third field
    // of a row is named "field3".
    if (useFirstLine_ && column >= 1 && column <= static_cast<int64_t>(fieldNames_.size())) {
        return fieldNames_[static_cast<size_t>(column - 1)];
    }
    return "field" + std::to_string(column);
}

std::shared_ptr<CSVField> CSVParser::Field(std::string_view name) const {
    for (const auto& f : fields_) {
        if (platform::text::equalsIgnoringCase(f->Name, name)) return f;
    }
    return nullptr;
}

std::shared_ptr<CSVField> CSVParser::IdxField(int64_t column) const {
    // The empty field is made fresh on each call and is not part of the row, so FieldCount is
    // unchanged.
    if (column < 1 || column > FieldCount()) return std::make_shared<CSVField>("", "");
    return fields_[static_cast<size_t>(column - 1)];
}

void CSVParser::ParseNextLine() {
    const int64_t length = chars_.length();
    if (offset_ > length) {
        eof_ = true;
        return;
    }
    ++lineNumber_;
    fields_.clear();
    int64_t column = 1;
    bool rowEnded = false;
    // Only a one-byte character can match a delimiter, so a multi-byte character is always field
    // content.
    auto is = [](std::string_view ch, char c) { return ch.size() == 1 && ch[0] == c; };

    while (offset_ <= length && !rowEnded) {
        // Lead-in: blanks and the opening quote.
        bool quoted = false;
        while (offset_ <= length) {
            std::string_view c = chars_.at(offset_);
            if (is(c, ' ') || is(c, '\t')) {
                ++offset_;
            } else if (is(c, '"') && !quoted) {
                quoted = true;
                ++offset_;
            } else {
                break;
            }
        }
        // Body.
        std::string value;
        bool open = quoted;  // a quoted field whose closing quote has not been met
        bool fieldEnded = false;
        while (offset_ <= length && !fieldEnded && !rowEnded) {
            std::string_view c = chars_.at(offset_++);
            std::string_view n = chars_.at(offset_);  // empty at the end of the text
            if (is(c, '"')) {
                // A doubled quote yields one quote in either kind of field: the quoted text "a""b"
                // reads as a"b.
                if (is(n, '"')) {
                    value += '"';
                    ++offset_;
                } else if (is(n, ',')) {
                    ++offset_;
                    fieldEnded = true;
                    open = false;
                } else if (is(n, '\r')) {
                    ++offset_;
                    if (is(chars_.at(offset_), '\n')) ++offset_;
                    rowEnded = true;
                    open = false;
                } else if (is(n, '\n')) {
                    ++offset_;
                    rowEnded = true;
                    open = false;
                } else if (n.empty()) {
                    fieldEnded = true;
                    open = false;
                } else {
                    // A stray quote, or text after a closing quote: kept, and the field goes on unquoted.
                    value += '"';
                    quoted = false;
                    open = false;
                }
            } else if (is(c, ',')) {
                if (quoted) value += c;
                else fieldEnded = true;
            } else if (is(c, '\r') || is(c, '\n')) {
                if (quoted) {
                    value += c;
                } else {
                    rowEnded = true;
                    if (is(n, '\n')) ++offset_;
                }
            } else {
                value += c;
            }
        }
        // Every closing-quote branch clears open, so it survives only when the text ran out inside
        // quotes; the flag then stays set, since MoveFirst is the only thing that clears it.
        if (open) unclosedQuote_ = true;
        if (useFirstLine_ && onFirstLine_) {
            fieldNames_.push_back(std::move(value));
        } else {
            fields_.push_back(std::make_shared<CSVField>(columnName(column), std::move(value)));
            ++column;
        }
        if (rowEnded) onFirstLine_ = false;
    }
}

}  // namespace FileFormatCSV
