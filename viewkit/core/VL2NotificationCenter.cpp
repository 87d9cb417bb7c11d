/*
 * Holds two registries of weakly held observers and delivers posts to them. The newer one keeps
 * per-name lists of records, each a proxy, a method name and a weak sender filter.
 * postNotification gathers the matching records under protectNotificationLookup_, pruning dead
 * ones, and calls each after the lock is released. The older one keys observers by
 * hashValueForObject, in name and code tables or in everyNameObservers_, under
 * protectObserverTable_, and sends each live match a message record. The two registries share no
 * state.
 */
#include "viewkit/core/VL2NotificationCenter.h"

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/core/Vorlen2Extends.h"

using platform::Variant;

namespace {

// Gone when the record has no proxy or the proxy's target no longer lives; postNotification and
// removeObserver drop such records on sight.
bool observerIsGone(const std::shared_ptr<VL2_NotificationObserver>& record) {
    return !record->target || !record->target->target();
}

// A registration matches a sender when it has no live filter or its filter is that sender.
bool matchesSender(const VL2_NotificationObserver& record, const Variant& object) {
    Variant filter = record.objectValue();
    return filter.isNil() || filter == object;
}

}  // namespace

Variant VL2WeakObjectValue::get() const {
    if (!given_) return Variant();
    return Variant(reference_.lock());
}

void VL2WeakObjectValue::set(const Variant& value) {
    if (value.isNil()) {
        given_ = false;
        reference_.reset();
        return;
    }
    // reference_ is assigned, and given_ set, only after toObject returns, so a value that is not
    // an object leaves the earlier state untouched.
    reference_ = value.toObject();
    given_ = true;
}

namespace Vorlen2Engine {

std::shared_ptr<VL2NotificationCenter> VL2DefaultNotificationCenter() {
    // A function-local static, built once on the first call with C++'s thread-safe initialisation;
    // every later call returns the same centre.
    static const std::shared_ptr<VL2NotificationCenter> centre = platform::make<VL2NotificationCenter>();
    return centre;
}

}  // namespace Vorlen2Engine

std::shared_ptr<VL2NotificationCenter> VL2NotificationCenter::defaultNotificationCenter() {
    return Vorlen2Engine::VL2DefaultNotificationCenter();
}

void VL2NotificationCenter::addObserver(const std::shared_ptr<VL2Object>& observer, const std::string& selector,
                                        const std::string& name, const Variant& object) {
    // Only the append is locked. Registrations are not merged: the same observer, method and name
    // added twice is called twice per post.
    auto record = platform::make<VL2_NotificationObserver>();
    record->target = VL2Proxy::proxyWithTarget(observer);
    record->setObjectValue(object);
    record->selector = selector;
    std::lock_guard<std::mutex> lock(protectNotificationLookup_);
    notificationLookup_[name].push_back(record);
}

void VL2NotificationCenter::postNotification(const std::string& name, const Variant& object,
                                             const std::shared_ptr<platform::Dictionary>& userInfo) {
    Registrations gathered;
    {
        std::lock_guard<std::mutex> lock(protectNotificationLookup_);
        auto gather = [&](Registrations& records) {
            // Newest first. Registrations whose observer is gone are dropped here, so a freed observer that
            // never removed itself costs nothing and stops nobody.
            for (size_t i = records.size(); i-- > 0;) {
                // Walking backward, an erase shifts only elements already visited; i-- > 0 visits
                // size-1 down to 0 and does nothing for an empty list.
                if (observerIsGone(records[i])) {
                    records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
                } else if (matchesSender(*records[i], object)) {
                    gathered.push_back(records[i]);
                }
            }
        };
        // The empty name walks every list in the dictionary's key order, each newest first: A then
        // B under "x", C under "y", with "x" first, gives B, A, C.
        if (name.empty()) {
            for (auto& [key, records] : notificationLookup_) gather(records);
        } else if (Registrations* records = notificationLookup_.find(name)) {
            gather(*records);
        }
    }
    // gathered holds its own references, so a record removed by an earlier observer of this post
    // is still called while its observer lives.
    for (const auto& record : gathered) {
        // An observer freed by an earlier observer of this same post is passed over.
        if (!record->target->target()) continue;
        // Each observer gets its own notification, but all of them share the poster's userInfo
        // dictionary.
        auto notification = platform::make<VL2Notification>();
        notification->name = name;
        notification->setObjectValue(object);
        notification->userInfo = userInfo;
        platform::VariantArray args;
        args.emplace_back(notification);
        Vorlen2Engine::VL2MessageSend(record->target, record->selector, args);
    }
}

