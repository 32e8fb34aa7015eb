// With the service down the window shows the program's own Slovak error
// page, and once the service is back it loads again without the user.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "service/service_fixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class LoadErrorTest : public ServiceTest {
protected:
    // The page's text as a user copying all of it would get it.
    std::string copied_page_text() {
        press("ctrl+a");
        press("ctrl+c");
        return session().x().clipboard_text().value_or("");
    }
};

TEST_F(LoadErrorTest, ShowsTheErrorPageWhileTheServiceIsDownAndReloadsWhenItIsBack) {
    start_program();
    std::string text;
    EXPECT_TRUE(wait_until(
        [&] {
            text = copied_page_text();
            return text.find("Skúsiť znova") != std::string::npos;
        },
        kPageTimeout))
        << text << session().program().standard_error();
    EXPECT_NE(text.find("Stránku sa nepodarilo načítať"), std::string::npos) << text;
    EXPECT_NE(text.find("Server momentálne neodpovedá."), std::string::npos) << text;

    const std::string host = kServiceHost;
    start_service(site({{host + kStartPath, page_with_script("Služba", "report('back');")}}));
    // The pauses between attempts grow; the sixth comes a minute after the first.
    EXPECT_TRUE(reported("back", 1, 120s));
}

}  // namespace
}  // namespace e2e
