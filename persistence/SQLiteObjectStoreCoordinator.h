#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "persistence/StoreCoordinator.h"

namespace OskeraStorage {

// The SQLite dialect of the store coordinator: column types, bind codes, the stored form of each
// attribute type and the INSERT, UPDATE, DELETE and relationship statements. Create it, set
// `model`, then call addDatabase with a platform::Database whose file is set.
//
// A save writes its rows directly (insertObject, updateObject): it reads an object's changes in place
// and binds each value in its stored form, where StoreCoordinator's insert and update copy the changes
// into column and value lists and bind them through the hooks. The direct writes repeat what those
// hooks do here, so the hooks are final: every coordinator of this dialect, a subclass as well, writes
// the rows the general way would, and the choice needs no check at run time. A dialect that needs other
// row writes derives from StoreCoordinator. SQLiteDialectTest.DirectWritesStoreWhatTheGeneralWritesStore
// pins the direct writes to the general ones by comparing the rows both write.
class SQLiteObjectStoreCoordinator : public StoreCoordinator {
public:
    // Bind codes (the statement layer's platform::BindType values).
    static constexpr int64_t kBindNone = 0;
    static constexpr int64_t kBindInteger = 1;
    static constexpr int64_t kBindDouble = 2;
    static constexpr int64_t kBindText = 3;
    static constexpr int64_t kBindBlob = 4;
    static constexpr int64_t kBindNull = 5;
    static constexpr int64_t kBindBoolean = 100;
    static constexpr int64_t kBindInt64 = 101;

    // The hooks the direct writes repeat (see above).
    int64_t bindTypeForAttributeType(AttributeType type) final;
    void bindTypesAndValuesForPreparedStatement(const StatementPtr& statement, const ColumnList& columns,
                                                const platform::VariantArray& values,
                                                const std::shared_ptr<EntityDescription>& entity) final;
    void bindValueForTypeAtIndex(const StatementPtr& statement, const platform::Variant& value, AttributeType type,
                                 int64_t index) final;
    platform::Variant nativeValueFromValue(const platform::Variant& value, AttributeType type) final;
    int64_t objectIDForLastInsertion() final;

    int64_t guessBindTypeForValue(const platform::Variant& value) override;
    // Also drops the statements kept for the connection (addDatabase detaches the earlier store through it).
    void removeDatabase() override;
    // The direct writes of a save.
    void insertObject(const std::shared_ptr<StorageObject>& object) override;
    void updateObject(const std::shared_ptr<StorageObject>& object) override;
    // AUTOINCREMENT's next ID: one above the larger of the table's sequence and its largest row ID.
    int64_t nextObjectIDForEntity(const std::shared_ptr<EntityDescription>& entity) override;
    // The same rows as the generic writer, each entity's rows through one kept statement with every column.
    void insertImportBatch(const ImportBatch& batch, const std::vector<int64_t>& ids) override;

protected:
    // The hooks the direct writes repeat (see above).
    std::vector<ChangePair> keysAndValuesForChangesInObject(const std::shared_ptr<StorageObject>& object) final;
    StatementPtr preparedStatementForInsert(const std::shared_ptr<EntityDescription>& entity, const ColumnList& columns,
                                            const platform::VariantArray& values) final;
    StatementPtr preparedStatementForUpdate(int64_t objectID, const std::shared_ptr<EntityDescription>& entity,
                                            const ColumnList& columns, const platform::VariantArray& values) final;

    ConnectOrCreateResult connectOrCreateDatabase() override;
    StatementPtr preparedStatementForAddAssociation(int64_t id1, int64_t id2, const std::string& table,
                                                    const std::string& column1, const std::string& column2) override;
    StatementPtr preparedStatementForAssociations(int64_t objectID, const std::string& table,
                                                  const std::string& column1, const std::string& column2) override;
    StatementPtr preparedStatementForDelete(int64_t objectID,
                                            const std::shared_ptr<EntityDescription>& entity) override;
    StatementPtr preparedStatementForRemoveAssociation(int64_t id1, int64_t id2, const std::string& table,
                                                       const std::string& column1,
                                                       const std::string& column2) override;
    StatementPtr preparedStatementForReverseAssociations(int64_t objectID, const std::string& table,
                                                         const std::string& column1,
                                                         const std::string& column2) override;
    std::string primaryKeySQLDefinitionFragment(const std::string& columnName) override;
    bool shouldIgnoreTableName(const std::string& tableName) override;
    std::string typeNameForAttributeType(AttributeType type) override;

private:
    // Prepares the text; null when the database refuses it.
    StatementPtr prepare(const std::string& sql);
    // The same for the row writes of a save, which repeat a handful of texts many times: they are
    // prepared once and reused, every placeholder bound anew. Texts that fail are not kept.
    StatementPtr prepareWrite(const std::string& sql);
    // Binds object IDs at the positions from `first` on with the bind code of ObjectID; false when
    // the database refuses one.
    bool bindIDs(const StatementPtr& statement, int first, std::initializer_list<int64_t> ids);
    // One column of the insert of a save: its name, the type it is bound as and the value, or none for
    // the default of the type.
    struct InsertColumn {
        const std::string* name;
        AttributeType type;
        const platform::Variant* value;
    };
    // Appends the columns of the object's changes (see the insert of a save).
    void changedColumns(const std::shared_ptr<StorageObject>& object, const ValueMap& changes,
                        std::vector<InsertColumn>& columns);
    // The INSERT statement of the entity's table with the columns that nameAt(0 ... count - 1) names,
    // prepared or kept; null when the database refuses it.
    template <class NameAt>
    StatementPtr insertStatement(const std::shared_ptr<EntityDescription>& entity, size_t count, NameAt nameAt);
    // bindValueForTypeAtIndex of this dialect, without the intermediate native value where the stored form
    // can be had directly.
    void bindAttributeValue(const StatementPtr& statement, const platform::Variant& value, AttributeType type,
                            int position);

    std::unordered_map<std::string, StatementPtr> writeStatements_;
    // The columns of the insert under way, kept between inserts so that each does not allocate its own.
    std::vector<InsertColumn> insertColumns_;
    // The INSERTs used last, by table and columns, the latest first: a save inserts its new objects one
    // after another with a few different sets of columns, and comparing the columns is cheaper than
    // writing the text and looking it up.
    struct RecentStatement {
        std::string table;
        ColumnList columns;
        StatementPtr statement;
    };
    std::vector<RecentStatement> recentInserts_;
    // The same for the UPDATEs of a save, which name the changed columns.
    std::vector<RecentStatement> recentUpdates_;
    // The statement of `recent` for the table and the columns that nameAt(0 ... count - 1) names, or one
    // made from the text that makeSql writes and kept there; null when the database refuses it.
    template <class NameAt, class MakeSql>
    StatementPtr recentStatement(std::vector<RecentStatement>& recent, const std::string& table, size_t count,
                                 NameAt nameAt, MakeSql makeSql);
};

}  // namespace OskeraStorage
