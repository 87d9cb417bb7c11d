#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "persistence/FetchRequest.h"
#include "persistence/ImportBatch.h"
#include "persistence/ObjectRegistry.h"
#include "persistence/StorageObject.h"
#include "platform/Object.h"
#include "platform/OrderedDict.h"
#include "platform/Variant.h"

namespace OskeraStorage {

class StoreCoordinator;
// The save journal's types (persistence/SaveJournal.h, module-private).
struct SaveJournal;
struct RegistrySnapshot;
enum class ArrayChange;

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
    // Hears of a save that failed, once the context has been put back; answers whether it dealt with the failure.
    using SaveFailureHandler =
        std::function<bool(const std::shared_ptr<ObjectContext>& context, const std::exception_ptr& failure)>;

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
    // True while any object is inserted, changed or deleted, or the import batch holds rows, and not yet saved.
    virtual bool hasChanges();
    // The rows an import handed over, not yet saved (see ImportBatch): the next save writes them first, in its
    // one store transaction, and empties the batch once it has committed; rollback and reset drop them.
    const ImportBatch& importBatch() const { return importBatch_; }
    // Moves the rows to the end of the import batch. NilObjectException without a coordinator, and
    // OutOfBoundsException when the rows were made for another model than the coordinator's; nothing is added
    // then.
    virtual void addToImportBatch(ImportBatch&& rows);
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
    // Reads the rows of those IDs whose objects have not read theirs (not registered yet, or faults from
    // objectWithObjectID) with one query for them all, registering the objects; loaded objects, objects with
    // unsaved changes and temporary IDs are left alone, and an ID without a row stays a fault. For screens that
    // show a run of rows out of a long list of IDs.
    virtual void loadObjectsWithObjectIDs(const std::shared_ptr<EntityDescription>& entity,
                                          const std::vector<int64_t>& objectIDs);
    virtual void registerObject(const std::shared_ptr<StorageObject>& object);
    virtual void removeDidSaveObserver(int64_t token);
    virtual void removeWillSaveObserver(int64_t token);
    // Empties all four sets and the import batch without touching any object.
    virtual void reset();
    // Throws the unit of work away in memory, the import batch included; the store is not touched.
    virtual void rollback();
    // Writes the unit of work in one store transaction: the import batch's rows first, then the inserted,
    // changed and deleted objects. Where the coordinator tells the next row IDs (nextObjectIDForEntity), every
    // new row, of the batch or an inserted object, gets its ID before any is written, so each is one INSERT
    // holding its links and no row is written twice. When anything fails between the begin and
    // the commit, the transaction is rolled back and the context is put back exactly as it was
    // before the call (IDs, values, sets, the batch), then the error is raised: the edits stay pending. With a failure
    // handler set, the failure goes to it first, and save returns normally when the handler answers true.
    // Refused with StorageException inside performAllOrNothing (the handler is not asked).
    virtual void save();
    // The owner's answer to failed saves (null: every failure is raised). A failure of the handler itself is
    // raised in place of the save's.
    void setSaveFailureHandler(SaveFailureHandler handler) { saveFailureHandler_ = std::move(handler); }
    // The handler set now, so that a caller answering one save's failure itself can put it back afterwards.
    const SaveFailureHandler& saveFailureHandler() const { return saveFailureHandler_; }
    // Runs the changes, all or nothing: when they raise, the context is put back exactly as it was before
    // the call (values, relationships, inserted and deleted objects, the four sets) and the error is raised
    // again; the edits made before the call stay pending, nothing is saved either way. Objects fetched by
    // the changes that fail are forgotten, to be read again. Refused with StorageException while a save
    // runs or inside another call; a save inside the changes is refused likewise.
    virtual void performAllOrNothing(const std::function<void()>& changes);
    virtual platform::Variant sumForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                 const std::string& attributeName);
    // The object IDs of the matching stored rows, in the request's order; objectWithObjectID turns one into
    // its registered object (or a fault) when it is needed.
    virtual std::vector<int64_t> objectIDsForFetchRequest(const std::shared_ptr<FetchRequest>& request);
    // The named attributes' stored values of the matching rows, every row, in the request's order, one value per
    // name and row (see StoreCoordinator::storedValuesForFetchRequest); nothing is registered.
    virtual platform::VariantArray storedValuesForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                               const std::vector<std::string>& attributeNames);

    // The four sets, for inspection.
    const ObjectRegistry& registeredObjects() const { return *registeredObjects_; }
    const ObjectRegistry& insertedObjects() const { return *insertedObjects_; }
    const ObjectRegistry& changedObjects() const { return *changedObjects_; }
    const ObjectRegistry& deletedObjects() const { return *deletedObjects_; }

private:
    // A stored object calls the save journal's hooks below before it changes its state in place.
    friend class StorageObject;

    std::shared_ptr<ObjectContext> self();
    std::shared_ptr<StoreCoordinator> requireCoordinator() const;
    // Keeps the object's state the first time the running save is about to change it, and gives
    // the object copies of the kept maps named by `maps` before it changes them in place (a mask
    // of StorageObject::kChangedMap and kCommittedMap, or StorageObject::kNoMap).
    void keepStateBeforeChange(StorageObject& object, int maps);
    // Before one value of the object's changed values is set in place: recorded when the map is kept.
    void keepValueBeforeChange(StorageObject& object, const std::string& key);
    // Before the insert writes the row ID into the object's changes.
    void keepIDBeforeInsert(StorageObject& object);
    // A to-many array that the running save keeps was changed in place at the position; `previous` is the
    // value that was there (for a replacement or an erasure).
    void keepArrayChange(platform::VariantArray& array, ArrayChange change, size_t position,
                         platform::Variant previous);
    // Opens the journal: for a save the three sets are copied, for changes that may be undone (logSets)
    // what is done to them is logged.
    void beginJournal(bool logSets);
    void restoreFromJournal();
    void endJournal();
    static RegistrySnapshot snapshot(const ObjectRegistry& registry);
    static void restore(ObjectRegistry& registry, const RegistrySnapshot& snapshot);
    void moveChangesToCommitted(StorageObject& object);

    // Number of saves running in any context; stored objects skip the journal lookup while it is 0.
    static std::atomic<int> savesInProgress_;

    std::shared_ptr<ObjectRegistry> changedObjects_;
    std::shared_ptr<ObjectRegistry> deletedObjects_;
    platform::OrderedDict<int64_t, DidSaveNotification> didSaveObservers_;
    std::shared_ptr<ObjectRegistry> insertedObjects_;
    int64_t nextTemporaryID_ = -1;
    int64_t nextObserverToken_ = 0;
    std::mutex protectNextTemporaryID_;
    std::shared_ptr<ObjectRegistry> registeredObjects_;
    platform::OrderedDict<int64_t, WillSaveNotification> willSaveObservers_;
    std::unique_ptr<SaveJournal> journal_;
    SaveFailureHandler saveFailureHandler_;
    ImportBatch importBatch_;
};

}  // namespace OskeraStorage
