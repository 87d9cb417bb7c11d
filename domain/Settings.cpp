#include "domain/Settings.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VorlenKeyValueObserving.h"

namespace {

// The table a settings wrapper reads and writes.
VL2PropertyTable& tableOf(const std::shared_ptr<VL2PropertyTable>& table) {
    return *platform::require(table, "No settings table.");
}

// Writes a changed value between the announcements of the key's change to the object's observers; an unchanged
// value is neither written nor announced.
template <class T, class Write>
void changeObserved(VL2Object& object, const char* key, T current, T value, Write write) {
    if (value == current) return;
    auto self = Vorlen2Engine::VL2ObjectPointer(object);
    VorlenKeyValueObserving::willChangeValueForKeyPath(self, platform::Variant(current), key);
    write();
    VorlenKeyValueObserving::didChangeValueForKeyPath(self, platform::Variant(value), key);
}

}  // namespace

// ---- PWKPreferences ----

PWKPreferences::PWKPreferences(std::shared_ptr<VL2PropertyTable> table) : propertyTable(std::move(table)) {}

bool PWKPreferences::alternateRowColorInLists() {
    return tableOf(propertyTable).booleanValue(kAlternateRowColorInLists, /*defaultValue=*/true);
}

void PWKPreferences::setAlternateRowColorInLists(bool value) {
    changeObserved(*this, kAlternateRowColorInLists, alternateRowColorInLists(), value,
                   [&] { tableOf(propertyTable).setBooleanValue(kAlternateRowColorInLists, value); });
}

int64_t PWKPreferences::FontSizeAdjustment() {
    return tableOf(propertyTable).integerValue(kFontSizeAdjustment, /*defaultValue=*/0);
}

void PWKPreferences::setFontSizeAdjustment(int64_t value) {
    changeObserved(*this, kFontSizeAdjustment, FontSizeAdjustment(), value,
                   [&] { tableOf(propertyTable).setIntegerValue(kFontSizeAdjustment, value); });
}

// ---- PWKSyncEntrySettings ----

PWKSyncEntrySettings::PWKSyncEntrySettings(std::shared_ptr<VL2PropertyTable> table) : propertyTable(std::move(table)) {}

void PWKSyncEntrySettings::clearSettings() {
    setDeviceId("");
    setDeviceName("");
    setUsername("");
    setEnabled(false);
    setSecurityPin("");
}

std::string PWKSyncEntrySettings::deviceId() { return tableOf(propertyTable).stringValue(kDeviceID, ""); }
void PWKSyncEntrySettings::setDeviceId(const std::string& value) {
    tableOf(propertyTable).setStringValue(kDeviceID, value);
}

std::string PWKSyncEntrySettings::deviceName() { return tableOf(propertyTable).stringValue(kDeviceName, ""); }
void PWKSyncEntrySettings::setDeviceName(const std::string& value) {
    tableOf(propertyTable).setStringValue(kDeviceName, value);
}

bool PWKSyncEntrySettings::enabled() { return tableOf(propertyTable).booleanValue(kEnabled, /*defaultValue=*/false); }
void PWKSyncEntrySettings::setEnabled(bool value) { tableOf(propertyTable).setBooleanValue(kEnabled, value); }

std::string PWKSyncEntrySettings::securityPin() { return tableOf(propertyTable).stringValue(kSecurityPin, ""); }
void PWKSyncEntrySettings::setSecurityPin(const std::string& value) {
    tableOf(propertyTable).setStringValue(kSecurityPin, value);
}

std::string PWKSyncEntrySettings::username() { return tableOf(propertyTable).stringValue(kUsername, ""); }
void PWKSyncEntrySettings::setUsername(const std::string& value) {
    tableOf(propertyTable).setStringValue(kUsername, value);
}
