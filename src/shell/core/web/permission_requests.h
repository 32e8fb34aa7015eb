// What a window does when a page asks for a permission, the same on every
// platform: the service's own pages are asked about in the window's notice
// bar, in Slovak, one request at a time, and the answer stays with the
// page's origin until the program ends; pages of any other origin are
// refused without a word. What the user is never asked about keeps the web
// engine's own answer.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/core/api/window.h"

namespace shell {

enum class PermissionKind {
    Notifications,
    Location,
    Camera,
    Microphone,
    CameraAndMicrophone,
    Clipboard,
    Other,  // pointer lock, the list of devices, storage access and the like
};

enum class PermissionHandling {
    Ask,
    Refuse,
    EngineDefault,
};

// from_service: the window's filter allows the asking page's address.
PermissionHandling permission_handling(PermissionKind kind, bool from_service);

inline constexpr std::string_view kAllowLabel = "Povoliť";
inline constexpr std::string_view kDenyLabel = "Zamietnuť";

// "www.velinor.sk žiada o prístup k upozorneniam". Only for the kinds asked.
std::string permission_question(std::string_view host, PermissionKind kind);

// The permission requests of one window's pages. The backend hands over each
// request as it comes and carries out each step: the answers to give, and
// the question to show (none: the bar goes).
class PermissionPrompts {
public:
    using RequestId = unsigned;

    struct Step {
        std::vector<std::pair<RequestId, bool>> answers;  // true: allowed
        std::optional<std::string> question;
    };

    explicit PermissionPrompts(NavigationFilter filter) : filter_(std::move(filter)) {}

    // A request from the page at that address. Answered at once when it is
    // not the user's to answer or the origin's answer is known; otherwise
    // queued behind those already asked. Absent: the engine answers it.
    std::optional<Step> requested(RequestId id, std::string_view page_address, PermissionKind kind);
    // The user's answer to the question shown.
    Step answered(bool allowed);
    // The page went away: what it asked and nobody answered is refused.
    Step page_left();

private:
    struct Pending {
        RequestId id;
        std::string origin;
        std::string host;
        PermissionKind kind;
    };

    Step answer_known_and_show();

    NavigationFilter filter_;
    std::deque<Pending> pending_;  // the front is the one asked
    std::map<std::pair<std::string, PermissionKind>, bool> answers_;
};

}  // namespace shell
