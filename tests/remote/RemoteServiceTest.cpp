// The remote-entry service client and the web-request session against a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/MainLoop.h"
#include "domain/ServiceSettings.h"
#include "platform/Sqlite.h"
#include "remote/SyncEntryService.h"
#include "remote/SyncEntryWebsite.h"
#include "remote/WebServices.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnhandledExceptions.h"
#include "viewkit/core/Vorlen2Engine.h"

namespace {

using platform::MainLoop;
using testsupport::LoopbackHttpServer;

// Only a safety net against a hanging test.
constexpr int kSafetyTimeoutMs = 30000;

// A screen that asks the service and keeps every answer it hears, by completion name.
class Asker : public platform::Object, public VL2NamedActions {
public:
    // One delivered answer: the completion name the service was given, and argument 0 cast to
    // SEResponse, which is null if it is some other type.
    struct Heard {
        std::string name;
        std::shared_ptr<SEResponse> response;
    };
    // In order of arrival, so tests can check which completion came first.
    std::vector<Heard> heard;

    // Observation and messages are no-ops; the tests only watch named actions.
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    // Every name resolves to an action, so the service can complete under any name a test passes,
    // including the ad hoc "last".
    VL2Action findAction(const std::string& name) override {
        return [this, name](const platform::VariantArray& args) {
            heard.push_back({name, Vorlen2Engine::VL2Argument(args, 0).toObjectOf<SEResponse>()});
            return platform::Variant();
        };
    }
};

class RemoteService : public testing::Test {
protected:
    // Requests need the main loop for delivery. The base path points at the loopback server, so
    // every path the server sees starts with /api/, and the fixed token keeps the sent bodies
    // predictable.
    RemoteService() {
        MainLoop::install();
        savedBase = SEConnection::kSEBasePath;
        savedToken = SEConnection::kSEToken;
        SEConnection::kSEBasePath = server.baseUrl() + "/api/";
        SEConnection::kSEToken = "0123456789abcdefghijABCDEFGHIJ01";
        service->username = "alice";
        service->deviceId = "D-77";
        service->securityPin = "1234";
    }
    // Both statics are restored so the other suites see their own settings again.
    ~RemoteService() override {
        SEConnection::kSEBasePath = savedBase;
        SEConnection::kSEToken = savedToken;
    }

    // Turns the loop until count answers have arrived. If the safety timeout passes first, a
    // failure is recorded and the test goes on to its own assertions.
    void waitForAnswers(size_t count) {
        EXPECT_TRUE(MainLoop::runUntil([&] { return asker->heard.size() >= count; }, kSafetyTimeoutMs));
    }

    // Declared first, so it exists before the constructor reads baseUrl(), and it is destroyed
    // after the service that talks to it.
    LoopbackHttpServer server;
    std::shared_ptr<SyncEntryService> service = platform::make<SyncEntryService>();
    std::shared_ptr<Asker> asker = platform::make<Asker>();
    std::string savedBase, savedToken;
};

TEST_F(RemoteService, EachAnswerReachesItsAskerParsedWhateverItsStatus) {
    // Each scripted answer is tied to one path; the server matches on path only.
    server.answer("/api/software_registration/device",
                  {200, "<xml><device><device_id>D-77</device_id></device></xml>"});
    // A 404 with an HTML body still gives the asker a typed response.
    server.answer("/api/penwick/account", {404, "<html>no</html>", "text/html"});
    // Returns the request right away. Its software type is 1 and its securityKey is the service's
    // PIN, copied when the request was made.
    auto device = service->requestRegisterDevice("Home Computer", asker, SyncEntryService::kDidRegisterDevice);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->softwareType, 1);
    EXPECT_EQ(device->securityKey, "1234");
    // Each new request is appended to connections, so back() is the newest one.
    EXPECT_EQ(service->connections().back(), device);
    // Later changes on the service reach later requests only.
    service->username = "bob";
    auto account = service->requestCreatePWKAccount("Checking", "", asker, SyncEntryService::kDidCreateAccount);
    ASSERT_TRUE(account);
    EXPECT_EQ(device->username, "alice");
    waitForAnswers(2);

