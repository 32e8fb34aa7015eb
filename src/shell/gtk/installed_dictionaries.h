// The spelling dictionaries installed on the system, as the engine's
// spelling library (Enchant) names them: "sk_SK", "en_US".
#pragma once

#include <string>
#include <vector>

namespace shell::gtk {

std::vector<std::string> installed_dictionaries();

}  // namespace shell::gtk
