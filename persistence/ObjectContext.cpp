/*
 * Tracks the stored objects of one context in four registries: the registered set holds every
 * object it knows by entity and ID, and the inserted, changed and deleted sets feed save().
 * Objects report to the context through objectDidChange, objectDidUnchange and
 * objectDidChangeObjectID. New objects carry temporary IDs counting down from -1 until the store's
 * insert gives them row IDs. save() and performAllOrNothing() each open a SaveJournal, and only
 * one may be open at a time. Objects call the keep methods to record, before each change, their
 * state, single values, array edits and registry changes, so that restoreFromJournal can undo
 * everything on failure. Queries go on to the store coordinator, with the context passed along for
 * fetches and lookups.
 */
#include "persistence/ObjectContext.h"

#include <algorithm>

#include "persistence/SaveJournal.h"
#include "persistence/StorageException.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

using platform::Variant;
using DeleteRule = RelationshipDescription::DeleteRule;

// Counts the journals open across every context. beginJournal increments it, and endJournal or the
// destructor of a context whose journal is still open decrements it. Relaxed order: only the count
// itself is kept consistent.
std::atomic<int> ObjectContext::savesInProgress_{0};

namespace {

// The checks on the paths that run for every object are written out (if ... throw) instead of going
// through platform::require, which the compiler does not inline there.
constexpr const char* kNoObject = "No stored object was given to the object context.";
constexpr const char* kNoModel = "The store coordinator has no model.";

}  // namespace

// Temporary IDs start at -1 and count down, so they can never collide with the positive row IDs a
// store hands out.
ObjectContext::ObjectContext() {
    {
        std::lock_guard<std::mutex> lock(protectNextTemporaryID_);
        nextTemporaryID_ = -1;
    }
    registeredObjects_ = platform::make<ObjectRegistry>();
    deletedObjects_ = platform::make<ObjectRegistry>();
    insertedObjects_ = platform::make<ObjectRegistry>();
    changedObjects_ = platform::make<ObjectRegistry>();
    // Only the changed set carries marksChanged_. The inChangedSet_ mark that objectDidChange
    // tests concerns that set alone.
    changedObjects_->marksChanged_ = true;
}

ObjectContext::~ObjectContext() {
    // A context destroyed while its journal is open takes its share off the shared count, as
    // endJournal would have.
    if (journal_) savesInProgress_.fetch_sub(1, std::memory_order_relaxed);
}

// Requires the context to be held by a shared pointer. The coordinator, observers and objects get
// the context through it.
std::shared_ptr<ObjectContext> ObjectContext::self() {
    return std::static_pointer_cast<ObjectContext>(shared_from_this());
}

std::shared_ptr<StoreCoordinator> ObjectContext::requireCoordinator() const {
    return platform::require(coordinator, "The object context has no store coordinator.");
}

// ---- observers ----

int64_t ObjectContext::addDidSaveObserver(DidSaveNotification observer) {
    // Both observer kinds draw from one increasing counter, so a token names one observer of
    // either kind and is not handed out twice.
    int64_t token = nextObserverToken_++;
    didSaveObservers_.set(token, std::move(observer));
    return token;
}

int64_t ObjectContext::addWillSaveObserver(WillSaveNotification observer) {
    int64_t token = nextObserverToken_++;
    willSaveObservers_.set(token, std::move(observer));
    return token;
}

void ObjectContext::removeDidSaveObserver(int64_t token) { didSaveObservers_.erase(token); }

void ObjectContext::removeWillSaveObserver(int64_t token) { willSaveObservers_.erase(token); }

// ---- objects and IDs ----

int64_t ObjectContext::nextTemporaryID() {
    // Hands out the current value, then lowers it: the first calls return -1, -2, -3. The mutex
    // lets several threads draw IDs.
    std::lock_guard<std::mutex> lock(protectNextTemporaryID_);
    return nextTemporaryID_--;
}

