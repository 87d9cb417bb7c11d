#include "persistence/SQLiteObjectStoreCoordinator.h"

#include <cctype>

#include "platform/Exceptions.h"
#include "platform/JSONItem.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;
using platform::VariantKind;
using AttributeType = AttributeDescription::AttributeType;

namespace {

bool startsWithIgnoringCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

// The SQL date-time text of a date ("2024-05-01 12:00:00"), the same as Date::sqlDateTime. Written
// out by hand because a save formats one date per dated object and row.
std::string sqlDateTime(const platform::Date& date) {
    int64_t secondOfDay = ((date.totalSeconds() % 86400) + 86400) % 86400;
    int year = date.year();
    if (year < 0 || year > 9999) return date.sqlDateTime();
    char text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
    text[10] = ' ';
    put(11, int(secondOfDay / 3600), 2);
    text[13] = ':';
    put(14, int(secondOfDay / 60 % 60), 2);
    text[16] = ':';
    put(17, int(secondOfDay % 60), 2);
    return std::string(text, sizeof text);
}

const std::string& idColumnOf(const std::shared_ptr<EntityDescription>& entity) {
    if (!entity || !entity->objectIDAttribute) throw platform::NilObjectException();
    return entity->objectIDAttribute->columnName;
}

}  // namespace

// ----- connection and schema -----

StoreCoordinator::ConnectOrCreateResult SQLiteObjectStoreCoordinator::connectOrCreateDatabase() {
    if (!database || database->databaseFile().empty()) return ConnectOrCreateResult::Failed;
    std::error_code ec;
    if (std::filesystem::exists(database->databaseFile(), ec)) {
        return database->connect() ? ConnectOrCreateResult::Connected : ConnectOrCreateResult::Failed;
    }
    return database->createDatabaseFile() ? ConnectOrCreateResult::Created : ConnectOrCreateResult::Failed;
}

std::string SQLiteObjectStoreCoordinator::typeNameForAttributeType(AttributeType type) {
    switch (type) {
        case AttributeType::Text:
        case AttributeType::Date:
        case AttributeType::JSON:
            return "TEXT";
        case AttributeType::IntegerKind1:
        case AttributeType::IntegerKind2:
        case AttributeType::IntegerKind3:
        case AttributeType::Integer64:
        case AttributeType::Boolean:
        case AttributeType::ObjectID:
            return "INTEGER";
        case AttributeType::RealKind1:
        case AttributeType::RealKind2:
        case AttributeType::Currency:
            return "REAL";
        case AttributeType::Null:
            return "NULL";
        case AttributeType::Blob:
            return "BLOB";
    }
    return {};
}

std::string SQLiteObjectStoreCoordinator::primaryKeySQLDefinitionFragment(const std::string& columnName) {
    return columnName + " " + typeNameForAttributeType(AttributeType::ObjectID) + " PRIMARY KEY AUTOINCREMENT";
}

bool SQLiteObjectStoreCoordinator::shouldIgnoreTableName(const std::string& tableName) {
    return startsWithIgnoringCase(tableName, "sqlite_") || StoreCoordinator::shouldIgnoreTableName(tableName);
}

// ----- values -----

int64_t SQLiteObjectStoreCoordinator::bindTypeForAttributeType(AttributeType type) {
    switch (type) {
        case AttributeType::Text:
        case AttributeType::Date:
        case AttributeType::JSON:
            return kBindText;
        case AttributeType::IntegerKind1:
        case AttributeType::IntegerKind2:
        case AttributeType::IntegerKind3:
            return kBindInteger;
        case AttributeType::Integer64:
            return kBindInt64;
        // Object IDs go as floating point: INTEGER column affinity stores and compares them as integers.
        case AttributeType::RealKind1:
        case AttributeType::RealKind2:
        case AttributeType::ObjectID:
        case AttributeType::Currency:
            return kBindDouble;
        case AttributeType::Boolean:
            return kBindBoolean;
        case AttributeType::Null:
            return kBindNull;
        case AttributeType::Blob:
            return kBindBlob;
    }
    return kBindNone;
}

int64_t SQLiteObjectStoreCoordinator::guessBindTypeForValue(const Variant& value) {
    switch (value.kind()) {
        case VariantKind::Nil:
            return kBindNull;
        case VariantKind::Int32:
            return kBindInteger;
        case VariantKind::Int64:
        case VariantKind::Single:
        case VariantKind::Double:
        case VariantKind::Currency:
            return kBindDouble;
        case VariantKind::Date:
        case VariantKind::Text:
            return kBindText;
        case VariantKind::Boolean:
            return kBindBoolean;
        default:
            return kBindNone;
    }
}

Variant SQLiteObjectStoreCoordinator::nativeValueFromValue(const Variant& value, AttributeType type) {
    switch (type) {
        case AttributeType::Text:
            return Variant(value.toText());
        case AttributeType::IntegerKind1:
        case AttributeType::IntegerKind2:
        case AttributeType::IntegerKind3:
        case AttributeType::Integer64:
        case AttributeType::Boolean:
        case AttributeType::ObjectID:
            return Variant(value.toInt64());
        case AttributeType::RealKind1:
        case AttributeType::RealKind2:
            return Variant(value.toDouble());
        case AttributeType::Null:
            return Variant();
        case AttributeType::Date:
            return Variant(sqlDateTime(value.toDate()));
        case AttributeType::JSON: {
            if (value.isNil()) throw platform::NilObjectException();
            auto item = value.toObjectOf<platform::JSONItem>();
            if (!item) throw platform::IllegalCastException("A JSON attribute needs a JSON item.");
            return Variant(item->toString());
        }
        case AttributeType::Currency:
            return Variant(value.toCurrency());
        case AttributeType::Blob:
            return value;
    }
    return value;
}

