/*
 * Builds the form bodies of the three remote-entry requests and posts them through
 * SEConnection::performRequest. SEAuthenticationValue picks the secret from the fields each
 * request holds. The format field depends on the shared SESettings output format, which is read
 * when each body is built.
 */
#include "remote/SERequests.h"

#include "platform/Codec.h"

namespace {

std::string formatSuffix() {
    int64_t format = SESettings::sharedSettings()->outputFormat;
    // The default xml format adds nothing; plist, for example, adds "&format=plist".
    return format == SESettings::xml ? "" : "&format=" + SESettings::stringValueWithOutputFormat(format);
}

}  // namespace

std::string SEAuthenticationValue(const SEConnection& request) {
    // When a password is set, the password form wins even if device id and PIN are also present.
    if (!request.username.empty() && !request.password.empty()) {
        return request.authValueWithPassword(request.username, request.password);
    }
    if (!request.username.empty() && !request.deviceId.empty() && !request.securityKey.empty()) {
        return request.authValueWithDevice(request.username, request.deviceId, request.securityKey);
    }
    return "";
}

std::string SERegisterDeviceRequest::body() const {
    using platform::codec::urlEncode;
    // Registration sends no secret; only the device name, user name and software type go out, plus
    // the format.
    return "device_name=" + urlEncode(deviceName) + "&user_name=" + urlEncode(username) +
           "&software_type=" + std::to_string(softwareType) + formatSuffix();
}

bool SERegisterDeviceRequest::start() { return performRequest("POST", kPath, body()); }

std::string SECreatePWKAccountRequest::body() const {
    using platform::codec::urlEncode;
    std::string text = "user_name=" + urlEncode(username);
    if (!deviceId.empty()) text += "&device_id=" + urlEncode(deviceId);
    // No urlEncode here, so the Base64 padding "=" is sent as is.
    text += "&account_name=" + urlEncode(accountName) + "&account_description=" + urlEncode(accountDescription) +
            "&secret=" + SEAuthenticationValue(*this);
    return text + formatSuffix();
}

bool SECreatePWKAccountRequest::start() { return performRequest("POST", kPath, body()); }

std::string SEGetTransactionListRequest::body() const {
    std::vector<std::pair<std::string, std::string>> fields;
    fields.emplace_back("user_name", username);
    fields.emplace_back("account_id", accountId);
    if (!deviceId.empty()) fields.emplace_back("device_id", deviceId);
    fields.emplace_back("secret", SEAuthenticationValue(*this));
    // The "downloaded" filter goes out only when exactly one of the two flags is set; with both or
    // neither the field is omitted.
    if (pendingItems && !downloadedItems) fields.emplace_back("downloaded", "0");
    if (downloadedItems && !pendingItems) fields.emplace_back("downloaded", "1");
    if (shouldDownload) fields.emplace_back("download", "1");
    int64_t format = SESettings::sharedSettings()->outputFormat;
    if (format != SESettings::xml) fields.emplace_back("format", SESettings::stringValueWithOutputFormat(format));
    // Every value here, the secret included, is encoded by queryStringWithParameters.
    return queryStringWithParameters(fields);
}

bool SEGetTransactionListRequest::start() { return performRequest("POST", kPath, body()); }
