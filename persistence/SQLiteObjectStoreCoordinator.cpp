/*
 * Writes a store's objects to SQLite by mapping attribute types to column types, bind codes and
 * stored values, and by building the INSERT, UPDATE, DELETE and association statements. A save
 * goes through insertObject and updateObject. Each gathers InsertColumn entries that point at the
 * object's changes and at the model, gets a statement through recentStatement and prepareWrite,
 * then binds each value with bindAttributeValue. Prepared write statements sit in the text-keyed
 * map writeStatements_ and in two short recent lists, and removeDatabase drops all of them because
 * they belong to one connection. insertColumns_ is a buffer that consecutive inserts and updates
 * reuse.
 */
#include "persistence/SQLiteObjectStoreCoordinator.h"

#include "persistence/StorageException.h"
#include "persistence/StoreCoordinatorSupport.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/JSONItem.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;
using platform::VariantKind;
using AttributeType = AttributeDescription::AttributeType;

namespace {

// Puts the separator only between neighbours, never at the ends, and an empty list gives an empty
// string; for example {"a = ?", "b = ?"} with ", " gives "a = ?, b = ?".
std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

// The SQL date-time text of a date ("2024-05-01 12:00:00"), the same as Date::sqlDateTime, which a save
// writes once per dated object and row.
std::string sqlDateTime(const platform::Date& date) {
    // The buffer holds exactly the 19 characters of the text with no terminator, so the string is
    // built with its explicit length; when the fast formatter declines, the Date's own text is
    // used instead.
    char text[19];
    if (!platform::sqlDateTimeText(date, text)) return date.sqlDateTime();
    return std::string(text, sizeof text);
}

}  // namespace

// ---- connection and schema ----

StoreCoordinator::ConnectOrCreateResult SQLiteObjectStoreCoordinator::connectOrCreateDatabase() {
    // With no database or no file name there is nothing to open or create.
    if (!database_ || database_->databaseFile().empty()) return ConnectOrCreateResult::Failed;
    std::error_code ec;
    // exists with an error code does not throw: a failed check answers false, so the code goes on
    // to create the file.
    if (std::filesystem::exists(database_->databaseFile(), ec)) {
        return database_->connect() ? ConnectOrCreateResult::Connected : ConnectOrCreateResult::Failed;
    }
    return database_->createDatabaseFile() ? ConnectOrCreateResult::Created : ConnectOrCreateResult::Failed;
}

// The column type names for CREATE TABLE: dates and JSON are stored as text, booleans and object
// IDs as integers, currency as real; a value outside the enumeration falls out of the switch to an
// empty name.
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
    // For "id" this gives "id INTEGER PRIMARY KEY AUTOINCREMENT"; the type comes from
    // typeNameForAttributeType, so the key column gets the same type name as other ObjectID
    // columns.
    return columnName + " " + typeNameForAttributeType(AttributeType::ObjectID) + " PRIMARY KEY AUTOINCREMENT";
}

bool SQLiteObjectStoreCoordinator::shouldIgnoreTableName(const std::string& tableName) {
    // SQLite's own tables, meaning any name starting with "sqlite_" in any letter case such as
    // sqlite_sequence, are skipped before the general rules are asked.
    return platform::text::startsWithIgnoringAsciiCase(tableName, "sqlite_") || StoreCoordinator::shouldIgnoreTableName(tableName);
}

// ---- values ----

