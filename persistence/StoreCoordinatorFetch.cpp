/*
 * Turns fetch requests into SELECT text, binds the predicate's values and reads the rows back as
 * registered objects, distinct text values, counts, currency sums, object IDs or raw column
 * values; it also reads the IDs of to-many relationships and builds key-to-object lookups.
 * sqlForRequest assembles the text from the entity's table and column names, with
 * parsedPredicateFormatString mapping property names to columns. preparedStatementForRequest and
 * boundStatement then prepare it and bind each value with the type chosen by the
 * guessBindTypeForValue hook. executeRequest keeps the statement of its last completed object
 * fetch in lastFetch_ and reuses it for the next fetch with identical text. A failed prepare,
 * select or row step raises StorageException through raiseDatabaseError, while a missing request,
 * entity or unknown property name raises NilObjectException.
 */
#include "persistence/StoreCoordinator.h"

#include "persistence/StorageException.h"
#include "persistence/StoreCoordinatorSupport.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;

namespace {

// Messages for a missing request or a request without an entity, shared by every fetch entry point
// below.
constexpr std::string_view kNoRequest = "No fetch request was given.";
constexpr std::string_view kNoRequestEntity = "The fetch request has no entity.";

}  // namespace

// ---- fetch execution ----

std::string StoreCoordinator::countColumnName() { return "COUNT(*)"; }

// Works token by token. Only identifier tokens are looked up, attributes before relationships, so
// an attribute wins a name clash. Operators, placeholders, literals and unknown identifiers pass
// through as written. Example: with an attribute amount stored in column ZAMOUNT, the token amount
// becomes ZAMOUNT and a following ? stays a placeholder.
std::string StoreCoordinator::parsedPredicateFormatString(const std::string& format,
                                                          const std::shared_ptr<EntityDescription>& entity) {
    platform::require(entity, "No entity was given to name the columns of a predicate.");
    std::string sql;
    // Reserves a little over the format's size because column names can be longer than the
    // property names they replace.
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

// Clause order: SELECT, then the given columns or one DISTINCT column, FROM, WHERE, ORDER BY,
// LIMIT. Example: table T, a predicate, sort keys a ascending and b descending, and limit 50 give
// "SELECT * FROM T WHERE … ORDER BY colA ASC, colB DESC LIMIT 50". Predicate values are never
// written into the text; its placeholders stay for binding.
std::string StoreCoordinator::sqlForRequest(const std::shared_ptr<FetchRequest>& request, const std::string& columns) {
    const auto& entity = platform::require(platform::require(request, kNoRequest)->entity, kNoRequestEntity);
    std::string sql = "SELECT ";
    // A distinct column replaces the caller's columns entirely; the columns argument is then
    // unused.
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
            platform::require(descriptor, "The fetch request holds an empty sort descriptor.");
            const auto& attribute = entity->attributeDescriptionWithName(descriptor->name);
            if (!attribute) {
                throw platform::NilObjectException("The sort key " + descriptor->name + " is no attribute of " +
                                                   entity->name + ".");
            }
            // Only the first sort key goes without a comma in front.
            sql += (i ? ", " : "") + attribute->columnName + (descriptor->ascending ? " ASC" : " DESC");
        }
    }
    // A fetchLimit of 0 or less adds no LIMIT, so every matching row is read.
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
    // The statement's placeholders must match the values one for one. Example: "a == ? AND b == ?"
    // with one value raises "has 1 values for 2 placeholders" instead of running with a parameter
    // left unbound.
    if (statement.parameterCount() != int(predicate->values.size())) {
        throw StorageException("The predicate \"" + predicate->formatString + "\" has " +
                               std::to_string(predicate->values.size()) + " values for " +
                               std::to_string(statement.parameterCount()) + " placeholders.");
    }
    for (size_t i = 0; i < predicate->values.size(); ++i) {
        Variant value = predicate->values[i];
        // A StorageObject is bound as its object ID; any other object value is bound unchanged.
        if (value.isObject()) {
            if (auto object = value.toObjectOf<StorageObject>()) value = Variant(object->objectID());
        }
        int position = static_cast<int>(i);
        // The bind type comes from the virtual guess hook before the value itself is bound. The
        // error state is checked after each step, so the first refused binding stops the loop.
        statement.bindType(position, static_cast<int>(guess(value)));
        if (db.error()) return false;
        statement.bind(position, value);
        if (db.error()) return false;
    }
    return true;
}

}  // namespace

