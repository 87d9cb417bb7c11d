/*
 * Runs HTTP requests in the background on one worker thread that drives a curl multi handle, and
 * hands each result to the main loop. HttpClient::start checks the address, then Engine::add
 * queues a shared Call and wakes the worker. The worker builds a curl handle for each new call,
 * performs the transfers and, in finish, posts the completion to MainLoop. The two threads share
 * incoming_ and live_ under mutex_, plus each Call's cancelled flag. Whichever of cancel and
 * takeForDelivery removes an id from live_ first decides whether the completion runs.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/MainLoop.h"
#include "platform/Text.h"

namespace platform {

namespace {

// Zero means no override, so prepare falls back to kDefaultTimeoutSeconds. It is atomic because
// the worker reads it while another thread may set it.
std::atomic<int> defaultTimeout{0};

// What the worker and the main thread share of one request. The worker owns the curl handle; the main thread
// only ever sets `cancelled`.
struct Call {
    HttpCallId id = 0;
    HttpRequest request;
    HttpClient::Completion completion;
    // Set by cancel; read by the worker loop, by checkCancelled during a transfer and by finish.
    std::atomic<bool> cancelled{false};
    // Worker only.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    // Lets finish report TooLarge rather than a generic write error.
    bool tooLarge = false;
};

// A chunk that would push the body past kMaxAnswerBytes is refused whole, so the body never
// exceeds the limit. Returning fewer bytes than curl offered makes curl abort the transfer.
size_t collectBody(char* data, size_t size, size_t count, void* userdata) {
    auto* call = static_cast<Call*>(userdata);
    size_t bytes = size * count;
    if (call->response.body.size() + bytes > HttpClient::kMaxAnswerBytes) {
        call->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    call->response.body.append(data, bytes);
    return bytes;
}

// A nonzero return makes curl abort the transfer, which is how a cancel stops one already under
// way. curl calls this only because prepare turns CURLOPT_NOPROGRESS off.
int checkCancelled(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Call*>(userdata)->cancelled.load() ? 1 : 0;
}

// The scheme and host of an absolute address, lower-cased; none when curl cannot read it.
struct Address {
    std::string scheme;
    std::string host;
};

// Gives none when curl cannot parse the text or it lacks a scheme or host. A relative address
// fails, since no flag allows one.
std::optional<Address> readAddress(std::string_view url) {
    CURLU* handle = curl_url();
    if (!handle) return std::nullopt;
    std::optional<Address> result;
    std::string text(url);
    if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            result = Address{text::lower(scheme), text::lower(host)};
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(handle);
    return result;
}

// Exact text match on the lower-cased host, with IPv6 in its bracketed form; other 127.x addresses
// do not count.
bool isLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "[::1]" || host == "localhost"; }

// The one worker: a curl multi handle polled on its own thread. New calls wait in `incoming` until the worker
// adds them; results go to the main loop one by one as curl reports them.
class Engine {
public:
    Engine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        worker_ = std::thread([this] { run(); });
    }

    // stopping_ is set before the wakeup so the woken poll sees it, and the join comes before
    // curl_multi_cleanup so the worker never touches a freed handle.
    ~Engine() {
        stopping_ = true;
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
    }

    // Ids are taken under the lock, so they are unique and start at 1; 0 is never issued, and
    // start uses it for a refused request.
    HttpCallId add(HttpRequest request, HttpClient::Completion completion) {
        auto call = std::make_shared<Call>();
        call->request = std::move(request);
        call->completion = std::move(completion);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            call->id = ++lastId_;
            incoming_.push_back(call);
            live_[call->id] = call;
        }
        curl_multi_wakeup(multi_);
        return call->id;
    }

    // Erasing from live_ is what stops delivery: a result already posted is then dropped by
    // takeForDelivery. Gives false for an unknown id or one already delivered or cancelled.
    bool cancel(HttpCallId id) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = live_.find(id);
            if (it == live_.end()) return false;
            call = it->second;
            live_.erase(it);
        }
        call->cancelled = true;
        curl_multi_wakeup(multi_);
        return true;
    }

    // Called on the main loop: the call is delivered unless it was cancelled meanwhile.
    bool takeForDelivery(HttpCallId id) {
        std::lock_guard<std::mutex> lock(mutex_);
        return live_.erase(id) == 1;
    }

private:
    void run() {
        std::map<CURL*, std::shared_ptr<Call>> running;
        while (!stopping_) {
            std::deque<std::shared_ptr<Call>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                fresh.swap(incoming_);
            }
            for (auto& call : fresh) {
                // A call cancelled before it started gets no curl handle and no completion.
                if (call->cancelled) continue;
                if (!prepare(*call)) {
                    finish(call, CURLE_FAILED_INIT);
                    continue;
                }
                running[call->easy] = call;
                curl_multi_add_handle(multi_, call->easy);
            }
            for (auto it = running.begin(); it != running.end();) {
                if (it->second->cancelled) {
                    release(*it->second);
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
            int stillRunning = 0;
            curl_multi_perform(multi_, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = running.find(message->easy_handle);
                if (it == running.end()) continue;
                std::shared_ptr<Call> call = it->second;
                running.erase(it);
                finish(call, message->data.result);
            }
            // Waits up to 1000 ms; curl_multi_wakeup from add, cancel or the destructor ends the
            // wait early.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Transfers still running at shutdown are freed without calling their completions.
        for (auto& [easy, call] : running) release(*call);
    }

    bool prepare(Call& call) {
        const HttpRequest& request = call.request;
        call.response.url = request.url;
        call.easy = curl_easy_init();
        if (!call.easy) return false;
        CURL* easy = call.easy;
        // With a request timeout of 0 and a test default of 5, the transfer gets 5 seconds; when
        // both are 0 it gets kDefaultTimeoutSeconds.
        int timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds
                      : defaultTimeout.load() > 0 ? defaultTimeout.load()
                                                  : HttpClient::kDefaultTimeoutSeconds;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed: its 3xx status reaches the completion as the answer.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Loopback addresses bypass any proxy set in the environment.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
        // Keeps curl from using signals for its timeouts.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout));
        // Lets curl refuse an answer whose announced size is too large before any body arrives;
        // collectBody covers answers that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpClient::kMaxAnswerBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
        // Passing the Call's address works because the shared pointer in running keeps the Call
        // alive until finish.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &call);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkCancelled);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &call);
        for (const auto& [name, value] : request.headers) {
            call.headerList = curl_slist_append(call.headerList, (name + ": " + value).c_str());
        }
        if (!request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            // The body pointer stays valid because request lives inside the Call.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            call.headerList = curl_slist_append(call.headerList, ("Content-Type: " + request.contentType).c_str());
        } else if (request.method != "GET") {
            // No body and no content type (curl would otherwise name a form).
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            call.headerList = curl_slist_append(call.headerList, "Content-Type:");
        }
        // A POST body is sent at once, without waiting for "100 Continue".
        call.headerList = curl_slist_append(call.headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, call.headerList);
        // Sends the request's method word whatever the body settings chose.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "GET" && request.body.empty()) curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return true;
    }

    // Can run more than once for a call, since the pointers are reset to null after freeing.
    void release(Call& call) {
        if (call.easy) {
            curl_multi_remove_handle(multi_, call.easy);
            curl_easy_cleanup(call.easy);
            call.easy = nullptr;
        }
        curl_slist_free_all(call.headerList);
        call.headerList = nullptr;
    }

    // On success the status comes from curl and the body stays. On failure the status becomes 0
    // and the body is emptied. The handle is released before posting, so the posted closure only
    // reads the response.
    void finish(const std::shared_ptr<Call>& call, CURLcode result) {
        HttpResponse& response = call->response;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(call->easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = status;
        } else {
            response.status = 0;
            response.body.clear();
            if (call->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                response.error = HttpError::TooLarge;
                response.errorMessage = "The answer is larger than the client accepts.";
            } else {
                response.error = result == CURLE_FAILED_INIT ? HttpError::Internal : HttpError::Transport;
                response.errorMessage = curl_easy_strerror(result);
            }
        }
        release(*call);
        if (call->cancelled || stopping_) return;
        Engine* engine = this;
        // The closure holds the shared Call, so it outlives the worker's maps. The completion is
        // moved out before it is called.
        MainLoop::post(0, [engine, call] {
            if (!engine->takeForDelivery(call->id)) return;
            HttpClient::Completion completion = std::move(call->completion);
            completion(call->response);
        });
    }

    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::deque<std::shared_ptr<Call>> incoming_;
    std::map<HttpCallId, std::shared_ptr<Call>> live_;
    HttpCallId lastId_ = 0;
};

Engine& engine() {
    // Created on the first start or cancel with a nonzero id; destroyed at exit, which joins the
    // worker.
    static Engine instance;
    return instance;
}

}  // namespace

HttpCallId HttpClient::start(HttpRequest request, Completion completion) {
    // A refused address gives 0, and its completion never runs.
    if (!isPermittedAddress(request.url)) return 0;
    return engine().add(std::move(request), std::move(completion));
}

bool HttpClient::cancel(HttpCallId id) { return id != 0 && engine().cancel(id); }

bool HttpClient::isLoopbackAddress(std::string_view url) {
    std::optional<Address> address = readAddress(url);
    return address && isLoopbackHost(address->host);
}

bool HttpClient::isSecureOrLoopbackAddress(std::string_view url) {
    std::optional<Address> address = readAddress(url);
    if (!address || address->host.empty()) return false;
    return address->scheme == "https" || (address->scheme == "http" && isLoopbackHost(address->host));
}

bool HttpClient::isPermittedAddress(std::string_view url) {
    if (!isSecureOrLoopbackAddress(url)) return false;
    const char* loopbackOnly = std::getenv(kLoopbackOnlyVariable);
    // A set, non-empty variable limits requests to loopback, https included.
    return !(loopbackOnly && *loopbackOnly) || isLoopbackAddress(url);
}

// The value is read in prepare, so it applies to requests the worker has not yet prepared.
void HttpClient::setDefaultTimeoutForTests(int seconds) { defaultTimeout = seconds; }

}  // namespace platform
