/*
 * Implements typed accessors over the controller's option store: each getter calls GetOption with
 * a key and a default, and each setter calls SetOption with a text. The preferences cache the
 * currency symbol code and order after the first read, and empty the cached format string whenever
 * either of them changes. The remote-entry settings go to the store on every call.
 */
#include "importing/legacy/common/SettingsRecords.h"

namespace LegacyDocument {

namespace {

constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";
constexpr std::string_view kYes = "YES";
constexpr std::string_view kNo = "NO";
constexpr std::string_view kDefaultCurrencySymbol = "36";
constexpr std::string_view kDefaultSymbolOrder = "prefix";

}  // namespace

// ---- preferences ----

std::shared_ptr<ControllerBase> PreferencesBase::requireController() const {
    // lock() yields null once the controller is gone, and require then raises instead of returning
    // it.
    return platform::require(controller_.lock(), "The preferences have no document controller.");
}

bool PreferencesBase::alternateRowColorInLists() {
    // Any stored text other than exactly "true" reads as false.
    return requireController()->GetOption(kAlternateRowColorKey, kTrue) == kTrue;
}

void PreferencesBase::setAlternateRowColorInLists(bool value) {
    // Reading first means an unchanged value causes no write.
    if (alternateRowColorInLists() == value) return;
    requireController()->SetOption(kAlternateRowColorKey, value ? kTrue : kFalse);
}

int64_t PreferencesBase::currencySymbolCode() {
    // Zero marks the code as not yet read, so a stored code that parses to 0 is read again on
    // every call.
    if (cacheCurrencySymbolCode_ != 0) return cacheCurrencySymbolCode_;
    cacheCurrencySymbolCode_ = leadingInteger(requireController()->GetOption(kCurrencySymbolKey, kDefaultCurrencySymbol));
    return cacheCurrencySymbolCode_;
}

void PreferencesBase::setCurrencySymbolCode(int64_t code) {
    if (currencySymbolCode() == code) return;
    // The cache takes the new code before the write, and the format string is emptied so that it
    // is built again from the new settings.
    cacheCurrencySymbolCode_ = code;
    requireController()->SetOption(kCurrencySymbolKey, std::to_string(code));
    cacheCurrencyFormatString_.clear();
}

std::string PreferencesBase::currencySymbolOrder() {
    // An empty text marks the order as not yet read, so after an empty order is set, the next read
    // goes to the store again.
    if (!cacheCurrencySymbolOrder_.empty()) return cacheCurrencySymbolOrder_;
    cacheCurrencySymbolOrder_ = requireController()->GetOption(kCurrencySymbolOrderKey, kDefaultSymbolOrder);
    return cacheCurrencySymbolOrder_;
}

void PreferencesBase::setCurrencySymbolOrder(const std::string& order) {
    if (currencySymbolOrder() == order) return;
    cacheCurrencySymbolOrder_ = order;
    requireController()->SetOption(kCurrencySymbolOrderKey, order);
    cacheCurrencyFormatString_.clear();
}

// ---- remote-entry settings ----

ControllerBase& RemoteSettingsBase::requireController() const {
    // The remote settings hold their controller, so only an empty pointer raises here.
    return *platform::require(controller_, "The remote-entry settings have no document controller.");
}

std::string RemoteSettingsBase::deviceId() { return requireController().GetOption(kDeviceIdKey, ""); }
void RemoteSettingsBase::setDeviceId(const std::string& value) { requireController().SetOption(kDeviceIdKey, value); }

std::string RemoteSettingsBase::deviceName() { return requireController().GetOption(kDeviceNameKey, ""); }
void RemoteSettingsBase::setDeviceName(const std::string& value) {
    requireController().SetOption(kDeviceNameKey, value);
}

// Only the exact text "YES" counts as enabled, and a missing key reads as "NO".
bool RemoteSettingsBase::enabled() { return requireController().GetOption(kEnabledKey, kNo) == kYes; }
void RemoteSettingsBase::setEnabled(bool value) { requireController().SetOption(kEnabledKey, value ? kYes : kNo); }

std::string RemoteSettingsBase::securityPin() { return requireController().GetOption(kSecurityPinKey, ""); }
void RemoteSettingsBase::setSecurityPin(const std::string& value) {
    requireController().SetOption(kSecurityPinKey, value);
}

std::string RemoteSettingsBase::username() { return requireController().GetOption(kUsernameKey, ""); }
void RemoteSettingsBase::setUsername(const std::string& value) { requireController().SetOption(kUsernameKey, value); }

// Goes through the public setters, so each of the five values is written on its own rather than as
// one unit.
void RemoteSettingsBase::clearSettings() {
    setDeviceId("");
    setDeviceName("");
    setUsername("");
    setEnabled(false);
    setSecurityPin("");
}

}  // namespace LegacyDocument
