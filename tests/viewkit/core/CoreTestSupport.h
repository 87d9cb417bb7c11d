/*
 * Each test builds a tree: an ApplicationScope installs an Application as the engine's application
 * object, openWindow adds Windows to it, and attachNew puts Views or Surfaces on a surface.
 * Containers own their views, while each view points back weakly to its surface. A View's next
 * responder is the one explicitly set, or else its surface. A Window's next responder is only the
 * one set. Messages a View leaves unhandled go to its surface, and a Window passes them to the
 * application object. Actor underlies all of them: names registered with answer are looked up by
 * findAction, and each call, observation and delivery is recorded for assertions.
 */
#pragma once

// Small stand-ins for the view layer: objects that answer names given to them, views, containers, windows and
// an application that implement the core's hosting interfaces the way the view base and the window host do.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VL2Proxy.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/core/VorlenStandardProperties.h"

namespace coretest {

using platform::Dictionary;
using platform::Variant;
using platform::VariantArray;
using Vorlen2Engine::VL2MessageResult;
using namespace platform::literals;

// An object that answers the names it is given and records what reaches it.
class Actor : public platform::Object, public VL2NamedActions, public VL2Responder {
public:
    // The label prefixes recorded calls and is the name that findViewObjectByName matches.
    explicit Actor(std::string label = {}) : label(std::move(label)) {}

    // Answers name; the call is recorded as "label.name(args)".
    void answer(const std::string& name, std::function<Variant(const VariantArray&)> action = nullptr) {
        // A missing action is replaced by one returning a nil Variant, so every answered name can
        // be called. Answering a name again replaces its action.
        actions[name] = action ? std::move(action) : [](const VariantArray&) { return Variant(); };
    }

    // The next responder is held weakly, so a chain never keeps its links alive and the cycles the
    // tests build leak nothing. A released link ends the chain.
    std::shared_ptr<VL2Responder> nextResponder() override { return next_.lock(); }
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override { next_ = responder; }

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<Dictionary>& change) override {
        observed.push_back({keyPath, object, change});
    }
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {
        // The delivery is recorded before onMessage runs, so the handler already sees it in
        // messages.
        messages.push_back({sender, message});
        if (onMessage) onMessage(sender, message);
    }

    struct Observation {
        std::string keyPath;
        std::shared_ptr<VL2Object> object;
        std::shared_ptr<Dictionary> change;
    };
    struct Delivery {
        std::weak_ptr<VL2Object> sender;  // weakly: an object may send to itself
        std::shared_ptr<VL2Message> message;
    };

    std::string label;
    // Holds "label.name" per call, while callArgs holds the arguments at the same index.
    std::vector<std::string> calls;
    std::vector<VariantArray> callArgs;
    std::vector<Observation> observed;
    std::vector<Delivery> messages;
    std::function<void(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&)> onMessage;
    std::map<std::string, std::function<Variant(const VariantArray&)>> actions;

protected:
    // An unknown name yields an empty action, which callers read as not found. The bound lambda
    // copies the action, so a later answer() does not change an action already found. It captures
    // the raw this, so the action must not outlive the actor.
    VL2Action findAction(const std::string& name) override {
        auto it = actions.find(name);
        if (it == actions.end()) return {};
        return [this, name, action = it->second](const VariantArray& args) {
            calls.push_back(label + "." + name);
            callArgs.push_back(args);
            return action(args);
        };
    }

private:
    std::weak_ptr<VL2Responder> next_;
};

// Declared early because View keeps a weak pointer to a Surface.
class Surface;

// A view as the view base will be: answers property messages from a property map ("left", "opacity", ...) through
// the core's receiving side, hands other messages to its handler and, unless handled, forwards them to its
// surface. Writes are recorded; a write of a name the map lacks is refused.
class View : public Actor, public VL2HostedView {
public:
    using Actor::Actor;

