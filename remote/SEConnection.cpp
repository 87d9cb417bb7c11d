/*
 * Sends one remote-entry request and hands its end to the delegate, and builds the service's
 * authentication values and responses. performRequest posts the form body through
 * platform::HttpClient; the callback holds the connection only weakly. An answer is stored as one
 * chunk and then as the page fields (PageReceived); a failed request is stored as an error code
 * and message (Error). Either way the delegate is then messaged by name. Every log line passes
 * through withoutSecrets before it reaches the weakly held output sink.
 * SEResponse::initWithConnection later reads the stored fields, so the fields must be filled
 * before the delegate is told.
 */
#include "remote/SEConnection.h"

#include "domain/ServiceSettings.h"
#include "platform/Codec.h"
#include "platform/MainLoop.h"
#include "platform/Text.h"
#include "remote/answers/SEResponse.h"
#include "viewkit/core/Vorlen2Engine.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// The names whose values a log line never shows.
constexpr const char* kSecretNames[] = {"secret", "password"};

}  // namespace

// ---- SESettings ----

std::shared_ptr<SESettings> SESettings::sharedSettings() {
    // The function-local static is created on the first call, and every caller shares that one
    // object.
    static std::shared_ptr<SESettings> instance = platform::make<SESettings>();
    return instance;
}

std::string SESettings::stringValueWithOutputFormat(int64_t format) {
    switch (format) {
        case xml: return "xml";
        case plist: return "plist";
        case vlml: return "vlml";
        default: return "";
    }
}

// ---- SEConnection ----

void SEConnection::useServiceSettings(const PWKServiceSettings& settings) {
    kSEBasePath = settings.syncEntryBasePath();
    kSEToken = settings.syncEntryToken();
}

void SEConnection::initWithConnectionDelegate(const std::shared_ptr<VL2Object>& delegate) {
    connectionDelegate_ = delegate;
}

bool SEConnection::performRequest(const std::string& method, const std::string& path, const std::string& content) {
    platform::HttpRequest request;
    request.method = method;
    request.url = kSEBasePath + path;
    request.body = content;
    request.contentType = kFormContentType;
    // Held weakly, so a connection dropped before its answer arrives makes the callback return
    // without acting.
    std::weak_ptr<SEConnection> weak = selfAs<SEConnection>();
    callId_ = platform::HttpClient::start(std::move(request), [weak](const platform::HttpResponse& response) {
        auto self = weak.lock();
        if (!self) return;
        self->callId_ = 0;
        // The whole body is recorded as one chunk before PageReceived, so connectionData holds it
        // when the response is logged.
        if (response.answered()) {
            self->ReceiveProgress(response.body);
            self->PageReceived(response.url, response.status, response.body);
        } else {
            self->Error(static_cast<int64_t>(response.error), response.errorMessage);
        }
    });
    // A call id of 0 means nothing went out, so no request line is logged.
    if (callId_ == 0) return false;
    // The body is logged after withoutSecrets in logOutput has masked it, so the secret field
    // shows as "***".
    logOutput("Request(" + method + "): " + path + " [ " + content + " ]");
    return true;
}

void SEConnection::close() {
    platform::HttpClient::cancel(callId_);
    callId_ = 0;
}

std::string SEConnection::queryStringWithParameters(
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (!query.empty()) query += "&";
        // Encoding each side keeps a "&" or "=" inside a key or value from splitting fields; for
        // example, the value "a&b" goes out with its "&" escaped.
        query += platform::codec::urlEncode(key) + "=" + platform::codec::urlEncode(value);
    }
    return query;
}

std::string SEConnection::authValueWithDevice(const std::string& user, const std::string& device,
                                              const std::string& key) const {
    // The token is appended last, and the MD5 hex text, not the raw digest, is what gets
    // Base64-encoded.
    return platform::codec::base64Encode(platform::codec::md5Hex(user + device + key + kSEToken),
                                         platform::codec::kBase64LineWidth);
}

std::string SEConnection::authValueWithPassword(const std::string& user, const std::string& password) const {
    // The password enters the outer hash only as its own MD5 hex, never as its text.
    std::string inner = platform::codec::md5Hex(password);
    return platform::codec::base64Encode(platform::codec::md5Hex(user + inner + kSEToken),
                                         platform::codec::kBase64LineWidth);
}

