#pragma once

#include <string>
#include <string_view>

class PWKServiceSettings;

// The pages of the remote-entry service's web site that the program opens in the browser.
namespace SyncEntryWebsite {

inline constexpr const char* kLoginPage = "/login";
inline constexpr const char* kRegistrationPage = "/registration";

// The site's address (PWKServiceSettings::syncEntryWebsite) followed by the page; empty when the site is not an
// address the program may open (https, or plain http on a loopback host).
// The tests' loopback switch of the HTTP client plays no part: pages go to the browser, not to the client.
std::string pageAddress(const PWKServiceSettings& settings, std::string_view page);

}  // namespace SyncEntryWebsite
