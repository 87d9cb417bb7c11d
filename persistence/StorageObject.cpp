#include "persistence/StorageObject.h"

#include <algorithm>
#include <unordered_set>

#include "persistence/ObjectContext.h"
#include "persistence/SaveJournal.h"
#include "persistence/StorageException.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;

namespace {

const Variant* currentValue(const ValueMapPtr& changed, const ValueMapPtr& committed, const std::string& key) {
    if (changed) {
        if (const Variant* v = changed->find(key)) return v;
    }
    if (committed) return committed->find(key);
    return nullptr;
}

// The IDs of a to-many value; anything that is not an array (a not-fetched marker) holds none.
const VariantArray& idArray(const Variant* value) {
    static const VariantArray kNone;
    const VariantArray* ids = value ? value->arrayStorage() : nullptr;
    return ids ? *ids : kNone;
}

template <class Marker>
bool isMarker(const Variant* value) {
    return value && value->isObject() && value->toObjectOf<Marker>() != nullptr;
}

const Variant& storedIDsMarker() {
    static const Variant marker(std::make_shared<StoredIDsFault>());
    return marker;
}

// Below this size a to-many array is searched; from it on its IDs are counted (see ToManyIndex).
constexpr size_t kCountedSize = 32;

// At most this many changes of one relationship are kept as PendingMembers; the next one reads the stored IDs
// and goes on with the array, so that a long run of adds (an import) is not searched in the pending lists. Large
// enough for a download of a thousand transactions into a long register between two saves; a search of this many
// IDs costs about a microsecond.
constexpr size_t kMostPendingMembers = 1024;

// The PendingMembers a value holds, or null.
std::shared_ptr<PendingMembers> pendingMembersOf(const Variant* value) {
    return isMarker<PendingMembers>(value) ? value->toObjectOf<PendingMembers>() : nullptr;
}

bool holds(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The checks on the paths that run for every value set or read raise through raiseMissing instead of
// platform::require, which the compiler does not inline there: out of line and cold, the raise leaves the
// checks small enough to be inlined themselves.
[[noreturn, gnu::cold, gnu::noinline]] void raiseMissing(const char* whatWasMissing) {
    throw platform::NilObjectException(whatWasMissing);
}

constexpr const char* kNoEntity = "The stored object has no entity.";
constexpr const char* kNoIDAttribute = "The stored object has no entity with an object-ID attribute.";
constexpr const char* kNoChanges = "The stored object has no map of changed values.";
constexpr const char* kNoInverse = "A relationship of the stored object has no inverse.";

std::shared_ptr<EntityDescription> requireDestination(const RelationshipDescription& relationship) {
    auto destination = relationship.destinationEntity();
    if (!destination) raiseMissing("A relationship of the stored object has no destination.");
    return destination;
}

std::shared_ptr<RelationshipDescription> requireInverse(const RelationshipDescription& relationship) {
    auto inverse = relationship.inverseRelationship();
    if (!inverse) raiseMissing(kNoInverse);
    return inverse;
}

// What an access by a key that names nothing of the entity raises.
platform::KeyNotFoundException unknownKey(const EntityDescription& entity, const std::string& key) {
    return platform::KeyNotFoundException("No attribute or relationship " + key + " in " + entity.name + ".");
}

// What the removal or rewrite of an ID that a to-many relationship does not hold raises.
platform::OutOfBoundsException notHeld(const std::string& key, int64_t objectID) {
    return platform::OutOfBoundsException("The relationship " + key + " holds no object ID " +
                                          std::to_string(objectID) + ".");
}

// The relationship named by the key, or NilObjectException.
const std::shared_ptr<RelationshipDescription>& requireRelationship(const EntityDescription& entity,
                                                                    const std::string& key) {
    const auto& relationship = entity.relationshipDescriptionWithName(key);
    if (!relationship) throw platform::NilObjectException("No relationship " + key + " in " + entity.name + ".");
    return relationship;
}

// The attribute that verifyValue found for the key of the setValueForKey under way on this thread, so
// that processSetValueForKey of the same call need not look it up again. Only the base versions of the
// two use it, and only for the very key object setValueForKey was given.
struct ResolvedKey {
    const StorageObject* object = nullptr;  // the object whose setValueForKey is running
    const std::string* key = nullptr;
    const std::shared_ptr<AttributeDescription>* attribute = nullptr;
    // The value of the call when its caller handed it over, so that it can be moved into the changes.
    const Variant* movable = nullptr;
};
thread_local ResolvedKey resolvedKey;
thread_local const Variant* handedOver = nullptr;

}  // namespace

const ValueMapPtr& StorageObject::noChanges() {
    static const ValueMapPtr empty = std::make_shared<ValueMap>();
    return empty;
}

ValueMap& StorageObject::changedMap() {
    if (!changedValues) raiseMissing(kNoChanges);
    if (changedValues == noChanges()) changedValues = std::make_shared<ValueMap>();
    return *changedValues;
}

const ValueMap& StorageObject::changes() const {
    if (!changedValues) raiseMissing(kNoChanges);
    return *changedValues;
}

std::shared_ptr<ObjectContext> StorageObject::requireContext() const {
    auto context = context_.lock();
    if (!context) raiseMissing("The stored object has no object context, or it is gone.");
    return context;
}

void StorageObject::willChange(int maps) {
    if (ObjectContext::savesInProgress_.load(std::memory_order_relaxed) == 0 || writingID_) return;
    if (auto context = context_.lock()) context->keepStateBeforeChange(*this, maps);
}

// ---- identity ----

int64_t StorageObject::objectID() {
    if (!entity || !entity->objectIDAttribute) raiseMissing(kNoIDAttribute);
    // The ID key is always held by an object the context hands out, so reading it never loads
    // anything; an object that lost it (never the case in the library) reads as "no object"
    // instead of trying to load itself by that very ID.
    const Variant* id = currentValue(changedValues, committedValues, entity->objectIDAttribute->name);
    return id ? id->toInt64() : kNoObjectID;
}

void StorageObject::setObjectID(int64_t newID) {
    if (!entity || !entity->objectIDAttribute) raiseMissing(kNoIDAttribute);
    int64_t oldID = objectID();
    {
        // A save in progress lets the insert write the row ID into the changes it keeps, instead of
        // copying them first, and puts the temporary ID back itself when the save fails.
        struct WritingID {
            StorageObject& object;
            explicit WritingID(StorageObject& o) : object(o) {
                if (auto context = object.context_.lock()) context->keepIDBeforeInsert(object);
                object.writingID_ = true;
            }
            ~WritingID() { object.writingID_ = false; }
        } writing(*this);
        setValueForKey(Variant(newID), entity->objectIDAttribute->name);
    }
    auto context = requireContext();
    auto self = std::static_pointer_cast<StorageObject>(shared_from_this());
    context->objectDidChangeObjectID(self, oldID);

    // Related objects hold this object's ID in their inverse values; only values this object has
    // in memory are followed, nothing is loaded.
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        const Variant* value = currentValue(changedValues, committedValues, relationship->name);
        std::vector<int64_t> destinations;
        if (auto pending = pendingMembersOf(value)) {
            destinations = pending->added;
        } else if (relationship->isToMany) {
            for (const Variant& id : idArray(value)) destinations.push_back(id.toInt64());
        } else if (value) {
            int64_t id = value->toInt64();
            if (id != kNoObjectID) destinations.push_back(id);
        }
        for (int64_t id : destinations) {
            auto destination = context->objectWithObjectID(requireDestination(*relationship), id);
            destination->replaceObjectIDForRelationshipKey(oldID, newID, requireInverse(*relationship)->name);
        }
    }
}

