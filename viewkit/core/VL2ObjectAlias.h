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
    // The target codes: what an alias stands for, relative to its reference object or its name.
    // The application object.
    static constexpr int64_t ApplicationCode = platform::fourCharCode("app ");
    // The first focus view among the windows that host views, front first.
    static constexpr int64_t FocusInApplicationCode = platform::fourCharCode("fapp");
    // The focus view of the window of the reference view's surface.
    static constexpr int64_t FocusInParentCode = platform::fourCharCode("fprt");
    // The focus view of the window of the reference view's outermost surface.
    static constexpr int64_t FocusInTopCode = platform::fourCharCode("ftop");
    // The focus view of the window of the reference surface.
    static constexpr int64_t FocusInSelfCode = platform::fourCharCode("fslf");
    // The first view of the name in any window that hosts views.
    static constexpr int64_t NameInApplicationCode = platform::fourCharCode("inap");
    // The view of the name below the reference view's surface.
    static constexpr int64_t NameInParentCode = platform::fourCharCode("inpt");
    // The view of the name below the reference view's outermost surface.
    static constexpr int64_t NameInTopCode = platform::fourCharCode("intp");
    // The view of the name below the reference surface.
    static constexpr int64_t NameInSelfCode = platform::fourCharCode("insf");
    // The view at the dotted path in any window that hosts views.
    static constexpr int64_t PathInApplicationCode = platform::fourCharCode("papp");
    // The view at the dotted path below the reference view's surface.
    static constexpr int64_t PathInParentCode = platform::fourCharCode("pprt");
    // The view at the dotted path below the reference view's outermost surface.
    static constexpr int64_t PathInTopCode = platform::fourCharCode("ptop");
    // The view at the dotted path below the reference surface.
    static constexpr int64_t PathInSelfCode = platform::fourCharCode("pslf");
    // The surface that hosts the reference view.
    static constexpr int64_t ParentCode = platform::fourCharCode("parn");
    // The reference view's outermost surface.
    static constexpr int64_t TopCode = platform::fourCharCode("top ");

    VL2ObjectAlias(int64_t code, std::string name) : targetCode(code), targetName(std::move(name)) {}
    VL2ObjectAlias(int64_t code, std::weak_ptr<VL2Object> referenceObject)
        : reference(std::move(referenceObject)), targetCode(code) {}

    // The one FocusInApplicationCode alias of the run, made on the first call.
    static std::shared_ptr<VL2ObjectAlias> focusInApplicationAlias();
    // New aliases with a weak reference to the object: FocusInParentCode, FocusInSelfCode, FocusInTopCode,
    // ParentCode and TopCode.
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
