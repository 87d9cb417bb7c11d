#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "persistence/FetchRequest.h"
#include "persistence/ImportBatch.h"
#include "persistence/ObjectContext.h"
#include "persistence/Predicate.h"
#include "persistence/StorageModel.h"
#include "persistence/StorageObject.h"
#include "platform/Files.h"
#include "platform/Object.h"
#include "platform/Sqlite.h"
#include "platform/Variant.h"

namespace OskeraStorage {

class PropertyTable;

// Connects the object graph of one storage model to the tables of one SQLite database: creates or
// validates the tables, writes objects as rows and turns fetch requests into SELECT statements
// whose values are always bound. What depends on the SQL dialect comes from protected hooks, most
// of them empty here; SQLiteObjectStoreCoordinator is the dialect the application uses.
class StoreCoordinator : public platform::Object {
public:
    using AttributeType = AttributeDescription::AttributeType;
    using StatementPtr = std::shared_ptr<platform::PreparedStatement>;
    using ColumnList = std::vector<std::string>;
    // A column name and the value to write into it.
    using ChangePair = std::pair<std::string, platform::Variant>;

    enum class ConnectOrCreateResult : int64_t {
        Failed = 0,
        Connected = 1,
        Created = 2,
    };

    std::shared_ptr<StorageModel> model;

    // The connection given to addDatabase.
    const std::shared_ptr<platform::Database>& attachedDatabase() const { return database_; }

    virtual void addAssociation(int64_t sourceID, int64_t destinationID,
                                const std::shared_ptr<RelationshipDescription>& relationship);
    // Attaches the connection (its file set, not yet open): opens or creates the file, derives the
    // model's names, creates the tables of a new store in one transaction with its "version", or
    // validates an existing store and confirms an older one's rows once, and makes the indexes the model
    // declares that the store lacks (CREATE INDEX IF NOT EXISTS: a store keeps its tables as they were, so
    // every version of the program reads it; an index that cannot be made is left out). False when the file cannot
    // be opened (attachedDatabase()->errorMessage() then says SQLite's reason) or the model cannot be
    // named; StorageException with the database's message for a file that is not a store, that is
    // locked or read-only, whose tables cannot be read or do not match the model, and with the system's
    // reason (and errno as its number) when the lock file cannot be made or opened. A store stays attached
    // until removeDatabase, the next addDatabase or the coordinator's end; a store attached elsewhere
    // raises StoreInUseException (see lockFileFor).
    virtual bool addDatabase(const std::shared_ptr<platform::Database>& database);
    // Detaches the store: closes its connection and releases its lock, so that another coordinator can
    // attach it. Nothing happens without a store.
    virtual void removeDatabase();
    // The lock file beside a store ("Accounts.sqlite.lock"). While a coordinator has the store attached it
    // holds an exclusive lock on this file, and every other attach of the store, in this program or another,
    // raises StoreInUseException before it opens or writes anything. The lock ends with the process that
    // holds it, so a program that was killed never blocks the next start.
    static std::filesystem::path lockFileFor(const std::filesystem::path& store);
    // Begin and commit raise StorageException when the database refuses them, so that a save never
    // takes a failed BEGIN or COMMIT for success.
    virtual void beginTransaction();
    virtual int64_t bindTypeForAttributeType(AttributeType type);
    virtual void bindTypesAndValuesForPreparedStatement(const StatementPtr& statement, const ColumnList& columns,
                                                        const platform::VariantArray& values,
                                                        const std::shared_ptr<EntityDescription>& entity);
    virtual void bindValueForTypeAtIndex(const StatementPtr& statement, const platform::Variant& value,
                                         AttributeType type, int64_t index);
    virtual void commitTransaction();
    virtual int64_t countForFetchRequest(const std::shared_ptr<FetchRequest>& request);
    virtual void deleteObject(const std::shared_ptr<StorageObject>& object);
    // The registered objects of the matching rows with fresh committed values, or for a distinct
    // request the distinct values as text.
    virtual platform::VariantArray executeRequest(const std::shared_ptr<FetchRequest>& request,
                                                  const std::shared_ptr<ObjectContext>& context);
    // Reads the destination IDs of a to-many relationship into the object's committed values.
    virtual void fetchRelationship(const std::shared_ptr<RelationshipDescription>& relationship,
                                   const std::shared_ptr<StorageObject>& object);
    virtual int64_t guessBindTypeForValue(const platform::Variant& value);
    // Writes a new object as one row. An object whose ID is no longer temporary (the save gave it its row ID
    // ahead, see nextObjectIDForEntity) is written with that ID; otherwise the row takes the ID the insert gives
    // it, which the object then records.
    virtual void insertObject(const std::shared_ptr<StorageObject>& object);
    // The row ID that the next new row of the entity's table gets, read inside the save's write transaction so
    // that the save can give its new rows their IDs before it writes any of them (the rows counted up from it in
    // the order they are written get the IDs their inserts would give them). 0 when the dialect cannot tell: the
    // rows then take the IDs their inserts give them. Raises StorageException when the store cannot be read.
    virtual int64_t nextObjectIDForEntity(const std::shared_ptr<EntityDescription>& entity);
    // Writes the rows of an import batch, row i with the row ID ids[i], each row one INSERT holding its links
    // (ImportBatch's rules). Raises StorageException with the database's message when a row is refused.
    virtual void insertImportBatch(const ImportBatch& batch, const std::vector<int64_t>& ids);
    virtual bool isDatabaseEmpty();
    virtual ObjectLookup lookupForEntity(const std::shared_ptr<EntityDescription>& entity,
                                         const std::shared_ptr<Predicate>& predicate, const std::string& keyName,
                                         const std::shared_ptr<ObjectContext>& context);
    virtual platform::Variant nativeValueFromValue(const platform::Variant& value, AttributeType type);
    virtual int64_t objectIDForLastInsertion();
    // The format with every whole identifier that names an attribute or relationship of the entity
    // replaced by its column name.
    virtual std::string parsedPredicateFormatString(const std::string& format,
                                                    const std::shared_ptr<EntityDescription>& entity);
    virtual void removeAssociation(int64_t sourceID, int64_t destinationID,
                                   const std::shared_ptr<RelationshipDescription>& relationship);
    virtual void rollbackTransaction();
    // The sum of a currency attribute over the matching rows, as a currency value (0 for no rows).
    virtual platform::Variant sumForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                 const std::string& attributeName);
    // The object IDs of the matching rows in the request's order, without reading their values.
    virtual std::vector<int64_t> objectIDsForFetchRequest(const std::shared_ptr<FetchRequest>& request);
    // The named attributes' columns of every matching row (not made distinct), in the request's order, one
    // value per name and row, row after row, as stored: TEXT a Text, INTEGER an Int64, REAL a Double, NULL Nil
    // (see platform::SqlValue::toVariant). NilObjectException for a name that is no attribute of the entity.
    virtual platform::VariantArray storedValuesForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                               const std::vector<std::string>& attributeNames);
    virtual void updateAssociations(const std::shared_ptr<StorageObject>& object,
                                    const std::shared_ptr<RelationshipDescription>& relationship);
    virtual void updateObject(const std::shared_ptr<StorageObject>& object);
    // The attribute's value for a column value read from a row.
    virtual platform::Variant valueFromNativeValue(const platform::Variant& value,
                                                   const std::shared_ptr<AttributeDescription>& attribute);

