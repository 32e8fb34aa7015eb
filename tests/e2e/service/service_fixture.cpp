/*
 * Serves pages the test writes over HTTPS, runs the program against them in a temporary home, and
 * acts on it through xdotool and D-Bus. A page's script reports by fetching "/report?<what>"; the
 * server records the request and reported() polls that record, so a service has to be running
 * before reports are counted. Keys, clicks and the tray take the display, window and bus address
 * from the session, so start_program() comes before them. The home outlives restarts of the
 * program and the service and is removed in TearDown().
 */
#include "service/service_fixture.h"

#include <cstdlib>
#include <utility>

#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/item_client.h"

namespace e2e {

namespace {

// Entered once: the namespaces belong to the whole test process.
const ServiceSandbox* entered_sandbox() {
    // A failed entry is kept as null too, so later tests stop in SetUp() without trying again.
    static const auto sandbox = [] {
        auto entered =
            ServiceSandbox::enter({kServiceHost, kBareServiceHost, kOtherHost, kWidgetHost});
        if (!entered) ADD_FAILURE() << entered.error().text;
        return entered ? std::move(entered).value() : nullptr;
    }();
    return sandbox.get();
}

}  // namespace

HttpResponse page_with_script(const std::string& body, const std::string& script) {
    HttpResponse response;
    // The script stands after the body, so it finds the body's elements, and inside an async
    // function, so it may use await. self.origin sends reports to the host the page came from.
    response.body =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Služba</title></head>"
        "<body>" +
        body +
        "<script>\n"
        "const report = (what) => fetch(self.origin + '/report?' + what);\n"
        "(async () => {\n" +
        script + "\n})();\n</script></body></html>";
    return response;
}

HttpHandler site(std::map<std::string, HttpResponse> pages) {
    return [pages = std::move(pages)](const HttpRequest& request) {
        if (request.path() == "/report") return HttpResponse{.status = 204};
        const auto found = pages.find(request.host + request.path());
        if (found != pages.end()) return found->second;
        return HttpResponse{.status = 404, .body = "not here"};
    };
}

void ServiceTest::SetUp() {
    ASSERT_NE(entered_sandbox(), nullptr);
    // A writable array, because mkdtemp puts the chosen name over the X's.
    char home_template[] = "/tmp/velinor-e2e-home-XXXXXX";
    ASSERT_NE(mkdtemp(home_template), nullptr);
    home_ = home_template;
}

void ServiceTest::TearDown() {
    // The program ends before the service it talks to, and both before the home is deleted under
    // them.
    session_.reset();
    service_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

void ServiceTest::start_service(HttpHandler handler) {
    service_.reset();
    auto server = HttpsServer::start(*entered_sandbox(), std::move(handler));
    ASSERT_TRUE(server) << server.error().text;
    service_ = std::move(server).value();
}

void ServiceTest::start_program(Environment environment, std::vector<std::string> launcher) {
    // Ends the earlier run first: assignment alone would start the new program while the old one
    // still used the same home.
    session_.reset();
    session_ = ProgramSession::start(
        {.launcher = std::move(launcher), .home = home_, .environment = std::move(environment)});
    ASSERT_TRUE(session_);
    window_ = session_->wait_for_main_window();
    ASSERT_NE(window_, 0u) << session_->program().standard_error();
    // xdotool's keys go to whichever window has the focus, so being shown is not enough.
    ASSERT_TRUE(wait_until([&] {
        return session_->x().is_viewable(window_) && session_->x().active_window() == window_;
    })) << "the window is not shown with focus";
}

::testing::AssertionResult ServiceTest::reported(const std::string& what, std::size_t times,
                                                 std::chrono::milliseconds timeout) {
    if (wait_until([&] { return report_count(what) >= times; }, timeout)) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << report_count(what) << " of " << times
                                                 << " reports \"" << what << "\"; requests:";
    for (const auto& request : service_->requests())
        failure << ' ' << request.host << request.target;
    if (session_) failure << "\nprogram's errors:\n" << session_->program().standard_error();
    return failure;
}

std::size_t ServiceTest::report_count(const std::string& what) const {
    std::size_t count = 0;
    // The whole target must match and the host does not matter: "sent" counts "/report?sent" but
    // not "/report?sent2".
    for (const auto& request : service_->requests()) count += request.target == "/report?" + what;
    return count;
}

void ServiceTest::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto process = ChildProcess::start(
        argv, {{"PATH", "/usr/bin:/bin"}, {"DISPLAY", session_->display_name()}});
    ASSERT_TRUE(process) << process.error().text;
    EXPECT_EQ(process->wait_for_exit(std::chrono::seconds(30)), 0) << process->standard_error();
}

void ServiceTest::press(const std::string& keys) { xdotool({"key", "--clearmodifiers", keys}); }

void ServiceTest::type(const std::string& text) { xdotool({"type", "--delay", "50", text}); }

std::vector<std::string> ServiceTest::pointer_to(int x, int y) {
    // Read anew each time, since the window may have moved. With the content at (10, 30), the
    // point (100, 100) becomes (110, 130) on the screen.
    const Rect client = session_->x().client_rect(window_);
    return {"mousemove", "--sync", std::to_string(client.x + x), std::to_string(client.y + y)};
}

void ServiceTest::click(int x, int y) {
    auto arguments = pointer_to(x, y);
    // Move and click go in one xdotool run; --sync holds the click back until the pointer has
    // moved.
    arguments.insert(arguments.end(), {"click", "1"});
    xdotool(arguments);
}

void ServiceTest::right_click(int x, int y) {
    auto arguments = pointer_to(x, y);
    arguments.insert(arguments.end(), {"click", "3"});
    xdotool(arguments);
}

void ServiceTest::move_pointer(int x, int y) { xdotool(pointer_to(x, y)); }

void ServiceTest::scroll_with_control(int x, int y, bool up) {
    const Rect client = session_->x().client_rect(window_);
    // X reports the wheel as buttons, 4 for up and 5 for down. Ctrl is released in the same run,
    // so it does not stay held for later input.
    xdotool({"mousemove", "--sync", std::to_string(client.x + x), std::to_string(client.y + y),
             "keydown", "ctrl", "click", up ? "4" : "5", "keyup", "ctrl"});
}

void ServiceTest::choose_in_tray(const std::string& label) {
    namespace test_dbus = velinor::test_dbus;
    auto host = test_dbus::connect_to_bus(session_->bus_address());
    ASSERT_TRUE(host) << host.error().text;
    // The name is built from the process id and the item's number: process 4242 gives
    // "org.kde.StatusNotifierItem-4242-1".
    const std::string item =
        "org.kde.StatusNotifierItem-" + std::to_string(session_->program().pid()) + "-1";
    const auto properties = test_dbus::read_item_properties(host->get(), item);
    ASSERT_TRUE(properties) << properties.error().text;
    const test_dbus::MenuAddress menu{item, properties->menu};
    ASSERT_TRUE(test_dbus::wait_for_menu(host->get(), menu));
    const auto layout = test_dbus::read_menu_layout(host->get(), menu);
    ASSERT_TRUE(layout) << layout.error().text;
    std::int32_t id = -1;
    // Looks at the top level of the menu only; if two entries share the label, the later one is
    // chosen.
    for (const auto& entry : layout->children) {
        if (entry.label == label) id = entry.id;
    }
    ASSERT_NE(id, -1) << "no \"" << label << "\" in the tray menu";
    ASSERT_TRUE(test_dbus::send_menu_event(host->get(), menu, id));
}

}  // namespace e2e
