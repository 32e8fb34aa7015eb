#include "shell/win32/balloon.h"

#include <utility>

namespace shell::win32 {

void Balloon::lend_icon(BalloonIcon* icon) {
    icon_ = icon;
    closed();
}

void Balloon::clicked() {
    // The balloon goes once clicked: what comes after is another one's.
    if (BalloonSink* sink = std::exchange(shown_by_, nullptr)) sink->balloon_clicked();
}

void Balloon::closed() {
    if (BalloonSink* sink = std::exchange(shown_by_, nullptr)) sink->balloon_closed();
}

bool Balloon::show(const std::string& title, const std::string& body, BalloonSink& sink) {
    if (icon_ == nullptr || !icon_->put_balloon(title, body)) return false;
    BalloonSink* previous = std::exchange(shown_by_, &sink);
    if (previous != nullptr && previous != &sink) previous->balloon_closed();
    return true;
}

void Balloon::hide(BalloonSink& sink) {
    if (shown_by_ != &sink) return;
    shown_by_ = nullptr;
    if (icon_ != nullptr) icon_->put_balloon({}, {});
}

}  // namespace shell::win32