// ---- write side ----

void StorageObject::setValueForKey(Variant&& value, const std::string& key) {
    handedOver = &value;
    setValueForKey(static_cast<const Variant&>(value), key);
}

void StorageObject::setValueForKey(const Variant& value, const std::string& key) {
    struct Resolving {
        ResolvedKey saved = resolvedKey;
        explicit Resolving(const StorageObject* object) {
            resolvedKey = {object, nullptr, nullptr, handedOver};
            handedOver = nullptr;
        }
        ~Resolving() { resolvedKey = saved; }
    } resolving(this);
    if (!verifyValue(value, key)) {
        throw platform::TypeMismatchException("Invalid type " + std::to_string(value.kindCode()) + " for key " + key);
    }
    willChange(kChangedMap);
    int64_t previousCount = int64_t(changes().size());
    willAccessValue(key);
    processSetValueForKey(value, key);
    notifyContextForChangeCount(previousCount);
}

bool StorageObject::verifyValue(const Variant& value, const std::string& key) {
    if (!entity) raiseMissing(kNoEntity);
    if (const auto& attribute = entity->attributeDescriptionWithName(key)) {
        if (resolvedKey.object == this) resolvedKey = {this, &key, &attribute, resolvedKey.movable};
        return AttributeDescription::verifyValue(value, attribute->type);
    }
    const auto& relationship = entity->relationshipDescriptionWithName(key);
    if (!relationship) return false;
    if (relationship->isToMany) {
        if (!value.isArray()) return false;
        return RelationshipDescription::verifyValues(*value.toArray(), requireDestination(*relationship)->name);
    }
    if (value.isArray()) return false;
    if (value.isNil()) return true;
    return RelationshipDescription::verifyValue(value, requireDestination(*relationship)->name);
}

