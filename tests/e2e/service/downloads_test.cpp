// Downloads from the service's pages land in the user's Downloads folder
// under free names, whichever way the page starts them, and never cost the
// user a file: not one that was there, not a partial one under a real name.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "a11y/accessible_desktop.h"
#include "process/process_tree.h"
#include "service/service_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Compared whole at the end of the first test, accents and final newline included, so a file that
// was overwritten, appended to or converted no longer matches.
constexpr const char* kKeptText = "Pôvodná zmluva používateľa – nesmie sa stratiť.\n";

// Binary mode hands back the bytes as they are on disk. A file that cannot be opened reads as an
// empty string, so a missing file and an empty one look the same here.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A snapshot of the folder by file name. A file still being written appears with the text it has
// so far, which is why callers poll instead of looking once.
std::map<std::string, std::string> folder_contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    // With an error code, a folder that is not there yet gives an empty loop instead of an
    // exception, which would end the test in the middle of a wait.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        contents[entry.path().filename().string()] = read_file(entry.path());
    }
    return contents;
}

// Each answer suggests the same name, so the downloads collide with the kept file and with one
// another. The attachment header makes the engine save text it would otherwise display.
HttpResponse attachment(const std::string& body) {
    return {.content_type = "text/plain; charset=utf-8",
            .headers = {{"Content-Disposition", "attachment; filename=\"zmluva.txt\""}},
            .body = body};
}

// A download the service sends this far, then holds without ending.
HttpResponse held_download(std::size_t sent) {
    HttpResponse held = attachment(std::string(20 * 1024 * 1024, 'x'));
    held.cut_after = sent;
    held.hold_after_cut = true;
    return held;
}

// Whether the engine has written that much of a download in the folder.
bool written_as_far_as(const fs::path& folder, std::size_t bytes) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code size_error;
        if (entry.path().filename().string().ends_with(".part.wkdownload") &&
            fs::file_size(entry.path(), size_error) >= bytes) {
            return true;
        }
    }
    return false;
}

// The names in the folder, a line each, for a failure's message.
std::string names_in(const fs::path& folder) {
    std::string names;
    for (const auto& [name, text] : folder_contents(folder)) names += name + "\n";
    return names;
}

class DownloadsTest : public ServiceTest {
protected:
    // The service's page starts `held` from a hidden frame as it loads.
    void serve_held_download(const HttpResponse& held) {
        const std::string host = kServiceHost;
        start_service(site({
            {host + kStartPath,
             page_with_script(R"(<iframe hidden src="/files/held"></iframe>)", "report('ready');")},
            {host + "/files/held", held},
        }));
    }
};

