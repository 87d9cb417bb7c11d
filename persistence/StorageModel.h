#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"
#include "platform/Variant.h"
#include "persistence/ValueMap.h"

namespace OskeraStorage {

class StorageObject;
class EntityDescription;

// One typed attribute of an entity. Created only by EntityDescription::createAttributeDescription.
class AttributeDescription : public platform::Object {
public:
    // The stored value types. The numbers are what model declarations pass; values outside 0 to 13
    // may still be handed in and are answered as "unknown type" everywhere.
    enum class AttributeType : int64_t {
        Text = 0,
        IntegerKind1 = 1,
        IntegerKind2 = 2,
        IntegerKind3 = 3,
        Integer64 = 4,
        RealKind1 = 5,
        RealKind2 = 6,
        Boolean = 7,
        Null = 8,
        Blob = 9,
        ObjectID = 10,
        Date = 11,
        JSON = 12,
        Currency = 13,
    };

    std::string name;
    AttributeType type = AttributeType::Text;
    std::string columnName;
    platform::Variant defaultValue;

    // The integer 0 for Boolean and Currency, Nil for every other type.
    static platform::Variant defaultValueForType(AttributeType type);
    // Whether the value is of the kind the type stores. Boolean and Currency ask for the value's own
    // kind, so the integer 0 of defaultValueForType is refused for them.
    static bool verifyValue(const platform::Variant& value, AttributeType type);
};

// One side of a relationship pair. Created only by createRelationship, which makes both sides.
class RelationshipDescription : public platform::Object {
public:
    enum class DeleteRule : int64_t {
        NoAction = 0,
        Nullify = 1,
        Cascade = 2,
    };

    std::string name;
    bool isToMany = false;
    DeleteRule deleteRule = DeleteRule::NoAction;
    // For a side that carries a foreign key: the column of its own entity's table holding the
    // destination's object ID. Empty on a to-many side.
    std::string columnName;
    bool definesColumn = false;
    // Many-to-many relationships only; the model never sets it.
    std::string associationTableName;

    // Destination and inverse are held weakly, so the model has no reference cycle; both read
    // null once their target is gone.
    std::shared_ptr<EntityDescription> destinationEntity() const { return mDestinationEntity.lock(); }
    void setDestinationEntity(const std::shared_ptr<EntityDescription>& entity) { mDestinationEntity = entity; }
    std::shared_ptr<RelationshipDescription> inverseRelationship() const { return mInverseRelationship.lock(); }
    void setInverseRelationship(const std::shared_ptr<RelationshipDescription>& inverse) {
        mInverseRelationship = inverse;
    }

    // Makes a relationship (the first four arguments) and its inverse (the last four), links them,
    // adds the relationship to the inverse destination and the inverse to the destination, and
    // returns both, the relationship first.
    static std::vector<std::shared_ptr<RelationshipDescription>> createRelationship(
        const std::string& name, bool isToMany, const std::shared_ptr<EntityDescription>& destination,
        DeleteRule rule, const std::string& inverseName, bool inverseIsToMany,
        const std::shared_ptr<EntityDescription>& inverseDestination, DeleteRule inverseRule);

    // True when the value holds a stored object whose entity has the given name.
    static bool verifyValue(const platform::Variant& value, const std::string& entityName);
    // True when every element passes verifyValue; an empty list passes.
    static bool verifyValues(const platform::VariantArray& values, const std::string& entityName);

private:
    std::weak_ptr<EntityDescription> mDestinationEntity;
    std::weak_ptr<RelationshipDescription> mInverseRelationship;
};

// An entity: a kind of stored object, with its attributes and relationships.
class EntityDescription : public platform::Object {
public:
    using AttributeList = std::vector<std::shared_ptr<AttributeDescription>>;
    using RelationshipList = std::vector<std::shared_ptr<RelationshipDescription>>;

    std::string name;
    std::string tableName;
    std::shared_ptr<AttributeDescription> objectIDAttribute;

    // Appends the relationship and enters it in both lookups under its current name and column.
    virtual void addRelationship(const std::shared_ptr<RelationshipDescription>& relationship);
    virtual const RelationshipList& allRelationshipDescriptions() const { return relationshipDescriptions_; }
    virtual const AttributeList& attributeDescriptions() const { return attributeDescriptions_; }
    // Lookups answer a reference to the entry, or to a null pointer when the name is absent: stored
    // objects look their keys up on every value access.
    virtual const std::shared_ptr<AttributeDescription>& attributeDescriptionWithColumnName(
        const std::string& columnName) const;
    virtual const std::shared_ptr<AttributeDescription>& attributeDescriptionWithName(const std::string& name) const;
    // Creates, appends and enters the attribute; an empty column name is derived later.
    virtual std::shared_ptr<AttributeDescription> createAttributeDescription(
        const std::string& name, AttributeDescription::AttributeType type, const std::string& columnName);
    virtual void rebuildAttributeLookups();
    // Relationships enter the column lookup only when they define a column.
    virtual void rebuildRelationshipLookups();
    virtual const std::shared_ptr<RelationshipDescription>& relationshipDescriptionWithColumnName(
        const std::string& columnName) const;
    virtual const std::shared_ptr<RelationshipDescription>& relationshipDescriptionWithName(
        const std::string& name) const;

private:
    template <class T>
    using Lookup = std::unordered_map<std::string, std::shared_ptr<T>>;

    AttributeList attributeDescriptions_;
    Lookup<AttributeDescription> attributeNameLookup_;
    Lookup<AttributeDescription> attributeColumnLookup_;
    RelationshipList relationshipDescriptions_;
    Lookup<RelationshipDescription> relationshipNameLookup_;
    Lookup<RelationshipDescription> relationshipColumnLookup_;
};

// The storage model: the entities that are stored and the allocators of their objects.
class StorageModel : public platform::Object {
public:
    using AllocatorDelegate = std::function<std::shared_ptr<StorageObject>()>;
    using EntityList = std::vector<std::shared_ptr<EntityDescription>>;

    // When true the store coordinator derives table and column names while attaching a database.
    bool automaticallyDefineTablesAndColumns = true;

    virtual void addEntity(const std::shared_ptr<EntityDescription>& entity);
    virtual const EntityList& allEntityDescriptions() const { return entityDescriptions_; }
    // A new object of the entity's registered class (a plain StorageObject without an allocator),
    // with its entity, an empty changed-values map and the given committed values (null for new).
    virtual std::shared_ptr<StorageObject> allocateObjectForEntityName(
        const std::string& entityName, ValueMapPtr committedValues);
    // Derives every empty table name, object-ID attribute and column name; false when a name is
    // empty. A to-many pair without columns raises TypeMismatchException.
    virtual bool defineTablesAndColumns();
    virtual const std::shared_ptr<EntityDescription>& entityDescriptionWithName(const std::string& name) const;
    virtual void setAllocatorForEntityName(AllocatorDelegate allocator, const std::string& entityName);

private:
    void rebuildEntityLookup();

    EntityList entityDescriptions_;
    std::unordered_map<std::string, std::shared_ptr<EntityDescription>> entityNameLookup_;
    std::unordered_map<std::string, AllocatorDelegate> entityAllocators_;
};

}  // namespace OskeraStorage
