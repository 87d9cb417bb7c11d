/*
 * Sends HTTP requests through platform::HttpClient and delivers each result on the main loop. Send
 * registers a numbered RequestTask holding both handlers in tasks_, then starts the call.
 * Completion, or an immediate refusal, goes through TaskFinished, which queues the result in
 * results_ and posts a deferred ProcessResults. ProcessResults matches each queued result to its
 * task by number and calls the success or the failure handler.
 */
#include "remote/WebServices.h"

#include <exception>

#include "platform/MainLoop.h"

namespace WebServices {

std::shared_ptr<Session> Session::application() {
    // The function-local static is created on the first call and shared by every later caller.
    static std::shared_ptr<Session> session = platform::make<Session>();
    return session;
}

void Session::Send(const std::string& method, const std::string& url, const Headers& headers,
                   const std::string& content, const std::string& contentType, WebServiceSuccessDelegate success,
                   WebServiceFailureDelegate failure) {
    platform::HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    if (!content.empty()) {
        request.body = content;
        request.contentType = contentType;
    }
    request.timeoutSeconds = kTimeoutSeconds;
    // Pre-increment makes the first task number 1, and every Send gets a number not used before.
    uint64_t task = ++lastTask_;
    // The task is stored before the client starts, so it is already there to be found however
    // early the completion arrives.
    tasks_[task] = RequestTask{std::move(success), std::move(failure)};
    // The callback holds only a weak reference, so a completion that arrives after the session is
    // destroyed is dropped.
    std::weak_ptr<Session> weak = selfAs<Session>();
    platform::HttpCallId started =
        platform::HttpClient::start(std::move(request), [weak, task](const platform::HttpResponse& response) {
            if (auto self = weak.lock()) self->TaskFinished(task, response);
        });
    // A zero call id means the client refused the address. The failure is still routed through
    // TaskFinished, so the handler runs later from the main loop and never inside Send.
    if (started == 0) {
        platform::HttpResponse refused;
        refused.url = url;
        refused.error = platform::HttpError::Transport;
        refused.errorMessage = "The address is not one the program may ask: " + url;
        TaskFinished(task, std::move(refused));
    }
}

void Session::SendJSONObject(const std::string& method, const std::string& url, const Headers& headers,
                             const nlohmann::json& object, WebServiceSuccessDelegate success,
                             WebServiceFailureDelegate failure) {
    Send(method, url, headers, object.dump(), "application/json", std::move(success), std::move(failure));
}

void Session::PostJSONObject(const std::string& url, const Headers& headers, const nlohmann::json& object,
                             WebServiceSuccessDelegate success, WebServiceFailureDelegate failure) {
    SendJSONObject("POST", url, headers, object, std::move(success), std::move(failure));
}

void Session::TaskFinished(uint64_t task, platform::HttpResponse response) {
    results_.push_back(TaskResult{task, std::move(response)});
    std::weak_ptr<Session> weak = selfAs<Session>();
    // Each result posts its own deferred call; a call that runs after an earlier pass has already
    // taken the queue finds it empty and does nothing.
    platform::MainLoop::post(0, [weak] {
        if (auto self = weak.lock()) self->ProcessResults();
    });
}

void Session::ProcessResults() {
    std::deque<TaskResult> batch;
    batch.swap(results_);
    std::exception_ptr first;
    for (TaskResult& result : batch) {
        auto it = tasks_.find(result.task);
        // A result whose task is no longer registered is skipped, so a task is never delivered
        // twice.
        if (it == tasks_.end()) continue;
        RequestTask task = std::move(it->second);
        // The task is taken out of the map before its handler runs, so pendingCount no longer
        // counts it and a nested pass cannot deliver it again.
        tasks_.erase(it);
        try {
            if (result.response.answered()) {
                task.success(result.response.status, Headers{}, result.response.body);
            } else {
                task.failure(RequestFailedException(result.response.errorMessage,
                                                    static_cast<int64_t>(result.response.error)));
            }
        } catch (...) {
            // Only the first exception is kept; later ones are dropped once the remaining results
            // have been delivered.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace WebServices
