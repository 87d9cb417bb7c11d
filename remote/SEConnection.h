#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Object.h"
#include "viewkit/core/VL2Object.h"

class PWKServiceSettings;

// A sink for the remote-entry connections' log lines. Held weakly; one that is gone gets nothing.
class SELogOutputDelegate {
public:
    virtual ~SELogOutputDelegate() = default;
    virtual void logOutput(const std::string& line) = 0;
};

// The output format a request may ask the remote-entry service for; one object per process.
class SESettings : public platform::Object {
public:
    enum SEOutputFormat : int64_t { xml = 0, plist = 1, vlml = 2 };

    static std::shared_ptr<SESettings> sharedSettings();
    // "xml", "plist", "vlml"; any other value gives the empty text.
    static std::string stringValueWithOutputFormat(int64_t format);

    int64_t outputFormat = xml;
};

// One request to the remote-entry service: a form-encoded POST to a path under the service's base address,
// whose end is told by name to the connection's delegate (the service client): "connectionDidFinish" when a
// page arrived, whatever its status, "connectionDidError" when none came. The request classes (SERequests.h)
// override start() to build their bodies.
//
// Rules:
// - kSEBasePath and kSEToken are set at start-up from the settings (useServiceSettings) before any request; a
//   request is sent only to a permitted address (platform::HttpClient: https, or plain http on a loopback host);
//   a refused address sends nothing and start() answers false;
// - the answer reaches the delegate on the main loop; a connection serves exactly one request;
// - the authentication value is Base64(hex(MD5(...))) of the texts named below with the token; the PIN and
//   the password never leave the program themselves;
// - log lines go to the output delegate only, and every "secret" or "password" value in them is shown as "***".
//
// Failures: HTTP statuses other than 200 are not failures here (the requester judges them). Targets, delegates
// and log sinks that are gone are skipped.
class SEConnection : public platform::Object, public VL2NamedActions {
public:
    static inline std::string kSEBasePath;
    static inline std::string kSEToken;
    // Takes the base address and token from the settings (PWKServiceSettings).
    static void useServiceSettings(const PWKServiceSettings& settings);

    std::string completionSelector;
    std::string deviceId;
    std::string password;
    int64_t responseCode = 0;
    std::string responseContent;
    std::string responseUrl;
    std::string securityKey;
    std::weak_ptr<VL2Object> targetObject;
    std::string username;

    // The client's error code of a request that got no answer (0 otherwise) and its reason.
    int64_t lastErrorCode() const { return lastErrorCode_; }
    const std::string& lastErrorMessage() const { return lastErrorMessage_; }

    void initWithConnectionDelegate(const std::shared_ptr<VL2Object>& delegate);
    std::shared_ptr<VL2Object> connectionDelegate() const { return connectionDelegate_.lock(); }
    void setOutputDelegate(const std::shared_ptr<SELogOutputDelegate>& sink) { outputDelegate_ = sink; }

    // Builds the body and sends it; the base sends nothing. False when nothing went out.
    virtual bool start() { return false; }
    // Sends method to kSEBasePath + path with the form body; false (nothing sent) for a refused address.
    bool performRequest(const std::string& method, const std::string& path, const std::string& content);
    // Stops the request: no end is reported afterwards.
    void close();

    // "key=value" pairs, each side URL-component encoded, joined with "&", in the order given.
    static std::string queryStringWithParameters(const std::vector<std::pair<std::string, std::string>>& parameters);
    // Base64(hex(MD5(user + device + key + token))).
    std::string authValueWithDevice(const std::string& user, const std::string& device, const std::string& key) const;
    // Base64(hex(MD5(user + hex(MD5(password)) + token))).
    std::string authValueWithPassword(const std::string& user, const std::string& password) const;

    // Every chunk received so far, in order.
    std::string connectionData() const;

    // Sends "connectionDidFinish" / "connectionDidError" to the delegate with this connection.
    virtual void connectionDidFinish();
    virtual void connectionDidError(int64_t code);

    // Hands the line to the output delegate with every secret value masked.
    void logOutput(const std::string& line);
    // The line with the values of "secret" and "password" fields shown as "***".
    static std::string withoutSecrets(std::string line);

    // Events of the request.
    virtual void PageReceived(const std::string& url, int64_t status, const std::string& content);
    virtual void Error(int64_t code, const std::string& message);
    virtual void ReceiveProgress(const std::string& chunk) { dataBuilder_.push_back(chunk); }

    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

private:
    std::weak_ptr<VL2Object> connectionDelegate_;
    std::weak_ptr<SELogOutputDelegate> outputDelegate_;
    std::vector<std::string> dataBuilder_;
    platform::HttpCallId callId_ = 0;
    int64_t lastErrorCode_ = 0;
    std::string lastErrorMessage_;
};
