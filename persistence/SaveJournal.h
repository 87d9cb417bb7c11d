#pragma once

// The save journal: what a running save changes in memory, kept so that a failed save can be undone
// (see ObjectContext::save); and the same for changes that are undone when they fail
// (ObjectContext::performAllOrNothing). Module-private: included only by persistence/*.cpp. The public headers
// name these types by forward declaration only, and hold them through pointers.
//
// The journal is written by ObjectContext (the sets and the objects' kept state), by StorageObject
// (before it changes a kept map or array in place) and by ObjectRegistry (the changes of the
// registered set, and the objects the other sets let go); ObjectContext::restoreFromJournal reads it
// back when the save fails, ObjectContext::endJournal drops it when the save ends.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ValueMap.h"
#include "platform/Variant.h"

namespace OskeraStorage {

class StorageObject;

// How a to-many array was changed in place while a save kept it (see ObjectContext::keepArrayChange).
enum class ArrayChange { Appended, Erased, Replaced };

// The contents of one of the context's sets when the save began: for each entity name, the IDs and
// objects in the set's order, as plain pointers (SaveJournal::released keeps them alive).
struct RegistrySnapshot {
    using IDEntries = std::deque<std::pair<int64_t, StorageObject*>>;
    std::vector<std::pair<std::string, IDEntries>> entities;
};

// One change of a registry, recorded while an undo log is set on it: the object that the entity name
// and ID stood for before (null for none). Entries moved to an object's new ID are not recorded:
// whoever keeps the log knows the IDs and moves them back (see ObjectContext::restoreFromJournal).
struct RegistryUndo {
    const std::string* entityName;  // interned
    int64_t objectID;
    std::shared_ptr<StorageObject> previous;
};
struct RegistryUndoLog {
    std::deque<RegistryUndo> entries;
};

// The state of one object before the running save first changed it. The object goes on working on the
// kept maps until it changes one of them in place; only then does it take a copy of that map, so a save
// copies nothing for the many objects it merely inserts. A single value set in a kept map (an ID
// rewrite) is recorded and undone instead of copying the map.
struct KeptState {
    std::shared_ptr<StorageObject> object;
    ValueMapPtr changed;
    ValueMapPtr committed;
    // The insert wrote the row ID into the kept changes: the ID to put back, if there was one. An ID that
    // is not a 64-bit integer (never one the context hands out) is kept in the journal.
    int64_t id = 0;
    bool idWritten = false;
    bool idWasHeld = false;
    bool idIsOther = false;
    bool deleted = false;
    bool newWithTemporaryID = false;
};

// What a save changes, kept so that a failed save can be undone in memory: the contents of the four
// sets and the earlier state of each object it changed. The contents of the sets are kept as plain
// pointers; every object that a set lets go while the journal is open and that has no kept state of its
// own is held in `released`, so all of them are alive to be put back.
//
// The long lists are deques: kept in blocks from the heap, which a save after the first finds free,
// instead of in one large fresh allocation each that costs a page fault every few entries.
struct SaveJournal {
    RegistrySnapshot inserted, changed, deleted;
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
    // What the save did to the registered set, undone newest first; the registered set is not copied, as
    // it holds every object the context knows.
    RegistryUndoLog registeredUndo;
    // Set for changes that may be undone (ObjectContext::performAllOrNothing) rather than a save: the three
    // other sets are then not copied either, since changes touch few of their entries, but logged the same way.
    bool logsSets = false;
    RegistryUndoLog insertedUndo, changedUndo, deletedUndo;
};

}  // namespace OskeraStorage