std::shared_ptr<StorageObject> ObjectContext::insertNewObjectWithEntityName(const std::string& entityName) {
    auto store = requireCoordinator();
    if (!store->model) throw platform::NilObjectException(kNoModel);
    auto object = store->model->allocateObjectForEntityName(entityName, nullptr);
    // Checked before a temporary ID is used, so a failing insert changes nothing.
    if (!object->changedValues || !object->entity || !object->entity->objectIDAttribute) {
        throw platform::NilObjectException("No entity named " + entityName + " with an object-ID attribute.");
    }
    // A new object is about to receive values for many of its keys: as many as the new objects of the
    // entity saved before held, or else one per attribute.
    const EntityDescription& entity = *object->entity;
    // The sizing hint is the largest value count of a saved new object of this entity, which
    // save() raises after each insert. Example: an entity with 3 attributes and no saves reserves
    // max(4, 3) = 4; after saving a new object with 7 values, later inserts reserve 7.
    size_t expected = entity.valuesOfNewObjects_;
    if (expected == 0) {
        expected = std::max<size_t>(4, entity.attributeDescriptions().size());
    }
    object->changedValues->reserve(expected);
    // Written directly, not through the setter: a new object does not count as changed for its ID.
    int64_t temporaryID = nextTemporaryID();
    object->changedValues->set(object->entity->objectIDAttribute->name, Variant(temporaryID));
    object->newWithTemporaryID_ = true;
    registerObject(object);
    // The inserted set keys the object by entity name and temporary ID. save() finds it there
    // later.
    insertedObjects_->insertEntry(object->entity->name, temporaryID, object);
    return object;
}

std::shared_ptr<StorageObject> ObjectContext::objectWithObjectID(const std::shared_ptr<EntityDescription>& entity,
                                                                 int64_t objectID) {
    // Returns the registered object if there is one. Otherwise it builds a fault whose committed
    // values hold the ID alone, without reading the store.
    if (auto object = registeredObjects_->registeredObject(entity, objectID)) return object;
    const auto& idAttribute = entity->objectIDAttribute;
    if (!idAttribute) throw platform::NilObjectException("The entity " + entity->name + " has no object-ID attribute.");
    auto committed = std::make_shared<ValueMap>();
    committed->append(idAttribute->name, Variant(objectID));
    auto store = requireCoordinator();
    if (!store->model) throw platform::NilObjectException(kNoModel);
    auto object = store->model->allocateObjectForEntityName(entity->name, std::move(committed));
    registerObject(object);
    return object;
}

void ObjectContext::loadObjectsWithObjectIDs(const std::shared_ptr<EntityDescription>& entity,
                                             const std::vector<int64_t>& objectIDs) {
    const auto& idAttribute =
        platform::require(platform::require(entity, "No entity was given to load objects of.")->objectIDAttribute,
                          "The entity to load objects of has no object-ID attribute.");
    platform::VariantArray unread;
    for (int64_t objectID : objectIDs) {
        // A temporary ID has no stored row to read.
        if (isTemporaryID(objectID)) continue;
        auto object = registeredObjects_->registeredObject(entity, objectID);
        // A fault's committed values hold its ID alone.
        if (object && (object->hasChanges() || !object->committedValues || object->committedValues->size() > 1)) {
            continue;
        }
        // An ID given twice goes into the query twice.
        unread.emplace_back(objectID);
    }
    // Older SQLite builds take at most 999 values in one statement.
    constexpr size_t kValuesPerQuery = 500;
    // Example: 1200 IDs make three requests of 500, 500 and 200 values. For 3 IDs the predicate
    // reads "<id attribute> IN ( ?, ?, ? )".
    for (size_t first = 0; first < unread.size(); first += kValuesPerQuery) {
        const size_t end = std::min(unread.size(), first + kValuesPerQuery);
        std::string format = idAttribute->name + " IN ( ?";
        for (size_t i = first + 1; i < end; ++i) format += ", ?";
        format += " )";
        auto request = platform::make<FetchRequest>();
        request->entity = entity;
        request->predicate = std::make_shared<Predicate>(
            std::move(format),
            platform::VariantArray(unread.begin() + ptrdiff_t(first), unread.begin() + ptrdiff_t(end)));
        // The rows the request returns are not kept here.
        requireCoordinator()->executeRequest(request, self());
    }
}

