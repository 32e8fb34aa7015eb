// What the service keeps in the program's profile lasts from one run to the
// next: a login cookie and the page's local storage, across "Ukončiť".
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "service/service_fixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class PersistenceTest : public ServiceTest {
protected:
    void quit_through_tray() {
        ASSERT_NO_FATAL_FAILURE(choose_in_tray("Ukončiť"));
        EXPECT_EQ(session().program().wait_for_exit(kPageTimeout), 0)
            << session().program().standard_error();
    }
};

TEST_F(PersistenceTest, LoginCookieAndLocalStorageSurviveQuitAndANewStart) {
    const HttpResponse page = page_with_script("", R"JS(
        const kept = localStorage.getItem('draft');
        if (!kept) localStorage.setItem('draft', 'zmluva');
        report('storage=' + (kept || 'none'));
    )JS");
    start_service([&](const HttpRequest& request) {
        if (request.path() == "/report") return HttpResponse{.status = 204};
        HttpResponse answer = page;
        if (request.header("cookie").empty()) {
            answer.headers.emplace_back("Set-Cookie",
                                        "session=prihlaseny; Max-Age=86400; Secure; Path=/");
        }
        return answer;
    });

    start_program();
    ASSERT_TRUE(reported("storage=none"));
    // The page's storage is written behind its back; give it a moment to land.
    std::this_thread::sleep_for(2s);
    quit_through_tray();

    start_program();
    EXPECT_TRUE(reported("storage=zmluva"));
    const auto requests = service().requests();
    const auto last_start = std::find_if(requests.rbegin(), requests.rend(),
                                         [](const auto& r) { return r.path() == kStartPath; });
    ASSERT_NE(last_start, requests.rend());
    EXPECT_EQ(last_start->header("cookie"), "session=prihlaseny");
}

}  // namespace
}  // namespace e2e
