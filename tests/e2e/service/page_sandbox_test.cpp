// The page's web process is confined: its own mount and PID namespaces, and
// the user's home folder out of its sight. Where the sandbox's launcher is
// missing or no user namespace can be made, the page runs as before and the
// program says so once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "a11y/accessible_desktop.h"
#include "process/child_process.h"
#include "process/process_tree.h"
#include "service/service_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotice = "bwrap is not on PATH: showing the page without its sandbox";

// Runs a command in a user namespace of its own that allows no further ones,
// as a kernel limit would, and without capabilities, as an ordinary user's, so
// the sandbox's launcher would need one. The limit is that namespace's, so the
// machine's stays as it was.
const std::vector<std::string> kNoNestedUserNamespaces{
    "/usr/bin/unshare",
    "--user",
    "--map-root-user",
    "/bin/sh",
    "-c",
    "echo 0 >/proc/sys/user/max_user_namespaces && exec \"$@\"",
    "sh",
    "/usr/bin/setpriv",
    "--bounding-set=-all",
    "--inh-caps=-all"};

std::string namespace_of(pid_t pid, const char* kind) {
    std::error_code error;
    return fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "ns" / kind, error).string();
}

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
}

class PageSandboxTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        start_service(site({{std::string(kServiceHost) + kStartPath,
                             page_with_script("<p>Dokument</p>", "report('ready');")}}));
    }

    void expect_unconfined_with_one_notice(const std::string& notice) {
        const pid_t page = page_process();
        ASSERT_GT(page, 0);
        EXPECT_EQ(namespace_of(page, "mnt"), namespace_of(session().program().pid(), "mnt"));
        const auto said = lines_with(session().program().standard_error(), "sandbox");
        ASSERT_EQ(said.size(), 1u) << session().program().standard_error();
        EXPECT_EQ(said.front(), notice);
    }

    pid_t page_process() {
        std::vector<pid_t> found;
        wait_until([&] {
            found = descendant_processes(session().program().pid(), "WebKitWebProces");
            return found.size() == 1;
        });
        return found.size() == 1 ? found.front() : -1;
    }
};

TEST_F(PageSandboxTest, ThePageRunsInItsOwnNamespacesWithoutTheUsersFiles) {
    const fs::path secret = home() / "Dokumenty" / "zmluva.txt";
    fs::create_directories(secret.parent_path());
    std::ofstream(secret) << "dôverné";
    start_program();
    ASSERT_TRUE(reported("ready"));
    const pid_t program = session().program().pid();
    const pid_t page = page_process();
    ASSERT_GT(page, 0);

    for (const char* kind : {"mnt", "pid"}) {
        const std::string own = namespace_of(page, kind);
        ASSERT_FALSE(own.empty()) << kind;
        EXPECT_NE(own, namespace_of(program, kind)) << kind << " namespace shared with the program";
    }
    const fs::path root = fs::path("/proc") / std::to_string(page) / "root";
    // The system's libraries are there, so a missing file means hidden, not unreadable.
    ASSERT_TRUE(fs::exists(root / "usr/lib")) << "the page's root cannot be read";
    EXPECT_TRUE(fs::exists(secret));
    EXPECT_FALSE(fs::exists(root / secret.relative_path())) << "the page sees the user's file";
    EXPECT_TRUE(lines_with(session().program().standard_error(), "sandbox").empty())
        << session().program().standard_error();
}

