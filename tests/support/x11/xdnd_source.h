// A drag source speaking XDND (version 5) on its own X connection, for end-to-end tests: an
// unmapped window owns the drag selection and hands out fixed data by type; the source finds
// the drop-aware window under a root point as a desktop's file manager would, and reports
// what the target answers to its positions and its drop.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/base/result.h"
#include "x11/x_desktop.h"

union _XEvent;

namespace e2e {

// The target's answer to a position (XdndStatus) or to a drop (XdndFinished).
struct XdndAnswer {
    bool accepted = false;
    std::string action;  // the action atom's name; empty for none
};

class XdndSource {
public:
    // Type and data, in the order the types are offered.
    using Offer = std::vector<std::pair<std::string, std::string>>;

    static shell::Result<std::unique_ptr<XdndSource>> open(const std::string& display);
    ~XdndSource();
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    // The first window carrying XdndAware on the way down from the root to the point; 0 if none.
    XWindow aware_window_at(int root_x, int root_y);
    // The protocol version in the window's XdndAware; absent when it has none.
    std::optional<long> aware_version(XWindow window);

    // Takes the drag selection and sends XdndEnter offering the types (at most three).
    void enter(XWindow target, Offer offer);
    // XdndPosition at a root point with the copy action; the XdndStatus, absent on timeout.
    std::optional<XdndAnswer> move(int root_x, int root_y, std::chrono::milliseconds timeout);
    // XdndDrop, serving the data requests that follow; the XdndFinished, absent on timeout.
    std::optional<XdndAnswer> drop(std::chrono::milliseconds timeout);
    // XdndLeave: the drag moves off the target, or is released over one that refused it.
    void leave();

private:
    XdndSource(_XDisplay* display, XWindow window) : display_(display), window_(window) {}

    unsigned long atom(const char* name);
    std::string atom_name(unsigned long atom);
    unsigned long server_time();
    void send(const char* message, long l1, long l2, long l3, long l4);
    // The next client message of that type from the target, serving data requests meanwhile.
    std::optional<XdndAnswer> answer(const char* message, int action_index,
                                     std::chrono::milliseconds timeout);
    void serve(const _XEvent& request);

    _XDisplay* display_;
    XWindow window_;
    XWindow target_ = 0;
    unsigned long time_ = 0;
    Offer offer_;
};

}  // namespace e2e
