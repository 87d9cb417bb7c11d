#include "persistence/StoreCoordinator.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "persistence/PropertyTable.h"
#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/JSONItem.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;
using AttributeType = AttributeDescription::AttributeType;

namespace {

const char* const kInternalValuesTable = "a_ivalues";
const char* const kVersionKey = "version";

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The same, looking from `hint` on first and leaving it after the match: the changes of a new object
// come mostly in the model's order, so walking the attributes finds each column where the last ended.
bool containsFrom(const std::vector<std::string>& list, const std::string& item, size_t& hint) {
    size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = hint + k < n ? hint + k : hint + k - n;
        if (list[i] == item) {
            hint = i + 1;
            return true;
        }
    }
    return false;
}

std::shared_ptr<EntityDescription> requireEntity(const std::shared_ptr<StorageObject>& object) {
    if (!object || !object->entity) throw platform::NilObjectException();
    return object->entity;
}

const std::string& idColumnOf(const std::shared_ptr<EntityDescription>& entity) {
    if (!entity || !entity->objectIDAttribute) throw platform::NilObjectException();
    return entity->objectIDAttribute->columnName;
}

// Errors a database reports for a file that can never hold this store as it is: not a database,
// damaged, locked by another program, or not writable. Attaching such a file raises instead of
// answering false, so the caller learns the database's own reason.
bool refusesFile(int errorCode) {
    switch (errorCode) {
        case 3:   // SQLITE_PERM
        case 5:   // SQLITE_BUSY
        case 6:   // SQLITE_LOCKED
        case 8:   // SQLITE_READONLY
        case 11:  // SQLITE_CORRUPT
        case 26:  // SQLITE_NOTADB
            return true;
        default:
            return false;
    }
}

}  // namespace

platform::Database& StoreCoordinator::requireDatabase() const {
    if (!database) throw platform::NilObjectException("The store coordinator has no database.");
    return *database;
}

void StoreCoordinator::raiseDatabaseError(const std::string& prefix) const {
    const platform::Database& db = requireDatabase();
    throw StorageException(prefix + db.errorMessage(), db.errorCode());
}

// ----- attaching a store -----

bool StoreCoordinator::addDatabase(const std::shared_ptr<platform::Database>& newDatabase) {
    database = newDatabase;
    ConnectOrCreateResult result = connectOrCreateDatabase();
    if (result == ConnectOrCreateResult::Failed) {
        if (database && database->error() && refusesFile(database->errorCode())) raiseDatabaseError("");
        return false;
    }

    if (!model) throw platform::NilObjectException("The store coordinator has no model.");
    if (model->automaticallyDefineTablesAndColumns && !model->defineTablesAndColumns()) return false;

    if (result == ConnectOrCreateResult::Connected) {
        probeWritable();
        // A first start that was interrupted leaves a file without entity tables; it is a new store.
        if (onlyInternalTables()) {
            result = ConnectOrCreateResult::Created;
        } else if (!validateDatabaseTables()) {
            // Checked before "a_ivalues" is opened, so nothing is written to a refused file.
            throw StorageException("The store does not match its model: " + validationProblem_, 0);
        }
    }

    if (result == ConnectOrCreateResult::Created) {
        // "a_ivalues", the entity tables and the "version" row go in one transaction: a first start
        // cut short leaves a file without entity tables, which the next start creates anew. The
        // version setter commits the transaction itself; the commit after it is for the case that
        // the setter dropped its write, and then leaves a store that is confirmed once at the next start.
        beginTransaction();
        try {
            internalValues = std::make_shared<PropertyTable>(kInternalValuesTable, database);
            if (!createDatabaseTables()) {
                rollbackTransaction();
                return false;
            }
            internalValues->setIntegerValue(kVersionKey, 1);
            commitTransaction();
        } catch (...) {
            database->rollbackTransaction();
            throw;
        }
        return true;
    }

    internalValues = std::make_shared<PropertyTable>(kInternalValuesTable, database);
    if (internalValues->integerValue(kVersionKey, 0) >= 1) return true;
    beginTransaction();
    try {
        confirmAllValues();
        commitTransaction();
    } catch (...) {
        // Rows rewritten before the failure must not stay behind in an open transaction.
        database->rollbackTransaction();
        throw;
    }
    internalValues->setIntegerValue(kVersionKey, 1);
    return true;
}

