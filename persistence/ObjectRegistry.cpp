/*
 * Keeps the objects of one set, each under its entity name and object ID. Each entity has its own
 * IDMap, which holds its entries in one of two layouts: dense, a plain array for IDs that run in
 * sequence (1, 2, 3 … or -1, -2, -3 …), or hashed, an open-addressed index of slot numbers over
 * the same array. A map starts dense and turns hashed once an ID breaks the run or an ID is
 * rekeyed. Each add, replace and remove can be recorded in an undo log, which undo replays
 * backwards. Objects leaving the set pass through leaving, which clears their changed-set flag and
 * may hand them to the released list.
 */
#include "persistence/ObjectRegistry.h"

#include "persistence/SaveJournal.h"
#include "persistence/StorageObject.h"
#include "persistence/ValueMap.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

namespace {

// Written out (if ... throw) instead of through platform::require, which the compiler does not inline
// here: the registry is asked for every object a unit of work touches.
const std::string& entityNameOf(const std::shared_ptr<EntityDescription>& entity) {
    if (!entity) throw platform::NilObjectException("No entity was given to the object registry.");
    return entity->name;
}

const std::string& entityNameOf(const std::shared_ptr<StorageObject>& object) {
    if (!object) throw platform::NilObjectException("No stored object was given to the object registry.");
    return entityNameOf(object->entity);
}

// IDs are row IDs and temporary IDs, both handed out in sequence (1, 2, 3 ... and -1, -2, -3 ...). The
// low four bits are kept and the rest is mixed: sixteen consecutive IDs share one cache line of the
// index, so a save that walks its objects in order does not miss the cache on every lookup, while the
// lines themselves are spread over the index as a full mix would spread single IDs.
size_t hashOf(int64_t id) {
    // For example, IDs 16 to 31 all give x >> 4 == 1, so they share one mixed line and differ only
    // in the low four bits, landing in neighbouring cells when the index has at least 16 cells.
    uint64_t x = uint64_t(id);
    uint64_t line = (x >> 4) + 0x9e3779b97f4a7c15ull;
    line = (line ^ (line >> 30)) * 0xbf58476d1ce4e5b9ull;
    line = (line ^ (line >> 27)) * 0x94d049bb133111ebull;
    line ^= line >> 31;
    return size_t((line << 4) | (x & 15));
}

}  // namespace

// ---- IDMap ----

ptrdiff_t ObjectRegistry::IDMap::denseSlot(int64_t id) const {
    if (slots_.empty()) return -1;
    // Unsigned, so that IDs far apart wrap instead of overflowing.
    uint64_t offset = step_ < 0 ? uint64_t(first_) - uint64_t(id) : uint64_t(id) - uint64_t(first_);
    if (offset >= slots_.size()) return -1;
    const Slot& slot = slots_[size_t(offset)];
    // A removed dense entry leaves its slot with a null object, so the slot no longer answers for
    // its ID.
    return slot.object && slot.id == id ? ptrdiff_t(offset) : -1;
}

ptrdiff_t ObjectRegistry::IDMap::cellOf(int64_t id) const {
    // An ID removed by the last take or rekey is known to be absent until set clears the mark, so
    // the probe is skipped.
    if (index_.empty() || (lastRemovedValid_ && lastRemovedID_ == id)) return -1;
    if (lastCell_ < index_.size() && index_[lastCell_] >= 0 && slots_[size_t(index_[lastCell_])].id == id)
        return ptrdiff_t(lastCell_);
    size_t mask = index_.size() - 1;
    // Linear probing; it always meets an empty cell because set and rekey keep used cells,
    // tombstones included, at no more than half the index.
    for (size_t cell = hashOf(id) & mask;; cell = (cell + 1) & mask) {
        int32_t slot = index_[cell];
        if (slot == kEmpty) return -1;
        // Tombstones (kRemoved) are passed over but do not end the search, since the ID may sit
        // further along the chain.
        if (slot != kRemoved && slots_[size_t(slot)].id == id) {
            lastCell_ = cell;
            return ptrdiff_t(cell);
        }
    }
}

