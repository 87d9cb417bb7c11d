#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace OskeraStorage {

class EntityDescription;
class StorageObject;

// An identity map from (entity name, object ID) to object. It owns its objects, holds at most one
// per key and keys each by the ID the object carries when it is registered or removed. Entities
// and IDs are visited in the order they were first registered, so saves are deterministic.
class ObjectRegistry : public platform::Object {
public:
    using ObjectList = std::vector<std::shared_ptr<StorageObject>>;

    // A snapshot: registering or removing afterwards does not change it.
    virtual ObjectList allObjects() const;
    virtual bool containsObject(const std::shared_ptr<EntityDescription>& entity, int64_t objectID) const;
    virtual int64_t count() const { return registeredCount_; }
    virtual std::shared_ptr<StorageObject> registeredObject(const std::shared_ptr<EntityDescription>& entity,
                                                            int64_t objectID) const;
    // Stores the object under its current ID, replacing any object stored there.
    virtual void registerObject(const std::shared_ptr<StorageObject>& object);
    // Removes the entry under the object's current ID; nothing when there is none.
    virtual void removeObject(const std::shared_ptr<StorageObject>& object);
    virtual void reset();

private:
    friend class ObjectContext;

    // The objects of one entity by ID, in insertion order. The context keeps a few hundred thousand
    // objects in these maps during a large save, so entries live in one array with an open-addressed
    // index instead of two heap nodes each. Removed entries leave a hole until the array is compacted.
    class IDMap {
    public:
        size_t size() const { return live_; }
        bool empty() const { return live_ == 0; }
        const std::shared_ptr<StorageObject>* find(int64_t id) const;
        // True when the ID was not there before.
        bool set(int64_t id, const std::shared_ptr<StorageObject>& object);
        bool erase(int64_t id);
        template <class Visit>
        void forEach(Visit visit) const {
            for (const auto& slot : slots_) {
                if (slot.object) visit(slot.id, slot.object);
            }
        }

    private:
        struct Slot {
            int64_t id;
            std::shared_ptr<StorageObject> object;  // null once removed
        };
        static constexpr int32_t kEmpty = -1;
        static constexpr int32_t kRemoved = -2;

        // The index cell holding the ID, or -1.
        ptrdiff_t cellOf(int64_t id) const;
        void rebuild(size_t capacity);

        std::vector<Slot> slots_;
        std::vector<int32_t> index_;  // slot positions; capacity a power of two
        // The cell found last: an object's changes reach its sets once per key set on it.
        mutable size_t lastCell_ = 0;
        // The ID removed last, known to be absent until the next set: a save asks the sets about an
        // object's old ID right after it took the object out.
        int64_t lastRemovedID_ = 0;
        bool lastRemovedValid_ = false;
        size_t live_ = 0;
        size_t usedCells_ = 0;  // cells that are not empty, removed ones included
    };

    // Takes out whatever is stored under the entity name and ID (the context moves entries whose
    // object already carries a new ID).
    void removeEntry(const std::string& entityName, int64_t objectID);
    void insertEntry(const std::string& entityName, int64_t objectID, const std::shared_ptr<StorageObject>& object);
    const IDMap* mapOf(const std::string& entityName) const;
    IDMap* mapOf(const std::string& entityName);

    int64_t registeredCount_ = 0;
    // Few entities: a list searched by name beats hashing the name on every access.
    std::vector<std::pair<std::string, IDMap>> registeredObjects_;
};

}  // namespace OskeraStorage