void StoreCoordinator::probeWritable() {
    platform::Database& db = requireDatabase();
    // BEGIN IMMEDIATE takes the write lock (a locked file fails here); the table creation makes a
    // read-only file fail. Both are rolled back, so the file stays as it was.
    if (!db.executeSQL("BEGIN IMMEDIATE")) raiseDatabaseError("");
    if (!db.executeSQL("CREATE TABLE a_writeprobe ( x )")) {
        std::string message = db.errorMessage();
        int code = db.errorCode();
        db.rollbackTransaction();
        throw StorageException(message, code);
    }
    if (!db.rollbackTransaction()) raiseDatabaseError("");
}

bool StoreCoordinator::onlyInternalTables() {
    auto schema = requireDatabase().tableSchema();
    if (!schema) raiseDatabaseError("");
    for (; !schema->eof(); schema->moveNext()) {
        if (!shouldIgnoreTableName(schema->field("TableName").textValue())) return false;
    }
    return true;
}

void StoreCoordinator::beginTransaction() {
    if (!requireDatabase().beginTransaction()) raiseDatabaseError("beginTransaction Error: ");
}

void StoreCoordinator::commitTransaction() {
    if (!requireDatabase().commitTransaction()) raiseDatabaseError("commitTransaction Error: ");
}

void StoreCoordinator::rollbackTransaction() { requireDatabase().rollbackTransaction(); }

StoreCoordinator::ConnectOrCreateResult StoreCoordinator::connectOrCreateDatabase() {
    return ConnectOrCreateResult::Failed;
}

bool StoreCoordinator::createDatabaseTables() {
    std::vector<std::shared_ptr<RelationshipDescription>> manyToMany;
    for (const auto& entity : model->allEntityDescriptions()) {
        if (!createTableForEntity(entity)) return false;
        for (const auto& relationship : entity->allRelationshipDescriptions()) {
            auto inverse = relationship->inverseRelationship();
            if (!relationship->isToMany || !inverse || !inverse->isToMany) continue;
            bool listed = std::find(manyToMany.begin(), manyToMany.end(), relationship) != manyToMany.end() ||
                          std::find(manyToMany.begin(), manyToMany.end(), inverse) != manyToMany.end();
            if (!listed) manyToMany.push_back(relationship);
        }
        for (const auto& relationship : manyToMany) {
            if (!createAssociationTableForRelationship(relationship)) return false;
        }
    }
    return true;
}

bool StoreCoordinator::createTableForEntity(const std::shared_ptr<EntityDescription>& entity) {
    std::vector<std::string> definitions;
    std::vector<std::string> constraints;
    for (const auto& attribute : entity->attributeDescriptions()) {
        if (attribute == entity->objectIDAttribute) {
            definitions.push_back(primaryKeySQLDefinitionFragment(attribute->columnName));
            if (requiresPrimaryKeyConstraint()) constraints.push_back("PRIMARY KEY (" + attribute->columnName + ")");
        } else {
            definitions.push_back(attribute->columnName + " " + typeNameForAttributeType(attribute->type) + " " +
                                  (attribute->defaultValue.isNil() ? "DEFAULT NULL" : "NOT NULL"));
        }
    }
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        if (relationship->isToMany) continue;
        definitions.push_back(relationship->columnName + " " + typeNameForAttributeType(AttributeType::ObjectID) +
                              " DEFAULT NULL");
    }
    definitions.insert(definitions.end(), constraints.begin(), constraints.end());

    std::string sql = "CREATE TABLE " + entity->tableName + " ( ";
    for (size_t i = 0; i < definitions.size(); ++i) sql += (i ? ", " : "") + definitions[i];
    sql += " ) ";

    platform::Database& db = requireDatabase();
    auto statement = db.prepare(sql);
    if (!statement) return false;
    statement->execute();
    return !db.error();
}

std::string StoreCoordinator::primaryKeySQLDefinitionFragment(const std::string& columnName) {
    return columnName + " " + typeNameForAttributeType(AttributeType::ObjectID) + " PRIMARY KEY AUTOINCREMENT";
}

bool StoreCoordinator::requiresPrimaryKeyConstraint() { return false; }