int64_t SQLiteObjectStoreCoordinator::bindTypeForAttributeType(AttributeType type) {
    // IntegerKind1 to IntegerKind3 bind with kBindInteger and Integer64 with kBindInt64; a value
    // outside the enumeration falls out of the switch to kBindNone.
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

// The bind code guessed from a value's own kind when no attribute type is known: Int64 is guessed
// as a double, the code ObjectID columns bind with, and kinds without a case give kBindNone.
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

// Converts the value to the form its column stores: integers, booleans and object IDs as Int64,
// dates as their SQL date-time text, JSON items as their text, currency as currency; blobs pass
// through unchanged.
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
            // A Nil JSON value and a value that is not a JSON item both throw rather than storing
            // an empty text.
            if (value.isNil()) throw platform::NilObjectException("A JSON attribute's value is Nil.");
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

// The general binding and the general list of changes, final here because the direct writes repeat them.
void SQLiteObjectStoreCoordinator::bindTypesAndValuesForPreparedStatement(
    const StatementPtr& statement, const ColumnList& columns, const VariantArray& values,
    const std::shared_ptr<EntityDescription>& entity) {
    StoreCoordinator::bindTypesAndValuesForPreparedStatement(statement, columns, values, entity);
}

void SQLiteObjectStoreCoordinator::bindValueForTypeAtIndex(const StatementPtr& statement, const Variant& value,
                                                           AttributeType type, int64_t index) {
    StoreCoordinator::bindValueForTypeAtIndex(statement, value, type, index);
}

std::vector<StoreCoordinator::ChangePair> SQLiteObjectStoreCoordinator::keysAndValuesForChangesInObject(
    const std::shared_ptr<StorageObject>& object) {
    return StoreCoordinator::keysAndValuesForChangesInObject(object);
}

// The row ID that SQLite assigned to the last insert, read from the connection that
// requireDatabase gives.
int64_t SQLiteObjectStoreCoordinator::objectIDForLastInsertion() { return requireDatabase().lastRowID(); }

// ---- statements ----

void SQLiteObjectStoreCoordinator::removeDatabase() {
    // Kept statements belong to the connection they were prepared on.
    writeStatements_.clear();
    // The recent lists hold statements of the same connection, so they are cleared together with
    // the map before the base class detaches the database.
    recentInserts_.clear();
    recentUpdates_.clear();
    StoreCoordinator::removeDatabase();
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::prepare(const std::string& sql) {
    return requireDatabase().prepare(sql);
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::prepareWrite(const std::string& sql) {
    // A text already prepared is returned as it is; the caller binds every placeholder again
    // before executing it.
    auto kept = writeStatements_.find(sql);
    if (kept != writeStatements_.end()) return kept->second;
    auto statement = prepare(sql);
    // A refused text returns null without being kept, so the next call with it tries again.
    if (!statement) return nullptr;
    // Updates name the changed columns, so their texts vary; a bounded set is plenty.
    if (writeStatements_.size() >= 64) writeStatements_.clear();
    writeStatements_.emplace(sql, statement);
    return statement;
}

bool SQLiteObjectStoreCoordinator::bindIDs(const StatementPtr& statement, int first,
                                           std::initializer_list<int64_t> ids) {
    platform::Database& db = requireDatabase();
    // Every ID is bound with ObjectID's code, the same code bindAttributeValue uses when it writes
    // ObjectID columns.
    int code = static_cast<int>(bindTypeForAttributeType(AttributeType::ObjectID));
    int position = first;
    for (int64_t id : ids) {
        // The type and then the value are bound at each position, and the error is checked after
        // each, so a refusal stops before later positions; for example, first 0 with {id1, id2}
        // binds positions 0 and 1.
        statement->bindType(position, code);
        if (db.error()) return false;
        statement->bind(position, Variant(id));
        if (db.error()) return false;
        ++position;
    }
    return true;
}

template <class NameAt, class MakeSql>
SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::recentStatement(
    std::vector<RecentStatement>& recent, const std::string& table, size_t count, NameAt nameAt, MakeSql makeSql) {
    // A kept statement matches only with the same table text and the same column count and names
    // in the same order, the names compared with sameText.
    auto same = [&](const RecentStatement& candidate) {
        if (candidate.columns.size() != count || candidate.table != table) return false;
        for (size_t i = 0; i < count; ++i) {
            if (!sameText(candidate.columns[i], nameAt(i))) return false;
        }
        return true;
    };
    for (size_t i = 0; i < recent.size(); ++i) {
        if (!same(recent[i])) continue;
        // A hit at the front is returned without reordering, and a hit further down trades places
        // with its neighbour: [A, B, C] with C found becomes [A, C, B], and the statement now at
        // index 1 is returned.
        if (i == 0) return recent[0].statement;
        std::swap(recent[i], recent[i - 1]);  // the frequent ones move up
        return recent[i - 1].statement;
    }
    // On a miss the text is written only now and goes through prepareWrite, so a statement dropped
    // from this list can still come back from the text-keyed map.
    auto statement = prepareWrite(makeSql());
    if (!statement) return nullptr;
    constexpr size_t kKept = 8;
    // At most eight are kept: the last entry is dropped, and the new one goes to the front with
    // its own copy of the column names.
    if (recent.size() >= kKept) recent.pop_back();
    RecentStatement kept{table, {}, statement};
    kept.columns.reserve(count);
    for (size_t i = 0; i < count; ++i) kept.columns.emplace_back(nameAt(i));
    recent.insert(recent.begin(), std::move(kept));
    return statement;
}

template <class NameAt>
SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::insertStatement(
    const std::shared_ptr<EntityDescription>& entity, size_t count, NameAt nameAt) {
    // A save inserts its new objects one after another with a few different sets of columns: comparing
    // them with the INSERTs used last is cheaper than writing the text and looking it up.
    return recentStatement(recentInserts_, entity->tableName, count, nameAt, [&] {
        std::string sql = "INSERT INTO " + entity->tableName;
        // With no columns the row takes every column's default, for example "INSERT INTO Person
        // DEFAULT VALUES".
        if (count == 0) return sql + " DEFAULT VALUES";
        // The reserve is only an estimate of about twenty characters a column.
        sql.reserve(sql.size() + 32 + count * 20);
        sql += " ( ";
        // For columns name and age this writes "INSERT INTO Person ( name, age )  VALUES ( ?, ?
        // )", one placeholder per column in column order, so position i binds column i.
        for (size_t i = 0; i < count; ++i) {
            if (i) sql += ", ";
            sql += nameAt(i);
        }
        sql += " ) ";
        sql += " VALUES ( ";
        for (size_t i = 0; i < count; ++i) sql += i ? ", ?" : "?";
        sql += " )";
        return sql;
    });
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForInsert(
    const std::shared_ptr<EntityDescription>& entity, const ColumnList& columns, const VariantArray& values) {
    platform::require(entity, "No entity was given to insert into.");
    // The general insert shares the recent INSERTs with the direct insert of a save, taking the
    // names straight from the column list.
    auto statement =
        insertStatement(entity, columns.size(), [&columns](size_t i) -> const std::string& { return columns[i]; });
    if (!statement) return nullptr;
    bindTypesAndValuesForPreparedStatement(statement, columns, values, entity);
    return statement;
}

// ---- the insert of a save ----

// What keysAndValuesForChangesInObject answers, read in place: a column for each changed attribute other
// than the object ID and for each changed to-one relationship; the association rows of each changed
// to-many relationship are written on the way.
void SQLiteObjectStoreCoordinator::changedColumns(const std::shared_ptr<StorageObject>& object, const ValueMap& changes,
                                                  std::vector<InsertColumn>& columns) {
    const EntityDescription& entity = *object->entity;
    // The keys of a value map are interned texts, found in the model by their address.
    for (const auto& [key, value] : changes) {
        if (const auto& attribute = entity.attributeDescriptionWithInternedName(key)) {
            // The object ID is left out here, because insertObject decides on its own whether to
            // write it; the pointers go to the model's column name and to the value in the map, so
            // both must outlive the list.
            if (attribute != entity.objectIDAttribute) columns.push_back({&attribute->columnName, attribute->type, &value});
            continue;
        }
        if (const auto& relationship = entity.relationshipDescriptionWithInternedName(key)) {
            if (relationship->isToMany) {
                // A to-many change adds no column: its association rows are written right away,
                // before the object's own row.
                updateAssociations(object, relationship);
            } else {
                // A to-one relationship stores the related object's ID in its own column, bound as
                // ObjectID.
                columns.push_back({&relationship->columnName, AttributeType::ObjectID, &value});
            }
            continue;
        }
        // A key that is neither an attribute nor a relationship throws, after any columns and
        // association rows already handled for earlier keys.
        throw StorageException("The changes of a " + entity.name + " name no attribute or relationship: " + key);
    }
}

// The insert as StoreCoordinator::insertObject does it through the dialect's hooks, with the hooks of this
// class taken directly: the changes are read in place instead of copied into column and value lists, each
// column's attribute is known without looking its column name up, and values are bound in their stored
// form without a native value in between. The hooks are final, so a subclass writes the same rows.
void SQLiteObjectStoreCoordinator::insertObject(const std::shared_ptr<StorageObject>& object) {
    const std::shared_ptr<EntityDescription> entity = requireEntity(object);
    // The local shared pointer keeps the changes alive while the columns point into them.
    const ValueMapPtr changes = object->changedValues;
    if (!changes) throw platform::NilObjectException(kNoChangedValues);

    // What keysAndValuesForChangesInObject answers, then the defaults of the columns not set, in the same
    // order; the values stay where they are. The list is the coordinator's, reused from insert to insert.
    static const Variant kNoObject{StorageObject::kNoObjectID};
    const auto& attributes = entity->attributeDescriptions();
    const auto& relationships = entity->allRelationshipDescriptions();
    // The reused buffer is moved out while this insert runs and handed back at the end; clear()
    // makes it usable whatever state a move left it in.
    std::vector<InsertColumn> columns = std::move(insertColumns_);
    columns.clear();
    // The reserve covers every column the three steps below can add: at most one per change, one
    // per attribute and one per relationship.
    columns.reserve(changes->size() + attributes.size() + relationships.size());
    changedColumns(object, *changes, columns);
    // The search for a name starts after the last match and wraps around: with three columns and
    // hint 2 it checks 2, 0, then 1, so names met in the same order as the columns are found at
    // the first comparison.
    size_t hint = 0;
    auto present = [&](const std::string& name) {
        size_t n = columns.size();
        for (size_t k = 0; k < n; ++k) {
            size_t i = hint + k < n ? hint + k : hint + k - n;
            if (sameText(*columns[i].name, name)) {
                hint = i + 1;
                return true;
            }
        }
        return false;
    };
    // A row ID given ahead is written; a temporary one leaves the column to SQLite.
    const Variant* reservedID = nullptr;
    // Only a positive ID found under the ID attribute's name counts as reserved; 0 or a negative
    // value does not.
    if (const Variant* id = changes->find(entity->objectIDAttribute->name); id && id->toInt64() > 0) reservedID = id;
    for (const auto& attribute : attributes) {
        // Columns already set by the changes keep their values; only the missing ones are added,
        // in the model's attribute order.
        if (present(attribute->columnName)) continue;
        if (attribute == entity->objectIDAttribute && reservedID) {
            columns.push_back({&attribute->columnName, AttributeType::ObjectID, reservedID});
            continue;
        }
        // No value: the type's default (AttributeDescription::defaultValueForType) is bound.
        columns.push_back({&attribute->columnName, attribute->type,
                           attribute->defaultValue.isNil() ? nullptr : &attribute->defaultValue});
    }
    for (const auto& relationship : relationships) {
        // Relationships that define no column are skipped, and an unset to-one column gets
        // kNoObject, the no-object ID.
        if (!relationship->definesColumn || present(relationship->columnName)) continue;
        columns.push_back({&relationship->columnName, AttributeType::ObjectID, &kNoObject});
    }

    // The statement is looked up by the full column list, with the changed columns first, so
    // objects with the same set of changes share one INSERT.
    auto statement = insertStatement(entity, columns.size(),
                                     [&columns](size_t i) -> const std::string& { return *columns[i].name; });
    if (!statement) raiseDatabaseError("insertObject statement Error: ");
    // Position i binds column i, and a null value pointer binds the type's default from
    // defaultValueForType.
    for (size_t i = 0; i < columns.size(); ++i) {
        const InsertColumn& column = columns[i];
        if (column.value) {
            bindAttributeValue(statement, *column.value, column.type, static_cast<int>(i));
        } else {
            bindAttributeValue(statement, AttributeDescription::defaultValueForType(column.type), column.type,
                               static_cast<int>(i));
        }
    }
    // The buffer is handed back before executing, so a failing execute still leaves it for the
    // next insert.
    insertColumns_ = std::move(columns);
    statement->execute();
    if (database_->error()) raiseDatabaseError("insertObject execute Error: ");
    // Without a reserved ID the object is given the row ID SQLite just assigned; a reserved ID
    // leaves the object's ID untouched.
    if (!reservedID) object->setObjectID(SQLiteObjectStoreCoordinator::objectIDForLastInsertion());
}

int64_t SQLiteObjectStoreCoordinator::nextObjectIDForEntity(const std::shared_ptr<EntityDescription>& entity) {
    const std::string& idColumn = idColumnOf(entity);
    platform::Database& db = requireDatabase();
    // The largest row ID already in the table, or 0 when the table is empty.
    const std::string largest = "ifnull((SELECT max(" + idColumn + ") FROM " + entity->tableName + "), 0)";
    // sqlite_sequence exists once a table with AUTOINCREMENT does; a store without one counts from its rows.
    auto rows = db.selectSQL("SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), " + largest + ")",
                             {Variant(entity->tableName)});
    // When the query with sqlite_sequence yields no rows object, the second query asks for the
    // largest row ID alone.
    if (!rows) rows = db.selectSQL("SELECT " + largest);
    if (!rows || db.error()) raiseDatabaseError("nextObjectIDForEntity Error: ");
    // A result with no row counts as 0.
    int64_t largestID = rows->eof() ? 0 : rows->valueAt(1).toVariant().toInt64();
    // For a sequence of 10 and a largest row ID of 7 the answer is 11; an empty table in a store
    // without the sequence gives 1.
    return largestID + 1;
}

void SQLiteObjectStoreCoordinator::insertImportBatch(const ImportBatch& batch, const std::vector<int64_t>& ids) {
    // Each row needs exactly one ID, and a mismatch throws before anything is written.
    if (ids.size() != batch.size()) {
        throw platform::OutOfBoundsException("The import batch has " + std::to_string(batch.size()) + " rows and " +
                                             std::to_string(ids.size()) + " row IDs.");
    }
    // The no-object ID, bound in to-one columns that have no link.
    static const Variant kNoObject{StorageObject::kNoObjectID};
    // Both lists are reused from row to row; held owns the Variants that the columns point at.
    std::vector<InsertColumn> columns;
    std::vector<Variant> held;
    for (size_t r = 0; r < batch.size(); ++r) {
        const ImportBatch::Row& row = batch.rows()[r];
        const EntityDescription& entity = *row.entity;
        const auto& attributes = entity.attributeDescriptions();
        const auto& relationships = entity.allRelationshipDescriptions();
        columns.clear();
        held.clear();
        // Every value bound is held here until the row is written, so that the columns may point at them.
        held.reserve(1 + row.links.size());
        held.emplace_back(ids[r]);
        for (const auto& attribute : attributes) {
            if (attribute == entity.objectIDAttribute) {
                // The row's ID, taken from ids at the row's index, goes into the ID column.
                columns.push_back({&attribute->columnName, AttributeType::ObjectID, &held[0]});
                continue;
            }
            const Variant* value = nullptr;
            // Values are matched by attribute pointer, and if several name one attribute the last
            // one wins.
            for (const auto& [given, v] : row.values) {
                if (given == attribute.get()) value = &v;
            }
            // An attribute with no value falls back to its model default, and when binding, to the
            // type's default if the model has none.
            if (!value && !attribute->defaultValue.isNil()) value = &attribute->defaultValue;
            columns.push_back({&attribute->columnName, attribute->type, value});
        }
        for (const auto& relationship : relationships) {
            // Only to-one relationships with a column of their own are written here.
            if (relationship->isToMany || !relationship->definesColumn) continue;
            const Variant* value = &kNoObject;
            // A link's target is an index into the batch, so the column gets that row's ID, and
            // ids.at throws for an index beyond the list; if several links name one relationship,
            // the last one wins.
            for (const auto& [given, target] : row.links) {
                if (given != relationship.get()) continue;
                held.emplace_back(ids.at(target));
                value = &held.back();
            }
            columns.push_back({&relationship->columnName, AttributeType::ObjectID, value});
        }
        // Every row of one entity names the same columns in the same order, so its rows reuse one
        // recent INSERT.
        auto statement = insertStatement(row.entity, columns.size(),
                                         [&columns](size_t i) -> const std::string& { return *columns[i].name; });
        if (!statement) raiseDatabaseError("insertImportBatch statement Error: ");
        for (size_t i = 0; i < columns.size(); ++i) {
            const InsertColumn& column = columns[i];
            bindAttributeValue(statement,
                               column.value ? *column.value : AttributeDescription::defaultValueForType(column.type),
                               column.type, static_cast<int>(i));
        }
        statement->execute();
        if (database_->error()) raiseDatabaseError("insertImportBatch execute Error: ");
    }
}

// The update of a save the same way: the changed columns read in place, the statement kept by its columns.
void SQLiteObjectStoreCoordinator::updateObject(const std::shared_ptr<StorageObject>& object) {
    const std::shared_ptr<EntityDescription> entity = requireEntity(object);
    const ValueMapPtr changes = object->changedValues;
    if (!changes) throw platform::NilObjectException(kNoChangedValues);

    // The coordinator's list, as for inserts: nothing below makes another insert or update.
    std::vector<InsertColumn>& columns = insertColumns_;
    columns.clear();
    changedColumns(object, *changes, columns);
    // With no changed columns nothing is written; the association rows of to-many changes were
    // already written by changedColumns.
    if (columns.empty()) return;
    const std::string& idColumn = idColumnOf(entity);
    auto nameAt = [&columns](size_t i) -> const std::string& { return *columns[i].name; };
    // Kept by table and changed column names; for example, name and age give "UPDATE Person SET
    // name = ?, age = ? WHERE id = ?".
    auto statement = recentStatement(recentUpdates_, entity->tableName, columns.size(), nameAt, [&] {
        std::string sql = "UPDATE " + entity->tableName + " SET ";
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) sql += ", ";
            sql += *columns[i].name;
            sql += " = ?";
        }
        return sql + " WHERE " + idColumn + " = ?";
    });
    if (!statement) raiseDatabaseError("updateObject statement Error: ");
    for (size_t i = 0; i < columns.size(); ++i) {
        // Every changed column points at its value in the changes, so it is used without the
        // default fallback that inserts need.
        bindAttributeValue(statement, *columns[i].value, columns[i].type, static_cast<int>(i));
    }
    // The ID goes into the last placeholder, right after the columns' positions 0 to count - 1.
    if (!bindIDs(statement, static_cast<int>(columns.size()), {object->objectID()})) {
        raiseDatabaseError("updateObject statement Error: ");
    }
    statement->execute();
    if (database_->error()) raiseDatabaseError("updateObject execute Error: ");
}

void SQLiteObjectStoreCoordinator::bindAttributeValue(const StatementPtr& statement, const Variant& value,
                                                      AttributeType type, int position) {
    // The stored form that nativeValueFromValue and the bind code of the type give together, bound as it is.
    platform::PreparedStatement& target = *statement;
    // A Nil value binds NULL with the Null code, whatever the column's type.
    if (value.isNil()) {
        target.bindNull(position, static_cast<int>(SQLiteObjectStoreCoordinator::bindTypeForAttributeType(
                                      AttributeType::Null)));
    } else {
        int code = static_cast<int>(SQLiteObjectStoreCoordinator::bindTypeForAttributeType(type));
        switch (type) {
            case AttributeType::Text:
                // Text that is already held as text is bound from its view, without building a new
                // string.
                if (value.isText()) {
                    target.bindText(position, value.textView(), code);
                } else {
                    target.bindText(position, value.toText(), code);
                }
                break;
            case AttributeType::IntegerKind1:
            case AttributeType::IntegerKind2:
            case AttributeType::IntegerKind3:
            case AttributeType::Integer64:
                target.bindInt64(position, value.toInt64(), code);
                break;
            case AttributeType::Boolean:
                // Any non-zero value is stored as 1.
                target.bindInt64(position, value.toInt64() != 0 ? 1 : 0, code);
                break;
            case AttributeType::ObjectID:
                // Object IDs become doubles with ObjectID's code, as bindIDs binds them.
                target.bindDouble(position, double(value.toInt64()), code);
                break;
            case AttributeType::RealKind1:
            case AttributeType::RealKind2:
                target.bindDouble(position, value.toDouble(), code);
                break;
            case AttributeType::Currency:
                target.bindDouble(position, value.toCurrency().toDouble(), code);
                break;
            case AttributeType::Date: {
                platform::Date date = value.toDate();
                char text[19];
                // The same fast formatting as sqlDateTime above, bound straight from the stack
                // buffer.
                if (platform::sqlDateTimeText(date, text)) {
                    target.bindText(position, std::string_view(text, sizeof text), code);
                } else {
                    target.bindText(position, date.sqlDateTime(), code);
                }
                break;
            }
            case AttributeType::Null:
                target.bindNull(position, code);
                break;
            default:
                // JSON, blobs and unknown types: the general way.
                StoreCoordinator::bindValueForTypeAtIndex(statement, value, type, position);
                // Returning here skips the error check below.
                return;
        }
    }
    const platform::Database& db = requireDatabase();
    // An error after binding throws, with a message that tells whether the value was Nil, followed
    // by the database's code and message.
    if (db.error()) {
        throw StorageException(std::string(value.isNil() ? "bindValueForTypeAtIndex Nil Bind Error: ("
                                                         : "bindValueForTypeAtIndex Bind Error: (") +
                               std::to_string(db.errorCode()) + ") " + db.errorMessage());
    }
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForUpdate(
    int64_t objectID, const std::shared_ptr<EntityDescription>& entity, const ColumnList& columns,
    const VariantArray& values) {
    const std::string& idColumn = idColumnOf(entity);
    std::vector<std::string> assignments;
    assignments.reserve(columns.size());
    // The general update writes one "column = ?" per column, in the list's order, followed by the
    // ID test.
    for (const auto& column : columns) assignments.push_back(column + " = ?");
    std::string sql =
        "UPDATE " + entity->tableName + " SET " + joined(assignments, ", ") + " WHERE " + idColumn + " = ?";
    // Kept by its full text in the map, not in the recent lists.
    auto statement = prepareWrite(sql);
    if (!statement) return nullptr;
    bindTypesAndValuesForPreparedStatement(statement, columns, values, entity);
    // The ID is bound at position columns.size(), after the bound values.
    if (!bindIDs(statement, static_cast<int>(columns.size()), {objectID})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForDelete(
    int64_t objectID, const std::shared_ptr<EntityDescription>& entity) {
    const std::string& idColumn = idColumnOf(entity);
    // The DELETE has a single placeholder, the ID at position 0.
    auto statement = prepareWrite("DELETE FROM " + entity->tableName + " WHERE " + idColumn + " = ?");
    if (!statement || !bindIDs(statement, 0, {objectID})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForAddAssociation(
    int64_t id1, int64_t id2, const std::string& table, const std::string& column1, const std::string& column2) {
    // Association statements are prepared each time rather than kept; the text is "INSERT INTO t (
    // c1, c2 )  VALUES ( ?, ? )" with id1 and id2 at positions 0 and 1.
    auto statement = prepare("INSERT INTO " + table + " ( " + column1 + ", " + column2 + " ) " + " VALUES ( " + "?" +
                             ", " + "?" + " )");
    if (!statement || !bindIDs(statement, 0, {id1, id2})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForRemoveAssociation(
    int64_t id1, int64_t id2, const std::string& table, const std::string& column1, const std::string& column2) {
    // Deletes only the rows that link exactly these two IDs.
    auto statement = prepare("DELETE FROM " + table + " WHERE " + column1 + " = ? AND " + column2 + " = ?");
    if (!statement || !bindIDs(statement, 0, {id1, id2})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForAssociations(
    int64_t objectID, const std::string& table, const std::string& column1, const std::string& column2) {
    // Every association row whose first column holds the ID, with both columns returned.
    auto statement = prepare("SELECT " + column1 + "," + column2 + " FROM " + table + " WHERE " + column1 + " = ?");
    if (!statement || !bindIDs(statement, 0, {objectID})) return nullptr;
    return statement;
}

SQLiteObjectStoreCoordinator::StatementPtr SQLiteObjectStoreCoordinator::preparedStatementForReverseAssociations(
    int64_t objectID, const std::string& table, const std::string& column1, const std::string& column2) {
    // In the order of the IDs, as the rows were added, whichever index finds them.
    auto statement =
        prepare("SELECT " + column2 + " FROM " + table + " WHERE " + column1 + " = ? ORDER BY " + column2);
    if (!statement || !bindIDs(statement, 0, {objectID})) return nullptr;
    return statement;
}

}  // namespace OskeraStorage