// Null when the preparation or a binding fails; each caller turns a null statement into
// raiseDatabaseError.
StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForRequest(
    const std::shared_ptr<FetchRequest>& request, const std::string& columns) {
    std::string sql = sqlForRequest(request, columns);
    return boundStatement(requireDatabase().prepare(sql), request);
}

StoreCoordinator::StatementPtr StoreCoordinator::boundStatement(StatementPtr statement,
                                                                const std::shared_ptr<FetchRequest>& request) {
    // A failed prepare arrives here as null and is passed on as null.
    if (!statement) return nullptr;
    if (!bindPredicateValues(*statement, requireDatabase(), request->predicate,
                             [this](const Variant& value) { return guessBindTypeForValue(value); })) {
        return nullptr;
    }
    return statement;
}

VariantArray StoreCoordinator::executeRequest(const std::shared_ptr<FetchRequest>& request,
                                              const std::shared_ptr<ObjectContext>& context) {
    // A fetch with the text of the last one (a screen reading its rows block by block) runs that statement
    // again. It is taken out while it runs, so that a fetch started meanwhile prepares its own.
    std::string sql = sqlForRequest(request, "*");
    StatementPtr statement;
    if (lastFetch_ && lastFetch_->sql() == sql) {
        // The reused statement is bound again with this request's values, so the same text with
        // different values still reads the right rows.
        statement = boundStatement(std::move(lastFetch_), request);
    } else {
        statement = boundStatement(requireDatabase().prepare(sql), request);
    }
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    // A statement that could not be prepared or bound, or a select that failed, raises
    // StorageException carrying the connection's message.
    if (!rows || database_->error()) raiseDatabaseError("executeRequest Error: ");

    const auto& entity = request->entity;
    VariantArray result;
    // A distinct request returns one text value per distinct row and registers no objects, so it
    // needs no context. The attribute cannot be null here because sqlForRequest already threw for
    // an unknown distinct column.
    if (!request->distinctColumnName.empty()) {
        const auto& attribute = entity->attributeDescriptionWithName(request->distinctColumnName);
        for (; !rows->eof(); rows->moveNext()) result.emplace_back(rows->field(attribute->columnName).textValue());
        if (database_->error()) raiseDatabaseError("executeRequest Error: ");
        return result;
    }
    // The context is required only on the object path, after the distinct branch has returned.
    platform::require(context, "No object context was given to register the fetched objects in.");

    // Which column feeds which key is worked out once per query, not once per row.
    struct ColumnTarget {
        int position;
        std::shared_ptr<AttributeDescription> attribute;
        std::string key;
    };
    std::vector<ColumnTarget> targets;
    // 0 means the ID column was not found, since result columns are numbered from 1.
    int idPosition = 0;
    const std::string& idColumn = idColumnOf(entity);
    for (int position = 1; position <= rows->columnCount(); ++position) {
        std::string name = rows->columnName(position);
        if (name == idColumn) idPosition = position;
        // Attribute columns are converted by valueFromNativeValue; to-one relationship columns are
        // kept as stored under the relationship's name. Any other column is skipped.
        if (const auto& attribute = entity->attributeDescriptionWithColumnName(name)) {
            targets.push_back({position, attribute, attribute->name});
        } else if (const auto& relationship = entity->relationshipDescriptionWithColumnName(name)) {
            targets.push_back({position, nullptr, relationship->name});
        }
    }
    if (idPosition == 0) {
        throw platform::NilObjectException("The rows of " + entity->tableName + " carry no ID column.");
    }
    // To-many relationships have no column in the row. Each one gets a FetchFault in place of its
    // IDs, which fetchRelationship reads separately.
    std::vector<std::string> toManyKeys;
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        if (relationship->isToMany) toManyKeys.push_back(relationship->name);
    }

    for (; !rows->eof(); rows->moveNext()) {
        int64_t objectID = rows->valueAt(idPosition).toInt64();
        // The context supplies the object registered for this entity and ID, so two fetches of one
        // row give the same object.
        auto object = context->objectWithObjectID(entity, objectID);
        // Each fetch builds a fresh committed map instead of merging, so no value from an earlier
        // read survives.
        auto committed = std::make_shared<ValueMap>();
        committed->reserve(targets.size() + toManyKeys.size());
        for (const auto& target : targets) {
            Variant stored = rows->valueAt(target.position).toVariant();
            committed->append(target.key, target.attribute ? valueFromNativeValue(stored, target.attribute) : stored);
        }
        for (const auto& key : toManyKeys) committed->append(key, Variant(platform::make<FetchFault>()));
        object->willChange(StorageObject::kNoMap);
        object->committedValues = std::move(committed);
        result.emplace_back(object);
    }
    // An error met while stepping raises before the statement is kept, so only a fetch that ran to
    // its end is cached.
    if (database_->error()) raiseDatabaseError("executeRequest Error: ");
    // The record set is released before the statement is stored for the next fetch with the same
    // text.
    rows.reset();
    lastFetch_ = std::move(statement);
    return result;
}