std::shared_ptr<StorageObject> ObjectContext::registeredObject(const std::shared_ptr<EntityDescription>& entity,
                                                               int64_t objectID) {
    return registeredObjects_->registeredObject(entity, objectID);
}

void ObjectContext::registerObject(const std::shared_ptr<StorageObject>& object) {
    if (!object) throw platform::NilObjectException(kNoObject);
    // The object learns of its context before the registry takes it.
    object->setContext(self());
    registeredObjects_->registerObject(object);
}

void ObjectContext::deleteObject(const std::shared_ptr<StorageObject>& object) {
    if (!object) throw platform::NilObjectException(kNoObject);
    // Marked first, so that the cascades below never come back to this object.
    object->setDeleted();
    // Leaving the changed and inserted sets means an object inserted and then deleted before a
    // save sits in the deleted set alone.
    deletedObjects_->registerObject(object);
    changedObjects_->removeObject(object);
    insertedObjects_->removeObject(object);

    for (const auto& relationship :
         platform::require(object->entity, "The deleted object has no entity.")->allRelationshipDescriptions()) {
        switch (relationship->deleteRule) {
            case DeleteRule::NoAction:
                break;
            case DeleteRule::Cascade:
                if (relationship->isToMany) {
                    Variant related = object->valueForKey(relationship->name);
                    for (const Variant& element : *related.toArray()) {
                        auto member = element.toObjectOf<StorageObject>();
                        // The isDeleted test, together with the mark set first, ends a cycle of
                        // cascading relationships.
                        if (member && !member->isDeleted()) deleteObject(member);
                    }
                } else {
                    auto member = object->valueForKey(relationship->name).toObjectOf<StorageObject>();
                    if (member && !member->isDeleted()) deleteObject(member);
                }
                break;
            case DeleteRule::Nullify:
                if (relationship->isToMany) {
                    Variant related = object->valueForKey(relationship->name);
                    for (const Variant& element : *related.toArray()) {
                        auto member = element.toObjectOf<StorageObject>();
                        if (!member) continue;
                        // A to-many Nullify relationship that has members but no inverse raises
                        // NilObjectException here.
                        auto inverse = platform::require(relationship->inverseRelationship(),
                                                         "A relationship of the deleted object has no inverse.");
                        if (inverse->isToMany) {
                            member->removeValueForKey(object, inverse->name);
                        } else {
                            member->setValueForKey(Variant(), inverse->name);
                        }
                    }
                } else {
                    // For a to-one relationship only this object's own reference is cleared.
                    object->setValueForKey(Variant(), relationship->name);
                }
                break;
        }
    }
}

void ObjectContext::loadCommittedValuesMergingChanges(const std::shared_ptr<StorageObject>& object, bool merge) {
    if (!object) throw platform::NilObjectException(kNoObject);
    if (object->hasTemporaryID()) {
        throw StorageException("Could not load committed values because object is new and not stored.");
    }
    if (!object->entity || !object->entity->objectIDAttribute) {
        throw platform::NilObjectException("The object to load has no entity with an object-ID attribute.");
    }
    auto request = platform::make<FetchRequest>();
    request->entity = object->entity;
    // Fetches the one stored row with the object's ID. The object counts as found only when one
    // returned row is this very object.
    request->predicate =
        Predicate::predicateWithFormat(object->entity->objectIDAttribute->name + " = ?", object->objectID());
    request->fetchLimit = 1;

    platform::VariantArray rows = requireCoordinator()->executeRequest(request, self());
    bool found = false;
    for (const Variant& row : rows) {
        if (row.toObjectOf<StorageObject>() == object) found = true;
    }
    if (!found) throw StorageException("Could not load committed values because object was not in storage.");
    // Without merge, pending changes are dropped after willChange. With merge they stay on top of
    // the freshly read values.
    if (!merge) {
        object->willChange();
        object->changedValues = std::make_shared<ValueMap>();
    }
}

// ---- change tracking ----

