// Checks that an executable carries exactly the application's Windows
// resources, field by field, against the configuration and the icon file it
// was built from: the icon images and their group, the version block, the
// manifest, all in language 1033 and nothing besides them, in a 64-bit
// image for the GUI subsystem whose main thread reserves 1 MiB of stack. Expectations are derived here on their own,
// not taken from the resource generator, so that a fault there shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pe/little_endian.h"

namespace pe {

// One line per fault found; empty when everything is as expected.
std::vector<std::string> check_pe_resources(Bytes exe, std::string_view config_json, Bytes ico);

}  // namespace pe
