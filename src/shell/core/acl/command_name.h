// Names of the commands that page scripts call through the script bridge,
// and of the permissions that govern them. The one place the forms are set:
//
//   group command      "<group>:<command>"      e.g. "window:set-title", "event:listen"
//   program command    "<command>", no ":"      e.g. "save-draft"
//   permission         "<group>:allow-<command>" or "<group>:deny-<command>"
//   default set        "<group>:default"
//
// Groups and commands are lower-case words joined by "-". Every name that
// holds a ":" is a group command, split at its first ":", even when its
// group is unknown or a part is empty; such a name matches no catalogue
// entry and can pass only with a grant for exactly that name.
#pragma once

#include <string_view>

namespace shell {

// The channel-data fetch: collects data that a command buffered for the page
// on a numbered channel. It belongs to no group's permissions and needs no grant.
inline constexpr std::string_view kChannelDataFetch = "ipc:fetch-channel-data";
// The request header that carries the fetch's channel number (names are
// compared in lower case).
inline constexpr std::string_view kChannelIdHeader = "channel-id";

inline constexpr char kGroupSeparator = ':';
inline constexpr std::string_view kAllowPrefix = "allow-";
inline constexpr std::string_view kDenyPrefix = "deny-";
inline constexpr std::string_view kDefaultSet = "default";

struct CommandName {
    std::string_view group;  // empty for a program command
    std::string_view command;
    bool program = false;
};

// Views into `full`, which must outlive the result.
CommandName split_command_name(std::string_view full);

}  // namespace shell