    // Defined after Surface, whose rootHostingSurface it needs.
    std::shared_ptr<VL2HostingSurface> hostingSurface(bool root) override;
    // Known names are copied into answers and unknown ones skipped. The result is true only if
    // every name was known, for example ["left", "x"] with only "left" present fills "left" and
    // returns false. An empty list returns false.
    bool DoPropertyGet(const VariantArray& names, const std::shared_ptr<Dictionary>& answers) override {
        if (names.empty()) return false;
        bool all = true;
        for (const Variant& name : names) {
            if (const Variant* value = properties.find(name)) {
                answers->set(name, *value);
            } else {
                all = false;
            }
        }
        return all;
    }
    // False for an empty list or at the first unknown name.
    bool DoPropertyCheck(const VariantArray& names) override {
        if (names.empty()) return false;
        for (const Variant& name : names) {
            if (!properties.contains(name)) return false;
        }
        return true;
    }
    // Unlike the get and check, an empty dictionary returns true. Unknown keys are skipped, and
    // known ones are written and logged in iteration order.
    bool DoPropertySet(const std::shared_ptr<Dictionary>& values) override {
        bool all = true;
        for (const auto& [key, value] : *values) {
            if (!properties.contains(key)) {
                all = false;
                continue;
            }
            properties.set(key, value);
            propertyWrites.emplace_back(key, value);
        }
        return all;
    }

    std::shared_ptr<VL2Responder> nextResponder() override;

    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    std::weak_ptr<Surface> surface;
    // Keeps insertion order, so property names are answered in the order a test added them.
    platform::OrderedDict<Variant, Variant> properties;
    std::vector<std::pair<Variant, Variant>> propertyWrites;
};

// A container view: a view that hosts views.
class Surface : public View, public VL2HostingSurface {
public:
    using View::View;

    // The container holds the view strongly and the view points back weakly. shared_from_this
    // requires the surface itself to be owned by a shared_ptr, as platform::make provides.
    void attach(const std::shared_ptr<View>& view) {
        views.push_back(view);
        view->surface = std::static_pointer_cast<Surface>(shared_from_this());
    }
    // Removes every entry equal to view, then cuts the back pointer.
    void detach(const std::shared_ptr<View>& view) {
        std::erase(views, view);
        view->surface.reset();
    }

    // A plain surface has no focus of its own, so the question climbs to its host and ends at a
    // Window, or at null if unattached.
    std::shared_ptr<VL2Object> focusViewObject() override {
        auto host = surface.lock();
        return host ? host->focusViewObject() : nullptr;
    }
    // The topmost surface with no host is the root.
    std::shared_ptr<VL2HostingSurface> rootHostingSurface() override {
        auto host = surface.lock();
        if (!host) return std::static_pointer_cast<Surface>(shared_from_this());
        return host->rootHostingSurface();
    }
    // Depth-first: each view's own label is checked before the views nested inside it, and the
    // first match wins. descend and visibleOnly do not change the search.
    std::shared_ptr<VL2Object> findViewObjectByName(const std::string& name, bool descend, bool visibleOnly) override {
        for (const auto& view : views) {
            if (view->label == name) return view;
            if (auto nested = std::dynamic_pointer_cast<Surface>(view)) {
                if (auto found = nested->findViewObjectByName(name, descend, visibleOnly)) return found;
            }
        }
        return nullptr;
    }
    // Only a Window supplies a first responder.
    std::shared_ptr<VL2Responder> firstResponder() override { return nullptr; }

    std::vector<std::shared_ptr<View>> views;
};

// A window host: the root surface, with a focus view and a first-responder proxy that stands for it.
class Window : public Surface {
public:
    using Surface::Surface;

    // Answers from its own weak focus, ending the climb; null when no focus is set or it has been
    // released.
    std::shared_ptr<VL2Object> focusViewObject() override { return focus.lock(); }
    // A Window is always its own root, even if attached to another surface.
    std::shared_ptr<VL2HostingSurface> rootHostingSurface() override {
        return std::static_pointer_cast<Window>(shared_from_this());
    }
    // The proxy is created once and retargeted on each call to the current focus view. With no
    // focus it keeps its previous target, and falls back to the window only when the proxy reports
    // no target.
    std::shared_ptr<VL2Responder> firstResponder() override {
        if (!proxy) proxy = VL2Proxy::proxyWithTarget(std::static_pointer_cast<Window>(shared_from_this()));
        if (auto view = focus.lock()) proxy->setTarget(view);
        if (!proxy->target()) proxy->setTarget(std::static_pointer_cast<Window>(shared_from_this()));
        return proxy;
    }
    // Skips View::nextResponder, so a window continues only to an explicitly set responder, never
    // to a surface.
    std::shared_ptr<VL2Responder> nextResponder() override { return Actor::nextResponder(); }
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    std::weak_ptr<View> focus;
    std::shared_ptr<VL2Proxy> proxy;
};