bool StoreCoordinator::shouldIgnoreTableName(const std::string& tableName) {
    return platform::text::startsWithIgnoringAsciiCase(tableName, "a_");
}

std::string StoreCoordinator::typeNameForAttributeType(AttributeType) { return {}; }

bool StoreCoordinator::validateDatabaseTables() {
    validationProblem_.clear();
    if (!database) return false;
    auto schema = database->tableSchema();
    if (!schema || schema->eof()) {
        validationProblem_ = "the database has no tables.";
        return false;
    }
    std::unordered_map<std::string, std::shared_ptr<EntityDescription>> expected;
    for (const auto& entity : model->allEntityDescriptions()) expected[entity->tableName] = entity;

    std::unordered_set<std::string> validated;
    for (; !schema->eof(); schema->moveNext()) {
        std::string name = schema->field("TableName").textValue();
        if (shouldIgnoreTableName(name)) continue;
        auto entity = expected.find(name);
        if (entity == expected.end()) {
            validationProblem_ = "the table " + name + " belongs to no entity.";
            return false;
        }
        auto fields = database->fieldSchema(name);
        if (!fields || fields->eof()) {
            validationProblem_ = "the columns of the table " + name + " cannot be read.";
            return false;
        }
        std::unordered_set<std::string> wanted;
        for (const auto& attribute : entity->second->attributeDescriptions()) wanted.insert(attribute->columnName);
        for (const auto& relationship : entity->second->allRelationshipDescriptions()) {
            if (!relationship->isToMany) wanted.insert(relationship->columnName);
        }
        std::unordered_set<std::string> seen;
        for (; !fields->eof(); fields->moveNext()) {
            std::string column = fields->field("ColumnName").textValue();
            if (!wanted.count(column)) {
                validationProblem_ = "the column " + column + " of the table " + name + " belongs to no attribute.";
                return false;
            }
            seen.insert(column);
        }
        if (seen.size() != wanted.size()) {
            validationProblem_ = "the table " + name + " lacks columns of its entity.";
            return false;
        }
        validated.insert(name);
    }
    if (validated.size() != expected.size()) {
        validationProblem_ = "tables of the model are missing.";
        return false;
    }
    return true;
}

bool StoreCoordinator::isDatabaseEmpty() {
    auto schema = requireDatabase().tableSchema();
    if (!schema) throw platform::NilObjectException();
    return schema->eof();
}

// ----- confirmation of older stores -----

void StoreCoordinator::confirmAllValues() {
    auto context = platform::make<ObjectContext>();
    context->coordinator = std::static_pointer_cast<StoreCoordinator>(shared_from_this());
    for (const auto& entity : model->allEntityDescriptions()) {
        auto request = platform::make<FetchRequest>();
        request->entity = entity;
        for (const Variant& row : context->executeFetchRequest(request)) confirmObject(row.toObjectOf<StorageObject>());
    }
}

void StoreCoordinator::confirmObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ColumnList columns;
    VariantArray values;
    for (auto& [column, value] : keysAndValuesForChangesInObject(object)) {
        columns.push_back(column);
        values.push_back(value);
    }
    for (const auto& attribute : entity->attributeDescriptions()) {
        if (contains(columns, attribute->columnName)) continue;
        columns.push_back(attribute->columnName);
        Variant value = object->valueForKey(attribute->name);
        values.push_back(value.isNil() ? AttributeDescription::defaultValueForType(attribute->type) : value);
    }
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        if (!relationship->definesColumn || contains(columns, relationship->columnName)) continue;
        columns.push_back(relationship->columnName);
        auto destination = object->valueForKey(relationship->name).toObjectOf<StorageObject>();
        values.push_back(Variant(destination ? destination->objectID() : int64_t(0)));
    }
    auto statement = preparedStatementForUpdate(object->objectID(), entity, columns, values);
    if (!statement) raiseDatabaseError("comfirmObject statement Error: ");
    statement->execute();
    if (database->error()) raiseDatabaseError("comfirmObject execute Error: ");
}

// ----- value binding -----

int64_t StoreCoordinator::bindTypeForAttributeType(AttributeType) { return 0; }

int64_t StoreCoordinator::guessBindTypeForValue(const Variant&) { return 0; }

Variant StoreCoordinator::nativeValueFromValue(const Variant& value, AttributeType) { return value; }

