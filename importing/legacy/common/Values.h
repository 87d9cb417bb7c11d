#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Sqlite.h"
#include "platform/Variant.h"

// Reading the values of an older document, whichever version wrote it.
//
// Older documents declare their columns with types such as "string", "currency", "boolean" and "timestamp", so
// SQLite gives them NUMERIC affinity and keeps each value in whatever storage class it could: a type text "101"
// comes back as INTEGER 101, an amount 12.5 as REAL, an amount 12 as INTEGER. The readers here therefore read by
// what SQLite stored:
//   text      TEXT as it is (bytes that are not UTF-8 read as Windows-1252), INTEGER its digits, REAL SQLite's
//             rendering, NULL the empty text
//   int64     INTEGER exactly, REAL truncated, TEXT its leading number, NULL 0
//   currency  INTEGER whole units, REAL rounded to the nearest ten-thousandth, TEXT a decimal number exactly;
//             a number beyond the range of amounts (1e16, an infinite REAL, and a REAL or a number text with an
//             exponent past 900719925474.0991, the limit of platform::Currency::fromDoubleChecked) is no amount: it
//             is never held at the range's end nor read as 0
//   boolean   numbers not zero, texts "true"/"false", "YES"/"NO" in any letter case or a leading number
//   date      SQL date or SQL date-time text; NULL, the empty text and anything else none
// A reader never raises on a value. A date or amount that is present but in none of these forms is not taken
// silently as a default either: RowReader lists it in the document's ReadProblems by table and row, and the
// import reports the list.
namespace LegacyDocument {

// ---- ids and texts in statements ----

// An id with the number pattern "#;-#;0": digits without grouping, "-" for a negative id, "0" for zero.
std::string idToString(int64_t id);
// An id with the number pattern "#": the same digits, but nothing for zero.
std::string idToStringOmittingZero(int64_t id);
// The text with every "'" doubled. Statements bind their values, so nothing depends on it; it is kept for the
// callers that still ask for it.
std::string cleanString(std::string_view text);

// The numeric value of the text's leading number, truncated toward zero ("2.9" 2, "-7.9" -7, "12abc" 12); 0
// for a text without one; beyond the 64-bit range its nearest end.
int64_t leadingInteger(std::string_view text);

// How a text goes into a column declared "string" (NUMERIC affinity): as TEXT when SQLite keeps it as it is,
// as a blob of its bytes when SQLite would turn it into a number that reads back differently ("007", "1e5",
// "2.50"). Either reads back as the same text.
platform::SqlValue storedText(std::string text);
// Sets a record's column or the field of a row in edit mode to storedText(text).
void setStoredText(platform::DatabaseRecord& record, std::string_view column, std::string text);
void setStoredText(platform::DatabaseField field, std::string text);

// ---- value readers by storage class ----

std::string readText(const platform::SqlValue& value);
int64_t readInt64(const platform::SqlValue& value);
bool readBoolean(const platform::SqlValue& value);
// None for a value that is present but no amount (a text that is no decimal number, a blob, a number beyond the
// range of amounts); NULL and the empty text are 0.
std::optional<platform::Currency> readCurrency(const platform::SqlValue& value);
// Whether the value is a number, or a decimal text, that readCurrency refuses only for its size.
bool isBeyondAmountRange(const platform::SqlValue& value);
// Whether a currency or date value is present: not NULL and not the empty text.
bool isPresent(const platform::SqlValue& value);

// A value of any kind as a date: the empty text form gives none; a text is read as SQL date or date-time text
// (none when it is neither); a date is itself; any other kind none.
std::optional<platform::Date> DateOrNil(const platform::Variant& value);
// A stored value as a date: its raw text through DateOrNil. NULL, the empty text and a text that is no date
// give none; numbers give none.
std::optional<platform::Date> SafeDateValue(const platform::SqlValue& value);
// The database field's own date conversion (the "plain date value" of the 3.3 records): SQL date or date-time
// text, else none.
std::optional<platform::Date> PlainDateValue(const platform::SqlValue& value);

// ---- what could not be read ----

// The dates and amounts of a document that were present and unreadable, in the order they were met, each once:
//   The document "x.pwkd": table "trans_entry", row 7: Date in unexpected format: soon.
//   The document "x.pwkd": table "trans_entry", row 8: Amount beyond the range of amounts: 10000000000000000.
// The record keeps the field empty (a date none, an amount 0).
class ReadProblems {
public:
    explicit ReadProblems(std::string documentName = {}) : documentName_(std::move(documentName)) {}

    void setDocumentName(std::string name) { documentName_ = std::move(name); }
    const std::string& documentName() const { return documentName_; }

    // what: "Date" or "Amount".
    void add(std::string_view table, int64_t rowId, std::string_view what, std::string_view value);
    // An amount that is a number, but beyond the range of amounts.
    void addBeyondRange(std::string_view table, int64_t rowId, std::string_view value);
    const std::vector<std::string>& messages() const { return messages_; }
    bool empty() const { return messages_.empty(); }
    void clear();

    // "The document "x.pwkd": table "trans_entry", row 7: " followed by the text.
    static std::string rowMessage(std::string_view documentName, std::string_view table, int64_t rowId,
                                  std::string_view text);

private:
    void addText(std::string_view table, int64_t rowId, std::string_view text);

    std::string documentName_;
    std::vector<std::string> messages_;
    std::set<std::string> seen_;
};

// What a date column is read with.
enum class DateReading {
    Safe,   // SafeDateValue: the raw text; an unreadable present value is listed
    Plain,  // PlainDateValue: the field's own conversion (3.3 stamps); listed alike
};

// Reads the columns of the current row of a record set by name, for the records' initWithDatabaseRecord. The
// positions of the names are found once per record set, so one reader serves every row of a list. A column
// that the result lacks raises DocumentException (the document is damaged); values never raise.
class RowReader {
public:
    RowReader(platform::RecordSet& rows, std::string table, ReadProblems& problems);

    platform::RecordSet& rows() { return rows_; }
    const std::string& table() const { return table_; }

    const platform::SqlValue& raw(std::string_view column);
    std::string text(std::string_view column);
    int64_t int64(std::string_view column);
    bool boolean(std::string_view column);
    // An unreadable amount is listed ("Amount in unexpected format: ...", or "Amount beyond the range of amounts:
    // ..." for a number too large) and reads 0.
    platform::Currency currency(std::string_view column);
    // An unreadable date is listed ("Date in unexpected format: ...") and reads none.
    std::optional<platform::Date> date(std::string_view column, DateReading reading = DateReading::Safe);

private:
    // The column's position in the result (names compared ignoring ASCII letter case), found once.
    std::optional<int> find(std::string_view column);
    int position(std::string_view column);
    int64_t rowId();

    platform::RecordSet& rows_;
    std::string table_;
    ReadProblems& problems_;
    std::vector<std::pair<std::string, int>> positions_;
};

}  // namespace LegacyDocument
