/*
 * Implements the root of name dispatch and the conversions between a VL2Object and the
 * platform::Object that owns it. performMethod and respondsToMethod both go through findAction,
 * which subclasses override; the root's version finds nothing.
 */
#include "viewkit/core/VL2Object.h"

using platform::Variant;
using platform::VariantArray;

Variant VL2NamedActions::performMethod(const std::string& name, const VariantArray& args) {
    if (VL2Action action = findAction(name)) return action(args);
    throw VL2MethodNotFoundException(name, args);
}

bool VL2NamedActions::respondsToMethod(const std::string& name) { return static_cast<bool>(findAction(name)); }

VL2Action VL2NamedActions::findAction(const std::string&) { return {}; }

namespace Vorlen2Engine {

std::shared_ptr<VL2Object> VL2ObjectPointer(VL2Object& object) {
    // A cross cast, since VL2Object has no base class; require raises when the implementer is not
    // a platform::Object.
    auto* owned = platform::require(dynamic_cast<platform::Object*>(&object), "The object is not a framework object.");
    std::shared_ptr<platform::Object> strong =
        platform::require(owned->weak_from_this().lock(), "The object is not owned by a shared pointer.");
    // The aliasing constructor shares the owner's control block while pointing at the VL2Object
    // part, so the result keeps the whole object alive.
    return std::shared_ptr<VL2Object>(strong, &object);
}

Variant VL2ObjectVariant(const std::shared_ptr<VL2Object>& object) {
    if (!object) return Variant();
    auto owned = std::dynamic_pointer_cast<platform::Object>(object);
    if (!owned) throw platform::IllegalCastException("The object is not a framework object.");
    return Variant(owned);
}

std::shared_ptr<VL2Object> VL2ObjectFromVariant(const Variant& value) {
    if (value.isNil()) return nullptr;
    if (!value.isObject()) throw platform::IllegalCastException("The value is not an object.");
    // An object that is not a VL2Object gives null here and is rejected next.
    auto object = value.toObjectOf<VL2Object>();
    if (!object) throw platform::IllegalCastException("The object does not take part in actions by name.");
    return object;
}

const Variant& VL2Argument(const VariantArray& args, size_t index) {
    if (index >= args.size()) throw platform::OutOfBoundsException("Missing argument " + std::to_string(index));
    return args[index];
}

}  // namespace Vorlen2Engine