void StorageObject::processSetValueForKey(const Variant& value, const std::string& key) {
    if (!entity) raiseMissing(kNoEntity);
    bool resolved = resolvedKey.object == this && resolvedKey.key == &key;
    if (const auto& attribute = resolved ? *resolvedKey.attribute : entity->attributeDescriptionWithName(key)) {
        if (attribute == entity->objectIDAttribute) {
            // A new ID leaves the object's entry in the changed set behind under the old one.
            inChangedSet_ = false;
            newWithTemporaryID_ = false;
        }
        const Variant* committed = committedValues ? committedValues->find(key) : nullptr;
        if (committed && ValueIsEqual(*committed, value)) {
            if (changes().contains(key)) changedMap().erase(key);
        } else {
            if (resolved && resolvedKey.movable == &value) {
                changedMap().setInterned(attribute->internedName(), std::move(const_cast<Variant&>(value)));
            } else {
                changedMap().setInterned(attribute->internedName(), value);
            }
        }
        return;
    }
    const auto& relationship = entity->relationshipDescriptionWithName(key);
    if (!relationship) throw unknownKey(*entity, key);
    if (relationship->isToMany) {
        assignToMany(value, key, relationship);
    } else {
        changeToOne(value, key, relationship);
    }
}

void StorageObject::changeToOne(const Variant& value, const std::string& key,
                                const std::shared_ptr<RelationshipDescription>& relationship) {
    auto newObject = value.isNil() ? nullptr : value.toObjectOf<StorageObject>();
    int64_t newID = newObject ? newObject->objectID() : kNoObjectID;

    if (const Variant* changed = changes().find(key)) {
        if (changed->toInt64() == newID) return;
    } else if (committedValues) {
        const Variant* committed = committedValues->find(key);
        if (committed && committed->toInt64() == newID) return;
    }

    const Variant* current = currentValue(changedValues, committedValues, key);
    int64_t oldID = current ? current->toInt64() : kNoObjectID;

    // Until the new ID is recorded the key reads as "no destination": the partners' own upkeep sets
    // this key again, finds it already as wanted and stops, which ends the mutual calls.
    changedMap().set(key, Variant(kNoObjectID));

    auto self = std::static_pointer_cast<StorageObject>(shared_from_this());
    std::shared_ptr<StorageObject> oldObject;
    if (oldID != kNoObjectID) {
        oldObject = requireContext()->objectWithObjectID(requireDestination(*relationship), oldID);
    }
    // A link the store holds to a row that is gone (a damaged or hand-edited file) has no other end to keep in
    // step: cutting it must not fail on loading that row.
    auto inverse = relationship->inverseRelationship();
    // An old owner whose IDs were not read takes the removal as a pending change: only its row is read.
    if (oldObject && inverse) {
        try {
            oldObject->willAccessRow();
            if (!oldObject->pendsMembers(*inverse, inverse->name)) oldObject->willAccessValue(inverse->name);
        } catch (const StorageException&) {
            oldObject = nullptr;
        }
    }
    if (oldObject) {
        if (!inverse) raiseMissing(kNoInverse);
        if (inverse->isToMany) {
            oldObject->removeValueForKey(self, inverse->name);
        } else {
            oldObject->setValueForKey(Variant(), inverse->name);
        }
    }

    const Variant* committed = committedValues ? committedValues->find(key) : nullptr;
    if (committed && committed->toInt64() == newID) {
        changedMap().erase(key);
    } else {
        changedMap().set(key, Variant(newID));
    }

    if (newObject) {
        if (!inverse) raiseMissing(kNoInverse);
        if (inverse->isToMany) {
            newObject->addValueForKey(self, inverse->name);
        } else {
            newObject->setValueForKey(Variant(self), inverse->name);
        }
    }
}

