#include "shell/core/web/permission_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shell {
namespace {

using Answers = std::vector<std::pair<PermissionPrompts::RequestId, bool>>;

bool on_service(const Url& url) {
    return url.scheme == "https" && url.host &&
           (url.host->text == "www.velinor.sk" || url.host->text == "velinor.sk");
}

TEST(PermissionQuestion, NamesTheHostAndWhatItWantsInSlovak) {
    const struct {
        PermissionKind kind;
        const char* text;
    } cases[] = {
        {PermissionKind::Notifications, "www.velinor.sk žiada o prístup k upozorneniam"},
        {PermissionKind::Location, "www.velinor.sk žiada o prístup k polohe zariadenia"},
        {PermissionKind::Camera, "www.velinor.sk žiada o prístup ku kamere"},
        {PermissionKind::Microphone, "www.velinor.sk žiada o prístup k mikrofónu"},
        {PermissionKind::CameraAndMicrophone,
         "www.velinor.sk žiada o prístup ku kamere a mikrofónu"},
        {PermissionKind::Clipboard, "www.velinor.sk žiada o prístup k schránke"},
    };
    for (const auto& c : cases) EXPECT_EQ(permission_question("www.velinor.sk", c.kind), c.text);
    EXPECT_EQ(kAllowLabel, "Povoliť");
    EXPECT_EQ(kDenyLabel, "Zamietnuť");
}

TEST(PermissionHandling, AsksAboutTheServicesRequestsAndRefusesEveryoneElses) {
    const struct {
        PermissionKind kind;
        bool from_service;
        PermissionHandling handling;
    } cases[] = {
        {PermissionKind::Notifications, true, PermissionHandling::Ask},
        {PermissionKind::Location, true, PermissionHandling::Ask},
        {PermissionKind::Camera, true, PermissionHandling::Ask},
        {PermissionKind::Microphone, true, PermissionHandling::Ask},
        {PermissionKind::CameraAndMicrophone, true, PermissionHandling::Ask},
        {PermissionKind::Clipboard, true, PermissionHandling::Ask},
        {PermissionKind::Other, true, PermissionHandling::EngineDefault},
        {PermissionKind::Notifications, false, PermissionHandling::Refuse},
        {PermissionKind::Camera, false, PermissionHandling::Refuse},
        {PermissionKind::Other, false, PermissionHandling::Refuse},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(permission_handling(c.kind, c.from_service), c.handling)
            << static_cast<int>(c.kind) << " " << c.from_service;
    }
}

TEST(PermissionPrompts, AsksOneAtATimeAndKeepsEachAnswerForItsOrigin) {
    PermissionPrompts prompts(&on_service);
    auto step = prompts.requested(1, "https://www.velinor.sk/documents/create",
                                  PermissionKind::Notifications);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, Answers{});
    EXPECT_EQ(step->question, "www.velinor.sk žiada o prístup k upozorneniam");

    // Waits behind the one asked; the bar keeps its question.
    step = prompts.requested(2, "https://www.velinor.sk/documents/create", PermissionKind::Camera);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, Answers{});
    EXPECT_EQ(step->question, "www.velinor.sk žiada o prístup k upozorneniam");
    step = prompts.requested(3, "https://www.velinor.sk/other", PermissionKind::Notifications);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->question, "www.velinor.sk žiada o prístup k upozorneniam");

    // The answer goes to the same origin's waiting request of the same kind too.
    auto next = prompts.answered(true);
    EXPECT_EQ(next.answers, (Answers{{1, true}, {3, true}}));
    EXPECT_EQ(next.question, "www.velinor.sk žiada o prístup ku kamere");
    next = prompts.answered(false);
    EXPECT_EQ(next.answers, (Answers{{2, false}}));
    EXPECT_EQ(next.question, std::nullopt);

    // Known answers come back at once, the other origin's question is its own.
    step = prompts.requested(4, "https://www.velinor.sk:443/", PermissionKind::Notifications);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, (Answers{{4, true}}));
    EXPECT_EQ(step->question, std::nullopt);
    step = prompts.requested(5, "https://www.velinor.sk/", PermissionKind::Camera);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, (Answers{{5, false}}));
    step = prompts.requested(6, "https://velinor.sk/", PermissionKind::Notifications);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, Answers{});
    EXPECT_EQ(step->question, "velinor.sk žiada o prístup k upozorneniam");
}

TEST(PermissionPrompts, RefusesOtherPagesWithoutAskingAndLeavesTheRestToTheEngine) {
    PermissionPrompts prompts(&on_service);
    ASSERT_TRUE(prompts.requested(1, "https://www.velinor.sk/", PermissionKind::Location));
    for (const char* page : {"https://widget.example.net/embed", "http://www.velinor.sk/",
                             "about:blank", "not an address"}) {
        const auto step = prompts.requested(2, page, PermissionKind::Notifications);
        ASSERT_TRUE(step) << page;
        EXPECT_EQ(step->answers, (Answers{{2, false}})) << page;
        // The service's question stays where it was.
        EXPECT_EQ(step->question, "www.velinor.sk žiada o prístup k polohe zariadenia") << page;
    }
    EXPECT_EQ(prompts.requested(3, "https://www.velinor.sk/", PermissionKind::Other), std::nullopt);
    const auto refused = prompts.requested(4, "https://widget.example.net/", PermissionKind::Other);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->answers, (Answers{{4, false}}));
}

TEST(PermissionPrompts, RefusesWhatIsLeftUnansweredWhenThePageGoesAndForgetsNothingAnswered) {
    PermissionPrompts prompts(&on_service);
    ASSERT_TRUE(prompts.requested(1, "https://www.velinor.sk/", PermissionKind::Microphone));
    ASSERT_TRUE(prompts.requested(2, "https://www.velinor.sk/", PermissionKind::Clipboard));
    ASSERT_TRUE(prompts.requested(3, "https://www.velinor.sk/", PermissionKind::Location));
    EXPECT_EQ(prompts.answered(true).question, "www.velinor.sk žiada o prístup k schránke");

    const auto left = prompts.page_left();
    EXPECT_EQ(left.answers, (Answers{{2, false}, {3, false}}));
    EXPECT_EQ(left.question, std::nullopt);
    // A refusal for leaving is no answer of the user's: asked again on the next page.
    auto step = prompts.requested(4, "https://www.velinor.sk/", PermissionKind::Location);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, Answers{});
    EXPECT_EQ(step->question, "www.velinor.sk žiada o prístup k polohe zariadenia");
    step = prompts.requested(5, "https://www.velinor.sk/", PermissionKind::Microphone);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->answers, (Answers{{5, true}}));
    // Nothing asked: an answer changes nothing.
    prompts.page_left();
    EXPECT_EQ(prompts.answered(true).answers, Answers{});
}

}  // namespace
}  // namespace shell
