#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Threads.h"

namespace LegacyDocument {

// The identity cache of an older document's controller: record id -> weak reference to the row object loaded
// for it. While anybody holds a row object, every later load of its id hands out that same object without
// reading the document again; the cache itself keeps nothing alive. A dead entry stays until objectForID meets
// it, putObject replaces it, or removeObject, clean or flush runs. No size limit, no eviction, no locks: the one
// thread that uses the controller uses its caches.
template <class T>
class ObjectCache {
public:
    // The live object for the id, or none; a dead entry met here is removed.
    std::shared_ptr<T> objectForID(int64_t id) {
        auto found = storage_.find(id);
        if (found == storage_.end()) return nullptr;
        std::shared_ptr<T> object = found->second.lock();
        if (!object) storage_.erase(found);
        return object;
    }

    // Caches the object under the id, replacing any entry; hands the object back.
    const std::shared_ptr<T>& putObject(const std::shared_ptr<T>& object, int64_t id) {
        storage_[id] = object;
        return object;
    }

    void removeObject(int64_t id) { storage_.erase(id); }

    // The live objects, in the map's order; dead entries are skipped and kept.
    std::vector<std::shared_ptr<T>> objects() const {
        std::vector<std::shared_ptr<T>> live;
        live.reserve(storage_.size());
        for (const auto& [id, weak] : storage_) {
            if (auto object = weak.lock()) live.push_back(std::move(object));
        }
        return live;
    }

    // Removes the dead entries, giving other cooperative threads a turn after each key.
    void clean() {
        std::vector<int64_t> keys;
        keys.reserve(storage_.size());
        for (const auto& entry : storage_) keys.push_back(entry.first);
        for (int64_t id : keys) {
            auto found = storage_.find(id);
            if (found != storage_.end() && found->second.expired()) storage_.erase(found);
            platform::yieldToOthers();
        }
    }

    void flush() { storage_.clear(); }

    // Entries, live or dead.
    size_t entryCount() const { return storage_.size(); }
    bool hasEntry(int64_t id) const { return storage_.count(id) != 0; }

private:
    std::unordered_map<int64_t, std::weak_ptr<T>> storage_;
};

}  // namespace LegacyDocument
