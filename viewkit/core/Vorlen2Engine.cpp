/*
 * Implements the engine's message plumbing. It sends and asks by name with null checks, searches
 * responder chains for an object that answers a name, delivers and forwards messages, and looks up
 * the application object, its windows and the views within them. A search either starts from a
 * given object and follows nextResponder links, or derives a start from a context: a surface's
 * focus view, a view's outermost surface, or a menu item. When no start is found it falls back to
 * the front window's focus chain. The application object sits in one process-wide slot that
 * VL2SetApplicationObject fills, and every window query reads it afresh through
 * VL2ApplicationWindows.
 */
#include "viewkit/core/Vorlen2Engine.h"

#include <unordered_set>

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"

using platform::Variant;
using platform::VariantArray;

namespace Vorlen2Engine {

namespace {

// The most-derived address of an object, the same whichever interface it is reached through.
const void* identity(const VL2Responder* responder) { return dynamic_cast<const void*>(responder); }

// Walks nextResponder links from first on, asking each VL2Object for the name. Links the system sets lead
// upwards to the application, which ends every chain; a cycle of links (a responder set to one of its own
// descendants) would walk for ever, so the walk stops at the first object it has met before.
std::shared_ptr<VL2Object> walkChain(std::shared_ptr<VL2Responder> responder, const std::string& name,
                                     std::unordered_set<const void*>& visited) {
    while (responder) {
        // insert reports false for an address already seen, which ends the walk with null rather
        // than looping.
        if (!visited.insert(identity(responder.get())).second) return nullptr;
        // A responder that is not a VL2Object is passed over, but its link is still followed.
        if (auto object = std::dynamic_pointer_cast<VL2Object>(responder); object && object->respondsToMethod(name)) {
            return object;
        }
        responder = responder->nextResponder();
    }
    return nullptr;
}

// Declared ahead because chainOrFrontWindow, defined next, calls it.
std::shared_ptr<VL2Object> frontWindowSearch(const std::string& name);

// Step 2 of the search, or the front window's search when there is no start.
std::shared_ptr<VL2Object> chainOrFrontWindow(const std::shared_ptr<platform::Object>& start, const std::string& name) {
    // A missing focus view falls back to the front window rather than giving null.
    if (!start) return frontWindowSearch(name);
    return VL2ChainFindResponder(start, name);
}

std::shared_ptr<platform::Object> owned(const std::shared_ptr<VL2Object>& object) {
    // A focus view that is not a platform::Object becomes null here.
    return std::dynamic_pointer_cast<platform::Object>(object);
}

std::shared_ptr<VL2Object> frontWindowSearch(const std::string& name) {
    auto windows = std::dynamic_pointer_cast<VL2ApplicationWindows>(VL2ApplicationObject());
    if (!windows || windows->WindowCount() < 1) return nullptr;
    // Only the window at index 0, the front one, is searched; later windows are never asked.
    std::shared_ptr<platform::Object> window = windows->WindowAt(0);
    if (!window) return nullptr;
    if (auto surface = std::dynamic_pointer_cast<VL2HostingSurface>(window)) {
        if (auto focus = surface->focusViewObject()) {
            if (auto found = VL2ChainFindResponder(owned(focus), name)) return found;
        }
    }
    // The window is asked after its focus view's chain even when that chain passed through it.
    if (std::dynamic_pointer_cast<VL2Responder>(window)) return VL2ChainFindResponder(window, name);
    return nullptr;
}

std::shared_ptr<VL2Object> contextSearch(const std::shared_ptr<platform::Object>& context, const std::string& name) {
    // Tries in order: the surface's focus chain, the focus chain of a view's outermost surface,
    // the front window for a menu item, and last the context's own responder chain. The first hit
    // wins.
    if (auto surface = std::dynamic_pointer_cast<VL2HostingSurface>(context)) {
        if (auto found = chainOrFrontWindow(owned(surface->focusViewObject()), name)) return found;
    }
    if (auto view = std::dynamic_pointer_cast<VL2HostedView>(context)) {
        // Example: for a view inside a nested panel, the immediate surface leads to the root
        // surface, and the root's focus view, not the view itself, starts the chain.
        if (auto surface = view->hostingSurface(/*root=*/false)) {
            if (auto root = surface->rootHostingSurface()) {
                if (auto found = chainOrFrontWindow(owned(root->focusViewObject()), name)) return found;
            }
        }
    }
    if (std::dynamic_pointer_cast<VL2MenuItemContext>(context)) return frontWindowSearch(name);
    if (auto responder = std::dynamic_pointer_cast<VL2Responder>(context)) {
        std::unordered_set<const void*> visited;
        // A fresh visited set, since this walk starts at the context itself and asks it as its
        // first link.
        return walkChain(responder, name, visited);
    }
    return nullptr;
}

}  // namespace

Variant VL2MessageSend(const std::shared_ptr<VL2Object>& target, const std::string& name, const VariantArray& args) {
    // A null target raises through platform::require before any method is looked up.
    return platform::require(target, "There is no object to perform the action.")->performMethod(name, args);
}

bool VL2MessageFound(const std::shared_ptr<VL2Object>& target, const std::string& name) {
    return platform::require(target, "There is no object to ask for the action.")->respondsToMethod(name);
}

std::shared_ptr<VL2Object> VL2ChainFindResponder(const std::shared_ptr<platform::Object>& start,
                                                 const std::string& name) {
    if (!start) return nullptr;
    // The start is asked first even when it is not a responder, so a plain VL2Object can answer
    // for itself.
    if (auto object = std::dynamic_pointer_cast<VL2Object>(start); object && object->respondsToMethod(name)) {
        return object;
    }
    auto responder = std::dynamic_pointer_cast<VL2Responder>(start);
    if (!responder) return nullptr;
    // The start is seeded as visited, so a chain that loops back to it stops instead of asking it
    // twice.
    std::unordered_set<const void*> visited{identity(responder.get())};
    return walkChain(responder->nextResponder(), name, visited);
}

std::shared_ptr<VL2Object> VL2MessageFindResponder(const Variant& start, const std::string& name,
                                                   const Variant& context) {
    // An empty name raises instead of searching.
    if (name.empty()) throw platform::NilObjectException("There is no action name to search for.");
    // Given a start, the context is ignored; a start that is not an object gives null with no
    // fallback.
    if (!start.isNil()) return start.isObject() ? VL2ChainFindResponder(start.toObject(), name) : nullptr;
    if (context.isNil()) return frontWindowSearch(name);
    return context.isObject() ? contextSearch(context.toObject(), name) : nullptr;
}

void VL2SendMessage(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Object>& target,
                    const std::shared_ptr<VL2Message>& message) {
    platform::require(message, "There is no message to send.");
    // A missing target raises OutOfBoundsException, unlike the missing message, which is checked
    // through platform::require just above.
    if (!target) throw platform::OutOfBoundsException("There is no object to send the message to.");
    target->VL2Object_Action(sender, message);
}

void VL2ForwardMessage(const VL2Object* forwarder, const std::shared_ptr<VL2Object>& sender,
                       const std::shared_ptr<VL2Object>& next, const std::shared_ptr<VL2Message>& message) {
    platform::require(message, "There is no message to forward.");
    // A missing next object is reported before the sender check, so NoNextResponder wins when both
    // cases hold.
    if (!next) {
        message->result = VL2MessageResult::NoNextResponder;
        return;
    }
    // Compares addresses as VL2Object pointers: a message the forwarder itself sent stops here
    // rather than going round again.
    if (sender && forwarder == sender.get()) {
        message->result = VL2MessageResult::ReturnedToSender;
        return;
    }
    next->VL2Object_Action(sender, message);
}

// ---- The application object and searches over its windows ----

namespace {
std::shared_ptr<platform::Object>& applicationSlot() {
    // One process-wide slot, empty until VL2SetApplicationObject fills it. The returned reference
    // lets the setter replace the object in place.
    static std::shared_ptr<platform::Object> application;
    return application;
}

std::vector<std::shared_ptr<VL2HostingSurface>> hostingWindows() {
    std::vector<std::shared_ptr<VL2HostingSurface>> out;
    // Keeps the application's window order and drops windows that host no views.
    for (const auto& window : VL2ApplicationWindowList()) {
        if (auto surface = std::dynamic_pointer_cast<VL2HostingSurface>(window)) out.push_back(surface);
    }
    return out;
}

// Splits on every dot and keeps empty parts: "a.b" gives [a, b], "a..b" gives [a, , b], "a." gives
// [a, ], and "" gives no parts.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    if (path.empty()) return parts;
    size_t begin = 0;
    for (;;) {
        size_t dot = path.find('.', begin);
        parts.push_back(path.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin));
        if (dot == std::string::npos) return parts;
        begin = dot + 1;
    }
}
}  // namespace

