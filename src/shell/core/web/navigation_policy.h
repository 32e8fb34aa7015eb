// Where a web view may go, the same on every platform. The program's
// navigation filter names the addresses the window itself may show; the
// policy adds what frames, new-window requests, links leaving the service
// and downloads need around it.
//
// The view's navigation hook rarely knows whether a navigation is the
// window's own or a frame's, so the policy judges in two steps: a navigation
// that a frame could make goes ahead, and the window's main-frame response is
// judged again, where the engine says which frame it belongs to.
#pragma once

#include <string_view>

#include "shell/core/api/window.h"

namespace shell {

enum class NavigationVerdict {
    Load,            // in the frame that asked
    LoadInWindow,    // a new-window request for an allowed address: the window goes there
    OpenExternally,  // with the system's handler; the window stays on its page
    Refuse,          // silently
};

struct Navigation {
    std::string_view address;
    bool user_gesture = false;
    bool link_activated = false;  // the user followed a link, not a script's doing
    bool new_window = false;
    // A hop after a server's redirect: the gesture that started the
    // navigation is not the user's choice of where it ended up.
    bool redirected = false;
    // The engine says it is a frame's own navigation.
    bool in_frame = false;
};

NavigationVerdict judge_navigation(const Navigation& navigation, const NavigationFilter& filter);

enum class ResponseVerdict {
    Show,      // as the engine would
    Download,  // never shown in the window
    Refuse,
};

struct MainFrameResponse {
    std::string_view address;
    bool attachment = false;  // the server asked for a download
    bool displayable = true;  // the engine can show its type
};

// The window's own navigation where the engine names the frame as it starts:
// judged whole at once, so that only what its response would be shown for
// loads: a blob: or data: address is refused. Load, OpenExternally or Refuse.
NavigationVerdict judge_main_frame_navigation(const Navigation& navigation,
                                              const NavigationFilter& filter);

// The window shows only addresses the filter allows. What the page makes
// itself (blob:, data:) and https files the engine would not show anyway are
// downloaded instead.
ResponseVerdict judge_main_frame_response(const MainFrameResponse& response,
                                          const NavigationFilter& filter);

}  // namespace shell
