#include "shell/core/web/navigation_policy.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

bool service_only(const Url& url) {
    return url.scheme == "https" && url.host &&
           (url.host->text == "velinor.sk" || url.host->text == "www.velinor.sk");
}

TEST(JudgeNavigation, KeepsTheWindowOnTheServiceLetsFramesLoadAndHandsLeavingLinksOver) {
    using enum NavigationVerdict;
    struct Case {
        const char* address;
        bool gesture;
        bool link;
        bool new_window;
        NavigationVerdict verdict;
    };
    const Case cases[] = {
        {"https://www.velinor.sk/documents/create", false, false, false, Load},
        {"https://velinor.sk/a", true, true, false, Load},
        // The service's own new-window requests stay in the window.
        {"https://www.velinor.sk/help", true, true, true, LoadInWindow},
        {"https://www.velinor.sk/help", false, false, true, LoadInWindow},
        // The user leaves the service: the system's handler takes over.
        {"https://other.example.org/terms", true, true, false, OpenExternally},
        {"http://other.example.org/", true, true, false, OpenExternally},
        {"https://other.example.org/", true, false, true, OpenExternally},
        {"mailto:podpora@velinor.sk", true, true, false, OpenExternally},
        {"tel:+421900123456", true, false, false, OpenExternally},
        {"mailto:podpora@velinor.sk", true, false, true, OpenExternally},
        // Nothing the user did not start leaves.
        {"mailto:podpora@velinor.sk", false, false, false, Refuse},
        {"https://other.example.org/", false, false, true, Refuse},
        {"tel:+421900123456", false, false, true, Refuse},
        // What a page puts in its frames loads there; the window's own
        // navigation ends at its response.
        {"https://widget.example.net/embed", false, false, false, Load},
        {"https://widget.example.net/step", true, false, false, Load},
        {"blob:https://www.velinor.sk/6f1c0b2e-5a1d-4c7e-9a57-3c1f0e2d9b11", false, false, false,
         Load},
        {"data:text/html,<p>náhľad</p>", false, false, false, Load},
        {"about:srcdoc", false, false, false, Load},
        {"about:blank", false, false, false, Load},
        {"blob:https://www.velinor.sk/6f1c0b2e", true, false, true, Refuse},
        // Schemes nothing in the service needs.
        {"file:///etc/passwd", true, true, false, Refuse},
        {"velinor://localhost/index.html", false, false, false, Refuse},
        {"javascript:alert(1)", true, true, false, Refuse},
        {"ftp://example.net/", true, true, false, Refuse},
        {"not an address", true, true, false, Refuse},
    };
    for (const auto& c : cases) {
        const Navigation navigation{c.address, c.gesture, c.link, c.new_window};
        EXPECT_EQ(judge_navigation(navigation, &service_only), c.verdict)
            << c.address << " gesture " << c.gesture << " link " << c.link << " new window "
            << c.new_window;
    }
}

// A redirect's hop keeps the gesture that started the navigation, and a
// frame's form or link is the third party's page: neither leaves for the
// system's handler, though a frame still goes where its page sends it.
TEST(JudgeNavigation, OnlyTheFirstHopOfWhatTheUserStartedInTheWindowIsHandedOver) {
    using enum NavigationVerdict;
    const auto user_link = [](const char* address) {
        return Navigation{.address = address, .user_gesture = true, .link_activated = true};
    };
    struct Hop {
        const char* address;
        bool redirected;
        NavigationVerdict verdict;
        NavigationVerdict main_frame_verdict;
    };
    const Hop hops[] = {
        {"https://other.example.org/", false, OpenExternally, OpenExternally},
        {"https://other.example.org/", true, Load, Refuse},
        {"mailto:podpora@velinor.sk", true, Refuse, Refuse},
        {"https://www.velinor.sk/documents/create", true, Load, Load},
    };
    for (const auto& hop : hops) {
        auto navigation = user_link(hop.address);
        navigation.redirected = hop.redirected;
        EXPECT_EQ(judge_navigation(navigation, &service_only), hop.verdict)
            << hop.address << " redirected " << hop.redirected;
        EXPECT_EQ(judge_main_frame_navigation(navigation, &service_only), hop.main_frame_verdict)
            << hop.address << " redirected " << hop.redirected;
    }
    const struct {
        const char* address;
        bool new_window;
        NavigationVerdict verdict;
    } in_frame[] = {
        {"https://other.example.org/", false, Load},
        {"https://other.example.org/", true, Refuse},
        {"mailto:podpora@velinor.sk", false, Refuse},
        {"https://www.velinor.sk/documents/create", false, Load},
    };
    for (const auto& c : in_frame) {
        auto navigation = user_link(c.address);
        navigation.in_frame = true;
        navigation.new_window = c.new_window;
        EXPECT_EQ(judge_navigation(navigation, &service_only), c.verdict)
            << c.address << " from a frame, new window " << c.new_window;
    }
}

