// The runtime raises its events at handler objects that it keeps as long as
// it likes. Each handler here forwards to the object that subscribed, but
// only while that object lives: the runtime may hold a handler longer.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "shell/core/base/result.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/system_error.h"

namespace shell::win32 {

// Held by an object whose methods handle events, as its last member, so that
// it is cleared before anything else of the object goes; the handlers the
// runtime still holds then do nothing.
template <typename Owner>
class Lifeline {
public:
    explicit Lifeline(Owner* owner) : owner_(std::make_shared<Owner*>(owner)) {}
    ~Lifeline() { *owner_ = nullptr; }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    // The owner while it lives, null after.
    std::shared_ptr<Owner* const> watch() const { return owner_; }
    // For an owner that lets go of what it followed: what watched so far
    // sees null from now on, what watches from now on the owner.
    void renew() {
        Owner* owner = std::exchange(*owner_, nullptr);
        owner_ = std::make_shared<Owner*>(owner);
    }

private:
    std::shared_ptr<Owner*> owner_;
};

// Adds to `source`, with its `add` method, a new handler (interface `iid`)
// that calls `on_event` of the living owner with the event's arguments, or
// with its sender and arguments when `on_event` takes both.
template <typename Source, typename Interface, typename Handler, typename Owner, typename OnEvent>
Status subscribe(Source* source, HRESULT (Interface::*add)(Handler*, EventRegistrationToken*),
                 const IID& iid, const Lifeline<Owner>& owner, OnEvent on_event) {
    auto handler = make_handler<Handler>(
        iid, [owner = owner.watch(), on_event](auto* sender, auto* args) -> HRESULT {
            if (*owner == nullptr) return S_OK;
            if constexpr (std::is_invocable_v<OnEvent, Owner&, decltype(sender), decltype(args)>) {
                return std::invoke(on_event, **owner, sender, args);
            } else {
                return std::invoke(on_event, **owner, args);
            }
        });
    EventRegistrationToken token{};
    const HRESULT result = (source->*add)(handler.Get(), &token);
    if (FAILED(result)) return fail(hresult_error("cannot follow the web view's events", result));
    return ok();
}

}  // namespace shell::win32
