// Test program: the notification icon, pure red, in the taskbar of a Wine
// desktop (explorer /desktop=...), for a script that clicks it with the real
// pointer. Prints, one a line and flushed at once: "icon X Y" (the screen
// point where the icon shows), every icon event ("click left released",
// "move", ...) and every menu choice ("chosen open"). "Ukončiť" drops the
// icon and ends it ("ended"); no end within 60 s ends it too ("timed out").
#include <windows.h>

#include <cstdio>
#include <string>

#include "shell/win32/notification_icon.h"
#include "shell/win32/window_classes.h"

namespace {

using shell::ButtonState;
using shell::MouseButton;
using shell::TrayIconEvent;

const char* button_name(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return "left";
        case MouseButton::Right: return "right";
        case MouseButton::Middle: return "middle";
    }
    return "?";
}

struct PrintingSinks final : shell::TrayIconEventSink, shell::MenuEventSink {
    void tray_icon_event(const TrayIconEvent& event) override {
        switch (event.kind) {
            case TrayIconEvent::Kind::Click:
                std::printf("click %s %s\n", button_name(event.button),
                            event.state == ButtonState::Pressed ? "pressed" : "released");
                break;
            case TrayIconEvent::Kind::DoubleClick:
                std::printf("double click %s\n", button_name(event.button));
                break;
            case TrayIconEvent::Kind::Move: std::printf("move\n"); break;
            case TrayIconEvent::Kind::Enter: std::printf("enter\n"); break;
            case TrayIconEvent::Kind::Leave: std::printf("leave\n"); break;
        }
        std::fflush(stdout);
    }
    void tray_icon_shown(bool shown) override {
        std::printf("shown %s\n", shown ? "yes" : "no");
        std::fflush(stdout);
    }
    void menu_item_chosen(std::string_view item_id) override {
        std::printf("chosen %.*s\n", static_cast<int>(item_id.size()), item_id.data());
        std::fflush(stdout);
        if (item_id == "quit") PostQuitMessage(0);
    }
};

}  // namespace

int main() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &shell::win32::NotificationIcon::procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = shell::win32::kTrayWindowClass;
    if (RegisterClassExW(&window_class) == 0) return 1;

    shell::NativeTrayIconSettings settings;
    settings.id = "tray-1";
    settings.application_id = "sk.orvalis.velinor";
    // Pure red, for the script to find on the screen.
    settings.icon = shell::Image{{}, 32, 32};
    for (int i = 0; i < 32 * 32; ++i) settings.icon->rgba.insert(settings.icon->rgba.end(), {255, 0, 0, 255});
    settings.tooltip = "Velinor";
    settings.menu_items = {{"open", "Otvoriť Velinor", true, std::nullopt},
                           {"hide", "Skryť", true, std::nullopt},
                           {"quit", "Ukončiť", true, std::nullopt}};
    settings.menu_on_left_click = false;
    PrintingSinks sinks;
    auto icon = shell::win32::NotificationIcon::create(settings, sinks, sinks);
    if (!icon) {
        std::fprintf(stderr, "%s\n", icon.error().text.c_str());
        return 1;
    }

    // Wine's taskbar on its own desktop lays the icons out from the right
    // end, each a small icon with a border of two pixels: ours is the only one.
    const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT tray_rect{};
    if (tray == nullptr || !IsWindowVisible(tray) || !GetWindowRect(tray, &tray_rect)) {
        std::fprintf(stderr, "Wine's taskbar is not there: run on a desktop of explorer\n");
        return 1;
    }
    std::printf("icon %ld %ld\n", tray_rect.right - (GetSystemMetrics(SM_CXSMICON) / 2 + 2),
                (tray_rect.top + tray_rect.bottom) / 2);
    std::fflush(stdout);

    SetTimer(nullptr, 0, 60'000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) {
            std::printf("timed out\n");
            return 1;
        }
        DispatchMessageW(&message);
    }
    icon->reset();
    std::printf("ended\n");
    std::fflush(stdout);
    return 0;
}
