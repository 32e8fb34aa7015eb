// The content rules that keep a window's own pages on its allowed hosts
// before any request goes out: every http and https document in the top
// frame is blocked unless it is https on one of the hosts (any port, any
// user name). Frames load what their page puts in them. The rules stand in
// front of the navigation policy, which still judges each response.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The rule list in the web engines' content-blocker JSON form; no rules for
// no hosts. Hosts as the URL parser normalises them.
std::string top_frame_rule_list(const std::vector<std::string>& hosts);

}  // namespace shell
