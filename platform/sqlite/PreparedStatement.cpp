#include "platform/Sqlite.h"

#include <sqlite3.h>

#include "platform/sqlite/SqliteInternal.h"

namespace platform {

namespace {

using detail::isKnownBindCode;

// Binds at a one-based SQLite index.
int bindAt(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    switch (value.type()) {
        case StorageType::Integer:
            return sqlite3_bind_int64(stmt, index, value.toInt64());
        case StorageType::Real:
            return sqlite3_bind_double(stmt, index, value.toDouble());
        case StorageType::Text:
            return sqlite3_bind_text64(stmt, index, value.bytes().data(), value.bytes().size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        case StorageType::Blob:
            return sqlite3_bind_blob64(stmt, index, value.bytes().data(), value.bytes().size(), SQLITE_TRANSIENT);
        case StorageType::Null:
            break;
    }
    return sqlite3_bind_null(stmt, index);
}

// A value converted for binding as SqlValue::fromBinding converts it, without building the SqlValue: a
// save binds every column of every row, and numbers and dates need no heap text on the way.
struct BindValue {
    StorageType type = StorageType::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
    // A date's SQL text, written here instead of into `bytes`.
    char dateText[19];
    bool isDate = false;

    void setText(const Variant& value, StorageType as) {
        type = as;
        // A date's text is written without a heap string.
        if (as == StorageType::Text && value.isDate() && sqlDateTimeText(value.toDate(), dateText)) {
            isDate = true;
            return;
        }
        bytes = value.toText();
    }

    // Raises what SqlValue::fromBinding raises for a value that cannot be taken as the code's kind.
    void convert(const Variant& value, BindType code) {
        if (value.isNil()) return;
        switch (code) {
            case BindType::None:
                switch (value.kind()) {
                    case VariantKind::Nil:
                        return;
                    case VariantKind::Int32:
                    case VariantKind::Int64:
                        type = StorageType::Integer;
                        integer = value.toInt64();
                        return;
                    case VariantKind::Single:
                    case VariantKind::Double:
                    case VariantKind::Currency:
                        type = StorageType::Real;
                        real = value.toDouble();
                        return;
                    case VariantKind::Date:
                    case VariantKind::Text:
                        setText(value, StorageType::Text);
                        return;
                    case VariantKind::Boolean:
                        type = StorageType::Integer;
                        integer = value.toBool() ? 1 : 0;
                        return;
                    default:
                        // The message of SqlValue::fromVariant.
                        SqlValue::fromVariant(value);
                        return;
                }
            case BindType::Integer:
            case BindType::Int64:
                type = StorageType::Integer;
                integer = value.toInt64();
                return;
            case BindType::Double:
                type = StorageType::Real;
                real = value.toDouble();
                return;
            case BindType::Text:
                setText(value, StorageType::Text);
                return;
            case BindType::Blob:
                setText(value, StorageType::Blob);
                return;
            case BindType::Boolean:
                type = StorageType::Integer;
                integer = value.toBool() ? 1 : 0;
                return;
            case BindType::Null:
                return;
        }
    }

    int bindTo(sqlite3_stmt* stmt, int index, std::string& held) {
        if (isDate) held.assign(dateText, sizeof dateText);
        return bindHeld(stmt, index, type, integer, real, isDate ? held : bytes, held);
    }

    // Binds at a one-based SQLite index. Texts and bytes move into `held`, the statement's buffer for the
    // placeholder, and are bound from there without a copy: SQLite reads them in place until the placeholder
    // is bound again or the statement is finalized, and the buffer changes only right before the next
    // binding of that same placeholder.
    static int bindHeld(sqlite3_stmt* stmt, int index, StorageType type, int64_t integer, double real,
                        std::string& bytes, std::string& held) {
        switch (type) {
            case StorageType::Integer:
                return sqlite3_bind_int64(stmt, index, integer);
            case StorageType::Real:
                return sqlite3_bind_double(stmt, index, real);
            case StorageType::Text:
                if (&bytes != &held) held = std::move(bytes);
                return sqlite3_bind_text64(stmt, index, held.data(), held.size(), SQLITE_STATIC, SQLITE_UTF8);
            case StorageType::Blob:
                if (&bytes != &held) held = std::move(bytes);
                return sqlite3_bind_blob64(stmt, index, held.data(), held.size(), SQLITE_STATIC);
            case StorageType::Null:
                break;
        }
        return sqlite3_bind_null(stmt, index);
    }
};

}  // namespace

// ---- StatementHandle ----

detail::StatementHandle::~StatementHandle() { sqlite3_finalize(stmt); }

// ---- PreparedStatement ----

PreparedStatement::PreparedStatement(std::shared_ptr<Database> database,
                                     std::shared_ptr<detail::StatementHandle> statement, std::string sql)
    : database_(std::move(database)), statement_(std::move(statement)), sql_(std::move(sql)) {
    bindTypes_.assign(size_t(sqlite3_bind_parameter_count(statement_->stmt)), static_cast<int>(BindType::None));
}

// The count never changes for a prepared statement; the bind codes hold one entry per placeholder.
int PreparedStatement::parameterCount() const { return static_cast<int>(bindTypes_.size()); }

bool PreparedStatement::checkPosition(int position) {
    if (position >= 0 && position < parameterCount()) return true;
    database_->setError(SQLITE_RANGE, "Bind position " + std::to_string(position) + " is outside the statement's " +
                                          std::to_string(parameterCount()) + " placeholders.");
    return false;
}

void PreparedStatement::bindType(int position, int code) {
    if (!checkPosition(position)) return;
    if (!isKnownBindCode(code)) {
        database_->setError(SQLITE_MISMATCH, "Unknown bind type " + std::to_string(code) + ".");
        return;
    }
    bindTypes_[size_t(position)] = code;
    database_->clearError();
}

void PreparedStatement::bind(int position, const Variant& value) {
    if (!checkPosition(position)) return;
    bind(position, value, bindTypes_[size_t(position)]);
}

void PreparedStatement::bind(int position, const Variant& value, int code) {
    if (!checkPosition(position)) return;
    // The value goes straight to SQLite, converted as SqlValue::fromBinding converts it.
    BindValue converted;
    try {
        if (!isKnownBindCode(code)) SqlValue::fromBinding(value, code);  // raises the unknown code
        converted.convert(value, static_cast<BindType>(code));
    } catch (const RuntimeException& e) {
        // A value that cannot be bound is reported like any other binding failure.
        database_->setError(SQLITE_MISMATCH, "Cannot bind position " + std::to_string(position) + ": " + e.message());
        return;
    }
    if (!beginBinding(position, code)) return;
    finishBinding(position, converted.bindTo(statement_->stmt, position + 1, heldText(position)));
}

void PreparedStatement::bindInt64(int position, int64_t value, int code) {
    if (!beginBinding(position, code)) return;
    finishBinding(position, sqlite3_bind_int64(statement_->stmt, position + 1, value));
}

void PreparedStatement::bindDouble(int position, double value, int code) {
    if (!beginBinding(position, code)) return;
    finishBinding(position, sqlite3_bind_double(statement_->stmt, position + 1, value));
}

void PreparedStatement::bindText(int position, std::string_view text, int code) {
    if (!beginBinding(position, code)) return;
    std::string& held = heldText(position);
    held.assign(text.data(), text.size());
    finishBinding(position, BindValue::bindHeld(statement_->stmt, position + 1, StorageType::Text, 0, 0, held, held));
}

void PreparedStatement::bindNull(int position, int code) {
    if (!beginBinding(position, code)) return;
    finishBinding(position, sqlite3_bind_null(statement_->stmt, position + 1));
}

bool PreparedStatement::beginBinding(int position, int code) {
    if (position < 0 || size_t(position) >= bindTypes_.size()) return checkPosition(position);
    if (!isKnownBindCode(code)) {
        database_->setError(SQLITE_MISMATCH, "Unknown bind type " + std::to_string(code) + ".");
        return false;
    }
    bindTypes_[size_t(position)] = code;
    sqlite3_stmt* stmt = statement_->stmt;
    // SQLite binds only to a statement that is not running; binding anew ends the rows of the last run.
    if (sqlite3_stmt_busy(stmt)) {
        ++statement_->generation;
        sqlite3_reset(stmt);
    }
    return true;
}

std::string& PreparedStatement::heldText(int position) {
    auto& held = statement_->boundTexts;
    if (!held) held = std::make_unique<std::string[]>(bindTypes_.size());
    return held[size_t(position)];
}

void PreparedStatement::finishBinding(int position, int resultCode) {
    if (resultCode == SQLITE_OK) {
        database_->clearError();
        return;
    }
    sqlite3_stmt* stmt = statement_->stmt;
    database_->setErrorFrom(sqlite3_db_handle(stmt), resultCode);
    // Whatever the placeholder still holds must not point into a buffer that has just changed.
    sqlite3_bind_null(stmt, position + 1);
}

void PreparedStatement::bindValues(const VariantArray& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        bind(static_cast<int>(i), values[i], static_cast<int>(BindType::None));
        if (database_->error()) return;
    }
}

bool PreparedStatement::bindStored(int position, const SqlValue& value) {
    if (!checkPosition(position)) return false;
    // SQLite binds only to a statement that is not running; binding anew ends the rows of the last run.
    if (sqlite3_stmt_busy(statement_->stmt)) {
        ++statement_->generation;
        sqlite3_reset(statement_->stmt);
    }
    int rc = bindAt(statement_->stmt, position + 1, value);
    if (rc != SQLITE_OK) {
        database_->setErrorFrom(sqlite3_db_handle(statement_->stmt), rc);
        return false;
    }
    database_->clearError();
    return true;
}

bool PreparedStatement::execute() {
    sqlite3_stmt* stmt = statement_->stmt;
    ++statement_->generation;
    // Every run ends with a reset, so only a statement whose rows a record set is still reading needs one.
    if (sqlite3_stmt_busy(stmt)) sqlite3_reset(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        database_->setErrorFrom(sqlite3_db_handle(stmt), rc);
        sqlite3_reset(stmt);
        return false;
    }
    sqlite3_reset(stmt);
    database_->clearError();
    return true;
}

std::shared_ptr<RecordSet> PreparedStatement::select() {
    ++statement_->generation;
    sqlite3_reset(statement_->stmt);
    auto rows = make<RecordSet>(database_, statement_);
    if (!rows->step() && database_->error()) return nullptr;
    return rows;
}

}  // namespace platform
