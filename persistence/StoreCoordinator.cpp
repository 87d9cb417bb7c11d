/*
 * Attaches a database file to the model under a lock file, checks an existing store's tables
 * against the model or creates them, brings older stores to the current version, and moves values
 * between objects and SQL statements. addDatabase takes the lock, then attachLockedStore connects,
 * probes that the file is writable, validates or creates the tables inside one transaction and
 * makes the indexes. Version 1 in the "a_ivalues" table marks a store whose rows were rewritten
 * through confirmObject. The statement, type-name and bind-type hooks here give neutral answers or
 * raise, so real SQL comes from a dialect.
 */
#include "persistence/StoreCoordinator.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "persistence/PropertyTable.h"
#include "persistence/StorageException.h"
#include "persistence/StoreCoordinatorSupport.h"
#include "platform/Exceptions.h"
#include "platform/JSONItem.h"
#include "platform/Text.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;
using AttributeType = AttributeDescription::AttributeType;

namespace {

// Table of internal key-value pairs; its "a_" prefix makes shouldIgnoreTableName skip it during
// validation.
const char* const kInternalValuesTable = "a_ivalues";
const char* const kVersionKey = "version";
// The "version" of a store whose rows are confirmed (see confirmAllValues).
constexpr int64_t kStoreVersion = 1;

// Linear membership test, used to keep confirmObject's column list free of duplicates.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Errors a database reports for a file that can never hold this store as it is: not a database,
// damaged, locked by another program, or not writable. Attaching such a file raises instead of
// answering false, so the caller learns the database's own reason.
// SQLite's result codes, as Database::errorCode reports them.
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Only these codes make a failed connect raise; any other failure lets attachLockedStore answer
// false.
bool refusesFile(int errorCode) {
    switch (errorCode) {
        case kSqlitePerm:
        case kSqliteBusy:
        case kSqliteLocked:
        case kSqliteReadOnly:
        case kSqliteCorrupt:
        case kSqliteNotADatabase:
            return true;
        default:
            return false;
    }
}

// The prefix of the failure of a schema read.
const char* const kTablesUnreadable = "The tables of the store cannot be read: ";

// Shared message for the null-statement checks of both bind methods.
constexpr std::string_view kNoStatement = "No statement was given to bind.";

// What a statement hook of the general coordinator raises: the statements come from a dialect.
platform::NilObjectException noDialect(const char* hook) {
    // Returned, not thrown, so each hook's throw names itself, e.g. "...no SQL dialect for
    // preparedStatementForDelete."
    return platform::NilObjectException(std::string("The store coordinator has no SQL dialect for ") + hook + ".");
}

}  // namespace

// Raises through platform::require when no database is attached, so callers may dereference the
// result freely.
platform::Database& StoreCoordinator::requireDatabase() const {
    return *platform::require(database_, "The store coordinator has no database.");
}

// The exception carries the database's own message after the prefix and its error code; an empty
// prefix leaves the message as the database gave it.
void StoreCoordinator::raiseDatabaseError(const std::string& prefix) const {
    const platform::Database& db = requireDatabase();
    throw StorageException(prefix + db.errorMessage(), db.errorCode());
}

// ---- attaching a store ----

std::filesystem::path StoreCoordinator::lockFileFor(const std::filesystem::path& store) {
    std::filesystem::path lockFile = store;
    // Appends to the file name itself: "notes.db" gives "notes.db.lock" beside it.
    lockFile += ".lock";
    return lockFile;
}

// Returns true only when the store is attached; on false or on an exception the lock taken here is
// released again, so a refused store never stays locked.
bool StoreCoordinator::addDatabase(const std::shared_ptr<platform::Database>& newDatabase) {
    // Drops any earlier database and its lock first, so one coordinator never holds two locks.
    removeDatabase();
    database_ = newDatabase;
    // A database without a file (empty path) gets no lock at all.
    if (database_ && !database_->databaseFile().empty()) {
        const std::filesystem::path& store = database_->databaseFile();
        try {
            if (!storeLock_.tryAcquire(lockFileFor(store))) {
                throw StoreInUseException("The store " + store.string() + " is in use by another program.");
            }
        } catch (const platform::IOException& e) {
            // No lock file can be made or opened beside the store (a read-only or immutable folder): the system's
            // reason is the only one there is, since SQLite never gets to try.
            throw StorageException("The store cannot be locked: " + e.message(), e.errorNumber());
        }
    }
    // attachLockedStore may throw from many steps; the catch releases the lock before passing the
    // exception on.
    bool attached = false;
    try {
        attached = attachLockedStore();
    } catch (...) {
        storeLock_.release();
        throw;
    }
    if (!attached) storeLock_.release();
    return attached;
}

