/*
 * Binds a loopback listener in start(), then hands it to an object whose thread runs serve() until
 * the destructor sets stopping_. Connections are handled one after another: read once, note the
 * target, send the page, close. That thread fills targets_ and requested_targets() copies it out,
 * both under mutex_.
 */
#include "http/static_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace e2e {

shell::Result<std::unique_ptr<StaticHttpServer>> StaticHttpServer::start(std::string page) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return shell::fail(std::string("socket: ") + std::strerror(errno));
    // The port stays 0, so the system picks a free one; getsockname below writes the chosen port
    // back into this struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Taken before close, which may overwrite errno.
        const std::string error = std::strerror(errno);
        close(listener);
        return shell::fail("cannot listen on 127.0.0.1: " + error);
    }
    return std::unique_ptr<StaticHttpServer>(
        new StaticHttpServer(listener, ntohs(address.sin_port), std::move(page)));
}

// The thread starts inside the initialiser list, so thread_ must stay the last member declared:
// serve() uses the others at once.
StaticHttpServer::StaticHttpServer(int listener, int port, std::string page)
    : listener_(listener), port_(port), page_(std::move(page)), thread_([this] { serve(); }) {}

// Joins before closing, so serve() never polls a closed descriptor. An idle thread notices the
// flag within about 100 ms, when its poll times out.
StaticHttpServer::~StaticHttpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::string StaticHttpServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> StaticHttpServer::requested_targets() const {
    const std::lock_guard lock(mutex_);
    return targets_;
}

void StaticHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // Every target gets the page; the request line says which one it was.
        char request[4096];
        const ssize_t received = recv(connection, request, sizeof request, 0);
        const std::string head(request, received > 0 ? static_cast<std::size_t>(received) : 0);
        const std::size_t start = head.find(' ');
        // For "GET /page?x=1 HTTP/1.1" start is 3 and end is 13, giving the 9 characters of
        // "/page?x=1". Without any space, start + 1 wraps to 0 and this search fails too, so
        // nothing is recorded.
        const std::size_t end = head.find(' ', start + 1);
        if (start != std::string::npos && end != std::string::npos) {
            const std::lock_guard lock(mutex_);
            targets_.push_back(head.substr(start + 1, end - start - 1));
        }
        const std::string response =
            "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Content-Length: " +
            std::to_string(page_.size()) + "\r\nConnection: close\r\n\r\n" + page_;
        (void)!send(connection, response.data(), response.size(), MSG_NOSIGNAL);
        close(connection);
    }
}

}  // namespace e2e
