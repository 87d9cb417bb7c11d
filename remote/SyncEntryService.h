#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "remote/SEConnection.h"
#include "remote/SERequests.h"
#include "remote/answers/SEResponse.h"
#include "viewkit/core/VL2Object.h"

// The remote-entry client of one screen: it holds the user's credentials, makes each request on a connection of
// its own and answers the asker by name with the parsed answer.
//
// Rules:
// - a request copies the credentials when it is made; it answers the started request, or null when nothing went
//   out (a refused address), and the asker then hears nothing;
// - when the request ends, the target gets its completion name with one argument, the response of the request's
//   class (SEResponse.h): the parsed page whatever its status, or, when no page came, a response with
//   responseCode 0 and the client's error in errorCode and errorMessage. A target that is gone hears nothing;
// - connections stay in the list until cancelRequest or the service's end; the list is guarded by a mutex that
//   is never held while a connection starts, closes or answers.
//
// Failures: a by-name call other than "connectionDidFinish" and "connectionDidError" raises
// VL2MethodNotFoundException; an argument that is no connection raises the framework's cast exception.
class SyncEntryService : public platform::Object, public VL2NamedActions {
public:
    std::shared_ptr<SELogOutputDelegate> debugOutput;
    std::string deviceId;
    std::string password;
    std::string securityPin;
    std::string username;

    // Completion names the screens use.
    static constexpr const char* kDidRegisterDevice = "serviceDidFinishRequestRegisterDevice";
    static constexpr const char* kDidCreateAccount = "serviceDidFinishCreatePWKAccountRequest";
    static constexpr const char* kDidListTransactions = "serviceDidFinishRequestTransactionList";

    std::shared_ptr<SERegisterDeviceRequest> requestRegisterDevice(const std::string& deviceName,
                                                                   const std::shared_ptr<VL2Object>& target,
                                                                   const std::string& selector);
    std::shared_ptr<SECreatePWKAccountRequest> requestCreatePWKAccount(const std::string& accountName,
                                                                       const std::string& accountDescription,
                                                                       const std::shared_ptr<VL2Object>& target,
                                                                       const std::string& selector);
    std::shared_ptr<SEGetTransactionListRequest> requestTransactionList(const std::string& accountId, bool pendingItems,
                                                                        bool shouldDownload,
                                                                        const std::shared_ptr<VL2Object>& target,
                                                                        const std::string& selector);

    // Adds the connection to the list and starts it; false when nothing went out (it leaves the list again).
    bool startConnection(const std::shared_ptr<SEConnection>& connection);
    // Closes the request and removes it from the list; a request not in the list is left alone.
    void cancelRequest(const std::shared_ptr<SEConnection>& request);
    void removeConnection(const std::shared_ptr<SEConnection>& connection);
    std::vector<std::shared_ptr<SEConnection>> connections() const;

    void connectionDidFinish(const std::shared_ptr<SEConnection>& connection);
    void connectionDidError(const std::shared_ptr<SEConnection>& connection);

    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    VL2Action findAction(const std::string& name) override;

private:
    template <class Request>
    std::shared_ptr<Request> prepare(const std::shared_ptr<VL2Object>& target, const std::string& selector);
    // The response of the connection's class, its answer handed over.
    std::shared_ptr<SEResponse> responseFor(const SEConnection& connection) const;
    void answer(const std::shared_ptr<SEConnection>& connection);

    mutable std::mutex lockConnections_;
    std::vector<std::shared_ptr<SEConnection>> connections_;
};
