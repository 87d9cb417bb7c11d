#include "domain/Settings.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VorlenKeyValueObserving.h"

namespace {

VL2PropertyTable& require(const std::shared_ptr<VL2PropertyTable>& table) {
    if (!table) throw platform::NilObjectException("No settings table.");
    return *table;
}

}  // namespace

// ----- PWKPreferences -----

PWKPreferences::PWKPreferences(std::shared_ptr<VL2PropertyTable> table) : propertyTable(std::move(table)) {}

bool PWKPreferences::alternateRowColorInLists() {
    return require(propertyTable).booleanValue(kAlternateRowColorInLists, true);
}

void PWKPreferences::setAlternateRowColorInLists(bool value) {
    bool current = alternateRowColorInLists();
    if (value == current) return;
    auto self = Vorlen2Engine::VL2ObjectPointer(*this);
    VorlenKeyValueObserving::willChangeValueForKeyPath(self, platform::Variant(current), kAlternateRowColorInLists);
    require(propertyTable).setBooleanValue(kAlternateRowColorInLists, value);
    VorlenKeyValueObserving::didChangeValueForKeyPath(self, platform::Variant(value), kAlternateRowColorInLists);
}

int64_t PWKPreferences::FontSizeAdjustment() { return require(propertyTable).integerValue(kFontSizeAdjustment, 0); }

void PWKPreferences::setFontSizeAdjustment(int64_t value) {
    int64_t current = FontSizeAdjustment();
    if (value == current) return;
    auto self = Vorlen2Engine::VL2ObjectPointer(*this);
    VorlenKeyValueObserving::willChangeValueForKeyPath(self, platform::Variant(current), kFontSizeAdjustment);
    require(propertyTable).setIntegerValue(kFontSizeAdjustment, value);
    VorlenKeyValueObserving::didChangeValueForKeyPath(self, platform::Variant(value), kFontSizeAdjustment);
}

// ----- PWKSyncEntrySettings -----

PWKSyncEntrySettings::PWKSyncEntrySettings(std::shared_ptr<VL2PropertyTable> table) : propertyTable(std::move(table)) {}

void PWKSyncEntrySettings::clearSettings() {
    setDeviceId("");
    setDeviceName("");
    setUsername("");
    setEnabled(false);
    setSecurityPin("");
}

std::string PWKSyncEntrySettings::deviceId() { return require(propertyTable).stringValue(kDeviceID, ""); }
void PWKSyncEntrySettings::setDeviceId(const std::string& value) {
    require(propertyTable).setStringValue(kDeviceID, value);
}

std::string PWKSyncEntrySettings::deviceName() { return require(propertyTable).stringValue(kDeviceName, ""); }
void PWKSyncEntrySettings::setDeviceName(const std::string& value) {
    require(propertyTable).setStringValue(kDeviceName, value);
}

bool PWKSyncEntrySettings::enabled() { return require(propertyTable).booleanValue(kEnabled, false); }
void PWKSyncEntrySettings::setEnabled(bool value) { require(propertyTable).setBooleanValue(kEnabled, value); }

std::string PWKSyncEntrySettings::securityPin() { return require(propertyTable).stringValue(kSecurityPin, ""); }
void PWKSyncEntrySettings::setSecurityPin(const std::string& value) {
    require(propertyTable).setStringValue(kSecurityPin, value);
}

std::string PWKSyncEntrySettings::username() { return require(propertyTable).stringValue(kUsername, ""); }
void PWKSyncEntrySettings::setUsername(const std::string& value) {
    require(propertyTable).setStringValue(kUsername, value);
}
