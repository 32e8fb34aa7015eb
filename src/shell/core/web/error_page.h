// The page a window shows in place of one that failed to load: small, Slovak,
// self-contained, with the reason in plain words and a button that loads the
// failed address again. The same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace shell {

enum class LoadFailure {
    Offline,       // no network at all
    HostNotFound,  // the name did not resolve
    Unreachable,   // no answer, or the connection was refused
    TimedOut,
    Insecure,  // the secure connection could not be trusted
    Other,
};

inline constexpr std::string_view kRetryLabel = "Skúsiť znova";

// The notices a window shows over its page when the engine under it fails
// (engine_recovery.h): they need no web process.
inline constexpr std::string_view kUnresponsiveNotice = "Stránka neodpovedá";
inline constexpr std::string_view kWaitLabel = "Počkať";
inline constexpr std::string_view kReloadLabel = "Načítať znova";
// Shown with kRetryLabel once the window stopped loading the page again.
inline constexpr std::string_view kGaveUpNotice =
    "Stránka opakovane zlyhala a už sa nenačíta sama.";

// One plain sentence for the user.
std::string_view load_failure_reason(LoadFailure failure);

// A whole HTML document; its button reloads the page it stands in for.
std::string error_page_html(LoadFailure failure);

}  // namespace shell
