#include "shell/core/web/navigation_policy.h"

#include "shell/core/parse/url.h"

namespace shell {

namespace {

bool allowed(const Url& url, const NavigationFilter& filter) { return !filter || filter(url); }

bool is_web(const Url& url) { return url.scheme == "https" || url.scheme == "http"; }

// Addresses only the system knows what to do with.
bool is_handed_over(const Url& url) { return url.scheme == "mailto" || url.scheme == "tel"; }

// Content a page makes for its own frames (or to download).
bool is_page_made(const Url& url) {
    return url.scheme == "blob" || url.scheme == "data" || url.scheme == "about";
}

// Only the user's own choice leaves for the system's handler: the first hop of
// what they started in the window.
bool may_hand_over(const Navigation& navigation) {
    return navigation.user_gesture && !navigation.redirected && !navigation.in_frame;
}

}  // namespace

NavigationVerdict judge_navigation(const Navigation& navigation, const NavigationFilter& filter) {
    const auto url = parse_url(navigation.address);
    if (!url) return NavigationVerdict::Refuse;
    if (allowed(*url, filter)) {
        return navigation.new_window ? NavigationVerdict::LoadInWindow : NavigationVerdict::Load;
    }
    if (is_handed_over(*url)) {
        return may_hand_over(navigation) ? NavigationVerdict::OpenExternally
                                         : NavigationVerdict::Refuse;
    }
    if (is_web(*url)) {
        if (navigation.new_window) {
            return may_hand_over(navigation) ? NavigationVerdict::OpenExternally
                                             : NavigationVerdict::Refuse;
        }
        if (may_hand_over(navigation) && navigation.link_activated) {
            return NavigationVerdict::OpenExternally;
        }
        // A frame goes where its page sends it; the window's own navigation
        // ends at its response.
        return NavigationVerdict::Load;
    }
    if (is_page_made(*url) && !navigation.new_window) return NavigationVerdict::Load;
    return NavigationVerdict::Refuse;
}

NavigationVerdict judge_main_frame_navigation(const Navigation& navigation,
                                              const NavigationFilter& filter) {
    switch (judge_navigation(navigation, filter)) {
        case NavigationVerdict::Load:
        case NavigationVerdict::LoadInWindow:
            // Its response is not known yet: judged as an ordinary page. What would be downloaded
            // (blob:, data:) cannot be turned into a download this early and would otherwise show
            // in the window; such downloads arrive as downloads of their own.
            return judge_main_frame_response(MainFrameResponse{navigation.address}, filter) ==
                           ResponseVerdict::Show
                       ? NavigationVerdict::Load
                       : NavigationVerdict::Refuse;
        case NavigationVerdict::OpenExternally:
            return NavigationVerdict::OpenExternally;
        case NavigationVerdict::Refuse:
            return NavigationVerdict::Refuse;
    }
    return NavigationVerdict::Refuse;
}

ResponseVerdict judge_main_frame_response(const MainFrameResponse& response,
                                          const NavigationFilter& filter) {
    const auto url = parse_url(response.address);
    if (!url) return ResponseVerdict::Refuse;
    if (allowed(*url, filter)) return ResponseVerdict::Show;
    if (url->scheme == "blob" || url->scheme == "data") return ResponseVerdict::Download;
    if (url->scheme == "https" && (response.attachment || !response.displayable)) {
        return ResponseVerdict::Download;
    }
    return ResponseVerdict::Refuse;
}

}  // namespace shell
