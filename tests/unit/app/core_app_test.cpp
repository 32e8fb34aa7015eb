// The application core over a recording platform: the instance claim,
// registry, validation, tray ids and whether one is shown, event dispatch and
// the exit clean-up, without a display.
#include "shell/core/app/core_app.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/app/instance_claim.h"

namespace shell {
namespace {

using Log = std::vector<std::string>;

// Writes each call to the shared log as the verb and the label, the destructor's included, so a
// test can compare the order of calls across windows, icons and the platform. It keeps a
// reference, so the log must outlive the window.
class RecordingWindow final : public NativeWindow {
public:
    RecordingWindow(std::string label, Log& log) : label_(std::move(label)), log_(log) {}
    ~RecordingWindow() override { log_.push_back("destroy " + label_); }
    Status show() override { return record("show"); }
    Status unminimize() override { return record("unminimize"); }
    Status set_focus() override { return record("set_focus"); }
    Status hide() override { return record("hide"); }
    Status minimize() override { return record("minimize"); }

private:
    Status record(const std::string& what) {
        log_.push_back(what + " " + label_);
        return ok();
    }
    std::string label_;
    Log& log_;
};

// Only the removal is logged, as "remove icon" and the id; creation shows in
// PlatformState::icon_settings instead.
class RecordingTrayIcon final : public NativeTrayIcon {
public:
    RecordingTrayIcon(std::string id, Log& log) : id_(std::move(id)), log_(log) {}
    ~RecordingTrayIcon() override { log_.push_back("remove icon " + id_); }

private:
    std::string id_;
    Log& log_;
};

// Keeps what the core handed it, so a test can play the native side.
struct PlatformState {
    // One log for the platform and all it creates; their relative order is what the exit tests
    // compare.
    Log log;
    SessionEventSink* session_sink = nullptr;
    // What the seat answers, in turn; absent: there is no session.
    std::optional<std::string> no_session;
    // Consumed from the front, one for each try_claim. The default lets a plain start claim the
    // seat at its first attempt.
    std::vector<Result<InstanceSeat::Attempt>> attempts{InstanceSeat::Attempt::Claimed};
    // Empty by default, so a hand-over that a test did not plan for is reported as a failure by
    // take_next.
    std::vector<Result<InstanceSeat::HandOver>> hand_overs;
    std::vector<std::chrono::milliseconds> patience;  // of each hand-over asked for
    // Keyed by label and not owned: the core passes these sinks in, and a test calls them to act
    // as the native window.
    std::map<std::string, NativeWindowSink*> window_sinks;
    std::vector<NativeTrayIconSettings> icon_settings;
    std::vector<TrayIconEventSink*> icon_sinks;
    MenuEventSink* menu_sink = nullptr;
    bool fail_windows = false;
    bool fail_icons = false;
    bool quit_refused = false;
};

// Plays both the platform and its instance seat, and keeps everything it sees in a PlatformState
// that the test owns. The core owns this object, so the test can reach the state but not the
// platform itself.
class RecordingPlatform final : public Platform, InstanceSeat {
public:
    explicit RecordingPlatform(PlatformState& state) : state_(state) {}

    void report_session_events(SessionEventSink& sink) override { state_.session_sink = &sink; }
    Result<InstanceSeat*> instance_seat() override {
        if (state_.no_session) return fail(*state_.no_session);
        // The InstanceSeat base is private, so this conversion is possible only inside the class.
        return static_cast<InstanceSeat*>(this);
    }
    Result<Attempt> try_claim() override {
        state_.log.push_back("claim instance");
        return take_next(state_.attempts);
    }
    Result<HandOver> hand_over(std::chrono::milliseconds patience) override {
        state_.log.push_back("hand over");
        state_.patience.push_back(patience);
        return take_next(state_.hand_overs);
    }
    Status start_web_engine(WebStartup) override {
        state_.log.push_back("start web engine");
        return ok();
    }

