#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/HttpClient.h"
#include "platform/Object.h"

// The program's one web-request session: HTTP requests that answer through a pair of handlers, on the main loop.
//
// Rules:
// - Send starts one request (platform::HttpClient) and returns at once; exactly one of its two handlers runs
//   later: the success handler for every answer, whatever its HTTP status, the failure handler when no answer
//   came (and for an address the client refuses, so nothing is started);
// - results queue in the session and are delivered in arrival order by a deferred call on the main loop, never
//   from inside the request's own event; a pass takes the whole queue before it calls anyone, so a handler that
//   runs a nested loop never sees a result twice;
// - a handler that raises does not strand the results after it: the pass delivers them all and then raises the
//   first exception;
// - with empty content no body and no content type go out; headers are set in the order given.
namespace WebServices {

// Why a request got no answer; errorNumber() is the client's platform::HttpError.
class RequestFailedException : public platform::RuntimeException {
public:
    using platform::RuntimeException::RuntimeException;
};

using Headers = std::vector<std::pair<std::string, std::string>>;
// Status, response headers (never filled: always empty) and the body.
using WebServiceSuccessDelegate = std::function<void(int64_t status, const Headers& headers, const std::string& content)>;
using WebServiceFailureDelegate = std::function<void(const RequestFailedException& error)>;

class Session : public platform::Object {
public:
    static constexpr int kTimeoutSeconds = 60;

    // The application's session, made on first use and kept for the whole run.
    static std::shared_ptr<Session> application();

    virtual void Send(const std::string& method, const std::string& url, const Headers& headers,
                      const std::string& content, const std::string& contentType, WebServiceSuccessDelegate success,
                      WebServiceFailureDelegate failure);
    // The object as compact JSON with "application/json".
    virtual void SendJSONObject(const std::string& method, const std::string& url, const Headers& headers,
                                const nlohmann::json& object, WebServiceSuccessDelegate success,
                                WebServiceFailureDelegate failure);
    virtual void PostJSONObject(const std::string& url, const Headers& headers, const nlohmann::json& object,
                                WebServiceSuccessDelegate success, WebServiceFailureDelegate failure);

    // Requests not yet delivered.
    size_t pendingCount() const { return tasks_.size(); }

private:
    struct RequestTask {
        WebServiceSuccessDelegate success;
        WebServiceFailureDelegate failure;
    };
    struct TaskResult {
        uint64_t task = 0;
        platform::HttpResponse response;
    };

    void TaskFinished(uint64_t task, platform::HttpResponse response);
    void ProcessResults();

    std::map<uint64_t, RequestTask> tasks_;
    std::deque<TaskResult> results_;
    uint64_t lastTask_ = 0;
};

}  // namespace WebServices