const std::shared_ptr<StorageObject>* ObjectRegistry::IDMap::find(int64_t id) const {
    if (dense()) {
        ptrdiff_t slot = denseSlot(id);
        return slot < 0 ? nullptr : &slots_[size_t(slot)].object;
    }
    ptrdiff_t cell = cellOf(id);
    return cell < 0 ? nullptr : &slots_[size_t(index_[size_t(cell)])].object;
}

// Returns true only when a new entry is added. For an existing ID holding another object, the old
// object is moved into `replaced`; setting the same object again changes nothing.
bool ObjectRegistry::IDMap::set(int64_t id, const std::shared_ptr<StorageObject>& object,
                                std::shared_ptr<StorageObject>& replaced) {
    std::shared_ptr<StorageObject>* stored = nullptr;
    if (dense()) {
        ptrdiff_t slot = denseSlot(id);
        if (slot >= 0) stored = &slots_[size_t(slot)].object;
    } else {
        ptrdiff_t cell = cellOf(id);
        if (cell >= 0) stored = &slots_[size_t(index_[size_t(cell)])].object;
    }
    if (stored) {
        if (*stored != object) {
            replaced = std::move(*stored);
            *stored = object;
        }
        return false;
    }
    lastRemovedValid_ = false;
    if (dense()) {
        // A new ID stays dense when it continues the sequence; it goes at the end like any new entry.
        size_t count = slots_.size();
        uint64_t next = uint64_t(id);
        // While one entry is stored, step_ is 0 and either neighbour starts the run. After that,
        // an ID continues it only when it equals first_ + step_ * count: with 5 then 6 the step is
        // 1 and 7 is next.
        bool continues = count == 0 ||
                         (step_ == 0 && (next == uint64_t(first_) + 1 || next == uint64_t(first_) - 1)) ||
                         (step_ != 0 && next == uint64_t(first_) + uint64_t(step_) * count);
        if (continues) {
            if (count == 0) {
                first_ = id;
                step_ = 0;
            } else if (step_ == 0) {
                step_ = next == uint64_t(first_) + 1 ? 1 : -1;
            }
            slots_.push_back({id, object});
            ++live_;
            return true;
        }
        // Any other ID ends the dense layout: the rebuild builds the hashed index, and the entry
        // goes in through the hashed path below.
        rebuild(live_ + 1);
    }
    // Keep the index at most half full and the slot array at most half holes.
    if ((usedCells_ + 1) * 2 > index_.size() || slots_.size() >= 2 * live_ + 64) rebuild(live_ + 1);
    size_t mask = index_.size() - 1;
    size_t target = hashOf(id) & mask;
    while (index_[target] >= 0) target = (target + 1) & mask;
    if (index_[target] == kEmpty) ++usedCells_;
    index_[target] = int32_t(slots_.size());
    slots_.push_back({id, object});
    ++live_;
    return true;
}

std::shared_ptr<StorageObject> ObjectRegistry::IDMap::take(int64_t id) {
    std::shared_ptr<StorageObject> taken;
    if (dense()) {
        ptrdiff_t slot = denseSlot(id);
        if (slot < 0) return nullptr;
        // Dense removal only empties the slot, so positions of the remaining IDs stay valid.
        taken = std::move(slots_[size_t(slot)].object);
    } else {
        ptrdiff_t cell = cellOf(id);
        if (cell < 0) return nullptr;
        taken = std::move(slots_[size_t(index_[size_t(cell)])].object);
        // A tombstone keeps the probe chains of other IDs through this cell unbroken.
        index_[size_t(cell)] = kRemoved;
        lastRemovedID_ = id;
        lastRemovedValid_ = true;
    }
    --live_;
    // With no entry left, the map starts over in the dense layout, so the next ID may begin a new
    // run.
    if (live_ == 0) {
        // Empty again, and dense.
        slots_.clear();
        index_.clear();
        usedCells_ = 0;
        lastRemovedValid_ = false;
    }
    return taken;
}