// Selects the hook's count expression and reads the field back by that same text. No row reads as
// 0. A fetchLimit does not cap the count, because LIMIT applies to the single aggregate row.
int64_t StoreCoordinator::countForFetchRequest(const std::shared_ptr<FetchRequest>& request) {
    std::string column = countColumnName();
    auto statement = preparedStatementForRequest(request, column);
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database_->error()) raiseDatabaseError("countForFetchRequest Error: ");
    if (rows->eof()) return 0;
    return rows->field(column).int64Value();
}

// An unknown attribute raises StorageException here, where the other readers raise
// NilObjectException.
Variant StoreCoordinator::sumForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                             const std::string& attributeName) {
    platform::require(platform::require(request, kNoRequest)->entity, kNoRequestEntity);
    const auto& attribute = request->entity->attributeDescriptionWithName(attributeName);
    if (!attribute) {
        throw StorageException("Cannot calculate sum for column " + attributeName +
                               " because the attribute description cannot be found.");
    }
    // The field is read back by this exact text, so the SELECT and the lookup on the last line
    // must use the same spelling, spaces included.
    std::string expression = "SUM( " + attribute->columnName + " )";
    auto statement = preparedStatementForRequest(request, expression);
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database_->error()) raiseDatabaseError("sumForFetchRequest Error: ");
    // SUM over no rows is NULL, which reads as a zero amount.
    if (rows->eof()) return Variant(platform::Currency());
    return Variant(rows->field(expression).currencyValue());
}

// The single selected column is the ID column, read by position 1. The request's predicate, order
// and limit apply as in an object fetch.
std::vector<int64_t> StoreCoordinator::objectIDsForFetchRequest(const std::shared_ptr<FetchRequest>& request) {
    const auto& entity = platform::require(platform::require(request, kNoRequest)->entity, kNoRequestEntity);
    auto statement = preparedStatementForRequest(request, idColumnOf(entity));
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database_->error()) raiseDatabaseError("objectIDsForFetchRequest Error: ");
    std::vector<int64_t> ids;
    for (; !rows->eof(); rows->moveNext()) ids.push_back(rows->valueAt(1).toInt64());
    if (database_->error()) raiseDatabaseError("objectIDsForFetchRequest Error: ");
    return ids;
}