int64_t StoreCoordinator::objectIDForLastInsertion() { return 0; }

void StoreCoordinator::bindTypesAndValuesForPreparedStatement(const StatementPtr& statement, const ColumnList& columns,
                                                              const VariantArray& values,
                                                              const std::shared_ptr<EntityDescription>& entity) {
    if (!statement || !entity) throw platform::NilObjectException();
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& column = columns[i];
        if (i >= values.size()) throw platform::OutOfBoundsException();
        const Variant& value = values[i];
        if (const auto& attribute = entity->attributeDescriptionWithColumnName(column)) {
            bindValueForTypeAtIndex(statement, value, attribute->type, int64_t(i));
            continue;
        }
        if (const auto& relationship = entity->relationshipDescriptionWithColumnName(column)) {
            if (relationship->isToMany) {
                throw StorageException("Not implemented when relationship IsToMany is True: " + column, 0);
            }
            bindValueForTypeAtIndex(statement, value, AttributeType::ObjectID, int64_t(i));
            continue;
        }
        throw StorageException("Key not found when binding types and values for prepared statement: " + column +
                                   ", at index " + std::to_string(i),
                               0);
    }
}

void StoreCoordinator::bindValueForTypeAtIndex(const StatementPtr& statement, const Variant& value,
                                               AttributeType type, int64_t index) {
    platform::Database& db = requireDatabase();
    if (!statement) throw platform::NilObjectException();
    int position = static_cast<int>(index);
    auto check = [&db](const char* what) {
        if (db.error()) {
            throw StorageException(std::string(what) + std::to_string(db.errorCode()) + ") " + db.errorMessage(), 0);
        }
    };
    if (value.isNil()) {
        statement->bindType(position, static_cast<int>(bindTypeForAttributeType(AttributeType::Null)));
        check("bindValueForTypeAtIndex Nil BindType Error: (");
        statement->bind(position, Variant());
        check("bindValueForTypeAtIndex Nil Bind Error: (");
    } else {
        statement->bindType(position, static_cast<int>(bindTypeForAttributeType(type)));
        check("bindValueForTypeAtIndex BindType Error: (");
        statement->bind(position, nativeValueFromValue(value, type));
        check("bindValueForTypeAtIndex Bind Error: (");
    }
}

Variant StoreCoordinator::valueFromNativeValue(const Variant& value,
                                               const std::shared_ptr<AttributeDescription>& attribute) {
    if (!attribute) throw platform::NilObjectException();
    switch (attribute->type) {
        case AttributeType::Text:
            // A text column may hold a number or a blob in a store written elsewhere; the attribute
            // still reads as text.
            if (value.isNil() || value.isText()) return value;
            return Variant(value.toText());
        case AttributeType::Date: {
            if (value.isNil()) return value;
            if (value.isDate()) return value;
            auto date = platform::Date::fromSQL(value.toText());
            return date ? Variant(*date) : Variant();
        }
        case AttributeType::JSON:
            if (value.isNil()) return value;
            return Variant(platform::JSONItem::parse(value.toText()));
        default:
            return value;
    }
}

