// The origin a web engine gives the page at an address, as it names it in
// a cross-origin answer: "scheme://host[:port]", or "null" for an address
// without a host (or one that does not parse). Registered schemes get a
// scheme-host-port origin like any other.
#pragma once

#include <string>
#include <string_view>

namespace shell {

std::string requesting_origin(std::string_view page_address);

}  // namespace shell
