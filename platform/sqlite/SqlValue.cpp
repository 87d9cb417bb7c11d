/*
 * Holds one SQLite value tagged by storage type. Integers and reals have their own fields, while
 * text and blob share one byte string. Values enter through the typed factories or from a Variant,
 * chosen by the Variant's kind or by an explicit bind code. They leave through conversions that
 * mostly route through toVariant.
 */
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include <cctype>

#include "platform/NumberParse.h"
#include "platform/sqlite/SqliteInternal.h"

namespace platform {

namespace {

using detail::isKnownBindCode;

// Trims whitespace at both ends and lowercases the rest, so " YES\n" becomes "yes". Each character
// is cast to unsigned char because the cctype functions take only non-negative values.
std::string lowerTrimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SqlValue SqlValue::integer(int64_t v) {
    SqlValue value;
    value.type_ = StorageType::Integer;
    value.integer_ = v;
    return value;
}

SqlValue SqlValue::real(double v) {
    SqlValue value;
    value.type_ = StorageType::Real;
    value.real_ = v;
    return value;
}

SqlValue SqlValue::text(std::string v) {
    SqlValue value;
    value.type_ = StorageType::Text;
    value.bytes_ = std::move(v);
    return value;
}

SqlValue SqlValue::blob(std::string bytes) {
    SqlValue value;
    value.type_ = StorageType::Blob;
    value.bytes_ = std::move(bytes);
    return value;
}

// The kind picks the storage type. Booleans become 1 or 0, and dates and text are stored as text.
// Any other kind throws TypeMismatchException with the kind's code.
SqlValue SqlValue::fromVariant(const Variant& value) {
    switch (value.kind()) {
        case VariantKind::Nil:
            return null();
        case VariantKind::Int32:
        case VariantKind::Int64:
            return integer(value.toInt64());
        case VariantKind::Single:
        case VariantKind::Double:
        case VariantKind::Currency:
            return real(value.toDouble());
        case VariantKind::Date:
        case VariantKind::Text:
            return text(value.toText());
        case VariantKind::Boolean:
            return integer(value.toBool() ? 1 : 0);
        default:
            throw TypeMismatchException("Cannot store a value of kind " + std::to_string(value.kindCode()) +
                                        " in the database");
    }
}

// An unknown code throws even when the value is nil. A nil value is NULL whatever the bind type,
// and None falls back to the Variant's own kind.
SqlValue SqlValue::fromBinding(const Variant& value, int bindCode) {
    if (!isKnownBindCode(bindCode)) throw IllegalCastException("Unknown bind type " + std::to_string(bindCode));
    if (value.isNil()) return null();
    switch (static_cast<BindType>(bindCode)) {
        case BindType::None:
            return fromVariant(value);
        case BindType::Integer:
        case BindType::Int64:
            return integer(value.toInt64());
        case BindType::Double:
            return real(value.toDouble());
        case BindType::Text:
            return text(value.toText());
        case BindType::Blob:
            return blob(value.toText());
        case BindType::Boolean:
            return integer(value.toBool() ? 1 : 0);
        case BindType::Null:
            break;
    }
    return null();
}

// Text and blob go through the same Variant constructor, so the two types look alike once
// converted. NULL gives an empty Variant.
Variant SqlValue::toVariant() const {
    switch (type_) {
        case StorageType::Integer:
            return Variant(integer_);
        case StorageType::Real:
            return Variant(real_);
        case StorageType::Text:
        case StorageType::Blob:
            return Variant(bytes_);
        case StorageType::Null:
            break;
    }
    return Variant();
}

// Integers are returned directly and skip the round trip through Variant.
int64_t SqlValue::toInt64() const { return type_ == StorageType::Integer ? integer_ : toVariant().toInt64(); }

double SqlValue::toDouble() const { return toVariant().toDouble(); }

// NULL gives an empty string, and an integer such as 42 gives "42".
std::string SqlValue::toText() const {
    switch (type_) {
        case StorageType::Integer:
            return std::to_string(integer_);
        case StorageType::Real: {
            // SQLite's own rendering of a REAL as text, so that a value reads the same here as in SQL.
            char buf[64];
            sqlite3_snprintf(sizeof buf, buf, "%!.15g", real_);
            return buf;
        }
        case StorageType::Text:
        case StorageType::Blob:
            return bytes_;
        case StorageType::Null:
            break;
    }
    return {};
}

Currency SqlValue::toCurrency() const { return toVariant().toCurrency(); }

// Text is matched as a word after trimming and lowercasing, so " Yes " is true. Other text counts
// as true when its leading number is nonzero. NULL is false.
bool SqlValue::toBoolean() const {
    switch (type_) {
        case StorageType::Integer:
            return integer_ != 0;
        case StorageType::Real:
            return real_ != 0;
        case StorageType::Text:
        case StorageType::Blob: {
            // Older files stored Booleans as 1/0, "true"/"false" or "YES"/"NO".
            std::string word = lowerTrimmed(bytes_);
            if (word == "true" || word == "yes") return true;
            if (word == "false" || word == "no") return false;
            return parseLeadingNumber(word) != 0;
        }
        case StorageType::Null:
            break;
    }
    return false;
}

// Only non-empty text or blob can hold a date. The parsing is left to Date::fromSQL.
std::optional<Date> SqlValue::toDate() const {
    if (type_ != StorageType::Text && type_ != StorageType::Blob) return std::nullopt;
    if (bytes_.empty()) return std::nullopt;
    return Date::fromSQL(bytes_);
}

// Types must match, so integer 1 differs from real 1.0. Two NULLs compare equal here.
bool SqlValue::operator==(const SqlValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case StorageType::Integer:
            return integer_ == other.integer_;
        case StorageType::Real:
            return real_ == other.real_;
        case StorageType::Text:
        case StorageType::Blob:
            return bytes_ == other.bytes_;
        case StorageType::Null:
            break;
    }
    return true;
}

}  // namespace platform