void ObjectContext::objectDidChange(const std::shared_ptr<StorageObject>& object) {
    if (!object) throw platform::NilObjectException(kNoObject);
    if (object->isDeleted()) return;
    // An object hears of its changes once per key it sets; after the first it is already in the changed
    // set under its ID, which its mark tells without a lookup. The set clears the mark when it lets the
    // object go, and so does a change of the object's ID.
    if (object->inChangedSet_) return;
    changedObjects_->registerObject(object);
    object->inChangedSet_ = true;
}

// Only the changed set is touched. The object stays registered, and stays inserted or deleted if
// it was.
void ObjectContext::objectDidUnchange(const std::shared_ptr<StorageObject>& object) {
    if (!object) throw platform::NilObjectException(kNoObject);
    changedObjects_->removeObject(object);
}

void ObjectContext::objectDidChangeObjectID(const std::shared_ptr<StorageObject>& object, int64_t oldID) {
    if (!object) throw platform::NilObjectException(kNoObject);
    // Each set holding the object under its old ID moves the entry to the object's current ID.
    // Sets that do not hold it are skipped.
    for (ObjectRegistry* set :
         {changedObjects_.get(), deletedObjects_.get(), insertedObjects_.get(), registeredObjects_.get()}) {
        if (!set->containsObject(object->entity, oldID)) continue;
        set->moveEntry(object, oldID);
    }
}

bool ObjectContext::hasChanges() {
    return changedObjects_->count() != 0 || insertedObjects_->count() != 0 || deletedObjects_->count() != 0;
}

// Empties all four sets, including the registered one. The context then knows no objects.
void ObjectContext::reset() {
    changedObjects_->reset();
    deletedObjects_->reset();
    insertedObjects_->reset();
    registeredObjects_->reset();
}

// ---- store queries ----

platform::VariantArray ObjectContext::executeFetchRequest(const std::shared_ptr<FetchRequest>& request) {
    return requireCoordinator()->executeRequest(request, self());
}

int64_t ObjectContext::countForFetchRequest(const std::shared_ptr<FetchRequest>& request) {
    return requireCoordinator()->countForFetchRequest(request);
}

Variant ObjectContext::sumForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                          const std::string& attributeName) {
    return requireCoordinator()->sumForFetchRequest(request, attributeName);
}

std::vector<int64_t> ObjectContext::objectIDsForFetchRequest(const std::shared_ptr<FetchRequest>& request) {
    return requireCoordinator()->objectIDsForFetchRequest(request);
}

platform::VariantArray ObjectContext::storedValuesForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                                  const std::vector<std::string>& attributeNames) {
    return requireCoordinator()->storedValuesForFetchRequest(request, attributeNames);
}

ObjectLookup ObjectContext::lookupForFetchRequest(const std::shared_ptr<FetchRequest>& request,
                                                  const std::string& keyName) {
    auto store = requireCoordinator();
    // The coordinator is required first, so a context without one fails with that message even
    // when the request is also missing.
    platform::require(request, "No fetch request was given to look objects up by.");
    return store->lookupForEntity(request->entity, request->predicate, keyName, self());
}

// ---- saving and rolling back ----

void ObjectContext::moveChangesToCommitted(StorageObject& object) {
    if (!object.committedValues) {
        // Same result as copying every change into a new empty map, without the copy.
        bool own = object.changedValues && object.changedValues != StorageObject::noChanges();
        // An object with no committed map adopts its own change map as committed. A missing or
        // shared empty change map gives a fresh empty map instead, because the shared one must
        // never be changed.
        object.committedValues = own ? object.changedValues : std::make_shared<ValueMap>();
    } else if (object.changedValues) {
        // The journal gets a copy of the committed map before the changes are laid over it, so a
        // failed save can bring back the old one.
        keepStateBeforeChange(object, StorageObject::kCommittedMap);
        for (const auto& [key, value] : *object.changedValues) {
            // Pending members are stored now, among IDs that were never read: they are read again when needed.
            if (value.isObject() && value.toObjectOf<PendingMembers>()) {
                object.committedValues->set(key, Variant(std::make_shared<FetchFault>()));
            } else {
                object.committedValues->set(key, value);
            }
        }
    }
    object.changedValues = StorageObject::noChanges();
}

