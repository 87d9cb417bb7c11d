#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "persistence/FetchRequest.h"
#include "persistence/ObjectRegistry.h"
#include "persistence/StorageObject.h"
#include "platform/Object.h"
#include "platform/OrderedDict.h"
#include "platform/Variant.h"

namespace OskeraStorage {

class StoreCoordinator;

// How a to-many array was changed in place while a save kept it (see ObjectContext::keepArrayChange).
enum class ArrayChange { Appended, Erased, Replaced };

// A keyed lookup's answer: key text to registered object.
using ObjectLookup = platform::OrderedDict<std::string, std::shared_ptr<StorageObject>>;

// One unit of work over one store. It creates objects with temporary IDs, hands out one object per
// (entity, ID), tracks the inserted, changed and deleted objects, applies delete rules, and saves
// or rolls back the whole unit of work. Create it with platform::make<ObjectContext>(): objects
// and observers are given the context as a shared pointer.
class ObjectContext : public platform::Object {
public:
    using ObjectList = ObjectRegistry::ObjectList;
    using WillSaveNotification = std::function<void(const std::shared_ptr<ObjectContext>& context,
                                                    const ObjectList& inserted, const ObjectList& changed,
                                                    const ObjectList& deleted)>;
    using DidSaveNotification = std::function<void(const std::shared_ptr<ObjectContext>& context)>;

    ObjectContext();
    ~ObjectContext() override;

    std::shared_ptr<StoreCoordinator> coordinator;

    // Observer tokens come from one counter shared by both kinds, starting at 0.
    virtual int64_t addDidSaveObserver(DidSaveNotification observer);
    virtual int64_t addWillSaveObserver(WillSaveNotification observer);
    virtual int64_t countForFetchRequest(const std::shared_ptr<FetchRequest>& request);
    // Marks the object deleted and applies the delete rules of its relationships; the next save
    // deletes the row.
    virtual void deleteObject(const std::shared_ptr<StorageObject>& object);
    // The registered objects of the matching rows, or for a distinct request the values as text.
    virtual platform::VariantArray executeFetchRequest(const std::shared_ptr<FetchRequest>& request);
    virtual bool hasChanges();
    // A new object of the entity with the next temporary ID, in the registered and inserted sets.
    virtual std::shared_ptr<StorageObject> insertNewObjectWithEntityName(const std::string& entityName);
    virtual bool isTemporaryID(int64_t objectID) const { return objectID < 0; }
    // Re-reads the object's row; with merge the unsaved changes keep overriding the stored values.
    virtual void loadCommittedValuesMergingChanges(const std::shared_ptr<StorageObject>& object, bool merge);
    virtual ObjectLookup lookupForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                               const std::string& keyName);
    // -1, -2, -3, ... over the context's whole life; safe to call from several threads.
    virtual int64_t nextTemporaryID();
    virtual void objectDidChange(const std::shared_ptr<StorageObject>& object);
    // Carries the set entries of an object whose ID has just changed from the old ID to the new one.
    virtual void objectDidChangeObjectID(const std::shared_ptr<StorageObject>& object, int64_t oldID);
    virtual void objectDidUnchange(const std::shared_ptr<StorageObject>& object);
    // The registered object for the entity and ID, or a new registered fault that loads its values
    // on first access. Never null.
    virtual std::shared_ptr<StorageObject> objectWithObjectID(const std::shared_ptr<EntityDescription>& entity,
                                                              int64_t objectID);
    virtual std::shared_ptr<StorageObject> registeredObject(const std::shared_ptr<EntityDescription>& entity,
                                                            int64_t objectID);
    virtual void registerObject(const std::shared_ptr<StorageObject>& object);
    virtual void removeDidSaveObserver(int64_t token);
    virtual void removeWillSaveObserver(int64_t token);
    // Empties all four sets without touching any object.
    virtual void reset();
    // Throws the unit of work away in memory; the store is not touched.
    virtual void rollback();
    // Writes the unit of work in one store transaction. When anything fails between the begin and
    // the commit, the transaction is rolled back and the context is put back exactly as it was
    // before the call (IDs, values, sets), then the error is raised: the edits stay pending.
    virtual void save();
    virtual platform::Variant sumForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                 const std::string& attributeName);

    // The four sets, for inspection.
    const ObjectRegistry& registeredObjects() const { return *registeredObjects_; }
    const ObjectRegistry& insertedObjects() const { return *insertedObjects_; }
    const ObjectRegistry& changedObjects() const { return *changedObjects_; }
    const ObjectRegistry& deletedObjects() const { return *deletedObjects_; }

