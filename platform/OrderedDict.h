/*
 * Keeps entries in a std::list in insertion order and an unordered_map from each key to its list
 * node. Lookups hash into the map, while iteration walks the list. Every insertion goes through
 * insertNew, which appends the node and then records its iterator, and erase removes both. The two
 * containers must always hold the same keys: find, contains and erase read only the map, while
 * size, iteration, keys and values read only the list.
 */
#pragma once

#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"

namespace platform {

// A map whose keys keep the order in which they were first inserted. Setting an
// existing key keeps its place; erasing removes it. Iterators visit
// std::pair<const Key, Value> in insertion order and stay valid while other
// entries are added or erased.
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class OrderedDict {
public:
    using Entry = std::pair<const Key, Value>;
    using iterator = typename std::list<Entry>::iterator;
    using const_iterator = typename std::list<Entry>::const_iterator;

    OrderedDict() = default;
    OrderedDict(std::initializer_list<std::pair<Key, Value>> init) {
        // Repeated keys keep their first place and take the last value: {{a, 1}, {b, 2}, {a, 3}}
        // holds a = 3 then b = 2.
        for (auto& [k, v] : init) set(k, v);
    }
    // A member-wise copy would leave index_ holding iterators into the other dict's list, so the
    // copy rebuilds both containers through set.
    OrderedDict(const OrderedDict& other) { *this = other; }
    OrderedDict& operator=(const OrderedDict& other) {
        if (this != &other) {
            clear();
            for (const auto& [k, v] : other) set(k, v);
        }
        return *this;
    }
    // Moving hands over the list's nodes, so the moved index keeps pointing into the moved list.
    OrderedDict(OrderedDict&&) noexcept = default;
    OrderedDict& operator=(OrderedDict&&) noexcept = default;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    Value* find(const Key& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const Value* find(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }

    // The value of a key; KeyNotFoundException when it is absent.
    Value& at(const Key& key) {
        if (Value* v = find(key)) return *v;
        throw KeyNotFoundException("Key not found");
    }
    const Value& at(const Key& key) const {
        if (const Value* v = find(key)) return *v;
        throw KeyNotFoundException("Key not found");
    }

    // Returns a copy, so the fallback can be a temporary.
    Value value(const Key& key, const Value& fallback) const {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    // Inserts a default value at the end when the key is absent.
    Value& operator[](const Key& key) {
        if (Value* v = find(key)) return *v;
        return insertNew(key, Value());
    }

    // An existing key keeps its place; only its value is replaced.
    void set(const Key& key, Value value) {
        if (Value* v = find(key)) {
            *v = std::move(value);
        } else {
            insertNew(key, std::move(value));
        }
    }

    bool erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        // The list node is erased through the iterator stored in the map entry, so it must go
        // before that entry is erased.
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

    void clear() {
        index_.clear();
        entries_.clear();
    }

    std::vector<Key> keys() const {
        std::vector<Key> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    std::vector<Value> values() const {
        std::vector<Value> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.second);
        return out;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    // The key is stored twice, once in the list entry and once as the map's key, so Key must be
    // copyable.
    Value& insertNew(const Key& key, Value value) {
        entries_.emplace_back(key, std::move(value));
        auto last = std::prev(entries_.end());
        index_.emplace(key, last);
        return last->second;
    }

    std::list<Entry> entries_;
    std::unordered_map<Key, iterator, Hash, Equal> index_;
};

}  // namespace platform