// The file the user picks is read by the confined page and sent to the
// service, though the page's process cannot see the user's files itself.
TEST_F(PageSandboxTest, AFileTheUserChoosesReachesThePageAndTheService) {
    auto desktop = AccessibleDesktop::start();
    ASSERT_TRUE(desktop) << desktop.error().text;
    const fs::path chosen = home() / "Dokumenty" / "zmluva.txt";
    fs::create_directories(chosen.parent_path());
    std::ofstream(chosen) << "zmluva42";
    stop_service();
    start_service(site(
        {{std::string(kServiceHost) + kStartPath, page_with_script(R"HTML(<input type="file" id="f"
            style="position:fixed;left:0;top:0;width:400px;height:200px">)HTML",
                                                                   R"JS(
        const input = document.getElementById('f');
        input.addEventListener('change', async () => {
            const file = input.files[0];
            report('read-' + (await file.text()));
            const form = new FormData();
            form.append('document', file);
            await fetch('/upload', {method: 'POST', body: form});
            report('sent');
        });
        report('ready');
    )JS")}}));
    start_program((*desktop)->program_environment());
    ASSERT_TRUE(reported("ready"));
    const pid_t page = page_process();
    ASSERT_GT(page, 0);
    ASSERT_NE(namespace_of(page, "mnt"), namespace_of(session().program().pid(), "mnt"))
        << "the page is not confined";

    click(100, 100);
    ASSERT_TRUE(wait_until([&] {
        const XWindow active = session().x().active_window();
        return active != 0 && active != window();
    })) << "no file chooser came up";
    // Keys typed before the chooser's location entry has the keyboard are lost,
    // so the test waits for it as a user would look for it.
    const pid_t program = session().program().pid();
    // The key that opens the entry also closes it, so it is pressed again only
    // when the entry has not come after a while.
    for (int attempt = 0; attempt < 3; ++attempt) {
        press("ctrl+l");
        if (wait_until([&] { return (*desktop)->focused_entry_text(program).has_value(); },
                       std::chrono::seconds(10))) {
            break;
        }
    }
    ASSERT_TRUE((*desktop)->focused_entry_text(program).has_value())
        << "the chooser's location entry did not take the keyboard";
    // Its completion may still be loading the folder and drop a key; a user
    // would see that and type the path again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        press("ctrl+a");
        type(chosen.string());
        if (wait_until([&] { return (*desktop)->focused_entry_text(program) == chosen.string(); },
                       std::chrono::seconds(10))) {
            break;
        }
    }
    ASSERT_EQ((*desktop)->focused_entry_text(program), chosen.string())
        << "the chooser's location entry does not hold the typed path";
    // Return right after the last key, as a quick typist or a paste does, opens the file.
    press("Return");
    EXPECT_TRUE(reported("read-zmluva42")) << "the page could not read the chosen file";
    EXPECT_TRUE(reported("sent"));
    const auto upload = service().wait_for([](const HttpRequest& request) {
        return request.method == "POST" && request.path() == "/upload";
    });
    ASSERT_TRUE(upload) << "nothing was sent";
    EXPECT_NE(upload->body.find("zmluva42"), std::string::npos) << upload->body;
}

TEST_F(PageSandboxTest, WithoutBwrapThePageRunsAsBeforeAndTheProgramSaysSoOnce) {
    // A PATH that holds none of the system's programs.
    const fs::path bare = home() / "bare-path";
    fs::create_directories(bare);
    start_program({{"PATH", bare.string()}});
    ASSERT_TRUE(reported("ready"));
    expect_unconfined_with_one_notice(kNotice);
}

TEST_F(PageSandboxTest, WhereNoUserNamespaceCanBeMadeThePageStillShows) {
    // The kernel's switches say yes here; only trying finds the limit.
    auto can_limit = ChildProcess::start(
        [] {
            auto argv = kNoNestedUserNamespaces;
            argv.push_back("/bin/true");
            return argv;
        }(),
        inherited_environment());
    ASSERT_TRUE(can_limit) << can_limit.error().text;
    if (can_limit->wait_for_exit(std::chrono::seconds(10)) != 0) {
        GTEST_SKIP() << "cannot run in a user namespace of its own here: "
                     << can_limit->standard_error();
    }
    start_program({}, kNoNestedUserNamespaces);
    ASSERT_TRUE(reported("ready"));
    expect_unconfined_with_one_notice(
        "user namespaces cannot be made here (No space left on device): showing the page "
        "without its sandbox");
}

}  // namespace
}  // namespace e2e
