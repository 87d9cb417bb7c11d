#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Coding.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VL2ObjectAlias.h"
#include "viewkit/core/Vorlen2Engine.h"

// A delegate that receives the object whose event fired.
using VL2TargetActionDelegate = std::function<void(const std::shared_ptr<VL2Object>& sender)>;

// One extra parameter of a message binding: the key it enters the message's params under, and a value. The
// base contributes nothing.
class VL2EventData : public platform::Object, public VL2Coding {
public:
    // The kinds type() answers.
    // The base, which contributes nothing.
    static constexpr int64_t PlainType = 0;
    // A fixed value (VL2EventDataValue).
    static constexpr int64_t ValueType = platform::fourCharCode("valu");
    // A property read when the event fires (VL2EventDataSpecifier).
    static constexpr int64_t SpecifierType = platform::fourCharCode("spec");

    static std::shared_ptr<platform::Object> createInstance();

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    // Lets go of what the datum holds; the base holds nothing.
    virtual void Release() {}
    // PlainType, ValueType or SpecifierType.
    virtual int64_t type() const { return PlainType; }
    std::string typeNameForCoder() const override { return "VL2EventData"; }

    platform::Variant messageDataKey;
};

using VL2EventDataArray = std::vector<std::shared_ptr<VL2EventData>>;

// A fixed value.
class VL2EventDataValue : public VL2EventData {
public:
    static std::shared_ptr<platform::Object> createInstance();

    // Writes "value" only.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    void Release() override { value = platform::Variant(); }
    int64_t type() const override;
    std::string typeNameForCoder() const override { return "VL2EventDataValue"; }

    platform::Variant value;
};

// A property of an object, read when the event fires. The object is held weakly; a symbolic alias is also
// held strongly, since nothing else owns it.
class VL2EventDataSpecifier : public VL2EventData {
public:
    static std::shared_ptr<platform::Object> createInstance();

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    int64_t type() const override;
    std::string typeNameForCoder() const override { return "VL2EventDataSpecifier"; }

    std::shared_ptr<VL2Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<VL2Object>& object);

    platform::Variant propertyKey;

private:
    std::shared_ptr<VL2ObjectAlias> objectAlias_;
    std::weak_ptr<VL2Object> target_;
};

// One binding of an event code to an action, in one of four forms, tested in this order when it fires: a
// target-action delegate, a simple action, a method sent by name (useNewMessageSend), a message record.
class VL2EventHandler : public platform::Object, public VL2Coding {
public:
    VL2EventHandler() : messageData(std::make_shared<VL2EventDataArray>()) {}

    static std::shared_ptr<platform::Object> createInstance();

    // Writes "messagecategory", "messagedata", "messageselector" and "target"; neither delegate nor
    // useNewMessageSend is archived, so a decoded handler is of the message form.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2EventHandler"; }

    // The table's teardown of a replaced or removed handler: empties the category, releases the data last to
    // first while taking them out of the (shared) array, and zeroes the selector. Target, delegates and form
    // stay. A null datum raises NilObjectException once it is out of the array.
    void Release();

    const VL2TargetActionDelegate& actionDelegate() const { return actionDelegate_; }
    void setActionDelegate(VL2TargetActionDelegate delegate) { actionDelegate_ = std::move(delegate); }

    // Null when never set or freed; an alias target is returned as the alias.
    std::shared_ptr<VL2Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<VL2Object>& object);

    // The message category, or the method name of the by-name form.
    std::string messageCategory;
    // The array given at registration, itself (not a copy).
    std::shared_ptr<VL2EventDataArray> messageData;
    int64_t messageSelector = 0;
    Vorlen2Engine::ActionDelegate simpleAction;
    bool useNewMessageSend = false;

private:
    VL2TargetActionDelegate actionDelegate_;
    std::shared_ptr<VL2ObjectAlias> objectAlias_;
    std::weak_ptr<VL2Object> target_;
};
