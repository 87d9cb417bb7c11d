#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// Compares byte by byte with ASCII case folded; the cast to unsigned char keeps std::tolower
// defined for bytes above 127. Texts of different lengths never match.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Only the listed codes get their own phrase; any other, such as 302, is sent with the phrase
// "Status".
const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// Searches in the order the headers arrived, so of two headers with the same name the first wins;
// "content-type" finds "Content-Type".
std::string LoggedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameIgnoringCase(key, name)) return value;
    }
    return {};
}

// The certificate and context of the HTTPS mode.
struct LoopbackHttpServer::Tls {
    SSL_CTX* context = nullptr;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    Tls() {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        if (!key || !certificate) throw std::runtime_error("cannot make the test certificate");
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
        context = SSL_CTX_new(TLS_server_method());
        if (!context || SSL_CTX_use_certificate(context, certificate) != 1 ||
            SSL_CTX_use_PrivateKey(context, key) != 1) {
            throw std::runtime_error("cannot set up the test TLS context");
        }
    }
    ~Tls() {
        SSL_CTX_free(context);
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(Options{}) {}

LoopbackHttpServer::LoopbackHttpServer(Options options) : options_(options) {
    // TLS is set up before the socket is opened, so a failure there throws while no descriptor is
    // open yet.
    if (options_.tls) tls_ = std::make_unique<Tls>();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("cannot open the test server's socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the chosen port back into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // If bind, listen, getsockname or pipe2 fails, the listener is closed and the constructor
    // throws, so no thread is started.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last, after port_ and wakePipe_ are set, because serve() and handle() read
    // them.
    thread_ = std::thread([this] { serve(); });
}

// stop() comes first so serve() leaves its loop and a silent answer stops waiting. The join must
// come before the closes, since the thread still polls listener_ and wakePipe_[0].
LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
    thread_.join();
    ::close(listener_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string LoopbackHttpServer::baseUrl() const {
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// Each call appends to the path's list; handle() walks that list with the per-path counter in
// used_.
void LoopbackHttpServer::answer(const std::string& path, ScriptedAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[path].push_back(std::move(answer));
}

// Answers a copy taken under the lock, so the caller may read it while the server thread appends.
std::vector<LoggedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

bool LoopbackHttpServer::isRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

// Only the first call writes the wake byte. The byte is never read, so the pipe stays readable and
// every later poll on it returns at once.
void LoopbackHttpServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(wakePipe_[1], &byte, 1);
}

void LoopbackHttpServer::serve() {
    // The lifetime counts from the moment the server thread starts.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options_.lifetimeSeconds);
    while (isRunning()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        // A time-out, an error or the wake byte sends control back to the loop head, where
        // isRunning() or the deadline ends it. The wake check comes before accept, so a stop is
        // not held up by a waiting connection.
        if (ready <= 0 || (fds[1].revents & POLLIN)) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Connections are served one at a time on this thread; the next accept waits until
        // handle() returns.
        handle(client);
        ::close(client);
        std::lock_guard<std::mutex> lock(mutex_);
        // log_ counts every request that was read, unscripted ones included, but not failed
        // handshakes. With maxRequests 2 the server stops right after answering the second
        // request.
        if (options_.maxRequests > 0 && log_.size() >= options_.maxRequests) running_ = false;
    }
    // This also covers leaving by the deadline, so isRunning() answers false afterwards.
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
}

void LoopbackHttpServer::handle(int socket) {
    // A read that waits longer than this on one connection gives the connection up (a client that went away).
    timeval patience{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    // With TLS the handshake comes first. A client that refuses the self-signed certificate makes
    // SSL_accept fail, and the connection closes with nothing logged.
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(tls_->context);
        SSL_set_fd(ssl, socket);
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ERR_clear_error();
            return;
        }
    }
    auto receive = [&](char* buffer, size_t size) -> ssize_t {
        return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : ::recv(socket, buffer, size, 0);
    };
    auto sendAll = [&](const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ssl ? SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                            : ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            // A failed or empty write drops the rest of the response without a report.
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    };
    auto finish = [&] {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
    };

    std::string data;
    char buffer[4096];
    size_t headerEnd;
    // Reads until the blank line that ends the headers. A connection that closes or stays quiet
    // for 5 s before then is dropped unlogged. Bytes read past the blank line are kept as the
    // start of the body.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = receive(buffer, sizeof(buffer));
        if (n <= 0) return finish();
        data.append(buffer, static_cast<size_t>(n));
    }
    LoggedRequest request;
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // For "GET /a?b=1 HTTP/1.1" the method is "GET" and the path "/a?b=1".
    size_t space1 = requestLine.find(' ');
    size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t contentLength = 0;
    // Each pass starts at the CRLF that ended the line before. The line runs to the next CRLF, or
    // to the end of head for the last one. Lines without a colon are skipped, and leading blanks
    // are stripped from a value while trailing ones stay.
    for (size_t pos = lineEnd; pos != std::string::npos && pos < head.size();) {
        size_t start = pos + 2;
        size_t end = head.find("\r\n", start);
        std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            if (sameIgnoringCase(name, "Content-Length")) contentLength = std::stoul(value);
            request.headers.emplace_back(std::move(name), std::move(value));
        }
        pos = end;
    }
    request.body = data.substr(headerEnd + 4);
    // Keeps reading until the body reaches Content-Length; a close or time-out keeps what came.
    // Without Content-Length the body is only what arrived with the headers.
    while (request.body.size() < contentLength) {
        ssize_t n = receive(buffer, sizeof(buffer));
        if (n <= 0) break;
        request.body.append(buffer, static_cast<size_t>(n));
    }

    // A path with no script, or with an empty list, gets 404 with an empty text/plain body.
    ScriptedAnswer answer{404, "", "text/plain", false, false};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(request);
        // The query is cut off before matching, so "/api/x?id=3" uses the script of "/api/x".
        std::string path = request.path.substr(0, request.path.find('?'));
        auto it = script_.find(path);
        if (it != script_.end() && !it->second.empty()) {
            size_t& used = used_[path];
            // The counter is clamped to the last answer: with answers A and B, requests get A, B,
            // B, B and so on.
            answer = it->second[std::min(used, it->second.size() - 1)];
            ++used;
        }
    }
    // With hangUp the request is already logged, but the connection closes without a byte sent.
    if (answer.hangUp) return finish();
    // While it waits, no other connection is accepted, since this is the serving thread. The 1 s
    // poll rechecks isRunning(); once stopped, the unread wake byte makes the poll return at once.
    if (answer.silent) {
        pollfd wake{wakePipe_[0], POLLIN, 0};
        while (isRunning()) ::poll(&wake, 1, 1000);
        return finish();
    }
    std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " + reasonPhrase(answer.status) + "\r\n";
    // A 204 carries no Content-Type, no Content-Length and no body.
    if (answer.status != 204) {
        response += "Content-Type: " + answer.contentType + "\r\n";
        response += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    }
    // Each connection carries one request, and the client is told the connection closes after the
    // answer.
    response += "Connection: close\r\n\r\n";
    if (answer.status != 204) response += answer.body;
    sendAll(response);
    finish();
}

}  // namespace testsupport
