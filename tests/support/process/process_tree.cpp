/*
 * Reads /proc into a map from pid to name, parent and state, then climbs from each live process
 * with a matching name through its parents, looking for the ancestor. The climb uses this one map
 * and not /proc itself, so a process that starts or ends meanwhile does not change the answer
 * halfway.
 */
#include "process/process_tree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace e2e {

namespace {

struct ProcessEntry {
    std::string name;
    pid_t parent = 0;
    bool zombie = false;
};

std::map<pid_t, ProcessEntry> all_processes() {
    std::map<pid_t, ProcessEntry> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process can end between the listing and this read; it is then left out.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (comm) state ppid ...": comm may hold blanks, so read from its closing paren.
        const auto open = line.find('(');
        // The last paren, since the name may hold one too: "7 (a) b) S 1" gives the name "a) b".
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        pid_t parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        processes[std::stoi(id)] = {line.substr(open + 1, close - open - 1), parent, state == 'Z'};
    }
    return processes;
}

}  // namespace

std::vector<pid_t> descendant_processes(pid_t ancestor, std::string_view name_start) {
    const auto processes = all_processes();
    std::vector<pid_t> found;
    for (const auto& [pid, process] : processes) {
        if (process.zombie || !process.name.starts_with(name_start)) continue;
        // Starts at the parent, so the ancestor itself is no match, and stops at pid 1 or 0, so an
        // ancestor of 1 finds nothing.
        for (pid_t up = process.parent; up > 1;) {
            if (up == ancestor) {
                found.push_back(pid);
                break;
            }
            const auto parent = processes.find(up);
            if (parent == processes.end()) break;
            up = parent->second.parent;
        }
    }
    return found;
}

}  // namespace e2e
