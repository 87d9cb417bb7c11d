/*
 * Reads each outside-service setting from the settings table and checks its stored text against a
 * form check, answering the built-in default when the text fails. isServiceAddress and isToken are
 * the two checks. The base address must also end in "/". secrets() gathers the token in use and
 * any stored security PIN. Every getter dereferences the table through platform::require, so each
 * one raises on a null table.
 */
#include "domain/ServiceSettings.h"

#include <algorithm>

#include "domain/Settings.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace {

// An absolute http or https address with a host and nothing a request line could not carry.
bool isServiceAddress(const std::string& text) {
    std::string_view rest;
    for (std::string_view scheme : {"https://", "http://"}) {
        if (platform::text::startsWithIgnoringAsciiCase(text, scheme)) {
            rest = std::string_view(text).substr(scheme.size());
            break;
        }
    }
    bool printable = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c != 0x7F; });
    return printable && !rest.empty() && rest.front() != '/';
}

// Exactly 32 ASCII letters or digits; any other length, empty included, fails.
bool isToken(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

}  // namespace

PWKServiceSettings::PWKServiceSettings(std::shared_ptr<VL2PropertyTable> table) : propertyTable(std::move(table)) {}

std::string PWKServiceSettings::syncEntryBasePath() const {
    std::string stored = platform::require(propertyTable, "No settings table.")->stringValue(kSyncEntryBasePathKey, "");
    // An empty stored text already fails isServiceAddress (rest stays empty), and && stops there,
    // so back() is never called on empty text.
    return isServiceAddress(stored) && stored.back() == '/' ? stored : kDefaultSyncEntryBasePath;
}

std::string PWKServiceSettings::syncEntryToken() const {
    std::string stored = platform::require(propertyTable, "No settings table.")->stringValue(kSyncEntryTokenKey, "");
    return isToken(stored) ? stored : kDefaultSyncEntryToken;
}

std::string PWKServiceSettings::updateCheckAddress() const {
    std::string stored =
        platform::require(propertyTable, "No settings table.")->stringValue(kUpdateCheckAddressKey, "");
    return isServiceAddress(stored) ? stored : kDefaultUpdateCheckAddress;
}

std::string PWKServiceSettings::syncEntryWebsite() const {
    std::string stored = platform::require(propertyTable, "No settings table.")->stringValue(kSyncEntryWebsiteKey, "");
    return isServiceAddress(stored) ? stored : kDefaultSyncEntryWebsite;
}

std::vector<std::string> PWKServiceSettings::secrets() const {
    std::vector<std::string> secrets{syncEntryToken()};
    // Reading the PIN can move a PIN held in the settings file into an answering keyring, so this
    // call may write.
    std::string pin = PWKSyncEntrySettings(propertyTable).securityPin();
    if (!pin.empty()) secrets.push_back(pin);
    return secrets;
}