// Assigning a whole to-many relationship: members that are not in the new list leave it and the new
// ones join it. With a to-one inverse this goes through each member's own end, so that both ends
// stay in step exactly as when the members are set one by one.
void StorageObject::assignToMany(const Variant& value, const std::string& key,
                                 const std::shared_ptr<RelationshipDescription>& relationship) {
    auto inverse = requireInverse(*relationship);
    auto self = std::static_pointer_cast<StorageObject>(shared_from_this());
    std::vector<std::shared_ptr<StorageObject>> wanted;
    for (const Variant& element : *value.toArray()) wanted.push_back(element.toObjectOf<StorageObject>());

    std::vector<std::shared_ptr<StorageObject>> current;
    Variant members = valueForKey(key);
    for (const Variant& element : *members.toArray()) current.push_back(element.toObjectOf<StorageObject>());

    for (const auto& member : current) {
        if (std::find(wanted.begin(), wanted.end(), member) != wanted.end()) continue;
        if (inverse->isToMany) {
            removeValueForKey(member, key);
        } else {
            member->setValueForKey(Variant(), inverse->name);
        }
    }
    for (const auto& member : wanted) {
        if (inverse->isToMany) {
            addValueForKey(member, key);
        } else {
            member->setValueForKey(Variant(self), inverse->name);
        }
    }
}

void StorageObject::addValueForKey(const std::shared_ptr<StorageObject>& object, const std::string& key) {
    changeToMany(object, key, /*add=*/true);
}

void StorageObject::removeValueForKey(const std::shared_ptr<StorageObject>& object, const std::string& key) {
    changeToMany(object, key, /*add=*/false);
}

// ---- to-many arrays ----

StorageObject::ToManyIndex& StorageObject::indexFor(const std::string* key, const Variant& value) {
    const VariantArray* array = value.arrayStorage();
    if (!toManyIndexes_) toManyIndexes_ = std::make_unique<std::vector<ToManyIndex>>();
    ToManyIndex* index = nullptr;
    for (auto& candidate : *toManyIndexes_) {
        if (candidate.key == key) index = &candidate;
    }
    if (!index) {
        index = &toManyIndexes_->emplace_back();
        index->key = key;
    }
    // A live array at the noted address is the very array the index was built for.
    bool current = array && index->raw == array && !index->array.expired() && index->size == array->size();
    if (!current) {
        index->array = array ? value.toArray() : nullptr;
        index->raw = array;
        index->size = array ? array->size() : 0;
        index->counted = false;
        index->counts.clear();
        index->hint = 0;
    }
    if (array && !index->counted && array->size() >= kCountedSize) {
        index->counts.reserve(array->size() * 2);
        for (const Variant& id : *array) ++index->counts[id.toInt64()];
        index->counted = true;
    }
    return *index;
}

bool StorageObject::containsID(ToManyIndex& index, const VariantArray& ids, int64_t objectID) {
    if (index.counted) return index.counts.count(objectID) != 0;
    return positionOfID(index, ids, objectID) >= 0;
}

