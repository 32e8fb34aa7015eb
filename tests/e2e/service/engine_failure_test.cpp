// The window comes back by itself when the page's process goes: killed while
// the window shows or while it is hidden, the page loads again without
// input; a process killed each time it starts is given up on after a
// handful, and the window's Reload brings the page back once nothing kills.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "a11y/accessible_desktop.h"
#include "process/process_tree.h"
#include "service/service_fixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::vector<pid_t> page_processes(pid_t program) {
    return descendant_processes(program, "WebKitWebProces");
}

class EngineFailureTest : public ServiceTest {
protected:
    void serve_start_page() {
        start_service(site({{std::string(kServiceHost) + kStartPath,
                             page_with_script("<p>Dokument</p>", "report('ready');")}}));
    }

    pid_t one_page_process() {
        std::vector<pid_t> processes;
        wait_until([&] {
            processes = page_processes(session().program().pid());
            return processes.size() == 1;
        });
        return processes.size() == 1 ? processes.front() : -1;
    }
};

TEST_F(EngineFailureTest, AKilledPageComesBackWhileTheWindowShowsAndWhileItIsHidden) {
    serve_start_page();
    start_program();
    ASSERT_TRUE(reported("ready"));

    const pid_t first = one_page_process();
    ASSERT_GT(first, 0);
    ASSERT_EQ(kill(first, SIGKILL), 0);
    EXPECT_TRUE(reported("ready", 2, 20s)) << "the page was not loaded again";

    choose_in_tray("Skryť");
    ASSERT_TRUE(wait_until([&] { return !session().x().is_viewable(window()); }));
    const pid_t second = one_page_process();
    ASSERT_GT(second, 0);
    ASSERT_NE(second, first);
    ASSERT_EQ(kill(second, SIGKILL), 0);
    // Loaded again while hidden: a new page process is there before the window shows.
    EXPECT_TRUE(wait_until([&] {
        const auto processes = page_processes(session().program().pid());
        return processes.size() == 1 && processes.front() != second;
    }));

    choose_in_tray("Otvoriť Velinor");
    EXPECT_TRUE(wait_until([&] { return session().x().is_viewable(window()); }));
    EXPECT_TRUE(reported("ready", 3, 20s)) << "the page does not work once the window shows";
}

TEST_F(EngineFailureTest, APageKilledOnSightIsGivenUpOnAndReloadBringsItBack) {
    serve_start_page();
    start_program();
    ASSERT_TRUE(reported("ready"));

    // Each one once it has run for a moment: the engine ends the whole program
    // when a page process dies before it said who it is.
    std::map<pid_t, std::chrono::steady_clock::time_point> seen;
    std::set<pid_t> killed;
    std::atomic<bool> killing = true;
    const pid_t program = session().program().pid();
    std::thread killer([&] {
        while (killing) {
            const auto now = std::chrono::steady_clock::now();
            for (const pid_t process : page_processes(program)) {
                const auto first_seen = seen.try_emplace(process, now).first->second;
                if (now - first_seen >= 300ms && killed.insert(process).second) {
                    kill(process, SIGKILL);
                }
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    std::this_thread::sleep_for(30s);
    killing = false;
    killer.join();
    // The first reload at once, one more after a pause, and the third failure gives up.
    EXPECT_GE(killed.size(), 3u);
    EXPECT_LE(killed.size(), 4u) << "pages were started again and again";
    // A fast machine lets a reloaded page say so before its process is killed.
    const auto loads_before_giving_up = report_count("ready");
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(report_count("ready"), loads_before_giving_up)
        << "the page came back by itself after giving up";
    EXPECT_TRUE(page_processes(program).empty()) << "a page process was started after giving up";

    press("F5");
    EXPECT_TRUE(reported("ready", loads_before_giving_up + 1)) << "the retry did not load the page";
}

TEST_F(EngineFailureTest, ThePageFetchesAgainOnceTheNetworkProcessIsGone) {
    start_service(
        site({{std::string(kServiceHost) + kStartPath, page_with_script("<p>Dokument</p>", R"JS(
        document.addEventListener('keydown', (event) => report('key-' + event.key));
        report('ready');
    )JS")}}));
    start_program();
    ASSERT_TRUE(reported("ready"));
    const auto network = descendant_processes(session().program().pid(), "WebKitNetworkPr");
    ASSERT_EQ(network.size(), 1u);
    ASSERT_EQ(kill(network.front(), SIGKILL), 0);
    std::this_thread::sleep_for(1s);

    click(100, 100);
    press("k");
    EXPECT_TRUE(reported("key-k", 1, 20s)) << "the page's fetch after the network process went";
    EXPECT_EQ(report_count("ready"), 1u) << "the page was loaded again";
}

// The notice is read and answered as a screen reader would, by its texts.
TEST_F(EngineFailureTest, APageThatStopsAnsweringIsAskedAboutAndTheUserDecides) {
    auto desktop = AccessibleDesktop::start();
    ASSERT_TRUE(desktop) << desktop.error().text;
    start_service(
        site({{std::string(kServiceHost) + kStartPath, page_with_script("<p>Dokument</p>", R"JS(
        document.addEventListener('keydown', (event) => {
            report('key-' + event.key);
            if (event.key !== 'b') return;
            const end = Date.now() + 15000;
            while (Date.now() < end) {}
            report('answering');
        });
        report('ready');
    )JS")}}));
    start_program((*desktop)->program_environment());
    ASSERT_TRUE(reported("ready"));
    const pid_t program = session().program().pid();
    const auto notice_shows = [&] {
        return (*desktop)->shows_label(program, "Stránka neodpovedá");
    };
    click(100, 100);

    // The user waits: the page goes on once it is done.
    press("b");
    ASSERT_TRUE(reported("key-b"));
    // Input the blocked page cannot take: the engine notices it is not answering.
    press("x");
    ASSERT_TRUE(wait_until(notice_shows, 20s)) << "no notice about the page";
    EXPECT_TRUE((*desktop)->shows_button(program, "Načítať znova"));
    EXPECT_TRUE((*desktop)->press_button(program, "Počkať"));
    EXPECT_TRUE(wait_until([&] { return !notice_shows(); }, 5s)) << "the notice stayed";
    EXPECT_TRUE(reported("answering", 1, 20s)) << "waiting did not leave the page as it was";
    EXPECT_EQ(report_count("ready"), 1u);

    // The user loads it again: the blocked page is ended and loads anew.
    press("b");
    ASSERT_TRUE(reported("key-b", 2));
    press("x");
    ASSERT_TRUE(wait_until(notice_shows, 20s)) << "no notice about the page the second time";
    EXPECT_TRUE((*desktop)->press_button(program, "Načítať znova"));
    EXPECT_TRUE(reported("ready", 2, 20s)) << "the page was not loaded again";
    EXPECT_FALSE(notice_shows());
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(report_count("answering"), 1u) << "the blocked page was not ended";
}

}  // namespace
}  // namespace e2e