// Resets everything tied to the attached store; the internal-values table is dropped with it
// because it writes through that database.
void StoreCoordinator::removeDatabase() {
    lastFetch_.reset();
    // Closes the database only while the lock is held, that is, only one attached here from a
    // file.
    if (database_ && storeLock_.isHeld()) database_->close();
    database_.reset();
    internalValues_.reset();
    storeLock_.release();
}

// Needs the store's lock already taken. Returns false for a failed connect without a refusing
// error, or for failed table definition or creation; a mismatched, locked or read-only store
// raises.
bool StoreCoordinator::attachLockedStore() {
    ConnectOrCreateResult result = connectOrCreateDatabase();
    if (result == ConnectOrCreateResult::Failed) {
        // A file that can never serve (see refusesFile) raises with the database's message instead
        // of a bare false.
        if (database_ && database_->error() && refusesFile(database_->errorCode())) raiseDatabaseError("");
        return false;
    }

    platform::require(model, "The store coordinator has no model.");
    // When the model defines its own tables and columns, a failure there stops the attach before
    // the file is touched.
    if (model->automaticallyDefineTablesAndColumns && !model->defineTablesAndColumns()) return false;

    if (result == ConnectOrCreateResult::Connected) {
        // Runs before any table check so a locked or read-only file raises rather than failing
        // half-way through a write.
        probeWritable();
        // A first start that was interrupted leaves a file without entity tables; it is a new store.
        if (onlyInternalTables()) {
            result = ConnectOrCreateResult::Created;
        } else if (!validateDatabaseTables()) {
            // Checked before "a_ivalues" is opened, so nothing is written to a refused file.
            throw StorageException("The store does not match its model: " + validationProblem_);
        }
    }

    if (result == ConnectOrCreateResult::Created) {
        // "a_ivalues", the entity tables and the "version" row go in one transaction: a first start
        // cut short leaves a file without entity tables, which the next start creates anew. The
        // version setter commits the transaction itself; the commit after it is for the case that
        // the setter dropped its write, and then leaves a store that is confirmed once at the next start.
        beginTransaction();
        try {
            // Created inside the transaction so its table and the version row roll back with the
            // entity tables.
            internalValues_ = std::make_shared<PropertyTable>(kInternalValuesTable, database_);
            if (!createDatabaseTables()) {
                // A rollback here leaves the file without entity tables, which the next start
                // treats as new again.
                rollbackTransaction();
                return false;
            }
            internalValues_->setIntegerValue(kVersionKey, kStoreVersion);
            commitTransaction();
        } catch (...) {
            // Rolls back through the database directly, so an error from the rollback does not
            // replace the exception being rethrown.
            database_->rollbackTransaction();
            throw;
        }
        // Indexes come after the commit; makeMissingIndexes ignores failures, so they never undo a
        // created store.
        makeMissingIndexes();
        return true;
    }

    internalValues_ = std::make_shared<PropertyTable>(kInternalValuesTable, database_);
    makeMissingIndexes();
    // A stored version of 1 or more means the rows were already confirmed; a missing row reads as
    // 0 and leads to confirmation.
    if (internalValues_->integerValue(kVersionKey, /*defaultValue=*/0) >= kStoreVersion) return true;
    beginTransaction();
    try {
        // Rewrites every row of every entity; all of it commits or none does.
        confirmAllValues();
        commitTransaction();
    } catch (...) {
        // Rows rewritten before the failure must not stay behind in an open transaction.
        database_->rollbackTransaction();
        throw;
    }
    // Written only after the commit, so a failed confirmation is retried at the next attach.
    internalValues_->setIntegerValue(kVersionKey, kStoreVersion);
    return true;
}