ptrdiff_t StorageObject::positionOfID(ToManyIndex& index, const VariantArray& ids, int64_t objectID) {
    size_t n = ids.size();
    size_t start = 0;
    if (index.counted) {
        auto count = index.counts.find(objectID);
        if (count == index.counts.end()) return -1;
        // An ID held once is looked for where the last search ended first, since saves and chains visit
        // an array in order; one held more often is looked for from the front, for its first occurrence.
        if (count->second == 1 && index.hint < n) start = index.hint;
    }
    for (size_t k = 0; k < n; ++k) {
        size_t i = start + k < n ? start + k : start + k - n;
        if (ids[i].toInt64() == objectID) {
            index.hint = i + 1;
            return ptrdiff_t(i);
        }
    }
    return -1;
}

long StorageObject::holdersOf(const std::string& key, const VariantArray* array, bool& kept) const {
    const ValueMap* maps[4] = {changedValues.get(), committedValues.get(), nullptr, nullptr};
    const size_t own = 2;
    size_t count = own;
    if (keptIndex_ != kNotKept) {
        if (auto context = context_.lock(); context && context->journal_) {
            const auto& state = context->journal_->kept[size_t(keptIndex_)];
            maps[count++] = state.changed.get();
            maps[count++] = state.committed.get();
        }
    }
    long holders = 0;
    kept = false;
    for (size_t i = 0; i < count; ++i) {
        const ValueMap* map = maps[i];
        if (!map || std::find(maps, maps + i, map) != maps + i) continue;
        const Variant* value = map->find(key);
        if (!value || value->arrayStorage() != array) continue;
        ++holders;
        if (i >= own) kept = true;
    }
    return holders;
}

VariantArray& StorageObject::idsToChange(const std::string* key, const RelationshipDescription& relationship,
                                          ToManyIndex*& index, bool& journaled) {
    // A copy holds the same IDs, so the index of the array copied goes on describing the copy.
    auto describeCopy = [&](const Variant& copy) {
        index->array = copy.toArray();
        index->raw = copy.arrayStorage();
        journaled = false;
    };
    ValueMap& changed = changedMap();
    if (Variant* value = changed.find(*key); value && value->isArray()) {
        index = &indexFor(key, *value);
        if (value->arrayShareCount() != holdersOf(*key, value->arrayStorage(), journaled)) {
            // Somebody else holds the array: this object goes on with a copy of its own.
            *value = Variant::array(*value->arrayStorage());
            describeCopy(*value);
        }
        return *value->arrayStorage();
    }
    const Variant* committed = committedValues ? committedValues->find(*key) : nullptr;
    const VariantArray* committedIDs = committed ? committed->arrayStorage() : nullptr;
    if (!committedIDs) {
        changed.append(*key, Variant::array());
        index = &indexFor(key, *changed.find(*key));
        journaled = false;
        return *changed.find(*key)->arrayStorage();
    }
    index = &indexFor(key, *committed);
    bool kept = false;
    auto inverse = relationship.inverseRelationship();
    // The committed IDs of a relationship with a to-one inverse are what the store holds, so when nobody
    // but this object holds them they move over to the changed values instead of being copied, and the
    // committed value becomes a marker that reads them from the store again should a rollback need them.
    // An association table's rows are written from the difference of the two arrays, which needs both.
    if (inverse && !inverse->isToMany && committed->arrayShareCount() == holdersOf(*key, committedIDs, kept)) {
        Variant moved = *committed;
        committedValues->set(*key, storedIDsMarker());
        changed.append(*key, std::move(moved));
        journaled = kept;
    } else {
        changed.append(*key, Variant::array(*committedIDs));
        describeCopy(*changed.find(*key));
    }
    return *changed.find(*key)->arrayStorage();
}

