#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "program_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(MainWindow, OpensOnceCentredWithItsSizeAndLimitsWhateverTheArguments) {
    ProgramSession::Options options;
    options.arguments = {"--display=:12345", "--help", "https://example.com/"};
    auto session = ProgramSession::start(options);
    ASSERT_TRUE(session);
    auto& x = session->x();
    const XWindow window = session->wait_for_main_window();
    ASSERT_NE(window, 0u) << session->program().standard_error();
    ASSERT_TRUE(wait_until([&] { return x.is_viewable(window) && x.frame_extents(window); }));

    EXPECT_EQ(x.windows_of(session->program().pid(), "Velinor").size(), 1u);
    const auto min_size = x.min_size_hint(window);
    ASSERT_TRUE(min_size.has_value());
    EXPECT_EQ(*min_size, std::make_pair(760, 620));

    const Extents frame = *x.frame_extents(window);
    const auto work_area = x.work_area();
    ASSERT_TRUE(work_area.has_value());
    const long outer_width = 1180 + frame.left + frame.right;
    const long outer_height = 820 + frame.top;
    const long expected_x = work_area->x + (work_area->width - outer_width) / 2 + frame.left;
    const long expected_y = work_area->y + (work_area->height - outer_height) / 2 + frame.top;
    // The window manager may still be settling the first configure.
    EXPECT_TRUE(wait_until(
        [&] {
            const Rect client = x.client_rect(window);
            return client.width == 1180 && client.height == 820 && client.x == expected_x &&
                   client.y == expected_y;
        },
        5s));
    const Rect client = x.client_rect(window);
    EXPECT_EQ(client.width, 1180);
    EXPECT_EQ(client.height, 820);
    EXPECT_EQ(client.x, expected_x);
    EXPECT_EQ(client.y, expected_y);
}

TEST(MainWindow, ACloseRequestPutsTheWindowAwayAndTheProgramGoesOn) {
    auto session = ProgramSession::start();
    ASSERT_TRUE(session);
    auto& x = session->x();
    const XWindow window = session->wait_for_main_window();
    ASSERT_NE(window, 0u) << session->program().standard_error();
    ASSERT_TRUE(wait_until([&] { return x.is_viewable(window); }));

    x.request_close(window);
    EXPECT_TRUE(wait_until([&] { return !x.is_viewable(window); }, 10s));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(session->program().running()) << session->program().standard_error();
    EXPECT_EQ(x.windows_of(session->program().pid(), "Velinor").size(), 1u);
}

// Runs the program until it ends on its own; its report when it ended with 101.
std::string fatal_report(ProgramSession& session) {
    const auto status = session.program().wait_for_exit(60s);
    EXPECT_EQ(status, std::optional<int>(101)) << session.program().standard_error();
    return session.program().standard_error();
}

TEST(StartUp, FailuresEndWithStatus101AndTheirReport) {
    const struct {
        const char* name;
        ProgramSession::Options options;
        const char* report_start;
    } cases[] = {
        {"unusable display",
         {.display_override = ":4242"},
         "failed to run Velinor desktop application: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = ProgramSession::start(c.options);
        ASSERT_TRUE(session);
        const std::string report = fatal_report(*session);
        EXPECT_EQ(report.rfind(c.report_start, 0), 0u) << report;
    }
}

TEST(StartUp, FailingContextBuilderEndsBeforeAnyWindow) {
    auto session = ProgramSession::start({.executable = VELINOR_BROKEN_CONTEXT_EXECUTABLE});
    ASSERT_TRUE(session);
    const std::string report = fatal_report(*session);
    const std::string last_line = "the generated application context failed during its creation\n";
    ASSERT_GE(report.size(), last_line.size());
    EXPECT_EQ(report.substr(report.size() - last_line.size()), last_line) << report;
    EXPECT_NE(report.find("1.0"), std::string::npos) << report;
    EXPECT_TRUE(session->x().top_level_windows_of(session->program().pid()).empty());
}

}  // namespace
}  // namespace e2e