    Result<std::unique_ptr<NativeWindow>> create_window(const WindowSettings& settings,
                                                        const std::optional<ImageView>&,
                                                        NativeWindowSink& sink) override {
        // Refuses before the sink is stored, so window_sinks names only windows that were really
        // created.
        if (state_.fail_windows) return fail("no web view");
        state_.window_sinks[settings.label] = &sink;
        return std::unique_ptr<NativeWindow>(
            std::make_unique<RecordingWindow>(settings.label, state_.log));
    }
    Result<std::unique_ptr<NativeTrayIcon>> create_tray_icon(const NativeTrayIconSettings& settings,
                                                             TrayIconEventSink& icon_sink,
                                                             MenuEventSink& menu_sink) override {
        // Refuses before anything is recorded, which keeps icon_settings and icon_sinks in step:
        // index 0 in both is the first icon created, not the first one asked for.
        if (state_.fail_icons) return fail("no notification area");
        state_.icon_settings.push_back(settings);
        state_.icon_sinks.push_back(&icon_sink);
        state_.menu_sink = &menu_sink;
        return std::unique_ptr<NativeTrayIcon>(
            std::make_unique<RecordingTrayIcon>(settings.id, state_.log));
    }
    void run_loop() override { state_.log.push_back("loop ran"); }
    Status quit_loop() override {
        state_.log.push_back("quit queued");
        // The request is logged before it is refused, so the log shows attempts to quit and not
        // only successful ones.
        if (state_.quit_refused) return fail("the loop has ended");
        return ok();
    }
    void flush() override { state_.log.push_back("flush"); }
    void alert(const std::string& title, const std::string& text,
               const std::string& detail) override {
        state_.log.push_back("alert " + title + ": " + text + " " + detail);
    }

private:
    // Hands out the scripted answers in order. When they run out it marks the test as failed and
    // returns an error, because front() on an empty vector is undefined. Answers left over are not
    // noticed here; the log comparison in the test shows how often the core asked.
    template <typename T>
    static T take_next(std::vector<T>& answers) {
        if (answers.empty()) {
            ADD_FAILURE() << "asked once more than the test expects";
            return fail("unexpected");
        }
        T next = std::move(answers.front());
        answers.erase(answers.begin());
        return next;
    }

    PlatformState& state_;
};

// Handlers are plain functions; they report to this log.
Log handler_log;

// Builds a core over a fresh PlatformState without calling start, so most tests drive the core
// directly and only those about starting go through the seat.
struct CoreAppTest : ::testing::Test {
    CoreAppTest() {
        // The log is global and would otherwise carry entries over from the test before.
        handler_log.clear();
        Context context;
        context.config.identity.identifier = "sk.example.app";
        app = std::make_unique<CoreApp>(
            std::move(context), std::make_unique<RecordingPlatform>(state), [](App& handle) {
                handler_log.push_back("second start " +
                                      handle.context().config.identity.identifier);
            });
    }

    // Creates a window with only its label set. It returns null after recording a failure, since a
    // gtest ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<Window> window(const std::string& label) {
        WindowSettings settings;
        settings.label = label;
        auto created = app->create_window(std::move(settings));
        EXPECT_TRUE(created) << created.error().text;
        return created ? *created : nullptr;
    }

    // Each id doubles as the item's text. The results are dereferenced unchecked, so the ids must
    // be non-empty and distinct, the rules that ValidatesMenus covers.
    std::shared_ptr<Menu> menu(const std::vector<std::string>& ids) {
        std::vector<std::shared_ptr<MenuItem>> items;
        for (const auto& id : ids) items.push_back(*app->create_menu_item({id, id, true, {}}));
        return *app->create_menu(std::move(items));
    }

    // Must stay declared before app: members are destroyed in reverse order, and the core's
    // windows and icons still write to this log from their destructors.
    PlatformState state;
    std::unique_ptr<CoreApp> app;
};

TEST_F(CoreAppTest, FindsWindowsByLabelAndRefusesASecondWithTheSameLabel) {
    auto first = window("widget");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app->find_window("widget"), first);
    EXPECT_EQ(app->find_window("other"), nullptr);

    WindowSettings again;
    again.label = "widget";
    auto refused = app->create_window(again);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "a window labelled \"widget\" already exists");

    state.fail_windows = true;
    WindowSettings broken;
    broken.label = "broken";
    auto failed = app->create_window(broken);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text, "no web view");
    // A label whose native window could not be created must not stay registered.
    EXPECT_EQ(app->find_window("broken"), nullptr);
}

TEST_F(CoreAppTest, DeliversWindowEventsAndForgetsADestroyedWindow) {
    auto widget = window("widget");
    int closes = 0;
    widget->on_window_event([&](WindowEvent& event) {
        if (auto* close = std::get_if<CloseRequested>(&event)) {
            ++closes;
            close->prevent_close();
        }
    });
    // The sink takes the event by reference, so the handler's prevent_close() is readable in this
    // same object after the call.
    WindowEvent close = CloseRequested{};
    state.window_sinks.at("widget")->window_event(close);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(std::get<CloseRequested>(close).prevented);

    ASSERT_TRUE(widget->show());
    // Plays the native side reporting that its window has ended. The core forgets the label at
    // once, while the test still holds its handle.
    state.window_sinks.at("widget")->window_destroyed();
    EXPECT_EQ(app->find_window("widget"), nullptr);
    // A handle kept past the native window's end fails instead of reaching it.
    auto shown = widget->show();
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error().text, "the window \"widget\" is gone");
    // Only the first show() got through: the second failed before reaching the native window, or
    // "show widget" would stand here twice.
    EXPECT_EQ(state.log, (Log{"show widget"}));
}

