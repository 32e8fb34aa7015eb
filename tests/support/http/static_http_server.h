// A tiny HTTP/1.0 server on 127.0.0.1 for end-to-end tests: answers every
// GET with one fixed HTML page, from its own thread, until destroyed, and
// keeps the targets asked for.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/base/result.h"

namespace e2e {

class StaticHttpServer {
public:
    static shell::Result<std::unique_ptr<StaticHttpServer>> start(std::string page);
    ~StaticHttpServer();
    StaticHttpServer(const StaticHttpServer&) = delete;
    StaticHttpServer& operator=(const StaticHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string origin() const;
    // The request targets ("/page?query") in the order they came.
    std::vector<std::string> requested_targets() const;

private:
    StaticHttpServer(int listener, int port, std::string page);
    void serve();

    int listener_;
    int port_;
    std::string page_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace e2e
