#include "viewkit/core/VL2ObjectAlias.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Proxy.h"
#include "viewkit/core/Vorlen2Engine.h"

using platform::Variant;
using platform::VariantArray;
using namespace platform::literals;

namespace {

std::shared_ptr<VL2Object> asObject(const std::shared_ptr<VL2HostingSurface>& surface) {
    return std::dynamic_pointer_cast<VL2Object>(surface);
}

std::shared_ptr<VL2HostingSurface> surfaceOfView(const std::shared_ptr<VL2Object>& reference, bool root) {
    auto view = std::dynamic_pointer_cast<VL2HostedView>(reference);
    return view ? view->hostingSurface(root) : nullptr;
}

std::shared_ptr<VL2Object> focusOf(const std::shared_ptr<VL2HostingSurface>& surface) {
    return surface ? surface->focusViewObject() : nullptr;
}

std::shared_ptr<VL2Object> namedIn(const std::shared_ptr<VL2HostingSurface>& surface, const std::string& name) {
    if (!surface || name.empty()) return nullptr;
    return surface->findViewObjectByName(name, true, false);
}

std::shared_ptr<VL2Object> pathIn(const std::shared_ptr<VL2HostingSurface>& surface, const std::string& path) {
    if (!surface || path.empty()) return nullptr;
    return Vorlen2Engine::VL2FindViewByPath(surface, path);
}

}  // namespace

namespace Vorlen2Engine {

std::shared_ptr<VL2Object> VL2FindTargetObject(int64_t code, const std::string& name,
                                               const std::shared_ptr<VL2Object>& reference) {
    auto referenceSurface = std::dynamic_pointer_cast<VL2HostingSurface>(reference);
    switch (code) {
        case "app "_4cc:
            return std::dynamic_pointer_cast<VL2Object>(VL2ApplicationObject());
        case "fapp"_4cc:
            // The application object is always the application base, whose search passes over windows
            // without a focus view.
            return VL2ApplicationFocusView();
        case "fprt"_4cc:
            return focusOf(surfaceOfView(reference, false));
        case "ftop"_4cc:
            return focusOf(surfaceOfView(reference, true));
        case "fslf"_4cc:
            return focusOf(referenceSurface);
        case "inap"_4cc:
            return name.empty() ? nullptr : VL2ApplicationFindViewByName(name, true, false);
        case "inpt"_4cc:
            return namedIn(surfaceOfView(reference, false), name);
        case "intp"_4cc:
            return namedIn(surfaceOfView(reference, true), name);
        case "insf"_4cc:
            return namedIn(referenceSurface, name);
        case "papp"_4cc:
            return name.empty() ? nullptr : VL2ApplicationFindViewByPath(name, true, false);
        case "pprt"_4cc:
            return pathIn(surfaceOfView(reference, false), name);
        case "ptop"_4cc:
            return pathIn(surfaceOfView(reference, true), name);
        case "pslf"_4cc:
            return pathIn(referenceSurface, name);
        case "parn"_4cc:
            return asObject(surfaceOfView(reference, false));
        case "top "_4cc:
            return asObject(surfaceOfView(reference, true));
        default:
            return nullptr;
    }
}

}  // namespace Vorlen2Engine

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInApplicationAlias() {
    static const std::shared_ptr<VL2ObjectAlias> shared = platform::make<VL2ObjectAlias>("fapp"_4cc, std::string());
    return shared;
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInParent(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>("fprt"_4cc, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInSelf(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>("fslf"_4cc, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::focusInTop(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>("ftop"_4cc, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::objectParent(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>("parn"_4cc, std::weak_ptr<VL2Object>(object));
}

std::shared_ptr<VL2ObjectAlias> VL2ObjectAlias::objectTop(const std::shared_ptr<VL2Object>& object) {
    return platform::make<VL2ObjectAlias>("top "_4cc, std::weak_ptr<VL2Object>(object));
}

bool VL2ObjectAlias::isEqual(const std::shared_ptr<VL2ObjectAlias>& other) const {
    if (!other) throw platform::NilObjectException();
    return targetCode == other->targetCode && targetName == other->targetName;
}

std::shared_ptr<VL2Object> VL2ObjectAlias::resolve() const {
    return Vorlen2Engine::VL2FindTargetObject(targetCode, targetName, reference.lock());
}

void VL2ObjectAlias::observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                            const std::shared_ptr<platform::Dictionary>&) {}

Variant VL2ObjectAlias::performMethod(const std::string& name, const VariantArray& args) {
    auto proxy = VL2Proxy::proxyWithTarget(resolve());
    if (!Vorlen2Engine::VL2MessageFound(proxy, name)) throw VL2MethodNotFoundException(name, args);
    return proxy->performMethod(name, args);
}

bool VL2ObjectAlias::respondsToMethod(const std::string& name) {
    return Vorlen2Engine::VL2MessageFound(VL2Proxy::proxyWithTarget(resolve()), name);
}

void VL2ObjectAlias::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                      const std::shared_ptr<VL2Message>& message) {
    if (!message) throw platform::NilObjectException();
    std::shared_ptr<VL2Object> target = resolve();
    if (!target) {
        message->result = Vorlen2Engine::VL2MessageResult::NoNextResponder;
        return;
    }
    Vorlen2Engine::VL2ForwardMessage(this, sender, target, message);
}
