#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// HTTP requests on libcurl, answered on the main loop.
//
// Rules:
// - every request runs on the client's one worker thread (curl's multi interface), which takes no application
//   lock and touches nothing but the request's own copy of its data; its result reaches the caller through
//   MainLoop::post, never from inside a curl callback, in the order the results arrived;
// - only permitted addresses are asked: https with any host, plain http only on a loopback host (127.0.0.1,
//   ::1, localhost). With the environment switch PENWICK_HTTP_LOOPBACK_ONLY set (the tests set it) every other
//   host is refused as well, so no test reaches the outside world. A refused address starts nothing: start()
//   answers 0 and the completion is never called;
// - TLS checks the peer's certificate and host name; redirects are not followed (a 3xx is an answer like any
//   other); loopback hosts bypass any proxy; the time-out is 60 s unless the request says otherwise; an answer
//   whose body passes 16 MiB fails;
// - every HTTP status is an answer: only a request that got no answer (refused connection, TLS failure,
//   time-out, broken or oversized answer) ends in an error, with errorCode above 0 and a message.
//
// Failures inside the worker become error results; nothing the worker does raises into the caller. An exception
// a completion raises reaches the main loop's unhandled-exception handler (MainLoop::guard).
namespace platform {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Request headers in the order given.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent only when not empty, with contentType.
    std::string body;
    std::string contentType;
    // 0 takes the client's time-out (60 s, see setDefaultTimeoutForTests).
    int timeoutSeconds = 0;
};

// The error codes of a request that got no answer.
enum class HttpError : int {
    None = 0,
    Transport = 1,  // no connection, broken connection, TLS failure, time-out
    TooLarge = 2,   // the answer passed kMaxAnswerBytes
    Internal = 3,   // the worker failed on its own account
};

struct HttpResponse {
    // The address the request went to.
    std::string url;
    // The HTTP status; 0 when no answer came.
    int64_t status = 0;
    std::string body;
    HttpError error = HttpError::None;
    // Why no answer came; empty for an answer.
    std::string errorMessage;

    bool answered() const { return error == HttpError::None; }
};

// Identifies one started request; 0 is never one.
using HttpCallId = uint64_t;

class HttpClient {
public:
    static constexpr int kDefaultTimeoutSeconds = 60;
    static constexpr size_t kMaxAnswerBytes = size_t{16} * 1024 * 1024;
    static constexpr const char* kLoopbackOnlyVariable = "PENWICK_HTTP_LOOPBACK_ONLY";

    using Completion = std::function<void(const HttpResponse&)>;

    // Starts the request and returns at once; the completion runs later on the main loop, exactly once, unless
    // the request is cancelled first. 0 (and no completion) when the address is not permitted.
    static HttpCallId start(HttpRequest request, Completion completion);
    // Stops a request: its completion will not run. False when it had already been delivered or cancelled.
    static bool cancel(HttpCallId id);

    // Whether requests to the address may start (see the rules above).
    static bool isPermittedAddress(std::string_view url);
    // Whether the address is https, or plain http on a loopback host (the test switch plays no part): the rule for
    // pages the program opens in the browser too.
    static bool isSecureOrLoopbackAddress(std::string_view url);
    // Whether the address's host is 127.0.0.1, ::1 or localhost.
    static bool isLoopbackAddress(std::string_view url);

    // The time-out of requests that name none; tests shorten it. 0 restores 60 s.
    static void setDefaultTimeoutForTests(int seconds);
};

}  // namespace platform