std::shared_ptr<platform::Object> VL2ApplicationObject() { return applicationSlot(); }

void VL2SetApplicationObject(std::shared_ptr<platform::Object> application) {
    applicationSlot() = std::move(application);
}

std::vector<std::shared_ptr<platform::Object>> VL2ApplicationWindowList() {
    std::vector<std::shared_ptr<platform::Object>> out;
    auto windows = std::dynamic_pointer_cast<VL2ApplicationWindows>(VL2ApplicationObject());
    if (!windows) return out;
    int64_t count = windows->WindowCount();
    // A count of zero or less gives an empty list; entries are taken as WindowAt returns them,
    // nulls included.
    for (int64_t i = 0; i < count; ++i) out.push_back(windows->WindowAt(i));
    return out;
}

std::shared_ptr<VL2Object> VL2ApplicationFindFocusObject() {
    // Stops at the first window that is a hosting surface and answers its focus view or, lacking
    // one, the window itself. Later windows are not searched, unlike in VL2ApplicationFocusView.
    for (const auto& window : VL2ApplicationWindowList()) {
        auto surface = std::dynamic_pointer_cast<VL2HostingSurface>(window);
        if (!surface) continue;
        if (auto focus = surface->focusViewObject()) return focus;
        return std::dynamic_pointer_cast<VL2Object>(window);
    }
    return nullptr;
}

