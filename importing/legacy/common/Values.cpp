/*
 * Prepares ids and texts for statements, picks how a text is stored in a column of NUMERIC
 * affinity, and reads stored SQLite values by storage class into texts, integers, booleans,
 * amounts and dates. RowReader ties these together for one record set: it maps each column name to
 * a position once, takes the current row's value and converts it with the free readers. It passes
 * any present but unreadable amount or date to ReadProblems, which prefixes each message with
 * document, table and row and keeps each distinct message once, in the order first met.
 */
#include "importing/legacy/common/Values.h"

#include "importing/legacy/common/DocumentException.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace LegacyDocument {

using platform::Currency;
using platform::Date;
using platform::SqlValue;
using platform::StorageType;

// ---- ids and texts ----

std::string idToString(int64_t id) { return std::to_string(id); }

std::string idToStringOmittingZero(int64_t id) { return id == 0 ? std::string() : std::to_string(id); }

std::string cleanString(std::string_view text) { return platform::text::replaceAll(text, "'", "''"); }

int64_t leadingInteger(std::string_view text) {
    const double value = platform::parseLeadingNumber(text);
    // A double at or beyond ±9.2233720368547758e18 is outside what the int64 cast can hold, so it
    // is held at the type's end; inside that range, trunc cuts toward zero, so -7.9 gives -7.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(value));
}

SqlValue storedText(std::string text) {
    // SQLite's own number forms, whatever the process locale: a text that is none stays as it is.
    if (!platform::parseNumberStrict(text)) return SqlValue::text(std::move(text));
    errno = 0;
    char* integerEnd = nullptr;
    const long long integer = std::strtoll(text.c_str(), &integerEnd, 10);
    // TEXT is kept only for the exact decimal rendering of a 64-bit integer, which SQLite stores
    // as INTEGER and renders back with the same digits. "42" stays text; "007" parses to 7 but
    // renders "7", "1e5" stops at 'e', "2.50" stops at '.', and an out-of-range number sets
    // ERANGE, so each of these goes in as a blob.
    if (errno == 0 && *integerEnd == '\0' && std::to_string(integer) == text) return SqlValue::text(std::move(text));
    return SqlValue::blob(std::move(text));
}

void setStoredText(platform::DatabaseRecord& record, std::string_view column, std::string text) {
    record.setStored(column, storedText(std::move(text)));
}

void setStoredText(platform::DatabaseField field, std::string text) {
    SqlValue stored = storedText(std::move(text));
    // The field has no setter for a stored value, so the storage class chosen by storedText picks
    // setBlob or setText for the same bytes.
    if (stored.type() == StorageType::Blob) {
        field.setBlob(stored.bytes());
    } else {
        field.setText(stored.bytes());
    }
}

// ---- readers ----

namespace {

std::string readableBytes(const std::string& bytes) {
    if (platform::text::isValidUTF8(bytes)) return bytes;
    return platform::text::decodeText(bytes);
}

}  // namespace

std::string readText(const SqlValue& value) {
    if (value.type() == StorageType::Text || value.type() == StorageType::Blob) return readableBytes(value.bytes());
    return value.toText();
}

int64_t readInt64(const SqlValue& value) { return value.toInt64(); }

bool readBoolean(const SqlValue& value) { return value.toBoolean(); }

bool isPresent(const SqlValue& value) {
    if (value.isNull()) return false;
    // Only NULL and a zero-length TEXT or BLOB are absent; a number, 0 included, is always
    // present.
    if (value.type() == StorageType::Text || value.type() == StorageType::Blob) return !value.bytes().empty();
    return true;
}

namespace {

// Whole units as an amount; none beyond the range (the currency's own conversion would hold the range's end).
std::optional<Currency> amountOfInteger(int64_t units) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(units, Currency::kScale, &raw)) return std::nullopt;
    return Currency::fromRaw(raw);
}

// A REAL through the currency's checked conversion: rounded to the nearest ten-thousandth; none for an infinite or
// NaN value or one beyond what a double converts exactly (never held at an end, never read as 0).
std::optional<Currency> amountOfReal(double value) { return Currency::fromDoubleChecked(value); }

}  // namespace

std::optional<Currency> readCurrency(const SqlValue& value) {
    switch (value.type()) {
        case StorageType::Null:
            return Currency();
        case StorageType::Integer:
            return amountOfInteger(value.toInt64());
        case StorageType::Real:
            return amountOfReal(value.toDouble());
        case StorageType::Text:
        case StorageType::Blob:
            // Like NULL, an empty TEXT or BLOB is the default amount; other bytes must parse as an
            // amount, or the result is none.
            if (value.bytes().empty()) return Currency();
            return Currency::parse(value.bytes());
    }
    return std::nullopt;
}

