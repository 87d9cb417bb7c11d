#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/OrderedDict.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Object.h"

// One observer entry; the observer is held weakly.
class VL2KeyValueObserver : public platform::Object {
public:
    // True exactly when the entry's live observer is this very object.
    bool isObserver(const std::shared_ptr<VL2Object>& object) const;
    std::shared_ptr<VL2Object> observer() const { return observer_.lock(); }
    void setObserver(const std::shared_ptr<VL2Object>& object) { observer_ = object; }

private:
    std::weak_ptr<VL2Object> observer_;
};

// Everything known about one observed object (held weakly): its observers by key path, in the order they were
// added, and the value the latest will-change gave for each key path.
class VL2ObservedObject : public platform::Object {
public:
    // Adds the observer for the key path unless it is already there.
    void addObserver(const std::shared_ptr<VL2Object>& observer, const std::string& keyPath);
    // Tells every live observer of the key path, oldest first, with one change dictionary {"new", "old"}. Nothing
    // happens without a recorded old value, without observers or when the observed object is gone.
    void didChangeValue(const platform::Variant& newValue, const std::string& keyPath);
    bool isObservedObject(const std::shared_ptr<VL2Object>& object) const;
    std::shared_ptr<VL2Object> observedObject() const { return observedObject_.lock(); }
    void setObservedObject(const std::shared_ptr<VL2Object>& object) { observedObject_ = object; }
    // Removes the observer's first entry for the key path.
    void removeObserver(const std::shared_ptr<VL2Object>& observer, const std::string& keyPath);
    void willChangeValue(const platform::Variant& oldValue, const std::string& keyPath);

    // The observer entries of a key path (for inspection).
    std::vector<std::shared_ptr<VL2KeyValueObserver>> observersForKeyPath(const std::string& keyPath) const;

private:
    platform::OrderedDict<std::string, std::vector<std::shared_ptr<VL2KeyValueObserver>>> keyPaths_;
    std::weak_ptr<VL2Object> observedObject_;
    platform::OrderedDict<std::string, platform::Variant> oldValues_;
};

// Key-value observing. The observed object announces each change itself, will-change with the old value
// before it and did-change with the new value after it; every observer of that key path is then called with
// observeValueForKeyPath(keyPath, object, {"new", "old"}). Objects are told apart by identity, key paths are
// exact strings, and neither observed objects nor observers are kept alive: the record of a freed object is
// swept at the next call of any of these operations. Main thread only.
namespace VorlenKeyValueObserving {

void addObserverForKeyPath(const std::shared_ptr<VL2Object>& object, const std::shared_ptr<VL2Object>& observer,
                           const std::string& keyPath);
void removeObserverForKeyPath(const std::shared_ptr<VL2Object>& object, const std::shared_ptr<VL2Object>& observer,
                              const std::string& keyPath);
// Records the old value, but only for an object that has been observed.
void willChangeValueForKeyPath(const std::shared_ptr<VL2Object>& object, const platform::Variant& oldValue,
                               const std::string& keyPath);
void didChangeValueForKeyPath(const std::shared_ptr<VL2Object>& object, const platform::Variant& newValue,
                              const std::string& keyPath);
// The record of the object, or null; sweeps the records of freed objects on the way.
std::shared_ptr<VL2ObservedObject> observerWithObject(const std::shared_ptr<VL2Object>& object);
// How many records the registry holds (for inspection).
size_t observedObjectCount();

}  // namespace VorlenKeyValueObserving