// For each declared index builds e.g. "CREATE INDEX IF NOT EXISTS Note_byTitle ON Note ( <term1>,
// <term2> ) WHERE <condition>", its terms and condition turned into SQL by
// parsedPredicateFormatString; the result of executeSQL is not checked.
void StoreCoordinator::makeMissingIndexes() {
    platform::Database& db = requireDatabase();
    for (const auto& entity : model->allEntityDescriptions()) {
        for (const auto& index : entity->indexes) {
            std::string terms;
            for (const auto& term : index.terms) {
                terms += (terms.empty() ? "" : ", ") + parsedPredicateFormatString(term, entity);
            }
            // Only speed depends on an index, so one that cannot be made (a full disk) leaves the store usable
            // without it; the next attach tries again.
            const std::string condition =
                index.condition.empty() ? "" : " WHERE " + parsedPredicateFormatString(index.condition, entity);
            db.executeSQL("CREATE INDEX IF NOT EXISTS " + entity->tableName + "_" + index.name + " ON " +
                          entity->tableName + " ( " + terms + " )" + condition);
        }
    }
}

// Raises with the database's message when the store cannot be written; returns normally with the
// file unchanged otherwise.
void StoreCoordinator::probeWritable() {
    platform::Database& db = requireDatabase();
    // BEGIN IMMEDIATE takes the write lock (a locked file fails here); the table creation makes a
    // read-only file fail. Both are rolled back, so the file stays as it was.
    if (!db.executeSQL("BEGIN IMMEDIATE")) raiseDatabaseError("");
    if (!db.executeSQL("CREATE TABLE a_writeprobe ( x )")) {
        // Taken before the rollback, so the raised error is the creation's and not whatever the
        // rollback reports.
        std::string message = db.errorMessage();
        int code = db.errorCode();
        db.rollbackTransaction();
        throw StorageException(message, code);
    }
    if (!db.rollbackTransaction()) raiseDatabaseError("");
}

// Includes internal "a_" tables; callers filter them as they need.
std::vector<std::string> StoreCoordinator::readTableNames() {
    platform::Database& db = requireDatabase();
    auto schema = db.tableSchema();
    if (!schema) raiseDatabaseError(kTablesUnreadable);
    std::vector<std::string> names;
    for (; !schema->eof(); schema->moveNext()) names.push_back(schema->field("TableName").textValue());
    // The loop also stops when reading fails, so the error is checked after it rather than
    // trusting an early end.
    if (db.error()) raiseDatabaseError(kTablesUnreadable);
    return names;
}

// True also for a file with no tables at all, so an empty file is created as a new store.
bool StoreCoordinator::onlyInternalTables() {
    for (const std::string& name : readTableNames()) {
        if (!shouldIgnoreTableName(name)) return false;
    }
    return true;
}

void StoreCoordinator::beginTransaction() {
    // A write transaction from its start: the row IDs a save reads ahead stay its own until it commits, and a
    // store that another connection writes to is refused here, before anything is written.
    if (!requireDatabase().executeSQL("BEGIN IMMEDIATE")) raiseDatabaseError("beginTransaction Error: ");
}

void StoreCoordinator::commitTransaction() {
    if (!requireDatabase().commitTransaction()) raiseDatabaseError("commitTransaction Error: ");
}

// The result is ignored, so it can run from failure paths without raising over another error.
void StoreCoordinator::rollbackTransaction() { requireDatabase().rollbackTransaction(); }

// The general coordinator connects to nothing, so attachLockedStore answers false unless a dialect
// overrides this.
StoreCoordinator::ConnectOrCreateResult StoreCoordinator::connectOrCreateDatabase() {
    return ConnectOrCreateResult::Failed;
}

