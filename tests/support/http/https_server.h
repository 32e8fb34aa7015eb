// An HTTPS server for tests on 127.0.0.1:443 inside a ServiceSandbox: every
// request, whatever its host name, goes to the test's handler, from the
// server's own threads, and is recorded. One request per connection.
// Destroying it stops listening and drops open connections, so a test can
// take "the service" down and start it again.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sandbox/service_sandbox.h"
#include "shell/core/base/result.h"

namespace e2e {

struct HttpRequest {
    std::string method;
    std::string target;                          // path and query, as sent
    std::string host;                            // from the Host header, without a port
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    // Its answer went out, as far as it was meant to, and the connection is closed.
    bool answered = false;

    std::string path() const { return target.substr(0, target.find('?')); }
    std::string header(const std::string& lower_case_name) const;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Sends only this many bytes of the body, then drops the connection.
    std::optional<std::size_t> cut_after;
    // With cut_after: the connection is kept open instead, sending nothing
    // more, until the peer goes or the server stops.
    bool hold_after_cut = false;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpsServer {
public:
    static shell::Result<std::unique_ptr<HttpsServer>> start(const ServiceSandbox& sandbox,
                                                             HttpHandler handler);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    std::vector<HttpRequest> requests() const;
    // Polls the record until a request matches or the time is up.
    std::optional<HttpRequest> wait_for(
        const std::function<bool(const HttpRequest&)>& matches,
        std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

private:
    HttpsServer(SSL_CTX* tls, int listener, HttpHandler handler);
    void accept_loop();
    void serve(int connection);
    void hold_until_peer_goes(int connection) const;

    SSL_CTX* tls_;
    int listener_;
    HttpHandler handler_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
    std::vector<int> connections_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace e2e
