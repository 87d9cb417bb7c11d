/*
 * Resolves symbolic targets. VL2FindTargetObject maps a target code, a name and a reference object
 * to a live object by asking the application's hosting windows, the surface that hosts a view, or
 * the reference surface itself. VL2ObjectAlias stores those three inputs and calls
 * VL2FindTargetObject afresh through resolve() on each use. Method calls go through a temporary
 * VL2Proxy for the resolved object, so the proxy's checks and its argument limit apply. Messages
 * go through VL2ForwardMessage with the alias as forwarder. The reference is held weakly, so once
 * it is freed every reference-relative code resolves to null.
 */
#include "viewkit/core/VL2ObjectAlias.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Proxy.h"
#include "viewkit/core/Vorlen2Engine.h"

using platform::Variant;
using platform::VariantArray;

namespace {

// Null when the surface is null or is not also a VL2Object.
std::shared_ptr<VL2Object> asObject(const std::shared_ptr<VL2HostingSurface>& surface) {
    return std::dynamic_pointer_cast<VL2Object>(surface);
}

// Only a VL2HostedView has a hosting surface; any other reference, or null, gives null. The root
// flag picks the outermost surface instead of the immediate one.
std::shared_ptr<VL2HostingSurface> surfaceOfView(const std::shared_ptr<VL2Object>& reference, bool root) {
    auto view = std::dynamic_pointer_cast<VL2HostedView>(reference);
    return view ? view->hostingSurface(root) : nullptr;
}

std::shared_ptr<VL2Object> focusOf(const std::shared_ptr<VL2HostingSurface>& surface) {
    return surface ? surface->focusViewObject() : nullptr;
}

std::shared_ptr<VL2Object> namedIn(const std::shared_ptr<VL2HostingSurface>& surface, const std::string& name) {
    // An empty name gives null before the surface is asked. Hidden views also match, because the
    // search descends with visibleOnly false.
    if (!surface || name.empty()) return nullptr;
    return surface->findViewObjectByName(name, /*descend=*/true, /*visibleOnly=*/false);
}

std::shared_ptr<VL2Object> pathIn(const std::shared_ptr<VL2HostingSurface>& surface, const std::string& path) {
    // Checked here so that a missing surface gives null rather than the raise VL2FindViewByPath
    // makes on a null surface.
    if (!surface || path.empty()) return nullptr;
    return Vorlen2Engine::VL2FindViewByPath(surface, path);
}

}  // namespace

