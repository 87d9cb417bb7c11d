#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/OrderedDict.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VL2Proxy.h"

// A weak reference to an object handed over as a Variant; it remembers whether it was ever given one.
class VL2WeakObjectValue {
public:
    // The object while it lives; Nil when none was given or it has been freed.
    platform::Variant get() const;
    // Nil forgets the object; any other value must be an object (TypeMismatchException otherwise).
    void set(const platform::Variant& value);
    // An object was given and has been freed since.
    bool hadObject() const { return given_ && reference_.expired(); }

private:
    bool given_ = false;
    std::weak_ptr<platform::Object> reference_;
};

// What an observer's method receives: the posted name, the sender (held weakly) and the poster's own user
// information dictionary (not a copy; null when there was none).
class VL2Notification : public platform::Object {
public:
    std::string name;
    std::shared_ptr<platform::Dictionary> userInfo;

    platform::Variant objectValue() const { return objectValue_.get(); }
    void setObjectValue(const platform::Variant& value) { objectValue_.set(value); }
    // The notification was posted with a sender that has been freed since.
    bool hadObject() const { return objectValue_.hadObject(); }

private:
    VL2WeakObjectValue objectValue_;
};

// One registration: the observer (through a proxy that holds it weakly), the method to call on it and an
// optional sender filter (held weakly).
class VL2_NotificationObserver : public platform::Object {
public:
    std::string selector;
    std::shared_ptr<VL2Proxy> target;

    platform::Variant objectValue() const { return objectValue_.get(); }
    void setObjectValue(const platform::Variant& value) { objectValue_.set(value); }
    // The registration had a sender filter that no longer exists; it then matches every sender.
    bool hadObject() const { return objectValue_.hadObject(); }

private:
    VL2WeakObjectValue objectValue_;
};

// The framework's broadcast channel. Observers register for a name, optionally only for one sender, and name
// one of their methods; a post calls that method by name on every matching observer at once, in the poster's
// call, with a fresh VL2Notification as its one argument. Within a name the newest registration is called
// first. Observers and senders are held weakly: the centre keeps nobody alive, and a registration whose
// observer is gone is skipped and dropped, never in the way of the others. Observers are gathered under a
// lock and called after it is released, so an observer may register, remove and post from its method.
//
// The same object carries an older registry in which observers are keyed by name and a numeric code and
// receive message records (the state buttons' exclusive groups use it).
class VL2NotificationCenter : public platform::Object, public VL2NamedActions {
public:
    static std::shared_ptr<VL2NotificationCenter> defaultNotificationCenter();

    // Registers the observer's method for the name (the empty name: only posts of the empty name reach it);
    // with an object only posts from that sender reach it, until the sender is freed.
    void addObserver(const std::shared_ptr<VL2Object>& observer, const std::string& selector, const std::string& name,
                     const platform::Variant& object = platform::Variant());
    // Calls every matching observer of the name; the empty name reaches every observer of every name.
    // An exception from an observer ends the delivery and reaches the poster.
    void postNotification(const std::string& name, const platform::Variant& object = platform::Variant(),
                          const std::shared_ptr<platform::Dictionary>& userInfo = nullptr);
    // Removes the observer's registrations under the name (every name for the empty one): all of them without
    // an object, else those filtered on the object or on a freed sender. Registrations of freed observers met
    // on the way go too.
    void removeObserver(const std::shared_ptr<VL2Object>& observer, const std::string& name,
                        const platform::Variant& object);
    // Removes every registration of the observer in both registries.
    void removeObserver(const std::shared_ptr<VL2Object>& observer);

    // The codes of the older registry besides the senders' own.
    // Registered under it, an observer receives every post of the name; removing under it removes every code.
    static constexpr int64_t AnyCode = 0;
    // A post under it reaches the observers of the name only, not the observers of every name.
    static constexpr int64_t NamedObserversOnlyCode = 2000;

    // The older registry. The empty name stands for every name (its code is not used); AnyCode receives every
    // post of the name. A null observer raises NilObjectException.
    void addObserver_Deprecated(const std::shared_ptr<VL2Object>& observer, const std::string& name, int64_t code);
    // Sends a message (category the name, selector the code, params a copy of the user info) to every live
    // observer of the name and code, of the name and AnyCode and, unless the code is NamedObserversOnlyCode, of
    // the empty name; each observer once. AnyCode with the empty name raises TypeMismatchException.
    void postNotification_Deprecated(const std::shared_ptr<VL2Object>& sender, int64_t code, const std::string& name,
                                     const std::shared_ptr<platform::Dictionary>& userInfo);
    // Removes the observer under the name and code, under every code of the name (AnyCode) or everywhere
    // (the empty name).
    void removeObserver_Deprecated(const std::shared_ptr<VL2Object>& observer, const std::string& name, int64_t code);
    // The observer key of the older registry: the same for one object, never shared by two live ones.
    static int64_t hashValueForObject(const platform::Variant& value);

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override;
    // Posts the message through the older registry: selector as code, category as name, params as user info.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // The registrations under a name, oldest first (for inspection).
    std::vector<std::shared_ptr<VL2_NotificationObserver>> observersForName(const std::string& name) const;
    // Whether the older registry holds the observer under the name and code (the empty name: its own list).
    bool hasDeprecatedObserver(const std::shared_ptr<VL2Object>& observer, const std::string& name, int64_t code) const;
    // How many entries, live or not, the older registry holds under the name and code (for inspection).
    size_t deprecatedObserverCount(const std::string& name, int64_t code) const;

private:
    using ObserverKeys = platform::OrderedDict<int64_t, std::weak_ptr<VL2Object>>;
    using Registrations = std::vector<std::shared_ptr<VL2_NotificationObserver>>;

    void visitObservers(ObserverKeys& observers, ObserverKeys& targets);

    platform::OrderedDict<std::string, platform::OrderedDict<int64_t, ObserverKeys>> observerTable_;
    ObserverKeys everyNameObservers_;
    mutable std::mutex protectObserverTable_;
    platform::OrderedDict<std::string, Registrations> notificationLookup_;
    mutable std::mutex protectNotificationLookup_;
};

namespace Vorlen2Engine {

// The process-wide centre, made on first use.
std::shared_ptr<VL2NotificationCenter> VL2DefaultNotificationCenter();

}  // namespace Vorlen2Engine
