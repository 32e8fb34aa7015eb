// What a downloaded file is called on disk, the same on every platform: the
// name the server or the page suggested, cleaned; a numbered variant when
// that name is taken; and the hidden name it is written under until it is
// complete, so that no partial file ever carries the final name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shell::download {

// Used when nothing of the suggested name is left.
inline constexpr std::string_view kFallbackName = "stiahnutý súbor";
// Room is left for a number and the partial name's additions.
inline constexpr std::size_t kMaxNameBytes = 200;

// The last path part only; no control, direction-changing, line-breaking or
// file-system reserved characters; each run of blank-looking characters one
// space, never before the extension; no leading or trailing dots or blanks;
// no device name; at most kMaxNameBytes of UTF-8, the extension kept.
// Letters of every script stay as they are.
std::string clean_file_name(std::string_view suggested);

// "zmluva.txt" with 2 is "zmluva (2).txt"; 0 gives the name unchanged.
std::string numbered_name(std::string_view clean_name, unsigned number);

// Tags are this many lowercase hexadecimal digits.
inline constexpr std::size_t kPartialTagLength = 8;

// ".zmluva.txt.<tag>.part": hidden, and never a name numbered_name gives.
std::string partial_name(std::string_view clean_name, std::string_view tag);

// Whether partial_name could have given this name: only such files are ever
// removed as left over from an earlier run.
bool is_partial_name(std::string_view file_name);

}  // namespace shell::download
