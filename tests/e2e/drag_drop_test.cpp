// Drags onto the running program's main window from another X client, judged by what the
// window answers over the drag-and-drop protocol.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "program_session.h"
#include "x11/xdnd_source.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kAnswerTimeout = 20s;
constexpr const char* kCopy = "XdndActionCopy";

// Both types describe the same two files: the list as escaped URIs with CRLF line ends, the text
// as plain paths.
const XdndSource::Offer kFiles{{"text/uri-list", "file:///tmp/a.pdf\r\nfile:///tmp/b%20c.txt\r\n"},
                               {"text/plain", "/tmp/a.pdf\n/tmp/b c.txt\n"}};
const XdndSource::Offer kLink{{"text/uri-list", "https://example.com/\r\n"},
                              {"text/plain", "https://example.com/"}};
// One entry that is not a local file is enough to have the whole drag refused; the local file
// beside it is not taken alone.
const XdndSource::Offer kFileAndLink{
    {"text/uri-list", "file:///tmp/a.pdf\r\nhttps://example.com/\r\n"}};
// A file URI may name a host. Another machine's is refused, while localhost in the next offer
// means this one and counts as local.
const XdndSource::Offer kRemoteFile{{"text/uri-list", "file://fileserver/share/a.pdf\r\n"}};
const XdndSource::Offer kLocalhostFile{{"text/uri-list", "file://localhost/tmp/a.pdf\r\n"}};
// In a URI list a line starting with # is a comment, so this list has the right type but no
// entries.
const XdndSource::Offer kEmptyList{{"text/uri-list", "# nothing\r\n"}};
// The text reads like a file URI, but only the offered type counts, and plain text is not a list
// of files.
const XdndSource::Offer kText{{"text/plain", "file:///tmp/a.pdf"}};

// The program's main window with a drag source on its display.
class DragOverWindow {
public:
    // ASSERT macros leave only the function they stand in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE; without that a test would go on with null pointers.
    void start() {
        session_ = ProgramSession::start();
        ASSERT_TRUE(session_);
        window_ = session_->wait_for_main_window();
        ASSERT_NE(window_, 0u) << session_->program().standard_error();
        ASSERT_TRUE(wait_until([&] { return session_->x().is_viewable(window_); }));
        auto source = XdndSource::open(session_->display_name());
        ASSERT_TRUE(source) << source.error().text;
        source_ = std::move(*source);
        // The window must announce version 5 of the protocol. A mismatch is recorded without
        // ending the test.
        EXPECT_EQ(source_->aware_version(window_), 5);
    }

    // Enters the window at its middle and moves a little further; both positions must get the
    // same answer, which is returned.
    std::optional<XdndAnswer> drag(const XdndSource::Offer& offer) {
        // Read anew for each drag, in case the window has moved. A client area at x 100 with width
        // 800 gives 500.
        const Rect client = session_->x().client_rect(window_);
        const int x = client.x + client.width / 2;
        const int y = client.y + client.height / 2;
        // A desktop's source walks down from the root to the first drop-aware window.
        const XWindow target = source_->aware_window_at(x, y);
        EXPECT_EQ(target, window_);
        source_->enter(target, offer);
        const auto first = source_->move(x, y, kAnswerTimeout);
        const auto second = source_->move(x + 40, y + 30, kAnswerTimeout);
        // A missing answer is returned as nullopt, which tests assert on; the two answers are
        // compared only when both came.
        if (!first || !second) return std::nullopt;
        EXPECT_EQ(first->accepted, second->accepted);
        EXPECT_EQ(first->action, second->action);
        return first;
    }

    // Valid only after start has succeeded.
    XdndSource& source() { return *source_; }

    void expect_window_still_up() {
        EXPECT_TRUE(session_->program().running()) << session_->program().standard_error();
        EXPECT_TRUE(session_->x().is_viewable(window_));
    }

private:
    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<XdndSource> source_;
    XWindow window_ = 0;
};

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct DragCase {
    const char* name;
    XdndSource::Offer offer;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DragCase. Failures then show the row's name instead of its bytes.
void PrintTo(const DragCase& row, std::ostream* out) { *out << row.name; }

class DragOntoMainWindow : public ::testing::TestWithParam<DragCase> {};

// Each row drags twice: once left again without a drop, then dropped (for refused data, as a
// source would only if it ignored the refusal).
TEST_P(DragOntoMainWindow, AcceptsACopyOfLocalFilesOnlyAndFinishesTheDropAccordingly) {
    const DragCase& row = GetParam();
    DragOverWindow drag;
    ASSERT_NO_FATAL_FAILURE(drag.start());
    // A refusal carries no action, so the expected action is empty there.
    const std::string action = row.accepted ? kCopy : "";

    const auto left = drag.drag(row.offer);
    ASSERT_TRUE(left.has_value()) << "no XdndStatus";
    EXPECT_EQ(left->accepted, row.accepted);
    EXPECT_EQ(left->action, action);
    // Leaving ends the first drag without a drop. The same offer must then get the same answer,
    // which shows that nothing of the first drag stays behind.
    drag.source().leave();

    const auto dropped = drag.drag(row.offer);
    ASSERT_TRUE(dropped.has_value()) << "no XdndStatus after a left drag";
    EXPECT_EQ(dropped->accepted, row.accepted);
    EXPECT_EQ(dropped->action, action);
    // The window must finish the drop even when it refused the data, because the source waits for
    // that message before it can end the drag.
    const auto finished = drag.source().drop(kAnswerTimeout);
    ASSERT_TRUE(finished.has_value()) << "no XdndFinished";
    EXPECT_EQ(finished->accepted, row.accepted);
    EXPECT_EQ(finished->action, action);

    drag.expect_window_still_up();
}

INSTANTIATE_TEST_SUITE_P(Offers, DragOntoMainWindow,
                         ::testing::Values(DragCase{"LocalFiles", kFiles, true},
                                           DragCase{"LocalhostFile", kLocalhostFile, true},
                                           DragCase{"Link", kLink, false},
                                           DragCase{"FileOnAnotherHost", kRemoteFile, false},
                                           DragCase{"FileAndLink", kFileAndLink, false},
                                           DragCase{"EmptyUriList", kEmptyList, false},
                                           DragCase{"PlainTextOnly", kText, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Refused and accepted offers alternate, link, files, link, files, the first two dropped and the
// last two left. Each expected answer is the opposite of the one before, so a verdict carried over
// from the previous drag would show.
TEST(DragSequence, EachDragIsJudgedByItsOwnData) {
    DragOverWindow drag;
    ASSERT_NO_FATAL_FAILURE(drag.start());
    auto& source = drag.source();

    auto status = drag.drag(kLink);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->accepted);
    auto finished = source.drop(kAnswerTimeout);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(finished->accepted);

    status = drag.drag(kFiles);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->accepted);
    finished = source.drop(kAnswerTimeout);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->accepted);

    status = drag.drag(kLink);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->accepted);
    source.leave();

    status = drag.drag(kFiles);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->accepted);
    source.leave();

    drag.expect_window_still_up();
}

}  // namespace
}  // namespace e2e
