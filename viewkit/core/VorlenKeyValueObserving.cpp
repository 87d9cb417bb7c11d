/*
 * Keeps one registry of records, one for each observed object. Each record maps key paths to
 * weakly held observer entries and keeps the latest will-change old value for each key path. Every
 * namespace function looks the object up through observerWithObject, which also drops records
 * whose object has been freed. Adding an observer creates the record on first use; the other
 * operations do nothing for an object without a record.
 */
#include "viewkit/core/VorlenKeyValueObserving.h"

#include <algorithm>

using platform::Variant;

bool VL2KeyValueObserver::isObserver(const std::shared_ptr<VL2Object>& object) const {
    auto live = observer_.lock();
    // Locking first means an entry whose observer has been freed never matches, and a null object
    // never matches a live observer.
    return live && live == object;
}

void VL2ObservedObject::addObserver(const std::shared_ptr<VL2Object>& observer, const std::string& keyPath) {
    auto& list = keyPaths_[keyPath];
    for (const auto& entry : list) {
        // An observer already in the list keeps its place, so the notification order stays the
        // order of first addition. Entries whose observer has been freed do not match here and
        // stay in the list.
        if (entry->isObserver(observer)) return;
    }
    auto entry = platform::make<VL2KeyValueObserver>();
    entry->setObserver(observer);
    list.push_back(entry);
}

void VL2ObservedObject::removeObserver(const std::shared_ptr<VL2Object>& observer, const std::string& keyPath) {
    auto& list = keyPaths_[keyPath];
    // Since addObserver refuses duplicates, this finds at most one entry to remove.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry->isObserver(observer); });
    if (it != list.end()) list.erase(it);
}

void VL2ObservedObject::willChangeValue(const Variant& oldValue, const std::string& keyPath) {
    // A second will-change before the did-change replaces the old value stored earlier.
    oldValues_.set(keyPath, oldValue);
}

void VL2ObservedObject::didChangeValue(const Variant& newValue, const std::string& keyPath) {
    const auto* list = keyPaths_.find(keyPath);
    const Variant* oldValue = oldValues_.find(keyPath);
    // Both a list for the key path and an old value recorded by willChangeValue are needed before
    // any observer is called.
    if (!list || !oldValue) return;
    std::shared_ptr<VL2Object> observed = observedObject();
    if (!observed || list->empty()) return;
    auto change = platform::Dictionary::create();
    change->set(Variant("new"), newValue);
    change->set(Variant("old"), *oldValue);
    // A copy: an observer may add or remove observers while it is told. The stored old value stays, so a
    // second did-change without a will-change reports it again.
    auto entries = *list;
    for (const auto& entry : entries) {
        // Entries whose observer has been freed are skipped here but not removed.
        if (auto observer = entry->observer()) observer->observeValueForKeyPath(keyPath, observed, change);
    }
}

bool VL2ObservedObject::isObservedObject(const std::shared_ptr<VL2Object>& object) const {
    auto live = observedObject_.lock();
    return live && live == object;
}

std::vector<std::shared_ptr<VL2KeyValueObserver>> VL2ObservedObject::observersForKeyPath(
    const std::string& keyPath) const {
    // Gives a copy of the list, or an empty list for a key path that has never been observed.
    return keyPaths_.value(keyPath, {});
}

namespace VorlenKeyValueObserving {

namespace {
std::vector<std::shared_ptr<VL2ObservedObject>>& observedObjects() {
    // The records hold their observed objects only weakly, so a record survives its object until
    // the next sweep.
    static std::vector<std::shared_ptr<VL2ObservedObject>> records;
    return records;
}
}  // namespace

std::shared_ptr<VL2ObservedObject> observerWithObject(const std::shared_ptr<VL2Object>& object) {
    auto& records = observedObjects();
    std::shared_ptr<VL2ObservedObject> found;
    std::vector<std::shared_ptr<VL2ObservedObject>> freed;
    for (const auto& record : records) {
        if (!found && record->isObservedObject(object)) found = record;
        // Freed records are only collected during the loop and erased after it, because erasing
        // from records inside the range-for would invalidate its iterators.
        if (!record->observedObject()) freed.push_back(record);
    }
    for (const auto& record : freed) {
        auto it = std::find(records.begin(), records.end(), record);
        if (it != records.end()) records.erase(it);
    }
    return found;
}

void addObserverForKeyPath(const std::shared_ptr<VL2Object>& object, const std::shared_ptr<VL2Object>& observer,
                           const std::string& keyPath) {
    std::shared_ptr<VL2ObservedObject> record = observerWithObject(object);
    if (!record) {
        record = platform::make<VL2ObservedObject>();
        record->setObservedObject(object);
        // A record is created only when the lookup found none, so each live object has at most one
        // record.
        observedObjects().push_back(record);
    }
    record->addObserver(observer, keyPath);
}

void removeObserverForKeyPath(const std::shared_ptr<VL2Object>& object, const std::shared_ptr<VL2Object>& observer,
                              const std::string& keyPath) {
    if (auto record = observerWithObject(object)) record->removeObserver(observer, keyPath);
}

void willChangeValueForKeyPath(const std::shared_ptr<VL2Object>& object, const Variant& oldValue,
                               const std::string& keyPath) {
    if (auto record = observerWithObject(object)) record->willChangeValue(oldValue, keyPath);
}

void didChangeValueForKeyPath(const std::shared_ptr<VL2Object>& object, const Variant& newValue,
                              const std::string& keyPath) {
    if (auto record = observerWithObject(object)) record->didChangeValue(newValue, keyPath);
}

// Counts records of freed objects that have not been swept yet, since this call does not sweep.
size_t observedObjectCount() { return observedObjects().size(); }

}  // namespace VorlenKeyValueObserving
