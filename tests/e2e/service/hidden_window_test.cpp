// A window hidden through the tray and shown again shows the same page in the
// same state: what the user typed is still there, and the page was not loaded
// again.
#include <gtest/gtest.h>

#include "service/service_fixture.h"

namespace e2e {
namespace {

class HiddenWindowTest : public ServiceTest {};

TEST_F(HiddenWindowTest, ATypedValueSurvivesHideAndShowThroughTheTray) {
    const std::string host = kServiceHost;
    start_service(
        site({{host + kStartPath, page_with_script(R"(<input id="field" style="width:300px">)",
                                                   R"JS(
        const field = document.getElementById('field');
        field.addEventListener('input', () => report('typed=' + field.value));
        document.addEventListener('visibilitychange', () =>
            report(document.visibilityState + '=' + field.value));
        report('ready');
    )JS")}}));
    start_program();
    ASSERT_TRUE(reported("ready"));
    click(40, 18);
    type("zmluva");
    ASSERT_TRUE(reported("typed=zmluva"));

    choose_in_tray("Skryť");
    EXPECT_TRUE(wait_until([&] { return !session().x().is_viewable(window()); }));
    EXPECT_TRUE(reported("hidden=zmluva"));

    choose_in_tray("Otvoriť Velinor");
    EXPECT_TRUE(wait_until([&] { return session().x().is_viewable(window()); }));
    EXPECT_TRUE(reported("visible=zmluva"));
    EXPECT_EQ(report_count("ready"), 1u) << "the page was loaded again";
}

}  // namespace
}  // namespace e2e
