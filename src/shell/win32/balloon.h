// The notification icon's one balloon, which the window's notifications
// show. The platform makes it for both: the tray icon lends it the icon
// while the notification area holds that, and whoever showed the balloon
// last hears what became of it. Only one balloon shows at a time, so a new
// one closes the one before. Main thread only.
#pragma once

#include <string>

namespace shell::win32 {

// What became of the balloon one showed.
class BalloonSink {
public:
    virtual void balloon_clicked() = 0;
    // Timed out, closed by the user, replaced, or gone with the icon.
    virtual void balloon_closed() = 0;

protected:
    ~BalloonSink() = default;
};

// The icon's side: its balloon with this text (UTF-8), none when both are
// empty; whether the notification area took it.
class BalloonIcon {
public:
    virtual bool put_balloon(const std::string& title, const std::string& body) = 0;

protected:
    ~BalloonIcon() = default;
};

class Balloon {
public:
    Balloon() = default;
    Balloon(const Balloon&) = delete;
    Balloon& operator=(const Balloon&) = delete;

    // From the icon, once the notification area holds it; null once it does
    // not any more, which takes the balloon with it.
    void lend_icon(BalloonIcon* icon);
    // From the icon's callbacks.
    void clicked();
    void closed();

    // False without an icon or where the area refused it; otherwise `sink`
    // hears what becomes of it, and whoever showed one before hears it closed.
    bool show(const std::string& title, const std::string& body, BalloonSink& sink);
    // Takes the balloon away if `sink` showed it last; `sink` hears nothing more of it.
    void hide(BalloonSink& sink);

private:
    BalloonIcon* icon_ = nullptr;
    BalloonSink* shown_by_ = nullptr;
};

}  // namespace shell::win32