TEST_F(CoreAppTest, ValidatesMenus) {
    auto nameless = app->create_menu_item({"", "Text", true, {}});
    ASSERT_FALSE(nameless);
    EXPECT_EQ(nameless.error().text, "a menu item needs an identifier");

    auto open = *app->create_menu_item({"open", "Open", true, {}});
    // The same item object twice is refused by its identifier, just as two items sharing one would
    // be by the message.
    auto twice = app->create_menu({open, open});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().text, "the menu already holds an item \"open\"");
    auto empty = app->create_menu({open, nullptr});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().text, "a menu cannot hold an empty item");
}

TEST_F(CoreAppTest, NumbersTrayIconsAndHandsTheNativeIconItsSettings) {
    TrayIconSettings settings;
    settings.tooltip = "Tip";
    settings.menu = menu({"open", "quit"});
    settings.menu_on_left_click = false;
    auto first = app->create_tray_icon(settings);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)->id(), "tray-icon-1");

    // A creation that fails must not use up a number: the first icon is tray-icon-1, this attempt
    // fails, and the next success is tray-icon-2.
    state.fail_icons = true;
    ASSERT_FALSE(app->create_tray_icon(settings));
    state.fail_icons = false;
    auto second = app->create_tray_icon(settings);
    // An identifier given by the program is taken as it is instead of a number.
    settings.id = "mine";
    auto third = app->create_tray_icon(settings);
    EXPECT_EQ((*second)->id(), "tray-icon-2");
    EXPECT_EQ((*third)->id(), "mine");

    const auto& given = state.icon_settings.front();
    EXPECT_EQ(given.id, "tray-icon-1");
    EXPECT_EQ(given.application_id, "sk.example.app");
    EXPECT_EQ(given.tooltip, "Tip");
    EXPECT_FALSE(given.menu_on_left_click);
    // The native side receives the menu's items in the order they were added, so index 1 is
    // "quit".
    ASSERT_EQ(given.menu_items.size(), 2u);
    EXPECT_EQ(given.menu_items[1].id, "quit");
}

TEST_F(CoreAppTest, HandsMenuChoicesAndIconEventsToTheProgramsHandlers) {
    TrayIconSettings settings;
    settings.on_menu_event = [](App& handle, const MenuEvent& event) {
        handler_log.push_back("menu " + event.id + " " +
                              handle.context().config.identity.identifier);
    };
    // Logs the id twice, once from the icon handle and once from the event, to show that the
    // handler is given the icon the event belongs to.
    settings.on_tray_icon_event = [](TrayIcon& icon, const TrayIconEvent& event) {
        handler_log.push_back("icon " + icon.id() + " " + event.id);
    };
    ASSERT_TRUE(app->create_tray_icon(settings));

    state.menu_sink->menu_item_chosen("quit");
    TrayIconEvent click;
    click.id = "tray-icon-1";
    state.icon_sinks.front()->tray_icon_event(click);
    EXPECT_EQ(handler_log, (Log{"menu quit sk.example.app", "icon tray-icon-1 tray-icon-1"}));
}

TEST_F(CoreAppTest, ExitsWithTheFirstRequestedCodeAfterRemovingIconsThenHidingWindows) {
    auto widget = window("widget");
    // The handler holds a handle to the very window that stores it, a reference cycle that would
    // keep the window alive unless the clean-up drops the handler.
    widget->on_window_event([widget](WindowEvent&) {});
    ASSERT_TRUE(app->create_tray_icon({}));

    app->request_exit(3);
    // The first code wins, and the second request queues nothing: the log below holds a single
    // "quit queued".
    app->request_exit(0);
    EXPECT_EQ(app->run(), 3);
    // The clean-up runs after the loop has returned and before run() does. The icon goes before
    // the window is hidden, and the flush comes last.
    EXPECT_EQ(state.log,
              (Log{"quit queued", "loop ran", "remove icon tray-icon-1", "hide widget", "flush"}));
    EXPECT_EQ(widget.use_count(), 2);  // the handler let go of its handle
}