// Writes all pending inserts, updates and deletes in one store transaction, in that order, between
// the will-save and did-save observers. On failure the transaction is rolled back and the context
// is restored from the journal. Then the failure handler runs; if it returns true the save returns
// quietly, otherwise the failure is raised again.
void ObjectContext::save() {
    auto store = requireCoordinator();
    // A save inside performAllOrNothing, or inside another save such as one started by an
    // observer, is refused.
    if (journal_) {
        throw StorageException(journal_->logsSets
                                   ? "The object context cannot save in the middle of changes that may be undone."
                                   : "The object context is already saving.");
    }

    // Everything the save changes in memory is kept until the commit, so that a failure can put the
    // context back as it was: the edits then stay pending and nothing half-written reaches the file.
    beginJournal(/*logSets=*/false);

    ObjectList updated;
    bool begun = false;
    std::exception_ptr failure;
    try {
        store->beginTransaction();
        begun = true;

        // The observers are copied first, so an observer may add or remove observers during the
        // call.
        std::vector<WillSaveNotification> willSave = willSaveObservers_.values();
        bool observed = false;
        for (const auto& observer : willSave) {
            if (observer) {
                observed = true;
                observer(self(), insertedObjects_->allObjects(), changedObjects_->allObjects(),
                         deletedObjects_->allObjects());
            }
        }

        auto insert = [&](StorageObject* raw) {
            // Kept first: the journal then holds the object while the sets let it go.
            keepStateBeforeChange(*raw, StorageObject::kNoMap);
            // The snapshot behind the insert loop holds raw pointers. The journal's kept entry
            // supplies the owning pointer.
            std::shared_ptr<StorageObject> object = journal_->kept[size_t(raw->keptIndex_)].object;
            if (!object->entity) throw platform::NilObjectException("An inserted object has no entity.");
            // What removeObject does in each set, with the name and the temporary ID read once.
            const std::string& entityName = object->entity->name;
            int64_t temporaryID = object->objectID();
            insertedObjects_->removeEntry(entityName, temporaryID);
            changedObjects_->removeEntry(entityName, temporaryID);
            // The registered entry moves to the row ID when the insert sets it, keeping its place.
            store->insertObject(object);
            registeredObjects_->registerObject(object);
            if (object->changedValues) {
                // The number recorded here sizes the change maps of later new objects of the
                // entity in insertNewObjectWithEntityName.
                size_t& most = object->entity->valuesOfNewObjects_;
                most = std::max(most, object->changedValues->size());
            }
            moveChangesToCommitted(*object);
        };
        // The objects to insert, in the inserted set's order: unless an observer may have changed the set,
        // that is the order the journal took them in.
        if (observed) {
            for (const auto& object : insertedObjects_->allObjects()) insert(object.get());
        } else {
            // The journal's snapshot of the inserted set spares copying the set. It is only used
            // when no observer ran, since an observer may have inserted more objects.
            for (const auto& [name, ids] : journal_->inserted.entities) {
                for (const auto& entry : ids) insert(entry.second);
            }
        }

        // Inserted objects already left the changed set in the insert loop, so they are not
        // updated as well.
        for (const auto& object : changedObjects_->allObjects()) {
            store->updateObject(object);
            updated.push_back(object);
        }

        ObjectList deletedList;
        for (const auto& object : deletedObjects_->allObjects()) {
            store->deleteObject(object);
            deletedList.push_back(object);
        }
        // Deleted objects leave all four sets only after every store delete has run.
        for (const auto& object : deletedList) {
            deletedObjects_->removeObject(object);
            registeredObjects_->removeObject(object);
            changedObjects_->removeObject(object);
            insertedObjects_->removeObject(object);
        }

        store->commitTransaction();
    } catch (...) {
        // begun is false when beginTransaction itself failed; then there is no transaction to roll
        // back.
        if (begun) {
            // The original failure is what the caller needs to see; a failing rollback must not hide it.
            try {
                store->rollbackTransaction();
            } catch (...) {
            }
        }
        // The journal is ended before the handler runs, so the handler may save or run
        // all-or-nothing changes again.
        restoreFromJournal();
        endJournal();
        failure = std::current_exception();
    }
    // The handler runs outside the catch block: it may roll back, refill screens and ask the user.
    if (failure) {
        // Copied so the handler may replace saveFailureHandler_ while it runs. When it returns
        // true, the did-save observers do not run.
        SaveFailureHandler handler = saveFailureHandler_;
        if (handler && handler(self(), failure)) return;
        std::rethrow_exception(failure);
    }
    // The journal closes before the updated objects' changes become committed. Nothing after the
    // commit can be undone, so none of it is recorded.
    endJournal();

    for (const auto& object : updated) {
        // Updated objects found deleted at this point keep their pending changes.
        if (object->isDeleted()) continue;
        moveChangesToCommitted(*object);
        changedObjects_->removeObject(object);
    }

    std::vector<DidSaveNotification> didSave = didSaveObservers_.values();
    for (const auto& observer : didSave) {
        if (observer) observer(self());
    }
}