// The application object: its windows front first; it ends every chain and forwards no message.
class Application : public Actor, public VL2ApplicationWindows {
public:
    using Actor::Actor;

    // Windows are indexed front first. at() throws std::out_of_range for an index past the end,
    // and a negative index becomes a huge size_t and throws too.
    int64_t WindowCount() override { return static_cast<int64_t>(windows.size()); }
    std::shared_ptr<platform::Object> WindowAt(int64_t index) override { return windows.at(size_t(index)); }
    std::shared_ptr<VL2Responder> nextResponder() override { return nullptr; }

    // May hold objects that are not Windows, as a test pushes a Dictionary.
    std::vector<std::shared_ptr<platform::Object>> windows;
};

// Null when unattached; otherwise the direct host, or with root the topmost surface.
inline std::shared_ptr<VL2HostingSurface> View::hostingSurface(bool root) {
    auto host = surface.lock();
    if (!host) return nullptr;
    return root ? host->rootHostingSurface() : host;
}

// An explicitly set next responder takes precedence over the containing surface.
inline std::shared_ptr<VL2Responder> View::nextResponder() {
    if (auto set = Actor::nextResponder()) return set;
    return surface.lock();
}

// Order matters: property messages are answered first and stop there. Otherwise the message is
// recorded and passed to onMessage, and it goes on to the surface only if it is neither handled
// nor returned to the sender.
inline void View::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                   const std::shared_ptr<VL2Message>& message) {
    platform::require(message, "There is no message to receive.");
    if (VorlenStandardProperties::VL2AnswerPropertyMessage(*this, *message)) return;
    Actor::VL2Object_Action(sender, message);
    if (message->result == VL2MessageResult::Handled || message->result == VL2MessageResult::ReturnedToSender) return;
    if (auto host = surface.lock()) Vorlen2Engine::VL2ForwardMessage(this, sender, host, message);
}

// Unlike a View, a window does not answer property messages. Unhandled messages go to the
// application object, but only when one is installed and it is a VL2Object.
inline void Window::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                     const std::shared_ptr<VL2Message>& message) {
    platform::require(message, "There is no message to receive.");
    Actor::VL2Object_Action(sender, message);
    if (message->result == VL2MessageResult::Handled || message->result == VL2MessageResult::ReturnedToSender) return;
    if (auto application = std::dynamic_pointer_cast<VL2Object>(Vorlen2Engine::VL2ApplicationObject())) {
        Vorlen2Engine::VL2ForwardMessage(this, sender, application, message);
    }
}

// Installs an application object for one test and removes it afterwards.
class ApplicationScope {
public:
    // Installs the application globally. The destructor clears it to null, so nested scopes would
    // leave none installed after the inner one ends.
    ApplicationScope() : application(platform::make<Application>("app")) {
        Vorlen2Engine::VL2SetApplicationObject(application);
    }
    ~ApplicationScope() { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // Windows are appended, so the first one opened stays the front window at index 0.
    std::shared_ptr<Window> openWindow(const std::string& label) {
        auto window = platform::make<Window>(label);
        application->windows.push_back(window);
        return window;
    }

    std::shared_ptr<Application> application;
};

// T defaults to View. It must be constructible from a label and convertible to View for attach.
template <class T = View>
std::shared_ptr<T> attachNew(const std::shared_ptr<Surface>& surface, const std::string& label) {
    auto view = platform::make<T>(label);
    surface->attach(view);
    return view;
}

}  // namespace coretest