// ----- statement hooks of the dialect -----

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForAddAssociation(int64_t, int64_t,
                                                                                     const std::string&,
                                                                                     const std::string&,
                                                                                     const std::string&) {
    throw platform::NilObjectException();
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForAssociations(int64_t, const std::string&,
                                                                                   const std::string&,
                                                                                   const std::string&) {
    throw platform::NilObjectException();
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForDelete(
    int64_t, const std::shared_ptr<EntityDescription>&) {
    throw platform::NilObjectException();
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForInsert(const std::shared_ptr<EntityDescription>&,
                                                                             const ColumnList&, const VariantArray&) {
    throw platform::NilObjectException();
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForRemoveAssociation(int64_t, int64_t,
                                                                                        const std::string&,
                                                                                        const std::string&,
                                                                                        const std::string&) {
    throw platform::NilObjectException();
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForReverseAssociations(int64_t, const std::string&,
                                                                                          const std::string&,
                                                                                          const std::string&) {
    throw platform::NilObjectException();
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForUpdate(int64_t,
                                                                             const std::shared_ptr<EntityDescription>&,
                                                                             const ColumnList&, const VariantArray&) {
    throw platform::NilObjectException();
}

// ----- object writes -----

std::vector<StoreCoordinator::ChangePair> StoreCoordinator::keysAndValuesForChangesInObject(
    const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ValueMapPtr changes = object->changedValues;
    if (!changes) throw platform::NilObjectException();
    std::vector<ChangePair> pairs;
    pairs.reserve(changes->size());
    for (const auto& [key, value] : *changes) {
        if (const auto& attribute = entity->attributeDescriptionWithName(key)) {
            if (attribute != entity->objectIDAttribute) pairs.emplace_back(attribute->columnName, value);
            continue;
        }
        if (const auto& relationship = entity->relationshipDescriptionWithName(key)) {
            if (relationship->isToMany) {
                updateAssociations(object, relationship);
            } else {
                pairs.emplace_back(relationship->columnName, value);
            }
            continue;
        }
        throw StorageException("The changes of a " + entity->name + " name no attribute or relationship: " + key, 0);
    }
    return pairs;
}

void StoreCoordinator::insertObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ColumnList columns;
    VariantArray values;
    size_t width = entity->attributeDescriptions().size() + entity->allRelationshipDescriptions().size();
    columns.reserve(width);
    values.reserve(width);
    for (auto& [column, value] : keysAndValuesForChangesInObject(object)) {
        columns.push_back(std::move(column));
        values.push_back(std::move(value));
    }
    size_t hint = 0;
    for (const auto& attribute : entity->attributeDescriptions()) {
        if (containsFrom(columns, attribute->columnName, hint)) continue;
        columns.push_back(attribute->columnName);
        values.push_back(attribute->defaultValue.isNil() ? AttributeDescription::defaultValueForType(attribute->type)
                                                         : attribute->defaultValue);
    }
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        if (!relationship->definesColumn || containsFrom(columns, relationship->columnName, hint)) continue;
        columns.push_back(relationship->columnName);
        values.push_back(Variant(int64_t(0)));
    }
    auto statement = preparedStatementForInsert(entity, columns, values);
    if (!statement) raiseDatabaseError("insertObject statement Error: ");
    statement->execute();
    if (database->error()) raiseDatabaseError("insertObject execute Error: ");
    object->setObjectID(objectIDForLastInsertion());
}

void StoreCoordinator::updateObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ColumnList columns;
    VariantArray values;
    for (auto& [column, value] : keysAndValuesForChangesInObject(object)) {
        columns.push_back(std::move(column));
        values.push_back(std::move(value));
    }
    if (columns.empty() && values.empty()) return;
    auto statement = preparedStatementForUpdate(object->objectID(), entity, columns, values);
    if (!statement) raiseDatabaseError("updateObject statement Error: ");
    statement->execute();
    if (database->error()) raiseDatabaseError("updateObject execute Error: ");
}

void StoreCoordinator::deleteObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    if (object->hasTemporaryID()) return;
    if (object->changedValues) {
        for (const auto& [key, value] : *object->changedValues) {
            const auto& relationship = entity->relationshipDescriptionWithName(key);
            if (relationship && relationship->isToMany) updateAssociations(object, relationship);
        }
    }
    auto statement = preparedStatementForDelete(object->objectID(), entity);
    if (!statement) raiseDatabaseError("deleteObject statement Error: ");
    statement->execute();
    if (database->error()) raiseDatabaseError("deleteObject execute Error: ");
}

// ----- fetch execution -----

std::string StoreCoordinator::countColumnName() { return "COUNT(*)"; }

std::string StoreCoordinator::parsedPredicateFormatString(const std::string& format,
                                                          const std::shared_ptr<EntityDescription>& entity) {
    if (!entity) throw platform::NilObjectException();
    std::string sql;
    sql.reserve(format.size() + 16);
    for (const std::string& token : Predicate::tokensWithFormatString(format)) {
        if (Predicate::isIdentifierToken(token)) {
            if (const auto& attribute = entity->attributeDescriptionWithName(token)) {
                sql += attribute->columnName;
                continue;
            }
            if (const auto& relationship = entity->relationshipDescriptionWithName(token)) {
                sql += relationship->columnName;
                continue;
            }
        }
        sql += token;
    }
    return sql;
}

std::string StoreCoordinator::sqlForRequest(const std::shared_ptr<FetchRequest>& request, const std::string& columns) {
    if (!request) throw platform::NilObjectException();
    const auto& entity = request->entity;
    if (!entity) throw platform::NilObjectException("The fetch request has no entity.");
    std::string sql = "SELECT ";
    if (!request->distinctColumnName.empty()) {
        const auto& attribute = entity->attributeDescriptionWithName(request->distinctColumnName);
        if (!attribute) {
            throw platform::NilObjectException("The fetch request's distinct column " + request->distinctColumnName +
                                               " is no attribute of " + entity->name + ".");
        }
        sql += "DISTINCT " + attribute->columnName;
    } else {
        sql += columns;
    }
    sql += " FROM " + entity->tableName;
    if (request->predicate) sql += " WHERE " + parsedPredicateFormatString(request->predicate->formatString, entity);
    if (!request->sortDescriptors.empty()) {
        sql += " ORDER BY ";
        for (size_t i = 0; i < request->sortDescriptors.size(); ++i) {
            const auto& descriptor = request->sortDescriptors[i];
            if (!descriptor) throw platform::NilObjectException();
            const auto& attribute = entity->attributeDescriptionWithName(descriptor->name);
            if (!attribute) {
                throw platform::NilObjectException("The sort key " + descriptor->name + " is no attribute of " +
                                                   entity->name + ".");
            }
            sql += (i ? ", " : "") + attribute->columnName + (descriptor->ascending ? " ASC" : " DESC");
        }
    }
    if (request->fetchLimit > 0) sql += " LIMIT " + std::to_string(request->fetchLimit);
    return sql;
}

namespace {

// Binds a predicate's values in order; a stored object stands for its object ID. Answers false
// when the database refused a binding (its error state tells why).
template <class GuessBindType>
bool bindPredicateValues(platform::PreparedStatement& statement, platform::Database& db,
                         const std::shared_ptr<Predicate>& predicate, GuessBindType guess) {
    if (!predicate) return true;
    if (statement.parameterCount() != int(predicate->values.size())) {
        throw StorageException("The predicate \"" + predicate->formatString + "\" has " +
                                   std::to_string(predicate->values.size()) + " values for " +
                                   std::to_string(statement.parameterCount()) + " placeholders.",
                               0);
    }
    for (size_t i = 0; i < predicate->values.size(); ++i) {
        Variant value = predicate->values[i];
        if (value.isObject()) {
            if (auto object = value.toObjectOf<StorageObject>()) value = Variant(object->objectID());
        }
        int position = static_cast<int>(i);
        statement.bindType(position, static_cast<int>(guess(value)));
        if (db.error()) return false;
        statement.bind(position, value);
        if (db.error()) return false;
    }
    return true;
}

}  // namespace

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForRequest(
    const std::shared_ptr<FetchRequest>& request, const std::string& columns) {
    std::string sql = sqlForRequest(request, columns);
    platform::Database& db = requireDatabase();
    auto statement = db.prepare(sql);
    if (!statement) return nullptr;
    if (!bindPredicateValues(*statement, db, request->predicate,
                             [this](const Variant& value) { return guessBindTypeForValue(value); })) {
        return nullptr;
    }
    return statement;
}

VariantArray StoreCoordinator::executeRequest(const std::shared_ptr<FetchRequest>& request,
                                              const std::shared_ptr<ObjectContext>& context) {
    auto statement = preparedStatementForRequest(request, "*");
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database->error()) raiseDatabaseError("executeRequest Error: ");

    const auto& entity = request->entity;
    VariantArray result;
    if (!request->distinctColumnName.empty()) {
        const auto& attribute = entity->attributeDescriptionWithName(request->distinctColumnName);
        for (; !rows->eof(); rows->moveNext()) result.emplace_back(rows->field(attribute->columnName).textValue());
        if (database->error()) raiseDatabaseError("executeRequest Error: ");
        return result;
    }
    if (!context) throw platform::NilObjectException();

    // Which column feeds which key is worked out once per query, not once per row.
    struct ColumnTarget {
        int position;
        std::shared_ptr<AttributeDescription> attribute;
        std::string key;
    };
    std::vector<ColumnTarget> targets;
    int idPosition = 0;
    const std::string& idColumn = idColumnOf(entity);
    for (int position = 1; position <= rows->columnCount(); ++position) {
        std::string name = rows->columnName(position);
        if (name == idColumn) idPosition = position;
        if (const auto& attribute = entity->attributeDescriptionWithColumnName(name)) {
            targets.push_back({position, attribute, attribute->name});
        } else if (const auto& relationship = entity->relationshipDescriptionWithColumnName(name)) {
            targets.push_back({position, nullptr, relationship->name});
        }
    }
    if (idPosition == 0) {
        throw platform::NilObjectException("The rows of " + entity->tableName + " carry no ID column.");
    }
    std::vector<std::string> toManyKeys;
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        if (relationship->isToMany) toManyKeys.push_back(relationship->name);
    }

    for (; !rows->eof(); rows->moveNext()) {
        int64_t objectID = rows->idxField(idPosition).int64Value();
        auto object = context->objectWithObjectID(entity, objectID);
        auto committed = std::make_shared<ValueMap>();
        committed->reserve(targets.size() + toManyKeys.size());
        for (const auto& target : targets) {
            Variant stored = rows->idxField(target.position).value();
            committed->append(target.key, target.attribute ? valueFromNativeValue(stored, target.attribute) : stored);
        }
        for (const auto& key : toManyKeys) committed->append(key, Variant(platform::make<FetchFault>()));
        object->willChange(0);
        object->committedValues = std::move(committed);
        result.emplace_back(object);
    }
    if (database->error()) raiseDatabaseError("executeRequest Error: ");
    return result;
}

