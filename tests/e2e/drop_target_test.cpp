// The window events a drag raises, seen in-process: a GTK window with the drop target on a
// private display, dragged over from another X connection.
#include "shell/gtk/drop_target.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x11/virtual_display.h"
#include "x11/xdnd_source.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using shell::DragDrop;
using Kind = shell::DragDrop::Kind;

constexpr auto kReplyTimeout = 20s;

// A private display without a window manager, with GTK initialised on it once per process.
bool gtk_on_private_display() {
    static std::unique_ptr<VirtualDisplay> display;
    static const bool ready = [] {
        auto started = VirtualDisplay::start({.window_manager = false});
        if (!started) return false;
        display = std::move(started).value();
        setenv("DISPLAY", display->name().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

struct Point {
    int x = 0;
    int y = 0;
};

struct DropCase {
    const char* name;
    XdndSource::Offer offer;
    bool drop;                        // else the drag leaves again
    std::vector<std::string> events;  // as described by describe()
};

std::string describe(const DragDrop& event) {
    static const char* const kNames[] = {"enter", "over", "drop", "leave"};
    std::string text = kNames[static_cast<int>(event.kind)];
    for (const std::string& path : event.paths) text += " " + path;
    if (event.kind != Kind::Leave) {
        text += " at " + std::to_string(event.position.x) + "," + std::to_string(event.position.y);
    }
    return text;
}

void PrintTo(const DropCase& row, std::ostream* out) { *out << row.name; }

class DropTargetEvents : public ::testing::TestWithParam<DropCase> {
protected:
    void SetUp() override {
        if (!gtk_on_private_display()) GTEST_SKIP() << "no display for GTK";
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* content = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(window_), content);
        gtk_window_set_default_size(GTK_WINDOW(window_), 400, 300);
        gtk_window_move(GTK_WINDOW(window_), 100, 80);
        target_ = std::make_unique<shell::gtk::DropTarget>(
            window_, content, [this](DragDrop event) { events_.push_back(describe(event)); });
        gtk_widget_show_all(window_);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!gtk_widget_get_mapped(window_) && std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
        }
        ASSERT_TRUE(gtk_widget_get_mapped(window_));
        gdk_display_sync(gdk_display_get_default());
        gdk_window_get_origin(gtk_widget_get_window(window_), &origin_.x, &origin_.y);
    }

    void TearDown() override {
        target_.reset();
        if (window_ != nullptr) gtk_widget_destroy(window_);
    }

    // Runs the drag on its own connection in a thread while this thread runs GTK's main loop.
    template <class Drag>
    void run(Drag drag) {
        std::atomic<bool> done = false;
        std::thread source_thread([&] {
            drag();
            done = true;
            g_main_context_wakeup(nullptr);
        });
        while (!done) g_main_context_iteration(nullptr, TRUE);
        source_thread.join();
    }

    GtkWidget* window_ = nullptr;
    std::unique_ptr<shell::gtk::DropTarget> target_;
    std::vector<std::string> events_;
    Point origin_;
};

TEST_P(DropTargetEvents, RaisesEnterOverAndDropOrLeaveForFilesOnly) {
    const DropCase& row = GetParam();
    auto opened = XdndSource::open(getenv("DISPLAY"));
    ASSERT_TRUE(opened) << opened.error().text;
    XdndSource& source = **opened;
    const Point first{origin_.x + 50, origin_.y + 40};
    const Point second{origin_.x + 70, origin_.y + 65};
    std::optional<XdndAnswer> finished;
    run([&] {
        source.enter(source.aware_window_at(first.x, first.y), row.offer);
        if (!source.move(first.x, first.y, kReplyTimeout)) return;
        if (!source.move(second.x, second.y, kReplyTimeout)) return;
        if (row.drop) {
            finished = source.drop(kReplyTimeout);
        } else {
            source.leave();
        }
    });
    if (row.drop) {
        ASSERT_TRUE(finished.has_value()) << "no XdndFinished";
    }
    // A leave has no answer to wait for.
    wait_until(
        [&] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return events_.size() >= row.events.size();
        },
        10s);
    EXPECT_EQ(events_, row.events);
}

const XdndSource::Offer kFileOffer{
    {"text/uri-list", "file:///tmp/a.pdf\r\nfile:///tmp/b%20c.txt\r\n"}};
const XdndSource::Offer kLinkOffer{{"text/uri-list", "https://example.com/\r\n"}};
const XdndSource::Offer kTextOffer{{"text/plain", "/tmp/a.pdf"}};

INSTANTIATE_TEST_SUITE_P(Drags, DropTargetEvents,
                         ::testing::Values(DropCase{"FilesDropped",
                                                    kFileOffer,
                                                    true,
                                                    {"enter /tmp/a.pdf /tmp/b c.txt at 50,40",
                                                     "over at 70,65",
                                                     "drop /tmp/a.pdf /tmp/b c.txt at 70,65"}},
                                           DropCase{"FilesLeft",
                                                    kFileOffer,
                                                    false,
                                                    {"enter /tmp/a.pdf /tmp/b c.txt at 50,40",
                                                     "over at 70,65", "leave"}},
                                           DropCase{"LinkDropped", kLinkOffer, true, {}},
                                           DropCase{"LinkLeft", kLinkOffer, false, {}},
                                           DropCase{"TextDropped", kTextOffer, true, {}}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace e2e