void VL2NotificationCenter::removeObserver(const std::shared_ptr<VL2Object>& observer, const std::string& name,
                                           const Variant& object) {
    std::lock_guard<std::mutex> lock(protectNotificationLookup_);
    for (auto& [key, records] : notificationLookup_) {
        if (!name.empty() && key != name) continue;
        for (size_t i = records.size(); i-- > 0;) {
            const auto& record = records[i];
            bool remove = observerIsGone(record);
            if (!remove && record->target->target() == observer) {
                // With an object given, a registration without a filter stays, since its filter is
                // Nil rather than the object and it never had one: unfiltered and S-filtered
                // registrations, removed with S, leave the unfiltered one.
                remove = object.isNil() || record->objectValue() == object || record->hadObject();
            }
            if (remove) records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void VL2NotificationCenter::removeObserver(const std::shared_ptr<VL2Object>& observer) {
    // The older registry goes first, with the empty name, which clears every name and code; then
    // the newer one with the empty name and no object.
    removeObserver_Deprecated(observer, std::string(), AnyCode);
    removeObserver(observer, std::string(), Variant());
}

std::vector<std::shared_ptr<VL2_NotificationObserver>> VL2NotificationCenter::observersForName(
    const std::string& name) const {
    std::lock_guard<std::mutex> lock(protectNotificationLookup_);
    return notificationLookup_.value(name, {});
}

// ---- The older registry ----

int64_t VL2NotificationCenter::hashValueForObject(const Variant& value) { return static_cast<int64_t>(value.hash()); }

void VL2NotificationCenter::addObserver_Deprecated(const std::shared_ptr<VL2Object>& observer, const std::string& name,
                                                   int64_t code) {
    platform::require(observer, "There is no observer to register.");
    // Keyed by the observer's hash; the empty name ignores code, and a repeat under the same name
    // and code reuses that key, so the observer stays listed there once.
    int64_t key = hashValueForObject(Vorlen2Engine::VL2ObjectVariant(observer));
    std::lock_guard<std::mutex> lock(protectObserverTable_);
    if (name.empty()) {
        everyNameObservers_.set(key, observer);
    } else {
        observerTable_[name][code].set(key, observer);
    }
}

void VL2NotificationCenter::visitObservers(ObserverKeys& observers, ObserverKeys& targets) {
    // Expired entries are erased as they are met, which is the only pruning of the older registry;
    // live ones go into targets by key, so an observer found in several lists gets one message.
    for (int64_t key : observers.keys()) {
        const std::weak_ptr<VL2Object>& reference = observers.at(key);
        if (reference.expired()) {
            observers.erase(key);
        } else {
            targets.set(key, reference);
        }
    }
}

void VL2NotificationCenter::postNotification_Deprecated(const std::shared_ptr<VL2Object>& sender, int64_t code,
                                                        const std::string& name,
                                                        const std::shared_ptr<platform::Dictionary>& userInfo) {
    if (code == AnyCode && name.empty()) {
        throw platform::TypeMismatchException("A post to the older registry needs a code or a name.");
    }
    ObserverKeys targets;
    {
        std::lock_guard<std::mutex> lock(protectObserverTable_);
        // The empty name has no codes of its own: a post to it reaches only the observers of every name.
        if (auto* codes = name.empty() ? nullptr : observerTable_.find(name)) {
            if (code != AnyCode) {
                if (auto* observers = codes->find(code)) visitObservers(*observers, targets);
            }
            if (auto* observers = codes->find(AnyCode)) visitObservers(*observers, targets);
        }
        // A post of "x" with code 2000 reaches the lists x/2000 and x/AnyCode but not
        // everyNameObservers_; with code 5 it reaches all three.
        if (code != NamedObserversOnlyCode) visitObservers(everyNameObservers_, targets);
    }
    for (const auto& [key, reference] : targets) {
        std::shared_ptr<VL2Object> observer = reference.lock();
        if (!observer) continue;
        auto message = platform::make<VL2Message>();
        message->category = name;
        message->selector = code;
        // Each observer gets its own copy of userInfo; without one, params stays the message's new
        // empty dictionary.
        if (userInfo) message->params = Vorlen2Extends::Copy(userInfo);
        Vorlen2Engine::VL2SendMessage(sender, observer, message);
    }
}

void VL2NotificationCenter::removeObserver_Deprecated(const std::shared_ptr<VL2Object>& observer,
                                                      const std::string& name, int64_t code) {
    int64_t key = hashValueForObject(Vorlen2Engine::VL2ObjectVariant(observer));
    std::lock_guard<std::mutex> lock(protectObserverTable_);
    // With a name, only that name's tables change and everyNameObservers_ keeps the observer; the
    // empty name removes it from every list, whatever the code.
    if (!name.empty()) {
        auto* codes = observerTable_.find(name);
        if (!codes) return;
        if (code != AnyCode) {
            if (auto* observers = codes->find(code)) observers->erase(key);
        } else {
            for (auto& [each, observers] : *codes) observers.erase(key);
        }
        return;
    }
    everyNameObservers_.erase(key);
    for (auto& [each, codes] : observerTable_) {
        for (auto& [eachCode, observers] : codes) observers.erase(key);
    }
}

bool VL2NotificationCenter::hasDeprecatedObserver(const std::shared_ptr<VL2Object>& observer, const std::string& name,
                                                  int64_t code) const {
    int64_t key = hashValueForObject(Vorlen2Engine::VL2ObjectVariant(observer));
    std::lock_guard<std::mutex> lock(protectObserverTable_);
    if (name.empty()) return everyNameObservers_.contains(key);
    const auto* codes = observerTable_.find(name);
    // Unlike the remover, AnyCode here looks only at the AnyCode list, not at every code of the
    // name.
    const auto* observers = codes ? codes->find(code) : nullptr;
    return observers && observers->contains(key);
}

size_t VL2NotificationCenter::deprecatedObserverCount(const std::string& name, int64_t code) const {
    std::lock_guard<std::mutex> lock(protectObserverTable_);
    if (name.empty()) return everyNameObservers_.size();
    const auto* codes = observerTable_.find(name);
    const auto* observers = codes ? codes->find(code) : nullptr;
    return observers ? observers->size() : 0;
}

void VL2NotificationCenter::observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                                   const std::shared_ptr<platform::Dictionary>&) {}

void VL2NotificationCenter::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                             const std::shared_ptr<VL2Message>& message) {
    platform::require(message, "There is no message to post.");
    // The message's own params dictionary is not passed on: each observer receives a copy made by
    // the older post.
    postNotification_Deprecated(sender, message->selector, message->category, message->params);
}
