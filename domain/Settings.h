#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "persistence/VL2PropertyTable.h"
#include "platform/Object.h"
#include "platform/SecretStore.h"
#include "viewkit/core/VL2Object.h"

// Display preferences over the application's settings table, observable by key path. Holds no value of its
// own: every getter reads the table, every setter writes it at once. A setter that would not change the value
// writes nothing and tells nobody; otherwise its observers hear of the change with "old" and "new" values,
// after the table holds the new one. Answers no action name.
class PWKPreferences : public platform::Object, public VL2NamedActions {
public:
    static constexpr const char* kAlternateRowColorInLists = "alternate_row_color_in_lists";
    static constexpr const char* kFontSizeAdjustment = "fontSizeAdjustment";

    explicit PWKPreferences(std::shared_ptr<VL2PropertyTable> table);

    std::shared_ptr<VL2PropertyTable> propertyTable;

    // True while the key is missing.
    virtual bool alternateRowColorInLists();
    virtual void setAlternateRowColorInLists(bool value);
    // 0 while the key is missing.
    int64_t FontSizeAdjustment();
    void setFontSizeAdjustment(int64_t value);

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {}
};

// The remote-entry service's settings on this computer, over the application's settings table. Every setter
// writes, also an unchanged value; nothing is observable.
//
// The security PIN is kept in the desktop's keyring (platform::SecretStore, schema kPinSchema, filed under the
// user name and device id) while one answers, and the key "syncentry_securitypin" then stays empty; without a
// keyring, or when it fails, the PIN is written to that key (the settings file is the user's alone and
// overwritten values are zeroed). A PIN found in the key while a keyring answers is the newest (it was written
// while none answered) and moves into the keyring; otherwise reading asks the keyring. Changing the user name or
// device id moves a PIN in the keyring with them; clearSettings removes the keyring's PIN too.
class PWKSyncEntrySettings : public platform::Object {
public:
    static constexpr const char* kDeviceID = "syncentry_deviceid";
    static constexpr const char* kDeviceName = "syncentry_devicename";
    static constexpr const char* kEnabled = "syncentry_enabled";
    static constexpr const char* kSecurityPin = "syncentry_securitypin";
    static constexpr const char* kUsername = "syncentry_username";

    static constexpr const char* kPinSchema = "com.quenlo.penwick.RemoteEntry";
    static constexpr const char* kPinUserAttribute = "user_name";
    static constexpr const char* kPinDeviceAttribute = "device_id";
    static constexpr const char* kPinLabel = "Penwick remote entry security PIN";

    explicit PWKSyncEntrySettings(std::shared_ptr<VL2PropertyTable> table);

    std::shared_ptr<VL2PropertyTable> propertyTable;

    // Removes the keyring's PIN, then writes empty texts and false under all five keys, in the order device id,
    // device name, user name, enabled, PIN.
    virtual void clearSettings();
    virtual std::string deviceId();
    virtual void setDeviceId(const std::string& value);
    virtual std::string deviceName();
    virtual void setDeviceName(const std::string& value);
    virtual bool enabled();
    virtual void setEnabled(bool value);
    virtual std::string securityPin();
    // Moves a PIN the settings file holds (written while no keyring answered, seeded or migrated) into the keyring
    // when one answers; with no PIN in the file it asks no keyring at all. The start-up calls it.
    void moveStoredPinIntoKeyring();
    virtual void setSecurityPin(const std::string& value);
    virtual std::string username();
    virtual void setUsername(const std::string& value);

private:
    platform::SecretAttributes pinAttributes();
    void moveToKeyring(platform::SecretStore& store, const std::string& pin);
    // Writes the user name or device id and moves a PIN in the keyring to the new attributes.
    void changeKeyringAttribute(const char* key, const std::string& value);
};