std::string SEConnection::connectionData() const {
    std::string data;
    // Chunks are joined in the order ReceiveProgress received them.
    for (const std::string& chunk : dataBuilder_) data += chunk;
    return data;
}

void SEConnection::connectionDidFinish() {
    // A delegate that is gone gets nothing; no error is raised.
    if (auto delegate = connectionDelegate()) {
        Vorlen2Engine::VL2MessageSend(delegate, "connectionDidFinish", platform::Variant(selfAs<SEConnection>()));
    }
}

void SEConnection::connectionDidError(int64_t) {
    if (auto delegate = connectionDelegate()) {
        Vorlen2Engine::VL2MessageSend(delegate, "connectionDidError", platform::Variant(selfAs<SEConnection>()));
    }
}

void SEConnection::PageReceived(const std::string& url, int64_t status, const std::string& content) {
    // The fields are set before the delegate is told, since the responses read them from the
    // connection.
    responseUrl = url;
    responseCode = status;
    responseContent = content;
    logOutput("Response(" + std::to_string(status) + "): " + connectionData());
    connectionDidFinish();
}

void SEConnection::Error(int64_t code, const std::string& message) {
    // The code and message stay on the connection for SEResponse::initWithConnection; responseCode
    // stays 0.
    lastErrorCode_ = code;
    lastErrorMessage_ = message;
    connectionDidError(code);
}

void SEConnection::logOutput(const std::string& line) {
    if (auto sink = outputDelegate_.lock()) sink->logOutput(withoutSecrets(line));
}

// For each name, case ignored, this skips quotes and spaces, requires "=" or ":", skips again, and
// masks up to "&", a space, a quote, a comma or a newline. For example, "user_name=a&secret=QUJD"
// becomes "user_name=a&secret=***", and "\"password\":\"abc\"" becomes "\"password\":\"***\"".
std::string SEConnection::withoutSecrets(std::string line) {
    for (std::string_view name : kSecretNames) {
        for (size_t pos = 0; pos < line.size(); ++pos) {
            if (!platform::text::startsWithIgnoringAsciiCase(std::string_view(line).substr(pos), name)) continue;
            size_t valueStart = pos + name.size();
            // "name=value", "name: value", "name":"value".
            while (valueStart < line.size() && (line[valueStart] == '"' || line[valueStart] == ' ')) ++valueStart;
            // A name with no separator after it, such as "secrets", is left untouched.
            if (valueStart >= line.size() || (line[valueStart] != '=' && line[valueStart] != ':')) continue;
            ++valueStart;
            while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '"')) ++valueStart;
            size_t valueEnd = valueStart;
            while (valueEnd < line.size() && line[valueEnd] != '&' && line[valueEnd] != ' ' && line[valueEnd] != '"' &&
                   line[valueEnd] != ',' && line[valueEnd] != '\n') {
                ++valueEnd;
            }
            line.replace(valueStart, valueEnd - valueStart, "***");
            // Together with the loop's ++pos, the scan resumes just past the three stars, so the
            // mask is not scanned again.
            pos = valueStart + 2;
        }
    }
    return line;
}

// ---- Responses made from a connection ----

void SEResponse::initWithConnection(const SEConnection& connection) {
    // With no page (status 0) but an error, the answer is built from the error message in place of
    // content.
    if (connection.responseCode == 0 && connection.lastErrorCode() != 0) {
        initWithAnswer(0, connection.lastErrorCode(), connection.lastErrorMessage());
    } else {
        initWithAnswer(connection.responseCode, connection.lastErrorCode(), connection.responseContent);
    }
}

// Shared by the three response types: make one, then fill it from the connection.
template <class Response>
static std::shared_ptr<Response> makeResponse(const SEConnection& connection) {
    auto response = platform::make<Response>();
    response->initWithConnection(connection);
    return response;
}

std::shared_ptr<SERegisterDeviceResponse> SERegisterDeviceResponse::responseWithConnection(
    const SEConnection& connection) {
    return makeResponse<SERegisterDeviceResponse>(connection);
}

std::shared_ptr<SECreatePWKAccountResponse> SECreatePWKAccountResponse::responseWithConnection(
    const SEConnection& connection) {
    return makeResponse<SECreatePWKAccountResponse>(connection);
}

std::shared_ptr<SEGetTransactionListResponse> SEGetTransactionListResponse::responseWithConnection(
    const SEConnection& connection) {
    return makeResponse<SEGetTransactionListResponse>(connection);
}
