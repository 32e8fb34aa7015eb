/*
 * Answers HTTPS requests on the loopback address with whatever the test's handler returns, and
 * keeps a record of them. One thread accepts connections and starts a worker for each; the worker
 * does the TLS handshake, reads one request, records it, calls the handler, writes the answer and
 * closes. The mutex guards the request record and the list of open connections, which workers,
 * acceptor and test share. Destruction stops the acceptor first, then wakes and joins the workers.
 */
#include "http/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace e2e {

namespace {

// Linux by default lets only privileged processes bind ports below 1024, so start() fails where
// that right is lacking.
constexpr std::uint16_t kHttpsPort = 443;
// Checked before each read, so the buffer can pass it by up to one 16 KiB read. A connection that
// reaches it without a blank line gets no answer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

std::string lower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For " a b\t" first is 1 and the last kept character is at 3, so three characters, "a b",
    // remain.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string reason_phrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        // Clients go by the number, so a code without a case, such as 500, is simply sent as "500
        // Status".
        default:
            return "Status";
    }
}

std::string tls_error() {
    char text[256];
    // Takes the oldest error off this thread's OpenSSL queue, so a second call does not give the
    // same text.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

// Parses the head of a request; false when it is not one.
bool parse_head(const std::string& head, HttpRequest& request) {
    const auto line_end = head.find("\r\n");
    const std::string line = head.substr(0, line_end);
    const auto first_space = line.find(' ');
    const auto second_space = line.find(' ', first_space + 1);
    if (first_space == std::string::npos || second_space == std::string::npos) return false;
    request.method = line.substr(0, first_space);
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
    // position 4.
    request.target = line.substr(first_space + 1, second_space - first_space - 1);
    std::size_t at = line_end + 2;
    while (at < head.size()) {
        const auto end = head.find("\r\n", at);
        const std::string field = head.substr(at, end - at);
        at = end == std::string::npos ? head.size() : end + 2;
        const auto colon = field.find(':');
        if (colon == std::string::npos) continue;
        // Names are stored in lower case because HTTP ignores their case; header() therefore
        // expects a lower-case name. A repeated field keeps its last value.
        request.headers[lower(field.substr(0, colon))] = trim(field.substr(colon + 1));
    }
    const std::string host = request.header("host");
    // Drops the port, so "localhost:443" becomes "localhost". A request without a Host field gets
    // an empty host.
    request.host = host.substr(0, host.find(':'));
    return true;
}

// Sends at most 1 MiB per call, which keeps the cast to int in range. An empty buffer succeeds
// without calling SSL_write, which must not be given zero bytes.
bool write_all(SSL* tls, const char* data, std::size_t size) {
    while (size > 0) {
        const int written =
            SSL_write(tls, data, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string HttpRequest::header(const std::string& lower_case_name) const {
    const auto found = headers.find(lower_case_name);
    return found == headers.end() ? std::string() : found->second;
}

shell::Result<std::unique_ptr<HttpsServer>> HttpsServer::start(const ServiceSandbox& sandbox,
                                                               HttpHandler handler) {
    SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
    if (tls == nullptr) return shell::fail("cannot make a TLS context: " + tls_error());
    if (SSL_CTX_use_certificate_chain_file(tls, sandbox.certificate().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls, sandbox.key().c_str(), SSL_FILETYPE_PEM) != 1) {
        // Read before the context is freed, so that the text still describes the failed load.
        const std::string error = tls_error();
        SSL_CTX_free(tls);
        return shell::fail("cannot load the server certificate: " + error);
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(kHttpsPort);
    // The chain stops at the first failing call, so errno below belongs to that call. SO_REUSEADDR
    // lets a new server bind while connections of an earlier one are still in TIME_WAIT.
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0) {
        // Saved first, because close() may change errno.
        const std::string error = std::strerror(errno);
        if (listener >= 0) close(listener);
        SSL_CTX_free(tls);
        return shell::fail("cannot listen on 127.0.0.1:443: " + error);
    }
    return std::unique_ptr<HttpsServer>(new HttpsServer(tls, listener, std::move(handler)));
}

HttpsServer::HttpsServer(SSL_CTX* tls, int listener, HttpHandler handler)
    : tls_(tls), listener_(listener), handler_(std::move(handler)) {
    // Started in the body rather than the initialiser list, so that every member is ready before
    // the thread uses it.
    acceptor_ = std::thread([this] { accept_loop(); });
}

// The acceptor is joined first, after which no connection or worker can be added. Shutting the
// sockets down then wakes workers blocked in a read or write. They are joined without the lock,
// since each needs it to remove its own connection.
HttpsServer::~HttpsServer() {
    stopping_ = true;
    acceptor_.join();
    close(listener_);
    {
        const std::lock_guard lock(mutex_);
        for (const int connection : connections_) shutdown(connection, SHUT_RDWR);
    }
    for (auto& worker : workers_) worker.join();
    SSL_CTX_free(tls_);
}

std::vector<HttpRequest> HttpsServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

// Looks at a fresh copy every 50 ms, so matches runs without the lock held. The record is checked
// before the deadline, so even a zero timeout looks once.
std::optional<HttpRequest> HttpsServer::wait_for(
    const std::function<bool(const HttpRequest&)>& matches,
    std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        for (const auto& request : requests()) {
            if (matches(request)) return request;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void HttpsServer::accept_loop() {
    // A browser that drops a connection mid-answer must not end the test with SIGPIPE; the
    // workers inherit this thread's mask, and the test's own children are started elsewhere.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // Waiting at most 100 ms at a time lets the loop notice stopping_ without a connection to
        // wake it.
        if (poll(&waiting, 1, 100) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // A client that goes silent makes the read fail after 30 seconds instead of holding its
        // worker until destruction.
        const timeval limit{30, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // The descriptor is listed before its worker starts, so the worker can count on finding it
        // when it removes it.
        const std::lock_guard lock(mutex_);
        connections_.push_back(connection);
        workers_.emplace_back([this, connection] { serve(connection); });
    }
}

// Keeps a cut-off answer hanging until the peer closes or sends something, or the server stops.
void HttpsServer::hold_until_peer_goes(int connection) const {
    while (!stopping_) {
        pollfd peer{connection, POLLIN | POLLRDHUP, 0};
        if (poll(&peer, 1, 100) > 0) return;
    }
}

void HttpsServer::serve(int connection) {
    SSL* tls = SSL_new(tls_);
    SSL_set_fd(tls, connection);
    bool clean_end = false;
    // An index, not a pointer, because other workers may append to requests_ and move its elements
    // meanwhile.
    std::optional<std::size_t> record;
    if (SSL_accept(tls) == 1) {
        std::string received;
        char buffer[16 * 1024];
        std::size_t head_end = std::string::npos;
        while ((head_end = received.find("\r\n\r\n")) == std::string::npos &&
               received.size() < kMaxHeaderBytes) {
            const int got = SSL_read(tls, buffer, sizeof buffer);
            if (got <= 0) break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        HttpRequest request;
        if (head_end != std::string::npos && parse_head(received.substr(0, head_end), request)) {
            // Reads do not stop at the blank line, so the start of the body may already be here.
            // With a Content-Length of 10 and 4 bytes received, the loop below waits for the other
            // 6.
            request.body = received.substr(head_end + 4);
            const std::string length = request.header("content-length");
            const std::size_t wanted = length.empty() ? 0 : std::stoul(length);
            while (request.body.size() < wanted) {
                const int got = SSL_read(tls, buffer, sizeof buffer);
                if (got <= 0) break;
                request.body.append(buffer, static_cast<std::size_t>(got));
            }
            {
                // Recorded before the handler runs, so a test can see a request whose answer is
                // still being made.
                const std::lock_guard lock(mutex_);
                requests_.push_back(request);
                record = requests_.size() - 1;
            }
            // Called without the lock and on the worker's thread, so the handler may run for
            // several connections at once and must guard its own state.
            const HttpResponse response = handler_(request);
            std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                               reason_phrase(response.status) +
                               "\r\nContent-Type: " + response.content_type +
                               "\r\nContent-Length: " + std::to_string(response.body.size()) +
                               "\r\nCache-Control: no-store\r\nConnection: close\r\n";
            for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
            head += "\r\n";
            // Content-Length above still gives the full size. With a 1000-byte body and cut_after
            // 400, the client is promised 1000 bytes and receives 400.
            const std::size_t body_bytes =
                std::min(response.body.size(), response.cut_after.value_or(response.body.size()));
            clean_end = write_all(tls, head.data(), head.size()) &&
                        write_all(tls, response.body.data(), body_bytes) && !response.cut_after;
            if (response.cut_after && response.hold_after_cut) hold_until_peer_goes(connection);
        }
    }
    // A cut-off answer ends like a crash: no closing alert.
    if (clean_end) SSL_shutdown(tls);
    // Does not close the socket, since SSL_set_fd leaves the descriptor with the caller.
    SSL_free(tls);
    {
        // Removing and closing under one lock keeps the destructor from shutting down a descriptor
        // number that has since been reused.
        const std::lock_guard lock(mutex_);
        connections_.erase(std::find(connections_.begin(), connections_.end(), connection));
        close(connection);
        // Means the worker is done with the request, also when the answer was cut off or could not
        // be written.
        if (record) requests_[*record].answered = true;
    }
}

}  // namespace e2e
