// What the tests of the program against its service share: the process's
// service sandbox (the service's host names on loopback behind a test
// authority), the service as an HTTPS server whose pages the test writes, the
// program in a home folder the test can prepare and keep across runs, and a
// user's keyboard, mouse and tray menu.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "http/https_server.h"
#include "program_session.h"
#include "sandbox/service_sandbox.h"

namespace e2e {

inline constexpr const char* kServiceHost = "www.velinor.sk";
inline constexpr const char* kBareServiceHost = "velinor.sk";
inline constexpr const char* kOtherHost = "other.example.org";
inline constexpr const char* kWidgetHost = "widget.example.net";
inline constexpr const char* kStartPath = "/documents/create";

// Generous for sanitizer builds, where the program starts slowly.
inline constexpr std::chrono::seconds kPageTimeout{60};

// An HTML page whose script runs when it loads; report("x") in it asks the
// service for "/report?x", which the test waits for.
HttpResponse page_with_script(const std::string& body, const std::string& script);

// Answers "<host><path>" from the table, "/report" on any host with 204,
// anything else with 404.
HttpHandler site(std::map<std::string, HttpResponse> pages);

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void start_service(HttpHandler handler);
    void stop_service() { service_.reset(); }
    HttpsServer& service() { return *service_; }

    // The program in the test's home, through `launcher` if given; waits for
    // its window to be shown.
    void start_program(Environment environment = {}, std::vector<std::string> launcher = {});
    ProgramSession& session() { return *session_; }
    XWindow window() const { return window_; }
    const std::filesystem::path& home() const { return home_; }

    // Waits until the program's pages asked for "/report?<what>" that many times.
    ::testing::AssertionResult reported(const std::string& what, std::size_t times = 1,
                                        std::chrono::milliseconds timeout = kPageTimeout);
    std::size_t report_count(const std::string& what) const;

    // A user at the keyboard and the mouse, through the X server's test extension.
    void press(const std::string& keys);
    void type(const std::string& text);
    // A left click at a point of the window's content.
    void click(int x, int y);
    void right_click(int x, int y);
    void move_pointer(int x, int y);
    void scroll_with_control(int x, int y, bool up);

    // Chooses the entry with that label in the tray menu, as a notification-area host would.
    void choose_in_tray(const std::string& label);

private:
    void xdotool(const std::vector<std::string>& arguments);
    // xdotool's arguments that move the pointer to a point of the window's content.
    std::vector<std::string> pointer_to(int x, int y);

    std::filesystem::path home_;
    std::unique_ptr<HttpsServer> service_;
    std::unique_ptr<ProgramSession> session_;
    XWindow window_ = 0;
};

}  // namespace e2e