// Columns are joined in the order of the names, so value i of row r sits at index r × width + i.
// Example: names a and b over three rows give six values: a1, b1, a2, b2, a3, b3. A repeated name
// selects its column twice.
VariantArray StoreCoordinator::storedValuesForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                          const std::vector<std::string>& attributeNames) {
    const auto& entity = platform::require(platform::require(request, kNoRequest)->entity, kNoRequestEntity);
    std::string columns;
    for (const auto& name : attributeNames) {
        const auto& attribute = entity->attributeDescriptionWithName(name);
        if (!attribute) {
            throw platform::NilObjectException("The attribute " + name + " to read is no attribute of " +
                                               entity->name + ".");
        }
        columns += (columns.empty() ? "" : ", ") + attribute->columnName;
    }
    if (columns.empty()) throw platform::NilObjectException("No attribute was named to read.");
    auto statement = preparedStatementForRequest(request, columns);
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows || database_->error()) raiseDatabaseError("storedValuesForFetchRequest Error: ");
    VariantArray values;
    const int width = int(attributeNames.size());
    for (; !rows->eof(); rows->moveNext()) {
        for (int position = 1; position <= width; ++position) values.push_back(rows->valueAt(position).toVariant());
    }
    if (database_->error()) raiseDatabaseError("storedValuesForFetchRequest Error: ");
    return values;
}

// ---- relationships and lookups ----

void StoreCoordinator::fetchRelationship(const std::shared_ptr<RelationshipDescription>& relationship,
                                         const std::shared_ptr<StorageObject>& object) {
    // A to-one relationship returns at once, since its ID is already read with the row.
    if (!platform::require(relationship, "No relationship was given to fetch.")->isToMany) return;
    platform::require(object, "No stored object was given to fetch a relationship of.");
    auto inverse = relationship->inverseRelationship();
    auto destination = relationship->destinationEntity();
    if (!inverse || !destination) {
        throw platform::NilObjectException("The relationship " + relationship->name +
                                           " has no inverse or destination.");
    }
    const std::string& idColumn = idColumnOf(destination);

    StatementPtr statement;
    // Two storage shapes are handled. With a to-one inverse, the destination table's inverse
    // column holds the source's ID, so the destination IDs are read there. With both sides
    // to-many, the IDs come from the association table.
    if (!inverse->isToMany) {
        statement = preparedStatementForReverseAssociations(object->objectID(), destination->tableName,
                                                            inverse->columnName, idColumn);
    } else {
        statement = preparedStatementForAssociations(object->objectID(), relationship->associationTableName,
                                                     relationship->columnName, idColumn);
    }
    std::shared_ptr<platform::RecordSet> rows = statement ? statement->select() : nullptr;
    if (!rows) {
        throw platform::NilObjectException("The IDs of the relationship " + relationship->name + " cannot be read.");
    }
    VariantArray ids;
    // Both statements are read through the destination's ID column name.
    for (; !rows->eof(); rows->moveNext()) ids.emplace_back(rows->field(idColumn).int64Value());
    platform::require(object->committedValues, "The stored object has no committed values to hold a relationship.");
    // The ID array is set under the relationship's name, in place of any FetchFault that
    // executeRequest left there.
    object->willChange(StorageObject::kCommittedMap);
    object->committedValues->set(relationship->name, Variant::array(std::move(ids)));
}

// Selects the key column and the ID column of the entity's table. An unknown key name raises
// NilObjectException; a failed prepare or binding returns null.
StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForLookup(
    const std::shared_ptr<EntityDescription>& entity, const std::shared_ptr<Predicate>& predicate,
    const std::string& keyName) {
    platform::require(entity, "No entity was given to look objects up in.");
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
    if (!statement) throw platform::NilObjectException("The lookup by " + keyName + " cannot be prepared.");
    auto rows = statement->select();
    if (!rows) throw platform::NilObjectException("The lookup by " + keyName + " cannot be run.");
    platform::require(context, "No object context was given to register the looked-up objects in.");
    // The key attribute cannot be null here because preparedStatementForLookup already threw for
    // an unknown key name, and it also checked the entity.
    const std::string& keyColumn = entity->attributeDescriptionWithName(keyName)->columnName;
    const std::string& idColumn = idColumnOf(entity);
    for (; !rows->eof(); rows->moveNext()) {
        int64_t objectID = rows->field(idColumn).int64Value();
        // Keys are read as text whatever the attribute's type, so callers must look objects up by
        // the text form of the key.
        std::string key = rows->field(keyColumn).textValue();
        lookup.set(key, context->objectWithObjectID(entity, objectID));
    }
    return lookup;
}

}  // namespace OskeraStorage
