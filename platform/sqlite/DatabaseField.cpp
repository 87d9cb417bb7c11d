/*
 * Stands for one column of a record set's current row. The name and value are read from the record
 * set, and each setter converts its argument to a SqlValue for setCell. Currency is stored as a
 * real, a boolean as 1 or 0, and a date as SQL date-time text or null.
 */
#include "platform/Sqlite.h"

namespace platform {

// Cells are indexed from 0, and columnName takes the index one higher.
std::string DatabaseField::name() const { return recordSet_->columnName(index_ + 1); }

const SqlValue& DatabaseField::storedValue() const { return recordSet_->cell(index_); }

void DatabaseField::setValue(const Variant& value) { recordSet_->setCell(index_, SqlValue::fromVariant(value)); }
void DatabaseField::setText(std::string value) { recordSet_->setCell(index_, SqlValue::text(std::move(value))); }
void DatabaseField::setBlob(std::string bytes) { recordSet_->setCell(index_, SqlValue::blob(std::move(bytes))); }
void DatabaseField::setInt64(int64_t value) { recordSet_->setCell(index_, SqlValue::integer(value)); }
void DatabaseField::setDouble(double value) { recordSet_->setCell(index_, SqlValue::real(value)); }
void DatabaseField::setCurrency(Currency value) { recordSet_->setCell(index_, SqlValue::real(value.toDouble())); }
void DatabaseField::setBoolean(bool value) { recordSet_->setCell(index_, SqlValue::integer(value ? 1 : 0)); }
void DatabaseField::setDate(const std::optional<Date>& value) {
    recordSet_->setCell(index_, value ? SqlValue::text(value->sqlDateTime()) : SqlValue::null());
}
void DatabaseField::setNull() { recordSet_->setCell(index_, SqlValue::null()); }

}  // namespace platform
