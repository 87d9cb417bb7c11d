#include "persistence/ValueMap.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace OskeraStorage {

const std::string* ValueMap::intern(std::string_view key) {
    // Callers mostly pass the same few name strings of the model again and again: a small cache by
    // the address of the text answers them without hashing, once the text itself has been compared.
    struct Recent {
        const char* data = nullptr;
        const std::string* stored = nullptr;
    };
    thread_local Recent recent[64];
    // The address's high bits mixed down: the model's name texts lie a few hundred bytes apart.
    Recent& slot = recent[(uint64_t(reinterpret_cast<uintptr_t>(key.data())) * 0x9e3779b97f4a7c15ull) >> 58];
    if (slot.data == key.data() && slot.stored && sameText(*slot.stored, key)) return slot.stored;

    // Each thread remembers the keys it has met, so the shared set and its lock are only visited
    // the first time a thread uses a key. The views in the cache point into the shared set, whose
    // elements never move and are never released.
    thread_local std::unordered_map<std::string_view, const std::string*> known;
    auto hit = known.find(key);
    if (hit != known.end()) {
        slot = {key.data(), hit->second};
        return hit->second;
    }

    static std::mutex lock;
    static auto* keys = new std::unordered_set<std::string>();
    const std::string* stored;
    {
        std::lock_guard<std::mutex> guard(lock);
        stored = &*keys->insert(std::string(key)).first;
    }
    known.emplace(std::string_view(*stored), stored);
    slot = {key.data(), stored};
    return stored;
}

}  // namespace OskeraStorage
