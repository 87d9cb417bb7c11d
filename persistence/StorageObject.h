#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "persistence/StorageModel.h"
#include "persistence/ValueMap.h"
#include "platform/Object.h"
#include "platform/Variant.h"

namespace OskeraStorage {

class ObjectContext;

// The committed value of a to-many relationship whose object IDs have not been read yet.
class FetchFault : public platform::Object {};

// The committed value of a to-many relationship whose committed IDs went over to the changed values
// (see StorageObject::idsToChange): the committed IDs are those in the store, read again when a
// rollback brings them back.
class StoredIDsFault : public platform::Object {};

// The changed value of a to-many relationship with a to-one inverse whose stored IDs were not read (the
// committed value is a FetchFault): the IDs added since the last save, in the order added, and the stored IDs
// taken out. A large account takes a new transaction without reading the IDs of all the others; the first read
// of the relationship reads them and applies these changes (see StorageObject::applyPendingMembers). While a
// save or another journal runs, a value is replaced instead of changed in place, so that a kept map keeps it.
class PendingMembers : public platform::Object {
public:
    std::vector<int64_t> added;
    std::vector<int64_t> removed;
};

// The base class of every persistent object. Values are held by key (attribute and relationship
// names) in two maps: the committed values, as last read from the store, and the changed values,
// not saved yet. A to-one relationship holds the destination's object ID (kNoObjectID for none), a
// to-many relationship an array of IDs; the read side turns them back into objects through the context.
class StorageObject : public platform::Object {
public:
    // Values set since the last save; its size is the object's change count. After a save it is the
    // shared empty map noChanges() until the object changes again.
    ValueMapPtr changedValues;
    // The one empty map that saved objects share as their changes; never changed itself.
    static const ValueMapPtr& noChanges();
    // Values as last read from the store; null for an object that was never stored.
    ValueMapPtr committedValues;
    std::shared_ptr<EntityDescription> entity;
    // The object ID a to-one relationship holds when it points at no object.
    static constexpr int64_t kNoObjectID = 0;

    // The owning context, held weakly; null when none was set or it is gone.
    std::shared_ptr<ObjectContext> context() const { return context_.lock(); }
    void setContext(const std::shared_ptr<ObjectContext>& context) {
        context_ = context;
        inChangedSet_ = false;
    }

    // The value of the entity's object-ID attribute: negative while temporary, the row ID once stored.
    int64_t objectID();
    // Records the new ID, tells the context and rewrites the old ID in the inverse relationship
    // values of every object this one points at. Only the coordinator calls it, after an insert.
    void setObjectID(int64_t newID);

    // Adds the object's ID to a to-many relationship (nothing when already there).
    virtual void addValueForKey(const std::shared_ptr<StorageObject>& object, const std::string& key);
    virtual bool hasChanges() const;
    virtual bool hasTemporaryID();
    virtual bool isDeleted() const { return deleted_; }
    // Re-reads the object's row through the context; an object with a temporary ID is left alone.
    virtual void loadCommittedValuesMergingChanges(bool merge);
    // Tells the context when the object became changed or unchanged.
    virtual void notifyContextForChangeCount(int64_t previousCount);
    // Removes the object's ID from a to-many relationship; OutOfBoundsException when absent.
    virtual void removeValueForKey(const std::shared_ptr<StorageObject>& object, const std::string& key);
    // Rewrites an object ID inside one relationship's value.
    virtual void replaceObjectIDForRelationshipKey(int64_t oldID, int64_t newID, const std::string& key);
    virtual void setDeleted();
    // The public setter: type check, change record, inverse upkeep, context notice.
    virtual void setValueForKey(const platform::Variant& value, const std::string& key);
    // The same for a value the caller hands over: an attribute's value is moved into the changes.
    void setValueForKey(platform::Variant&& value, const std::string& key);
    virtual void undelete();
    // An attribute's value, the related object (or Nil) of a to-one relationship, or an array of
    // related objects of a to-many relationship. Loads what is missing first.
    virtual platform::Variant valueForKey(const std::string& key);
    // Whether the value may be stored under the key.
    virtual bool verifyValue(const platform::Variant& value, const std::string& key);
    // Makes sure the key's committed value is in memory: loads a fault's row, fetches a to-many
    // relationship's IDs.
    virtual void willAccessValue(const std::string& key);

    // The equality rule of attribute values: texts exactly (letter case counts), everything else
    // by the variant's general comparison (numbers by value across kinds).
    static bool ValueIsEqual(const platform::Variant& a, const platform::Variant& b);

protected:
    // Records a set and keeps inverses in step; called only by setValueForKey.
    virtual void processSetValueForKey(const platform::Variant& value, const std::string& key);

private:
    // The context keeps and puts back this private state for its save journal, and sets the marks below.
    friend class ObjectContext;
    // A set clears the changed-set mark and sees whether the journal keeps the object when it lets it go.
    friend class ObjectRegistry;
    // A fetch lets a running save keep the object (willChange) before it writes the committed values.
    friend class StoreCoordinator;

