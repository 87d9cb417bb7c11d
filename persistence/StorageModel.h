#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "persistence/ValueMap.h"
#include "platform/Object.h"
#include "platform/Variant.h"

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

private:
    // Stored objects file the attribute's values under its interned name.
    friend class StorageObject;

    // The interned text of the name (see ValueMap::intern), by which stored objects file the value.
    const std::string* internedName() const;

    // Taken when first asked for, and again should the name have been changed since.
    mutable std::atomic<const std::string*> internedName_{nullptr};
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
    std::shared_ptr<EntityDescription> destinationEntity() const { return destinationEntity_.lock(); }
    void setDestinationEntity(const std::shared_ptr<EntityDescription>& entity) { destinationEntity_ = entity; }
    std::shared_ptr<RelationshipDescription> inverseRelationship() const { return inverseRelationship_.lock(); }
    void setInverseRelationship(const std::shared_ptr<RelationshipDescription>& inverse) {
        inverseRelationship_ = inverse;
    }

    // Makes a relationship (the first four arguments) and its inverse (the last four), links them,
    // adds the relationship to the inverse destination and the inverse to the destination, and
    // returns both, the relationship first.
    static std::vector<std::shared_ptr<RelationshipDescription>> createRelationship(
        const std::string& name, bool isToMany, const std::shared_ptr<EntityDescription>& destination, DeleteRule rule,
        const std::string& inverseName, bool inverseIsToMany,
        const std::shared_ptr<EntityDescription>& inverseDestination, DeleteRule inverseRule);

    // True when the value holds a stored object whose entity has the given name.
    static bool verifyValue(const platform::Variant& value, const std::string& entityName);
    // True when every element passes verifyValue; an empty list passes.
    static bool verifyValues(const platform::VariantArray& values, const std::string& entityName);

private:
    std::weak_ptr<EntityDescription> destinationEntity_;
    std::weak_ptr<RelationshipDescription> inverseRelationship_;
};

// An entity: a kind of stored object, with its attributes and relationships.
class EntityDescription : public platform::Object {
public:
    using AttributeList = std::vector<std::shared_ptr<AttributeDescription>>;
    using RelationshipList = std::vector<std::shared_ptr<RelationshipDescription>>;

    // An index of the entity's table that the store makes when it attaches a store that lacks it. Its terms are
    // written as predicates are: attribute and relationship names, or expressions over them such as
    // "lower(description)" (which a query must then spell the same way to use the index). The index is named
    // after the table and the given name ("z_transaction_account_chain"). A condition, written as a predicate
    // with its values in the text, makes a partial index of the rows that meet it: SQLite uses it only for a
    // query that spells each of its terms the same way, values included.
    struct IndexDescription {
        std::string name;
        std::vector<std::string> terms;
        std::string condition;
    };

    std::string name;
    std::string tableName;
    std::shared_ptr<AttributeDescription> objectIDAttribute;
    // Indexes only make queries faster: a store without them holds the same rows and answers the same.
    std::vector<IndexDescription> indexes;

    // Appends the relationship and enters it in both lookups under its current name and column.
    virtual void addRelationship(const std::shared_ptr<RelationshipDescription>& relationship);
    virtual const RelationshipList& allRelationshipDescriptions() const { return relationshipDescriptions_; }
    virtual const AttributeList& attributeDescriptions() const { return attributeDescriptions_; }
    // Lookups answer a reference to the entry, or to a null pointer when the name is absent: stored
    // objects look their keys up on every value access. The lookups by name are not virtual: the save's
    // lookups by interned name below must answer as they do.
    virtual const std::shared_ptr<AttributeDescription>& attributeDescriptionWithColumnName(
        const std::string& columnName) const;
    const std::shared_ptr<AttributeDescription>& attributeDescriptionWithName(const std::string& name) const;
    // Creates, appends and enters the attribute; an empty column name is derived later.
    virtual std::shared_ptr<AttributeDescription> createAttributeDescription(const std::string& name,
                                                                             AttributeDescription::AttributeType type,
                                                                             const std::string& columnName);
    virtual void rebuildAttributeLookups();
    // Relationships enter the column lookup only when they define a column.
    virtual void rebuildRelationshipLookups();
    virtual const std::shared_ptr<RelationshipDescription>& relationshipDescriptionWithColumnName(
        const std::string& columnName) const;
    const std::shared_ptr<RelationshipDescription>& relationshipDescriptionWithName(const std::string& name) const;

private:
    // The direct row writes of a save look the keys of a value map up by their interned text.
    friend class SQLiteObjectStoreCoordinator;
    // The context sizes the changes of new objects by valuesOfNewObjects_ and raises it as it saves them.
    friend class ObjectContext;

