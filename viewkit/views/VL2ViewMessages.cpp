// VL2View: user data and the bindings of the view's event codes.

#include "platform/Exceptions.h"
#include "viewkit/views/VL2View.h"

using platform::Variant;

namespace {

// Shared message for each overload below that needs EventHandlerTable.
constexpr const char* kNoEventTable = "The view has no event handler table.";

}  // namespace

// Until the first setUserData there is no dictionary, and every key answers the fallback.
Variant VL2View::UserData(const Variant& key, const Variant& fallback) {
    return userData_ ? userData_->value(key, fallback) : fallback;
}

void VL2View::setUserData(const Variant& key, const Variant& value) {
    // The dictionary is created only on the first write.
    if (!userData_) userData_ = platform::Dictionary::create();
    userData_->set(key, value);
}

std::shared_ptr<VL2EventDataSpecifier> VL2View::dataSpecifierForProperty(const std::string& propertyName,
                                                                         const std::string& messageDataKey) {
    auto datum = platform::make<VL2EventDataSpecifier>();
    // The specifier targets this view, with propertyName as the key of the property it stands for.
    datum->setTarget(selfAs<VL2View>());
    datum->propertyKey = Variant(propertyName);
    // Left unset when empty, so the value travels under the property's own name.
    if (!messageDataKey.empty()) datum->messageDataKey = Variant(messageDataKey);
    return datum;
}

void VL2View::addTarget(Vorlen2Engine::ActionDelegate action, int64_t eventCode) {
    // Each overload raises NilObjectException through require when the view has no event handler
    // table, and otherwise hands its arguments to that table.
    platform::require(EventHandlerTable, kNoEventTable)->addTarget(std::move(action), eventCode);
}

void VL2View::addTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode, const std::string& category,
                        int64_t selector, VL2EventDataArray data) {
    // The data array is moved into a newly allocated shared array that is handed to the table.
    platform::require(EventHandlerTable, kNoEventTable)
        ->addTarget(target, eventCode, category, selector, std::make_shared<VL2EventDataArray>(std::move(data)));
}

void VL2View::addTarget(const std::shared_ptr<VL2Object>& target, VL2TargetActionDelegate action, int64_t eventCode) {
    platform::require(EventHandlerTable, kNoEventTable)->addTarget(target, std::move(action), eventCode);
}

void VL2View::addTarget(const Variant& target, int64_t eventCode, const std::string& methodName) {
    platform::require(EventHandlerTable, kNoEventTable)->addTarget(target, eventCode, methodName);
}

void VL2View::removeTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode) {
    // Removing a target also needs the table, so a view without one fails here the same way.
    platform::require(EventHandlerTable, kNoEventTable)->removeTarget(target, eventCode);
}
