#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "persistence/VL2PropertyTable.h"
#include "platform/Object.h"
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
class PWKSyncEntrySettings : public platform::Object {
public:
    static constexpr const char* kDeviceID = "syncentry_deviceid";
    static constexpr const char* kDeviceName = "syncentry_devicename";
    static constexpr const char* kEnabled = "syncentry_enabled";
    static constexpr const char* kSecurityPin = "syncentry_securitypin";
    static constexpr const char* kUsername = "syncentry_username";

    explicit PWKSyncEntrySettings(std::shared_ptr<VL2PropertyTable> table);

    std::shared_ptr<VL2PropertyTable> propertyTable;

    // Writes empty texts and false under all five keys.
    virtual void clearSettings();
    virtual std::string deviceId();
    virtual void setDeviceId(const std::string& value);
    virtual std::string deviceName();
    virtual void setDeviceName(const std::string& value);
    virtual bool enabled();
    virtual void setEnabled(bool value);
    virtual std::string securityPin();
    virtual void setSecurityPin(const std::string& value);
    virtual std::string username();
    virtual void setUsername(const std::string& value);
};
