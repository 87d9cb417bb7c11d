/*
 * Builds the browser address of one page of the configured site, or an empty string when the
 * resulting address may not be opened.
 */
#include "remote/SyncEntryWebsite.h"

#include "domain/ServiceSettings.h"
#include "platform/HttpClient.h"

namespace SyncEntryWebsite {

std::string pageAddress(const PWKServiceSettings& settings, std::string_view page) {
    std::string site = settings.syncEntryWebsite();
    while (!site.empty() && site.back() == '/') site.pop_back();
    std::string address = site + std::string(page);
    return platform::HttpClient::isSecureOrLoopbackAddress(address) ? address : std::string();
}

}  // namespace SyncEntryWebsite
