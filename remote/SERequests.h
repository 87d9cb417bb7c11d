#pragma once

#include <cstdint>
#include <string>

#include "remote/SEConnection.h"

// The three requests of the remote-entry service. Each builds its form body in start() and posts it to its path
// under the base address (SEConnection).
//
// The authentication value ("secret") of the account and transaction-list requests: with a user name and a
// password, the password form; else with a user name, device id and PIN (securityKey), the device form; else
// the empty text. The account request appends it unencoded (its Base64 text ends in "="), the transaction-list
// request encodes it like every other value. A field "format" is added only when the shared output format is
// not xml. Nothing is checked: empty fields go out as empty values.
class SERegisterDeviceRequest : public SEConnection {
public:
    static constexpr const char* kPath = "software_registration/device";
    static constexpr int64_t kDesktopSoftwareType = 1;

    std::string deviceName;
    int64_t softwareType = 0;

    // device_name, user_name, software_type.
    std::string body() const;
    bool start() override;
};

class SECreatePWKAccountRequest : public SEConnection {
public:
    static constexpr const char* kPath = "penwick/account";

    std::string accountDescription;
    std::string accountName;

    // user_name, device_id (when set), account_name, account_description, secret.
    std::string body() const;
    bool start() override;
};

class SEGetTransactionListRequest : public SEConnection {
public:
    static constexpr const char* kPath = "penwick/account_transactions";

    std::string accountId;
    bool downloadedItems = false;
    bool pendingItems = false;
    bool shouldDownload = false;

    // user_name, account_id, device_id (when set), secret, downloaded, download.
    std::string body() const;
    bool start() override;
};

// The authentication value a request of these fields sends (see above).
std::string SEAuthenticationValue(const SEConnection& request);
