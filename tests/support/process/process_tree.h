// A program's helper processes found through /proc, wherever they sit below
// it: a sandbox launcher forks between the program and the process it starts.
#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace e2e {

// Live (not zombie) processes below `ancestor` whose name (comm) starts so.
std::vector<pid_t> descendant_processes(pid_t ancestor, std::string_view name_start);

}  // namespace e2e