int64_t SQLiteObjectStoreCoordinator::objectIDForLastInsertion() {
    if (!database) throw platform::NilObjectException();
    return database->lastRowID();
}

// ----- statements -----

bool SQLiteObjectStoreCoordinator::addDatabase(const std::shared_ptr<platform::Database>& newDatabase) {
    // Kept statements belong to the connection they were prepared on.
    writeStatements_.clear();
    return StoreCoordinator::addDatabase(newDatabase);
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::prepare(const std::string& sql) {
    return requireDatabase().prepare(sql);
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::prepareWrite(const std::string& sql) {
    auto kept = writeStatements_.find(sql);
    if (kept != writeStatements_.end()) return kept->second;
    auto statement = prepare(sql);
    if (!statement) return nullptr;
    // Updates name the changed columns, so their texts vary; a bounded set is plenty.
    if (writeStatements_.size() >= 64) writeStatements_.clear();
    writeStatements_.emplace(sql, statement);
    return statement;
}

bool SQLiteObjectStoreCoordinator::bindIDs(const StatementPtr& statement, int first,
                                           std::initializer_list<int64_t> ids) {
    platform::Database& db = requireDatabase();
    int code = static_cast<int>(bindTypeForAttributeType(AttributeType::ObjectID));
    int position = first;
    for (int64_t id : ids) {
        statement->bindType(position, code);
        if (db.error()) return false;
        statement->bind(position, Variant(id));
        if (db.error()) return false;
        ++position;
    }
    return true;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForInsert(
    const std::shared_ptr<EntityDescription>& entity, const ColumnList& columns, const VariantArray& values) {
    if (!entity) throw platform::NilObjectException();
    std::string sql = "INSERT INTO " + entity->tableName;
    if (columns.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        // Built piece by piece into one buffer: a save builds this text once per new object.
        sql.reserve(sql.size() + 32 + columns.size() * 20);
        sql += " ( ";
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) sql += ", ";
            sql += columns[i];
        }
        sql += " ) ";
        sql += " VALUES ( ";
        for (size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
        sql += " )";
    }
    auto statement = prepareWrite(sql);
    if (!statement) return nullptr;
    bindTypesAndValuesForPreparedStatement(statement, columns, values, entity);
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForUpdate(
    int64_t objectID, const std::shared_ptr<EntityDescription>& entity, const ColumnList& columns,
    const VariantArray& values) {
    const std::string& idColumn = idColumnOf(entity);
    std::vector<std::string> assignments;
    assignments.reserve(columns.size());
    for (const auto& column : columns) assignments.push_back(column + " = ?");
    std::string sql =
        "UPDATE " + entity->tableName + " SET " + joined(assignments, ", ") + " WHERE " + idColumn + " = ?";
    auto statement = prepareWrite(sql);
    if (!statement) return nullptr;
    bindTypesAndValuesForPreparedStatement(statement, columns, values, entity);
    if (!bindIDs(statement, static_cast<int>(columns.size()), {objectID})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForDelete(
    int64_t objectID, const std::shared_ptr<EntityDescription>& entity) {
    const std::string& idColumn = idColumnOf(entity);
    auto statement = prepareWrite("DELETE FROM " + entity->tableName + " WHERE " + idColumn + " = ?");
    if (!statement || !bindIDs(statement, 0, {objectID})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForAddAssociation(
    int64_t id1, int64_t id2, const std::string& table, const std::string& column1, const std::string& column2) {
    auto statement = prepare("INSERT INTO " + table + " ( " + column1 + ", " + column2 + " ) " + " VALUES ( " + "?" +
                             ", " + "?" + " )");
    if (!statement || !bindIDs(statement, 0, {id1, id2})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForRemoveAssociation(
    int64_t id1, int64_t id2, const std::string& table, const std::string& column1, const std::string& column2) {
    auto statement = prepare("DELETE FROM " + table + " WHERE " + column1 + " = ? AND " + column2 + " = ?");
    if (!statement || !bindIDs(statement, 0, {id1, id2})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForAssociations(
    int64_t objectID, const std::string& table, const std::string& column1, const std::string& column2) {
    auto statement = prepare("SELECT " + column1 + "," + column2 + " FROM " + table + " WHERE " + column1 + " = ?");
    if (!statement || !bindIDs(statement, 0, {objectID})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForReverseAssociations(
    int64_t objectID, const std::string& table, const std::string& column1, const std::string& column2) {
    auto statement = prepare("SELECT " + column2 + " FROM " + table + " WHERE " + column1 + " = ?");
    if (!statement || !bindIDs(statement, 0, {objectID})) return nullptr;
    return statement;
}

}  // namespace OskeraStorage