bool ObjectRegistry::IDMap::rekey(int64_t oldID, int64_t newID) {
    // Fails without change when the old ID is absent or the new ID is already taken.
    if (!find(oldID) || find(newID)) return false;
    // Dense positions follow from the IDs, so a changed ID forces the hashed layout first.
    if (dense()) rebuild(live_ + 1);
    if ((usedCells_ + 1) * 2 > index_.size()) rebuild(live_ + 1);
    ptrdiff_t cell = cellOf(oldID);
    if (cell < 0) return false;
    int32_t slot = index_[size_t(cell)];
    index_[size_t(cell)] = kRemoved;
    // The entry keeps its slot in the array; only its ID and the cell pointing at it change.
    slots_[size_t(slot)].id = newID;
    size_t mask = index_.size() - 1;
    size_t target = hashOf(newID) & mask;
    while (index_[target] >= 0) target = (target + 1) & mask;
    if (index_[target] == kEmpty) ++usedCells_;
    index_[target] = slot;
    lastCell_ = target;
    lastRemovedID_ = oldID;
    lastRemovedValid_ = true;
    return true;
}

void ObjectRegistry::IDMap::rebuild(size_t wanted) {
    // A quarter full after a rebuild, so the next one comes after the map has doubled.
    size_t capacity = 16;
    while (capacity < 4 * wanted) capacity *= 2;
    Slots kept;
    for (size_t i = 0; i < slots_.size(); ++i) {
        // Drops the emptied slots left by removals, so slot numbers are compact again.
        if (slots_[i].object) kept.push_back(std::move(slots_[i]));
    }
    slots_ = std::move(kept);
    index_.assign(capacity, kEmpty);
    size_t mask = capacity - 1;
    for (size_t i = 0; i < slots_.size(); ++i) {
        size_t cell = hashOf(slots_[i].id) & mask;
        while (index_[cell] != kEmpty) cell = (cell + 1) & mask;
        index_[cell] = int32_t(i);
    }
    // The fresh index has no tombstones, so used cells equal the live entries.
    usedCells_ = slots_.size();
}

// ---- ObjectRegistry ----

const ObjectRegistry::IDMap* ObjectRegistry::mapOf(const std::string& entityName) const {
    // Entity names are matched with sameText, one entity after another.
    for (const auto& [name, ids] : registeredObjects_) {
        if (sameText(name, entityName)) return &ids;
    }
    return nullptr;
}

ObjectRegistry::IDMap* ObjectRegistry::mapOf(const std::string& entityName) {
    // Shares the lookup with the const overload; the map returned belongs to this non-const
    // registry.
    return const_cast<IDMap*>(std::as_const(*this).mapOf(entityName));
}

ObjectRegistry::ObjectList ObjectRegistry::allObjects() const {
    ObjectList objects;
    objects.reserve(size_t(registeredCount_));
    for (const auto& [name, ids] : registeredObjects_) {
        ids.forEach([&](int64_t, const std::shared_ptr<StorageObject>& object) { objects.push_back(object); });
    }
    return objects;
}

bool ObjectRegistry::containsObject(const std::shared_ptr<EntityDescription>& entity, int64_t objectID) const {
    const IDMap* ids = mapOf(entityNameOf(entity));
    return ids && ids->find(objectID);
}

std::shared_ptr<StorageObject> ObjectRegistry::registeredObject(const std::shared_ptr<EntityDescription>& entity,
                                                                int64_t objectID) const {
    const IDMap* ids = mapOf(entityNameOf(entity));
    if (!ids) return nullptr;
    const auto* object = ids->find(objectID);
    return object ? *object : nullptr;
}

void ObjectRegistry::registerObject(const std::shared_ptr<StorageObject>& object) {
    const std::string& name = entityNameOf(object);
    insertEntry(name, object->objectID(), object);
}

void ObjectRegistry::removeObject(const std::shared_ptr<StorageObject>& object) {
    const std::string& name = entityNameOf(object);
    removeEntry(name, object->objectID());
}