std::shared_ptr<VL2Object> VL2ApplicationFocusView() {
    for (const auto& surface : hostingWindows()) {
        if (auto focus = surface->focusViewObject()) return focus;
    }
    return nullptr;
}

std::shared_ptr<VL2Object> VL2ApplicationFindViewByName(const std::string& name, bool descend, bool visibleOnly) {
    for (const auto& surface : hostingWindows()) {
        // The first hosting window with a match wins, in the application's window order.
        if (auto view = surface->findViewObjectByName(name, descend, visibleOnly)) return view;
    }
    return nullptr;
}

std::shared_ptr<VL2Object> VL2FindViewByPath(const std::shared_ptr<VL2HostingSurface>& surface,
                                             const std::string& path) {
    platform::require(surface, "There is no surface to search from.");
    // Example: "panel.ok" finds panel below the surface, which must itself be a hosting surface,
    // then finds ok below panel. An empty path has no parts and gives null.
    std::vector<std::string> parts = splitPath(path);
    std::shared_ptr<VL2HostingSurface> from = surface;
    for (size_t i = 0; i < parts.size(); ++i) {
        // What is left of a path that ends in "." is the empty path, which names nothing.
        if (i > 0 && i + 1 == parts.size() && parts[i].empty()) return nullptr;
        std::shared_ptr<VL2Object> view = from->findViewObjectByName(parts[i], /*descend=*/true, /*visibleOnly=*/false);
        if (i + 1 == parts.size()) return view;
        // A part before the last that names a view that is not a hosting surface ends the search
        // with null.
        from = std::dynamic_pointer_cast<VL2HostingSurface>(view);
        if (!from) return nullptr;
    }
    return nullptr;
}

std::shared_ptr<VL2Object> VL2ApplicationFindViewByPath(const std::string& path, bool, bool) {
    for (const auto& surface : hostingWindows()) {
        // VL2FindViewByPath raises on a null surface, but hostingWindows only ever holds non-null
        // surfaces.
        if (auto view = VL2FindViewByPath(surface, path)) return view;
    }
    return nullptr;
}

}  // namespace Vorlen2Engine
