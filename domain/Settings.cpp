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

// The program's keyring when one answers now; null otherwise.
std::shared_ptr<platform::SecretStore> answeringKeyring() {
    auto store = platform::SecretStore::shared();
    return store && store->isAvailable() ? store : nullptr;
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

platform::SecretAttributes PWKSyncEntrySettings::pinAttributes() {
    return {{kPinUserAttribute, username()}, {kPinDeviceAttribute, deviceId()}};
}

void PWKSyncEntrySettings::clearSettings() {
    if (auto keyring = answeringKeyring()) keyring->clear(kPinSchema, pinAttributes());
    VL2PropertyTable& table = tableOf(propertyTable);
    table.setStringValue(kDeviceID, "");
    table.setStringValue(kDeviceName, "");
    table.setStringValue(kUsername, "");
    table.setBooleanValue(kEnabled, false);
    table.setStringValue(kSecurityPin, "");
}

void PWKSyncEntrySettings::changeKeyringAttribute(const char* key, const std::string& value) {
    auto keyring = answeringKeyring();
    std::optional<std::string> kept;
    platform::SecretAttributes before;
    if (keyring) {
        before = pinAttributes();
        kept = keyring->lookup(kPinSchema, before);
    }
    tableOf(propertyTable).setStringValue(key, value);
    if (!kept) return;
    // The PIN follows the user name and device id it is filed under, into the file when the keyring refuses it; either
    // way it leaves its old place, which nothing would read or clear again.
    platform::SecretAttributes after = pinAttributes();
    if (after == before) return;
    if (!keyring->store(kPinSchema, after, kPinLabel, *kept)) {
        tableOf(propertyTable).setStringValue(kSecurityPin, *kept);
    }
    keyring->clear(kPinSchema, before);
}

std::string PWKSyncEntrySettings::deviceId() { return tableOf(propertyTable).stringValue(kDeviceID, ""); }
void PWKSyncEntrySettings::setDeviceId(const std::string& value) { changeKeyringAttribute(kDeviceID, value); }

std::string PWKSyncEntrySettings::deviceName() { return tableOf(propertyTable).stringValue(kDeviceName, ""); }
void PWKSyncEntrySettings::setDeviceName(const std::string& value) {
    tableOf(propertyTable).setStringValue(kDeviceName, value);
}

bool PWKSyncEntrySettings::enabled() { return tableOf(propertyTable).booleanValue(kEnabled, /*defaultValue=*/false); }
void PWKSyncEntrySettings::setEnabled(bool value) { tableOf(propertyTable).setBooleanValue(kEnabled, value); }

std::string PWKSyncEntrySettings::securityPin() {
    std::string inKey = tableOf(propertyTable).stringValue(kSecurityPin, "");
    auto keyring = answeringKeyring();
    if (!keyring) return inKey;
    if (inKey.empty()) return keyring->lookup(kPinSchema, pinAttributes()).value_or("");
    moveToKeyring(*keyring, inKey);
    return inKey;
}

void PWKSyncEntrySettings::moveStoredPinIntoKeyring() {
    std::string inKey = tableOf(propertyTable).stringValue(kSecurityPin, "");
    if (inKey.empty()) return;
    if (auto keyring = answeringKeyring()) moveToKeyring(*keyring, inKey);
}

// The key holds a PIN only when it was written while no keyring answered, so it is the newest one: it moves into the
// keyring, replacing what the keyring held, and leaves the key once the keyring took it.
void PWKSyncEntrySettings::moveToKeyring(platform::SecretStore& store, const std::string& pin) {
    if (store.store(kPinSchema, pinAttributes(), kPinLabel, pin)) tableOf(propertyTable).setStringValue(kSecurityPin, "");
}

void PWKSyncEntrySettings::setSecurityPin(const std::string& value) {
    VL2PropertyTable& table = tableOf(propertyTable);
    if (auto keyring = answeringKeyring()) {
        bool kept = value.empty() ? keyring->clear(kPinSchema, pinAttributes())
                                  : keyring->store(kPinSchema, pinAttributes(), kPinLabel, value);
        if (kept) {
            table.setStringValue(kSecurityPin, "");
            return;
        }
        // An older PIN in the keyring must not hide the one written to the file below.
        keyring->clear(kPinSchema, pinAttributes());
    }
    table.setStringValue(kSecurityPin, value);
}

std::string PWKSyncEntrySettings::username() { return tableOf(propertyTable).stringValue(kUsername, ""); }
void PWKSyncEntrySettings::setUsername(const std::string& value) { changeKeyringAttribute(kUsername, value); }