    // The changed values, to be changed: a private map in place of the shared empty one (noChanges).
    ValueMap& changedMap();
    // The changed values, to be read.
    const ValueMap& changes() const;
    // What the object knows of one large to-many array: how often each ID occurs, so that an add need
    // not scan the array, and where the last ID was found, so that the ID rewrites of a save, which
    // come in array order, find each one at once. It describes the array it was built for as long as
    // that array lives and has the size noted; every change made through idsToChange keeps it in step.
    struct ToManyIndex {
        const std::string* key = nullptr;  // interned
        std::weak_ptr<platform::VariantArray> array;
        const platform::VariantArray* raw = nullptr;
        size_t size = 0;
        bool counted = false;
        std::unordered_map<int64_t, uint32_t> counts;
        size_t hint = 0;
    };
    // The index of the array under the key, rebuilt when it describes another array.
    ToManyIndex& indexFor(const std::string* key, const platform::Variant& value);
    bool containsID(ToManyIndex& index, const platform::VariantArray& ids, int64_t objectID);
    ptrdiff_t positionOfID(ToManyIndex& index, const platform::VariantArray& ids, int64_t objectID);
    // The array under the key in the changed values, ready to be changed in place: moved over from the
    // committed values or copied when needed. `journaled` tells whether a running save keeps the array
    // too, so that each change must be recorded for a failed save to undo.
    platform::VariantArray& idsToChange(const std::string* key, const RelationshipDescription& relationship,
                                        ToManyIndex*& index, bool& journaled);
    // How many of the maps this object holds, or a running save keeps of it, hold the array under the key.
    long holdersOf(const std::string& key, const platform::VariantArray* array, bool& kept) const;
    void changeToOne(const platform::Variant& value, const std::string& key,
                     const std::shared_ptr<RelationshipDescription>& relationship);
    void assignToMany(const platform::Variant& value, const std::string& key,
                      const std::shared_ptr<RelationshipDescription>& relationship);
    void changeToMany(const std::shared_ptr<StorageObject>& object, const std::string& key, bool add);
    // Whether a change of the to-many relationship under the key can be recorded as PendingMembers: a stored
    // object whose row is read, whose IDs under the key are not, the inverse to-one, and few changes pending.
    bool pendsMembers(const RelationshipDescription& relationship, const std::string& key) const;
    // Records an add or a remove as PendingMembers (see pendsMembers); false, with nothing done, when whether
    // the member is held cannot be told without reading the IDs (the member's row is not read).
    bool changePendingMembers(const RelationshipDescription& relationship, const std::string& key,
                              StorageObject& member, bool add);
    // Replaces the PendingMembers under the key in the changed values by the array of the stored IDs (read
    // first) with the pending changes applied; the committed value becomes the StoredIDsFault marker.
    void applyPendingMembers(const std::string& key);
    // The PendingMembers under the key ready to be changed: `current` itself, or a copy (a new one when there is
    // none) put in the changed values while a journal runs.
    PendingMembers& pendingToChange(const std::string& key, const std::shared_ptr<PendingMembers>& current);
    // Loads the row of an object known only by its ID (nothing for a new object).
    void willAccessRow();
    // Which of the object's value maps a change is about to change in place: a mask of kChangedMap
    // and kCommittedMap, or kNoMap when only the object's flags change or a map is replaced whole.
    static constexpr int kNoMap = 0;
    static constexpr int kChangedMap = 1;
    static constexpr int kCommittedMap = 2;
    static constexpr int kBothMaps = kChangedMap | kCommittedMap;
    // Lets a save in progress keep this object's state before it changes (see ObjectContext), and gives
    // the object copies of the kept maps named by `maps` before it changes them in place.
    void willChange(int maps = kBothMaps);
    std::shared_ptr<ObjectContext> requireContext() const;

    std::weak_ptr<ObjectContext> context_;
    std::unique_ptr<std::vector<ToManyIndex>> toManyIndexes_;
    // Where a save in progress keeps this object's earlier state (see ObjectContext), or kNotKept.
    static constexpr int32_t kNotKept = -1;
    int32_t keptIndex_ = kNotKept;
    bool deleted_ = false;
    // Set while the insert writes the row ID, which a save in progress undoes by itself.
    bool writingID_ = false;
    // Set while the object is in its context's changed set under its current ID (see ObjectRegistry).
    bool inChangedSet_ = false;
    // Set while the object holds the temporary ID its context gave it on insertion; any write of its ID
    // clears it. Spares the object asking its context whether its ID is temporary for each value it sets.
    bool newWithTemporaryID_ = false;
};

}  // namespace OskeraStorage