// Stops at the first table that cannot be made; the caller then rolls back the transaction.
bool StoreCoordinator::createDatabaseTables() {
    std::vector<std::shared_ptr<RelationshipDescription>> manyToMany;
    for (const auto& entity : model->allEntityDescriptions()) {
        if (!createTableForEntity(entity)) return false;
        for (const auto& relationship : entity->allRelationshipDescriptions()) {
            auto inverse = relationship->inverseRelationship();
            // Only relationships that are to-many at both ends need an association table; others
            // are stored in a to-one column.
            if (!relationship->isToMany || !inverse || !inverse->isToMany) continue;
            // A relationship and its inverse describe the same pairs, so only whichever of the two
            // is seen first is listed.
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

// Builds e.g. "CREATE TABLE Note ( id <T> PRIMARY KEY AUTOINCREMENT, title <T> NOT NULL, folder
// <T> DEFAULT NULL ) " with <T> from typeNameForAttributeType.
bool StoreCoordinator::createTableForEntity(const std::shared_ptr<EntityDescription>& entity) {
    std::vector<std::string> definitions;
    std::vector<std::string> constraints;
    for (const auto& attribute : entity->attributeDescriptions()) {
        if (attribute == entity->objectIDAttribute) {
            definitions.push_back(primaryKeySQLDefinitionFragment(attribute->columnName));
            // Dialects that cannot declare the key inline add a table constraint, kept apart so it
            // lands after all columns.
            if (requiresPrimaryKeyConstraint()) constraints.push_back("PRIMARY KEY (" + attribute->columnName + ")");
        } else {
            // An attribute with a default value becomes NOT NULL with no DEFAULT clause, so each
            // insert must supply its value.
            definitions.push_back(attribute->columnName + " " + typeNameForAttributeType(attribute->type) + " " +
                                  (attribute->defaultValue.isNil() ? "DEFAULT NULL" : "NOT NULL"));
        }
    }
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        // To-many relationships have no column: their IDs live in the inverse's column or in an
        // association table.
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
    // A statement that cannot be prepared answers false rather than raising; the database's error
    // stays for the caller.
    if (!statement) return false;
    statement->execute();
    return !db.error();
}

// Default key column; the type name comes from the dialect and is empty here.
std::string StoreCoordinator::primaryKeySQLDefinitionFragment(const std::string& columnName) {
    return columnName + " " + typeNameForAttributeType(AttributeType::ObjectID) + " PRIMARY KEY AUTOINCREMENT";
}

// False by default: the inline PRIMARY KEY of primaryKeySQLDefinitionFragment suffices.
bool StoreCoordinator::requiresPrimaryKeyConstraint() { return false; }

// Case-insensitive, so "A_IVALUES" and "a_writeprobe" are both internal.
bool StoreCoordinator::shouldIgnoreTableName(const std::string& tableName) {
    return platform::text::startsWithIgnoringAsciiCase(tableName, "a_");
}

// Empty without a dialect, which leaves column definitions with a name only.
std::string StoreCoordinator::typeNameForAttributeType(AttributeType) { return {}; }

// On false, validationProblem_ holds a readable reason; unreadable schemas raise instead.
bool StoreCoordinator::validateDatabaseTables() {
    validationProblem_.clear();
    if (!database_) return false;
    std::vector<std::string> tableNames = readTableNames();
    // The caller reaches this only after onlyInternalTables found entity tables, so an empty list
    // means a read gone wrong.
    if (tableNames.empty()) {
        validationProblem_ = "the database has no tables.";
        return false;
    }
    std::unordered_map<std::string, std::shared_ptr<EntityDescription>> expected;
    // Keyed by table name, so two entities sharing one table count once.
    for (const auto& entity : model->allEntityDescriptions()) expected[entity->tableName] = entity;

    std::unordered_set<std::string> validated;
    for (const std::string& name : tableNames) {
        if (shouldIgnoreTableName(name)) continue;
        auto entity = expected.find(name);
        if (entity == expected.end()) {
            validationProblem_ = "the table " + name + " belongs to no entity.";
            return false;
        }
        auto fields = database_->fieldSchema(name);
        if (!fields) raiseDatabaseError(kTablesUnreadable);
        // A table that reports no columns cannot be compared, so it fails rather than passing as
        // empty.
        if (fields->eof()) {
            validationProblem_ = "the columns of the table " + name + " cannot be read.";
            return false;
        }
        std::unordered_set<std::string> wanted;
        // The expected columns are the attributes plus each to-one relationship, matching what
        // createTableForEntity writes.
        for (const auto& attribute : entity->second->attributeDescriptions()) wanted.insert(attribute->columnName);
        for (const auto& relationship : entity->second->allRelationshipDescriptions()) {
            if (!relationship->isToMany) wanted.insert(relationship->columnName);
        }
        std::unordered_set<std::string> seen;
        for (; !fields->eof(); fields->moveNext()) {
            std::string column = fields->field("ColumnName").textValue();
            // Any column unknown to the entity refuses the store, even one an older model could
            // have left.
            if (!wanted.count(column)) {
                validationProblem_ = "the column " + column + " of the table " + name + " belongs to no attribute.";
                return false;
            }
            seen.insert(column);
        }
        if (database_->error()) raiseDatabaseError(kTablesUnreadable);
        // Every seen column is wanted, so equal counts mean no wanted column is missing.
        if (seen.size() != wanted.size()) {
            validationProblem_ = "the table " + name + " lacks columns of its entity.";
            return false;
        }
        validated.insert(name);
    }
    // Each validated name is a key of expected, so equal counts mean every model table exists in
    // the file.
    if (validated.size() != expected.size()) {
        validationProblem_ = "tables of the model are missing.";
        return false;
    }
    return true;
}

// Counts internal tables too, so a file holding only "a_ivalues" is not empty.
bool StoreCoordinator::isDatabaseEmpty() { return readTableNames().empty(); }

// ---- confirmation of older stores ----

void StoreCoordinator::confirmAllValues() {
    // A private context for the rewrite; the objects it fetches are never part of any user's
    // context.
    auto context = platform::make<ObjectContext>();
    // Needs the coordinator to be owned by a shared_ptr, or shared_from_this fails.
    context->coordinator = std::static_pointer_cast<StoreCoordinator>(shared_from_this());
    for (const auto& entity : model->allEntityDescriptions()) {
        auto request = platform::make<FetchRequest>();
        request->entity = entity;
        for (const Variant& row : context->executeFetchRequest(request)) confirmObject(row.toObjectOf<StorageObject>());
    }
}

// Writes every column of the object's row: its pending changes first, then each remaining
// attribute and to-one column as read through the object.
void StoreCoordinator::confirmObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ColumnList columns;
    VariantArray values;
    // Columns taken from the changes here are skipped below, so each column is written once.
    for (auto& [column, value] : keysAndValuesForChangesInObject(object)) {
        columns.push_back(column);
        values.push_back(value);
    }
    for (const auto& attribute : entity->attributeDescriptions()) {
        if (contains(columns, attribute->columnName)) continue;
        columns.push_back(attribute->columnName);
        Variant value = object->valueForKey(attribute->name);
        // A missing attribute value is stored as its type's default, e.g. a Nil value in a column
        // whose type default is 0 is written as 0.
        values.push_back(value.isNil() ? AttributeDescription::defaultValueForType(attribute->type) : value);
    }
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        // Only relationships that define a column are written; to-many values stay in their own
        // tables.
        if (!relationship->definesColumn || contains(columns, relationship->columnName)) continue;
        columns.push_back(relationship->columnName);
        auto destination = object->valueForKey(relationship->name).toObjectOf<StorageObject>();
        // No destination is written as kNoObjectID (0), the value a to-one relationship holds for
        // none.
        values.push_back(Variant(destination ? destination->objectID() : StorageObject::kNoObjectID));
    }
    // Raises through noDialect when no dialect supplies the update statement.
    auto statement = preparedStatementForUpdate(object->objectID(), entity, columns, values);
    if (!statement) raiseDatabaseError("comfirmObject statement Error: ");
    statement->execute();
    if (database_->error()) raiseDatabaseError("comfirmObject execute Error: ");
}

// ---- value binding ----

// Without a dialect every value is bound by its own kind.
int64_t StoreCoordinator::bindTypeForAttributeType(AttributeType) { return int64_t(platform::BindType::None); }

// Without a dialect no bind type is guessed; the value's own kind decides.
int64_t StoreCoordinator::guessBindTypeForValue(const Variant&) { return int64_t(platform::BindType::None); }

// Values pass to the statement unchanged without a dialect.
Variant StoreCoordinator::nativeValueFromValue(const Variant& value, AttributeType) { return value; }

// 0 is never a temporary ID (they are negative) and equals kNoObjectID.
int64_t StoreCoordinator::objectIDForLastInsertion() { return 0; }

// Pairs columns[i] with values[i] and binds it at index i; values beyond the last column are
// ignored, too few raise.
void StoreCoordinator::bindTypesAndValuesForPreparedStatement(const StatementPtr& statement, const ColumnList& columns,
                                                              const VariantArray& values,
                                                              const std::shared_ptr<EntityDescription>& entity) {
    platform::require(statement, kNoStatement);
    platform::require(entity, "No entity was given to bind the columns of.");
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& column = columns[i];
        if (i >= values.size()) {
            throw platform::OutOfBoundsException("No value for the column " + column + " at index " +
                                                 std::to_string(i) + ".");
        }
        const Variant& value = values[i];
        if (const auto& attribute = entity->attributeDescriptionWithColumnName(column)) {
            // Attribute columns bind by the attribute's declared type, whatever the value's own
            // kind.
            bindValueForTypeAtIndex(statement, value, attribute->type, int64_t(i));
            continue;
        }
        if (const auto& relationship = entity->relationshipDescriptionWithColumnName(column)) {
            // To-many relationships have no column (see createTableForEntity), so such a column
            // cannot be bound.
            if (relationship->isToMany) {
                throw StorageException("Not implemented when relationship IsToMany is True: " + column);
            }
            // A to-one column holds the destination's ID and binds as an ObjectID.
            bindValueForTypeAtIndex(statement, value, AttributeType::ObjectID, int64_t(i));
            continue;
        }
        // A column that is neither an attribute nor a relationship of the entity raises with its
        // name and index.
        throw StorageException("Key not found when binding types and values for prepared statement: " + column +
                               ", at index " + std::to_string(i));
    }
}