protected:
    virtual ConnectOrCreateResult connectOrCreateDatabase();
    virtual std::string countColumnName();
    virtual bool createAssociationTableForRelationship(const std::shared_ptr<RelationshipDescription>& relationship);
    virtual bool createDatabaseTables();
    virtual bool createTableForEntity(const std::shared_ptr<EntityDescription>& entity);
    virtual std::vector<ChangePair> keysAndValuesForChangesInObject(const std::shared_ptr<StorageObject>& object);
    virtual StatementPtr preparedStatementForAddAssociation(int64_t id1, int64_t id2, const std::string& table,
                                                            const std::string& column1, const std::string& column2);
    virtual StatementPtr preparedStatementForAssociations(int64_t objectID, const std::string& table,
                                                          const std::string& column1, const std::string& column2);
    virtual StatementPtr preparedStatementForDelete(int64_t objectID, const std::shared_ptr<EntityDescription>& entity);
    virtual StatementPtr preparedStatementForInsert(const std::shared_ptr<EntityDescription>& entity,
                                                    const ColumnList& columns, const platform::VariantArray& values);
    virtual StatementPtr preparedStatementForLookup(const std::shared_ptr<EntityDescription>& entity,
                                                    const std::shared_ptr<Predicate>& predicate,
                                                    const std::string& keyName);
    virtual StatementPtr preparedStatementForRemoveAssociation(int64_t id1, int64_t id2, const std::string& table,
                                                               const std::string& column1,
                                                               const std::string& column2);
    virtual StatementPtr preparedStatementForRequest(const std::shared_ptr<FetchRequest>& request,
                                                     const std::string& columns);
    virtual StatementPtr preparedStatementForReverseAssociations(int64_t objectID, const std::string& table,
                                                                 const std::string& column1,
                                                                 const std::string& column2);
    virtual StatementPtr preparedStatementForUpdate(int64_t objectID, const std::shared_ptr<EntityDescription>& entity,
                                                    const ColumnList& columns, const platform::VariantArray& values);
    virtual std::string primaryKeySQLDefinitionFragment(const std::string& columnName);
    virtual bool requiresPrimaryKeyConstraint();
    virtual bool shouldIgnoreTableName(const std::string& tableName);
    virtual std::string typeNameForAttributeType(AttributeType type);
    virtual bool validateDatabaseTables();

    // The database connection, or NilObjectException.
    platform::Database& requireDatabase() const;
    // Raises StorageException with the prefix, the connection's error message and its code.
    [[noreturn]] void raiseDatabaseError(const std::string& prefix) const;
    // The SQL text of a fetch request: everything up to the statement's preparation.
    std::string sqlForRequest(const std::shared_ptr<FetchRequest>& request, const std::string& columns);

    std::shared_ptr<platform::Database> database_;

private:
    // Binds the request's predicate values to the statement; none when there is no statement or a binding failed.
    StatementPtr boundStatement(StatementPtr statement, const std::shared_ptr<FetchRequest>& request);
    void confirmAllValues();
    void confirmObject(const std::shared_ptr<StorageObject>& object);
    // addDatabase once the store's lock is held.
    bool attachLockedStore();
    // Makes each index of the model's entities that the store does not have yet.
    void makeMissingIndexes();
    // The names of the store's tables. A read that fails (a busy or damaged store) raises StorageException,
    // so that it is never taken for a store without tables.
    std::vector<std::string> readTableNames();

    // Opens a write transaction and rolls it back, so that a locked or read-only file is refused
    // before anything is written to it.
    void probeWritable();
    bool onlyInternalTables();

    std::shared_ptr<PropertyTable> internalValues_;
    platform::files::ExclusiveFileLock storeLock_;
    // Why validateDatabaseTables refused the store, for addDatabase's message.
    std::string validationProblem_;
    // The statement of the last object fetch that ran to its end, for the next fetch with the same text; dropped
    // with the database.
    StatementPtr lastFetch_;
};

}  // namespace OskeraStorage