// Runs the changes with a journal that logs the registry changes rather than snapshotting them.
// Any exception puts the context back as it was and is raised again. The store is not touched, and
// a null function changes nothing.
void ObjectContext::performAllOrNothing(const std::function<void()>& changes) {
    if (journal_) {
        throw StorageException(journal_->logsSets
                                   ? "The object context is already running changes that may be undone."
                                   : "The object context cannot run changes that may be undone while it saves.");
    }
    beginJournal(/*logSets=*/true);
    try {
        if (changes) changes();
    } catch (...) {
        restoreFromJournal();
        endJournal();
        throw;
    }
    endJournal();
}

void ObjectContext::rollback() {
    // An object inserted and then deleted before any save sits in the deleted set, not the inserted
    // one. It is dropped like every other new object: kept registered with its changes emptied it
    // would lose its temporary ID and could never be identified again.
    ObjectList dropped = insertedObjects_->allObjects();
    for (const auto& object : deletedObjects_->allObjects()) {
        if (object->hasTemporaryID()) {
            dropped.push_back(object);
            deletedObjects_->removeObject(object);
        }
    }
    for (const auto& object : dropped) registeredObjects_->removeObject(object);
    insertedObjects_->reset();

    // Every object still registered gets back its deleted state and loses its pending changes. The
    // emptiness test leaves the shared empty map alone, since that map is never changed.
    for (const auto& object : registeredObjects_->allObjects()) {
        if (deletedObjects_->containsObject(object->entity, object->objectID())) object->undelete();
        if (object->changedValues && !object->changedValues->empty()) object->changedValues->clear();
    }
    changedObjects_->reset();
    deletedObjects_->reset();
}

// ---- the save journal ----

void ObjectContext::beginJournal(bool logSets) {
    journal_ = std::make_unique<SaveJournal>();
    journal_->logsSets = logSets;
    if (logSets) {
        insertedObjects_->undoLog_ = &journal_->insertedUndo;
        changedObjects_->undoLog_ = &journal_->changedUndo;
        deletedObjects_->undoLog_ = &journal_->deletedUndo;
    } else {
        journal_->inserted = snapshot(*insertedObjects_);
        journal_->changed = snapshot(*changedObjects_);
        journal_->deleted = snapshot(*deletedObjects_);
        for (ObjectRegistry* set : {insertedObjects_.get(), changedObjects_.get(), deletedObjects_.get()}) {
            set->released_ = &journal_->released;
        }
    }
    registeredObjects_->undoLog_ = &journal_->registeredUndo;
    savesInProgress_.fetch_add(1, std::memory_order_relaxed);
}

