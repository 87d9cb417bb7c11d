#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for tests: it listens on a port the system picks, answers each path from
// a script, logs every request it read, and stops after a given number of requests or after its lifetime (20 s
// unless told otherwise), whichever comes first, or when it is destroyed. One connection at a time; every answer
// closes its connection.
//
// With tls set it speaks HTTPS with a self-signed certificate made at start, which a client that checks
// certificates must refuse; such a handshake fails and logs no request.
//
// Thread-safe: scripts and logs may be read and changed while the server runs on its own thread.
namespace testsupport {

// One scripted answer. A path's answers are used in the order given; the last one repeats.
struct ScriptedAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml";
    // Close the connection after reading the request, without any answer.
    bool hangUp = false;
    // Keep the connection open without answering until the server stops (for clients' time-outs).
    bool silent = false;
};

struct LoggedRequest {
    std::string method;
    // The request target as sent, query included.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (ASCII case ignored); empty when there is none.
    std::string header(const std::string& name) const;
};

class LoopbackHttpServer {
public:
    struct Options {
        // 0: no limit.
        size_t maxRequests = 0;
        int lifetimeSeconds = 20;
        bool tls = false;
    };

    LoopbackHttpServer();
    explicit LoopbackHttpServer(Options options);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:PORT" (or https), without a trailing "/".
    std::string baseUrl() const;

    // Adds an answer for a path ("/api/x"; the query is not part of the match). Unscripted paths answer 404.
    void answer(const std::string& path, ScriptedAnswer answer);
    std::vector<LoggedRequest> requests() const;
    bool isRunning() const;
    void stop();

private:
    void serve();
    void handle(int socket);

    Options options_;
    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<ScriptedAnswer>> script_;
    std::map<std::string, size_t> used_;
    std::vector<LoggedRequest> log_;
    bool running_ = true;
    struct Tls;
    std::unique_ptr<Tls> tls_;
    std::thread thread_;
};

}  // namespace testsupport