TEST_F(CoreAppTest, StartsTheWebEngineOnlyWhenThisStartKeepsRunning) {
    using enum InstanceSeat::Attempt;
    using enum InstanceSeat::HandOver;
    // Follows the format of RecordingPlatform::alert, with the product name set in the loop below
    // as the title.
    const std::string unanswered_alert =
        "alert Velinor: " + std::string(kUnansweredText) + " " + std::string(kUnansweredDetail);
    // Each row scripts the seat's answers and lists the calls they must lead to. For example,
    // HeldByAnother, then SeatFreed, then Claimed gives claim, hand over, claim, start web engine.
    // A row that ends in HandedOver or in an error must never start the engine.
    const struct {
        const char* name;
        std::optional<std::string> no_session;
        std::vector<Result<InstanceSeat::Attempt>> attempts;
        std::vector<Result<InstanceSeat::HandOver>> hand_overs;
        std::optional<CoreApp::Start> start;  // absent: fails with `error`
        Log log;
        std::string standard_error;
        std::string error;
    } cases[] = {
        {"first",
         std::nullopt,
         {Claimed},
         {},
         CoreApp::Start::Running,
         Log{"claim instance", "start web engine"},
         "",
         ""},
        {"handed over",
         std::nullopt,
         {HeldByAnother},
         {Done},
         CoreApp::Start::HandedOver,
         Log{"claim instance", "hand over"},
         "",
         ""},
        {"taken after the running instance ended",
         std::nullopt,
         {HeldByAnother, Claimed},
         {SeatFreed},
         CoreApp::Start::Running,
         Log{"claim instance", "hand over", "claim instance", "start web engine"},
         "",
         ""},
        {"handed over to the instance that took the seat meanwhile",
         std::nullopt,
         {HeldByAnother, HeldByAnother},
         {SeatFreed, Done},
         CoreApp::Start::HandedOver,
         Log{"claim instance", "hand over", "claim instance", "hand over"},
         "",
         ""},
        // An instance that does not answer may be leaving.
        {"taken from a leaving instance",
         std::nullopt,
         {HeldByAnother, Claimed},
         {NoAnswer},
         CoreApp::Start::Running,
         Log{"claim instance", "hand over", "claim instance", "start web engine"},
         "",
         ""},
        // Asked once: the user is told after one wait, not two.
        {"unanswered",
         std::nullopt,
         {HeldByAnother, HeldByAnother},
         {NoAnswer},
         std::nullopt,
         Log{"claim instance", "hand over", "claim instance", unanswered_alert},
         "",
         "the running instance did not answer"},
        {"held by another program",
         std::nullopt,
         {HeldByAnother},
         {NotTheProgram},
         CoreApp::Start::Running,
         Log{"claim instance", "hand over", "start web engine"},
         "sk.example.app is held by a program that is not this one: running as an independent "
         "copy\n",
         ""},
        {"the question could not be put",
         std::nullopt,
         {HeldByAnother},
         {fail("bus closed")},
         std::nullopt,
         Log{"claim instance", "hand over"},
         "",
         "bus closed"},
        {"without a session",
         "no bus",
         {},
         {},
         CoreApp::Start::Running,
         Log{"start web engine"},
         "no bus: running on its own, without a tray icon\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own state, declared before the core that refers to it, so that it also
        // outlives that core.
        PlatformState fresh;
        fresh.no_session = c.no_session;
        fresh.attempts = c.attempts;
        fresh.hand_overs = c.hand_overs;
        Context context;
        context.config.identity.identifier = "sk.example.app";
        context.config.identity.product_name = "Velinor";
        CoreApp started_app(std::move(context), std::make_unique<RecordingPlatform>(fresh),
                            [](App&) {});
        ::testing::internal::CaptureStderr();
        const auto start = started_app.start({});
        // Ends the capture before the ASSERTs below, which may leave the test; a capture still
        // open would make the next one abort.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standard_error);
        if (c.start) {
            ASSERT_TRUE(start) << start.error().text;
            EXPECT_EQ(*start, *c.start);
        } else {
            ASSERT_FALSE(start);
            EXPECT_EQ(start.error().text, c.error);
        }
        // Also catches a core that asked too seldom, which the scripted answers alone would not
        // reveal.
        EXPECT_EQ(fresh.log, c.log);
        // An instance that never answers holds a start for seconds in all, not for minutes.
        std::chrono::milliseconds waited{0};
        for (const auto patience : fresh.patience) {
            // A patience of zero would give the running instance no time to answer.
            EXPECT_GT(patience.count(), 0);
            waited += patience;
        }
        // The limit is on the sum: two hand-overs of six seconds each would wait twelve and fail.
        EXPECT_LE(waited, std::chrono::seconds(10));
    }
}

TEST_F(CoreAppTest, WithoutASessionKeepsTrayIconsThatNothingShows) {
    state.no_session = "no bus";
    ::testing::internal::CaptureStderr();
    // The core learns here that there is no session. The default Claimed answer stays unused,
    // since instance_seat() fails before any claim.
    ASSERT_TRUE(app->start({}));
    ::testing::internal::GetCapturedStderr();

    auto icon = app->create_tray_icon({});
    // Creating the icon still succeeds and numbers it as usual, so the program needs no separate
    // path; only the native icon is absent.
    ASSERT_TRUE(icon) << icon.error().text;
    EXPECT_EQ((*icon)->id(), "tray-icon-1");
    EXPECT_TRUE(state.icon_settings.empty()) << "the platform was asked for an icon";
    EXPECT_FALSE(app->tray_icon_shown());
}

TEST_F(CoreAppTest, ATrayIconCountsAsShownOnlyWhileItsNotificationAreaSaysSo) {
    ASSERT_TRUE(app->create_tray_icon({}));
    ASSERT_TRUE(app->create_tray_icon({}));
    EXPECT_FALSE(app->tray_icon_shown());

    // The core must track each icon separately. After shown, shown, first not shown, the second
    // still counts; one flag holding the latest report would already be false at that point.
    auto& first = *state.icon_sinks[0];
    auto& second = *state.icon_sinks[1];
    first.tray_icon_shown(true);
    EXPECT_TRUE(app->tray_icon_shown());
    second.tray_icon_shown(true);
    first.tray_icon_shown(false);
    EXPECT_TRUE(app->tray_icon_shown());
    second.tray_icon_shown(false);
    EXPECT_FALSE(app->tray_icon_shown());
}

TEST_F(CoreAppTest, ASecondStartReachesTheHookAndAnEndRequestExitsWithZero) {
    // The fixture never called start, so the core must register for session events when it is
    // constructed.
    ASSERT_NE(state.session_sink, nullptr);
    state.session_sink->second_start();
    EXPECT_EQ(handler_log, Log{"second start sk.example.app"});

    ASSERT_TRUE(app->create_tray_icon({}));
    state.session_sink->end_requested();
    // A repeated end request queues no second quit, as the single "quit queued" below shows.
    state.session_sink->end_requested();
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(state.log, (Log{"quit queued", "loop ran", "remove icon tray-icon-1", "flush"}));
}

TEST_F(CoreAppTest, TheSessionsEndCleansUpBeforeItReturnsAndOnlyOnce) {
    auto widget = window("widget");
    widget->on_window_event([widget](WindowEvent&) {});
    ASSERT_TRUE(app->create_tray_icon({}));

    // Unlike an ordinary exit, the whole clean-up happens inside this call: the log is compared
    // before run() is entered. The native window is destroyed as well, and the quit is queued last
    // instead of first.
    state.session_sink->session_ending();
    const Log cleaned_up{"remove icon tray-icon-1", "hide widget", "flush", "destroy widget",
                         "quit queued"};
    EXPECT_EQ(state.log, cleaned_up);
    // The test still holds its handle, but the native window behind it has been destroyed, so the
    // call has to fail.
    EXPECT_FALSE(widget->show()) << "a window whose native side went still shows";

    EXPECT_EQ(app->run(), 0);
    Log after_the_loop = cleaned_up;
    // Running afterwards adds only the loop itself; icons, windows and flush are not handled a
    // second time.
    after_the_loop.push_back("loop ran");
    EXPECT_EQ(state.log, after_the_loop);
}

TEST_F(CoreAppTest, AWindowsQuitRequestEndsTheRunWithStatusZero) {
    auto widget = window("widget");
    ASSERT_TRUE(app->create_tray_icon({}));

    // Arrives through the window's sink but ends like a program's request_exit(0), with the same
    // clean-up in the same order.
    state.window_sinks.at("widget")->quit_requested();
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(state.log,
              (Log{"quit queued", "loop ran", "remove icon tray-icon-1", "hide widget", "flush"}));
}

TEST_F(CoreAppTest, CleansUpAndEndsAtOnceWhenTheLoopNoLongerTakesTheRequest) {
    ASSERT_TRUE(app->create_tray_icon({}));
    state.quit_refused = true;
    // The call ends the process itself, so gtest runs it in a child process and checks that the
    // status is the requested 4.
    EXPECT_EXIT(app->request_exit(4), ::testing::ExitedWithCode(4), "");
}

}  // namespace
}  // namespace shell