// The first call for an object in a journal records its maps, deleted mark and new flag, and
// stores the entry's index on the object. When maps names a map still shared with the kept state,
// the object gets a copy of it, so the kept map stays untouched. A second call finds the copy,
// which is not kept, and copies nothing more.
void ObjectContext::keepStateBeforeChange(StorageObject& object, int maps) {
    if (!journal_) return;
    if (object.keptIndex_ == StorageObject::kNotKept) {
        KeptState kept;
        kept.object = std::static_pointer_cast<StorageObject>(object.shared_from_this());
        kept.changed = object.changedValues;
        kept.committed = object.committedValues;
        kept.deleted = object.deleted_;
        kept.newWithTemporaryID = object.newWithTemporaryID_;
        object.keptIndex_ = int32_t(journal_->kept.size());
        journal_->kept.push_back(std::move(kept));
    }
    if (maps == StorageObject::kNoMap) return;
    KeptState& kept = journal_->kept[size_t(object.keptIndex_)];
    auto isKept = [&](const ValueMapPtr& map) { return map && (map == kept.changed || map == kept.committed); };
    if ((maps & StorageObject::kChangedMap) && isKept(object.changedValues)) {
        object.changedValues = std::make_shared<ValueMap>(*object.changedValues);
    }
    if ((maps & StorageObject::kCommittedMap) && isKept(object.committedValues)) {
        object.committedValues = std::make_shared<ValueMap>(*object.committedValues);
    }
}

// Used when the object keeps working on a kept change map without copying it. The key's former
// value, or its absence, is recorded so it can be put back. A map the object already owns needs
// nothing, since the restore brings back the kept map pointer.
void ObjectContext::keepValueBeforeChange(StorageObject& object, const std::string& key) {
    if (!journal_) return;
    keepStateBeforeChange(object, StorageObject::kNoMap);
    KeptState& kept = journal_->kept[size_t(object.keptIndex_)];
    ValueMap* map = object.changedValues.get();
    // The shared empty map is never changed: the object takes a map of its own before setting the value.
    if (!map || map == StorageObject::noChanges().get()) return;
    if (map != kept.changed.get() && map != kept.committed.get()) return;
    const Variant* value = map->find(key);
    journal_->values.push_back({map, ValueMap::intern(key), value != nullptr, value ? *value : Variant()});
}

void ObjectContext::keepIDBeforeInsert(StorageObject& object) {
    if (!journal_) return;
    keepStateBeforeChange(object, StorageObject::kNoMap);
    KeptState& kept = journal_->kept[size_t(object.keptIndex_)];
    bool workingOnKept = object.changedValues && object.changedValues == kept.changed;
    // The ID is recorded once per journal, and only while the object still writes into its kept
    // change map, where the insert puts the row ID.
    if (!workingOnKept || kept.idWritten || !object.entity || !object.entity->objectIDAttribute) return;
    kept.idWritten = true;
    const Variant* id = kept.changed ? kept.changed->find(object.entity->objectIDAttribute->name) : nullptr;
    kept.idWasHeld = id != nullptr;
    if (!id) return;
    // Int64 IDs are stored in the kept entry itself. Other kinds go to otherIDs under the entry's
    // index, and restore finds them by a linear search.
    if (id->kind() == platform::VariantKind::Int64) {
        kept.id = id->toInt64();
    } else {
        kept.idIsOther = true;
        journal_->otherIDs.emplace_back(size_t(object.keptIndex_), *id);
    }
}

void ObjectContext::keepArrayChange(platform::VariantArray& array, ArrayChange change, size_t position,
                                    Variant previous) {
    if (!journal_) return;
    // The array is recorded by address, with the kind of change, the position and the element that
    // was there before. restoreFromJournal undoes these entries in reverse order.
    journal_->arrays.push_back({&array, change, position, std::move(previous)});
}

