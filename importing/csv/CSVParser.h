#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A reader of comma-separated text, one row at a time.
//
// The dialect: fields are separated by ","; a row ends at CR or LF outside quotes, and an LF right after such a
// line end belongs to it (CR LF is one line end, and so is LF LF). A field may be quoted: inside quotes commas
// and line ends belong to the value; two quotes in a row stand for one quote, in quoted and unquoted fields
// alike. Spaces and tabs at the start of a field (also right after its opening quote) are dropped, those at its
// end kept. A quote followed by anything other than a quote, a comma, a line end or the end of the text is kept
// in the value, and a quoted field goes on unquoted after it. Without header mode the first row is a row like
// any other; in header mode it gives the column names.
//
// The row protocol: after construction the first (data) row is current; MoveNext makes the next row current;
// when no character is left, MoveNext changes nothing and Eof() becomes true. So every row is current exactly
// once while Eof() is false. A text without rows is at its end at once, with FieldCount() 0.
//
// Failure behaviour: the reader never raises on malformed text. A file that cannot be read as text gives an
// empty reader whose failure() says why (ImportSupport::readImportText); a quoted field still open at the end of
// the text runs to the end and sets unclosedQuote(), which the CSV document turns into a failure of the file.
namespace FileFormatCSV {

// One field of a row. The reader hands out shared fields: a kept field is never changed by later reads.
struct CSVField {
    CSVField(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
    std::string Name;   // the column name: from the header row, else "field" and the column number
    std::string Value;  // the content, quotes removed
};

// A text with direct access to its characters by position: the byte offset where each character starts, so
// the character at any position is an index away (one offset per character, not a string per character).
// Positions count characters (code points) from 1; a byte that is not valid UTF-8 is one character.
class MyMid {
public:
    void Setup(std::string text);
    // The characters start to start + length - 1 joined; positions past the end add nothing. start >= 1.
    std::string SubString(int64_t start, int64_t length) const;

    int64_t length() const { return static_cast<int64_t>(starts_.size()); }
    // The character at a position from 1 to length() as UTF-8 bytes.
    std::string_view at(int64_t position) const;
    const std::string& text() const { return text_; }

private:
    std::string text_;
    // Texts up to 4 GiB: Setup refuses longer ones.
    std::vector<uint32_t> starts_;
};

class CSVParser {
public:
    // Reads the whole file as text (a trailing run of CR and LF dropped, so trailing blank lines give no row)
    // and reads the first row.
    CSVParser(const std::filesystem::path& file, bool useFirstLine);
    // The same on a text, used unchanged.
    static CSVParser fromText(std::string text, bool useFirstLine);

    // True once a read found no character left. (The name EOF is the C library's macro.)
    bool Eof() const { return eof_; }
    // The first field of the current row with that name, compared ignoring letter case; null when none has it.
    std::shared_ptr<CSVField> Field(std::string_view name) const;
    int64_t FieldCount() const { return static_cast<int64_t>(fields_.size()); }
    // The field at a column from 1; outside 1 to FieldCount() a new field with empty name and value.
    std::shared_ptr<CSVField> IdxField(int64_t column) const;
    // Rows read so far, the header row included.
    int64_t LineNumber() const { return lineNumber_; }
    // Starts again from the first character. In header mode the header row is then read as a data row.
    void MoveFirst();
    void MoveNext() { ParseNextLine(); }

    // Why the file could not be read; empty when it was (or when the reader was made on a text).
    const std::string& failure() const { return failure_; }
    // A quoted field reached the end of the text without its closing quote.
    bool unclosedQuote() const { return unclosedQuote_; }

private:
    CSVParser() = default;
    void open(std::string text, bool useFirstLine);
    void ParseNextLine();
    std::string columnName(int64_t column) const;

    MyMid chars_;
    std::vector<std::string> fieldNames_;
    std::vector<std::shared_ptr<CSVField>> fields_;
    int64_t lineNumber_ = 0;
    int64_t offset_ = 1;  // the next unread character, from 1
    bool onFirstLine_ = true;
    bool useFirstLine_ = false;
    bool eof_ = false;
    bool unclosedQuote_ = false;
    std::string failure_;
};

}  // namespace FileFormatCSV