void StorageObject::changeToMany(const std::shared_ptr<StorageObject>& object, const std::string& key, bool add) {
    willChange();
    int64_t previousCount = int64_t(changes().size());
    if (!object) raiseMissing("No stored object was given to add to or remove from a to-many relationship.");
    if (!entity) raiseMissing(kNoEntity);
    const auto& relationship = requireRelationship(*entity, key);
    if (!relationship->isToMany) throw platform::TypeMismatchException("The relationship " + key + " is not to-many.");
    if (pendsMembers(*relationship, key) && changePendingMembers(*relationship, key, *object, add)) {
        notifyContextForChangeCount(previousCount);
        return;
    }
    willAccessValue(key);

    // Looked up in the current IDs first: an add of a member and a failed remove record nothing.
    const std::string* name = ValueMap::intern(key);
    const Variant* current = currentValue(changedValues, committedValues, key);
    static const Variant kEmpty = Variant::array();
    ToManyIndex& lookup = indexFor(name, current && current->isArray() ? *current : kEmpty);
    const VariantArray& ids = idArray(current);
    int64_t objectID = object->objectID();
    ptrdiff_t position = -1;
    if (add) {
        if (containsID(lookup, ids, objectID)) return;
    } else {
        position = positionOfID(lookup, ids, objectID);
        if (position < 0) throw notHeld(key, objectID);
    }

    ToManyIndex* index = nullptr;
    bool journaled = false;
    VariantArray& target = idsToChange(name, *relationship, index, journaled);
    auto context = journaled ? context_.lock() : nullptr;
    if (add) {
        target.emplace_back(objectID);
        if (context) context->keepArrayChange(target, ArrayChange::Appended, target.size() - 1, Variant());
        if (index->counted) ++index->counts[objectID];
    } else {
        Variant removed = std::move(target[size_t(position)]);
        target.erase(target.begin() + position);
        if (context) context->keepArrayChange(target, ArrayChange::Erased, size_t(position), removed);
        if (index->counted) {
            auto count = index->counts.find(objectID);
            if (count != index->counts.end() && --count->second == 0) index->counts.erase(count);
        }
        index->hint = size_t(position);
    }
    index->size = target.size();
    notifyContextForChangeCount(previousCount);
}

// ---- pending members ----

bool StorageObject::pendsMembers(const RelationshipDescription& relationship, const std::string& key) const {
    if (!relationship.isToMany || newWithTemporaryID_ || !committedValues) return false;
    auto inverse = relationship.inverseRelationship();
    if (!inverse || inverse->isToMany || !isMarker<FetchFault>(committedValues->find(key))) return false;
    const Variant* changed = changes().find(key);
    if (!changed) return true;
    auto pending = pendingMembersOf(changed);
    return pending && pending->added.size() + pending->removed.size() < kMostPendingMembers;
}

bool StorageObject::changePendingMembers(const RelationshipDescription& relationship, const std::string& key,
                                         StorageObject& member, bool add) {
    const int64_t memberID = member.objectID();
    auto current = pendingMembersOf(changes().find(key));
    const bool added = current && holds(current->added, memberID);
    const bool removed = current && holds(current->removed, memberID);
    bool held = added;
    if (!added && !removed && !member.newWithTemporaryID_) {
        // The store holds the member when its row points at this object; a member whose row was not read
        // leaves the question to the stored IDs.
        if (!member.committedValues) return false;
        const Variant* owner = member.committedValues->find(requireInverse(relationship)->name);
        held = owner && !owner->isNil() && owner->toInt64() == objectID();
    }
    if (add) {
        // A stored member taken out and added again goes to the end, as in the array.
        if (!held) pendingToChange(key, current).added.push_back(memberID);
        return true;
    }
    if (!held) throw notHeld(key, memberID);
    PendingMembers& target = pendingToChange(key, current);
    if (added) {
        target.added.erase(std::find(target.added.begin(), target.added.end(), memberID));
    } else {
        target.removed.push_back(memberID);
    }
    return true;
}

PendingMembers& StorageObject::pendingToChange(const std::string& key, const std::shared_ptr<PendingMembers>& current) {
    if (current && ObjectContext::savesInProgress_.load(std::memory_order_relaxed) == 0) return *current;
    auto fresh = std::make_shared<PendingMembers>();
    if (current) {
        fresh->added = current->added;
        fresh->removed = current->removed;
    }
    changedMap().set(key, Variant(fresh));
    return *fresh;
}