TEST_F(DownloadsTest, EveryWayOfDownloadingKeepsTheExistingFileAndNumbersTheNewOnes) {
    const fs::path downloads = home() / "Downloads";
    fs::create_directories(downloads);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the program starts.
    std::ofstream(downloads / "zmluva.txt") << kKeptText;

    // The body is 4 MiB and the cut comes at 1 MiB, so the download fails midway, with data
    // already received.
    HttpResponse cut = attachment(std::string(4 * 1024 * 1024, 'x'));
    cut.cut_after = 1024 * 1024;
    const std::string host = kServiceHost;
    // The page sets everything going by itself except the link, which waits for a click. It says
    // ready right after saving the data address, so the click below comes last.
    start_service(site({
        {host + kStartPath, page_with_script(R"(
            <a id="link" href="/files/link" style="display:block;width:600px;height:300px">
              Stiahnuť zmluvu</a>
            <iframe hidden src="/files/cut"></iframe>)",
                                             R"JS(
            const save = (href) => {
                const a = document.createElement('a');
                a.href = href;
                a.download = 'zmluva.txt';
                document.body.append(a);
                a.click();
            };
            const frame = document.createElement('iframe');
            frame.hidden = true;
            frame.src = '/files/frame';
            document.body.append(frame);
            // One after the other, as a page saving two results would.
            save(URL.createObjectURL(new Blob(['z blobu'], {type: 'text/plain'})));
            setTimeout(() => {
                save('data:text/plain;charset=utf-8,' + encodeURIComponent('z data adresy'));
                report('ready');
            }, 1000);
        )JS")},
        {host + "/files/link", attachment("z odkazu")},
        {host + "/files/frame", attachment("zo skrytého rámu")},
        {host + "/files/cut", cut},
    }));

    start_program();
    ASSERT_TRUE(reported("ready"));
    click(100, 100);
    // Once the cut-off answer is over, its partial file exists or is already gone.
    ASSERT_TRUE(service().wait_for(
        [](const HttpRequest& r) { return r.path() == "/files/cut" && r.answered; }));

    // The texts all differ, so each one tells which way of downloading arrived. They are compared
    // as a set because which download gets which number depends on timing.
    const std::set<std::string> downloaded = {"z odkazu", "zo skrytého rámu", "z blobu",
                                              "z data adresy"};
    const auto complete = [&] {
        const auto contents = folder_contents(downloads);
        std::set<std::string> texts;
        for (int number = 1; number <= 4; ++number) {
            const auto found = contents.find("zmluva (" + std::to_string(number) + ").txt");
            if (found != contents.end()) texts.insert(found->second);
        }
        // Five files are the kept one and four new ones. A leftover partial file would make six,
        // and a half-written download has a text outside the set, so either keeps the wait going.
        return contents.size() == 5 && texts == downloaded;
    };
    EXPECT_TRUE(wait_until(complete, kPageTimeout)) << [&] {
        std::string listing;
        // Evaluated just when the expectation fails. Forty bytes of each file are enough to tell
        // them apart without printing a megabyte of a partial one.
        for (const auto& [name, text] : folder_contents(downloads))
            listing += name + ": " + text.substr(0, 40) + "\n";
        return listing + session().program().standard_error();
    }();

    // The cut-off download leaves nothing: no final name, no partial file.
    const auto contents = folder_contents(downloads);
    std::set<std::string> names;
    for (const auto& [name, text] : contents) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"zmluva.txt", "zmluva (1).txt", "zmluva (2).txt",
                                            "zmluva (3).txt", "zmluva (4).txt"}));
    // The wait above counts this file but does not look at its text.
    EXPECT_EQ(read_file(downloads / "zmluva.txt"), kKeptText);
}

