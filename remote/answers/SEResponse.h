#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "remote/answers/SEPWKTransaction.h"

class SEConnection;

// The answers of the remote-entry service, one class per request: the HTTP status, the client's error code and
// the one value each request asks for, read from the XML body (root element "xml", element names compared
// without regard to ASCII case).
//
// Rules: a body that does not have the expected shape leaves the value at its default and states the first
// failed check in errorMessage; parsing never raises. A transaction-list answer is parsed only at status 200, and
// it tells apart a body that could not be read at all (unreadableBody) from items it could not keep
// (incompleteItems); device and account answers are parsed whatever the status. A request that got no answer arrives with
// responseCode 0, the client's error code in errorCode and its reason in errorMessage, and is not parsed.
// The XML is read without entities or DTDs (platform/Xml.h).
//
// initWithAnswer is the whole parse, so that tests and fuzzers need no connection; initWithConnection takes the
// connection's status, error and body and calls it.
class SEResponse : public platform::Object {
public:
    int64_t errorCode = 0;
    std::string errorMessage;
    int64_t responseCode = 0;

    // Copies the connection's answer and parses it.
    void initWithConnection(const SEConnection& connection);
    // status 0 with an error code: no answer came (errorMessage = the reason).
    virtual void initWithAnswer(int64_t status, int64_t error, std::string_view body);

protected:
    // Loads the body; the root element when it is "xml", else null with errorMessage set.
    std::unique_ptr<platform::xml::Document> load(std::string_view body);
    bool answered() const { return responseCode != 0 || errorCode == 0; }
};

class SERegisterDeviceResponse : public SEResponse {
public:
    std::string deviceId;

    static std::shared_ptr<SERegisterDeviceResponse> responseWithConnection(const SEConnection& connection);
    void initWithAnswer(int64_t status, int64_t error, std::string_view body) override;
};

class SECreatePWKAccountResponse : public SEResponse {
public:
    std::string accountID;

    static std::shared_ptr<SECreatePWKAccountResponse> responseWithConnection(const SEConnection& connection);
    void initWithAnswer(int64_t status, int64_t error, std::string_view body) override;
};

class SEGetTransactionListResponse : public SEResponse {
public:
    static constexpr int64_t kStatusOK = 200;
    static constexpr int64_t kStatusNothingNew = 204;

    // The valid records in document order.
    std::vector<std::shared_ptr<SEPWKTransaction>> transactions;
    // "item" elements that were not kept because an element was missing.
    size_t incompleteItems = 0;
    // A status-200 body that is no transaction list at all (not XML, cut short, or another root element): nothing
    // of it could be read.
    bool unreadableBody = false;

    static std::shared_ptr<SEGetTransactionListResponse> responseWithConnection(const SEConnection& connection);
    void initWithAnswer(int64_t status, int64_t error, std::string_view body) override;
};