void StorageObject::applyPendingMembers(const std::string& key) {
    willChange();
    if (!entity) raiseMissing(kNoEntity);
    const auto& relationship = requireRelationship(*entity, key);
    auto pending = pendingMembersOf(changes().find(key));
    if (!pending) return;
    const Variant* committed = committedValues ? committedValues->find(key) : nullptr;
    if (!committed || !committed->isArray()) {
        auto coordinator =
            platform::require(requireContext()->coordinator, "The stored object's context has no store coordinator.");
        coordinator->fetchRelationship(relationship, std::static_pointer_cast<StorageObject>(shared_from_this()));
        committed = platform::require(committedValues, "The stored object has no committed values.")->find(key);
    }
    // The stored IDs go over to the changed values, as idsToChange moves them; a rollback reads them again.
    Variant stored = *committed;
    committedValues->set(key, storedIDsMarker());
    VariantArray ids = stored.arrayShareCount() == 1 ? std::move(*stored.arrayStorage()) : *stored.arrayStorage();
    if (!pending->removed.empty()) {
        std::unordered_set<int64_t> gone(pending->removed.begin(), pending->removed.end());
        std::erase_if(ids, [&gone](const Variant& id) { return gone.contains(id.toInt64()); });
    }
    for (int64_t id : pending->added) ids.emplace_back(id);
    changedMap().set(key, Variant::array(std::move(ids)));
}

void StorageObject::willAccessRow() {
    if (committedValues || newWithTemporaryID_) return;
    loadCommittedValuesMergingChanges(/*merge=*/true);
}

void StorageObject::replaceObjectIDForRelationshipKey(int64_t oldID, int64_t newID, const std::string& key) {
    if (!entity) raiseMissing(kNoEntity);
    const auto& relationship = requireRelationship(*entity, key);
    // A to-one rewrite sets one value, which a running save records instead of copying the map.
    if (relationship->isToMany) willChange();
    int64_t previousCount = int64_t(changes().size());
    // The insert of a new member rewrites its ID among the pending additions, without reading the stored IDs.
    if (auto pending = relationship->isToMany ? pendingMembersOf(changes().find(key)) : nullptr;
        pending && holds(pending->added, oldID)) {
        PendingMembers& target = pendingToChange(key, pending);
        *std::find(target.added.begin(), target.added.end(), oldID) = newID;
        notifyContextForChangeCount(previousCount);
        return;
    }
    willAccessValue(key);

    const Variant* current = currentValue(changedValues, committedValues, key);
    if (relationship->isToMany) {
        const std::string* name = ValueMap::intern(key);
        static const Variant kEmpty = Variant::array();
        ToManyIndex& lookup = indexFor(name, current && current->isArray() ? *current : kEmpty);
        ptrdiff_t position = positionOfID(lookup, idArray(current), oldID);
        if (position < 0) throw notHeld(key, oldID);
        ToManyIndex* index = nullptr;
        bool journaled = false;
        VariantArray& target = idsToChange(name, *relationship, index, journaled);
        Variant previous = std::move(target[size_t(position)]);
        target[size_t(position)] = Variant(newID);
        if (journaled) {
            if (auto context = context_.lock()) {
                context->keepArrayChange(target, ArrayChange::Replaced, size_t(position), previous);
            }
        }
        if (index->counted) {
            auto count = index->counts.find(oldID);
            if (count != index->counts.end() && --count->second == 0) index->counts.erase(count);
            ++index->counts[newID];
        }
    } else {
        if (current && current->toInt64() == newID) return;
        if (ObjectContext::savesInProgress_.load(std::memory_order_relaxed) != 0) {
            if (auto context = context_.lock()) context->keepValueBeforeChange(*this, key);
        }
        changedMap().set(key, Variant(newID));
    }
    notifyContextForChangeCount(previousCount);
}