// Sets the bind type, then the value, checking the database after each step; a failure raises as
// "<what>(<code>) <message>".
void StoreCoordinator::bindValueForTypeAtIndex(const StatementPtr& statement, const Variant& value, AttributeType type,
                                               int64_t index) {
    platform::Database& db = requireDatabase();
    platform::require(statement, kNoStatement);
    int position = static_cast<int>(index);
    auto check = [&db](const char* what) {
        if (db.error()) {
            throw StorageException(std::string(what) + std::to_string(db.errorCode()) + ") " + db.errorMessage());
        }
    };
    // Nil binds with the Null type whatever the attribute's type, so a NULL never goes through
    // nativeValueFromValue.
    if (value.isNil()) {
        statement->bindType(position, static_cast<int>(bindTypeForAttributeType(AttributeType::Null)));
        check("bindValueForTypeAtIndex Nil BindType Error: (");
        statement->bind(position, Variant());
        check("bindValueForTypeAtIndex Nil Bind Error: (");
    } else {
        statement->bindType(position, static_cast<int>(bindTypeForAttributeType(type)));
        check("bindValueForTypeAtIndex BindType Error: (");
        // The dialect may convert the value to its stored form first, e.g. a date to text.
        statement->bind(position, nativeValueFromValue(value, type));
        check("bindValueForTypeAtIndex Bind Error: (");
    }
}

