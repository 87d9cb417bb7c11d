#pragma once

#include <memory>
#include <string>
#include <vector>

#include "persistence/VL2PropertyTable.h"

// Where the program's outside services are and how the client names itself to them: the remote-entry service's
// base address, request token and web site, and the address of the update check's version request. Each is a
// settings key whose default is the program's built-in value, so that a tester (or a test with a loopback server)
// can point the program elsewhere; nothing here writes, and nothing else holds these values. Which addresses may
// actually be asked or opened is the HTTP client's rule (platform/HttpClient.h).
//
// Rules: a stored value that does not have the expected form reads as the default (an address must be absolute
// http or https with a host, the base address must also end in "/", the token must be 32 ASCII letters and digits).
// Reading needs a table: a null one raises NilObjectException.
class PWKServiceSettings {
public:
    static constexpr const char* kSyncEntryBasePathKey = "syncentry_basepath";
    static constexpr const char* kSyncEntryTokenKey = "syncentry_token";
    static constexpr const char* kUpdateCheckAddressKey = "update_check_address";
    static constexpr const char* kSyncEntryWebsiteKey = "syncentry_website";

    // The built-in values. Request paths are appended to the base address unchanged, so it ends in "/".
    static constexpr const char* kDefaultSyncEntryBasePath = "https://entry.quenlo.com/api/";
    // The client's identity agreed with the remote-entry service; it is mixed into every authentication value.
    static constexpr const char* kDefaultSyncEntryToken = "Pw4kDesk7opCl1entT0ken2Rem0teEn9";
    static constexpr const char* kDefaultUpdateCheckAddress = "https://www.quenlo.com/api/version/penwick/desktop";
    // The remote-entry service's web site, whose pages ("/login", "/registration") open in the browser.
    static constexpr const char* kDefaultSyncEntryWebsite = "https://entry.quenlo.com";

    explicit PWKServiceSettings(std::shared_ptr<VL2PropertyTable> table);

    std::shared_ptr<VL2PropertyTable> propertyTable;

    std::string syncEntryBasePath() const;
    std::string syncEntryToken() const;
    std::string updateCheckAddress() const;
    std::string syncEntryWebsite() const;

    // The values no log or report may show: the request token in use and the remote-entry security PIN (when
    // one is stored). Empty values are left out.
    std::vector<std::string> secrets() const;
};
