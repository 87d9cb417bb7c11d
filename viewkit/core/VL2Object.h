#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "platform/Variant.h"

class VL2Message;

// The protocol of everything that takes part in actions by name: views, controllers, windows, the
// application, proxies, aliases, the notification centre, menu items, timers and the domain's controllers.
//
// It is a pure interface with no base class, because several implementers also derive from a platform class
// that is already a platform::Object (timers, menu items, the application). Every implementer is a
// platform::Object owned by a std::shared_ptr; VL2ObjectVariant and VL2ObjectFromVariant move one between the
// two views of it.
class VL2Object {
public:
    virtual ~VL2Object() = default;

    // Key-value observing callback: the value of object at keyPath changed; change holds "new" and "old".
    virtual void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                        const std::shared_ptr<platform::Dictionary>& change) = 0;
    // Performs the action called name with positional arguments; Nil for an action without a result. A name the
    // object does not answer raises VL2MethodNotFoundException.
    virtual platform::Variant performMethod(const std::string& name, const platform::VariantArray& args) = 0;
    // True exactly for the names performMethod performs without raising VL2MethodNotFoundException.
    virtual bool respondsToMethod(const std::string& name) = 0;
    // Receives a message record; sender may be null.
    virtual void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                  const std::shared_ptr<VL2Message>& message) = 0;
};

// One link of the responder chain. The chain of an object is what nextResponder gives, again and again, until
// it gives null.
class VL2Responder {
public:
    virtual ~VL2Responder() = default;

    virtual std::shared_ptr<VL2Responder> nextResponder() = 0;
    virtual void setNextResponder(const std::shared_ptr<VL2Responder>& responder) = 0;
};

// An action name nobody answers. The message text stays empty; the name and the arguments travel in fields.
class VL2MethodNotFoundException : public platform::RuntimeException {
public:
    VL2MethodNotFoundException() = default;
    VL2MethodNotFoundException(std::string name, platform::VariantArray params)
        : methodName(std::move(name)), methodParams(std::move(params)) {}

    std::string methodName;
    platform::VariantArray methodParams;
};

// One action of one object, bound and ready to run with the call's arguments.
using VL2Action = std::function<platform::Variant(const platform::VariantArray& args)>;

// The table of the actions one class answers by name. Each class that answers names keeps one (usually a
// function-local static) and consults it from its findAction.
template <class T>
class VL2ActionTable {
public:
    using Method = std::function<platform::Variant(T& self, const platform::VariantArray& args)>;

    VL2ActionTable(std::initializer_list<std::pair<std::string, Method>> entries) {
        for (const auto& [name, method] : entries) methods_.set(name, method);
    }

    // The named action bound to the object, or an empty function when the class does not answer the name.
    VL2Action bind(T& self, const std::string& name) const {
        const Method* method = methods_.find(name);
        if (!method) return {};
        return [&self, method](const platform::VariantArray& args) { return (*method)(self, args); };
    }

private:
    platform::OrderedDict<std::string, Method> methods_;
};

// The usual base of an object that answers actions by name. performMethod and respondsToMethod are both
// answered from the one lookup findAction, so "respondsToMethod is true exactly when performMethod does not
// raise" holds by construction. A class that adds names overrides findAction only: it looks in its own table
// first and hands every other name to its parent class's findAction. The root answers no name.
class VL2NamedActions : public VL2Object {
public:
    platform::Variant performMethod(const std::string& name, const platform::VariantArray& args) final;
    bool respondsToMethod(const std::string& name) final;

protected:
    virtual VL2Action findAction(const std::string& name);
};

// What a subclass's handler answers to an event its class raises for it. The base's hook answers nullopt, so
// the raiser tells "no handler" apart from a handler that answered false or nil.
template <class T>
using VL2EventAnswer = std::optional<T>;

namespace Vorlen2Engine {

// The shared_ptr that owns an implementer, seen as a VL2Object. Raises NilObjectException when the object
// is not a platform::Object owned by a shared_ptr.
std::shared_ptr<VL2Object> VL2ObjectPointer(VL2Object& object);
// The object as a Variant (Nil for null), so it can travel in argument lists and dictionaries.
platform::Variant VL2ObjectVariant(const std::shared_ptr<VL2Object>& object);
// The VL2Object a Variant holds: null for Nil; IllegalCastException for any other value.
std::shared_ptr<VL2Object> VL2ObjectFromVariant(const platform::Variant& value);

// The argument at a position of an action's argument list; OutOfBoundsException when it is missing.
const platform::Variant& VL2Argument(const platform::VariantArray& args, size_t index);

}  // namespace Vorlen2Engine
