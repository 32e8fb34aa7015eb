// Recognises a file's type from its first bytes: HTML and XML markup, PDF,
// common image, video and font formats. Text without binary bytes reads as
// "text/plain"; anything else is unrecognised (no value).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace shell {

std::optional<std::string_view> sniff_mime_type(std::span<const std::uint8_t> body);

}  // namespace shell
