/*
 * Drives HttpClient against a loopback test server while a main loop runs. The tests check that
 * requests go out as given and which outcomes count as answers. They also check how failures fill
 * the error fields, which addresses may be asked, and that a cancelled call never calls back. The
 * fixture's send starts a request, runs the main loop until the callback fires, and records
 * whether that callback ran on the main thread.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using platform::HttpClient;
using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::MainLoop;
using testsupport::LoopbackHttpServer;
using testsupport::ScriptedAnswer;

HttpRequest get(const std::string& url) {
    HttpRequest request;
    request.url = url;
    return request;
}

// Takes a pointer to one bool member of ScriptedAnswer and sets only that flag, so one helper
// builds either the hang-up answer or the silent one.
ScriptedAnswer answerThat(bool ScriptedAnswer::*way) {
    ScriptedAnswer answer;
    answer.*way = true;
    return answer;
}

// Only a safety net against a hanging test; nothing waits for it to pass.
constexpr int kSafetyTimeoutMs = 30000;

class HttpRequests : public testing::Test {
protected:
    // install runs before each test body, so every test has the main loop that send and the
    // callbacks rely on.
    HttpRequests() { MainLoop::install(); }
    ~HttpRequests() override { HttpClient::setDefaultTimeoutForTests(0); }

    // Sends the request and runs the main loop until its answer is delivered.
    HttpResponse send(HttpRequest request) {
        // The callback writes these locals by reference, and send returns only after runUntil sees
        // answer set or the safety timeout passes.
        std::optional<HttpResponse> answer;
        bool onMainThread = false;
        platform::HttpCallId id = HttpClient::start(std::move(request), [&](const HttpResponse& response) {
            onMainThread = MainLoop::isMainThread();
            answer = response;
        });
        EXPECT_NE(id, 0u) << "the request was refused";
        // An id of 0 means start refused the request, so no callback will come and waiting would
        // only run into the timeout.
        if (id == 0) return {};
        EXPECT_TRUE(MainLoop::runUntil([&] { return answer.has_value(); }, kSafetyTimeoutMs));
        EXPECT_TRUE(onMainThread);
        return answer.value_or(HttpResponse{});
    }

    LoopbackHttpServer server;
};

TEST_F(HttpRequests, EachRequestGoesOutAsGivenAndEveryStatusIsAnAnswer) {
    server.answer("/form", {200, "<xml/>"});
    server.answer("/missing", {404, "not here", "text/plain"});
    server.answer("/empty", {204, ""});
    server.answer("/moved", {302, "elsewhere", "text/plain"});
    struct Case {
        HttpRequest request;
        int64_t status;
        std::string body;
        std::string sentContentType;
    };
    // Each case pairs a request with its expected answer and the Content-Type the server should
    // log; the type is sent only with a non-empty body.
    const std::vector<Case> cases = {
        {{"POST", server.baseUrl() + "/form", {}, "a=1&b=%20", "application/x-www-form-urlencoded"},
         200,
         "<xml/>",
         "application/x-www-form-urlencoded"},
        // No body: no content type, whatever the caller named.
        {{"GET", server.baseUrl() + "/missing", {{"X-Probe", "1"}}, "", "application/json"}, 404, "not here", ""},
        {{"POST", server.baseUrl() + "/empty", {}, "", "application/json"}, 204, "", ""},
        // Redirects are answers, not followed.
        {{"GET", server.baseUrl() + "/moved", {}, "", ""}, 302, "elsewhere", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.method + " " + c.request.url);
        // Comparing the logged count before and after shows that each send produced exactly one
        // request.
        size_t before = server.requests().size();
        HttpResponse response = send(c.request);
        EXPECT_TRUE(response.answered()) << response.errorMessage;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.url, c.request.url);
        auto logged = server.requests();
        ASSERT_EQ(logged.size(), before + 1);
        EXPECT_EQ(logged.back().method, c.request.method);
        EXPECT_EQ(logged.back().body, c.request.body);
        EXPECT_EQ(logged.back().header("Content-Type"), c.sentContentType);
        for (const auto& [name, value] : c.request.headers) EXPECT_EQ(logged.back().header(name), value);
    }
}

TEST_F(HttpRequests, ARequestWithoutAnAnswerEndsInTheErrorPath) {
    LoopbackHttpServer tlsServer(LoopbackHttpServer::Options{.tls = true});
    tlsServer.answer("/api/version/penwick/desktop", {200, "{}"});
    server.answer("/hang-up", answerThat(&ScriptedAnswer::hangUp));
    server.answer("/silent", answerThat(&ScriptedAnswer::silent));
    // One byte more than kMaxAnswerBytes, so the client must stop with TooLarge.
    server.answer("/huge", {200, std::string(HttpClient::kMaxAnswerBytes + 1, 'x')});
    struct Case {
        std::string url;
        HttpError error;
        // Only the silent server's case waits for the time-out; the others keep the client's, so a loaded machine
        // that sends the huge answer slowly still meets the size limit first.
        int timeoutSeconds = 0;
    };
    const std::vector<Case> cases = {
        // A self-signed certificate is refused: the peer is checked.
        {tlsServer.baseUrl() + "/api/version/penwick/desktop", HttpError::Transport},
        {server.baseUrl() + "/hang-up", HttpError::Transport},
        {server.baseUrl() + "/huge", HttpError::TooLarge},
        // Last: the server keeps this connection until it stops.
        {server.baseUrl() + "/silent", HttpError::Transport, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request = get(c.url);
        request.timeoutSeconds = c.timeoutSeconds;
        HttpResponse response = send(request);
        // Whatever the kind of failure, it must leave status 0, an empty body and a non-empty
        // message.
        EXPECT_FALSE(response.answered());
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.status, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_FALSE(response.errorMessage.empty());
    }
    EXPECT_TRUE(tlsServer.requests().empty()) << "no request passed the failed handshake";
}

TEST_F(HttpRequests, OnlyHttpsOrALoopbackHostIsAskedAndTheTestsReachOnlyLoopback) {
    struct Case {
        std::string url;
        bool permitted;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080/api/", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"HTTP://LocalHost/x", true},
        {"https://127.0.0.1/x", true},
        // The tests' switch refuses every other host, https too.
        {"https://www.example.org/api/", false},
        {"http://www.example.org/api/", false},
        {"http://127.0.0.1.example.org/", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1/x", false},
        {"", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpClient::isPermittedAddress(c.url), c.permitted);
    }
    bool called = false;
    // A refused address makes start return id 0.
    EXPECT_EQ(HttpClient::start(get("http://www.example.org/"), [&](const HttpResponse&) { called = true; }), 0u);

    // Without the switch, https reaches any host and plain http still only loopback.
    const char* saved = std::getenv(HttpClient::kLoopbackOnlyVariable);
    std::string savedValue = saved ? saved : "";
    // The switch is removed for the two checks below and then set back from the saved value.
    unsetenv(HttpClient::kLoopbackOnlyVariable);
    EXPECT_TRUE(HttpClient::isPermittedAddress("https://www.example.org/api/"));
    EXPECT_FALSE(HttpClient::isPermittedAddress("http://www.example.org/api/"));
    setenv(HttpClient::kLoopbackOnlyVariable, savedValue.c_str(), 1);
    // One pass of the loop gives any pending callback the chance to run, so called staying false
    // shows that the refused call never delivers.
    MainLoop::iterate(false);
    EXPECT_FALSE(called);
}

TEST_F(HttpRequests, ACancelledRequestIsNeverDelivered) {
    server.answer("/a", {200, "first"});
    server.answer("/b", {200, "second"});
    bool firstCalled = false;
    platform::HttpCallId first =
        HttpClient::start(get(server.baseUrl() + "/a"), [&](const HttpResponse&) { firstCalled = true; });
    // cancel answers true for a live call and false when it is repeated on the same id.
    EXPECT_TRUE(HttpClient::cancel(first));
    EXPECT_FALSE(HttpClient::cancel(first));
    EXPECT_EQ(send(get(server.baseUrl() + "/b")).body, "second");
    // Whatever the first request reached, its answer would have come before the second's.
    MainLoop::iterate(false);
    EXPECT_FALSE(firstCalled);
}

}  // namespace
