// The application manifest (resource type 24): UTF-8 without an XML
// declaration, asking only for version 6 of the common controls, so that
// native controls and dialogs are drawn in the current visual style.
#pragma once

#include <string_view>

namespace win_resources {

std::string_view application_manifest();

}  // namespace win_resources
