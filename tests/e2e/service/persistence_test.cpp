// What the service keeps in the program's profile lasts from one run to the
// next: a login cookie and the page's local storage, across "Ukončiť".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "service/service_fixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

class PersistenceTest : public ServiceTest {
protected:
    void quit_through_tray() {
        ASSERT_NO_FATAL_FAILURE(choose_in_tray("Ukončiť"));
        EXPECT_EQ(session().program().wait_for_exit(kPageTimeout), 0)
            << session().program().standard_error();
    }

    fs::path profile() const { return home() / "data" / "sk.orvalis.velinor"; }

    // The service logs the user in whenever a request comes without its cookie.
    void start_logging_in_service() {
        start_service([](const HttpRequest& request) {
            if (request.path() == "/report") return HttpResponse{.status = 204};
            HttpResponse answer = page_with_script("", "report('shown');");
            if (request.header("cookie").empty()) {
                answer.headers.emplace_back("Set-Cookie",
                                            "session=prihlaseny; Max-Age=86400; Secure; Path=/");
            }
            return answer;
        });
    }

    // The cookie of the start page's last request.
    std::string last_start_cookie() {
        const auto requests = service().requests();
        const auto last_start = std::find_if(requests.rbegin(), requests.rend(),
                                             [](const auto& r) { return r.path() == kStartPath; });
        return last_start == requests.rend() ? "(no request)" : last_start->header("cookie");
    }

    // A session on the damaged store logs in again, and that login is there
    // at the next start; the damaged store is kept beside the new one.
    void expect_a_new_login_to_last(std::size_t runs_before) {
        start_program();
        ASSERT_TRUE(reported("shown", runs_before + 1));
        EXPECT_EQ(last_start_cookie(), "");
        quit_through_tray();

        start_program();
        ASSERT_TRUE(reported("shown", runs_before + 2));
        EXPECT_EQ(last_start_cookie(), "session=prihlaseny")
            << session().program().standard_error();
        std::vector<std::string> set_aside;
        for (const auto& entry : fs::directory_iterator(profile())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("cookies.sqlite.damaged-")) set_aside.push_back(name);
        }
        EXPECT_EQ(set_aside.size(), 1u) << session().program().standard_error();
        quit_through_tray();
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

TEST_F(PersistenceTest, AnOverwrittenCookieStoreIsSetAsideAndANewLoginLasts) {
    fs::create_directories(profile());
    fs::permissions(profile(), fs::perms::owner_all);
    std::ofstream(profile() / "cookies.sqlite") << std::string(8192, 'x');
    start_logging_in_service();
    expect_a_new_login_to_last(0);
}

TEST_F(PersistenceTest, ACookieStoreCutInHalfIsSetAsideAndANewLoginLasts) {
    start_logging_in_service();
    start_program();
    ASSERT_TRUE(reported("shown"));
    quit_through_tray();
    const fs::path store = profile() / "cookies.sqlite";
    ASSERT_TRUE(fs::exists(store));
    fs::resize_file(store, fs::file_size(store) / 2);
    expect_a_new_login_to_last(1);
}

// A page's database that was damaged is set aside, and the page can keep
// data in a new one from then on.
TEST_F(PersistenceTest, ADamagedPageDatabaseIsSetAsideAndThePageKeepsDataAgain) {
    start_service([](const HttpRequest& request) {
        if (request.path() == "/report") return HttpResponse{.status = 204};
        return page_with_script("", R"JS(
            const open = indexedDB.open('koncepty', 1);
            open.onupgradeneeded = () => open.result.createObjectStore('dokumenty');
            open.onerror = () => report('unusable');
            open.onsuccess = () => {
                const store = open.result.transaction('dokumenty', 'readwrite')
                                  .objectStore('dokumenty');
                const kept = store.get('zmluva');
                kept.onsuccess = () => {
                    const put = store.put('návrh', 'zmluva');
                    put.onsuccess = () => report(kept.result ? 'kept' : 'stored');
                };
            };
        )JS");
    });
    start_program();
    ASSERT_TRUE(reported("stored"));
    quit_through_tray();
    std::vector<fs::path> databases;
    for (const auto& entry : fs::recursive_directory_iterator(profile() / "databases")) {
        if (entry.path().filename() == "IndexedDB.sqlite3") databases.push_back(entry.path());
    }
    ASSERT_EQ(databases.size(), 1u);
    const fs::path folder = databases.front().parent_path();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path part = databases.front().string() + suffix;
        if (fs::exists(part)) std::ofstream(part, std::ios::trunc) << std::string(8192, 'x');
    }

    start_program();
    ASSERT_TRUE(reported("stored", 2)) << session().program().standard_error();
    EXPECT_EQ(report_count("unusable"), 0u);
    quit_through_tray();
    start_program();
    EXPECT_TRUE(reported("kept")) << session().program().standard_error();
    std::size_t set_aside = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        set_aside += entry.path().filename().string().starts_with("IndexedDB.sqlite3.damaged-");
    }
    EXPECT_EQ(set_aside, 1u) << session().program().standard_error();
}

}  // namespace
}  // namespace e2e
