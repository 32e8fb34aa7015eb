// service_sandbox [--host NAME]... --page FILE -- COMMAND [ARGUMENT]...
//
// Runs COMMAND inside a ServiceSandbox (see service_sandbox.h) while an
// HTTPS server answers every GET on every host name with the page in FILE;
// ends with COMMAND's exit status. The names are www.velinor.sk and
// velinor.sk unless --host is given. Needs root. For scripts (benchmarks)
// that start the program against a service of their own.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "http/https_server.h"
#include "sandbox/service_sandbox.h"

namespace {

int usage() {
    std::fputs("usage: service_sandbox [--host NAME]... --page FILE -- COMMAND [ARGUMENT]...\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> hosts;
    std::string page_file;
    int command_at = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--" && i + 1 < argc) {
            command_at = i + 1;
            break;
        }
        if (i + 1 >= argc) return usage();
        if (argument == "--host") {
            hosts.emplace_back(argv[++i]);
        } else if (argument == "--page") {
            page_file = argv[++i];
        } else {
            return usage();
        }
    }
    if (command_at == 0 || page_file.empty()) return usage();
    if (hosts.empty()) hosts = {"www.velinor.sk", "velinor.sk"};

    std::ifstream file(page_file, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "service_sandbox: cannot read %s\n", page_file.c_str());
        return 1;
    }
    const std::string page{std::istreambuf_iterator<char>(file), {}};

    auto sandbox = e2e::ServiceSandbox::enter(hosts);
    if (!sandbox) {
        std::fprintf(stderr, "service_sandbox: %s\n", sandbox.error().text.c_str());
        return 1;
    }
    auto server = e2e::HttpsServer::start(
        **sandbox, [&page](const e2e::HttpRequest&) { return e2e::HttpResponse{.body = page}; });
    if (!server) {
        std::fprintf(stderr, "service_sandbox: %s\n", server.error().text.c_str());
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[command_at], argv + command_at);
        std::fprintf(stderr, "service_sandbox: cannot run %s: %s\n", argv[command_at],
                     std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