// An object kept by the journal (keptIndex_ set) is not put on the released list.
void ObjectRegistry::leaving(std::shared_ptr<StorageObject> object) const {
    if (!object) return;
    if (marksChanged_) object->inChangedSet_ = false;
    if (released_ && object->keptIndex_ == StorageObject::kNotKept) released_->push_back(std::move(object));
}

void ObjectRegistry::reset() {
    if (undoLog_) {
        // Each entry is logged with its object as the previous value, so undo puts every one back.
        for (const auto& [name, ids] : registeredObjects_) {
            const std::string* interned = ValueMap::intern(name);
            ids.forEach([&](int64_t id, const std::shared_ptr<StorageObject>& object) {
                undoLog_->entries.push_back({interned, id, object});
            });
        }
    }
    if (marksChanged_ || released_) {
        for (const auto& [name, ids] : registeredObjects_) {
            ids.forEach([this](int64_t, const std::shared_ptr<StorageObject>& object) { leaving(object); });
        }
    }
    registeredCount_ = 0;
    registeredObjects_.clear();
}

void ObjectRegistry::removeEntry(const std::string& entityName, int64_t objectID) {
    for (auto it = registeredObjects_.begin(); it != registeredObjects_.end(); ++it) {
        if (!sameText(it->first, entityName)) continue;
        std::shared_ptr<StorageObject> taken = it->second.take(objectID);
        if (!taken) return;
        if (undoLog_) undoLog_->entries.push_back({ValueMap::intern(entityName), objectID, taken});
        leaving(std::move(taken));
        // An entity whose map became empty is dropped, so mapOf and allObjects never walk empty
        // maps.
        if (it->second.empty()) registeredObjects_.erase(it);
        --registeredCount_;
        return;
    }
}

void ObjectRegistry::insertEntry(const std::string& entityName, int64_t objectID,
                                 const std::shared_ptr<StorageObject>& object) {
    IDMap* ids = mapOf(entityName);
    if (!ids) ids = &registeredObjects_.emplace_back(entityName, IDMap()).second;
    std::shared_ptr<StorageObject> replaced;
    bool added = ids->set(objectID, object, replaced);
    if (added) ++registeredCount_;
    // A new entry is logged with a null previous object, so undo removes it; a replacement logs
    // the old object, so undo restores it.
    if (undoLog_ && (added || replaced))
        undoLog_->entries.push_back({ValueMap::intern(entityName), objectID, replaced});
    leaving(std::move(replaced));
}

void ObjectRegistry::moveEntry(const std::shared_ptr<StorageObject>& object, int64_t oldID) {
    const std::string& name = entityNameOf(object);
    int64_t newID = object->objectID();
    IDMap* ids = mapOf(name);
    // Moving in place keeps the entry's slot; when that fails (old ID absent, or new ID present)
    // the entry is removed and registered again, replacing any object under the new ID.
    if (ids && ids->rekey(oldID, newID)) return;
    removeEntry(name, oldID);
    registerObject(object);
}

void ObjectRegistry::moveBack(const std::shared_ptr<StorageObject>& object, int64_t fromID, int64_t toID) {
    IDMap* ids = mapOf(entityNameOf(object));
    if (!ids) return;
    const auto* stored = ids->find(fromID);
    // Nothing happens unless the object is still the one stored under fromID.
    if (stored && *stored == object) ids->rekey(fromID, toID);
}

void ObjectRegistry::undo(RegistryUndoLog& log) {
    RegistryUndoLog* recording = undoLog_;
    // Recording is switched off while replaying, so the replay does not add entries to any log,
    // and switched back afterwards.
    undoLog_ = nullptr;
    // Backwards order matters: after adding A under 5 and then replacing it with B, undoing the
    // replacement puts A back and undoing the add then removes it.
    for (auto it = log.entries.rbegin(); it != log.entries.rend(); ++it) {
        if (it->previous) {
            insertEntry(*it->entityName, it->objectID, it->previous);
        } else {
            removeEntry(*it->entityName, it->objectID);
        }
    }
    undoLog_ = recording;
}

}  // namespace OskeraStorage
