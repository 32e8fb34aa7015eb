// An in-memory shell that records every call the program makes, in order,
// and can be told to fail chosen operations.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/core/api/app.h"
#include "shell/core/api/menu_model.h"
#include "shell/core/context/context.h"

namespace fake {

using Log = std::vector<std::string>;

class FakeWindow final : public shell::Window {
public:
    FakeWindow(std::string label, Log& log, std::set<std::string>& failing)
        : label_(std::move(label)), log_(log), failing_(failing) {}

    const std::string& label() const override { return label_; }
    shell::Status show() override { return record("show"); }
    shell::Status unminimize() override { return record("unminimize"); }
    shell::Status set_focus() override { return record("set_focus"); }
    shell::Status hide() override { return record("hide"); }
    shell::Status minimize() override { return record("minimize"); }
    void on_window_event(shell::WindowEventHandler handler) override {
        log_.push_back("on_window_event");
        handlers.push_back(std::move(handler));
    }

    // Delivers an event as the shell would; false when a close was refused.
    bool deliver(shell::WindowEvent event) {
        for (auto& handler : handlers) handler(event);
        auto* close = std::get_if<shell::CloseRequested>(&event);
        return close == nullptr || !close->prevented;
    }

    std::vector<shell::WindowEventHandler> handlers;

private:
    shell::Status record(const std::string& operation) {
        log_.push_back(operation);
        if (failing_.contains(operation)) return shell::fail(operation + " failed");
        return shell::ok();
    }

    std::string label_;
    Log& log_;
    std::set<std::string>& failing_;
};

class FakeTrayIcon final : public shell::TrayIcon {
public:
    FakeTrayIcon(shell::App& app, shell::TrayIconSettings given)
        : settings(std::move(given)), app_(app) {}
    const std::string& id() const override { return id_; }
    shell::App& app() override { return app_; }

    shell::TrayIconSettings settings;

private:
    shell::App& app_;
    std::string id_ = "fake-tray";
};

class FakeApp final : public shell::App {
public:
    FakeApp() {
        static const std::uint8_t pixels[16] = {1, 2,  3,  4,  5,  6,  7,  8,
                                                9, 10, 11, 12, 13, 14, 15, 16};
        context_.default_window_icon = shell::ImageView{pixels, 2, 2};
    }
    // Handlers hold handles to their window; a shell lets go of them at its end.
    ~FakeApp() override {
        for (auto& [label, window] : windows) window->handlers.clear();
    }

    const shell::Context& context() const override { return context_; }

    shell::Result<std::shared_ptr<shell::Window>> create_window(
        shell::WindowSettings settings) override {
        log.push_back("create_window " + settings.label);
        if (failing.contains("create_window")) return shell::fail("no window today");
        created_windows.push_back(settings);
        auto window = std::make_shared<FakeWindow>(settings.label, log, failing);
        windows[settings.label] = window;
        return std::shared_ptr<shell::Window>(window);
    }
    std::shared_ptr<shell::Window> find_window(std::string_view label) override {
        auto found = windows.find(std::string(label));
        return found == windows.end() ? nullptr : found->second;
    }
    shell::Result<std::shared_ptr<shell::MenuItem>> create_menu_item(
        shell::MenuItemSettings settings) override {
        log.push_back("create_menu_item " + settings.id);
        if (failing.contains("create_menu_item " + settings.id))
            return shell::fail("no item " + settings.id);
        return std::shared_ptr<shell::MenuItem>(std::make_shared<shell::StaticMenuItem>(settings));
    }
    shell::Result<std::shared_ptr<shell::Menu>> create_menu(
        std::vector<std::shared_ptr<shell::MenuItem>> items) override {
        log.push_back("create_menu");
        if (failing.contains("create_menu")) return shell::fail("no menu");
        return std::shared_ptr<shell::Menu>(std::make_shared<shell::StaticMenu>(std::move(items)));
    }
    shell::Result<std::shared_ptr<shell::TrayIcon>> create_tray_icon(
        shell::TrayIconSettings settings) override {
        log.push_back("create_tray_icon");
        if (failing.contains("create_tray_icon")) return shell::fail("no tray");
        tray = std::make_shared<FakeTrayIcon>(*this, std::move(settings));
        return std::shared_ptr<shell::TrayIcon>(tray);
    }
    bool tray_icon_shown() const override { return tray_shown; }
    void request_exit(int code) override { log.push_back("request_exit " + std::to_string(code)); }

    shell::Context& mutable_context() { return context_; }

    Log log;
    std::set<std::string> failing;
    std::vector<shell::WindowSettings> created_windows;
    std::map<std::string, std::shared_ptr<FakeWindow>> windows;
    std::shared_ptr<FakeTrayIcon> tray;
    bool tray_shown = true;

private:
    shell::Context context_;
};

}  // namespace fake