    ASSERT_EQ(asker->heard.size(), 2u);
    EXPECT_EQ(asker->heard[0].name, SyncEntryService::kDidRegisterDevice);
    auto registered = std::dynamic_pointer_cast<SERegisterDeviceResponse>(asker->heard[0].response);
    ASSERT_TRUE(registered);
    // The HTTP status is kept in responseCode, and device_id is read out of the xml body.
    EXPECT_EQ(registered->responseCode, 200);
    EXPECT_EQ(registered->deviceId, "D-77");
    EXPECT_EQ(asker->heard[1].name, SyncEntryService::kDidCreateAccount);
    auto created = std::dynamic_pointer_cast<SECreatePWKAccountResponse>(asker->heard[1].response);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->responseCode, 404);
    // A 404 HTML body has no account id, so the field stays empty instead of the parse failing.
    EXPECT_EQ(created->accountID, "");
    EXPECT_EQ(service->connections().size(), 2u) << "answered connections stay in the list";

    // The server records requests in arrival order, and the registration was sent first.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/software_registration/device");
    EXPECT_EQ(requests[0].body, "device_name=Home%20Computer&user_name=alice&software_type=1");
    // Form bodies go out with the urlencoded content type.
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].path, "/api/penwick/account");
}

TEST_F(RemoteService, ARequestWithoutAnAnswerReachesItsAskerWithStatusZero) {
    // hangUp closes the connection without sending an answer.
    testsupport::ScriptedAnswer hangUp;
    hangUp.hangUp = true;
    server.answer("/api/penwick/account_transactions", hangUp);
    auto request = service->requestTransactionList("A1", true, true, asker, SyncEntryService::kDidListTransactions);
    ASSERT_TRUE(request);
    waitForAnswers(1);
    auto list = std::dynamic_pointer_cast<SEGetTransactionListResponse>(asker->heard.at(0).response);
    ASSERT_TRUE(list);
    // With no HTTP answer, responseCode stays 0 and the failure shows up in errorCode and
    // errorMessage.
    EXPECT_EQ(list->responseCode, 0);
    EXPECT_NE(list->errorCode, 0);
    EXPECT_FALSE(list->errorMessage.empty());
    EXPECT_TRUE(list->transactions.empty());
}

TEST_F(RemoteService, NothingGoesOutToARefusedAddressAndGoneAskersHearNothing) {
    // A plain-http address that is not loopback is refused: no request object is returned and
    // nothing joins connections.
    SEConnection::kSEBasePath = "http://entry.example.org/api/";
    EXPECT_FALSE(service->requestRegisterDevice("x", asker, SyncEntryService::kDidRegisterDevice));
    EXPECT_TRUE(service->connections().empty());

    SEConnection::kSEBasePath = server.baseUrl() + "/api/";
    server.answer("/api/software_registration/device", {200, "<xml/>"});
    auto gone = platform::make<Asker>();
    // The asker is released while its request is in flight; its answer must be dropped without
    // reaching anyone.
    ASSERT_TRUE(service->requestRegisterDevice("x", gone, SyncEntryService::kDidRegisterDevice));
    gone.reset();
    // A cancelled request is never answered and leaves the list.
    auto cancelled = service->requestRegisterDevice("y", asker, SyncEntryService::kDidRegisterDevice);
    service->cancelRequest(cancelled);
    // The cancelled request has left the list, and the one left is the request of the released
    // asker.
    EXPECT_EQ(service->connections().size(), 1u);
    ASSERT_TRUE(service->requestRegisterDevice("z", asker, "last"));
    waitForAnswers(1);
    // One more pass after the first answer gives any late delivery to the released or cancelled
    // askers a chance to show up, so asserting exactly one answer means they got none.
    MainLoop::iterate(false);
    ASSERT_EQ(asker->heard.size(), 1u);
    EXPECT_EQ(asker->heard[0].name, "last");
    // Only names the service really implements are reported, and calling an unknown name with
    // performMethod throws.
    EXPECT_TRUE(service->respondsToMethod("connectionDidFinish"));
    EXPECT_FALSE(service->respondsToMethod("requestAccounts"));
    EXPECT_THROW(service->performMethod("requestAccounts", {}), VL2MethodNotFoundException);
}

TEST_F(RemoteService, LogLinesReachTheSinkWithoutTheSecret) {
    // Collects what the service logs; each request writes one request line and one response line.
    struct Sink : SELogOutputDelegate {
        std::vector<std::string> lines;
        void logOutput(const std::string& line) override { lines.push_back(line); }
    };
    auto sink = std::make_shared<Sink>();
    service->debugOutput = sink;
    server.answer("/api/penwick/account", {200, "<xml><account_id>A1</account_id></xml>"});
    ASSERT_TRUE(service->requestCreatePWKAccount("Checking", "", asker, SyncEntryService::kDidCreateAccount));
    waitForAnswers(1);
    ASSERT_EQ(sink->lines.size(), 2u);
    EXPECT_EQ(sink->lines[0],
              "Request(POST): penwick/account [ user_name=alice&device_id=D-77&account_name=Checking"
              "&account_description=&secret=*** ]");
    EXPECT_EQ(sink->lines[1], "Response(200): <xml><account_id>A1</account_id></xml>");
}