TEST_F(DownloadsTest, GoToTheConfiguredDownloadsFolderMadeWhenMissingAndNeverHome) {
    fs::create_directories(home() / "config");
    // Written before the program starts, so the setting is there at its first look. $HOME stays
    // literal in the file, for its reader to expand, and the folder it names is deliberately not
    // created here.
    std::ofstream(home() / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Stiahnuté\"\n";
    const std::string host = kServiceHost;
    start_service(site({
        {host + kStartPath,
         page_with_script(R"(<iframe hidden src="/files/frame"></iframe>)", "report('ready');")},
        {host + "/files/frame", attachment("zo skrytého rámu")},
    }));

    start_program();
    ASSERT_TRUE(reported("ready"));
    const fs::path folder = home() / "Stiahnuté";
    EXPECT_TRUE(wait_until([&] { return fs::exists(folder / "zmluva.txt"); }, kPageTimeout))
        << session().program().standard_error();
    // Read as soon as the name exists, so this also requires the final name to appear with the
    // whole text already in place.
    EXPECT_EQ(read_file(folder / "zmluva.txt"), "zo skrytého rámu");
    EXPECT_FALSE(fs::exists(home() / "zmluva.txt"));
    EXPECT_FALSE(fs::exists(home() / "Downloads"));
}

// A run ended mid-download (killed with the session, or power lost) leaves
// its partial files; the next start removes those and nothing of the user's.
TEST_F(DownloadsTest, TheNextStartRemovesThePartialFilesAnEndedRunLeft) {
    const fs::path downloads = home() / "Downloads";
    fs::create_directories(downloads);
    const std::set<std::string> left = {".zmluva.txt.0123abcd.part",
                                        ".zmluva.txt.0123abcd.part.wkdownload",
                                        ".správa.pdf.ffff0000.part.wkdownload"};
    const std::set<std::string> users = {"zmluva.txt", ".zmluva.txt.part", "poznámka.part",
                                         ".zmluva.txt.0123ABCD.part"};
    for (const auto& name : left) std::ofstream(downloads / name) << "čiastočne";
    for (const auto& name : users) std::ofstream(downloads / name) << kKeptText;
    // A link under a partial name is not the program's file.
    fs::create_symlink(downloads / "zmluva.txt", downloads / ".odkaz.txt.0123abcd.part");
    const std::string host = kServiceHost;
    start_service(site({{host + kStartPath, page_with_script("", "report('ready');")}}));

    start_program();
    ASSERT_TRUE(reported("ready"));
    std::set<std::string> names;
    for (const auto& [name, text] : folder_contents(downloads)) names.insert(name);
    std::set<std::string> expected = users;
    expected.insert(".odkaz.txt.0123abcd.part");
    EXPECT_EQ(names, expected) << session().program().standard_error();
    EXPECT_EQ(read_file(downloads / "zmluva.txt"), kKeptText);
}

// The notice's close button, an icon the toolkit adds, is read as "Zavrieť"
// and closes the notice by that name.
TEST_F(DownloadsTest, TheNoticesCloseButtonIsReadAndPressedByItsSlovakName) {
    auto desktop = AccessibleDesktop::start();
    ASSERT_TRUE(desktop) << desktop.error().text;
    const std::string host = kServiceHost;
    start_service(site({
        {host + kStartPath,
         page_with_script(R"(<iframe hidden src="/files/small"></iframe>)", "report('ready');")},
        {host + "/files/small", attachment("zmluva")},
    }));
    start_program((*desktop)->program_environment());
    ASSERT_TRUE(reported("ready"));
    const pid_t program = session().program().pid();
    const std::string done = "Súbor „zmluva.txt“ je stiahnutý.";
    ASSERT_TRUE(wait_until([&] { return (*desktop)->shows_label(program, done); }, kPageTimeout))
        << session().program().standard_error();

    EXPECT_TRUE((*desktop)->press_button(program, "Zavrieť"));
    EXPECT_TRUE(wait_until([&] { return !(*desktop)->shows_label(program, done); }));
    EXPECT_FALSE((*desktop)->shows_button(program, "Otvoriť súbor"));
}

// The network process killed mid-download, as the out-of-memory killer
// does: the download fails as one cut off does and leaves no file behind.
TEST_F(DownloadsTest, ADownloadWhoseNetworkProcessIsKilledFailsAndLeavesNothing) {
    auto desktop = AccessibleDesktop::start();
    ASSERT_TRUE(desktop) << desktop.error().text;
    const fs::path downloads = home() / "Downloads";
    const HttpResponse held = held_download(1024 * 1024);
    serve_held_download(held);
    start_program((*desktop)->program_environment());
    ASSERT_TRUE(reported("ready"));
    const pid_t program = session().program().pid();
    // Written as far as the service sent it.
    ASSERT_TRUE(
        wait_until([&] { return written_as_far_as(downloads, *held.cut_after); }, kPageTimeout))
        << session().program().standard_error();
    // The notice says how far it got, though nothing came after.
    EXPECT_TRUE(wait_until(
        [&] { return (*desktop)->shows_label(program, "Sťahuje sa „zmluva.txt“ – 1 MB z 21 MB"); },
        kPageTimeout));
    const auto network = descendant_processes(program, "WebKitNetworkPr");
    ASSERT_EQ(network.size(), 1u);
    ASSERT_EQ(kill(network.front(), SIGKILL), 0);

    EXPECT_TRUE(wait_until(
        [&] {
            return (*desktop)->shows_label(
                program, "Súbor „zmluva.txt“ sa nepodarilo stiahnuť: spojenie sa prerušilo.");
        },
        kPageTimeout))
        << session().program().standard_error();
    EXPECT_TRUE(wait_until([&] { return folder_contents(downloads).empty(); }, kPageTimeout))
        << names_in(downloads);
}

// Every process of the program killed at once mid-download, as at a killed
// session or a power cut: the next start leaves no partial file.
TEST_F(DownloadsTest, EverythingKilledMidDownloadLeavesNoPartialFileAfterTheNextStart) {
    const fs::path downloads = home() / "Downloads";
    const HttpResponse held = held_download(1024 * 1024);
    serve_held_download(held);
    start_program();
    ASSERT_TRUE(reported("ready"));
    ASSERT_TRUE(
        wait_until([&] { return written_as_far_as(downloads, *held.cut_after); }, kPageTimeout))
        << session().program().standard_error();
    ASSERT_EQ(kill(-session().program().pid(), SIGKILL), 0);
    ASSERT_EQ(session().program().wait_for_exit(kPageTimeout), -SIGKILL);
    ASSERT_FALSE(folder_contents(downloads).empty()) << "the killed run left nothing to clear";

    stop_service();
    start_service(
        site({{std::string(kServiceHost) + kStartPath, page_with_script("", "report('again');")}}));
    start_program();
    ASSERT_TRUE(reported("again"));
    EXPECT_TRUE(folder_contents(downloads).empty()) << names_in(downloads);
}

}  // namespace
}  // namespace e2e
