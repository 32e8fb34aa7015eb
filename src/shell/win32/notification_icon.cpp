#include "shell/win32/notification_icon.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "shell/core/tray/pointer_message.h"
#include "shell/win32/icon_handle.h"
#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/window_classes.h"

namespace shell::win32 {

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kCallbackMessage = WM_APP + 2;

// The tooltip as the notification area holds it: cut to fit, never inside a
// surrogate pair.
std::wstring fitted_tooltip(const std::string& text) {
    std::wstring tooltip = to_wide(text);
    constexpr std::size_t kCapacity = std::size(NOTIFYICONDATAW{}.szTip) - 1;
    if (tooltip.size() > kCapacity) {
        std::size_t cut = kCapacity;
        if (IS_HIGH_SURROGATE(tooltip[cut - 1])) --cut;
        tooltip.resize(cut);
    }
    return tooltip;
}

// Menu texts carry no mnemonics, so every ampersand is a literal one.
std::wstring menu_text(const std::string& text) {
    std::wstring out;
    for (wchar_t c : to_wide(text)) {
        out.push_back(c);
        if (c == L'&') out.push_back(L'&');
    }
    return out;
}

std::optional<tray::PointerMessage> pointer_message_for(UINT message) {
    using Action = tray::PointerMessage::Action;
    switch (message) {
        case WM_LBUTTONDOWN:
            return tray::PointerMessage{Action::Press, MouseButton::Left};
        case WM_LBUTTONUP:
            return tray::PointerMessage{Action::Release, MouseButton::Left};
        case WM_LBUTTONDBLCLK:
            return tray::PointerMessage{Action::DoubleClick, MouseButton::Left};
        case WM_RBUTTONDOWN:
            return tray::PointerMessage{Action::Press, MouseButton::Right};
        case WM_RBUTTONUP:
            return tray::PointerMessage{Action::Release, MouseButton::Right};
        case WM_RBUTTONDBLCLK:
            return tray::PointerMessage{Action::DoubleClick, MouseButton::Right};
        case WM_MBUTTONDOWN:
            return tray::PointerMessage{Action::Press, MouseButton::Middle};
        case WM_MBUTTONUP:
            return tray::PointerMessage{Action::Release, MouseButton::Middle};
        case WM_MBUTTONDBLCLK:
            return tray::PointerMessage{Action::DoubleClick, MouseButton::Middle};
        case WM_MOUSEMOVE:
            return tray::PointerMessage{Action::Move, MouseButton::Left};
        default:
            return std::nullopt;
    }
}

}  // namespace

Result<std::unique_ptr<NotificationIcon>> NotificationIcon::create(
    const NativeTrayIconSettings& settings, TrayIconEventSink& icon_sink,
    MenuEventSink& menu_sink) {
    std::unique_ptr<NotificationIcon> icon(new NotificationIcon(settings, icon_sink, menu_sink));
    icon->window_ = CreateWindowExW(0, kTrayWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), icon.get());
    if (icon->window_ == nullptr) {
        return fail(win32_error("cannot create the notification icon's window"));
    }
    // The taskbar may run at a higher integrity level than the program.
    icon->taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
    if (icon->taskbar_created_ != 0) {
        ChangeWindowMessageFilterEx(icon->window_, icon->taskbar_created_, MSGFLT_ALLOW, nullptr);
    }
    if (settings.icon) {
        icon->icon_ = create_icon(
            ImageView{settings.icon->rgba, settings.icon->width, settings.icon->height});
    }
    icon->menu_ = CreatePopupMenu();
    UINT command = 1;
    for (const auto& item : settings.menu_items) {
        AppendMenuW(icon->menu_, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), command++,
                    menu_text(item.text).c_str());
    }
    if (!icon->add()) return fail("the notification area did not take the icon");
    icon_sink.tray_icon_shown(true);
    return icon;
}

NotificationIcon::NotificationIcon(const NativeTrayIconSettings& settings,
                                   TrayIconEventSink& icon_sink, MenuEventSink& menu_sink)
    : settings_(settings), icon_sink_(icon_sink), menu_sink_(menu_sink) {}

NotificationIcon::~NotificationIcon() {
    if (window_ != nullptr) {
        remove();
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (menu_ != nullptr) DestroyMenu(menu_);
    if (icon_ != nullptr) DestroyIcon(icon_);
}

void NotificationIcon::remove() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    data.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
}

bool NotificationIcon::add() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kCallbackMessage;
    if (icon_ != nullptr) {
        data.uFlags |= NIF_ICON;
        data.hIcon = icon_;
    }
    const std::wstring tooltip = fitted_tooltip(settings_.tooltip.value_or(""));
    tooltip.copy(data.szTip, tooltip.size());
    return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void NotificationIcon::pointer_message(UINT message) {
    const auto pointer = pointer_message_for(message);
    if (!pointer) return;
    // The notification area sends its callback rather than posting it, so
    // the position of the last posted message would be a stale one.
    POINT at{};
    GetCursorPos(&at);
    NOTIFYICONIDENTIFIER identifier{};
    identifier.cbSize = sizeof(identifier);
    identifier.hWnd = window_;
    identifier.uID = kIconId;
    RECT rect{};
    PhysicalRect icon_rect;
    if (SUCCEEDED(Shell_NotifyIconGetRect(&identifier, &rect))) {
        icon_rect = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    const auto response = tray::respond_to_pointer(*pointer, settings_.id, {at.x, at.y}, icon_rect,
                                                   settings_.menu_on_left_click);
    for (const auto& event : response.events) icon_sink_.tray_icon_event(event);
    if (response.opens_menu) open_menu(at);
}

void NotificationIcon::open_menu(POINT at) {
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window_);
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu_, TPM_BOTTOMALIGN | TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON,
                       at.x, at.y, 0, window_, nullptr));
    PostMessageW(window_, WM_NULL, 0, 0);
    if (chosen >= 1 && chosen <= settings_.menu_items.size()) {
        menu_sink_.menu_item_chosen(settings_.menu_items[chosen - 1].id);
    }
}

LRESULT CALLBACK NotificationIcon::procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // Messages arrive before CreateWindowExW returns the handle.
        auto* creating = static_cast<NotificationIcon*>(
            reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        creating->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* self = reinterpret_cast<NotificationIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return self->handle_message(message, wparam, lparam);
}

LRESULT NotificationIcon::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kCallbackMessage) {
        pointer_message(static_cast<UINT>(lparam));
        return 0;
    }
    // Also sent while the icon is still there (a new display scale, another program's
    // broadcast), where adding alone would be refused.
    if (taskbar_created_ != 0 && message == taskbar_created_) {
        remove();
        icon_sink_.tray_icon_shown(add());
        return 0;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace shell::win32