// Reuses the RemoteService setup, so the main loop and the loopback server are ready.
class Session : public RemoteService {};

TEST_F(Session, AHandlerThatRaisesStrandsNoLaterResultAndTheFirstFailureIsReported) {
    std::vector<std::string> unhandled;
    // Exceptions that escape main-loop handlers are collected here until the handler is cleared
    // below.
    testsupport::collectUnhandledExceptions(unhandled);
    server.answer("/a", {200, "a"});
    server.answer("/b", {404, "b"});
    auto session = platform::make<WebServices::Session>();
    std::vector<std::string> delivered;
    // Loopback answers bring no headers into the success handler.
    auto success = [&](int64_t status, const WebServices::Headers& headers, const std::string& content) {
        delivered.push_back(std::to_string(status) + " " + content);
        EXPECT_TRUE(headers.empty());
    };
    int failures = 0;
    // Every failure handler throws, but only the first exception ("failure 1") is expected to
    // reach the unhandled hook, while all five results are still delivered.
    auto raising = [&](const WebServices::RequestFailedException& error) {
        delivered.push_back("failed");
        EXPECT_FALSE(std::string(error.what()).empty());
        throw std::runtime_error("failure " + std::to_string(++failures));
    };
    // Two refused addresses: both results wait in one pass, whose first handler raises.
    session->Send("GET", "http://www.example.org/", {}, "", "", success, raising);
    session->Send("GET", "https://www.example.org/", {}, "", "", success, raising);
    session->Send("GET", server.baseUrl() + "/a", {}, "", "", success, raising);
    session->Send("GET", server.baseUrl() + "/b", {}, "", "", success, raising);
    // /c has no scripted answer, so it comes back as "404 " with an empty body. The empty JSON
    // object goes out as "{}" together with the caller's extra header.
    session->PostJSONObject(server.baseUrl() + "/c", {{"X-Probe", "1"}}, nlohmann::json::object(), success, raising);
    // Five results: two failures, plus answers for /a, /b and /c.
    ASSERT_TRUE(MainLoop::runUntil([&] { return delivered.size() == 5; }, kSafetyTimeoutMs));
    platform::MainLoop::setUnhandledExceptionHandler(nullptr);
    // Nothing is left waiting after a handler has thrown.
    EXPECT_EQ(session->pendingCount(), 0u);
    // Sorted because the order of delivery across requests is not fixed.
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"200 a", "404 ", "404 b", "failed", "failed"}));
    EXPECT_EQ(unhandled, (std::vector<std::string>{"failure 1"}));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    auto post = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/c"; });
    ASSERT_NE(post, requests.end());
    EXPECT_EQ(post->method, "POST");
    EXPECT_EQ(post->body, "{}");
    EXPECT_EQ(post->header("Content-Type"), "application/json");
    EXPECT_EQ(post->header("X-Probe"), "1");
    auto get = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/a"; });
    ASSERT_NE(get, requests.end());
    // A GET without a body sends no Content-Type.
    EXPECT_EQ(get->header("Content-Type"), "");
}

}  // namespace

namespace {

// An empty site setting falls back to the built-in https site. Plain http works only for a
// loopback host, and otherwise the page address is empty; https works for any host.
TEST(SyncEntryWebsitePages, OpenOnlyOverHttpsOrOnALoopbackHost) {
    auto table = std::make_shared<VL2PropertyTable>();
    struct Case {
        std::string site;
        std::string login;
    };
    const std::vector<Case> cases = {
        {"", "https://entry.quenlo.com/login"},
        {"http://127.0.0.1:9000/", "http://127.0.0.1:9000/login"},
        {"http://entry.example.org", ""},
        {"https://entry.example.org", "https://entry.example.org/login"},
    };
    // The property table lives in a SQLite file inside a temporary folder, and it must be
    // connected and its table created before values are set.
    testsupport::TempDir folder;
    auto database = platform::make<platform::Database>(folder.path() / "Settings.sqlite");
    database->connectOrCreate();
    table->openOrCreateTable(database);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        // The same key is overwritten in each case, so each lookup sees only that case's site.
        table->setStringValue(PWKServiceSettings::kSyncEntryWebsiteKey, c.site);
        EXPECT_EQ(SyncEntryWebsite::pageAddress(PWKServiceSettings(table), SyncEntryWebsite::kLoginPage), c.login);
    }
}

}  // namespace