private:
    friend class StorageObject;
    friend class StoreCoordinator;

    // The state of one object before the running save first changed it. The object goes on working
    // on the kept maps until it changes one of them in place; only then does it take a copy of that
    // map, so a save copies nothing for the many objects it merely inserts. A single value set in a
    // kept map (an ID rewrite) is recorded and undone instead of copying the map.
    struct KeptState {
        std::shared_ptr<StorageObject> object;
        ValueMapPtr changed;
        ValueMapPtr committed;
        // The insert wrote the row ID into the kept changes: the ID to put back, if there was one. An
        // ID that is not a 64-bit integer (never one the context hands out) is kept in the journal.
        int64_t id = 0;
        bool idWritten = false;
        bool idWasHeld = false;
        bool idIsOther = false;
        bool deleted = false;
        bool newWithTemporaryID = false;
    };

    // What a save changes, kept so that a failed save can be undone in memory: the contents of the
    // four sets and the earlier state of each object it changed. The contents of the sets are kept
    // as plain pointers; every object that a set lets go while the journal is open and that has no
    // kept state of its own is held in `released`, so all of them are alive to be put back.
    //
    // The long lists are deques: kept in blocks from the heap, which a save after the first finds
    // free, instead of in one large fresh allocation each that costs a page fault every few entries.
    struct SaveJournal {
        using IDEntries = std::deque<std::pair<int64_t, StorageObject*>>;
        using Entries = std::vector<std::pair<std::string, IDEntries>>;
        Entries inserted, changed, deleted;
        std::deque<KeptState> kept;
        std::vector<std::pair<size_t, platform::Variant>> otherIDs;
        std::vector<std::shared_ptr<StorageObject>> released;
        // The changes made in place to arrays the kept maps hold, undone newest first.
        struct ArrayUndo {
            platform::VariantArray* array;
            ArrayChange change;
            size_t position;
            platform::Variant previous;
        };
        std::vector<ArrayUndo> arrays;
        // Values set in place in kept maps, undone newest first: the value before, or none.
        struct ValueUndo {
            ValueMap* map;
            const std::string* key;
            bool existed;
            platform::Variant previous;
        };
        std::vector<ValueUndo> values;
        // What the save did to the registered set, undone newest first; the registered set is not copied,
        // as it holds every object the context knows.
        ObjectRegistry::UndoLog registeredUndo;
    };

    std::shared_ptr<ObjectContext> self();
    std::shared_ptr<StoreCoordinator> requireCoordinator() const;
    // Which of an object's maps are about to be changed in place.
    static constexpr int kChangedMap = 1;
    static constexpr int kCommittedMap = 2;
    // Keeps the object's state the first time the running save is about to change it, and gives
    // the object copies of the kept maps named by `maps` before it changes them in place.
    void keepStateBeforeChange(StorageObject& object, int maps = kChangedMap | kCommittedMap);
    // Before one value of the object's changed values is set in place: recorded when the map is kept.
    void keepValueBeforeChange(StorageObject& object, const std::string& key);
    // Before the insert writes the row ID into the object's changes.
    void keepIDBeforeInsert(StorageObject& object);
    // A to-many array that the running save keeps was changed in place at the position; `previous` is the
    // value that was there (for a replacement or an erasure).
    void keepArrayChange(platform::VariantArray& array, ArrayChange change, size_t position,
                         platform::Variant previous);
    void restoreFromJournal();
    void endJournal();
    static SaveJournal::Entries snapshot(const ObjectRegistry& registry);
    static void restore(ObjectRegistry& registry, const SaveJournal::Entries& entries);
    void moveChangesToCommitted(StorageObject& object);

    // Number of saves running in any context; stored objects skip the journal lookup while it is 0.
    static std::atomic<int> savesInProgress_;

    std::shared_ptr<ObjectRegistry> changedObjects_;
    std::shared_ptr<ObjectRegistry> deletedObjects_;
    platform::OrderedDict<int64_t, DidSaveNotification> didSaveObservers_;
    std::shared_ptr<ObjectRegistry> insertedObjects_;
    int64_t mNextTemporaryID_ = -1;
    int64_t nextObserverToken_ = 0;
    std::mutex protectNextTemporaryID_;
    std::shared_ptr<ObjectRegistry> registeredObjects_;
    platform::OrderedDict<int64_t, WillSaveNotification> willSaveObservers_;
    std::unique_ptr<SaveJournal> journal_;
};

}  // namespace OskeraStorage
