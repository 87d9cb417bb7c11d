#pragma once

#include <cstdint>
#include <new>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace OskeraStorage {

class EntityDescription;
class StorageObject;
// The log of a registry's changes during a save (persistence/SaveJournal.h, module-private).
struct RegistryUndoLog;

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
    // The context files entries by name and ID directly and sets the save journal's hooks and the changed-set mark.
    friend class ObjectContext;

    // The objects of one entity by ID, in insertion order. The context keeps a few hundred thousand
    // objects in these maps during a large save, so entries live in one array with an open-addressed
    // index instead of two heap nodes each. Removed entries leave a hole until the array is compacted.
    class IDMap {
    public:
        size_t size() const { return live_; }
        bool empty() const { return live_ == 0; }
        const std::shared_ptr<StorageObject>* find(int64_t id) const;
        // True when the ID was not there before; `replaced` receives an object stored there before.
        bool set(int64_t id, const std::shared_ptr<StorageObject>& object, std::shared_ptr<StorageObject>& replaced);
        // The object that was stored under the ID, taken out; null when there was none.
        std::shared_ptr<StorageObject> take(int64_t id);
        // Files the entry of oldID under newID in its place; false when there is no entry under oldID or
        // one under newID already.
        bool rekey(int64_t oldID, int64_t newID);
        template <class Visit>
        void forEach(Visit visit) const {
            for (size_t i = 0; i < slots_.size(); ++i) {
                const Slot& slot = slots_[i];
                if (slot.object) visit(slot.id, slot.object);
            }
        }

    private:
        struct Slot {
            int64_t id;
            std::shared_ptr<StorageObject> object;  // null once removed
        };
        // The slots in blocks of a fixed size: a growing map appends without copying what it holds, and
        // only the slots in use are ever touched.
        class Slots {
        public:
            Slots() = default;
            Slots(const Slots&) = delete;
            Slots& operator=(const Slots&) = delete;
            Slots(Slots&& other) noexcept : blocks_(std::move(other.blocks_)), size_(other.size_) { other.size_ = 0; }
            Slots& operator=(Slots&& other) noexcept {
                if (this != &other) {
                    clear();
                    blocks_ = std::move(other.blocks_);
                    size_ = other.size_;
                    other.size_ = 0;
                }
                return *this;
            }
            ~Slots() { clear(); }

            size_t size() const { return size_; }
            bool empty() const { return size_ == 0; }
            Slot& operator[](size_t i) { return blocks_[i >> kShift][i & kMask]; }
            const Slot& operator[](size_t i) const { return blocks_[i >> kShift][i & kMask]; }
            void push_back(Slot slot) {
                if ((size_ >> kShift) == blocks_.size()) {
                    blocks_.push_back(static_cast<Slot*>(::operator new(sizeof(Slot) << kShift)));
                }
                new (&blocks_[size_ >> kShift][size_ & kMask]) Slot(std::move(slot));
                ++size_;
            }
            void clear() {
                for (size_t i = 0; i < size_; ++i) (*this)[i].~Slot();
                for (Slot* block : blocks_) ::operator delete(block);
                blocks_.clear();
                size_ = 0;
            }

        private:
            static constexpr size_t kShift = 10;
            static constexpr size_t kMask = (size_t(1) << kShift) - 1;
            std::vector<Slot*> blocks_;
            size_t size_ = 0;
        };
        static constexpr int32_t kEmpty = -1;
        static constexpr int32_t kRemoved = -2;

        // Without an index the map is dense: slot i holds the ID first_ + step_ * i (or a hole once it
        // was removed), so the slot of an ID is computed. Temporary IDs and row IDs are handed out in
        // sequence, so the sets of a unit of work mostly stay dense; an ID that breaks the sequence
        // builds the index.
        bool dense() const { return index_.empty(); }
        // The slot of the ID in a dense map, or -1.
        ptrdiff_t denseSlot(int64_t id) const;
        // The index cell holding the ID, or -1; for a map with an index.
        ptrdiff_t cellOf(int64_t id) const;
        void rebuild(size_t capacity);

        Slots slots_;
        std::vector<int32_t> index_;  // slot positions; capacity a power of two; empty while dense
        int64_t first_ = 0;
        int64_t step_ = 0;  // 1 or -1; 0 while there is at most one slot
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
    // Moves the entry under oldID to the object's current ID, keeping its place in the order; what
    // removeEntry and registerObject do together when nothing is filed under the new ID yet.
    void moveEntry(const std::shared_ptr<StorageObject>& object, int64_t oldID);
    // Files the object's entry under fromID under toID again, when it is there and toID is free; records
    // nothing.
    void moveBack(const std::shared_ptr<StorageObject>& object, int64_t fromID, int64_t toID);
    const IDMap* mapOf(const std::string& entityName) const;
    IDMap* mapOf(const std::string& entityName);
    // An object leaves the set: clears its changed-set mark (see marksChanged_) and hands it to the
    // save journal's keep-alive list when one is open.
    void leaving(std::shared_ptr<StorageObject> object) const;

    int64_t registeredCount_ = 0;
    // Set for a context's changed set: its objects carry a mark while they are in it, so that the context
    // can skip the lookup for the many changes of an object that is already there.
    bool marksChanged_ = false;
    // While a save journal is open: where objects that leave the set go unless the journal keeps their
    // state anyway, so that a failed save can put them back (see SaveJournal).
    std::vector<std::shared_ptr<StorageObject>>* released_ = nullptr;
    // While set, every change of the set is recorded here, so that undo() can take it back.
    RegistryUndoLog* undoLog_ = nullptr;
    // Takes back the recorded changes, newest first, without recording anything.
    void undo(RegistryUndoLog& log);
    // Few entities: a list searched by name beats hashing the name on every access.
    std::vector<std::pair<std::string, IDMap>> registeredObjects_;
};

}  // namespace OskeraStorage
