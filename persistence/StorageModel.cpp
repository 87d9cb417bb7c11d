/*
 * Implements the model's descriptions: the defaults and value checks of attributes, the paired
 * creation of relationships, the per-entity lookups by name and column, and the model's entity
 * table and object allocation. Entities, attributes and relationships can be added with empty
 * table or column names. defineTablesAndColumns fills those names in afterwards. Because it
 * changes names that are already entered, it then rebuilds the model's entity lookup and each
 * entity's attribute and relationship lookups. allocateObjectForEntityName finds the entity
 * through that lookup, so an unknown name leaves the new object's entity null.
 */
#include "persistence/StorageModel.h"

#include "persistence/StorageObject.h"
#include "platform/Exceptions.h"
#include "platform/JSONItem.h"

namespace OskeraStorage {

using platform::Variant;
using AttributeType = AttributeDescription::AttributeType;

namespace {

// Model names are ASCII; other bytes pass through unchanged.
std::string lowerCased(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Only A to Z are shifted, so "AccountItem" becomes "accountitem". Derived names get no
        // separator between the words of a name.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

template <class Map>
const typename Map::mapped_type& lookup(const Map& map, const std::string& key) {
    // The shared static empty value lets a miss return a reference instead of a temporary. One is
    // built per map type.
    static const typename Map::mapped_type none;
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

}  // namespace

// ---- AttributeDescription ----

Variant AttributeDescription::defaultValueForType(AttributeType type) {
    if (type == AttributeType::Boolean || type == AttributeType::Currency) return Variant(int32_t(0));
    return Variant();
}

bool AttributeDescription::verifyValue(const Variant& value, AttributeType type) {
    switch (type) {
        case AttributeType::Text:
        case AttributeType::Blob:
            return value.isText();
        case AttributeType::IntegerKind1:
        case AttributeType::IntegerKind2:
        case AttributeType::IntegerKind3:
        case AttributeType::Integer64:
        case AttributeType::RealKind1:
        case AttributeType::RealKind2:
        case AttributeType::ObjectID:
            return value.isNumeric();
        case AttributeType::Boolean:
            return value.isBoolean();
        case AttributeType::Null:
            return value.isNil();
        case AttributeType::Date:
            // Date alone among the value types also accepts Nil, so an unset date passes.
            return value.isDate() || value.isNil();
        case AttributeType::JSON:
            // Being an object is not enough: the held object must be a JSONItem, and an object of
            // any other class is refused.
            return value.isObject() && value.toObjectOf<platform::JSONItem>() != nullptr;
        case AttributeType::Currency:
            return value.kind() == platform::VariantKind::Currency;
    }
    // A type number outside the enumerated values falls out of the switch and is refused.
    return false;
}

const std::string* AttributeDescription::internedName() const {
    const std::string* interned = internedName_.load(std::memory_order_acquire);
    // The cached pointer is checked against the current name on every call, so renaming the
    // attribute after the first call interns the new name. The acquire and release pair lets
    // another thread see the stored pointer together with the text it points to.
    if (!interned || !sameText(*interned, name)) {
        interned = ValueMap::intern(name);
        internedName_.store(interned, std::memory_order_release);
    }
    return interned;
}

// ---- RelationshipDescription ----

std::vector<std::shared_ptr<RelationshipDescription>> RelationshipDescription::createRelationship(
    const std::string& name, bool isToMany, const std::shared_ptr<EntityDescription>& destination, DeleteRule rule,
    const std::string& inverseName, bool inverseIsToMany, const std::shared_ptr<EntityDescription>& inverseDestination,
    DeleteRule inverseRule) {
    auto a = platform::make<RelationshipDescription>();
    auto b = platform::make<RelationshipDescription>();
    a->name = name;
    a->isToMany = isToMany;
    a->setDestinationEntity(destination);
    a->deleteRule = rule;
    a->setInverseRelationship(b);
    b->name = inverseName;
    b->isToMany = inverseIsToMany;
    b->setDestinationEntity(inverseDestination);
    b->deleteRule = inverseRule;
    b->setInverseRelationship(a);
    // Each side belongs to the entity its inverse points at.
    if (!inverseDestination) {
        throw platform::NilObjectException("The relationship " + name + " has no entity to belong to.");
    }
    // The relationship is entered here under its current column name, which is empty until
    // defineTablesAndColumns derives it and rebuilds the lookups.
    inverseDestination->addRelationship(a);
    if (!destination) throw platform::NilObjectException("The relationship " + name + " has no destination.");
    destination->addRelationship(b);
    return {a, b};
}

bool RelationshipDescription::verifyValue(const Variant& value, const std::string& entityName) {
    if (!value.isObject()) return false;
    auto object = value.toObjectOf<StorageObject>();
    if (!object) return false;
    // An object with no entity raises instead of answering false. The match compares entity names
    // only.
    return platform::require(object->entity, "A related object has no entity.")->name == entityName;
}

bool RelationshipDescription::verifyValues(const platform::VariantArray& values, const std::string& entityName) {
    for (const Variant& value : values) {
        // The scan stops at the first element that fails.
        if (!verifyValue(value, entityName)) return false;
    }
    return true;
}

// ---- EntityDescription ----

void EntityDescription::addRelationship(const std::shared_ptr<RelationshipDescription>& relationship) {
    platform::require(relationship, "No relationship was given to add to the entity.");
    relationshipDescriptions_.push_back(relationship);
    relationshipNameLookup_.set(relationship->name, relationship);
    // Entered even when the column name is empty or the relationship defines no column.
    // rebuildRelationshipLookups later keeps only the relationships that define one.
    relationshipColumnLookup_.set(relationship->columnName, relationship);
}

const std::shared_ptr<AttributeDescription>& EntityDescription::attributeDescriptionWithColumnName(
    const std::string& columnName) const {
    return attributeColumnLookup_.find(columnName);
}

const std::shared_ptr<AttributeDescription>& EntityDescription::attributeDescriptionWithName(
    const std::string& name) const {
    return attributeNameLookup_.find(name);
}

std::shared_ptr<AttributeDescription> EntityDescription::createAttributeDescription(const std::string& name,
                                                                                    AttributeType type,
                                                                                    const std::string& columnName) {
    auto attribute = platform::make<AttributeDescription>();
    attribute->name = name;
    attribute->type = type;
    attribute->columnName = columnName;
    // For example, a Currency or Boolean attribute starts with the integer 0 and any other type
    // with Nil.
    attribute->defaultValue = AttributeDescription::defaultValueForType(type);
    attributeDescriptions_.push_back(attribute);
    // An empty column name is entered as it is. It is replaced when defineTablesAndColumns derives
    // the name and calls rebuildAttributeLookups.
    attributeColumnLookup_.set(columnName, attribute);
    attributeNameLookup_.set(name, attribute);
    return attribute;
}

void EntityDescription::rebuildAttributeLookups() {
    // Lookup::set replaces the entry for an equal name, so when two attributes share a name the
    // later one in the list is what the rebuilt lookup answers.
    attributeColumnLookup_.clear();
    attributeNameLookup_.clear();
    for (const auto& attribute : attributeDescriptions_) {
        attributeColumnLookup_.set(attribute->columnName, attribute);
        attributeNameLookup_.set(attribute->name, attribute);
    }
}

void EntityDescription::rebuildRelationshipLookups() {
    relationshipColumnLookup_.clear();
    relationshipNameLookup_.clear();
    for (const auto& relationship : relationshipDescriptions_) {
        if (relationship->definesColumn) relationshipColumnLookup_.set(relationship->columnName, relationship);
        relationshipNameLookup_.set(relationship->name, relationship);
    }
}

const std::shared_ptr<RelationshipDescription>& EntityDescription::relationshipDescriptionWithColumnName(
    const std::string& columnName) const {
    return relationshipColumnLookup_.find(columnName);
}

const std::shared_ptr<RelationshipDescription>& EntityDescription::relationshipDescriptionWithName(
    const std::string& name) const {
    return relationshipNameLookup_.find(name);
}

const std::shared_ptr<AttributeDescription>& EntityDescription::attributeDescriptionWithInternedName(
    const std::string& key) const {
    // Found by comparing addresses in a linear scan over the entries, so the key must be the
    // interned text itself; an equal text stored elsewhere is not found.
    return attributeNameLookup_.findInterned(&key);
}

const std::shared_ptr<RelationshipDescription>& EntityDescription::relationshipDescriptionWithInternedName(
    const std::string& key) const {
    return relationshipNameLookup_.findInterned(&key);
}

// ---- StorageModel ----

void StorageModel::addEntity(const std::shared_ptr<EntityDescription>& entity) {
    platform::require(entity, "No entity was given to add to the model.");
    entityDescriptions_.push_back(entity);
    // A second entity with the same name replaces the first in the lookup, while both stay in the
    // list.
    entityNameLookup_[entity->name] = entity;
}

std::shared_ptr<StorageObject> StorageModel::allocateObjectForEntityName(const std::string& entityName,
                                                                         ValueMapPtr committedValues) {
    std::shared_ptr<StorageObject> object;
    auto allocator = entityAllocators_.find(entityName);
    if (allocator != entityAllocators_.end()) {
        // An allocator entry holding an empty function is treated like one that returns null, and
        // both throw.
        object = allocator->second ? allocator->second() : nullptr;
        if (!object) throw platform::NilObjectException("The allocator of " + entityName + " returned no object.");
    } else {
        object = platform::make<StorageObject>();
    }
    object->entity = entityDescriptionWithName(entityName);
    // A stored object starts without changes; a new one gets a map of its own for the values it is given.
    object->changedValues = committedValues ? StorageObject::noChanges() : std::make_shared<ValueMap>();
    object->committedValues = std::move(committedValues);
    return object;
}

bool StorageModel::defineTablesAndColumns() {
    for (const auto& entity : entityDescriptions_) {
        // Returning false here leaves the names already derived for earlier entities in place.
        if (entity->name.empty()) return false;
        // For example, entity "Account" gets table "z_account" and, lacking an ID attribute, an
        // ObjectID attribute "account_id" with an empty column, which the next loop turns into
        // "z_account_id".
        if (entity->tableName.empty()) entity->tableName = "z_" + lowerCased(entity->name);
        if (!entity->objectIDAttribute) {
            entity->objectIDAttribute =
                entity->createAttributeDescription(lowerCased(entity->name) + "_id", AttributeType::ObjectID, "");
        }
    }
    rebuildEntityLookup();

    for (const auto& entity : entityDescriptions_) {
        for (const auto& attribute : entity->attributeDescriptions()) {
            if (attribute->name.empty()) return false;
            if (attribute->columnName.empty()) attribute->columnName = "z_" + lowerCased(attribute->name);
        }
        entity->rebuildAttributeLookups();
    }

    for (const auto& entity : entityDescriptions_) {
        for (const auto& relationship : entity->allRelationshipDescriptions()) {
            if (relationship->name.empty()) return false;
            // A relationship that already has a column name keeps it, even a to-many one, and its
            // definesColumn is left as it was.
            if (!relationship->columnName.empty()) continue;
            if (!relationship->isToMany) {
                // For example, the to-one relationship "owner" gets column "z_owner_id" and
                // defines it.
                relationship->columnName = "z_" + lowerCased(relationship->name) + "_id";
                relationship->definesColumn = true;
                continue;
            }
            auto inverse = relationship->inverseRelationship();
            if (!inverse) {
                throw platform::NilObjectException("The relationship " + relationship->name + " has no inverse.");
            }
            // Many-to-many relationships would need association tables, which are not derived.
            if (inverse->isToMany) {
                throw platform::TypeMismatchException("The many-to-many relationship " + relationship->name +
                                                      " has no columns; association tables are not derived.");
            }
            // The to-many side of a one-to-many pair has no column of its own: the foreign key is
            // on the inverse's table, which that side's to-one branch derives.
            relationship->columnName.clear();
            relationship->definesColumn = false;
        }
        // Run after each entity's relationships are named, so its column lookup ends up holding
        // only relationships that define a column.
        entity->rebuildRelationshipLookups();
    }
    return true;
}

const std::shared_ptr<EntityDescription>& StorageModel::entityDescriptionWithName(const std::string& name) const {
    return lookup(entityNameLookup_, name);
}

void StorageModel::setAllocatorForEntityName(AllocatorDelegate allocator, const std::string& entityName) {
    // Replaces any earlier allocator for the name. It affects only objects allocated after this
    // call.
    entityAllocators_[entityName] = std::move(allocator);
}

void StorageModel::rebuildEntityLookup() {
    entityNameLookup_.clear();
    for (const auto& entity : entityDescriptions_) entityNameLookup_[entity->name] = entity;
}

}  // namespace OskeraStorage
