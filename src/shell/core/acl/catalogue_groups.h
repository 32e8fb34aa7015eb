// The catalogue's content as compile-time data: each command group's
// commands and default set, and the umbrella entry. Default sets hold
// read-only queries and operations that touch nothing outside what the page
// itself created. Internal to the catalogue builder and its tests.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "shell/core/acl/permission_catalogue.h"

namespace shell::catalogue {

// Describes the command groups as constant tables: the commands each has and the permissions its
// default set grants. A GroupData record ties the two together with spans over the arrays below,
// which have static storage, so a record owns nothing and can be copied freely. Commands are
// listed bare, while default sets spell the full permission, "<group>:allow-<command>", so
// renaming or removing a command means editing both arrays. kGroups collects the nine groups, and
// kUmbrella uses the same record to bundle their default sets.
struct GroupData {
    std::string_view key;
    std::string_view description;
    std::span<const std::string_view> commands;
    std::span<const std::string_view> default_set;
};

using namespace std::string_view_literals;

// Length and element type are deduced from the list here and in the arrays below, so each entry
// needs the sv suffix; a bare literal among them would not compile.
inline constexpr std::array kPathCommands = {
    "resolve-directory"sv, "resolve"sv, "normalize"sv, "join"sv,
    "dirname"sv,           "extname"sv, "basename"sv,  "is-absolute"sv,
};
// Covers the whole group, eight commands and eight permissions. A command added above stays
// outside the default set until it is also listed here.
inline constexpr std::array kPathDefault = {
    "path:allow-resolve-directory"sv, "path:allow-resolve"sv,
    "path:allow-normalize"sv,         "path:allow-join"sv,
    "path:allow-dirname"sv,           "path:allow-extname"sv,
    "path:allow-basename"sv,          "path:allow-is-absolute"sv,
};

inline constexpr std::array kEventCommands = {"listen"sv, "unlisten"sv, "emit"sv, "emit-to"sv};
// All four commands are in, so this set covers emitting as well as listening.
inline constexpr std::array kEventDefault = {
    "event:allow-listen"sv,
    "event:allow-unlisten"sv,
    "event:allow-emit"sv,
    "event:allow-emit-to"sv,
};

// The first thirteen entries, up to "is-resizable", query a window and form the default set; the
// nineteen from "show" on act on it and are left out.
inline constexpr std::array kWindowCommands = {
    "list"sv,
    "title"sv,
    "inner-size"sv,
    "outer-size"sv,
    "inner-position"sv,
    "outer-position"sv,
    "scale-factor"sv,
    "is-visible"sv,
    "is-minimized"sv,
    "is-maximized"sv,
    "is-focused"sv,
    "is-fullscreen"sv,
    "is-resizable"sv,
    "show"sv,
    "hide"sv,
    "close"sv,
    "set-title"sv,
    "minimize"sv,
    "unminimize"sv,
    "maximize"sv,
    "unmaximize"sv,
    "set-focus"sv,
    "center"sv,
    "set-size"sv,
    "set-min-size"sv,
    "set-position"sv,
    "set-fullscreen"sv,
    "set-resizable"sv,
    "set-always-on-top"sv,
    "set-icon"sv,
    "request-attention"sv,
    "start-dragging"sv,
};
inline constexpr std::array kWindowDefault = {
    "window:allow-list"sv,         "window:allow-title"sv,          "window:allow-inner-size"sv,
    "window:allow-outer-size"sv,   "window:allow-inner-position"sv, "window:allow-outer-position"sv,
    "window:allow-scale-factor"sv, "window:allow-is-visible"sv,     "window:allow-is-minimized"sv,
    "window:allow-is-maximized"sv, "window:allow-is-focused"sv,     "window:allow-is-fullscreen"sv,
    "window:allow-is-resizable"sv,
};

inline constexpr std::array kWebviewCommands = {
    "list"sv,     "position"sv,  "size"sv,         "create"sv,   "navigate"sv, "reload"sv,
    "set-zoom"sv, "set-focus"sv, "set-position"sv, "set-size"sv, "print"sv,    "close"sv,
};
// Three of the twelve commands, the queries; those that create, navigate, change, print or close a
// view are left out.
inline constexpr std::array kWebviewDefault = {
    "webview:allow-list"sv,
    "webview:allow-position"sv,
    "webview:allow-size"sv,
};

inline constexpr std::array kAppCommands = {
    "name"sv, "version"sv, "identifier"sv, "default-window-icon"sv, "show"sv, "hide"sv, "exit"sv,
};
// The four identity queries; "show", "hide" and "exit", which act on the application, are left
// out.
inline constexpr std::array kAppDefault = {
    "app:allow-name"sv,
    "app:allow-version"sv,
    "app:allow-identifier"sv,
    "app:allow-default-window-icon"sv,
};

inline constexpr std::array kImageCommands = {
    "new"sv, "from-bytes"sv, "from-path"sv, "rgba"sv, "size"sv,
};
// The one image command left out is "from-path".
inline constexpr std::array kImageDefault = {
    "image:allow-new"sv,
    "image:allow-from-bytes"sv,
    "image:allow-rgba"sv,
    "image:allow-size"sv,
};

inline constexpr std::array kResourceCommands = {"close"sv};
inline constexpr std::array kResourceDefault = {"resource:allow-close"sv};

inline constexpr std::array kMenuCommands = {
    "new"sv,        "append"sv,      "prepend"sv,    "insert"sv,      "remove"sv,
    "remove-at"sv,  "items"sv,       "get"sv,        "text"sv,        "set-text"sv,
    "is-enabled"sv, "set-enabled"sv, "is-checked"sv, "set-checked"sv, "set-accelerator"sv,
    "set-icon"sv,   "popup"sv,
};
// Fourteen of the seventeen commands; "set-accelerator", "set-icon" and "popup" are left out.
inline constexpr std::array kMenuDefault = {
    "menu:allow-new"sv,        "menu:allow-append"sv,      "menu:allow-prepend"sv,
    "menu:allow-insert"sv,     "menu:allow-remove"sv,      "menu:allow-remove-at"sv,
    "menu:allow-items"sv,      "menu:allow-get"sv,         "menu:allow-text"sv,
    "menu:allow-set-text"sv,   "menu:allow-is-enabled"sv,  "menu:allow-set-enabled"sv,
    "menu:allow-is-checked"sv, "menu:allow-set-checked"sv,
};

inline constexpr std::array kTrayCommands = {
    "new"sv,      "get-by-id"sv,   "remove"sv,
    "set-icon"sv, "set-tooltip"sv, "set-title"sv,
    "set-menu"sv, "set-visible"sv, "set-menu-on-left-click"sv,
};
// Only the lookup is in; the eight commands that create, change or remove an icon are left out.
inline constexpr std::array kTrayDefault = {"tray:allow-get-by-id"sv};

// Entries here name whole sets, "<group>:default", rather than single permissions. There is one
// for each record in kGroups, so a new group joins the umbrella only when it gets a line here too.
inline constexpr std::array kUmbrellaDefault = {
    "app:default"sv,  "event:default"sv,   "image:default"sv,
    "menu:default"sv, "path:default"sv,    "resource:default"sv,
    "tray:default"sv, "webview:default"sv, "window:default"sv,
};

// The size is written out: a tenth entry without raising it would not compile, and a size larger
// than the list would leave records with empty keys at the end.
inline constexpr std::array<GroupData, 9> kGroups = {{
    {"path", "Path arithmetic and the application's well-known directories.", kPathCommands,
     kPathDefault},
    {"event", "Listening for and emitting shell events.", kEventCommands, kEventDefault},
    {"window", "Querying and changing native windows.", kWindowCommands, kWindowDefault},
    {"webview", "Querying and changing web views.", kWebviewCommands, kWebviewDefault},
    {"app", "The application's identity and visibility.", kAppCommands, kAppDefault},
    {"image", "Images handed between page and shell.", kImageCommands, kImageDefault},
    {"resource", "Native resources a page holds handles to.", kResourceCommands, kResourceDefault},
    {"menu", "Menus and menu items.", kMenuCommands, kMenuDefault},
    {"tray", "Notification-area icons.", kTrayCommands, kTrayDefault},
}};

// The command span is empty because the umbrella has no commands of its own; it only refers to the
// groups' sets.
inline constexpr GroupData kUmbrella = {
    kUmbrellaEntry, "The default sets of all command groups.", {}, kUmbrellaDefault};

}  // namespace shell::catalogue