// Turns a stored value back into the attribute's kind; Nil stays Nil for every type.
Variant StoreCoordinator::valueFromNativeValue(const Variant& value,
                                               const std::shared_ptr<AttributeDescription>& attribute) {
    switch (platform::require(attribute, "No attribute was given to read a stored value for.")->type) {
        case AttributeType::Text:
            // A text column may hold a number or a blob in a store written elsewhere; the attribute
            // still reads as text.
            if (value.isNil() || value.isText()) return value;
            return Variant(value.toText());
        case AttributeType::Date: {
            if (value.isNil()) return value;
            if (value.isDate()) return value;
            // Stored dates that are not date values are read as SQL date text; text that does not
            // parse gives Nil.
            auto date = platform::Date::fromSQL(value.toText());
            return date ? Variant(*date) : Variant();
        }
        case AttributeType::JSON:
            if (value.isNil()) return value;
            // JSON is stored as text and parsed on every read.
            return Variant(platform::JSONItem::parse(value.toText()));
        default:
            return value;
    }
}

// ---- statement hooks of the dialect ----

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForAddAssociation(int64_t, int64_t,
                                                                                    const std::string&,
                                                                                    const std::string&,
                                                                                    const std::string&) {
    // Every statement hook raises the same way, so using the general coordinator without a dialect
    // fails at its first write or association read.
    throw noDialect("preparedStatementForAddAssociation");
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForAssociations(int64_t, const std::string&,
                                                                                  const std::string&,
                                                                                  const std::string&) {
    throw noDialect("preparedStatementForAssociations");
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForDelete(int64_t,
                                                                            const std::shared_ptr<EntityDescription>&) {
    throw noDialect("preparedStatementForDelete");
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForInsert(const std::shared_ptr<EntityDescription>&,
                                                                            const ColumnList&, const VariantArray&) {
    throw noDialect("preparedStatementForInsert");
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForRemoveAssociation(int64_t, int64_t,
                                                                                       const std::string&,
                                                                                       const std::string&,
                                                                                       const std::string&) {
    throw noDialect("preparedStatementForRemoveAssociation");
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForReverseAssociations(int64_t, const std::string&,
                                                                                         const std::string&,
                                                                                         const std::string&) {
    throw noDialect("preparedStatementForReverseAssociations");
}

StoreCoordinator::StatementPtr StoreCoordinator::preparedStatementForUpdate(int64_t,
                                                                            const std::shared_ptr<EntityDescription>&,
                                                                            const ColumnList&, const VariantArray&) {
    throw noDialect("preparedStatementForUpdate");
}

}  // namespace OskeraStorage