void StorageObject::notifyContextForChangeCount(int64_t previousCount) {
    int64_t count = int64_t(changes().size());
    if (previousCount > 0 && count == 0) {
        requireContext()->objectDidUnchange(std::static_pointer_cast<StorageObject>(shared_from_this()));
    } else if (previousCount != count) {
        // An object that is in the changed set already has nothing to tell: one key after another is
        // set on a new object, and each would only find it there.
        if (inChangedSet_) return;
        requireContext()->objectDidChange(std::static_pointer_cast<StorageObject>(shared_from_this()));
    }
}

bool StorageObject::ValueIsEqual(const Variant& a, const Variant& b) {
    // Texts compare exactly (letter case counts); the general comparison does that too, and
    // compares numbers by value across their kinds.
    return a.compare(b) == 0;
}

bool StorageObject::hasChanges() const { return changedValues && !changedValues->empty(); }

bool StorageObject::hasTemporaryID() { return requireContext()->isTemporaryID(objectID()); }

void StorageObject::setDeleted() {
    willChange(kNoMap);
    deleted_ = true;
}

void StorageObject::undelete() {
    willChange(kNoMap);
    deleted_ = false;
}

void StorageObject::loadCommittedValuesMergingChanges(bool merge) {
    if (newWithTemporaryID_ || hasTemporaryID()) return;
    requireContext()->loadCommittedValuesMergingChanges(std::static_pointer_cast<StorageObject>(shared_from_this()),
                                                        merge);
}

// ---- read side ----

void StorageObject::willAccessValue(const std::string& key) {
    // A new object has nothing stored to load: no committed values, and a temporary ID to load them by.
    if (!committedValues && newWithTemporaryID_) {
        changes();
        return;
    }
    const Variant* committed = committedValues ? committedValues->find(key) : nullptr;
    const Variant* changedValue = changes().find(key);
    bool changed = changedValue != nullptr;
    if (isMarker<PendingMembers>(changedValue)) {
        applyPendingMembers(key);
        return;
    }
    if (!changed && !committed) {
        loadCommittedValuesMergingChanges(/*merge=*/true);
        committed = committedValues ? committedValues->find(key) : nullptr;
    }
    if (!entity) raiseMissing(kNoEntity);
    // Only a to-many relationship whose IDs were not read yet has anything left to load; the value
    // is looked at first, so that setting and reading attributes costs no lookups in the model.
    // The IDs that went over to the changed values are read again only once no change holds them.
    if (!isMarker<FetchFault>(committed) && !(isMarker<StoredIDsFault>(committed) && !changed)) return;
    if (entity->attributeDescriptionWithName(key)) return;
    const auto& relationship = entity->relationshipDescriptionWithName(key);
    if (!relationship) return;
    auto coordinator =
        platform::require(requireContext()->coordinator, "The stored object's context has no store coordinator.");
    coordinator->fetchRelationship(relationship, std::static_pointer_cast<StorageObject>(shared_from_this()));
}

Variant StorageObject::valueForKey(const std::string& key) {
    willAccessValue(key);
    if (!entity) raiseMissing(kNoEntity);
    if (entity->attributeDescriptionWithName(key)) {
        const Variant* value = currentValue(changedValues, committedValues, key);
        return value ? *value : Variant();
    }
    const auto& relationship = entity->relationshipDescriptionWithName(key);
    if (!relationship) throw unknownKey(*entity, key);
    const Variant* value = currentValue(changedValues, committedValues, key);

    if (relationship->isToMany) {
        const VariantArray& ids = idArray(value);
        VariantArray objects;
        objects.reserve(ids.size());
        if (!ids.empty()) {
            auto context = requireContext();
            auto destination = requireDestination(*relationship);
            for (const Variant& id : ids) objects.emplace_back(context->objectWithObjectID(destination, id.toInt64()));
        }
        return Variant::array(std::move(objects));
    }

    int64_t id = value ? value->toInt64() : kNoObjectID;
    if (id == kNoObjectID) return Variant();
    return Variant(requireContext()->objectWithObjectID(requireDestination(*relationship), id));
}

}  // namespace OskeraStorage