TEST(JudgeNavigation, WithoutAFilterLetsTheWindowGoAnywhere) {
    EXPECT_EQ(judge_navigation({.address = "https://other.example.org/"}, {}),
              NavigationVerdict::Load);
    EXPECT_EQ(judge_navigation({.address = "https://other.example.org/", .new_window = true}, {}),
              NavigationVerdict::LoadInWindow);
}

// Where the engine names the frame at the start, the window's own navigation
// is judged whole there: what its response would be refused for never loads.
TEST(JudgeMainFrameNavigation, LoadsOnlyWhatTheWindowWouldShowAndStillHandsLeavingLinksOver) {
    using enum NavigationVerdict;
    struct Case {
        const char* address;
        bool gesture;
        bool link;
        NavigationVerdict verdict;
    };
    const Case cases[] = {
        {"https://www.velinor.sk/documents/create", false, false, Load},
        {"https://velinor.sk/a", true, true, Load},
        {"https://other.example.org/terms", true, true, OpenExternally},
        {"mailto:podpora@velinor.sk", true, false, OpenExternally},
        // A script's navigation off the service would only end at its response.
        {"https://widget.example.net/embed", false, false, Refuse},
        {"https://other.example.org/", true, false, Refuse},
        {"about:blank", false, false, Refuse},
        {"mailto:podpora@velinor.sk", false, false, Refuse},
        {"file:///etc/passwd", true, true, Refuse},
        // What the page made itself never shows in the window, however it was asked for.
        {"blob:https://www.velinor.sk/6f1c0b2e", false, false, Refuse},
        {"blob:https://www.velinor.sk/6f1c0b2e", true, true, Refuse},
        {"data:application/pdf;base64,JVBERi0=", true, false, Refuse},
        {"data:text/html,<p>náhľad</p>", false, false, Refuse},
    };
    for (const auto& c : cases) {
        const Navigation navigation{c.address, c.gesture, c.link, false};
        EXPECT_EQ(judge_main_frame_navigation(navigation, &service_only), c.verdict)
            << c.address << " gesture " << c.gesture << " link " << c.link;
    }
}

TEST(JudgeMainFrameResponse, ShowsOnlyTheServiceAndDownloadsWhatIsNotAPage) {
    using enum ResponseVerdict;
    struct Case {
        const char* address;
        bool attachment;
        bool displayable;
        ResponseVerdict verdict;
    };
    const Case cases[] = {
        {"https://www.velinor.sk/documents/create", false, true, Show},
        {"https://www.velinor.sk/documents/1/download", true, true, Show},
        {"blob:https://www.velinor.sk/6f1c0b2e", false, true, Download},
        {"data:text/plain,zmluva", false, true, Download},
        {"https://files.example.net/zmluva.txt", true, true, Download},
        {"https://files.example.net/zmluva.docx", false, false, Download},
        {"https://other.example.org/", false, true, Refuse},
        {"http://files.example.net/zmluva.txt", true, true, Refuse},
        {"http://www.velinor.sk/", false, true, Refuse},
        {"about:blank", false, true, Refuse},
    };
    for (const auto& c : cases) {
        const MainFrameResponse response{c.address, c.attachment, c.displayable};
        EXPECT_EQ(judge_main_frame_response(response, &service_only), c.verdict) << c.address;
    }
}

}  // namespace
}  // namespace shell
