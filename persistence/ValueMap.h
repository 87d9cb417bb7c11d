#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Variant.h"

namespace OskeraStorage {

// Whether two texts are equal. The model's names are short: up to 16 bytes are compared as two words
// each, without a call to memcmp; every byte read lies inside the texts.
inline bool sameText(std::string_view a, std::string_view b) {
    size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        if (n > 16) return std::memcmp(x, y, n) == 0;
        uint64_t x0, y0, x1, y1;
        std::memcpy(&x0, x, 8);
        std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8);
        std::memcpy(&y1, y + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n >= 4) {
        uint32_t x0, y0, x1, y1;
        std::memcpy(&x0, x, 4);
        std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4);
        std::memcpy(&y1, y + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    for (size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

// The value map of a stored object: attribute and relationship names to values, in the order in
// which the keys were first set. An object holds a few dozen keys at most, so a flat list with a
// linear search beats a hash map here, and it costs one allocation per map instead of two per key.
// Keys are the model's names, a small fixed set, so each distinct key text is stored once for the
// whole program and entries point at it; a fetch of many rows builds one map per row.
class ValueMap {
    struct Entry;

public:
    // What iteration yields: the key and its value.
    using Item = std::pair<const std::string&, const platform::Variant&>;

    class const_iterator {
    public:
        Item operator*() const { return {*entry_->key, entry_->value}; }
        const_iterator& operator++() {
            ++entry_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return entry_ == other.entry_; }
        bool operator!=(const const_iterator& other) const { return entry_ != other.entry_; }

    private:
        // Only the map makes iterators over its entries.
        friend class ValueMap;
        explicit const_iterator(const Entry* entry) : entry_(entry) {}
        const Entry* entry_;
    };

    ValueMap() = default;
    ValueMap(std::initializer_list<std::pair<std::string_view, platform::Variant>> entries) {
        for (const auto& [key, value] : entries) set(key, value);
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(size_t n) { entries_.reserve(n); }

    bool contains(std::string_view key) const { return indexOf(key) >= 0; }

    const platform::Variant* find(std::string_view key) const {
        ptrdiff_t i = indexOf(key);
        return i < 0 ? nullptr : &entries_[size_t(i)].value;
    }
    platform::Variant* find(std::string_view key) {
        ptrdiff_t i = indexOf(key);
        return i < 0 ? nullptr : &entries_[size_t(i)].value;
    }

    // The value of the key, or the fallback when the key is absent.
    platform::Variant value(std::string_view key, const platform::Variant& fallback = {}) const {
        const platform::Variant* v = find(key);
        return v ? *v : fallback;
    }

    // Replaces the value of a present key in place; appends an absent one.
    void set(std::string_view key, const platform::Variant& value) {
        if (platform::Variant* v = find(key)) {
            *v = value;
        } else {
            entries_.push_back({intern(key), value});
        }
    }
    void set(std::string_view key, platform::Variant&& value) {
        if (platform::Variant* v = find(key)) {
            *v = std::move(value);
        } else {
            append(key, std::move(value));
        }
    }
    // set for a key given as its interned text (see intern): the entries are found by the address.
    template <class Value>
    void setInterned(const std::string* key, Value&& value) {
        for (auto& entry : entries_) {
            if (entry.key == key) {
                entry.value = std::forward<Value>(value);
                return;
            }
        }
        entries_.push_back({key, std::forward<Value>(value)});
    }
    // Appends without looking for the key first; the caller knows it is absent.
    void append(std::string_view key, platform::Variant value) { entries_.push_back({intern(key), std::move(value)}); }

    bool erase(std::string_view key) {
        ptrdiff_t i = indexOf(key);
        if (i < 0) return false;
        entries_.erase(entries_.begin() + i);
        return true;
    }

    void clear() { entries_.clear(); }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(*e.key);
        return out;
    }

    const_iterator begin() const { return const_iterator(entries_.data()); }
    const_iterator end() const { return const_iterator(entries_.data() + entries_.size()); }

    // The one stored copy of a key text; never released.
    static const std::string* intern(std::string_view key);

private:
    struct Entry {
        const std::string* key;
        platform::Variant value;
    };

    ptrdiff_t indexOf(std::string_view key) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (sameText(*entries_[i].key, key)) return ptrdiff_t(i);
        }
        return -1;
    }

    std::vector<Entry> entries_;
};

using ValueMapPtr = std::shared_ptr<ValueMap>;

}  // namespace OskeraStorage