int64_t StoreCoordinator::countForFetchRequest(const std::shared_ptr<FetchRequest>& request) {
    std::string column = countColumnName();
    auto statement = preparedStatementForRequest(request, column);
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database->error()) raiseDatabaseError("countForFetchRequest Error: ");
    if (rows->eof()) return 0;
    return rows->field(column).int64Value();
}

Variant StoreCoordinator::sumForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                             const std::string& attributeName) {
    if (!request || !request->entity) throw platform::NilObjectException("The fetch request has no entity.");
    const auto& attribute = request->entity->attributeDescriptionWithName(attributeName);
    if (!attribute) {
        throw StorageException("Cannot calculate sum for column " + attributeName +
                                   " because the attribute description cannot be found.",
                               0);
    }
    std::string expression = "SUM( " + attribute->columnName + " )";
    auto statement = preparedStatementForRequest(request, expression);
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database->error()) raiseDatabaseError("sumForFetchRequest Error: ");
    // SUM over no rows is NULL, which reads as a zero amount.
    if (rows->eof()) return Variant(platform::Currency());
    return Variant(rows->field(expression).currencyValue());
}

// ----- relationships, lookups and association tables -----

void StoreCoordinator::fetchRelationship(const std::shared_ptr<RelationshipDescription>& relationship,
                                         const std::shared_ptr<StorageObject>& object) {
    if (!relationship) throw platform::NilObjectException();
    if (!relationship->isToMany) return;
    if (!object) throw platform::NilObjectException();
    auto inverse = relationship->inverseRelationship();
    auto destination = relationship->destinationEntity();
    if (!inverse || !destination) throw platform::NilObjectException();
    const std::string& idColumn = idColumnOf(destination);

    StatementPtr statement;
    if (!inverse->isToMany) {
        statement = preparedStatementForReverseAssociations(object->objectID(), destination->tableName,
                                                            inverse->columnName, idColumn);
    } else {
        statement = preparedStatementForAssociations(object->objectID(), relationship->associationTableName,
                                                     relationship->columnName, idColumn);
    }
    if (!statement) throw platform::NilObjectException();
    auto rows = statement->select();
    if (!rows) throw platform::NilObjectException();
    VariantArray ids;
    for (; !rows->eof(); rows->moveNext()) ids.emplace_back(rows->field(idColumn).int64Value());
    if (!object->committedValues) throw platform::NilObjectException();
    object->willChange(ObjectContext::kCommittedMap);
    object->committedValues->set(relationship->name, Variant::array(std::move(ids)));
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForLookup(
    const std::shared_ptr<EntityDescription>& entity, const std::shared_ptr<Predicate>& predicate,
    const std::string& keyName) {
    if (!entity) throw platform::NilObjectException();
    const auto& key = entity->attributeDescriptionWithName(keyName);
    if (!key) throw platform::NilObjectException("No attribute " + keyName + " in " + entity->name + ".");
    std::string sql = "SELECT " + key->columnName + ", " + idColumnOf(entity) + " FROM " + entity->tableName;
    if (predicate) sql += " WHERE " + parsedPredicateFormatString(predicate->formatString, entity);
    platform::Database& db = requireDatabase();
    auto statement = db.prepare(sql);
    if (!statement) return nullptr;
    if (!bindPredicateValues(*statement, db, predicate,
                             [this](const Variant& value) { return guessBindTypeForValue(value); })) {
        return nullptr;
    }
    return statement;
}

ObjectLookup StoreCoordinator::lookupForEntity(const std::shared_ptr<EntityDescription>& entity,
                                               const std::shared_ptr<Predicate>& predicate,
                                               const std::string& keyName,
                                               const std::shared_ptr<ObjectContext>& context) {
    ObjectLookup lookup;
    auto statement = preparedStatementForLookup(entity, predicate, keyName);
    if (!statement) throw platform::NilObjectException();
    auto rows = statement->select();
    if (!rows || !context) throw platform::NilObjectException();
    const std::string& keyColumn = entity->attributeDescriptionWithName(keyName)->columnName;
    const std::string& idColumn = idColumnOf(entity);
    for (; !rows->eof(); rows->moveNext()) {
        int64_t objectID = rows->field(idColumn).int64Value();
        std::string key = rows->field(keyColumn).textValue();
        lookup.set(key, context->objectWithObjectID(entity, objectID));
    }
    return lookup;
}

void StoreCoordinator::updateAssociations(const std::shared_ptr<StorageObject>& object,
                                          const std::shared_ptr<RelationshipDescription>& relationship) {
    if (!relationship) throw platform::NilObjectException();
    if (!relationship->isToMany) throw platform::TypeMismatchException();
    auto inverse = relationship->inverseRelationship();
    if (!inverse) throw platform::NilObjectException();
    if (!inverse->isToMany) return;

    auto ids = [&](const ValueMapPtr& map) {
        std::vector<int64_t> out;
        const Variant* value = map ? map->find(relationship->name) : nullptr;
        if (value && value->isArray()) {
            for (const Variant& id : *value->toArray()) out.push_back(id.toInt64());
        }
        return out;
    };
    std::vector<int64_t> newIDs = ids(object->changedValues);
    std::vector<int64_t> oldIDs = ids(object->committedValues);
    std::vector<int64_t> removed, added;
    for (int64_t id : oldIDs) {
        if (std::find(newIDs.begin(), newIDs.end(), id) == newIDs.end()) removed.push_back(id);
    }
    for (int64_t id : newIDs) {
        if (std::find(oldIDs.begin(), oldIDs.end(), id) == oldIDs.end()) added.push_back(id);
    }
    int64_t sourceID = object->objectID();
    for (int64_t id : added) addAssociation(sourceID, id, relationship);
    for (int64_t id : removed) removeAssociation(sourceID, id, relationship);
}

void StoreCoordinator::addAssociation(int64_t sourceID, int64_t destinationID,
                                      const std::shared_ptr<RelationshipDescription>& relationship) {
    if (!relationship) throw platform::NilObjectException();
    auto statement =
        preparedStatementForAddAssociation(sourceID, destinationID, relationship->associationTableName,
                                           relationship->columnName, idColumnOf(relationship->destinationEntity()));
    if (!statement) throw StorageException("statement = Nil", 0);
    statement->execute();
}

void StoreCoordinator::removeAssociation(int64_t sourceID, int64_t destinationID,
                                         const std::shared_ptr<RelationshipDescription>& relationship) {
    if (!relationship) throw platform::NilObjectException();
    auto statement =
        preparedStatementForRemoveAssociation(sourceID, destinationID, relationship->associationTableName,
                                              relationship->columnName, idColumnOf(relationship->destinationEntity()));
    if (!statement) raiseDatabaseError("removeAssociation statement Error: ");
    statement->execute();
    if (database->error()) raiseDatabaseError("removeAssociation execute Error: ");
}

bool StoreCoordinator::createAssociationTableForRelationship(const std::shared_ptr<RelationshipDescription>&) {
    return false;
}

}  // namespace OskeraStorage