bool isBeyondAmountRange(const SqlValue& value) {
    switch (value.type()) {
        case StorageType::Integer:
        case StorageType::Real:
            // For a stored number, every refusal by readCurrency counts as a size problem, so an
            // INTEGER overflow and a non-finite REAL both report as beyond range.
            return !readCurrency(value);
        case StorageType::Text:
        case StorageType::Blob:
            // A number in any of SQLite's forms, exponents included, whose size no amount holds.
            if (readCurrency(value)) return false;
            // A text refused by Currency::parse but accepted by parseNumberStrict is beyond range
            // only if its double also fails amountOfReal; a text that is no number, such as
            // "soon", gives false.
            if (std::optional<double> number = platform::parseNumberStrict(value.bytes())) {
                return !amountOfReal(*number);
            }
            return false;
        case StorageType::Null:
            break;
    }
    return false;
}

std::optional<Date> DateOrNil(const platform::Variant& value) {
    if (value.isDate()) return value.toDate();
    if (!value.isText()) return std::nullopt;
    std::string_view text = value.textView();
    if (text.empty()) return std::nullopt;
    return Date::fromSQL(text);
}

std::optional<Date> SafeDateValue(const SqlValue& value) {
    // The raw stored value as text: a number is no date text, so it gives none.
    if (value.type() != StorageType::Text && value.type() != StorageType::Blob) return std::nullopt;
    // DateOrNil of the text, without making a value of it.
    if (value.bytes().empty()) return std::nullopt;
    return Date::fromSQL(value.bytes());
}

std::optional<Date> PlainDateValue(const SqlValue& value) { return value.toDate(); }

// ---- problems ----

std::string ReadProblems::rowMessage(std::string_view documentName, std::string_view table, int64_t rowId,
                                     std::string_view text) {
    // rowId is written as given, so a reader without an id column puts -1 here.
    return "The document \"" + std::string(documentName) + "\": table \"" + std::string(table) + "\", row " +
           std::to_string(rowId) + ": " + std::string(text);
}

void ReadProblems::add(std::string_view table, int64_t rowId, std::string_view what, std::string_view value) {
    addText(table, rowId, std::string(what) + " in unexpected format: " + std::string(value) + ".");
}

void ReadProblems::addBeyondRange(std::string_view table, int64_t rowId, std::string_view value) {
    addText(table, rowId, "Amount beyond the range of amounts: " + std::string(value) + ".");
}

void ReadProblems::addText(std::string_view table, int64_t rowId, std::string_view text) {
    std::string message = rowMessage(documentName_, table, rowId, text);
    // The full message, document name included, is the duplicate key: a value met twice in the
    // same table and row is listed once, but the same value in another row is listed again.
    if (seen_.insert(message).second) messages_.push_back(std::move(message));
}

void ReadProblems::clear() {
    messages_.clear();
    seen_.clear();
}

// ---- row reader ----

RowReader::RowReader(platform::RecordSet& rows, std::string table, ReadProblems& problems)
    : rows_(rows), table_(std::move(table)), problems_(problems) {}

std::optional<int> RowReader::find(std::string_view column) {
    for (const auto& [name, position] : positions_) {
        if (name == column) return position;
    }
    // Result columns count from 1. Equal length plus a case-ignoring prefix test is a whole-name
    // match without letter case, and the first match wins. A name that is not found is not cached,
    // so it is searched again on each call.
    for (int p = 1; p <= rows_.columnCount(); ++p) {
        const std::string name = rows_.columnName(p);
        if (name.size() == column.size() && platform::text::startsWithIgnoringAsciiCase(name, column)) {
            positions_.emplace_back(std::string(column), p);
            return p;
        }
    }
    return std::nullopt;
}

int RowReader::position(std::string_view column) {
    if (std::optional<int> p = find(column)) return *p;
    throw DocumentException::missingColumn(problems_.documentName(), table_, column);
}

const SqlValue& RowReader::raw(std::string_view column) {
    const int p = position(column);
    // The column is resolved first, so a missing column raises even on an empty result; a read
    // past the last row raises with row -1.
    if (rows_.eof()) throw DocumentException::unreadableRow(problems_.documentName(), table_, -1);
    return rows_.valueAt(p);
}

int64_t RowReader::rowId() {
    const std::optional<int> p = find("id");
    return p ? rows_.valueAt(*p).toInt64() : -1;
}

std::string RowReader::text(std::string_view column) { return readText(raw(column)); }

int64_t RowReader::int64(std::string_view column) { return readInt64(raw(column)); }

bool RowReader::boolean(std::string_view column) { return readBoolean(raw(column)); }

Currency RowReader::currency(std::string_view column) {
    const SqlValue& value = raw(column);
    if (std::optional<Currency> amount = readCurrency(value)) return *amount;
    // Either message lists the raw value through readText, and the default amount is returned, so
    // the row still loads.
    if (isBeyondAmountRange(value)) {
        problems_.addBeyondRange(table_, rowId(), readText(value));
    } else {
        problems_.add(table_, rowId(), "Amount", readText(value));
    }
    return {};
}

std::optional<Date> RowReader::date(std::string_view column, DateReading reading) {
    const SqlValue& value = raw(column);
    std::optional<Date> date = reading == DateReading::Safe ? SafeDateValue(value) : PlainDateValue(value);
    // Only a present value is listed: NULL or the empty text give none silently, while a present
    // number under Safe reading gives none and is listed.
    if (!date && isPresent(value)) problems_.add(table_, rowId(), "Date", readText(value));
    return date;
}

}  // namespace LegacyDocument
