/*
 * Builds remote-entry requests and routes their completions back to whoever asked. Each request
 * method calls prepare to copy the credentials into a fresh connection of the matching request
 * class, then hands it to startConnection. startConnection keeps it in the connections_ list,
 * which lockConnections_ guards, while it runs. When the connection ends, it calls
 * connectionDidFinish or connectionDidError by name through findAction. Both go to answer, which
 * builds the response of the request's class with responseFor and sends it to the target's
 * completion name. cancelRequest and removeConnection take connections out of the list.
 */
#include "remote/SyncEntryService.h"

#include "viewkit/core/Vorlen2Engine.h"

template <class Request>
std::shared_ptr<Request> SyncEntryService::prepare(const std::shared_ptr<VL2Object>& target,
                                                   const std::string& selector) {
    // The credentials are copied into the request's own strings here, so changing the service's
    // fields afterwards does not change a request already made; securityPin is sent as the
    // request's securityKey.
    auto request = platform::make<Request>();
    // The service is the connection's delegate, so the connection's finish and error calls come
    // back to this object.
    request->initWithConnectionDelegate(selfAs<SyncEntryService>());
    request->username = username;
    request->deviceId = deviceId;
    request->securityKey = securityPin;
    request->password = password;
    request->targetObject = target;
    request->completionSelector = selector;
    return request;
}

std::shared_ptr<SERegisterDeviceRequest> SyncEntryService::requestRegisterDevice(
    const std::string& deviceName, const std::shared_ptr<VL2Object>& target, const std::string& selector) {
    auto request = prepare<SERegisterDeviceRequest>(target, selector);
    request->deviceName = deviceName;
    request->softwareType = SERegisterDeviceRequest::kDesktopSoftwareType;
    // A connection that did not start is already off the list by now, so the caller gets null and
    // no completion follows.
    return startConnection(request) ? request : nullptr;
}

std::shared_ptr<SECreatePWKAccountRequest> SyncEntryService::requestCreatePWKAccount(
    const std::string& accountName, const std::string& accountDescription, const std::shared_ptr<VL2Object>& target,
    const std::string& selector) {
    auto request = prepare<SECreatePWKAccountRequest>(target, selector);
    request->accountName = accountName;
    request->accountDescription = accountDescription;
    return startConnection(request) ? request : nullptr;
}

std::shared_ptr<SEGetTransactionListRequest> SyncEntryService::requestTransactionList(
    const std::string& accountId, bool pendingItems, bool shouldDownload, const std::shared_ptr<VL2Object>& target,
    const std::string& selector) {
    auto request = prepare<SEGetTransactionListRequest>(target, selector);
    request->accountId = accountId;
    request->pendingItems = pendingItems;
    request->shouldDownload = shouldDownload;
    return startConnection(request) ? request : nullptr;
}

bool SyncEntryService::startConnection(const std::shared_ptr<SEConnection>& connection) {
    {
        // The push sits in its own scope because the lock must be released before start, and
        // removeConnection below takes the same non-recursive mutex again.
        std::lock_guard<std::mutex> lock(lockConnections_);
        connections_.push_back(connection);
    }
    connection->setOutputDelegate(debugOutput);
    // On failure the connection is taken off the list again, so a refused request leaves no entry
    // behind.
    if (connection->start()) return true;
    removeConnection(connection);
    return false;
}

void SyncEntryService::cancelRequest(const std::shared_ptr<SEConnection>& request) {
    std::shared_ptr<SEConnection> found;
    {
        std::lock_guard<std::mutex> lock(lockConnections_);
        for (const auto& connection : connections_) {
            if (connection == request) found = connection;
        }
    }
    if (!found) return;
    found->close();
    removeConnection(found);
}

void SyncEntryService::removeConnection(const std::shared_ptr<SEConnection>& connection) {
    std::lock_guard<std::mutex> lock(lockConnections_);
    std::erase(connections_, connection);
}

std::vector<std::shared_ptr<SEConnection>> SyncEntryService::connections() const {
    std::lock_guard<std::mutex> lock(lockConnections_);
    // Returns a copy of the list, so callers can walk it without holding the lock while
    // connections are added or removed.
    return connections_;
}

std::shared_ptr<SEResponse> SyncEntryService::responseFor(const SEConnection& connection) const {
    // The dynamic type of the connection picks the response class; a connection of any other class
    // gets null, and the target then receives an empty Variant.
    if (dynamic_cast<const SERegisterDeviceRequest*>(&connection)) {
        return SERegisterDeviceResponse::responseWithConnection(connection);
    }
    if (dynamic_cast<const SECreatePWKAccountRequest*>(&connection)) {
        return SECreatePWKAccountResponse::responseWithConnection(connection);
    }
    if (dynamic_cast<const SEGetTransactionListRequest*>(&connection)) {
        return SEGetTransactionListResponse::responseWithConnection(connection);
    }
    return nullptr;
}

void SyncEntryService::answer(const std::shared_ptr<SEConnection>& connection) {
    // targetObject is weak, so a target that has been destroyed hears nothing and no response is
    // built.
    auto target = platform::require(connection, "No connection.")->targetObject.lock();
    if (!target) return;
    std::shared_ptr<SEResponse> response = responseFor(*connection);
    Vorlen2Engine::VL2MessageSend(target, connection->completionSelector,
                                  response ? platform::Variant(response) : platform::Variant());
}

void SyncEntryService::connectionDidFinish(const std::shared_ptr<SEConnection>& connection) { answer(connection); }

// No page came: the asker hears of it like of an answer, with responseCode 0.
void SyncEntryService::connectionDidError(const std::shared_ptr<SEConnection>& connection) { answer(connection); }

VL2Action SyncEntryService::findAction(const std::string& name) {
    // The table is built once and shared by every instance; bind ties the chosen entry to this
    // object.
    static const VL2ActionTable<SyncEntryService> table = {
        {"connectionDidFinish",
         [](SyncEntryService& self, const platform::VariantArray& args) {
             // The single argument is converted to an SEConnection before the handler runs.
             self.connectionDidFinish(Vorlen2Engine::VL2Argument(args, 0).toObjectOf<SEConnection>());
             return platform::Variant();
         }},
        {"connectionDidError",
         [](SyncEntryService& self, const platform::VariantArray& args) {
             self.connectionDidError(Vorlen2Engine::VL2Argument(args, 0).toObjectOf<SEConnection>());
             return platform::Variant();
         }},
    };
    if (VL2Action action = table.bind(*this, name)) return action;
    // A name missing from the table is passed on to the base class lookup.
    return VL2NamedActions::findAction(name);
}
