// Test code only: a page's notification as the runtime hands it to the
// program, and the arguments of NotificationReceived that carry it. What the
// program reports on it is what the page sees: each report logs
// "notification <title> show|click|close" (ICoreWebView2Notification:
// ReportShown, ReportClicked and ReportClosed raise the page's show, click
// and close events), or "notification <title> <report> refused" where the
// documentation says it fails.
#pragma once

#include <string>

#include "com_object.h"

namespace stand_in {

class Notification : public ComObject<Notification, ICoreWebView2NotificationVtbl> {
public:
    Notification(std::wstring title, std::wstring body, std::wstring tag);
    ~Notification();
    static bool answers(REFIID iid);

    // The page's notification.close(): raises CloseRequested ("raised when the
    // notification is closed by the web code", CoreWebView2Notification.
    // CloseRequested); logs "notification <title> close-requested".
    void close_requested();

    const std::wstring title;
    const std::wstring body;
    const std::wstring tag;
    // Set through the event's arguments: the reports need it.
    bool handled = false;
    bool shown = false;
    ICoreWebView2NotificationCloseRequestedEventHandler* close_handler = nullptr;

private:
    static const ICoreWebView2NotificationVtbl& table();
};

// ICoreWebView2NotificationReceivedEventArgs. Handled starts FALSE and,
// once TRUE, stays so ("you cannot un-handle this event once you have set
// Handled to be true", CoreWebView2NotificationReceivedEventArgs.Handled).
class NotificationReceivedArgs
    : public ComObject<NotificationReceivedArgs, ICoreWebView2NotificationReceivedEventArgsVtbl> {
public:
    NotificationReceivedArgs(std::wstring origin, Notification* notification);
    ~NotificationReceivedArgs();
    static bool answers(REFIID iid);

    const std::wstring origin;
    Notification* const notification;
    bool handled = false;

private:
    static const ICoreWebView2NotificationReceivedEventArgsVtbl& table();
};

}  // namespace stand_in
