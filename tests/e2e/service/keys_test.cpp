// The window's keys, as a user presses them: reload, zoom by keys and by
// wheel, find in the page, back and forward, print, hide and quit.
#include <gtest/gtest.h>

#include <string>

#include "service/service_fixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class KeysTest : public ServiceTest {
protected:
    // Each load reports the width once by itself and again on every resize, so the totals the
    // tests wait for include one report per load. The pageshow event also fires when a page
    // returns from the back-forward cache, so going back counts whether or not the page is fetched
    // again.
    void start_pages() {
        const std::string host = kServiceHost;
        start_service(site({
            {host + kStartPath, page_with_script(R"(
                <p>Anonymizovaná zmluva je pripravená.</p>
                <a href="/documents/list" style="display:block;height:200px">Zoznam</a>)",
                                                 R"JS(
                const width = () => report('width=' + window.innerWidth);
                window.addEventListener('resize', width);
                window.addEventListener('pageshow', () => report('shown-create'));
                document.addEventListener('selectionchange', () =>
                    report('selection=' + encodeURIComponent(getSelection().toString())));
                width();
            )JS")},
            {host + "/documents/list", page_with_script("Zoznam",
                                                        "window.addEventListener('pageshow', () => "
                                                        "report('shown-list'));")},
        }));
    }

    // Counts fetches at the server, which shows that a reload really asked for the page again.
    // Requests for other paths, such as the page's reports, add zero.
    std::size_t start_page_loads() {
        std::size_t loads = 0;
        for (const auto& request : service().requests()) loads += request.path() == kStartPath;
        return loads;
    }
};

TEST_F(KeysTest, ReloadZoomFindAndGoBackAndForward) {
    start_pages();
    start_program();
    // The width at 100 %, from which the zoomed widths below follow.
    ASSERT_TRUE(reported("width=1180"));

    // Each reload is let finish before the next key, or the page torn down
    // by it would never report that it was shown.
    ASSERT_TRUE(reported("shown-create"));
    press("F5");
    EXPECT_TRUE(wait_until([&] { return start_page_loads() == 2; }));
    ASSERT_TRUE(reported("shown-create", 2));
    press("ctrl+r");
    EXPECT_TRUE(wait_until([&] { return start_page_loads() == 3; }));
    ASSERT_TRUE(reported("shown-create", 3));
    // Three loads at 100 %: the first, F5 and Ctrl+R. The later totals for this width build on
    // these three.
    ASSERT_TRUE(reported("width=1180", 3));

    // 110 %, 125 %, back to 100 %, 90 %; then the wheel one step up.
    press("ctrl+plus");
    // The page's width is 1180 divided by the zoom, rounded down: 1180 / 1.1 = 1072, 1180 / 1.25 =
    // 944 and 1180 / 0.9 = 1311. Each return to 100 % adds one more report of 1180, the fourth by
    // key and the fifth by wheel.
    EXPECT_TRUE(reported("width=1072"));
    press("ctrl+plus");
    EXPECT_TRUE(reported("width=944"));
    press("ctrl+0");
    EXPECT_TRUE(reported("width=1180", 4));
    press("ctrl+minus");
    EXPECT_TRUE(reported("width=1311"));
    scroll_with_control(600, 400, true);
    EXPECT_TRUE(reported("width=1180", 5));

    press("ctrl+f");
    type("zmluva je");
    // A match is selected in the page, so the page itself can report it. The space arrives encoded
    // as %20.
    EXPECT_TRUE(reported("selection=zmluva%20je"));
    press("Escape");

    // The point lies in the link, a block 200 pixels high under the one-line paragraph.
    click(100, 150);
    ASSERT_TRUE(reported("shown-list"));
    press("alt+Left");
    // Three loads and this return make four.
    EXPECT_TRUE(reported("shown-create", 4));
    press("alt+Right");
    EXPECT_TRUE(reported("shown-list", 2));
}

TEST_F(KeysTest, ControlPOpensThePrintDialog) {
    start_pages();
    start_program();
    ASSERT_TRUE(reported("width=1180"));
    auto& x = session().x();
    // Counts just the windows on screen, since a program may own top-level windows that are not
    // shown. The check for one before the key press makes a count of two mean the dialog.
    const auto shown_windows = [&] {
        std::size_t shown = 0;
        for (const auto window : x.top_level_windows_of(session().program().pid()))
            shown += x.is_viewable(window);
        return shown;
    };
    ASSERT_EQ(shown_windows(), 1u);

    press("ctrl+p");
    EXPECT_TRUE(wait_until([&] { return shown_windows() == 2; }))
        << session().program().standard_error();
    press("Escape");
    EXPECT_TRUE(wait_until([&] { return shown_windows() == 1; }));
}

TEST_F(KeysTest, ControlWHidesTheWindowAndControlQQuitsWithStatusZero) {
    start_pages();
    start_program();
    ASSERT_TRUE(reported("width=1180"));
    press("ctrl+w");
    EXPECT_TRUE(wait_until([&] { return !session().x().is_viewable(window()); }));
    // A window also disappears when its program ends, so this tells hiding from quitting.
    EXPECT_TRUE(session().program().running());

    start_program();
    // The report of the first start still counts. Waiting for a total of one would pass at once,
    // and Ctrl+Q could be pressed before the page is up.
    ASSERT_TRUE(reported("width=1180", 2));
    press("ctrl+q");
    EXPECT_EQ(session().program().wait_for_exit(kPageTimeout), 0)
        << session().program().standard_error();
}

}  // namespace
}  // namespace e2e
