// The name of the file that a request to the local origin asks for: the
// path after the origin, without query and fragment, with one trailing
// "/" removed, percent-decoded into valid UTF-8, "index.html" when empty,
// and with one leading "/" removed. Accepts a whole URL
// ("scheme://host/path?query") or only its path.
#pragma once

#include <string>
#include <string_view>

namespace shell {

std::string requested_file_name(std::string_view request);

}  // namespace shell