    // The most values a new object of the entity held when it was first saved; the changes of a new
    // object are sized for that many, so they are neither copied as they grow nor far too large.
    size_t valuesOfNewObjects_ = 0;

    // The lookups by name for a key that is itself interned text (see ValueMap::intern), such as the
    // keys of a value map: found by the address, with the same answers as the lookups by name above.
    const std::shared_ptr<AttributeDescription>& attributeDescriptionWithInternedName(const std::string& key) const;
    const std::shared_ptr<RelationshipDescription>& relationshipDescriptionWithInternedName(
        const std::string& key) const;

    // Name to description. Stored objects look a key up several times on every value they set or read,
    // so the lookup is a small open-addressed table over a few characters of the name instead of a hash
    // map that hashes the whole text and chases a node per entry.
    template <class T>
    class Lookup {
    public:
        void clear() {
            entries_.clear();
            cells_.clear();
        }
        // Enters the description under the name, replacing what was there.
        void set(const std::string& name, const std::shared_ptr<T>& value) {
            if (ptrdiff_t cell = cellOf(name); cell >= 0) {
                entries_[size_t(cells_[size_t(cell)])].value = value;
                return;
            }
            entries_.push_back({name, ValueMap::intern(name), value});
            if (cells_.size() < 2 * entries_.size()) {
                size_t capacity = 8;
                while (capacity < 4 * entries_.size()) capacity *= 2;
                cells_.assign(capacity, -1);
                for (size_t i = 0; i < entries_.size(); ++i) place(i);
            } else {
                place(entries_.size() - 1);
            }
        }
        // The description of the name, or a null pointer.
        const std::shared_ptr<T>& find(std::string_view name) const {
            ptrdiff_t cell = cellOf(name);
            return cell < 0 ? none_ : entries_[size_t(cells_[size_t(cell)])].value;
        }
        // The same for a name given as its interned text: equal texts are the same interned text.
        const std::shared_ptr<T>& findInterned(const std::string* name) const {
            for (const auto& entry : entries_) {
                if (entry.interned == name) return entry.value;
            }
            return none_;
        }

    private:
        struct Entry {
            std::string name;
            const std::string* interned;  // the name's interned text
            std::shared_ptr<T> value;
        };
        // Length and three letters tell the model's names apart well enough; the text is compared anyway.
        static size_t hashOf(std::string_view name) {
            size_t n = name.size();
            uint64_t h = n;
            if (n) {
                h = h * 131 + uint8_t(name[0]);
                h = h * 131 + uint8_t(name[n / 2]);
                h = h * 131 + uint8_t(name[n - 1]);
            }
            return size_t((h * 0x9e3779b97f4a7c15ull) >> 32);
        }
        ptrdiff_t cellOf(std::string_view name) const {
            if (cells_.empty()) return -1;
            size_t mask = cells_.size() - 1;
            for (size_t cell = hashOf(name) & mask;; cell = (cell + 1) & mask) {
                int32_t slot = cells_[cell];
                if (slot < 0) return -1;
                if (sameText(entries_[size_t(slot)].name, name)) return ptrdiff_t(cell);
            }
        }
        void place(size_t index) {
            size_t mask = cells_.size() - 1;
            size_t cell = hashOf(entries_[index].name) & mask;
            while (cells_[cell] >= 0) cell = (cell + 1) & mask;
            cells_[cell] = int32_t(index);
        }

        static inline const std::shared_ptr<T> none_;
        std::vector<Entry> entries_;
        std::vector<int32_t> cells_;  // entry positions, -1 for empty; capacity a power of two
    };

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
    virtual std::shared_ptr<StorageObject> allocateObjectForEntityName(const std::string& entityName,
                                                                       ValueMapPtr committedValues);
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
