#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/OrderedDict.h"
#include "viewkit/core/VL2Coding.h"
#include "viewkit/core/VL2EventHandler.h"

// The per-object map from event codes ('actn', 'chgd', ...) to at most one handler each, and the one place
// where controls fire their events. Codes are kept in the order they were first bound. A view's table simply
// goes with the view; a menu item releases its table when it is destroyed.
class VL2EventHandlerTable : public platform::Object, public VL2Coding {
public:
    using Table = platform::OrderedDict<int64_t, std::shared_ptr<VL2EventHandler>>;

    // The event code removeTarget takes for every code.
    static constexpr int64_t AnyEventCode = 0;

    static std::shared_ptr<platform::Object> createInstance();

    // Stores the handler under the code; a handler already bound there is released first.
    void addEventHandler(int64_t eventCode, const std::shared_ptr<VL2EventHandler>& handler);
    // The four registration forms, each making one handler of one form.
    void addTarget(Vorlen2Engine::ActionDelegate action, int64_t eventCode);
    void addTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode, const std::string& category,
                   int64_t selector, std::shared_ptr<VL2EventDataArray> data = nullptr);
    void addTarget(const std::shared_ptr<VL2Object>& target, VL2TargetActionDelegate action, int64_t eventCode);
    // The method-by-name form. The target must hold a VL2Object or be Nil (no target: the responder chain is
    // searched when it fires); anything else raises IllegalCastException and binds nothing.
    void addTarget(const platform::Variant& target, int64_t eventCode, const std::string& methodName);

    std::shared_ptr<VL2EventHandler> findEventHandler(int64_t eventCode) const;
    // The bound handler's live target (an alias as the alias), or null.
    std::shared_ptr<VL2Object> targetForEvent(int64_t eventCode) const;
    // The handler of the first code, or null.
    std::shared_ptr<VL2EventHandler> anyHandler() const;
    // The live target of the first handler, in code order, that has one.
    std::shared_ptr<VL2Object> anyTarget() const;

    // Takes the code's handler out of the table, then releases it.
    void removeEventHandler(int64_t eventCode);
    // Removes the first code bound to this very handler.
    void removeEventHandler(const std::shared_ptr<VL2EventHandler>& handler);
    // Releases and removes the handlers of that target, under every code for AnyEventCode. Targets are compared by
    // identity (two symbolic aliases: by what they name), so another object's handlers are never touched;
    // handlers whose target is gone or was never set are left alone.
    void removeTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode);
    // Releases every handler and empties the table. It runs in destructors, so it never raises: a handler
    // that fails to release is still taken out.
    void removeAllEventHandlers() noexcept;
    void Release() noexcept { removeAllEventHandlers(); }

    // Runs the handler bound to the code; sender is the control that fired, info the event's information
    // (copied into a message's params, never changed). True when the action was dispatched; false when
    // nothing is bound or no target was found for a method or message binding.
    bool triggerEventHandler(int64_t eventCode, const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<platform::Dictionary>& info = nullptr);

    // Writes the table under "mtable".
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2EventHandlerTable"; }

    const Table& handlers() const { return table_; }

private:
    Table table_;
};
