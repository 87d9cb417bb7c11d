#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "importing/legacy/common/ControllerBase.h"
#include "platform/Object.h"

// The typed wrappers of an older document's settings table that both versions share: the display preferences
// and the remote-entry settings. Every getter reads through the controller's GetOption and every setter writes
// through SetOption, each on a connection of its own (so each write is committed at once).
//
// Texts compare exactly ("true", "YES", the symbol orders). The remote-entry PIN is user data: it is handed to
// the caller and written, never logged.
//
// The preferences refer to their controller weakly (the controller keeps its preferences); the remote settings
// hold theirs. Without a live controller the operations raise platform::NilObjectException.
namespace LegacyDocument {

class PreferencesBase : public platform::Object {
public:
    static constexpr std::string_view kAlternateRowColorKey = "alternate_row_color_in_lists";
    static constexpr std::string_view kCurrencySymbolKey = "currency_symbol";
    static constexpr std::string_view kCurrencySymbolOrderKey = "currency_symbol_order";

    bool alternateRowColorInLists();
    void setAlternateRowColorInLists(bool value);
    int64_t currencySymbolCode();
    void setCurrencySymbolCode(int64_t code);
    std::string currencySymbolOrder();
    void setCurrencySymbolOrder(const std::string& order);

protected:
    void setController(const std::shared_ptr<ControllerBase>& controller) { controller_ = controller; }
    std::shared_ptr<ControllerBase> requireController() const;

    // The amount pattern built from the currency settings (3.3 builds it; the setters empty it).
    std::string cacheCurrencyFormatString_;

private:
    std::weak_ptr<ControllerBase> controller_;
    int64_t cacheCurrencySymbolCode_ = 0;
    std::string cacheCurrencySymbolOrder_;
};

class RemoteSettingsBase : public platform::Object {
public:
    static constexpr std::string_view kDeviceIdKey = "syncentry_deviceid";
    static constexpr std::string_view kDeviceNameKey = "syncentry_devicename";
    static constexpr std::string_view kEnabledKey = "syncentry_enabled";
    static constexpr std::string_view kSecurityPinKey = "syncentry_securitypin";
    static constexpr std::string_view kUsernameKey = "syncentry_username";

    std::string deviceId();
    void setDeviceId(const std::string& value);
    std::string deviceName();
    void setDeviceName(const std::string& value);
    bool enabled();
    void setEnabled(bool value);
    std::string securityPin();
    void setSecurityPin(const std::string& value);
    std::string username();
    void setUsername(const std::string& value);
    // Empties deviceId, deviceName and username, sets enabled to false and empties securityPin: five writes.
    void clearSettings();

protected:
    void setController(std::shared_ptr<ControllerBase> controller) { controller_ = std::move(controller); }
    ControllerBase& requireController() const;

private:
    std::shared_ptr<ControllerBase> controller_;
};

}  // namespace LegacyDocument
