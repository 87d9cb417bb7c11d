#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "viewkit/core/VL2Object.h"

// A symbolic target: names a receiver by its relation to a reference object (the application, the focus view,
// the surface that hosts a view, a view found by name or dotted path) and resolves it anew at every call, so a
// binding stays valid while focus moves and views are attached and detached. It never holds its reference or a
// resolved target strongly. It is not a responder link.
class VL2ObjectAlias : public platform::Object, public VL2Object {
public:
    VL2ObjectAlias(int64_t code, std::string name) : targetCode(code), targetName(std::move(name)) {}
    VL2ObjectAlias(int64_t code, std::weak_ptr<VL2Object> referenceObject)
        : reference(std::move(referenceObject)), targetCode(code) {}

    // The one 'fapp' alias of the run, made on the first call.
    static std::shared_ptr<VL2ObjectAlias> focusInApplicationAlias();
    // New aliases with a weak reference to the object: 'fprt', 'fslf', 'ftop', 'parn' and 'top '.
    static std::shared_ptr<VL2ObjectAlias> focusInParent(const std::shared_ptr<VL2Object>& object);
    static std::shared_ptr<VL2ObjectAlias> focusInSelf(const std::shared_ptr<VL2Object>& object);
    static std::shared_ptr<VL2ObjectAlias> focusInTop(const std::shared_ptr<VL2Object>& object);
    static std::shared_ptr<VL2ObjectAlias> objectParent(const std::shared_ptr<VL2Object>& object);
    static std::shared_ptr<VL2ObjectAlias> objectTop(const std::shared_ptr<VL2Object>& object);

    // Same target code and same name; the reference objects are not compared. Null raises NilObjectException.
    bool isEqual(const std::shared_ptr<VL2ObjectAlias>& other) const;

    // The object the alias stands for now, or null.
    std::shared_ptr<VL2Object> resolve() const;

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override;
    // Forwarded to the resolved object; nothing resolved raises NilObjectException, an unanswered name
    // VL2MethodNotFoundException.
    platform::Variant performMethod(const std::string& name, const platform::VariantArray& args) override;
    bool respondsToMethod(const std::string& name) override;
    // Forwarded to the resolved object; nothing resolved sets NoNextResponder.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    std::weak_ptr<VL2Object> reference;
    int64_t targetCode = 0;
    std::string targetName;
};

namespace Vorlen2Engine {

// The object a target code designates now, or null. A code not in the table, a reference of the wrong kind, a
// missing surface or an empty name give null; nothing here raises.
std::shared_ptr<VL2Object> VL2FindTargetObject(int64_t code, const std::string& name,
                                               const std::shared_ptr<VL2Object>& reference);

}  // namespace Vorlen2Engine