namespace Vorlen2Engine {

std::shared_ptr<VL2Object> VL2FindTargetObject(int64_t code, const std::string& name,
                                               const std::shared_ptr<VL2Object>& reference) {
    // Null unless the reference is itself a hosting surface. Only the Self codes use it; the
    // Parent and Top codes need the reference to be a hosted view instead.
    auto referenceSurface = std::dynamic_pointer_cast<VL2HostingSurface>(reference);
    switch (code) {
        case VL2ObjectAlias::ApplicationCode:
            // Null when the application object is unset or is not a VL2Object.
            return std::dynamic_pointer_cast<VL2Object>(VL2ApplicationObject());
        case VL2ObjectAlias::FocusInApplicationCode:
            // The application object is always the application base, whose search passes over windows
            // without a focus view.
            return VL2ApplicationFocusView();
        case VL2ObjectAlias::FocusInParentCode:
            return focusOf(surfaceOfView(reference, /*root=*/false));
        case VL2ObjectAlias::FocusInTopCode:
            return focusOf(surfaceOfView(reference, /*root=*/true));
        case VL2ObjectAlias::FocusInSelfCode:
            return focusOf(referenceSurface);
        case VL2ObjectAlias::NameInApplicationCode:
            // The empty name is turned away here, so the application-wide search never runs for
            // it.
            return name.empty() ? nullptr : VL2ApplicationFindViewByName(name, /*descend=*/true, /*visibleOnly=*/false);
        case VL2ObjectAlias::NameInParentCode:
            return namedIn(surfaceOfView(reference, /*root=*/false), name);
        case VL2ObjectAlias::NameInTopCode:
            return namedIn(surfaceOfView(reference, /*root=*/true), name);
        case VL2ObjectAlias::NameInSelfCode:
            return namedIn(referenceSurface, name);
        case VL2ObjectAlias::PathInApplicationCode:
            // For the Path codes, name carries the dotted path.
            return name.empty() ? nullptr : VL2ApplicationFindViewByPath(name, /*descend=*/true, /*visibleOnly=*/false);
        case VL2ObjectAlias::PathInParentCode:
            return pathIn(surfaceOfView(reference, /*root=*/false), name);
        case VL2ObjectAlias::PathInTopCode:
            return pathIn(surfaceOfView(reference, /*root=*/true), name);
        case VL2ObjectAlias::PathInSelfCode:
            return pathIn(referenceSurface, name);
        case VL2ObjectAlias::ParentCode:
            // The surface itself is the target, not a view within it; a surface that is not a
            // VL2Object gives null.
            return asObject(surfaceOfView(reference, /*root=*/false));
        case VL2ObjectAlias::TopCode:
            return asObject(surfaceOfView(reference, /*root=*/true));
        // Any other code gives null, including 0, the default of targetCode.
        default:
            return nullptr;
    }
}

}  // namespace Vorlen2Engine

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInApplicationAlias() {
    // A function-local static, built once on the first call and then the same instance for every
    // caller. Its reference is empty, and the FocusInApplicationCode case never reads it.
    static const std::shared_ptr<VL2ObjectAlias> shared =
        platform::make<VL2ObjectAlias>(FocusInApplicationCode, std::string());
    return shared;
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInParent(const std::shared_ptr<VL2Object>& object) {
    // The alias holds the object weakly and leaves its name empty. Once the object is freed,
    // reference.lock() yields null and the alias resolves to null.
    return platform::make<VL2ObjectAlias>(FocusInParentCode, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInSelf(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>(FocusInSelfCode, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInTop(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>(FocusInTopCode, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::objectParent(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>(ParentCode, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::objectTop(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>(TopCode, std::weak_ptr<VL2Object>(object));
}

bool VL2ObjectAlias::isEqual(const std::shared_ptr<VL2ObjectAlias>& other) const {
    platform::require(other, "There is no alias to compare with.");
    // Example: focusInParent(a) and focusInParent(b) compare equal for any two objects a and b,
    // since both carry FocusInParentCode and an empty name.
    return targetCode == other->targetCode && targetName == other->targetName;
}

std::shared_ptr<VL2Object> VL2ObjectAlias::resolve() const {
    // The lock is taken for this call only, so the alias keeps its reference alive just for the
    // lookup. An alias built from a code and a name has no reference, so for it the Parent, Top
    // and Self codes always give null.
    return Vorlen2Engine::VL2FindTargetObject(targetCode, targetName, reference.lock());
}

// Observation callbacks are ignored.
void VL2ObjectAlias::observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                            const std::shared_ptr<platform::Dictionary>&) {}

Variant VL2ObjectAlias::performMethod(const std::string& name, const VariantArray& args) {
    // When nothing resolves, the proxy's target is null, and the VL2MessageFound call below raises
    // through platform::require inside the proxy.
    auto proxy = VL2Proxy::proxyWithTarget(resolve());
    // Asking first turns an unanswered name into VL2MethodNotFoundException carrying the name and
    // the arguments. The proxy then applies its ten-argument limit.
    if (!Vorlen2Engine::VL2MessageFound(proxy, name)) throw VL2MethodNotFoundException(name, args);
    return proxy->performMethod(name, args);
}

bool VL2ObjectAlias::respondsToMethod(const std::string& name) {
    // The target is resolved anew on each call, so the answer can differ between calls. Nothing
    // resolved raises rather than answering false.
    return Vorlen2Engine::VL2MessageFound(VL2Proxy::proxyWithTarget(resolve()), name);
}

void VL2ObjectAlias::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                      const std::shared_ptr<VL2Message>& message) {
    platform::require(message, "There is no message to forward.");
    std::shared_ptr<VL2Object> target = resolve();
    // Checked here so that a missing target is reported on the message as NoNextResponder instead
    // of raising.
    if (!target) {
        message->result = Vorlen2Engine::VL2MessageResult::NoNextResponder;
        return;
    }
    // Passing this as the forwarder lets VL2ForwardMessage mark the message ReturnedToSender when
    // the alias itself sent it, instead of delivering it.
    Vorlen2Engine::VL2ForwardMessage(this, sender, target, message);
}