// Undo proceeds in a fixed order. The current IDs are read first, object state and maps come back
// next, then single values and array edits in reverse, then the registered set, then the three
// change sets.
void ObjectContext::restoreFromJournal() {
    auto otherID = [this](size_t index) {
        for (const auto& [position, id] : journal_->otherIDs) {
            if (position == index) return id;
        }
        return Variant();
    };
    // The registered entries that moved with a new ID are not in the registered set's log: they move back
    // once the objects carry their former IDs again.
    std::vector<int64_t> idsBefore;
    idsBefore.reserve(journal_->kept.size());
    // Read before any state comes back, since objectID() reads the maps that are about to change.
    for (const KeptState& kept : journal_->kept) idsBefore.push_back(kept.object->objectID());
    for (size_t index = 0; index < journal_->kept.size(); ++index) {
        KeptState& kept = journal_->kept[index];
        StorageObject& object = *kept.object;
        if (kept.idWritten && kept.changed) {
            const std::string& key = object.entity->objectIDAttribute->name;
            if (kept.idWasHeld) {
                kept.changed->set(key, kept.idIsOther ? otherID(index) : Variant(kept.id));
            } else {
                kept.changed->erase(key);
            }
        }
        object.changedValues = kept.changed;
        object.committedValues = kept.committed;
        object.deleted_ = kept.deleted;
        object.newWithTemporaryID_ = kept.newWithTemporaryID;
        // The arrays' contents go back below; what the object knew of them is built anew when needed.
        object.toManyIndexes_.reset();
    }
    auto& values = journal_->values;
    // Reverse order makes the earliest record win. Example: a key set from 1 to 2 to 3 records 1,
    // then 2; undoing puts back 2, then 1.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it->existed) {
            it->map->set(*it->key, std::move(it->previous));
        } else {
            it->map->erase(*it->key);
        }
    }
    // Every array changed here is held by a kept map, which keeps it alive until the journal ends.
    auto& arrays = journal_->arrays;
    // Reverse order keeps each recorded position valid: an append is undone with pop_back, and an
    // erased element goes back at its old index.
    for (auto it = arrays.rbegin(); it != arrays.rend(); ++it) {
        platform::VariantArray& array = *it->array;
        switch (it->change) {
            case ArrayChange::Appended:
                array.pop_back();
                break;
            case ArrayChange::Erased:
                array.insert(array.begin() + ptrdiff_t(it->position), std::move(it->previous));
                break;
            case ArrayChange::Replaced:
                array[it->position] = std::move(it->previous);
                break;
        }
    }
    registeredObjects_->undo(journal_->registeredUndo);
    for (size_t index = journal_->kept.size(); index-- > 0;) {
        const auto& object = journal_->kept[index].object;
        int64_t id = object->objectID();
        // Example: an object saved as row 57 with temporary ID -3 reads -3 again after the
        // restore, so its registered entry moves from 57 back to -3.
        if (id != idsBefore[index]) registeredObjects_->moveBack(object, idsBefore[index], id);
    }
    if (journal_->logsSets) {
        insertedObjects_->undo(journal_->insertedUndo);
        changedObjects_->undo(journal_->changedUndo);
        deletedObjects_->undo(journal_->deletedUndo);
    } else {
        // Each set is rebuilt from the snapshot taken when the save began.
        restore(*insertedObjects_, journal_->inserted);
        restore(*changedObjects_, journal_->changed);
        restore(*deletedObjects_, journal_->deleted);
    }
}

void ObjectContext::endJournal() {
    for (ObjectRegistry* set : {insertedObjects_.get(), changedObjects_.get(), deletedObjects_.get()}) {
        set->released_ = nullptr;
        set->undoLog_ = nullptr;
    }
    registeredObjects_->undoLog_ = nullptr;
    // Clearing the index makes the next journal record each object anew.
    for (auto& kept : journal_->kept) kept.object->keptIndex_ = StorageObject::kNotKept;
    journal_.reset();
    savesInProgress_.fetch_sub(1, std::memory_order_relaxed);
}

RegistrySnapshot ObjectContext::snapshot(const ObjectRegistry& registry) {
    RegistrySnapshot snapshot;
    // Copies each entity name with its (ID, raw pointer) entries in the registry's own order. A
    // save without observers inserts objects in this order.
    for (const auto& [name, ids] : registry.registeredObjects_) {
        auto& entry = snapshot.entities.emplace_back(name, RegistrySnapshot::IDEntries());
        ids.forEach([&](int64_t id, const std::shared_ptr<StorageObject>& object) {
            entry.second.emplace_back(id, object.get());
        });
    }
    return snapshot;
}

void ObjectContext::restore(ObjectRegistry& registry, const RegistrySnapshot& snapshot) {
    // The set is emptied and each recorded entry goes back under its recorded ID. shared_from_this
    // turns the raw pointer into an owning one again.
    registry.reset();
    for (const auto& [name, ids] : snapshot.entities) {
        for (const auto& [id, object] : ids) {
            registry.insertEntry(name, id, std::static_pointer_cast<StorageObject>(object->shared_from_this()));
        }
    }
}

}  // namespace OskeraStorage
